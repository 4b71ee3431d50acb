#include "attendance/schema.h"

namespace attendance {

namespace {
db::Column flag(const QString& name)
{
    return db::text(name, 1);
}
}  // namespace

db::Table tblSetupTable()
{
    // One row per saved policy version; the highest SETUPID (as a number) is in
    // force. Versions may repeat a number, so the table has no key. Durations
    // are whole minutes.
    db::Table t;
    t.name = "tblSetup";
    t.columns = {
        db::text("SETUPID", 10).required(),  // a whole number kept as text
        db::integer("PERMISLATEARR"),
        db::integer("PERMISEARLYDEP"),
        db::integer("DUPLICATECHECKMIN"),
        flag("ISOVERSTAY"),
        db::dateTime("S_END"),  // only the time of day counts
        db::dateTime("S_OUT"),
        flag("ISOTOUTMINUSSHIFTENDTIME"),
        flag("ISOTWRKGHRSMINUSSHIFTHRS"),
        flag("ISOTEARLYCOMEPLUSLATEDEP"),
        flag("ISOTALL"),
        flag("ISOTEARLYCOMING"),
        db::integer("OTEARLYDUR"),
        db::integer("OTLATECOMINGDUR"),
        db::integer("OTRESTRICTENDDUR"),
        db::integer("OTEARLYDEPARTUREDUR"),
        db::integer("DEDUCTWOOT"),
        db::integer("DEDUCTHOLIDAYOT"),
        flag("ISPRESENTONWOPRESENT"),
        flag("ISPRESENTONHLDPRESENT"),
        db::integer("MAXWRKDURATION"),
        db::integer("TIME1"),
        db::integer("CHECKLATE"),
        db::integer("CHECKEARLY"),
        db::integer("TIME"),
        db::integer("HALF"),
        db::integer("SHORT"),
        flag("ISAUTOABSENT"),
        db::integer("AUTOSHIFT_LOW"),
        db::integer("AUTOSHIFT_UP"),
        flag("ISAUTOSHIFT"),
        flag("ISHALFDAY"),
        flag("ISSHORT"),
        flag("TWO"),
        flag("WOINCLUDE"),
        flag("IsOutWork"),
        flag("NightShiftFourPunch"),
        db::integer("LinesPerPage"),
        flag("SkipAfterDepartment"),
        db::decimal("meals_rate", 9, 2),
        flag("INOUT"),
        flag("SMART"),
        db::integer("PREWO"),
        flag("ISAWA"),
        flag("ISPREWO"),
        flag("OTROUND"),
        flag("isHelp"),
        flag("ATT_ACC"),
    };
    return t;
}

db::Table tblLeaveMasterTable()
{
    db::Table t;
    t.name = "tblLeaveMaster";
    t.columns = {
        db::text("LeaveField", 3).required(),  // the ledger columns, L01 to L20
        db::text("LeaveCode", 3),
        db::text("LeaveDescription", 20),
        flag("LeaveType"),
        flag("IsOffInclude"),
        flag("IsHolidayInclude"),
        flag("IsLeaveAccrual"),
        db::decimal("SMIN", 4, 2),
        db::decimal("SMAX", 4, 2),
        flag("FIXED"),
        db::decimal("PRESENT", 4, 2),
        db::decimal("LEAVE", 4, 2),
        db::decimal("LEAVELIMIT", 5, 2),
    };
    t.primaryKey = {"LeaveField"};
    return t;
}

void declareTables()
{
    db::Schema::instance().add({tblSetupTable(), tblLeaveMasterTable()});
}

}  // namespace attendance
