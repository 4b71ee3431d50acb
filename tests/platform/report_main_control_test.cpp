// The main window's control rptPayroll: bound to gcnPayroll and the login's
// pay book, with the program's own functions, and reset with the globals.
#include "platform/report/errors.h"
#include "platform/report/render.h"
#include "report_fixture.h"
#include "shell/globals.h"
#include "shell/report_control.h"

namespace {

class RecordingSink : public report::PrintSink {
public:
    void print(const report::PageModel& model) override { printed.push_back(model); }
    std::vector<report::PageModel> printed;
};

class MainReportControl : public test::ReportFixture {
protected:
    void TearDown() override
    {
        report::setPrintSink(nullptr);
        test::ReportFixture::TearDown();
    }
};

TEST_F(MainReportControl, ReadsThroughThePayrollConnectionAndSpellsAmounts)
{
    auto sink = std::make_shared<RecordingSink>();
    report::setPrintSink(sink);
    report::ReportControl& c = shell::rptPayroll();
    EXPECT_EQ(c.connection(), &shell::gcnPayroll());
    c.setReportFileName(folder() + "\\Reports\\slots.rpt");
    c.setDestination(report::kToPrinter);
    c.setFormulas(0, "Rendal=AmountInWords(1000)");
    c.run();
    ASSERT_EQ(sink->printed.size(), 1u);
    EXPECT_EQ(report::pageLines(sink->printed[0].pages[0]).first(), "Rendal:One Thousand  Only.");

    // A fault of the program's function is a fault of the run.
    c.setFormulas(0, "Rendal=AmountInWords(-1)");
    try {
        c.run();
        FAIL();
    } catch (const report::ReportError& e) {
        EXPECT_EQ(e.number(), report::kExpressionFailed);
    }
}

TEST_F(MainReportControl, TheSecondPayBookReadsTheTwins)
{
    shell::g().gbFirstPayBook = false;
    const report::TableMap map = shell::rptPayroll().tableMap();
    EXPECT_NE(std::find(map.begin(), map.end(), std::pair<QString, QString>("pay_master", "pay_masterd")), map.end());
    EXPECT_NE(std::find(map.begin(), map.end(), std::pair<QString, QString>("pay_result", "pay_resultd")), map.end());
    shell::g().gbFirstPayBook = true;
    const report::TableMap first = shell::rptPayroll().tableMap();
    EXPECT_NE(std::find(first.begin(), first.end(), std::pair<QString, QString>("pay_master", "pay_master")),
              first.end());
}

TEST_F(MainReportControl, ResetWithTheGlobals)
{
    shell::rptPayroll().setReportFileName("x.rpt");
    shell::rptPayroll().setFormulas(5, "a=1");
    shell::resetGlobals();
    EXPECT_EQ(shell::rptPayroll().reportFileName(), "");
    EXPECT_EQ(shell::rptPayroll().formulas(5), "");
    EXPECT_EQ(shell::rptPayroll().connection(), &shell::gcnPayroll());
}

}  // namespace
