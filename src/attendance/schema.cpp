#include "attendance/schema.h"

#include <QRegularExpression>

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

db::Table rawDataTable()
{
    // The terminals' collection fills it outside the program; the gathering
    // moves its rows on and deletes them.
    db::Table t;
    t.name = "RAWDATA";
    t.columns = {
        db::text("CARDNO", 8), db::dateTime("officepunch"), db::text("REASONCODE", 3),
        flag("INOUT"),         db::text("ID_NO", 2),        flag("PROCESS"),
    };
    return t;
}

db::Table machineRawPunchTable()
{
    // One row per card and minute punched, with the employee the card
    // belonged to on that day.
    db::Table t;
    t.name = "MachineRawPunch";
    t.columns = {
        db::text("Cardno", 8).required(),
        db::dateTime("OfficePunch").required(),
        db::text("ReasonCode", 3),
        flag("IsManual"),
        flag("inout"),
        db::text("PAYCODE", 10),
        flag("p_day"),
        // The terminal road keeps the reason here and the terminal's number.
        db::text("Rescd", 3),
        db::text("mc_no", 2),
    };
    // The day's punches are read by time alone when repeats are removed.
    t.indexes = {{"IX_MachineRawPunch_Card", {"Cardno", "OfficePunch"}, true},
                 {"IX_MachineRawPunch_Paycode", {"PAYCODE", "OfficePunch"}, false},
                 {"IX_MachineRawPunch_Punch", {"OfficePunch"}, false}};
    return t;
}

db::Table tblCalenderTable()
{
    // A day is "N" on both flags until processed.
    db::Table t;
    t.name = "tblcalender";
    t.columns = {db::date("mDate").required(), flag("Proc").withDefault("N"), flag("NRTCProc").withDefault("N")};
    t.primaryKey = {"mDate"};
    return t;
}

db::Table tempDataTable()
{
    // The terminal road's upload: the gathering reads the punches not yet
    // gathered, marks them and removes them here.
    db::Table t;
    t.name = "tempdata";
    t.columns = {
        db::text("CARDNO", 8),
        db::dateTime("officepunch"),
        db::text("REASONCODE", 3),
        flag("P_DAY"),
        flag("INOUT"),
        db::text("ERROR_CODE", 10),
        db::text("ID_NO", 2),
        flag("PROCESS"),
        db::text("DOOR_TIME", 10),
    };
    t.indexes = {{"IX_tempdata_Punch", {"officepunch"}, false}};
    return t;
}

db::Table tblCardReplTable()
{
    // A replaced card: the card the employee is registered with and the
    // card now in use.
    db::Table t;
    t.name = "tblcardrepl";
    t.columns = {db::text("OLD_NUMBER", 8).required(), db::text("new_number", 8)};
    t.primaryKey = {"OLD_NUMBER"};
    return t;
}

db::Table accessPunchTable(const QString& name)
{
    db::Table t;
    t.name = name;
    t.columns = {db::text("Cardno", 8), db::dateTime("OfficePunch"), db::text("mc_no", 2),
                 flag("in_out"),        db::text("door_time", 10),   db::text("error_code", 10)};
    t.indexes = {{"IX_" + name + "_Punch", {"OfficePunch"}, false}};
    return t;
}

db::Table tblCanteenTable()
{
    db::Table t;
    t.name = "tblcanteen";
    t.columns = {db::text("Cardno", 8), db::dateTime("OfficePunch"), flag("Ismanual"), db::text("Shift", 3),
                 flag("Purpose")};
    return t;
}

namespace {
db::Column dayText(const QString& name)
{
    return db::text(name, 11);  // "01/Mar/2021"
}
}  // namespace

db::Table mShiftAttendanceTable()
{
    db::Table t;
    t.name = "mShiftAttendance";
    t.columns = {db::text("Paycode", 10),       dayText("fDate"),         dayText("tDate"),
                 db::text("Shift", 3),          db::decimal("Pre", 9, 2), db::decimal("Abs", 9, 2),
                 db::decimal("Leave", 9, 2),    db::decimal("WO", 9, 2),  db::decimal("OT", 12, 2),
                 db::decimal("OtAmount", 18, 2)};
    return t;
}

QStringList dayColumnNames(int day)
{
    QStringList names;
    for (const char* prefix : {"D", "IN", "OUT", "LIN", "LOUT", "WORK", "OT", "OS", "STATUS", "FIRSTHALF", "SECONDHALF",
                               "LATE", "EARLYDEP", "LunchLate", "LunchEarly", "PRE", "ABS", "SHIFT"})
        names << QString::fromLatin1(prefix) + QString::number(day);
    return names;
}

db::Table mGenTable(int part)
{
    db::Table t;
    t.name = part == 1 ? "mGen1" : "mGen2";
    t.columns = {db::text("Paycode", 10)};
    const int first = part == 1 ? 1 : 16, last = part == 1 ? 15 : 31;
    for (int day = first; day <= last; ++day) {
        const QStringList n = dayColumnNames(day);
        t.columns.push_back(db::text(n[0], 2));
        for (int i = 1; i <= 4; ++i)
            t.columns.push_back(db::text(n[i], 5));  // "hh:mm"
        for (int i = 5; i <= 7; ++i)
            t.columns.push_back(minutes(n[i]));
        for (int i = 8; i <= 10; ++i)
            t.columns.push_back(db::text(n[i], 6));
        for (int i = 11; i <= 14; ++i)
            t.columns.push_back(minutes(n[i]));
        t.columns.push_back(dayPart(n[15]));
        t.columns.push_back(dayPart(n[16]));
        t.columns.push_back(db::text(n[17], 3));
    }
    if (part == 1) {
        for (const char* sum : {"GPre", "GAbs", "GLeave", "GHld"})
            t.columns.push_back(db::decimal(QString::fromLatin1(sum), 9, 2));
        for (const char* count : {"TotDays", "GLate", "GEarly", "GLLate", "GLEarly", "GExecess", "LateDays",
                                  "EarlyDays", "lLateDays", "lEarlyDays", "ExecessDays"})
            t.columns.push_back(db::integer(QString::fromLatin1(count)));
        t.columns.push_back(dayText("fDate"));
        t.columns.push_back(dayText("tDate"));
    } else {
        t.columns.push_back(db::integer("GOt"));
        t.columns.push_back(db::integer("GOS"));
        t.columns.push_back(db::decimal("GOtAmount", 18, 2));
        for (const char* leave : {"GCL", "GEL", "GML", "GPL"})
            t.columns.push_back(db::decimal(QString::fromLatin1(leave), 9, 2));
    }
    return t;
}

db::Table runTimePunchTable(const QString& name)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_]+RunTimeM$"));
    if (!safe.match(name).hasMatch())
        throw db::Error(QStringLiteral("\"%1\" is not a run-time table of this program.").arg(name));
    db::Table t;
    t.name = name;
    t.columns = {db::text("PAYCODE", 10), db::text("CARDNO", 8), db::text("EMPNAME", 50)};
    for (int i = 1; i <= 4; ++i)
        t.columns.push_back(db::text(QStringLiteral("PUNCH%1").arg(i), 5));
    t.columns.push_back(db::dateTime("DATEOFFICE"));
    for (int i = 1; i <= 4; ++i)
        t.columns.push_back(db::text(QStringLiteral("PUNCH%1M").arg(i), 3));
    t.columns.push_back(db::text("COMPANYCODE", 3));
    t.columns.push_back(db::text("DEPARTMENTCODE", 3));
    t.columns.push_back(db::text("CAT", 3));
    t.columns.push_back(flag("INOUT"));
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
                                tblAttendanceRegisterTable(), rawDataTable(), machineRawPunchTable()});
    db::Schema::instance().add({tblCalenderTable(), tempDataTable(), tblCardReplTable(), accessPunchTable("accesscur"),
                                accessPunchTable("accessback"), accessPunchTable("tblVehicle"), tblCanteenTable(),
                                mShiftAttendanceTable(), mGenTable(1), mGenTable(2)});
}

}  // namespace attendance
