/*
 * Describes the master tables as db::Table values and hands them to the schema. Each table
 * function builds a fresh description from shared column helpers and has no side effect;
 * declareTables collects them all and also registers the one data repair. The shared widths keep a
 * code as wide in the tables that refer to it as in the table that owns it. Links between tables
 * are not declared here, so keeping a code that is still in use is left to the delete's usage
 * checks.
 */
#include "masters/schema.h"

namespace masters {

namespace {

// A one-letter switch ("Y"/"N" and the like).
db::Column flag(const QString& name)
{
    // Fixes the width alone; which letters a flag may hold is up to the code that reads and writes
    // it. The column comes back by value, so a caller can chain more onto it, as DefaultCompany
    // does with its default.
    return db::text(name, 1);
}

// Every master code (company, department, section, grade, category, bank,
// piece type, shift) is a three-character key.
constexpr int kCode = 3;
// Width of the paycode in the four employee tables keyed by it. They share the constant so that a
// paycode accepted by one fits the other three.
constexpr int kPaycode = 10;

// Takes the columns and the key by value and moves them into the result, so callers can pass brace
// lists without a second copy. The key names columns by their text, so it has to follow any
// renaming in the list beside it. An empty key leaves the table without a primary key; Holiday and
// tblVisitor do this and add an index afterwards.
db::Table table(const QString& name, std::vector<db::Column> columns, QStringList key)
{
    db::Table t;
    t.name = name;
    t.columns = std::move(columns);
    t.primaryKey = std::move(key);
    return t;
}

}  // namespace

// PFNO is 18 wide here and in tblEmployee, so an establishment code filled into an employee's row
// fits whole; the two widths have to change together. DefaultCompany has both a default and a
// repair: the default serves rows written without the flag, the repair serves rows that already
// hold null.
db::Table tblCompanyTable()
{
    return table("tblCompany",
                 {
                     db::text("COMPANYCODE", kCode).required(),
                     db::text("COMPANYNAME", 50),
                     db::text("COMPANYADDRESS", 150),
                     db::text("SHORTNAME", 10),
                     db::text("PANNUM", 25),
                     db::text("TANNUMBER", 25),
                     db::text("TDSCIRCLE", 50),
                     db::text("LCNO", 25),
                     // The establishment code, which fills the employee's PFNO.
                     db::text("PFNO", 18),
                     db::text("ESINO", 25),
                     // Older rows predate the default tick; they read as not default.
                     flag("DefaultCompany").withDefault("N"),
                     db::text("EmployerName", 50),
                     db::text("EmployerDesignation", 50),
                     db::text("EmployerAddress", 200),
                     db::text("ESILocalOffice", 150),
                 },
                 {"COMPANYCODE"});
}

// Only the code is required. A row can have SendMail set and no EMAIL_ID, so a reader that wants
// to send mail has to test both.
db::Table tblDepartmentTable()
{
    return table("tblDepartment",
                 {
                     db::text("DEPARTMENTCODE", kCode).required(),
                     db::text("DEPARTMENTNAME", 45),
                     db::text("DEPARTMENTHEAD", 35),
                     db::text("EMAIL_ID", 35),
                     flag("SendMail"),
                 },
                 {"DEPARTMENTCODE"});
}

// tblEmployee carries this key under the same name and width, so the two can be joined on
// DivisionCode directly.
db::Table tblDivisionTable()
{
    return table("tblDivision", {db::text("DivisionCode", kCode).required(), db::text("DivisionNAME", 35)},
                 {"DivisionCode"});
}

db::Table tblGradeTable()
{
    return table("tblGrade", {db::text("GradeCode", kCode).required(), db::text("GradeNAME", 35)}, {"GradeCode"});
}

// The key is CAT, not a name ending in "Code" as in the neighbouring tables, and tblEmployee uses
// CAT too. The spelling of the table name is part of the stored schema: correcting it would
// address a different table.
db::Table tblCatagoryTable()
{
    return table("tblCatagory", {db::text("CAT", kCode).required(), db::text("CATAGORYNAME", 35)}, {"CAT"});
}

// tblEmployee holds an account number in BankAcc but no bank code, so a bank cannot be reached
// from an employee's master row alone.
db::Table tblBankInformationTable()
{
    return table("tblBankInformation",
                 {
                     db::text("BankCode", kCode).required(),
                     db::text("BankName", 50),
                     db::text("BankAddress", 150),
                     db::text("BranchCode", 20),  // the IFSC code
                     db::text("SORTNAME", 10),
                 },
                 {"BankCode"});
}

// Prate has five digits in all, two of them after the point, so the largest rate is 999.99.
db::Table tblPieceTable()
{
    return table("tblPiece", {db::text("Pcode", kCode).required(), db::text("PName", 35), db::decimal("Prate", 5, 2)},
                 {"Pcode"});
}

// Because every time lies on the same date, a shift that passes midnight ends before it starts.
// From 22:00 to 06:00, ENDTIME minus STARTTIME is -960 minutes, and only after adding 1440 does it
// give the true 480. Code that compares or subtracts these columns has to allow for that.
db::Table tblShiftMasterTable()
{
    // Times of day are date-times on the fixed date 1900-01-01; durations are
    // whole minutes.
    return table("tblShiftMaster",
                 {
                     db::text("Shift", kCode).required(), db::dateTime("STARTTIME"), db::dateTime("ENDTIME"),
                     db::integer("SHIFTDURATION"), db::dateTime("LUNCHTIME"), db::integer("LUNCHDURATION"),
                     db::dateTime("LUNCHENDTIME"), db::integer("LUNCHDEDUCTION"), db::integer("OTSTARTAFTER"),
                     db::integer("OTDEDUCTAFTER"), db::integer("OTDEDUCTHRS"),
                     db::text("SHIFTPOSITION", 7),  // DAY, NIGHT or HALFDAY
                 },
                 {"Shift"});
}

// Only PAYCODE is required, so a reader must expect null in the other columns. AUTHORISEDMACHINE
// bounds the number of terminals: n two-character ids with their commas take 3n - 1 characters, so
// 100 ids need 299 and fit in 300, while 101 would need 302. The ids are those of tblmachine's
// ID_NO, also two characters wide.
db::Table tblEmployeeTable()
{
    return table("tblEmployee",
                 {
                     db::text("PAYCODE", kPaycode).required(),
                     db::text("PRESENTCARDNO", 8),
                     db::text("EMPNAME", 50),
                     db::text("GUARDIANNAME", 35),
                     flag("ACTIVE"),
                     flag("EMPTYPE"),
                     db::text("COMPANYCODE", kCode),
                     db::text("DEPARTMENTCODE", kCode),
                     db::text("DivisionCode", kCode),
                     db::text("GradeCode", kCode),
                     db::text("CAT", kCode),
                     db::date("DATEOFBIRTH"),
                     db::date("DATEOFJOIN"),
                     db::date("LEAVINGDATE"),
                     db::text("LEAVINGREASON", 35),
                     flag("SEX"),
                     flag("ISMARRIED"),
                     db::text("BLOODGROUP", 3),
                     db::text("QUALIFICATION", 50),
                     db::text("EXPERIENCE", 50),
                     db::text("DESIGNATION", 50),
                     db::text("ADDRESS1", 80),
                     db::text("PINCODE1", 10),
                     db::text("TELEPHONE1", 16),
                     db::text("E_MAIL1", 50),
                     db::text("BUS", 15),
                     db::text("ADDRESS2", 80),
                     db::text("PINCODE2", 10),
                     db::text("TELEPHONE2", 16),
                     db::text("VehicleNo", 15),
                     db::text("PFNO", 18),  // the employer's PF number
                     db::text("PF_NO", 4),  // the employee's own
                     db::text("ESINO", 18),
                     db::text("BankAcc", 18),
                     // Two-character terminal ids joined by ",".
                     db::text("AUTHORISEDMACHINE", 300),
                     db::blob("EmpPicture"),
                     db::blob("EmpSignaturePicture"),
                     db::blob("EMPPHOTO"),
                     db::blob("EMPSIGNATURE"),
                 },
                 {"PAYCODE"});
}

// Holds one row per employee, under the same key as tblEmployee. Moving a column or inserting one
// in the middle breaks the match with the attendance product's order that a copy relies on. The
// lists of shift codes are bounded by their width: n three-character codes with commas take 4n - 1
// characters, so 12 codes need 47 and fit in 50, while 13 would need 51.
db::Table tblEmployeeShiftMasterTable()
{
    // Column order is the attendance product's, so a copy can list them as they
    // stand. Minute values are whole minutes.
    return table("tblEmployeeShiftMaster",
                 {
                     db::text("PAYCODE", kPaycode).required(),
                     db::text("CARDNO", 8),
                     db::text("SHIFT", kCode),
                     flag("SHIFTTYPE"),
                     db::text("SHIFTPATTERN", 50),  // shift codes joined by ","
                     db::integer("SHIFTREMAINDAYS"),
                     db::text("LASTSHIFTPERFORMED", kCode),
                     flag("INONLY"),
                     flag("ISPUNCHALL"),
                     flag("ISTIMELOSSALLOWED"),
                     db::text("ALTERNATE_OFF_DAYS", 5),  // week digits 1 to 5
                     db::integer("CDAYS"),
                     flag("ISROUNDTHECLOCKWORK"),
                     flag("ISOT"),
                     // Kept as the rate box's text ("000.00"); readers take its number.
                     db::text("OTRATE", 10),
                     db::text("FIRSTOFFDAY", 3),
                     flag("SECONDOFFTYPE"),
                     db::text("HALFDAYSHIFT", kCode),
                     db::text("SECONDOFFDAY", 3),
                     db::integer("PERMISLATEARRIVAL"),
                     db::integer("PERMISEARLYDEPRT"),
                     flag("ISAUTOSHIFT"),
                     flag("ISOUTWORK"),
                     db::integer("MAXDAYMIN"),
                     flag("ISOS"),
                     db::text("AUTH_SHIFTS", 50),  // shift codes joined by ","
                     db::integer("TIME"),
                     db::integer("SHORT"),
                     db::integer("HALF"),
                     flag("ISHALFDAY"),
                     flag("ISSHORT"),
                     flag("TWO"),
                 },
                 {"PAYCODE"});
}

db::Table tblPersonalFileTable()
{
    // Years of birth are whole years, 0 when not given; relations are the
    // relation lists' words or what the operator typed beside "Others".
    const auto year = [](const QString& name) { return db::integer(name); };
    // The width limits what the operator types beside "Others" as well as the list's own words, so
    // the input has to stop at 20 characters.
    const auto relation = [](const QString& name) { return db::text(name, 20); };
    // Serves for more than people's names: languageknown and dispensary take the same width
    // through it.
    const auto name = [](const QString& column) { return db::text(column, 50); };
    // Columns named as ages, such as wifeage and child1age, go through the year helper too: they
    // hold a year like 1985, not an age like 39. An age worked out from them has to skip 0 first,
    // or a missing year would come out as some two thousand years. The two PF shares are
    // independent integers, and nothing here holds their sum to 100.
    return table("tblPersonalFile",
                 {
                     db::text("paycode", kPaycode).required(),
                     year("fatyearofbirth"),
                     relation("fatherrel"),
                     name("mothername"),
                     year("motyearofage"),
                     relation("motherrel"),
                     name("wifename"),
                     year("wifeage"),
                     relation("wiferel"),
                     db::text("religion", 20),
                     db::text("district", 20),
                     db::text("tech_qual", 50),
                     db::real("gross"),
                     name("nomname1"),
                     year("nomyearfbirth1"),
                     db::text("nomadd1", 100),
                     relation("nomrel1"),
                     name("nomfatname1"),
                     name("nommotname1"),
                     relation("nomfatrel1"),
                     relation("nommotrel1"),
                     name("nomname2"),
                     db::text("nomadd2", 100),
                     year("nomyearfbirth2"),
                     relation("nomrel2"),
                     name("nomfatname2"),
                     name("nommotname2"),
                     relation("nomfatrel2"),
                     relation("nommotrel2"),
                     name("child1name"),
                     name("child2name"),
                     name("child3name"),
                     year("child1age"),
                     year("child2age"),
                     year("child3age"),
                     relation("child1rel"),
                     relation("child2rel"),
                     relation("child3rel"),
                     db::text("insurance", 25),
                     db::text("nationality", 20),
                     db::text("caste", 25),
                     db::text("region", 25),
                     name("languageknown"),
                     name("dispensary"),
                     db::integer("shareofpfcent1"),  // per cent
                     db::integer("shareofpfcent2"),
                     flag("seniorcitizen"),
                     db::text("PanNo", 16),
                     db::text("DlNo", 16),
                     db::date("PanIssue"),
                     db::date("DLIssue"),
                     db::text("VoterId", 16),
                     db::text("PassportNo", 16),
                     db::date("PassportIssued"),
                     db::date("PassportExpiryd"),
                     flag("Form3"),
                     // "Y" when the employee holds the document.
                     flag("IsPan"),
                     flag("IsDL"),
                     flag("IsVoter"),
                     flag("IsPassport"),
                 },
                 {"paycode"});
}

// The entries numbered 1 and 2 are fixed columns, not rows of their own, so a third would need new
// columns. NShare1 and NShare2 are free text, unlike the whole per cents in tblPersonalFile, so a
// reader cannot add them up without parsing them first.
db::Table tblEmployeeInformationTable()
{
    return table("tblEmployeeInformation",
                 {
                     db::text("Paycode", kPaycode).required(),
                     db::text("NName1", 50),
                     db::date("NDOB1"),
                     db::text("NShare1", 50),
                     db::text("NRelation1", 50),
                     db::text("NAddress1", 500),
                     db::text("NName2", 50),
                     db::date("NDOB2"),
                     db::text("NShare2", 50),
                     db::text("NRelation2", 50),
                     db::text("NAddress2", 500),
                     db::text("WName1", 50),
                     db::text("WAddress1", 500),
                     db::text("WName2", 50),
                     db::text("WAddress2", 500),
                 },
                 {"Paycode"});
}

// reasonCardBinding names these same eight columns, so a renamed or dropped column has to change
// there as well. LeaveValue keeps two decimals, so half a day is stored exactly as 0.50, and its
// four digits allow at most 99.99.
db::Table tblReasonMasterTable()
{
    // A reason card excuses a day's losses or books leave; "no leave" is an
    // empty leave code and 0.
    return table("tblReasonMaster",
                 {
                     db::text("ReasonCode", 3).required(),
                     db::text("Description", 45),
                     db::text("LeaveCode", 3),
                     db::decimal("LeaveValue", 4, 2),
                     flag("Late"),
                     flag("Early"),
                     flag("ExcLunchHours"),
                     flag("HoursWorked"),
                 },
                 {"ReasonCode"});
}

// A holiday kept by three departments in each of two companies takes six rows, so changing or
// removing it for everyone means touching all six. The date and both codes are required because
// together they identify the row.
db::Table holidayTable()
{
    // One row per date, company and department, in the order older data
    // lists them.
    db::Table t = table("Holiday",
                        {
                            db::date("HDate").required(),
                            db::text("Holiday", 50),
                            db::date("AdjustmentHoliday"),
                            db::integer("OT_Factor"),
                            db::text("CompanyCode", kCode).required(),
                            db::text("DepartmentCode", kCode).required(),
                        },
                        {});
    // Stands in for the primary key and carries the rule of one row per date, company and
    // department. The date comes first, so a lookup by date alone, or by date and company, can use
    // the index too.
    t.indexes = {{"IX_Holiday_Day", {"HDate", "CompanyCode", "DepartmentCode"}, true}};
    return t;
}

// ID_NO is text, so "01" and "1" are different terminals. It must keep the width of the ids listed
// in tblEmployee's AUTHORISEDMACHINE. IN_OUT is not required, since it has a meaning only for
// doors and gates.
db::Table tblMachineTable()
{
    // A card terminal: its number, where it stands, what it is for (one
    // letter) and, for doors and gates, whether it lets in or out.
    return table("tblmachine",
                 {
                     db::text("ID_NO", 2).required(),
                     db::text("LOCATION", 30),
                     flag("A_R"),
                     flag("IN_OUT"),
                 },
                 {"ID_NO"});
}

db::Table tblVisitorTable()
{
    // One row per issue of a visitor card; a card's latest issue is its row
    // with the greatest ValidFrom.
    db::Table t = table("tblVisitor",
                        {
                            db::text("VisitorName", 30),
                            db::text("CardNo", 8),
                            db::text("Purpose", 30),
                            db::text("Address", 100),  // line 1 padded to 50, then line 2
                            db::text("PersonToMeet", 30),
                            db::dateTime("ValidFrom"),
                            db::dateTime("ValidTo"),
                            db::text("Department", 25),
                        },
                        {});
    // With the card first and the start time second, the issues of one card lie together in time
    // order, so its latest issue is found at the end of its range. The flag is false, unlike
    // Holiday's, so two issues of a card with the same start are not refused.
    t.indexes = {{"IX_tblVisitor_Card", {"CardNo", "ValidFrom"}, false}};
    return t;
}

namespace {

// Companies kept before the default company was chosen are not the default.
void declareRepairs()
{
    // This only registers the repair. The function passed in runs later, when the schema calls it
    // with an open connection, so it must not capture anything local to this call.
    db::Schema::instance().repair(2, "companies without the default flag",
                                  [](db::Connection& c, const db::UpgradeRun&) {
                                      // Only rows where the flag is null are filled, so a company
                                      // already marked as default keeps its mark, and a second run
                                      // finds nothing to do. The table and column are given as
                                      // text and have to follow any renaming in tblCompanyTable.
                                      db::fillWhereNull(c, "tblCompany", {{"DefaultCompany", "N"}});
                                  });
}

}  // namespace

// Called through registerSchema; until then the schema knows none of these tables.
void declareTables()
{
    declareRepairs();
    // A table function has no effect until it is listed here, so a new master table needs both its
    // function and an entry in this list.
    db::Schema::instance().add({
        tblCompanyTable(),
        tblDepartmentTable(),
        tblDivisionTable(),
        tblGradeTable(),
        tblCatagoryTable(),
        tblBankInformationTable(),
        tblPieceTable(),
        tblShiftMasterTable(),
        tblEmployeeTable(),
        tblEmployeeShiftMasterTable(),
        tblPersonalFileTable(),
        tblEmployeeInformationTable(),
        tblReasonMasterTable(),
        holidayTable(),
        tblMachineTable(),
        tblVisitorTable(),
    });
}

}  // namespace masters
