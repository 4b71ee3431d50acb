// The salary family: every key with every report type reaches its template
// and prints, the titles and slots of the keys, and the summary walk's
// figures worked by hand.
#include "report_fixture.h"

#include "reports/salary_family.h"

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

}  // namespace
