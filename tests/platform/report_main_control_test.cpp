// The main window's control rptPayroll: bound to gcnPayroll and the login's
// pay book, with the program's own functions, and reset with the globals.
#include "platform/report/errors.h"
#include "platform/report/render.h"
#include "report_fixture.h"
#include "shell/globals.h"
#include "shell/report_control.h"

#include <QFile>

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

    // A negative amount is spelled as its size after "Minus".
    c.setFormulas(0, "Rendal=AmountInWords(-1)");
    c.run();
    ASSERT_EQ(sink->printed.size(), 2u);
    EXPECT_EQ(report::pageLines(sink->printed[1].pages[0]).first(), "Rendal:Minus One Only.");
}

// A value one record cannot have worked out costs no other record its page:
// it prints blank, and one box after the output names the record and the
// value. 10^15 rupees and more are not spelled; the fixture's E07 earns
// 1,00,00,000, which the template multiplies to 10^15.
TEST_F(MainReportControl, AValueOneRecordCannotHaveWorkedOutPrintsBlankAndIsNamed)
{
    QFile f(folder() + "/Reports/words.rpt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "<report record=\"{rpt_pay.PAYCODE} &amp; ' of ' &amp; {rpt_emp.EMPNAME}\">\n"
        "  <data table=\"rpt_pay\"><join table=\"rpt_emp\" on=\"PAYCODE=PAYCODE\"/></data>\n"
        "  <detail height=\"6\">\n"
        "    <text x=\"0\" y=\"0\" w=\"20\" h=\"5\" value=\"{rpt_pay.PAYCODE}\"/>\n"
        "    <text x=\"20\" y=\"0\" w=\"170\" h=\"5\" value=\"AmountInWords({rpt_pay.BASIC} * 100000000)\"/>\n"
        "  </detail>\n"
        "</report>\n");
    f.close();
    auto sink = std::make_shared<RecordingSink>();
    report::setPrintSink(sink);
    report::ReportControl& c = shell::rptPayroll();
    c.reset();
    c.setReportFileName(folder() + "/Reports/words.rpt");
    c.setSelectionFormula(april());
    c.setSortFields(0, "+{rpt_pay.PAYCODE}");
    c.setDestination(report::kToPrinter);
    messages->expect(
        "These values could not be worked out and print blank; the rest of the report printed:\n"
        "Page 1, E07 of Gita D'Souza: the value AmountInWords({rpt_pay.BASIC} * 100000000) (line 5): "
        "AmountInWords: Invalid procedure call or argument");
    c.run();
    messages->verify();
    ASSERT_EQ(sink->printed.size(), 1u);
    const QStringList lines = report::pageLines(sink->printed[0].pages[0]);
    ASSERT_EQ(lines.size(), 7);
    // E02's 1,000 x 10^8 = 10^11 = ten thousand crore, nothing below.
    EXPECT_EQ(lines[1], "E02 Ten Thousand  Crore  Only.");
    // E05 has no pay: nothing is zero.
    EXPECT_EQ(lines[4], "E05 Zero Only.");
    EXPECT_EQ(lines[6], "E07");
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
