/*
 * Holds the catalogue of browse listings and builds the database query behind each one. A kind
 * number is looked up with browseKind(), kindBuilt() tells whether its tables are declared, and
 * listQuery() turns it into columns, tables, conditions and a row key. ListQuery::paged() then
 * hands the column expressions to the paging query, and displayText() formats each fetched value
 * by the display its column was given. Column types come from the shared schema declarations, and
 * the rows of several listings are narrowed by the filters of the current login.
 */
#include "masters/browse_kinds.h"

#include "masters/holiday_master.h"
#include "paybook/leave_fields.h"
#include "platform/db/dialect.h"
#include "platform/db/schema.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/session.h"
#include "shell/show_request.h"

#include <QLocale>
#include <map>

namespace masters {

// Works on a copy, so the listing itself is unchanged. The expressions go over in the order of
// `columns`, so result column i belongs to columns[i], with its header and display.
db::PagedQuery ListQuery::paged() const
{
    db::PagedQuery q = rows;
    q.columns.clear();
    for (const ListColumn& c : columns)
        q.columns << c.expr;
    return q;
}

namespace {

// The first value of each entry is the kind number, which listQuery() switches on, so a new entry
// needs a case there too. The numbers have gaps and are looked up by value, not by position.
const std::vector<BrowseKind>& kinds()
{
    // clang-format off
    static const std::vector<BrowseKind> all = {
        {1, " Company Details", {"tblCompany"}, 0, 0, "frmCompany", "Enter the Company Code to locate", "CompanyCode"},
        {2, " Department Details", {"tblDepartment"}, 0, 0, "frmDepartment", "Enter the Department Code to locate", "DepartmentCode"},
        {3, " Section Details", {"tblDivision"}, 0, 0, "frmDivision", "Enter The Division Code to locate", "SectionCode"},
        {4, " Grade Details", {"tblGrade"}, 0, 0, "frmGrade", "Enter The Grade Code to locate", "DesignationCode"},
        {5, " Category Details", {"tblCatagory"}, 0, 0, "frmCategory", "Enter the Catagory Code to locate", "Cat"},
        {6, " Shift Details", {"tblShiftMaster"}, 0, 0, "frmShift", "Enter the Shift Code to locate", "Shift"},
        {7, " Reason Details", {"tblReasonMaster"}, 0, 0, "FrmReasonCard", "Enter The Reason Card Number to locate", "ReasonCode"},
        {8, " Employee Details", {"tblEmployee", "tblEmployeeShiftMaster"}, 1, 1, "frmEmployee", "Enter the paycode Code to locate", "Paycode", false, true},
        {10, " Leave Code", {"tblLeaveMaster"}, 0, 1, "frmLeave", "Enter The Leave Code to locate", "LeaveCode"},
        {11, " Leave Details", {"tblLeaveMaster", "tblLeaveLedger"}, -1, -1, "", "", ""},
        {12, " Leave Application Details", {"tblLeaveRegister"}, -1, -1, "frmLeaveApplication", "", ""},
        {13, " User Rights", {"tblUser"}, 0, 0, "frmUserPrevilege", "Enter The Name of User to locate", "User_r"},
        {14, " Corporate Policies", {"tblSetup"}, 0, 0, "frmCorporatePolicy", "Enter The SetupID to locate", "SETUPID"},
        {18, " Holiday Details", {"Holiday"}, 0, 0, "frmHoliday", "Enter The Holiday Name to locate", "HOLIDAY"},
        {19, " Card Replacement", {"tblCardReplace"}, -1, 2, "", "", ""},
        {20, " Machine Master", {"tblmachine"}, 0, 0, "frmmachine", "Enter the Machine ID to locate", "Machine_ID"},
        {21, " Employee Setup Details", {"pay_master", "tblDepartment", "tblEmployee"}, 2, 2, "frmMasterMaintenance", "Enter the Paycode to locate", "Paycode", false, true},
        {22, " Formula Setup Details", {"pay_formula"}, 0, 0, "frmFormula", "Enter the Formula Code to locate", "Code"},
        {33, "Standared TDS Setup", {"pay_tdstaxsetup"}, 0, 0, "frmTDSTaxSetup", "Enter the ID No to locate", "snno"},
        {34, " Tax Slab for Form 16", {"pay_taxscale"}, 0, 0, "frmTaxSlab", "Enter the ID No to locate", "id_no", true},
        {35, " Professinal Tax Slab for Form 16", {"PROFESSIONALTAX"}, 0, 0, "frmProfTaxSlab", "Enter the ID No to locate", "id_no", true},
        {36, "Browse window - Piece Type Details", {"tblPiece"}, 0, 0, "frmPieceMaster", "Enter the Pcode to locate", "pcode"},
        {37, " Bank Information", {"tblBankInformation"}, 0, 0, "frmBankInformation", "", ""},
        {38, " Standard Deduction Slab for Form 16", {"pay_f16standarddeduction"}, 0, 0, "frmSDeduction", "Enter the ID No to locate", "id_no", true},
    };
    // clang-format on
    return all;
}

// Writes `scale` for decimals only, so the caller must set it beforehand. A null column, meaning
// one that is not declared, is shown as text.
Display displayOf(const db::Column* c, int* scale)
{
    if (!c)
        return Display::Text;
    switch (c->type) {
        case db::Type::Date:
            return Display::Date;
        case db::Type::DateTime:
            return Display::DateTime;
        case db::Type::Decimal:
            *scale = c->scale;
            return Display::Decimal;
        default:
            return Display::Text;
    }
}

// A column of a declared table, shown as its declared type asks.
ListColumn col(const QString& table, const QString& column, const QString& header = QString(),
               const QString& qualifier = QString())
{
    // The declaration is consulted for the display only, so an undeclared column still gets
    // listed, as text. `table` is the declared name, while `qualifier` is what the SQL calls the
    // table: pay_master with qualifier m and column PAYCODE gives the expression m.PAYCODE headed
    // PAYCODE.
    int scale = 0;
    const db::Table* t = db::Schema::instance().find(table);
    const Display d = displayOf(t ? t->column(column) : nullptr, &scale);
    const QString prefix = qualifier.isEmpty() ? QString() : qualifier + ".";
    return ListColumn{prefix + column, header.isEmpty() ? column : header, d, scale};
}

// Shows hours and minutes whatever type the column is declared with, so a stored day is not shown
// beside the time.
ListColumn timeCol(const QString& column, const QString& header = QString())
{
    return ListColumn{column, header.isEmpty() ? column : header, Display::TimeOfDay, 0};
}

// "Yes"/"No" (or the given words) from a 'Y' column.
ListColumn yesNo(const QString& expr, const QString& header, const QString& yes = "Yes", const QString& no = "No")
{
    // Anything but 'Y', NULL included, gives the `no` word. The expression and both words are
    // pasted into the SQL unquoted and unescaped, so they must be fixed texts from the program
    // without an apostrophe.
    return ListColumn{"CASE WHEN " + expr + " = 'Y' THEN '" + yes + "' ELSE '" + no + "' END", header};
}

// Every declared column of a table, in table order.
std::vector<ListColumn> allColumns(const QString& table, const QString& qualifier = QString())
{
    // An undeclared table gives an empty list and no error.
    std::vector<ListColumn> cols;
    if (const db::Table* t = db::Schema::instance().find(table))
        for (const db::Column& c : t->columns)
            cols.push_back(col(table, c.name, c.name, qualifier));
    return cols;
}

// Appends a condition with its values to the listing's WHERE clause.
void addCondition(ListQuery& q, const QString& sql, const db::Fragment& f = db::Fragment::all())
{
    // Empty parts are left out, so no stray AND can appear; with nothing to add, the clause stays
    // as it was. The parts are joined without brackets, so a condition with an OR at its outer
    // level has to bring its own.
    QStringList parts;
    if (!q.rows.where.isEmpty())
        parts << q.rows.where;
    if (!sql.isEmpty())
        parts << sql;
    if (!f.isAll())
        parts << f.sql;
    q.rows.where = parts.join(" AND ");
    // Values are appended in the same order as the SQL texts, which keeps each placeholder matched
    // to its value. `sql` has no way to pass values, so a condition with placeholders must come as
    // the fragment.
    q.rows.params += f.params;
}

// Lists each employee together with the shift settings. Both tables have a PAYCODE, so the columns
// carry their table's name. The headers are partly different from the column names, as with CDAYS,
// which is headed SHIFT_CHANGE_DAYS.
ListQuery employees()
{
    const QString e = "tblEmployee", s = "tblEmployeeShiftMaster";
    ListQuery q;
    for (const char* c : {"ACTIVE", "PAYCODE", "PRESENTCARDNO", "EMPNAME", "GUARDIANNAME", "DATEOFBIRTH"})
        q.columns.push_back(col(e, c, c, e));
    q.columns.push_back(col(e, "DATEOFJOIN", "DATEOFJOINING", e));
    for (const char* c : {"COMPANYCODE", "DEPARTMENTCODE", "CAT"})
        q.columns.push_back(col(e, c, c, e));
    q.columns.push_back(col(e, "DivisionCode", "SectionCode", e));
    for (const char* c :
         {"GradeCode", "SEX", "ISMARRIED", "BUS", "QUALIFICATION", "EXPERIENCE", "DESIGNATION", "ADDRESS1", "PINCODE1",
          "TELEPHONE1", "E_MAIL1", "ADDRESS2", "PINCODE2", "TELEPHONE2", "BLOODGROUP", "AUTHORISEDMACHINE"})
        q.columns.push_back(col(e, c, c, e));
    for (const char* c : {"SHIFT", "SHIFTTYPE", "SHIFTPATTERN"})
        q.columns.push_back(col(s, c, c, s));
    q.columns.push_back(col(s, "SHIFTREMAINDAYS", "SHIFT_REMAINING_DAYS", s));
    q.columns.push_back(col(s, "LASTSHIFTPERFORMED", "LASTSHIFTPERFORMED", s));
    q.columns.push_back(col(s, "CDAYS", "SHIFT_CHANGE_DAYS", s));
    q.columns.push_back(col(s, "INONLY", "SINGLE_PUNCH_ONLY", s));
    q.columns.push_back(yesNo(s + ".ISPUNCHALL", "NO_PUNCH"));
    q.columns.push_back(yesNo(s + ".ISTIMELOSSALLOWED", "Time_LOSS_ALLOWED", "YES", "NO"));
    q.columns.push_back(yesNo(s + ".ISOT", "OVERTIME_ALLOWED", "YES", "NO"));
    q.columns.push_back(col(s, "OTRATE", "OTRATE", s));
    q.columns.push_back(col(s, "FIRSTOFFDAY", "FIRSTOFFDAY", s));
    // yesNo() tests for 'Y', but this column marks a full day with 'F', so the next statement
    // replaces the expression and only the header of this call remains. NULL and other values read
    // as HALF.
    q.columns.push_back(yesNo(s + ".SECONDOFFTYPE", "SECONDOFFTYPE", "Full", "HALF"));
    q.columns.back().expr = "CASE WHEN " + s + ".SECONDOFFTYPE = 'F' THEN 'Full' ELSE 'HALF' END";
    for (const char* c : {"HALFDAYSHIFT", "SECONDOFFDAY", "ALTERNATE_OFF_DAYS"})
        q.columns.push_back(col(s, c, c, s));
    q.columns.push_back(yesNo(s + ".ISAUTOSHIFT", "AUTHORISEDSHIFT", "YES", "NO"));
    q.columns.push_back(col(s, "AUTH_SHIFTS", "AUTORISEDSHIFTS", s));
    q.columns.push_back(yesNo(s + ".ISOUTWORK", "MULTIPLEPUNCHS", "YES", "NO"));
    q.columns.push_back(col(s, "MAXDAYMIN", "MAXDAYVALUE", s));
    q.columns.push_back(yesNo(s + ".ISROUNDTHECLOCKWORK", "ROUNDTHECLOCKWORK", "YES", "NO"));
    q.rows.from = "tblEmployeeShiftMaster, tblEmployee";
    // The tables are joined in the WHERE clause; without this condition every employee would be
    // paired with every shift row. An employee without a shift row is not listed. The login's
    // employee filter is added in the same step.
    addCondition(q, "tblEmployeeShiftMaster.PAYCODE = tblEmployee.PAYCODE", shell::loginEmployeeColumns());
    q.rows.key = {{"tblEmployee.PAYCODE"}};
    return q;
}

// Leave types map to the ledger columns L01 to L20; a stored field is used in
// SQL only when it is one of them.
bool isLeaveField(const QString& field)
{
    return !paybook::leaveFieldOf(field).isEmpty();
}

// The columns depend on the data: Paycode, then one for each leave type with a valid ledger field.
// With no leave types set up there is nothing to list, and the result is empty, just as for an
// unknown kind.
std::optional<ListQuery> leaveCredits(db::Connection& conn)
{
    const auto leaves = conn.query("SELECT LeaveField, LeaveCode FROM tblLeaveMaster ORDER BY LeaveField");
    if (leaves.empty())
        return std::nullopt;
    ListQuery q;
    q.columns.push_back({"Paycode", "Paycode"});
    for (const db::Row& r : leaves) {
        // Trimmed and put in upper case before the check, so a stored " l01 " with leave code CL
        // becomes the column L01_Add headed CL.
        const QString field = r.text("LeaveField").trimmed().toUpper();
        // The stored text becomes part of a column name, which cannot be passed as a bound value,
        // so a field that fails the check is left out of the listing.
        if (isLeaveField(field))
            q.columns.push_back({field + "_Add", r.text("LeaveCode").trimmed()});
    }
    q.rows.from = "tblLeaveLedger";
    // A ledger row per employee and year.
    q.rows.key = {{"Paycode"}, {"LYEAR"}};
    return q;
}

}  // namespace

// A choice that is not a number gives 0, which no entry has, so browseKind() then returns null.
int requestedMasterKind()
{
    return shell::requestedShow().choice.toInt();
}

// The pointer leads into the fixed list and stays valid for the whole run. Unused numbers such as
// 9 give null, which the caller must check for.
const BrowseKind* browseKind(int kind)
{
    for (const BrowseKind& k : kinds())
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// Looks at the schema declarations, not at the database. One undeclared table is enough to fail:
// kind 21 needs pay_master, tblDepartment and tblEmployee.
bool kindBuilt(const BrowseKind& kind)
{
    for (const QString& t : kind.tables)
        if (!db::Schema::instance().find(t))
            return false;
    return true;
}

// The connection is used for kind 11 alone, whose columns are read from the leave types; the other
// cases only put the query together. An empty result means an unknown kind or, for kind 11, no
// leave types.
std::optional<ListQuery> listQuery(db::Connection& conn, const BrowseKind& kind)
{
    const shell::Globals& g = shell::g();
    ListQuery q;
    switch (kind.kind) {
        case 1:
            for (const char* c : {"COMPANYCODE", "COMPANYNAME", "COMPANYADDRESS", "SHORTNAME"})
                q.columns.push_back(col("tblCompany", c));
            q.rows.from = "tblCompany";
            // There is no condition of its own here, only the login's company filter. When that
            // filter lets everything through, the WHERE clause stays empty.
            addCondition(q, {}, shell::filterFor(shell::LoginFilter::Company, {"tblCompany"}));
            q.rows.key = {{"COMPANYCODE"}};
            break;
        case 2:
            q.columns = allColumns("tblDepartment");
            q.rows.from = "tblDepartment";
            addCondition(q, {}, shell::filterFor(shell::LoginFilter::Dept, {"tblDepartment"}));
            q.rows.key = {{"DEPARTMENTCODE"}};
            break;
        case 3:
            // The listing calls a division a section, so the header and the column behind it
            // differ; the row key below uses the real column name.
            q.columns = {col("tblDivision", "DivisionCode", "SectionCode"),
                         col("tblDivision", "DivisionNAME", "SectionName")};
            q.rows.from = "tblDivision";
            q.rows.key = {{"DivisionCode"}};
            break;
        case 4:
            q.columns = {col("tblGrade", "GradeCode", "DesignationCode"),
                         col("tblGrade", "GradeNAME", "designationName")};
            q.rows.from = "tblGrade";
            q.rows.key = {{"GradeCode"}};
            break;
        case 5:
            q.columns = {col("tblCatagory", "Cat"), col("tblCatagory", "CatagoryName")};
            q.rows.from = "tblCatagory";
            q.rows.key = {{"Cat"}};
            break;
        case 6:
            // The four clock times are forced to hours and minutes, while the durations and
            // deductions follow their declared types.
            q.columns = {col("tblShiftMaster", "Shift"),
                         timeCol("StartTime"),
                         timeCol("EndTime"),
                         timeCol("LunchTime", "LunchStartTime"),
                         timeCol("LunchEndTime"),
                         col("tblShiftMaster", "LunchDuration"),
                         col("tblShiftMaster", "OTStartAfter"),
                         col("tblShiftMaster", "OTDeductHrs"),
                         col("tblShiftMaster", "LunchDeduction"),
                         col("tblShiftMaster", "ShiftDuration"),
                         col("tblShiftMaster", "OTDeductAfter"),
                         col("tblShiftMaster", "ShiftPosition")};
            q.rows.from = "tblShiftMaster";
            q.rows.key = {{"Shift"}};
            break;
        case 7:
            q.columns = {col("tblReasonMaster", "ReasonCode"),
                         col("tblReasonMaster", "Description"),
                         col("tblReasonMaster", "LeaveCode"),
                         col("tblReasonMaster", "LeaveValue"),
                         yesNo("Late", "Late"),
                         yesNo("Early", "Early"),
                         yesNo("ExcLunchHours", "ExcessLunch"),
                         yesNo("HoursWorked", "HoursWorked")};
            q.rows.from = "tblReasonMaster";
            q.rows.key = {{"ReasonCode"}};
            break;
        case 8:
            q = employees();
            break;
        case 10:
            for (const char* c : {"LeaveField", "LeaveCode", "LeaveDescription", "LeaveType"})
                q.columns.push_back(col("tblLeaveMaster", c));
            q.rows.from = "tblLeaveMaster";
            q.rows.key = {{"LeaveField"}};
            break;
        case 11:
            return leaveCredits(conn);
        case 12:
            for (const char* c : {"PayCode", "VoucherNo", "DateOFfice", "LeaveCode", "ApprDate", "LeaveReason",
                                  "isHalfDay", "LeaveField", "LeaveDuration", "isFullDay", "FirstHalf", "SecondHalf"})
                q.columns.push_back(col("tblLeaveRegister", c));
            q.rows.from = "tblLeaveRegister";
            // Several applications can fall on one date, so the date alone does not fix the row
            // order; the table named in tiesBy settles it.
            q.rows.key = {{"DateOffice", true}};
            q.rows.tiesBy = "tblLeaveRegister";
            break;
        case 13:
            q.columns = {col("tblUser", "USER_R"), col("tblUser", "USERDESCRIPRION")};
            // The same name serves as column and header, and each right is shown as Yes or No.
            for (const char* c :
                 {"AutoProcess", "DataProcess", "Main", "V_Transaction", "Admin", "Leave", "Payroll", "Reports"})
                q.columns.push_back(yesNo(c, c));
            q.rows.from = "tblUser";
            // In this mode the list is cut down to the built-in login. The name is bound as a
            // value, and setting the clause directly loses nothing because no condition has been
            // added before it.
            if (g.gstrAltDbMode == "Y") {
                q.rows.where = "user_r = ?";
                q.rows.params << shell::builtInLoginName();
            }
            q.rows.key = {{"user_r"}};
            break;
        case 14:
            // Without a qualifier each expression is the bare declared name. The loop below relies
            // on that, and its comparison is case-sensitive.
            q.columns = allColumns("tblSetup");
            // These two keep a time of day; the day beside it is only the one
            // the policy was saved on.
            for (ListColumn& c : q.columns)
                if (c.expr == "S_END" || c.expr == "S_OUT")
                    c.display = Display::TimeOfDay;
            q.rows.from = "tblSetup";
            // Versions in the order of their numbers, as wide as the window
            // takes them. The number is not declared unique: versions saved
            // under one number list in the order they were stored.
            q.rows.key = {{"CAST(CAST(SETUPID AS TEXT) AS BIGINT)"}, {"SETUPID"}};
            // The cast in the key puts version 9 before 10, where text order would put 10 first.
            // SETUPID as second key separates texts with the same number, such as 7 and 07.
            q.rows.tiesBy = "tblSetup";
            break;
        case 18:
            q.columns = {col("Holiday", "HDate", "DATE"), col("Holiday", "HOLIDAY"), col("Holiday", "companycode")};
            // Holiday rows that agree in date, name and company show as one line. A distinct query
            // can be ordered only by what it selects, so the key has to stay within the listed
            // columns.
            q.rows.distinct = true;
            q.rows.from = "Holiday";
            addCondition(q, {}, loginHolidays());
            // The listed columns are the distinct rows.
            q.rows.key = {{"HDate"}, {"companycode"}, {"HOLIDAY", true}};
            break;
        case 19:
            q.columns = allColumns("tblCardReplace");
            q.rows.from = "tblCardReplace";
            break;
        case 20:
            q.columns = {col("tblmachine", "id_no", "Machine_ID"), col("tblmachine", "a_r", "Purpose"),
                         col("tblmachine", "in_out", "In/Out"), col("tblmachine", "location", "Location")};
            q.rows.from = "tblmachine";
            q.rows.key = {{"id_no"}};
            break;
        case 21: {
            // The table to read is asked of the shell, so its name may differ from pay_master. The
            // alias m keeps the column expressions and the join independent of that name, while
            // the column types still come from the pay_master declaration.
            const QString payMaster = shell::payBookTable("pay_master");
            q.columns = {col("tblEmployee", "EmpName", "EmpName", "tblEmployee"),
                         col("tblDepartment", "DepartmentName", "DepartmentName", "tblDepartment")};
            for (const ListColumn& c : allColumns("pay_master", "m"))
                q.columns.push_back(c);
            q.rows.from = payMaster + " m, tblDepartment, tblEmployee";
            // Three tables need two join conditions. An employee whose department code is not in
            // tblDepartment drops out of this listing, even with a pay_master row.
            addCondition(
                q, "m.PAYCODE = tblEmployee.PAYCODE AND tblDepartment.DEPARTMENTCODE = tblEmployee.DEPARTMENTCODE",
                shell::loginEmployeeColumns());
            q.rows.key = {{"m.PAYCODE"}};
            break;
        }
        case 22:
            q.columns = {col("pay_formula", "CODE", "Code"), col("pay_formula", "FORM", "Formula")};
            q.rows.from = "pay_formula";
            q.rows.key = {{"CODE"}};
            break;
        case 33:
            q.columns = allColumns("pay_tdstaxsetup");
            q.rows.from = "pay_tdstaxsetup";
            q.rows.key = {{"Snno"}};
            break;
        case 34:
            q.columns = allColumns("pay_taxscale");
            q.rows.from = "pay_taxscale";
            q.rows.key = {{"id_no"}};
            break;
        case 35:
            q.columns = allColumns("PROFESSIONALTAX");
            q.rows.from = "PROFESSIONALTAX";
            q.rows.key = {{"id_no"}};
            break;
        case 36:
            q.columns = {col("tblPiece", "Pcode"), col("tblPiece", "PName"), col("tblPiece", "Prate")};
            q.rows.from = "tblPiece";
            q.rows.key = {{"Pcode"}};
            break;
        case 37:
            q.columns = {col("tblBankInformation", "BankCode"), col("tblBankInformation", "BankName"),
                         col("tblBankInformation", "BankAddress"), col("tblBankInformation", "SORTNAME", "Sortname")};
            q.rows.from = "tblBankInformation";
            // The company filter of kind 1, applied here to the bank table.
            addCondition(q, {}, shell::filterFor(shell::LoginFilter::Company, {"tblBankInformation"}));
            q.rows.key = {{"BankCode"}};
            break;
        case 38:
            q.columns = allColumns("pay_f16standarddeduction");
            q.rows.from = "pay_f16standarddeduction";
            q.rows.key = {{"id_no"}};
            break;
        default:
            // No entry of kinds() ends here; this answers a BrowseKind made up elsewhere with
            // another number.
            return std::nullopt;
    }
    return q;
}

// NULL becomes an empty text. A value that cannot be read as its column's display asks is returned
// as it is stored, so odd data stays visible in the list instead of turning blank.
QString displayText(const QVariant& v, const ListColumn& c)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (c.display) {
        case Display::Date: {
            const QDate d = db::toDate(v);
            return d.isValid() ? d.toString("dd/MM/yyyy") : v.toString();
        }
        case Display::TimeOfDay: {
            // For kinds such as the shift list: a readable time shows as 09:30, and any day stored
            // with it is ignored.
            const QTime t = db::dialect::timeOf(v);
            return t.isValid() ? t.toString("HH:mm") : v.toString();
        }
        case Display::DateTime: {
            const QDateTime dt = db::toDateTime(v);
            if (!dt.isValid())
                return v.toString();
            // This fixed date marks a value that holds just a time of day, so showing the date
            // would mislead. Other values get both: 05/03/2024 09:30.
            if (dt.date() == db::dialect::kTimeOfDayDate)
                return dt.time().toString("HH:mm");
            return dt.toString("dd/MM/yyyy HH:mm");
        }
        case Display::Decimal: {
            bool ok = false;
            // The number is read with a decimal point whatever the system's locale. With a scale
            // of 2, "3.5" becomes 3.50, while a blank or non-numeric text fails the conversion and
            // is returned unchanged.
            const double d = v.toString().trimmed().toDouble(&ok);
            return ok ? QString::number(d, 'f', c.scale) : v.toString();
        }
        case Display::Text:
            break;
    }
    // Fifteen significant digits hide binary rounding, so a sum of 0.1 and 0.2 shows as 0.3 and
    // not 0.30000000000000004. Trailing zeros are dropped, since no scale is known for a text
    // column.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

}  // namespace masters
