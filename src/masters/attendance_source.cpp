/*
 * Works out which tables and columns are read from the attendance database, starting from the
 * payroll's own table declarations. copiedTables() is the base list. sourceColumns() cuts one
 * entry of it down to what a live database reports, while copiedSourceSchema() does the like
 * without a connection, by dropping the columns known to be payroll-only. The base list and the
 * schema are built on first use and then kept, so callers may hold references to them.
 */
#include "masters/attendance_source.h"

#include "masters/schema.h"

namespace masters {

namespace {

// Keeps the order of the declaration. A column added to a declaration listed through this joins
// the copy by itself, while the company and employee lists below have to be edited by hand.
QStringList namesOf(const db::Table& t)
{
    QStringList names;
    for (const db::Column& c : t.columns)
        names << c.name;
    return names;
}

// Columns the payroll's copy of a table adds to the attendance product's.
const QStringList& payrollOnlyColumns(const QString& table)
{
    static const QStringList none;
    static const QStringList shift = {"SHIFTPOSITION"};
    return table.compare("tblShiftMaster", Qt::CaseInsensitive) == 0 ? shift : none;
}

// Part of the copy by explicit choice: a column missing here is not copied, whatever tblCompany
// declares.
const QStringList& companyColumns()
{
    static const QStringList c = {"COMPANYCODE", "COMPANYNAME", "COMPANYADDRESS", "SHORTNAME", "PANNUM",
                                  "TANNUMBER",   "TDSCIRCLE",   "LCNO",           "PFNO"};
    return c;
}

// PFNO and PF_NO are two separate columns, and both are carried over.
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

}  // namespace

// The primary key is taken over whole, so `columns` should include the key's columns. A name the
// payroll table does not declare is skipped without an error.
db::Table narrowed(const db::Table& payroll, const QStringList& columns)
{
    db::Table t;
    t.name = payroll.name;
    t.primaryKey = payroll.primaryKey;
    // Looping over the requested names, not over the declaration, is what gives the result the
    // caller's order.
    for (const QString& name : columns)
        if (const db::Column* c = payroll.column(name))
            t.columns.push_back(*c);
    return t;
}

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
    // Asks the database itself, so the answer can differ from one attendance installation to the
    // next.
    const QStringList held = source.columns(t.name);
    QStringList columns;
    // For tblShiftMaster, a source without SHIFTPOSITION simply loses that column, but Shift stays
    // in the list even when the source lacks it, because it is the key.
    for (const QString& c : t.columns)
        if (held.contains(c, Qt::CaseInsensitive) || c.compare(t.key, Qt::CaseInsensitive) == 0)
            columns << c;
    return columns;
}

const db::Schema& copiedSourceSchema()
{
    static const db::Schema schema = [] {
        db::Schema s;
        const std::vector<db::Table> payroll = {tblCompanyTable(),  tblDepartmentTable(),         tblDivisionTable(),
                                                tblGradeTable(),    tblCatagoryTable(),           tblShiftMasterTable(),
                                                tblEmployeeTable(), tblEmployeeShiftMasterTable()};
        // Going through copiedTables() gives the schema the same tables in the same order as the
        // copy.
        for (const CopiedTable& c : copiedTables()) {
            // A copy, because the shared list must stay whole. removeAll compares case exactly, so
            // a name in payrollOnlyColumns has to be spelled as the table's declaration spells it.
            QStringList held = c.columns;
            for (const QString& own : payrollOnlyColumns(c.name))
                held.removeAll(own);
            // A copied table is found here by name, ignoring case. One that is missing from
            // `payroll` adds nothing to the schema, so a new table belongs in both lists.
            for (const db::Table& t : payroll)
                if (t.name.compare(c.name, Qt::CaseInsensitive) == 0)
                    s.add(narrowed(t, held));
        }
        return s;
    }();
    return schema;
}

}  // namespace masters
