#include "attendance/schema.h"

namespace attendance {

namespace {
db::Column flag(const QString& name)
{
    return db::text(name, 1);
}
db::Column minutes(const QString& name)
{
    return db::integer(name);
}
// A day's present, absent, holiday, weekly-off or leave part.
db::Column dayPart(const QString& name)
{
    return db::decimal(name, 5, 2);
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

db::Table timeRegisterTable(const QString& name)
{
    // The attendance product makes the day rows; this program only changes
    // the leave posted on them. Both books keep the same column order, so a
    // day copies from one to the other by position.
    db::Table t;
    t.name = name;
    t.columns = {
        db::text("PAYCODE", 10).required(),
        db::date("DATEOFFICE").required(),
        db::text("SHIFT", 3),
        db::text("ShiftAttended", 3),
        db::dateTime("ShiftStartTime"),
        db::dateTime("ShiftEndTime"),
        db::dateTime("LunchStartTime"),
        db::dateTime("LunchEndTime"),
        db::dateTime("In1"),
        db::dateTime("Out1"),
        db::dateTime("In2"),
        db::dateTime("Out2"),
        minutes("HOURSWORKED"),
        minutes("OTDURATION"),
        minutes("OSDuration"),
        db::decimal("OtAmount", 18, 2),
        minutes("LATEARRIVAL"),
        minutes("EARLYDEPARTURE"),
        minutes("LunchLateArrival"),
        minutes("LunchEarlyDeparture"),
        minutes("ExcLunchHours"),
        minutes("TOTALLOSSHRS"),
        dayPart("PRESENTVALUE"),
        dayPart("ABSENTVALUE"),
        dayPart("HOLIDAY_VALUE"),
        dayPart("WO_VALUE"),
        dayPart("LEAVEVALUE"),
        db::text("STATUS", 6),
        db::text("Status_FirstHalf", 6),
        db::text("Status_SecondHalf", 6),
        db::text("LeaveCode", 3),
        flag("LeaveType"),
        dayPart("LeaveAmount"),
        db::text("FIRSTHALFLEAVECODE", 3),
        db::text("SECONDHALFLEAVECODE", 3),
        flag("LeaveType1"),
        flag("LeaveType2"),
        dayPart("LeaveAmount1"),
        dayPart("LeaveAmount2"),
        db::date("LeaveAprDate"),
        db::text("Voucher_No", 10),
        db::text("Reason", 25),
    };
    t.primaryKey = {"PAYCODE", "DATEOFFICE"};
    return t;
}

db::Table tblLeaveLedgerTable()
{
    // Per employee and year: days availed (Lnn), credited (Lnn_Add) and
    // encashed (Lnn_CASH) under each of the twenty leave fields.
    db::Table t;
    t.name = "tblleaveledger";
    t.columns = {db::text("paycode", 10).required(), db::integer("lyear").required()};
    for (const QString& suffix : {QString(), QStringLiteral("_Add")})
        for (const QString& field : leaveFields())
            t.columns.push_back(db::decimal(field + suffix, 7, 2));
    for (const QString& field : leaveFields())
        t.columns.push_back(db::real(field + "_CASH").withDefault(0));
    t.columns.push_back(flag("acc_flag"));
    t.primaryKey = {"paycode", "lyear"};
    return t;
}

db::Table tblVoucherNoTable()
{
    // The last leave voucher number used, ten digits with leading zeros.
    db::Table t;
    t.name = "tblVoucherNo";
    t.columns = {db::text("VoucherNo", 10)};
    return t;
}

db::Table tblAttendanceRegisterTable()
{
    // One row per employee and month of hand-kept day codes and their counts.
    db::Table t;
    t.name = "TblAttendanceRegister";
    t.columns = {db::text("PayCode", 10).required()};
    for (int day = 1; day <= 31; ++day)
        t.columns.push_back(db::text(QStringLiteral("Day%1").arg(day), 6));
    for (const char* count : {"WO", "PRE", "ABS", "HLD", "EL", "CL", "SL", "LEAVE", "OTHERLEAVE"})
        t.columns.push_back(db::decimal(QString::fromLatin1(count), 9, 2));
    t.columns.push_back(db::date("Mon_Year").required());
    t.indexes = {{"ix_tblattendanceregister_month", {"PayCode", "Mon_Year"}}};
    return t;
}

namespace {

// Encashed days the older release left empty count as none.
void declareRepairs()
{
    db::Schema::instance().repair(2, "the leave ledger's empty encashments",
                                  [](db::Connection& c, const db::UpgradeRun&) {
                                      for (const QString& field : leaveFields())
                                          db::fillWhereNull(c, "tblleaveledger", {{field + "_CASH", 0}});
                                  });
}

}  // namespace

void declareTables()
{
    declareRepairs();
    db::Schema::instance().add({tblSetupTable(), tblLeaveMasterTable(), timeRegisterTable("tblTimeRegister"),
                                timeRegisterTable("tblTimeRegisterd"), tblLeaveLedgerTable(), tblVoucherNoTable(),
                                tblAttendanceRegisterTable()});
}

}  // namespace attendance
