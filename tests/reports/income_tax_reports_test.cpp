// The income-tax reports: the selection texts of every separation and
// income-tax key, the deposits of Form 16 side by side in
// pay_form16paytemp, and the worked employee's final Form 16 through
// Generate.
#include "golden_pages.h"
#include "pf_fixture.h"

#include "reports/income_tax_family.h"
#include "reports/schema.h"
#include "reports/separation_family.h"

#include <QFile>

namespace {

using namespace reports;
using namespace reports::testing;

// The income-tax worked employee's final worksheet of 2004-2005 as accepted:
// twelve months of basic 12,000, DA 3,000, HRA 4,800, conveyance 800 and
// earning 1 500, overtime 1,000 in August, TDS 5,000 in June; rent paid
// 60,000, mediclaim 8,000, LIC 10,000. Line by line:
//   gross 144000 + 57600 + 9600 + 43000 = 254,200; exempt conveyance 9,600
//   and HRA 45,600 (rent 60000 - 10 % of basic 14400 < 57600 received):
//   55,200; balance 199,000; standard deduction 20,000 and tax on
//   employment 2,400: 22,400; salaries 176,600; no other income: gross total
//   176,600; mediclaim 8,000 deductible: total income 168,600; tax 19000 +
//   30 % of 18600 = 24,580; rebate 15 % of PF 21600 + LIC 10000 = 4,740;
//   payable 19,840, no surcharge; TDS 5,000: balance 14,840.
const std::vector<std::pair<const char*, QVariant>> kWorkedFinal = {
    {"ACCESSMENTYEAR", "20052006"},
    {"GROSS", 254200},
    {"BASICB", 144000},
    {"HRAB", 57600},
    {"CONVEYANCEB", 9600},
    {"LEAVESALARYB", 0},
    {"BONUSB", 0},
    {"OTHERSB", 43000},
    {"CONVEYANCE", 9600},
    {"HRA", 45600},
    {"STDDEDUCTION", 20000},
    {"ENTERTAINMENT", 0},
    {"TAXONEMPLOYMENT", 2400},
    {"OTHERINCOME", 0},
    {"MEDICLAIM", 8000},
    {"MEDICLAIMQ", 8000},
    {"MEDICLAIMD", 8000},
    {"TAXONTOTALINC", 24580},
    {"PF", 21600},
    {"PFQ", 21600},
    {"LIC", 10000},
    {"LICQ", 10000},
    {"VALUED13G", 4740},
    {"SURCHARGE", 0},
    {"TOTALTAXPAYABLE", 19840},
    {"TDS", 5000},
    {"TAXPAYREFUND", 14840},
    {"HRAACTUALLYPAYED", 60000},
};

class IncomeTaxReports : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        if (IsSkipped())
            return;
        slotSink = std::make_shared<SlotSink>();
        sink = slotSink;
        report::setPrintSink(sink);
        conn().execute(
            "UPDATE tblCompany SET COMPANYADDRESS = '12 Mill Road, Kanpur', PANNUM = 'AAACC1234C', "
            "TANNUMBER = 'KNPC01234E', TDSCIRCLE = 'Ward 2(1) Kanpur', EmployerName = 'R. K. Gupta', "
            "EmployerDesignation = 'Manager' WHERE COMPANYCODE = 'C01'");
        insert("tblGrade", {{"GradeCode", "G1"}, {"GradeNAME", "Foreman"}});
        taxPayer("E01", "C01", "D01");
    }

    void taxPayer(const QString& code, const QString& company, const QString& dept, const QString& type = "R")
    {
        staff(code, company, dept, {{"VPAN_NO", "ABCPE1234F"}, {"VEMPLOYEETYPE", type}});
    }

    // A stored worksheet of the year: the worked one unless `gross` is given.
    void worksheet(const QString& table, const QString& code, const QString& year = "20042005")
    {
        Values v = {{"PAYCODE", code}, {"ACC_YEAR", year}};
        for (const auto& [c, value] : kWorkedFinal)
            v.push_back({c, value});
        insert(table, v);
    }

    void deposit(const QString& code, const QDate& day, double amount, const QString& bank,
                 const QString& year = "20042005")
    {
        insert("pay_form16pay",
               {{"paycode", code}, {"paydate", day}, {"acc_year", year}, {"amount", amount}, {"bank", bank}});
    }

    RunInputs ofYear(const QString& key, const QString& from = "2004", const QString& to = "2005") const
    {
        RunInputs in = june(key);
        in.accYearFrom = from;
        in.accYearTo = to;
        return in;
    }

    // The deposit slots of an employee's row: "date amount bank" per filled
    // slot, then how many rows the table holds for him.
    QStringList slotsOf(const QString& code)
    {
        QStringList out;
        const auto rows = conn().query("SELECT * FROM pay_form16paytemp WHERE paycode = ?", {code});
        for (const db::Row& r : rows) {
            EXPECT_EQ(r.text("acc_year"), "20042005");
            EXPECT_TRUE(r.isNull("amount"));
            for (int n = 1; n <= kDepositSlots; ++n) {
                const QString i = QString::number(n);
                if (r.isNull("paydate" + i)) {
                    EXPECT_TRUE(r.isNull("amount" + i) && r.isNull("bank" + i)) << n;
                    continue;
                }
                out << r.date("paydate" + i).toString("dd/MM/yyyy") + " " +
                           QString::number(r.number("amount" + i), 'f', 2) + " " + r.text("bank" + i);
            }
        }
        out << QStringLiteral("%1 row(s)").arg(rows.size());
        return out;
    }

    std::shared_ptr<SlotSink> slotSink;
};

// The selection a family hands on, before the pipeline trims it, and its
// title. D is the dialog's text of an E01-only selection.
TEST_F(IncomeTaxReports, SelectionTextsAndTitles)
{
    const QString d = " {tblemployee.PayCode} in ('E01' to 'E01')";
    struct Case {
        const char* key;
        bool firstBook;
        QString dialog;
        const char* type;
        bool dateRange;
        const char* selection;
        const char* title;
    } cases[] = {
        // The leave encashment's four forms; the second book names PAY_MASTERd.
        {"YearlyRep1", true, "", "", false, " {pay_LeaveEncashment.acc_year}='20042005'",
         "Rendal='Leave Encashment for Accounting Year 2004-2005'"},
        {"YearlyRep1", false, "", "R", false,
         " {PAY_MASTERd.VEmployeeType} ='R' AND {pay_LeaveEncashment.acc_year}='20042005'",
         "Rendal='Leave Encashment for Accounting Year 2004-2005'"},
        {"YearlyRep1", true, d, "", false,
         " {tblemployee.PayCode} in ('E01' to 'E01')and  {pay_LeaveEncashment.acc_year}='20042005'",
         "Rendal='Leave Encashment for Accounting Year 2004-2005'"},
        {"YearlyRep1", true, d, "D", false,
         " {tblemployee.PayCode} in ('E01' to 'E01') and  {PAY_MASTER.VEmployeeType} ='D' and "
         "{pay_LeaveEncashment.acc_year}='20042005'",
         "Rendal='Leave Encashment for Accounting Year 2004-2005'"},
        // Gratuity: the type step alone; no selection at all selects every row.
        {"YearlyRep2", true, "", "", false, "", "Rendal='Gratuity Statement As on '"},
        {"YearlyRep2", true, "", "P", false, " {PAY_MASTER.VEmployeeType} ='P'", "Rendal='Gratuity Statement As on '"},
        {"YearlyRep2", false, d, "P", false,
         " {tblemployee.PayCode} in ('E01' to 'E01') and  {PAY_MASTERd.VEmployeeType} ='P'",
         "Rendal='Gratuity Statement As on '"},
        // The full and final statement and summary: type, then leaving dates.
        {"YearlyRep3", true, "", "", false, "", "Rendal='Full and Final  Statement'"},
        {"YearlyRep3", true, "", "", true, " {pay_fullfinal.leaving_date} in Date(2021,01,01) to Date (2021,03,31)",
         "Rendal='Full and Final  Statement'"},
        {"YearlyRep3", true, d, "R", true,
         " {tblemployee.PayCode} in ('E01' to 'E01') and  {PAY_MASTER.VEmployeeType} ='R' and "
         "{pay_fullfinal.leaving_date} in Date(2021,01,01) to Date (2021,03,31)",
         "Rendal='Full and Final  Statement'"},
        {"YearlyRep5", false, "", "R", true,
         " {PAY_MASTERd.VEmployeeType} ='R' and {pay_fullfinal.leaving_date} in Date(2021,01,01) to Date "
         "(2021,03,31)",
         "Rendal='Full and Final  Statement'"},
        {"YearlyRep5", true, d, "", false, " {tblemployee.PayCode} in ('E01' to 'E01')",
         "Rendal='Full and Final  Statement'"},
        // Form F: the dialog's text as it is, no title.
        {"YearlyRep4", true, d, "R", false, " {tblemployee.PayCode} in ('E01' to 'E01')", ""},
        // The income-tax keys' four forms over both computations and books.
        {"STATURYRep1", true, "", "", false, " {pay_form16data.acc_year}='20042005'", ""},
        {"STATURYRep2", true, d, "", false,
         " {tblemployee.PayCode} in ('E01' to 'E01')and  {pay_form16data.acc_year}='20042005'", ""},
        {"STATURYRep4", false, "", "O", false,
         " {PAY_MASTERd.VEmployeeType} ='O' AND {pay_form16dataF.acc_year}='20042005'", ""},
        {"STATURYRep3", true, d, "R", false,
         " {tblemployee.PayCode} in ('E01' to 'E01') and  {PAY_MASTER.VEmployeeType} ='R' AND "
         "{pay_form16dataF.acc_year}='20042005'",
         ""},
    };
    report::ReportControl control;
    for (const Case& c : cases) {
        RunInputs in = ofYear(c.key);
        in.firstPayBook = c.firstBook;
        in.fullFinalDateRange = c.dateRange;
        in.fullFinalFrom = QDate(2021, 1, 1);
        in.fullFinalTo = QDate(2021, 3, 31);
        SelectionState sel;
        sel.mstrSqlWhereClause = c.dialog;
        sel.empTypeLetter = c.type;
        if (*c.type)
            sel.mstrSqlEmpTypeClause = {" and c.VEmployeeType=?", {c.type}};
        ReportRun run{conn(), control, in, payrun::PayBook::of(c.firstBook), sel};
        run.mstrSelectionFormula = c.dialog;
        run.mstrTitleFormula = "Rendal='left by the pipeline'";
        control.reset();
        if (QString(c.key).startsWith("STATURY"))
            StaturyRep(run);
        else
            YearlyRep(run);
        EXPECT_EQ(run.mstrSelectionFormula, c.selection) << c.key << " " << c.type;
        // Form F keeps whatever title the run holds; the others set theirs.
        if (QString(c.key) == "YearlyRep4")
            EXPECT_EQ(run.mstrTitleFormula, "Rendal='left by the pipeline'") << c.key;
        else
            EXPECT_EQ(run.mstrTitleFormula, c.title) << c.key;
    }
}

// Form F names its template only; through Generate, with no selection, slot 0
// carries no title.
TEST_F(IncomeTaxReports, FormFNamesItsTemplate)
{
    report::ReportControl control;
    RunInputs in = ofYear("YearlyRep4");
    ReportRun run{conn(), control, in, book(), {}};
    YearlyRep(run);
    EXPECT_EQ(control.reportFileName().section('/', -1), "FORM F.rpt");
    EXPECT_TRUE(run.mstrTitleFormula.isEmpty());
    EXPECT_TRUE(run.mstrSelectionFormula.isEmpty());
}

// Three deposits entered out of order fill slots 1 to 3 in date order;
// the certificate's Part A lists them and totals 3,500.00; every key prints
// with slot 0 empty.
// The worked employee's final Form 16 on two pages: the certificate with
// Part A and lines 1 to 8, then lines 9 to 17 and the verification (the
// figures' reasoning beside kWorkedFinal; the deposits 1,000 + 1,000 +
// 1,500 = 3,500).
TEST_F(IncomeTaxReports, TheFinalForm16Page)
{
    conn().execute("UPDATE tblEmployee SET GradeCode = 'G1' WHERE PAYCODE = 'E01'");
    worksheet("pay_form16dataF", "E01");
    deposit("E01", QDate(2004, 7, 7), 1500, "State Bank's Civil Lines");
    deposit("E01", QDate(2004, 5, 7), 1000, "Canara Bank");
    deposit("E01", QDate(2004, 6, 7), 1000, "Canara Bank");
    ASSERT_TRUE(generate(ofYear("STATURYRep4")).ran);
    expectGoldenPages(sink->printed, "form16Final");
}

// Form 16, proposed and final, prints every text inside its box: the
// signature's label under the employer's name among them.
TEST_F(IncomeTaxReports, Form16PrintsEveryTextInsideItsBox)
{
    worksheet("pay_form16dataF", "E01");
    worksheet("pay_form16data", "E01");
    for (const char* key : {"STATURYRep2", "STATURYRep4"}) {
        sink->printed.clear();
        ASSERT_TRUE(generate(ofYear(key)).ran) << key;
        EXPECT_TRUE(printedLines().contains("Signature of the person responsible for deduction of tax")) << key;
        EXPECT_EQ(textsPastTheirBoxes(sink->printed).join("; ").toStdString(), "") << key;
    }
}

TEST_F(IncomeTaxReports, TheWorkedEmployeesDeposits)
{
    worksheet("pay_form16dataF", "E01");
    worksheet("pay_form16data", "E01");
    deposit("E01", QDate(2004, 7, 7), 1500, "State Bank's Civil Lines");
    deposit("E01", QDate(2004, 5, 7), 1000, "Canara Bank");
    deposit("E01", QDate(2004, 6, 7), 1000, "Canara Bank");
    // Another year's deposit and a deposit of someone with no worksheet.
    deposit("E01", QDate(2005, 5, 7), 900, "Canara Bank", "20052006");
    deposit("E09", QDate(2004, 5, 7), 700, "Canara Bank");

    ASSERT_TRUE(generate(ofYear("STATURYRep4")).ran);
    EXPECT_EQ(slotsOf("E01"), QStringList({"07/05/2004 1000.00 Canara Bank", "07/06/2004 1000.00 Canara Bank",
                                           "07/07/2004 1500.00 State Bank's Civil Lines", "1 row(s)"}));
    EXPECT_EQ(slotsOf("E09"), QStringList({"0 row(s)"}));
    EXPECT_EQ(slotSink->files[0], "form16Final.rpt");
    EXPECT_EQ(slotSink->selections[0], "{pay_form16dataF.acc_year}='20042005'");
    EXPECT_EQ(slotSink->slotTexts[0][0], "");
    const QStringList lines = printedLines();
    EXPECT_TRUE(lines.contains("Total 3,500.00")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("3 07/07/2004 1,500.00 State Bank's Civil Lines"));

    // The proposed Form 16 empties the table: its Part A prints nothing.
    sink->printed.clear();
    ASSERT_TRUE(generate(ofYear("STATURYRep2")).ran);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_form16paytemp").toInt(), 0);
    EXPECT_TRUE(printedLines().contains("Total 0.00"));
    sink->printed.clear();
    ASSERT_TRUE(generate(ofYear("STATURYRep2")).ran);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_form16paytemp").toInt(), 0);

    for (const char* key : {"STATURYRep1", "STATURYRep3"}) {
        slotSink->slotTexts.clear();
        ASSERT_TRUE(generate(ofYear(key)).ran) << key;
        EXPECT_EQ(slotSink->slotTexts[0][0], "") << key;
        EXPECT_EQ(slotSink->slotTexts[0][1], "AccountingYear='2004-2005'") << key;
        EXPECT_EQ(slotSink->slotTexts[0][2], "AssessmentYear='2005-2006'") << key;
    }
}

// Fifteen deposits: the first fourteen by date are printed and one box
// names who was left short. An employee with only a final worksheet has his
// row; an employee of another type or outside the login's companies none.
TEST_F(IncomeTaxReports, FifteenDepositsAFinalOnlyEmployeeAndTheLogin)
{
    taxPayer("E02", "C01", "D01");
    taxPayer("E03", "C02", "D02");
    taxPayer("E04", "C01", "D01", "D");
    worksheet("pay_form16data", "E01");
    worksheet("pay_form16dataF", "E01");
    worksheet("pay_form16dataF", "E02");
    worksheet("pay_form16data", "E03");
    worksheet("pay_form16data", "E04");
    // E01: fifteen deposits, on the 1st of each month from April 2004 to
    // June 2005, entered last first.
    for (int m = 14; m >= 0; --m)
        deposit("E01", QDate(2004, 4, 1).addMonths(m), 100 + m, "Canara Bank");
    deposit("E02", QDate(2004, 9, 7), 2500, "Canara Bank");
    deposit("E03", QDate(2004, 9, 7), 2500, "Canara Bank");
    deposit("E04", QDate(2004, 9, 7), 2500, "Canara Bank");

    shell::Globals& g = shell::g();
    g.gstrUserType = "H";
    g.gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "CompanyCode", {"C01"});
    selection().empTypeLetter = "R";
    selection().mstrSqlEmpTypeClause = {" and c.VEmployeeType=?", {"R"}};
    messages->expect({"More than 14 tax deposits in 20042005 for E01; the first 14 are printed.", false, ui::Answer::Ok,
                      "", ui::Icon::Exclamation});
    ASSERT_TRUE(generate(ofYear("STATURYRep4")).ran);
    messages->verify();
    const QStringList e01 = slotsOf("E01");
    ASSERT_EQ(e01.size(), 15);
    EXPECT_EQ(e01.first(), "01/04/2004 100.00 Canara Bank");
    EXPECT_EQ(e01[13], "01/05/2005 113.00 Canara Bank");  // the 1 June 2005 deposit has no slot
    EXPECT_EQ(slotsOf("E02"), QStringList({"07/09/2004 2500.00 Canara Bank", "1 row(s)"}));
    EXPECT_EQ(slotsOf("E03"), QStringList({"0 row(s)"}));
    EXPECT_EQ(slotsOf("E04"), QStringList({"0 row(s)"}));
    // The template is narrowed to the login's employees too.
    EXPECT_EQ(slotSink->selections[0].toStdString(),
              "({PAY_MASTER.VEmployeeType} ='R' AND {pay_form16dataF.acc_year}='20042005') And "
              "{tblEmployee.CompanyCode} In ['C01']");
}

// The second book with type "O": the deposits of the employees of
// PAY_MASTERd of that type, and the template reading the twin.
TEST_F(IncomeTaxReports, TheSecondBookAndAType)
{
    insert("tblEmployee", {{"PAYCODE", "E05"},
                           {"EMPNAME", "Employee E05"},
                           {"COMPANYCODE", "C01"},
                           {"DEPARTMENTCODE", "D01"},
                           {"ACTIVE", "Y"}});
    insert("pay_masterd", {{"PAYCODE", "E05"}, {"VEMPLOYEETYPE", "O"}, {"VPAN_NO", "ABCPO5555K"}});
    worksheet("pay_form16dataF", "E05");
    worksheet("pay_form16dataF", "E01");  // E01 has no row in the second book
    deposit("E05", QDate(2004, 8, 9), 800, "Canara Bank");
    deposit("E01", QDate(2004, 8, 9), 600, "Canara Bank");
    selection().empTypeLetter = "O";
    selection().mstrSqlEmpTypeClause = {" and c.VEmployeeType=?", {"O"}};
    RunInputs in = ofYear("STATURYRep4");
    in.firstPayBook = false;
    ASSERT_TRUE(generate(in).ran);
    EXPECT_EQ(slotsOf("E05"), QStringList({"09/08/2004 800.00 Canara Bank", "1 row(s)"}));
    EXPECT_EQ(slotsOf("E01"), QStringList({"0 row(s)"}));
    EXPECT_EQ(slotSink->selections[0], "{PAY_MASTERd.VEmployeeType} ='O' AND {pay_form16dataF.acc_year}='20042005'");
    const QStringList lines = printedLines();
    EXPECT_TRUE(lines.contains("PAN of the deductor: AAACC1234C PAN of the employee: ABCPO5555K"));
    EXPECT_TRUE(lines.contains("Total 800.00"));
    EXPECT_FALSE(lines.contains("TAN of the deductor: KNPC01234E Paycode: E01"));
}

// The proposed chart works out the lines the worksheet does not store from
// the ones it does. The worked proposed year: gross 253,200 (twelve months
// of 12000 + 4800 + 800 + 3000 + 500 projected); exempt conveyance 9,600 and
// HRA 45,600: 55,200; balance 198,000; less 20,000 + 2,400: salaries 175,600;
// mediclaim 8,000: total income 167,600; tax 19000 + 30 % of 17600 =
// 24,280; rebate 4,740; education cess 2 % of 19,540 = 391; total payable
// 19,931. Line 15 is the total less surcharge and cess: 19,540, and line 14
// the tax less line 15: 4,740.
TEST_F(IncomeTaxReports, TheProposedChartsWorkedLines)
{
    insert("pay_form16data", {{"PAYCODE", "E01"},
                              {"ACC_YEAR", "20042005"},
                              {"GROSS", 253200},
                              {"CONVEYANCE", 9600},
                              {"HRA", 45600},
                              {"STDDEDUCTION", 20000},
                              {"TAXONEMPLOYMENT", 2400},
                              {"MEDICLAIM", 8000},
                              {"MEDICLAIMQ", 8000},
                              {"MEDICLAIMD", 8000},
                              {"TAXONTOTALINC", 24280},
                              {"VALUED13G", 4740},
                              {"SURCHARGE", 0},
                              {"educationTax", 391},
                              {"TOTALTAXPAYABLE", 19931},
                              {"TDS", 0},
                              {"TAXPAYREFUND", 19931}});
    ASSERT_TRUE(generate(ofYear("STATURYRep1")).ran);
    const QStringList lines = printedLines();
    for (const char* line :
         {"Proposed computation of income tax", "Accounting year 2004-2005     Assessment year 2005-2006",
          "      Total 55,200.00", "3. Balance (1 - 2) 1,98,000.00", "5. Aggregate of 4 (a) to (c) 22,400.00",
          "6. Income chargeable under the head Salaries (3 - 5) 1,75,600.00",
          "8. Gross total income (6 + 7) 1,75,600.00",
          "10. Aggregate of deductible amounts under chapter VI-A 8,000.00", "11. Total income (8 - 10) 1,67,600.00",
          "14. Aggregate of tax rebates and relief 4,740.00", "15. Tax payable (12 - 14) 19,540.00",
          "      (b) Education cess 391.00", "      Total tax payable 19,931.00"})
        EXPECT_TRUE(lines.contains(line)) << line;
}

}  // namespace
