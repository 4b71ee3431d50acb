/*
 * Checks, saves and reads holidays, stored as a row for each company and department of a date, and
 * changes the attendance rows that depend on them. Entries arrive as typed text, and
 * validateHoliday has to pass before saveHoliday, which parses the dates again without reporting a
 * bad one. Conditions are built as fragments joined with &&; their SQL and parameters must be used
 * together and in the same order. Reading and deleting go through holidayOn and loginHolidays, so
 * that both reach the same rows.
 */
#include "masters/holiday_master.h"

#include "shell/globals.h"
#include "shell/login_codes.h"
#include "shell/login_filters.h"

namespace masters {
namespace {

// Text that is no real date, such as 31/02/2024, gives an invalid QDate and no error, so callers
// test isValid.
QDate typedDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), "dd/MM/yyyy");
}

// The empty mask loses its slashes and trims to nothing, so it counts as no date. A half-typed "1
// /  /    " leaves the 1, counts as a date and is then refused by validateHoliday as invalid.
bool noDate(const QString& text)
{
    QString digits = text;
    digits.remove(u'/');
    return digits.trimmed().isEmpty();
}

// marks(3) gives "?, ?, ?". marks(0) gives an empty text, which would leave "IN ()" in the
// statement, so the lists need at least one code; validateHoliday sees to that.
QString marks(int count)
{
    QStringList m;
    for (int i = 0; i < count; ++i)
        m << "?";
    return m.join(", ");
}

}  // namespace

const ui::Binding& holidayBinding()
{
    static const ui::Binding binding("Holiday", {
                                                    ui::text("Holiday", "txtHoliday", 50),
                                                    ui::whole("OT_Factor", "txtOtFactor", "OT Factor"),
                                                });
    return binding;
}

HolidayPicks& holidayPicks()
{
    return shell::sessionState<HolidayPicks>();
}

// "'C01', 'C02'" is split at the comma, each part trimmed and stripped of its apostrophes, giving
// C01 and C02. "''" strips to an empty text and is dropped. A code must not contain a comma
// itself.
QStringList pickedCodes(const QString& quotedList)
{
    QStringList codes;
    for (QString item : quotedList.split(u',')) {
        item = item.trimmed();
        if (item.startsWith(u'\'') && item.endsWith(u'\'') && item.size() >= 2)
            item = item.mid(1, item.size() - 2).trimmed();
        if (!item.isEmpty())
            codes << item;
    }
    return codes;
}

std::optional<HolidayRefusal> validateHoliday(const HolidayEntry& e, const QStringList& companies,
                                              const QStringList& departments, int minYear, int maxYear)
{
    const QString title = ui::kPayrollTitle;
    if (e.reason.trimmed().isEmpty())
        return HolidayRefusal{"Please Enter the Holiday ", title, "txtHoliday"};
    const QDate day = typedDate(e.date);
    if (!day.isValid())
        return HolidayRefusal{"Enter a Valid Date", title, "txtDate"};
    // Both limits are allowed years.
    if (day.year() < minYear || day.year() > maxYear)
        return HolidayRefusal{"Invalid Year of Roster, Please Verify", QString(), "txtDate"};
    if (!noDate(e.adjustment) && !typedDate(e.adjustment).isValid())
        return HolidayRefusal{"Invalid Adjustment Date ", title, "txtAdjustmentHoliday"};
    // Compares the typed texts. The holiday date is known to be valid by now, so two empty boxes
    // cannot meet here.
    if (e.date.trimmed() == e.adjustment.trimmed())
        return HolidayRefusal{"Holiday Date Should not be same Adjustment date", title, "txtAdjustmentHoliday"};
    if (companies.isEmpty() || departments.isEmpty())
        return HolidayRefusal{"Company and Department selections required", title, "cmdselectction"};
    return std::nullopt;
}

// The columns carry the table's name, so a statement using this condition must name Holiday
// without an alias.
db::Fragment loginHolidays()
{
    return shell::loginCompanyCodes(QStringLiteral("Holiday.CompanyCode")) &&
           shell::loginDepartmentCodes(QStringLiteral("Holiday.DepartmentCode"));
}

db::Fragment holidayOn(const QDate& date)
{
    return db::Fragment::onDay(QStringLiteral("Holiday.HDate"), date);
}

// False only when the date has rows and the login reaches none of them. With a single row for
// company C02, a login limited to C01 gets false; with no row at all it gets true. A given company
// narrows both queries.
bool holidayWithinLogin(db::Connection& c, const QDate& date, const QString& company)
{
    db::Fragment rows = holidayOn(date);
    if (!company.trimmed().isEmpty())
        rows = rows && db::Fragment::eq(QStringLiteral("CompanyCode"), company.trimmed());
    const db::Fragment reached = rows && loginHolidays();
    return c.exists("SELECT 1 FROM Holiday WHERE " + reached.sql, reached.params) ||
           !c.exists("SELECT 1 FROM Holiday WHERE " + rows.sql, rows.params);
}

bool saveHoliday(db::Connection& c, const HolidayEntry& e, const QStringList& companies, const QStringList& departments)
{
    if (!shell::codesWithinLogin(c, companies, departments))
        return false;
    const QDate day = typedDate(e.date);
    const QDate adjusted = noDate(e.adjustment) ? QDate() : typedDate(e.adjustment);
    db::Transaction tx(c);
    const db::Fragment calendarDay = db::Fragment::onDay(QStringLiteral("mDate"), day);
    const std::optional<db::Row> calendar =
        c.queryRow("SELECT nRTCProc FROM tblcalander WHERE " + calendarDay.sql, calendarDay.params);
    if (!calendar)
        throw db::Error(
            QStringLiteral("The date %1 is not in the calendar; nothing was saved.").arg(day.toString("dd/MM/yyyy")));
    // Any text in nRTCProc that is not blank marks the day as processed.
    const bool processed = !calendar->text("nRTCProc").trimmed().isEmpty();

    ui::Entry boxes;
    boxes["txtHoliday"] = e.reason;
    boxes["txtOtFactor"] = e.otFactor.trimmed();
    for (const QString& company : companies)
        for (const QString& department : departments) {
            const db::Fragment held = holidayOn(day) && db::Fragment::eq(QStringLiteral("CompanyCode"), company) &&
                                      db::Fragment::eq(QStringLiteral("DepartmentCode"), department);
            // A row already there keeps its reason and OT factor. With 2 companies and 3
            // departments, of which 2 pairs are held, 4 rows are added; the register update below
            // still covers the employees of all 6.
            if (c.exists("SELECT HDate FROM Holiday WHERE " + held.sql, held.params))
                continue;
            holidayBinding().insert(c, boxes,
                                    {{"HDate", day},
                                     {"AdjustmentHoliday", adjusted.isValid() ? QVariant(adjusted) : QVariant()},
                                     {"CompanyCode", company},
                                     {"DepartmentCode", department}});
        }

    // Filled in the order of the question marks in `employees`: companies, departments, then the
    // login's own. Each statement that contains `employees` must add the whole list at that place.
    db::Params picked;
    for (const QString& company : companies)
        picked << company;
    for (const QString& department : departments)
        picked << department;
    const db::Fragment login = shell::loginEmployeeColumns();
    picked += login.params;
    const QString employees = "SELECT PAYCODE FROM tblEmployee WHERE COMPANYCODE IN (" + marks(companies.size()) +
                              ") AND DEPARTMENTCODE IN (" + marks(departments.size()) + ") AND " + login.sql;
    const db::Fragment registerDay = db::Fragment::onDay(QStringLiteral("DATEOFFICE"), day);
    // A day not yet processed is only marked. A processed day without an adjustment date changes
    // nothing in the register.
    if (!processed) {
        c.execute("UPDATE tblTimeRegister SET STATUS = 'HLD', HOLIDAY_VALUE = 1 WHERE " + registerDay.sql +
                      " AND PAYCODE IN (" + employees + ")",
                  registerDay.params + picked);
    } else if (adjusted.isValid()) {
        // An employee without a row on either day is left as he is.
        const db::Fragment holiday = db::Fragment::onDay(QStringLiteral("h.DATEOFFICE"), day);
        const db::Fragment worked = db::Fragment::onDay(QStringLiteral("DATEOFFICE"), adjusted);
        // Copies the shift each employee has on the holiday to his row on the adjustment day.
        // Without the EXISTS, an employee lacking a holiday row would get a null shift from the
        // subquery. The holiday condition stands in the text twice, so its parameters are passed
        // first and again last.
        c.execute(
            "UPDATE tblTimeRegister SET ShiftAttended = (SELECT h.ShiftAttended FROM tblTimeRegister h "
            "WHERE h.PAYCODE = tblTimeRegister.PAYCODE AND " +
                holiday.sql + ") WHERE " + worked.sql + " AND PAYCODE IN (" + employees +
                ") AND PAYCODE IN (SELECT PAYCODE FROM tblEmployeeShiftMaster) "
                "AND EXISTS (SELECT 1 FROM tblTimeRegister h WHERE h.PAYCODE = tblTimeRegister.PAYCODE AND " +
                holiday.sql + ")",
            holiday.params + worked.params + picked + holiday.params);
    }
    tx.commit();
    return true;
}

// A missing adjustment date comes back as an empty text, which noDate reads as none when the entry
// is saved again.
std::optional<HolidayEntry> loadHoliday(db::Connection& c, const QDate& date)
{
    const db::Fragment rows = holidayOn(date) && loginHolidays();
    const std::optional<db::Row> row = holidayBinding().load(c, rows.sql, rows.params);
    if (!row)
        return std::nullopt;
    const ui::Entry shown = holidayBinding().shown(*row);
    const QDate adjusted = row->date("AdjustmentHoliday");
    return HolidayEntry{row->date("HDate").toString("dd/MM/yyyy"), shown.value("txtHoliday"),
                        shown.value("txtOtFactor"), adjusted.isValid() ? adjusted.toString("dd/MM/yyyy") : QString()};
}

}  // namespace masters
