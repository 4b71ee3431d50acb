/*
 * Reads and corrects one employee's row in a pay book's monthly result table. MonthFigures carries
 * the figures between database and window, indexed by Figure: loadMonthFigures fills it,
 * daysFitTheMonth checks it and saveMonthFigures writes it back. Late and early hours are minutes
 * in the table and hours.minutes in the array, so load and save each convert them.
 */
#include "attendance/data_maintenance.h"

#include "platform/db/dialect.h"
#include "shell/helpers.h"
#include "shell/login_filters.h"

#include <cmath>

namespace attendance {

// Each position must match the Figure enumerator of the same index; moving one name alone would
// read and write figures under the wrong column.
const std::array<QString, FigureCount>& figureColumns()
{
    static const std::array<QString, FigureCount> columns = {"VPRE",      "VWO",      "VHLD",  "VABS", "VOT",
                                                             "VT_LATE",   "VT_EARLY", "VCL",   "VSL",  "VPL_EL",
                                                             "VOTHER_LV", "VLATE",    "VEARLY"};
    return columns;
}

std::optional<MaintainedEmployee> maintainedEmployee(db::Connection& conn, const QString& paycode)
{
    const auto r = conn.queryRow(
        "SELECT e.PresentCardNo, e.EmpName, d.DepartmentName FROM tblEmployee e,"
        " tblDepartment d WHERE e.Paycode = ? AND e.DepartmentCode = d.DepartmentCode",
        {paycode.trimmed()});
    if (!r)
        return std::nullopt;
    return MaintainedEmployee{r->text(0), r->text(1), r->text(2)};
}

std::optional<MonthFigures> loadMonthFigures(db::Connection& conn, const payrun::PayBook& book, const QString& paycode,
                                             const QDate& month)
{
    // The range is half open: start is included and end is not, so MON_YEAR may be any day of the
    // month.
    const auto [start, end] = db::dialect::monthRange(month);
    const auto r =
        conn.queryRow("SELECT * FROM " + book.payResult + " WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
                      {paycode.trimmed(), start, end});
    if (!r)
        return std::nullopt;
    MonthFigures f{};
    for (int i = 0; i < FigureCount; ++i)
        f[i] = r->number(figureColumns()[i]);
    for (const int minutes : {LateHours, EarlyHours})
        f[minutes] = shell::MinutesToHourMin(QString::number(f[minutes], 'f', 2));
    return f;
}

bool daysFitTheMonth(const MonthFigures& f, const QDate& month)
{
    const double total = f[DaysWorked] + f[Absent] + f[CasualLeave] + f[SickLeave] + f[PrivilegeLeave] + f[OtherLeave] +
                         f[Holidays] + f[WeeklyOffs];
    // Fractions count: 29.5 worked and 0.5 absent just fit a 30-day month.
    return total <= shell::DaysInMonth(month);
}

double hoursMinutesToMinutes(double hoursMinutes)
{
    const double hours = std::trunc(hoursMinutes);
    // Rounded because most such fractions have no exact binary form: 2.05 gives 120 plus about 5,
    // stored as 125.
    return hours * 60 + std::round((hoursMinutes - hours) * 100);
}

int saveMonthFigures(db::Connection& conn, const payrun::PayBook& book, const QString& paycode, const QDate& month,
                     const MonthFigures& f, bool lateChanged, bool earlyChanged)
{
    QStringList set;
    db::Params values;
    for (int i = 0; i < FigureCount; ++i) {
        // An untouched time is left out of the UPDATE, so its stored minutes do not go through
        // hours.minutes and back.
        if ((i == LateHours && !lateChanged) || (i == EarlyHours && !earlyChanged))
            continue;
        set << figureColumns()[i] + " = ?";
        values << (i == LateHours || i == EarlyHours ? hoursMinutesToMinutes(f[i]) : f[i]);
    }
    const auto [start, end] = db::dialect::monthRange(month);
    db::Transaction tx(conn);
    const int changed = conn.execute(
        "UPDATE " + book.payResult + " SET " + set.join(", ") + " WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
        values + db::Params{paycode.trimmed(), start, end});
    tx.commit();
    return changed;
}

QString nextMaintainedPaycode(db::Connection& conn, const payrun::PayBook& book, const QString& paycode,
                              const db::Fragment& employees)
{
    const db::Fragment within = shell::paycodesOf(employees, QStringLiteral("PAYCODE"));
    // MIN over the codes above this one gives the next in the database's own order; with none left
    // it is NULL, which reads as an empty string.
    return conn
        .scalar("SELECT MIN(PAYCODE) FROM " + book.payMaster + " WHERE PAYCODE > ? AND " + within.sql,
                db::Params{paycode.trimmed()} + within.params)
        .toString()
        .trimmed();
}

}  // namespace attendance
