#pragma once
// Correcting a captured month: the thirteen attendance figures of one
// employee's month row, the check that the days fit in the month, the save,
// and the next employee of the pay book.
#include "payrun/schema.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace attendance {

// The figures in the window's order; late and early hours as hours.minutes.
enum Figure {
    DaysWorked,
    WeeklyOffs,
    Holidays,
    Absent,
    OtHours,
    LateHours,
    EarlyHours,
    CasualLeave,
    SickLeave,
    PrivilegeLeave,
    OtherLeave,
    LateDays,
    EarlyDays,
    FigureCount
};
using MonthFigures = std::array<double, FigureCount>;

// The month row's column of each figure.
const std::array<QString, FigureCount>& figureColumns();

struct MaintainedEmployee {
    QString cardNo, name, department;
};

// The employee with his department; nothing for an unknown paycode or one
// whose department is unknown.
std::optional<MaintainedEmployee> maintainedEmployee(db::Connection& conn, const QString& paycode);

// The figures of the month row of the book, or nothing without a row. Late
// and early minutes are turned into hours.minutes.
std::optional<MonthFigures> loadMonthFigures(db::Connection& conn, const payrun::PayBook& book, const QString& paycode,
                                             const QDate& month);

// Whether present, absent, the four leave kinds, holidays and weekly offs
// together fit in the month's days.
bool daysFitTheMonth(const MonthFigures& f, const QDate& month);

// hours.minutes back to minutes: 1.30 is 90.
double hoursMinutesToMinutes(double hoursMinutes);

// Writes the figures into the month row in one transaction; late and early
// minutes only when `timesChanged` says so. Returns the rows changed (0: the
// month is not captured). Raises db::Error.
int saveMonthFigures(db::Connection& conn, const payrun::PayBook& book, const QString& paycode, const QDate& month,
                     const MonthFigures& f, bool lateChanged, bool earlyChanged);

// The pay master's next paycode after this one among `employees` (a
// condition on tblEmployee's columns: the login's); empty after the last.
QString nextMaintainedPaycode(db::Connection& conn, const payrun::PayBook& book, const QString& paycode,
                              const db::Fragment& employees);

}  // namespace attendance
