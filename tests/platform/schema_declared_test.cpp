// The base schema as a fresh database receives it: the setup row every new
// database starts with, the two pay books alike, and the columns that the
// copy of masters from the attendance database names.
#include "platform/db/dialect.h"
#include "support/program_test.h"

#include <QTime>

namespace {

using SchemaDeclared = test::DbTest;

QStringList lower(QStringList names)
{
    for (auto& n : names)
        n = n.toLower();
    return names;
}

TEST_F(SchemaDeclared, NewDatabaseHasOneSetupRowThatSurvivesTheBuiltInLogin)
{
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_setup").toInt(), 1);

    // The built-in login clears rows without a PF limit; the starting row must stay.
    conn().execute("Delete from pay_setup where pflimit = 0.00");
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM pay_setup").toInt(), 1);

    const auto row = conn().queryRow("SELECT * FROM pay_setup");
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->number("PFLIMIT"), 15000.0);
    // Salary and encashment by the days of the month, every kind of day paid.
    for (const char* c : {"SalOnMonDay", "SalOnP", "SalOnH", "SalOnW", "SalOnL", "LIOnMonDay"})
        EXPECT_EQ(row->text(c), "Y") << c;
    EXPECT_EQ(row->text("EPF58"), "N");
    EXPECT_EQ(row->text("PROF_TAX_RND"), "N");
    // Rule strings have their full length, with no component ticked.
    EXPECT_EQ(row->text("PFREL"), QString(15, '0'));
    EXPECT_EQ(row->text("ESIREL"), QString(16, '0'));
    EXPECT_EQ(row->text("REIMBREL"), QString(12, '0'));
    EXPECT_EQ(row->text("LEAVEREL"), QString(15, '0'));
    // No head, no formula, nothing to encash.
    EXPECT_EQ(row->text("VIES_1"), "");
    EXPECT_EQ(row->text("VDT_10"), "");
    EXPECT_EQ(row->text("LVFIELD"), "");
    EXPECT_EQ(row->text("Bonus_Formula"), "");
    EXPECT_FALSE(row->isNull("NoOfSalDay"));
    EXPECT_EQ(row->integer("NoOfSalDay"), 0);
    EXPECT_FALSE(row->isNull("MaxDaysForFullCalc"));
    // The bonus year is a real span of months.
    EXPECT_EQ(row->integer("BonusYearFrom"), 4);
    EXPECT_EQ(row->integer("BonusYearTo"), 3);
}

TEST_F(SchemaDeclared, SecondPayBookHasExactlyTheFirstBooksColumns)
{
    const QStringList first = lower(conn().columns("pay_master"));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(lower(conn().columns("pay_masterd")), first);
    // The master browser takes the paycode from the first column of the row.
    EXPECT_EQ(first.first(), "paycode");
    for (const char* c : {"vbankcode", "remark5", "vpf_per", "flatvpf", "wealfair_allowed", "esiapplicablefrom"})
        EXPECT_TRUE(first.contains(c)) << c;

    // Each book keys its rows by paycode on its own.
    for (const char* book : {"pay_master", "pay_masterd"}) {
        conn().execute(QString("INSERT INTO %1 (PAYCODE, VBASIC) VALUES (?, ?)").arg(book), {"E001", 12500.50});
        EXPECT_THROW(conn().execute(QString("INSERT INTO %1 (PAYCODE) VALUES (?)").arg(book), {"e001"}), db::Error)
            << book;
        EXPECT_DOUBLE_EQ(scalar(QString("SELECT VBASIC FROM %1 WHERE PAYCODE = ?").arg(book), {"E001"}).toDouble(),
                         12500.50);
    }
}

struct CopiedTable {
    const char* table;
    const char* columns;  // as the copy's statement lists them
};

// The tables and columns the copy of masters from the attendance database
// writes; the tables copied whole list every column their masters edit.
const std::vector<CopiedTable>& copiedTables()
{
    static const std::vector<CopiedTable> tables = {
        {"TblCompany", "COMPANYCODE,COMPANYNAME,COMPANYADDRESS,SHORTNAME,PANNUM,TANNUMBER,TDSCIRCLE,LCNO,PFNO"},
        {"TblDepartment", "DEPARTMENTCODE,DEPARTMENTNAME,DEPARTMENTHEAD,EMAIL_ID,SendMail"},
        {"TblDivision", "DivisionCode,DivisionNAME"},
        {"TblGrade", "GradeCode,GradeNAME"},
        {"tblCatagory", "CAT,CATAGORYNAME"},
        {"tblShiftMaster",
         "Shift,STARTTIME,ENDTIME,SHIFTDURATION,LUNCHTIME,LUNCHDURATION,LUNCHENDTIME,"
         "LUNCHDEDUCTION,OTSTARTAFTER,OTDEDUCTAFTER,OTDEDUCTHRS,SHIFTPOSITION"},
        {"tblEmployee",
         "ACTIVE,PAYCODE,EMPNAME,GUARDIANNAME,DateOFBIRTH,DateOFJOIN,PRESENTCARDNO,COMPANYCODE,"
         "DEPARTMENTCODE,CAT,SEX,ISMARRIED,BUS,QUALIFICATION,EXPERIENCE,DESIGNATION,ADDRESS1,"
         "PINCODE1,TELEPHONE1,E_MAIL1,ADDRESS2,PINCODE2,TELEPHONE2,BLOODGROUP,EMPPHOTO,"
         "EMPSIGNATURE,DivisionCode,GradeCode,Leavingdate,LeavingReason,VehicleNo,PFNO,PF_NO,"
         "ESINO,AUTHORISEDMACHINE,EMPTYPE,BankAcc,EmpPicture,EmpSignaturePicture"},
        {"TblEmployeeShiftMaster",
         "PAYCODE,CARDNO,SHIFT,SHIFTTYPE,SHIFTPATTERN,SHIFTREMAINDAYS,LASTSHIFTPERFORMED,INONLY,"
         "ISPUNCHALL,ISTIMELOSSALLOWED,ALTERNATE_OFF_DAYS,CDAYS,ISROUNDTHECLOCKWORK,ISOT,OTRATE,"
         "FIRSTOFFDAY,SECONDOFFTYPE,HALFDAYSHIFT,SECONDOFFDAY,PERMISLATEARRIVAL,PERMISEARLYDEPRT,"
         "ISAUTOSHIFT,ISOUTWORK,MAXDAYMIN,ISOS,AUTH_SHIFTS,TIME,SHORT,HALF,ISHALFDAY,ISSHORT,TWO"},
    };
    return tables;
}

TEST_F(SchemaDeclared, EveryColumnTheMasterCopyNamesExists)
{
    for (const auto& [table, list] : copiedTables()) {
        const QStringList columns = QString(list).split(',');
        const QStringList have = lower(conn().columns(table));
        for (const auto& c : columns)
            EXPECT_TRUE(have.contains(c.toLower())) << table << "." << c.toStdString();
        // The copy's own statement shape, unquoted names included (TIME, SHORT...).
        EXPECT_NO_THROW(conn().execute(QString("INSERT INTO %1 (%2) SELECT %2 FROM %1").arg(table, list))) << table;
    }
    // The employee's time-office row has exactly the copied columns, in their order.
    EXPECT_EQ(lower(conn().columns("tblEmployeeShiftMaster")),
              lower(QString(copiedTables().back().columns).split(',')));
}

TEST_F(SchemaDeclared, ValuesKeepTheirKindInTheirColumns)
{
    // A time of day on the fixed date, and minutes as whole numbers.
    conn().execute("INSERT INTO tblShiftMaster (Shift, STARTTIME, ENDTIME, SHIFTDURATION) VALUES (?, ?, ?, ?)",
                   {"GEN", db::dialect::timeOfDay(QTime(22, 0)), db::dialect::timeOfDay(QTime(6, 0)), 480});
    const auto shift = conn().queryRow("SELECT * FROM tblShiftMaster WHERE Shift = ?", {"gen"});
    ASSERT_TRUE(shift);
    EXPECT_EQ(db::dialect::timeOf(shift->value("STARTTIME")), QTime(22, 0));
    EXPECT_EQ(shift->dateTime("ENDTIME"), QDateTime(QDate(1900, 1, 1), QTime(6, 0)));
    EXPECT_EQ(shift->integer("SHIFTDURATION"), 480);

    // Picture bytes come back unchanged, zero bytes included.
    const QByteArray picture("\x89PNG\r\n\x1a\n\0\0\xff", 11);
    conn().execute("INSERT INTO tblEmployee (PAYCODE, EmpPicture, DATEOFJOIN) VALUES (?, ?, ?)",
                   {"00000123", picture, QDate(2026, 4, 1)});
    const auto emp = conn().queryRow("SELECT EmpPicture, DATEOFJOIN, LEAVINGDATE FROM tblEmployee");
    ASSERT_TRUE(emp);
    EXPECT_EQ(emp->value("EmpPicture").toByteArray(), picture);
    EXPECT_EQ(emp->date("DATEOFJOIN"), QDate(2026, 4, 1));
    EXPECT_TRUE(emp->isNull("LEAVINGDATE"));

    // The calendar day at midnight, found again by its date range.
    conn().execute("INSERT INTO tblcalander (mDate) VALUES (?)", {QDateTime(QDate(2026, 1, 1), QTime(0, 0))});
    EXPECT_TRUE(conn().exists("SELECT mDate FROM tblcalander WHERE mDate >= ? AND mDate < ? AND Process IS NULL",
                              {QDate(2026, 1, 1), QDate(2026, 1, 2)}));
}

TEST_F(SchemaDeclared, DefaultPolicyRowFitsTheSetupTable)
{
    // The main window's default time-office policy, column by column.
    const QStringList columns = {"SETUPID",
                                 "PERMISLATEARR",
                                 "PERMISEARLYDEP",
                                 "DUPLICATECHECKMIN",
                                 "ISOVERSTAY",
                                 "S_END",
                                 "S_OUT",
                                 "ISOTOUTMINUSSHIFTENDTIME",
                                 "ISOTWRKGHRSMINUSSHIFTHRS",
                                 "ISOTEARLYCOMEPLUSLATEDEP",
                                 "ISOTALL",
                                 "ISOTEARLYCOMING",
                                 "OTEARLYDUR",
                                 "OTLATECOMINGDUR",
                                 "OTRESTRICTENDDUR",
                                 "OTEARLYDEPARTUREDUR",
                                 "DEDUCTWOOT",
                                 "DEDUCTHOLIDAYOT",
                                 "ISPRESENTONWOPRESENT",
                                 "ISPRESENTONHLDPRESENT",
                                 "MAXWRKDURATION",
                                 "TIME1",
                                 "CHECKLATE",
                                 "CHECKEARLY",
                                 "TIME",
                                 "HALF",
                                 "SHORT",
                                 "ISAUTOABSENT",
                                 "AUTOSHIFT_LOW",
                                 "AUTOSHIFT_UP",
                                 "ISAUTOSHIFT",
                                 "ISHALFDAY",
                                 "ISSHORT",
                                 "TWO",
                                 "WOINCLUDE",
                                 "IsOutWork",
                                 "NightShiftFourPunch",
                                 "LinesPerPage",
                                 "SkipAfterDepartment",
                                 "meals_rate",
                                 "INOUT",
                                 "SMART",
                                 "PREWO",
                                 "ISAWA",
                                 "ISPREWO"};
    const QDateTime fiveAm(QDate(2000, 3, 21), QTime(5, 0));
    const db::Params values = {"1", 10,  10,  5,   "N", fiveAm, fiveAm, "N", "Y", "N",  "N", "N", 0,   0,   0,
                               0,   0,   0,   "N", "N", 1440,   1020,   240, 240, 240,  300, 120, "N", 240, 240,
                               "N", "0", "0", "N", "N", "N",    "N",    58,  "Y", 15.5, "N", "N", 3,   "N", "N"};
    ASSERT_EQ(columns.size(), values.size());
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << "?";
    conn().execute("INSERT INTO tblSetup (" + columns.join(",") + ") VALUES (" + marks.join(",") + ")", values);

    const auto row = conn().queryRow("SELECT * FROM tblSetup");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->integer("MAXWRKDURATION"), 1440);
    EXPECT_DOUBLE_EQ(row->number("meals_rate"), 15.5);
    EXPECT_EQ(db::dialect::timeOf(row->value("S_END")), QTime(5, 0));
    EXPECT_TRUE(row->isNull("isHelp"));
    EXPECT_TRUE(row->isNull("OTROUND"));
    EXPECT_TRUE(row->isNull("ATT_ACC"));
}

TEST_F(SchemaDeclared, CodesAreKeys)
{
    struct Keyed {
        const char* table;
        const char* key;
        const char* code;
    };
    const std::vector<Keyed> keyed = {
        {"tblCompany", "COMPANYCODE", "c01"},   {"tblDepartment", "DEPARTMENTCODE", "d01"},
        {"tblDivision", "DivisionCode", "s01"}, {"tblGrade", "GradeCode", "g01"},
        {"tblCatagory", "CAT", "w01"},          {"tblBankInformation", "BankCode", "sbi"},
        {"tblPiece", "Pcode", "p01"},           {"tblShiftMaster", "Shift", "gen"},
        {"tblEmployee", "PAYCODE", "e0001"},    {"tblEmployeeShiftMaster", "PAYCODE", "e0001"},
        {"pay_formula", "CODE", "a"},           {"tblLeaveMaster", "LeaveField", "l01"},
    };
    for (const auto& [table, key, code] : keyed) {
        const QString insert = QString("INSERT INTO %1 (%2) VALUES (?)").arg(table, key);
        conn().execute(insert, {QString(code)});
        // A second row for the same code, in any case, is refused.
        EXPECT_THROW(conn().execute(insert, {QString(code).toUpper()}), db::Error) << table;
    }
}

}  // namespace
