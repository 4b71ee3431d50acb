/*
 * Prepares the data and texts a starting main window needs. The two writers test their table first
 * and do nothing when it already holds a row, so running them at each start is harmless to
 * existing data. calendarYears reads back the span of the calendar table, so it sees the seeded
 * days only after seedCalendar has run. The remaining functions just build strings.
 */
#include "shell/main_window_loading.h"

#include "platform/registry/paths.h"

#include <QLocale>

namespace shell {

int seedCalendar(db::Connection& c, int year)
{
    if (c.exists("SELECT mDate FROM tblcalander"))
        return 0;
    // One transaction: a failure part way leaves the table empty, so the next
    // start seeds the whole year again instead of keeping a broken calendar.
    db::Transaction tx(c);
    int days = 0;
    // Steps by calendar day until the year changes, which takes care of leap years: 2026 gives 365
    // rows, 2028 gives 366.
    for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
        // Days are stored as date-times at midnight, not as bare dates.
        c.execute("INSERT INTO tblcalander (mDate) VALUES (?)", {QDateTime(day, QTime(0, 0))});
        ++days;
    }
    tx.commit();
    return days;
}

bool insertDefaultTimeOfficePolicy(db::Connection& c)
{
    if (c.exists("SELECT SETUPID FROM tblSetup"))
        return false;
    // Bound twice below, for S_END and for S_OUT.
    const QDateTime fiveInTheMorning(QDate(2000, 3, 21), QTime(5, 0));
    // Values bind to columns by position, 45 of each: the sixth and seventh are S_END and S_OUT,
    // and the 21st, 1440, is MAXWRKDURATION. Adding or moving a column means changing its question
    // mark and its value at the same place.
    c.execute(
        "INSERT INTO tblSetup (SETUPID, PERMISLATEARR, PERMISEARLYDEP, DUPLICATECHECKMIN, ISOVERSTAY, S_END, "
        "S_OUT, ISOTOUTMINUSSHIFTENDTIME, ISOTWRKGHRSMINUSSHIFTHRS, ISOTEARLYCOMEPLUSLATEDEP, ISOTALL, "
        "ISOTEARLYCOMING, OTEARLYDUR, OTLATECOMINGDUR, OTRESTRICTENDDUR, OTEARLYDEPARTUREDUR, DEDUCTWOOT, "
        "DEDUCTHOLIDAYOT, ISPRESENTONWOPRESENT, ISPRESENTONHLDPRESENT, MAXWRKDURATION, TIME1, CHECKLATE, "
        "CHECKEARLY, TIME, HALF, SHORT, ISAUTOABSENT, AUTOSHIFT_LOW, AUTOSHIFT_UP, ISAUTOSHIFT, ISHALFDAY, "
        "ISSHORT, TWO, WOINCLUDE, IsOutWork, NightShiftFourPunch, LinesPerPage, SkipAfterDepartment, "
        "meals_rate, INOUT, SMART, PREWO, ISAWA, ISPREWO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {"1",
         10,
         10,
         5,
         "N",
         fiveInTheMorning,
         fiveInTheMorning,
         "N",
         "Y",
         "N",
         "N",
         "N",
         0,
         0,
         0,
         0,
         0,
         0,
         "N",
         "N",
         1440,
         1020,
         240,
         240,
         240,
         300,
         120,
         "N",
         240,
         240,
         "N",
         "0",
         "0",
         "N",
         "N",
         "N",
         "N",
         58,
         "Y",
         15.5,
         "N",
         "N",
         3,
         "N",
         "N"});
    return true;
}

std::pair<int, int> calendarYears(db::Connection& c)
{
    // MIN and MAX without grouping yield one row even for an empty table, with nulls in it. The
    // validity tests below, not the missing row, therefore turn an empty calendar into {0, 0}.
    const auto row = c.queryRow("SELECT MIN(mDate) AS MinMdate, MAX(mDate) AS MaxMdate FROM tblcalander");
    if (!row)
        return {0, 0};
    const QDate first = row->date("MinMdate");
    const QDate last = row->date("MaxMdate");
    return {first.isValid() ? first.year() : 0, last.isValid() ? last.year() : 0};
}

QString monthYearLine(const QDate& today)
{
    // The C locale keeps month names in English whatever the language of the workstation.
    return QLocale::c().toString(today, QStringLiteral("MMMM yyyy"));
}

QString loginTimeLine(const QDateTime& now)
{
    return QLocale::c().toString(now, QStringLiteral("dd MMM yyyy HH:mm"));
}

QString photoFolder()
{
    return platform::programFolder() + QStringLiteral("/Photo ");
}
QString signatureFolder()
{
    return platform::programFolder() + QStringLiteral("/Sign ");
}

}  // namespace shell
