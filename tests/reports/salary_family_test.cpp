// The salary family: every key with every report type reaches its template
// and prints, the titles and slots of the keys, and the summary walk's
// figures worked by hand.
#include "golden_pages.h"
#include "report_fixture.h"

#include "reports/frm_pay_report.h"
#include "reports/hand_over.h"
#include "reports/personnel_family.h"
#include "reports/salary_family.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

using namespace reports;
using namespace reports::testing;

class SalaryFamily : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        staff("E01", "C01", "D01");
        staff("E02", "C01", "D02", {{"VPAYMENTBY", "R"}});
        workedPay("E01");
        workedPay("E02");
        conn().execute(
            "UPDATE pay_master SET VPAYMENTBY = 'C', VBANKACC = '1234', VBANKCODE = 'B01' WHERE PAYCODE = "
            "'E01'");
        conn().execute("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S01', 'Spinning')");
    }
};

TEST_F(SalaryFamily, EveryKeyAndReportTypePrintsItsTemplate)
{
    struct Case {
        const char* key;
        ReportType type;
        const char* templateFile;
        const char* title;
        const char* slot1;
    } cases[] = {
        {"Salary1", ReportType::Standard, "salrega4.rpt", "Rendal=' Salary Register For the Month of June 2021'", ""},
        {"Salary1", ReportType::DepartmentWise, "SALREGA4deptwise.RPT", nullptr, ""},
        {"Salary1", ReportType::SectionWise, "SALREGA4Sectionwise.RPT", nullptr, ""},
        {"SalaryReg2", ReportType::Standard, "SalaryWagesRegister.rpt",
         "Rendal='Payment of Wages Register For the Month of June 2021'", ""},
        {"SalaryReg3", ReportType::Standard, "SALREGA4Format2.rpt", nullptr, ""},
        {"SalaryReg4", ReportType::Standard, "SalRegA3format3.rpt", nullptr, ""},
        {"Salary2", ReportType::Standard, "salaryslip.rpt", "Rendal=' Salary Slip For the Month of June 2021'", ""},
        {"Salary2", ReportType::DepartmentWise, "salaryslipdeptwise.rpt", nullptr, ""},
        {"Salary2", ReportType::SectionWise, "salaryslipSectionwise.rpt", nullptr, ""},
        {"Salary12", ReportType::Standard, "salaryslipFormat2.rpt", nullptr, ""},
        {"Salary13", ReportType::Standard, "salaryslipF2.rpt", "Rendal=' Jun 2021'", ""},
        {"Salary10", ReportType::Standard, "hindisalaryslip.rpt", nullptr, ""},
        {"Salary10", ReportType::DepartmentWise, "hindisalaryslipdeptwise.rpt", nullptr, ""},
        {"Salary10", ReportType::SectionWise, "hindisalaryslipsectionwise.rpt", nullptr, ""},
        {"Salary11", ReportType::Standard, "empsum.RPT",
         "Rendal=' Salary summary - Employee wise For the Month of June 2021'", ""},
        {"Salary11", ReportType::DepartmentWise, "empsumdeptwise.RPT", nullptr, ""},
        {"Salary11", ReportType::SectionWise, "empsumsectionwise.RPT", nullptr, ""},
        {"Salary4", ReportType::Standard, "salrega4.rpt",
         "Rendal=' Salary Statement by Cheque For the Month of June 2021'", "hbank='Bank A/c No'"},
        {"Salary5", ReportType::Standard, "salrega4.rpt", nullptr, "hbank=''"},
        {"Salary6", ReportType::Standard, "salrega4.rpt", nullptr, "hbank='Bank A/c No'"},
        {"Salary7", ReportType::Standard, "salrega4.rpt", nullptr, "hbank=''"},
        {"Salary8", ReportType::Standard, "empreimb.rpt", "Rendal=' Reimbursment Statement'", "hbank='Bank A/c No'"},
        {"Salary9", ReportType::Standard, "OtReport.rpt", "Rendal='OtReport'", "hbank='Bank A/c No'"},
        {"Salary31", ReportType::Standard, "summary.rpt", "hk=' June 2021'", nullptr},
        {"Salary32", ReportType::Standard, "SUMMARYSectionWise.RPT", "hk=' June 2021'", nullptr},
    };
    for (const Case& c : cases) {
        sink->printed.clear();
        RunInputs in = june(c.key);
        in.reportType = c.type;
        if (QString(c.key) == "Salary1")
            messages->expect("Do you want in A4 Size", ui::Answer::Yes);
        const RunOutcome out = generate(in);
        messages->verify();
        EXPECT_TRUE(out.ran) << c.key;
        ASSERT_EQ(sink->printed.size(), 1u) << c.key;
        EXPECT_EQ(sink->printed[0].title, QFileInfo(c.templateFile).completeBaseName()) << c.key;
        EXPECT_FALSE(sink->printed[0].pages.empty()) << c.key;
        // The title and the bank heading reach the printed page.
        const QString page = printedLines().join('\n');
        for (const char* slot : {c.title, c.slot1}) {
            const QString text = QString(slot).section('\'', 1, 1).trimmed();
            if (!text.isEmpty()) {
                EXPECT_TRUE(page.contains(text)) << c.key << ": " << text.toStdString();
            }
        }
    }
    // The wide register when A4 is refused.
    sink->printed.clear();
    messages->expect("Do you want in A4 Size", ui::Answer::No);
    ASSERT_TRUE(generate(june("Salary1")).ran);
    ASSERT_EQ(sink->printed.size(), 1u);
    EXPECT_EQ(sink->printed[0].title, "salreg");
}

// A head's name prints whole: a deduction head named "Welfare Fund", as
// long a name as the setup takes (12 characters), in the registers and the
// structure sheets that print the heads' names; no text of theirs runs past
// its box.
TEST_F(SalaryFamily, AHeadsNamePrintsWhole)
{
    conn().execute("UPDATE pay_setup SET VDES_1 = 'Welfare Fund'");
    for (const char* key : {"SalaryReg2", "SalaryReg3", "SalaryReg4", "Salary4", "MasterRep1", "MasterRep7"}) {
        sink->printed.clear();
        ASSERT_TRUE(generate(june(key)).ran) << key;
        EXPECT_TRUE(printedLines().join('\n').contains("Welfare Fund")) << key;
        EXPECT_EQ(textsPastTheirBoxes(sink->printed).join("; ").toStdString(), "") << key;
    }
}

// The department-wise register on A4 whose department fills a page exactly.
// The page (210 mm, landscape) keeps 8 - 30 for its heading and 188 - 202
// for its page total; the department's heading 38 - 43 and four employees of
// 36 mm reach 187, leaving no room for the department's total (12 mm). That
// total never prints alone on a page of "0 employees": the fourth employee
// goes over with it. D01 holds E01, E03, E04 and E05, D02 holds E02.
TEST_F(SalaryFamily, ADepartmentThatFillsAPageTakesItsLastEmployeeToItsTotal)
{
    for (const char* code : {"E03", "E04", "E05"}) {
        staff(code, "C01", "D01");
        workedPay(code);
    }
    RunInputs in = june("Salary1");
    in.reportType = ReportType::DepartmentWise;
    messages->expect("Do you want in A4 Size", ui::Answer::Yes);
    ASSERT_TRUE(generate(in).ran);
    ASSERT_EQ(sink->printed.size(), 1u);
    QStringList pages;
    for (const report::Page& page : sink->printed[0].pages) {
        QStringList counts;
        for (const QString& line : report::pageLines(page)) {
            const QRegularExpression count("^(Page total|Total|Grand total): \\d+ employees");
            if (const auto m = count.match(line); m.hasMatch())
                counts << m.captured(0);
        }
        pages << counts.join(", ");
    }
    EXPECT_EQ(pages, QStringList({"Page total: 3 employees", "Total: 4 employees, Page total: 1 employees",
                                  "Total: 1 employees, Grand total: 5 employees, Page total: 1 employees"}));
}

// The four statements by payment mode: cheque (Salary4), cash (Salary5),
// bank (Salary6) and not to the bank (Salary7). Whoever is paid by cheque or
// bank transfer is on the bank statement when account and bank are both
// known, else on the other; cash stays on its own. No one of the month is on
// none of them.
TEST_F(SalaryFamily, EveryEmployeeIsOnAStatementOfHisPaymentMode)
{
    conn().execute("DELETE FROM " + book().payResult);
    conn().execute("DELETE FROM " + book().payMaster);
    conn().execute("DELETE FROM tblEmployee");
    struct Case {
        const char* code;
        const char* paymentBy;
        QVariant account, bank;
        const char* statements;  // the keys' digits
    } cases[] = {
        {"E01", "C", "11001", "B01", "46"},
        {"E02", "C", "11002", "", "47"},
        {"E03", "C", "", "", "47"},
        {"E04", "C", QVariant(), QVariant(), "47"},
        // Cash is never sent to a bank, whatever account the master keeps.
        {"E05", "R", "11005", "B01", "5"},
        {"E06", "R", "", "", "5"},
        {"E07", "B", "11007", "B02", "6"},
        {"E08", "B", "", "B02", "7"},
        {"E09", "B", "11009", "", "7"},
        {"E10", "B", QVariant(), QVariant(), "7"},
    };
    for (const Case& c : cases) {
        staff(c.code, "C01", "D01", {{"VPAYMENTBY", c.paymentBy}, {"VBANKACC", c.account}, {"VBANKCODE", c.bank}});
        workedPay(c.code);
    }
    std::map<QString, QString> onStatements;  // paycode -> digits of the keys that list it
    for (const char digit : {'4', '5', '6', '7'}) {
        sink->printed.clear();
        const QString key = QStringLiteral("Salary") + digit;
        ASSERT_TRUE(generate(june(key)).ran) << key.toStdString();
        for (const QString& code : payTemp())
            onStatements[code] += digit;
        // The bank statement prints the accounts it sends.
        if (digit == '6') {
            const QString page = printedLines().join('\n');
            EXPECT_TRUE(page.contains("11001") && page.contains("11007")) << page.toStdString();
        }
    }
    for (const Case& c : cases)
        EXPECT_EQ(onStatements[c.code], c.statements) << c.code << " paid by " << c.paymentBy;
}

// A slip generated without the selection dialog is headed with the login's
// only company, else the default company, else the first by code; a
// selection that names a company heads with that one, and once a run has
// used it up the next run goes back to the login's.
TEST_F(SalaryFamily, TheCompanyHeadingWithoutASelection)
{
    const QString address = QString(50, 'a') + "Mill Road";
    conn().execute("UPDATE tblCompany SET COMPANYADDRESS = ? WHERE COMPANYCODE = 'C02'", {address});
    struct Case {
        const char* what;
        QStringList loginCompanies;  // empty: every company
        const char* defaultCompany;
        const char* heading;
        const char* addressLine;
    } cases[] = {
        {"every company, no default: the first by code", {}, "", "Carrow Mills", ""},
        {"the login's only company beats the default", {"C01"}, "C02", "Carrow Mills", ""},
        {"the login's only company", {"C02"}, "", "Bright Works", "Mill Road"},
        {"two of the login's, the default not among them", {"C01", "C02"}, "C03", "Carrow Mills", ""},
        // Last, so the selection below is seen to beat it.
        {"every company, C02 the default", {}, "C02", "Bright Works", "Mill Road"},
    };
    insert("tblCompany", {{"COMPANYCODE", "C03"}, {"COMPANYNAME", "Third Looms"}, {"SHORTNAME", "TL"}});
    for (const Case& c : cases) {
        conn().execute("UPDATE tblCompany SET DefaultCompany = CASE WHEN COMPANYCODE = ? THEN 'Y' ELSE 'N' END",
                       {c.defaultCompany});
        shell::g().gstrCompanyFilter = c.loginCompanies.isEmpty()
                                           ? shell::LoginFilterState::all()
                                           : shell::LoginFilterState::of("tblCompany", "COMPANYCODE", c.loginCompanies);
        // Left over from a selection an earlier report used up.
        shell::mainState().gstrCompanyName = "Stale Heading";
        sink->printed.clear();
        ASSERT_TRUE(generate(june("Salary2")).ran) << c.what;
        const QStringList lines = printedLines();
        ASSERT_FALSE(lines.isEmpty()) << c.what;
        EXPECT_EQ(lines.first(), c.heading) << c.what;
        EXPECT_EQ(lines.join('\n').contains(address.left(50) + " Mill Road"), QString(c.addressLine) == "Mill Road")
            << c.what;
    }

    // A selection of one company heads with it (the dialog left its name),
    // though the login's heading would be C02's.
    shell::g().gstrCompanyFilter = shell::LoginFilterState::all();
    SelectionInput chosen;
    chosen.reportKey = "Salary2";
    chosen.fromPaycode = "0000000000";
    chosen.toPaycode = "ZZZZZZZZZZ";
    chosen.companies = {"C01 - CARROW MILLS"};
    selection() = buildSelection(chosen);
    shell::mainState().gstrCompanyName = "Carrow Mills";
    sink->printed.clear();
    ASSERT_TRUE(generate(june("Salary2")).ran);
    ASSERT_FALSE(printedLines().isEmpty());
    EXPECT_EQ(printedLines().first(), "Carrow Mills");
    // Used up: the next slip is headed with the login's company again.
    sink->printed.clear();
    ASSERT_TRUE(generate(june("Salary2")).ran);
    ASSERT_FALSE(printedLines().isEmpty());
    EXPECT_EQ(printedLines().first(), "Bright Works");
}

// The summary walk: PF limit 15000, the employer's ESI rate 3.25 %.
class Summaries : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        staff("E01", "C01", "D01", {}, "S01");
        staff("E02", "C01", "D01", {}, "S02");
        staff("E03", "C01", "D02", {}, "S01");
        // E01: PF on 20000, above the limit; ESI wage 10000 but no ESI.
        workedPay(
            "E01",
            {{"VPF_AMT", 1800}, {"AMTONPF", 20000}, {"VESI_AMT", 0}, {"AMTONESI", 10000}, {"LvEncash_Days", 1.5}});
        // E02: no PF; ESI 100 on 12000.
        workedPay("E02",
                  {{"VPF_AMT", 0}, {"AMTONPF", 0}, {"VESI_AMT", 100}, {"AMTONESI", 12000}, {"LvEncash_Days", 0.5}});
        // E03: PF on 10000, within the limit; ESI 50 on 8000.
        workedPay("E03", {{"VPF_AMT", 1200}, {"AMTONPF", 10000}, {"VESI_AMT", 50}, {"AMTONESI", 8000}});
    }
    std::vector<QStringList> summaryRows()
    {
        std::vector<QStringList> rows;
        conn().each(
            "SELECT DEPARTMENTCODE, TOTEMPLOYEE, ESIMEMBER, PFMEMBER1, PFMEMBER2, amtonesi, VESIE_AMT, "
            "LvEncash_Days, VOT_AMT FROM pay_summary ORDER BY DEPARTMENTCODE",
            {}, [&](const db::RowView& r) {
                QStringList row;
                for (int i = 0; i < r.count(); ++i)
                    row << (i == 0 ? r.text(i) : QString::number(r.number(i)));
                rows.push_back(row);
            });
        return rows;
    }
};

TEST_F(Summaries, ByDepartmentAndBySection)
{
    ASSERT_TRUE(generate(june("Salary31")).ran);
    // D01: E01 and E02; one ESI member (E02), one PF member above the limit
    // (E01); amtonesi only E02's 12000; VESIE (10000 + 12000) x 3.25 % = 715;
    // encashed days 1.5 -> 2, then 2 + 0.5 = 2.5 -> 2. OT 750 each.
    // D02: E03 alone: 8000 x 3.25 % = 260.
    EXPECT_EQ(summaryRows(), (std::vector<QStringList>{{"D01", "2", "1", "1", "0", "12000", "715", "2", "1500"},
                                                       {"D02", "1", "1", "0", "1", "8000", "260", "0", "750"}}));
    const QString page = printedLines().join('\n');
    // Members above the limit by department: E01's whole 20000; within: 10000;
    // the ESI wages of the whole report: 12000 + 8000.
    EXPECT_TRUE(page.contains("above the limit:  0020000.00")) << page.toStdString();
    EXPECT_TRUE(page.contains("within the limit:  0010000.00"));
    EXPECT_TRUE(page.contains("ESI wages: 0020000.00"));

    sink->printed.clear();
    RunInputs in = june("Salary32");
    in.withOt = false;
    ASSERT_TRUE(generate(in).ran);
    // By section only rows with PF count: E01 and E03 in S01; E02 is left
    // out. A member above the limit adds the limit, 15000.
    EXPECT_EQ(summaryRows(), (std::vector<QStringList>{{"S01", "2", "1", "1", "1", "8000", "585", "2", "0"}}));
    EXPECT_TRUE(printedLines().join('\n').contains("above the limit:  0015000.00"));

    // A selection without pay rows leaves nothing of the earlier run.
    selection().gstrPaySqlFilter = {" and b.paycode between ? and ?", {"X", "X"}};
    sink->printed.clear();
    ASSERT_TRUE(generate(june("Salary31")).ran);
    EXPECT_TRUE(summaryRows().empty());
    EXPECT_TRUE(printedLines().join('\n').contains("above the limit:  0000000.00"));
}

TEST_F(SalaryFamily, TheSlipWithLeaveBalancesOfTheFromDatesYear)
{
    insert("tblLeaveMaster", {{"LeaveField", "L01"}, {"LeaveCode", "CL"}});
    insert("tblLeaveMaster", {{"LeaveField", "L03"}, {"LeaveCode", "EL "}});
    // A leave field outside L01 to L20 never names a column.
    insert("tblLeaveMaster", {{"LeaveField", "X1;"}, {"LeaveCode", "SL"}});
    // CL: 7 credited, 2.5 availed, nothing encashed: 4.5. EL: 15 - 3 - 2
    // encashed = 10. The year before does not count.
    insert("tblleaveledger", {{"paycode", "E01"},
                              {"lyear", 2021},
                              {"L01_Add", 7},
                              {"L01", 2.5},
                              {"L03_Add", 15},
                              {"L03", 3},
                              {"L03_CASH", 2}});
    insert("tblleaveledger", {{"paycode", "E02"}, {"lyear", 2020}, {"L01_Add", 9}, {"L01", 0}});
    ASSERT_TRUE(generate(june("Salary12")).ran);
    EXPECT_EQ(scalar("SELECT VCL FROM TblBalanceLeave WHERE paycode = 'E01'").toDouble(), 4.5);
    EXPECT_EQ(scalar("SELECT VPL_EL FROM TblBalanceLeave WHERE paycode = 'E01'").toDouble(), 10);
    EXPECT_TRUE(scalar("SELECT VSL FROM TblBalanceLeave WHERE paycode = 'E01'").isNull());
    EXPECT_TRUE(scalar("SELECT VCL FROM TblBalanceLeave WHERE paycode = 'E02'").isNull());
    EXPECT_TRUE(printedLines().join('\n').contains("Leave Balance: CL 4.50  EL 10.00  SL"));
}

TEST_F(SalaryFamily, GenerateFromTheWindow)
{
    chosenReport().key = "Salary2";
    frmPayReport w;
    w.InitReportWindow(QDate(2021, 7, 15));
    w.optScreen[1]->setChecked(true);
    w.cmdGenerate->click();
    ASSERT_EQ(sink->printed.size(), 1u);
    EXPECT_TRUE(printedLines().join('\n').contains("Net Pay 24,800.00"));
}

// Through the windows: "Performance Analysis" (not built yet) with
// "WithOut ESI Member" cleared, then "Salary Summary - Employee Wise" as it
// opens, every box ticked: the summary lists the ESI member and the other.
TEST_F(SalaryFamily, AStoppedReportNarrowsNoLaterOne)
{
    conn().execute("UPDATE " + book().payResult + " SET AMTONESI = 10000, VESI_AMT = 75 WHERE PAYCODE = 'E01'");
    // The personnel family stands aside, so that its key stops as one not built.
    registerFamilyRoutine("PersonnelRep", {});
    chosenReport().key = "PAnalysis";
    {
        frmPayReport w;
        w.lblReport->setText("Performance Analysis");
        w.InitReportWindow(QDate(2021, 7, 15));
        w.ChkWithoutEsi->click();
        ASSERT_FALSE(w.ChkWithoutEsi->isChecked());
        messages->expect("The report Performance Analysis is not part of this version of the program yet.");
        w.cmdGenerate->click();
        messages->verify();
    }
    registerFamilyRoutine("PersonnelRep", PersonnelRep);
    chosenReport().key = "Salary11";
    frmPayReport w;
    w.InitReportWindow(QDate(2021, 7, 15));
    w.optScreen[1]->setChecked(true);
    w.cmdGenerate->click();
    ASSERT_EQ(sink->printed.size(), 1u);
    EXPECT_EQ(payTemp(), QStringList({"E01", "E02"}));
    const QString page = printedLines().join('\n');
    EXPECT_TRUE(page.contains("Employee E01") && page.contains("Employee E02")) << page.toStdString();
}

}  // namespace

namespace {

// A month of two employees whose nets could not be spelled before: heads kept
// to the paisa that sum to 42,000.00 and arrive as 41,999.99999999999, and an
// employee absent the whole month who still owes a loan instalment and TDS.
class SlipsOfAWorkedMonth : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        if (IsSkipped())
            return;
        const Values bank = {{"VPAYMENTBY", "B"}, {"VBANKACC", "30012345678901"}, {"VBANKCODE", "B01"}};
        staff("E01", "C01", "D01", bank);
        staff("E02", "C01", "D01", bank);
        insert("tblBankInformation", {{"BankCode", "B01"}, {"BankName", "Canara Bank"}});
        // Gross 25,195.01 + 7,713.25 + 7,951.85 + 1,600 + 1,250 + 500 + 1,297.45
        // = 45,507.56; deductions 1,800 + 200 + 1,000 + 507.56 = 3,507.56;
        // net 42,000.00 (in floating point 45,507.55999999999 - 3,507.56).
        workedPay("E01", {{"VSALARY", 25195.01},
                          {"VDA_AMT", 7713.25},
                          {"VHRA_AMT", 7951.85},
                          {"VOT_AMT", 1297.45},
                          {"VD_1_AMT", 507.56}});
        // Nothing earned; the loan's instalment 2,500 and TDS 1,000 still
        // deducted: net -3,500.00.
        Values absent;
        for (const char* head :
             {"VBASIC", "VSALARY", "VDA_AMT", "VHRA_AMT", "VCONV_AMT", "VMED_AMT", "VI_1_AMT", "VOT_AMT", "VOT",
              "VPF_AMT", "PROF_TAX_AMT", "VD_1_AMT", "VADVANCE", "AMTONPF", "VTDAYS", "VPRE"})
            absent.push_back({head, 0});
        absent.push_back({"VFINE", 2500});
        absent.push_back({"VTDS_AMT", 1000});
        workedPay("E02", absent);
    }
};

// Every slip report prints both employees' slips, each net in words:
// 42,000 is forty-two thousand with empty hundreds and units (the blank of
// the empty group stays); -3,500 is "Minus " and three thousand five
// hundred. The bank's letter spells their sum, 38,500.
TEST_F(SlipsOfAWorkedMonth, EverySlipPrintsWithItsNetInWords)
{
    const QString first = "In words: Forty Two Thousand  Only.";
    const QString second = "In words: Minus Three Thousand Five Hundred  Only.";
    for (const char* key : {"Salary2", "Salary10", "Salary12", "Salary13"}) {
        sink->printed.clear();
        ASSERT_TRUE(generate(june(key)).ran) << key;
        ASSERT_EQ(sink->printed.size(), 1u) << key;
        const QStringList lines = printedLines();
        EXPECT_EQ(lines.filter(QRegularExpression("^In words: ")), QStringList({first, second})) << key;
        EXPECT_EQ(lines.filter(QRegularExpression("Employee E0[12]")).size(), 2) << key;
    }
    sink->printed.clear();
    ASSERT_TRUE(generate(june("BankStatment")).ran);
    EXPECT_TRUE(printedLines().contains("Rupees Thirty Eight Thousand Five Hundred  Only."))
        << printedLines().join('\n').toStdString();
}

}  // namespace
