/*
 * Loads the time-office policy in force from tblSetup into the state shared through
 * shell::timeOffice(). LoadSetupRules runs readSetupRules on the main connection, which gets its
 * row from setupInForce and copies it column by column. The helpers throw db::Error for a missing
 * column or a minute count that is not a number, and LoadSetupRules shows the error;
 * registerTimeOfficeLoaders gives the shell this loader together with the one for shift timings.
 */
#include "attendance/time_office_rules.h"

#include "attendance/shift_timings.h"
#include "platform/ui/messages.h"
#include "shell/globals.h"
#include "shell/time_office_state.h"

#include <QApplication>

namespace attendance {
namespace {

QVariant column(const db::Row& row, const QString& name)
{
    if (!row.has(name))
        throw db::Error(QStringLiteral("The column %1 is missing from tblSetup.").arg(name));
    return row.value(name);
}

// A fraction is cut off, not rounded: 7.5 becomes 7. Null and text that is not a number both
// throw.
int minutes(const db::Row& row, const QString& name)
{
    const QVariant v = column(row, name);
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (v.isNull() || !ok)
        throw db::Error(QStringLiteral("The time-office policy has no whole number in %1.").arg(name));
    return static_cast<int>(d);
}

// Null reads as an empty text. The case is kept, so in the comparisons below "y" does not count as
// "Y".
QString flag(const db::Row& row, const QString& name)
{
    return column(row, name).toString().trimmed();
}

}  // namespace

long long setupNumber(const db::Row& row)
{
    const QString id = row.text("SETUPID").trimmed();
    bool ok = false;
    const long long number = id.toLongLong(&ok);
    if (!ok)
        throw db::Error(QStringLiteral("The time-office policy version \"%1\" is not a whole number.").arg(id));
    return number;
}

std::optional<db::Row> setupInForce(db::Connection& c)
{
    // The version in force is the highest SETUPID read as a whole number
    // ("10" over "9", "07" as 7); of equal numbers the first row read applies.
    std::optional<db::Row> inForce;
    long long highest = 0;
    for (const db::Row& row : c.query("SELECT * FROM tblSetup")) {
        const long long number = setupNumber(row);
        // The first row is taken whatever its number, so the starting 0 of highest never competes
        // and a table holding only version -1 still yields that row.
        if (!inForce || number > highest) {
            inForce = row;
            highest = number;
        }
    }
    return inForce;
}

bool readSetupRules(db::Connection& c)
{
    const std::optional<db::Row> inForce = setupInForce(c);
    if (!inForce)
        return false;
    const db::Row& r = *inForce;
    shell::TimeOfficeState& t = shell::timeOffice();
    t.gstrSetupId = r.text("SETUPID").trimmed();
    t.gintPermisLateArr = minutes(r, "PERMISLATEARR");
    t.gintPermisEarlyDep = minutes(r, "PERMISEARLYDEP");
    t.gintDuplicateCheckMin = minutes(r, "DUPLICATECHECKMIN");
    t.gstrIsOverStay = flag(r, "ISOVERSTAY");
    // The first of the two flags that is "Y" decides, and with neither the method is 3. The four
    // settings read in that last branch belong to it alone; under methods 1 and 2 their columns
    // are not read and the state keeps what it held for them.
    if (flag(r, "ISOTOUTMINUSSHIFTENDTIME") == "Y") {
        t.gintOtMethod = 1;
    } else if (flag(r, "ISOTWRKGHRSMINUSSHIFTHRS") == "Y") {
        t.gintOtMethod = 2;
    } else {
        t.gintOtMethod = 3;
        t.gintOtLateComingDur = minutes(r, "OTLATECOMINGDUR");
        t.gstrIsOtEarlyComing = flag(r, "ISOTEARLYCOMING");
        t.gintOtEarlyDur = minutes(r, "OTEARLYDUR");
        t.gintOtRestrictEndDur = minutes(r, "OTRESTRICTENDDUR");
    }
    t.gstrIsOtAll = flag(r, "ISOTALL");
    t.gintMaxWrkDuration = minutes(r, "MAXWRKDURATION");
    t.gintTime = minutes(r, "TIME");
    t.gintHalf = minutes(r, "HALF");
    t.gintShort = minutes(r, "SHORT");
    t.gstrIsAutoShift = flag(r, "ISAUTOSHIFT");
    t.gstrIsHalfDay = flag(r, "ISHALFDAY");
    t.gstrIsShort = flag(r, "ISSHORT");
    t.gstrWOInclude = flag(r, "WOINCLUDE");
    t.gstrIsOutWork = flag(r, "IsOutWork");
    // This one value goes to the program-wide globals, not to the time-office state.
    shell::g().gintLinesPerPage = minutes(r, "LinesPerPage");
    t.gstrSmart = flag(r, "SMART");
    t.gbIsHelp = flag(r, "isHelp") == "Y";
    return true;
}

void LoadSetupRules()
{
    try {
        readSetupRules(shell::gcnPayroll());
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        QApplication::restoreOverrideCursor();
    }
}

void registerTimeOfficeLoaders()
{
    shell::setTimeOfficeLoaders(&LoadShiftTimings, &LoadSetupRules);
}

}  // namespace attendance
