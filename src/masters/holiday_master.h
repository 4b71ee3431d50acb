#pragma once
// Holidays: a date declared free for the employees of chosen companies and
// departments, with a reason, an OT factor and perhaps an adjustment day on
// which they work in exchange. Saving also marks the employees' day rows.
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/ui/binding.h"
#include "platform/ui/messages.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace masters {

// Holiday's columns the boxes show as they stand; the dates and the company
// and department codes are worked out by the save.
const ui::Binding& holidayBinding();

// What the boxes hold: dates as typed ("dd/MM/yyyy", the adjustment's empty
// mask "  /  /    " or empty for none).
struct HolidayEntry {
    QString date;
    QString reason;
    QString otFactor;
    QString adjustment;
};

// The codes of a picker hand-over ("'C01','C02'"); none for an empty one or
// the picker's "nothing selected" ("''").
QStringList pickedCodes(const QString& quotedList);

// The companies and departments last picked for a holiday, between
// apostrophes: opening the picker starts them afresh, a save uses them up
// and a refused save keeps them for another try.
struct HolidayPicks {
    QString companies;
    QString departments;
};
HolidayPicks& holidayPicks();

struct HolidayRefusal {
    QString text;
    QString title;  // the program's title, or the default title
    QString focus;
};

// The first check that fails, or nothing. `companies` and `departments` are
// the picked codes; every user type needs both.
std::optional<HolidayRefusal> validateHoliday(const HolidayEntry& entry, const QStringList& companies,
                                              const QStringList& departments, int minYear, int maxYear);

// The holiday rows of the login's companies and departments, as a condition
// on Holiday's columns: the rows a login lists, shows, adds to and deletes.
db::Fragment loginHolidays();
// The holiday rows of `date`, found by their day whatever time of day
// another program stored with it: the rows the list shows for that date.
db::Fragment holidayOn(const QDate& date);
// Whether the holiday of `date` (of `company`, when one is given) has a row
// the login reaches, or no row at all.
bool holidayWithinLogin(db::Connection& connection, const QDate& date, const QString& company = QString());

// Saves a checked entry in one transaction: a row for each picked company and
// department that has none for the date; then, for a day not yet through
// attendance processing, the day marked "HLD" for their employees, else each
// of their employees with a time-office row working his holiday-date shift on
// the adjustment day. Only the login's employees are marked or moved. A date
// the calendar lacks saves nothing. False, with nothing saved, when a picked
// company or department lies outside the login. Throws db::Error.
bool saveHoliday(db::Connection& connection, const HolidayEntry& entry, const QStringList& companies,
                 const QStringList& departments);

// The boxes of the first row of a date that the login reaches, or nothing.
std::optional<HolidayEntry> loadHoliday(db::Connection& connection, const QDate& date);

}  // namespace masters
