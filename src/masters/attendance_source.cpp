#include "masters/attendance_source.h"

#include "masters/schema.h"
#include "paybook/leave_fields.h"

namespace masters {

namespace {

QStringList namesOf(const db::Table& t)
{
    QStringList names;
    for (const db::Column& c : t.columns)
        names << c.name;
    return names;
}

// The payroll table's declaration narrowed to the columns the other product
// shares with it, in the given order.
db::Table narrowed(const db::Table& payroll, const QStringList& columns)
{
    db::Table t;
    t.name = payroll.name;
    t.primaryKey = payroll.primaryKey;
    for (const QString& name : columns)
        if (const db::Column* c = payroll.column(name))
            t.columns.push_back(*c);
    return t;
}

// Columns the payroll's copy of a table adds to the attendance product's.
const QStringList& payrollOnlyColumns(const QString& table)
{
    static const QStringList none;
    static const QStringList shift = {"SHIFTPOSITION"};
    return table.compare("tblShiftMaster", Qt::CaseInsensitive) == 0 ? shift : none;
}

const QStringList& companyColumns()
{
    static const QStringList c = {"COMPANYCODE", "COMPANYNAME", "COMPANYADDRESS", "SHORTNAME", "PANNUM",
                                  "TANNUMBER",   "TDSCIRCLE",   "LCNO",           "PFNO"};
    return c;
}

const QStringList& employeeColumns()
{
    static const QStringList c = {"ACTIVE",
                                  "PAYCODE",
                                  "EMPNAME",
                                  "GUARDIANNAME",
                                  "DateOFBIRTH",
                                  "DateOFJOIN",
                                  "PRESENTCARDNO",
                                  "COMPANYCODE",
                                  "DEPARTMENTCODE",
                                  "CAT",
                                  "SEX",
                                  "ISMARRIED",
                                  "BUS",
                                  "QUALIFICATION",
                                  "EXPERIENCE",
                                  "DESIGNATION",
                                  "ADDRESS1",
                                  "PINCODE1",
                                  "TELEPHONE1",
                                  "E_MAIL1",
                                  "ADDRESS2",
                                  "PINCODE2",
                                  "TELEPHONE2",
                                  "BLOODGROUP",
                                  "EMPPHOTO",
                                  "EMPSIGNATURE",
                                  "DivisionCode",
                                  "GradeCode",
                                  "Leavingdate",
                                  "LeavingReason",
                                  "VehicleNo",
                                  "PFNO",
                                  "PF_NO",
                                  "ESINO",
                                  "AUTHORISEDMACHINE",
                                  "EMPTYPE",
                                  "BankAcc",
                                  "EmpPicture",
                                  "EmpSignaturePicture"};
    return c;
}

db::Table timeRegister(const QString& name)
{
    db::Table t;
    t.name = name;
    t.columns = {
        db::text("PAYCODE", 10).required(),
        db::date("DATEOFFICE").required(),
        // Minutes.
        db::integer("HOURSWORKED"),
        db::integer("OTDURATION"),
        db::integer("EARLYDEPARTURE"),
        db::integer("LATEARRIVAL"),
        db::integer("TOTALLOSSHRS"),
        db::text("Status", 6),
        // Fractions of the day.
        db::decimal("LEAVEVALUE", 5, 2),
        db::decimal("PRESENTVALUE", 5, 2),
        db::decimal("ABSENTVALUE", 5, 2),
        db::decimal("HOLIDAY_VALUE", 5, 2),
        db::decimal("WO_VALUE", 5, 2),
        // The whole day's leave, then each half's; a kind "L" marks leave.
        db::text("LEAVECODE", 3),
        db::decimal("LEAVEAMOUNT", 5, 2),
        db::text("leavetype1", 1),
        db::text("leavetype2", 1),
        db::text("leavetype", 1),
        db::text("firsthalfleavecode", 3),
        db::text("SECONDHALFLEAVECODE", 3),
        db::decimal("leaveamount1", 5, 2),
        db::decimal("leaveamount2", 5, 2),
    };
    t.primaryKey = {"PAYCODE", "DATEOFFICE"};
    return t;
}

db::Table leaveMaster()
{
    db::Table t;
    t.name = "tblLeaveMaster";
    t.columns = {db::text("LeaveField", 3).required(), db::text("LeaveCode", 3)};
    t.primaryKey = {"LeaveField"};
    return t;
}

db::Table leaveLedger()
{
    db::Table t;
    t.name = "tblLeaveLedger";
    t.columns = {db::text("Paycode", 10).required(), db::integer("Lyear").required()};
    for (const QString& field : paybook::leaveFields())
        t.columns.push_back(db::decimal(field + "_Add", 6, 2));
    t.primaryKey = {"Paycode", "Lyear"};
    return t;
}

}  // namespace

const std::vector<CopiedTable>& copiedTables()
{
    static const std::vector<CopiedTable> tables = {
        {"tblCompany", companyColumns(), "COMPANYCODE"},
        {"tblDepartment", namesOf(tblDepartmentTable()), "DEPARTMENTCODE"},
        {"tblDivision", namesOf(tblDivisionTable()), "DivisionCode"},
        {"tblGrade", namesOf(tblGradeTable()), "GradeCode"},
        {"tblCatagory", namesOf(tblCatagoryTable()), "CAT"},
        {"tblShiftMaster", namesOf(tblShiftMasterTable()), "Shift"},
        {"tblEmployee", employeeColumns(), "PAYCODE"},
        {"tblEmployeeShiftMaster", namesOf(tblEmployeeShiftMasterTable()), "PAYCODE"},
    };
    return tables;
}

QStringList sourceColumns(db::Connection& source, const CopiedTable& t)
{
    const QStringList held = source.columns(t.name);
    QStringList columns;
    for (const QString& c : t.columns)
        if (held.contains(c, Qt::CaseInsensitive) || c.compare(t.key, Qt::CaseInsensitive) == 0)
            columns << c;
    return columns;
}

QStringList timeRegisterColumns()
{
    return namesOf(timeRegister("tblTimeRegister"));
}

const db::Schema& attendanceSourceSchema()
{
    static const db::Schema schema = [] {
        db::Schema s;
        const std::vector<db::Table> payroll = {tblCompanyTable(),  tblDepartmentTable(),         tblDivisionTable(),
                                                tblGradeTable(),    tblCatagoryTable(),           tblShiftMasterTable(),
                                                tblEmployeeTable(), tblEmployeeShiftMasterTable()};
        for (const CopiedTable& c : copiedTables()) {
            QStringList held = c.columns;
            for (const QString& own : payrollOnlyColumns(c.name))
                held.removeAll(own);
            for (const db::Table& t : payroll)
                if (t.name.compare(c.name, Qt::CaseInsensitive) == 0)
                    s.add(narrowed(t, held));
        }
        s.add({timeRegister("tblTimeRegister"), timeRegister("tblTimeRegisterd"), leaveMaster(), leaveLedger()});
        return s;
    }();
    return schema;
}

}  // namespace masters
