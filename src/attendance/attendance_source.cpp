#include "attendance/attendance_source.h"

#include "attendance/schema.h"
#include "masters/attendance_source.h"
#include "paybook/leave_fields.h"

namespace attendance {

QStringList sourceTimeRegisterColumns()
{
    return {"PAYCODE",      "DATEOFFICE",    "HOURSWORKED", "OTDURATION",         "EARLYDEPARTURE",
            "LATEARRIVAL",  "TOTALLOSSHRS",  "Status",      "LEAVEVALUE",         "PRESENTVALUE",
            "ABSENTVALUE",  "HOLIDAY_VALUE", "WO_VALUE",    "LEAVECODE",          "LEAVEAMOUNT",
            "leavetype1",   "leavetype2",    "leavetype",   "firsthalfleavecode", "SECONDHALFLEAVECODE",
            "leaveamount1", "leaveamount2"};
}

namespace {

// The other product names the ledger in its own spelling; a table name
// compares without regard to case on both back ends, the declaration keeps
// the name the other product's statements use.
db::Table renamed(db::Table t, const QString& name)
{
    t.name = name;
    return t;
}

}  // namespace

const db::Schema& attendanceSourceSchema()
{
    static const db::Schema schema = [] {
        db::Schema s;
        for (const db::Table& t : masters::copiedSourceSchema().tables())
            s.add(t);
        for (const QString& book : {QStringLiteral("tblTimeRegister"), QStringLiteral("tblTimeRegisterd")})
            s.add(masters::narrowed(timeRegisterTable(book), sourceTimeRegisterColumns()));
        s.add(masters::narrowed(tblLeaveMasterTable(), {"LeaveField", "LeaveCode"}));
        QStringList ledger = {"paycode", "lyear"};
        for (const QString& field : paybook::leaveFields())
            ledger << field + "_Add";
        s.add(renamed(masters::narrowed(tblLeaveLedgerTable(), ledger), QStringLiteral("tblLeaveLedger")));
        return s;
    }();
    return schema;
}

}  // namespace attendance
