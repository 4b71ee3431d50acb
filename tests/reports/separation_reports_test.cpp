// The separation reports on the worked leaver (separation_fixture.h): the
// leave encashment of his year, the gratuity statement, the full and final
// statement with his last month and the summary, through Generate on the
// pages they print; the login's and "WithOut F.F."'s narrowing.
#include "golden_pages.h"
#include "separation_fixture.h"

#include "reports/frm_pay_report.h"
#include "reports/hand_over.h"

#include <QDateEdit>
#include <QRadioButton>

#include <QProcess>
#include <QRegularExpression>

#include <QFile>

namespace {

using namespace reports;
using namespace reports::testing;

// The printed line that starts with `start`.
QString lineStarting(const QStringList& lines, const QString& start)
{
    for (const QString& l : lines) {
        if (l.startsWith(start))
            return l;
    }
    return "(no line starts with " + start + ")";
}

TEST_F(Separation, TheWorkedLeaverInEachStatement)
{
    // The encashment of 2025-2026: 12 days of EL, 6,400.00, no PF or ESI.
    ASSERT_TRUE(generate(yearly("YearlyRep1")).ran);
    EXPECT_EQ(slotSink->files[0], "LeaveEncash.rpt");
    EXPECT_EQ(slotSink->selections[0], "{pay_LeaveEncashment.acc_year}='20252026'");
    EXPECT_EQ(slotSink->slotTexts[0][0], "Rendal='Leave Encashment for Accounting Year 2025-2026'");
    QStringList lines = printedLines();
    EXPECT_TRUE(lines.contains("Leave Encashment for Accounting Year 2025-2026 Page 1 of 1"));
    EXPECT_EQ(lineStarting(lines, "E01"), "E01 Employee E01 EL 12.00 6,400.00 0.00 0.00 6,400.00 01/07/2025");
    EXPECT_EQ(lineStarting(lines, "Total"), "Total: 1 employees 6,400.00 0.00 0.00 6,400.00");

    // Another year selects nothing.
    sink->printed.clear();
    RunInputs other = yearly("YearlyRep1");
    other.accYearFrom = "2024";
    other.accYearTo = "2025";
    ASSERT_TRUE(generate(other).ran);
    EXPECT_EQ(lineStarting(printedLines(), "E01"), "(no line starts with E01)");

    // Empty year boxes give an empty year, which no encashment has.
    sink->printed.clear();
    other.accYearFrom.clear();
    other.accYearTo.clear();
    ASSERT_TRUE(generate(other).ran);
    EXPECT_EQ(slotSink->selections.back(), "{pay_LeaveEncashment.acc_year}=''");
    EXPECT_EQ(lineStarting(printedLines(), "E01"), "(no line starts with E01)");

    // Gratuity: joined 01/03/2018, 7 years as on 14/06/2025 on wages 12,000.
    sink->printed.clear();
    ASSERT_TRUE(generate(yearly("YearlyRep2")).ran);
    lines = printedLines();
    EXPECT_EQ(slotSink->selections[3], "");
    EXPECT_EQ(lineStarting(lines, "E01"),
              "E01 Employee E01 01/03/2018 14/06/2025 7 10,000.00 2,000.00 12,000.00 48,462.00");

    // The full and final statement of who left in June 2025: pay_temp holds
    // his June row whatever the period typed.
    sink->printed.clear();
    RunInputs statement = leftInJune("YearlyRep3");
    statement.from = QDate(2021, 6, 1);
    statement.to = QDate(2021, 6, 30);
    ASSERT_TRUE(generate(statement).ran);
    EXPECT_EQ(slotSink->files[4], "FullnFinal.rpt");
    EXPECT_EQ(slotSink->selections[4], "{pay_fullfinal.leaving_date} in Date(2025,06,01) to Date (2025,06,30)");
    EXPECT_EQ(slotSink->slotTexts[4][0], "Rendal='Full and Final  Statement'");
    const auto row = conn().queryRow("SELECT * FROM pay_temp");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->date("MON_YEAR"), QDate(2025, 6, 1));
    const std::pair<const char*, double> june[] = {{"VSALARY", 4667},     {"VDA_AMT", 933}, {"VHRA_AMT", 1867},
                                                   {"VCONV_AMT", 373},    {"VPF_AMT", 672}, {"VESI_AMT", 56},
                                                   {"PROF_TAX_AMT", 175}, {"VFINE", 1000},  {"VD_1_AMT", 300}};
    for (const auto& [column, value] : june)
        EXPECT_EQ(row->number(column), value) << column;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_temp").toInt(), 1);
    EXPECT_EQ(lineStarting(printedLines(), "Net payable"), "Net payable 51,617.00");

    // The summary: one line, the same amounts.
    sink->printed.clear();
    ASSERT_TRUE(generate(leftInJune("YearlyRep5")).ran);
    EXPECT_EQ(lineStarting(printedLines(), "E01"),
              "E01 Employee E01 14/06/2025 5,909.00 6,400.00 48,462.00 -6,154.00 0.00 3,000.00 0.00 51,617.00");
}

// The full and final statement and the gratuity statement of the worked
// leaver, page by page.
TEST_F(Separation, GoldenPages)
{
    ASSERT_TRUE(generate(leftInJune("YearlyRep3")).ran);
    expectGoldenPages(sink->printed, "FullnFinal");
    sink->printed.clear();
    ASSERT_TRUE(generate(yearly("YearlyRep2")).ran);
    expectGoldenPages(sink->printed, "Gratuity");
}

// Voluntary PF is part of the PF deducted: the statement shows it beside
// the PF and counts it once in the total, which agrees with the net salary.
TEST_F(Separation, VoluntaryPfIsDeductedOnce)
{
    // The worked leaver settled again with voluntary PF at 10 % of the PF
    // wage.
    settlement::undoSettlement(conn(), "E01");
    conn().execute("UPDATE " + book().payMaster + " SET VPF_ALLOWED = 'Y', VPF_Per = 10 WHERE PAYCODE = 'E01'");
    conn().execute("UPDATE " + book().payResult + " SET VPF_ALLOWED = 'Y' WHERE PAYCODE = 'E01' AND MON_YEAR = ?",
                   {QDate(2025, 6, 1)});
    settle("E01");

    ASSERT_TRUE(generate(leftInJune("YearlyRep3")).ran);
    const QStringList lines = printedLines();
    // Voluntary PF 10 % of basic + DA 5,600 = 560; the PF deducted 672 + 560
    // = 1,232, of which 560 voluntary.
    EXPECT_EQ(lineStarting(lines, "Basic"), "Basic 4,667.00 Provident fund 1,232.00");
    EXPECT_EQ(lineStarting(lines, "Conveyance"), "Conveyance 373.00 Voluntary PF 560.00");
    // PF 1,232 + ESI 56 + professional tax 175 + loan 1,000 + deduction 1
    // 300 = 2,763 (not 3,323 with the 560 twice); 7,840 + bonus 272 = 8,112
    // earned; 8,112 - 2,763 = 5,349.
    EXPECT_EQ(lineStarting(lines, "Total earnings"), "Total earnings 8,112.00 Total deductions 2,763.00");
    EXPECT_EQ(lineStarting(lines, "Net salary"), "Net salary of the final month 5,349.00");
    // 5,349 + 6,400 + 48,462 - 6,154 - 3,000.
    EXPECT_EQ(lineStarting(lines, "Net payable"), "Net payable 51,057.00");
}

// The statement prints the leaving month's row beside the net salary the
// settlement stored. The month processed again after the settlement keeps
// what the settlement paid, so the two agree, though the leaver was absent
// 2 days, which the pay run credits (MaxDaysForFullCalc 2) and the
// settlement does not.
TEST_F(Separation, TheStatementOfAMonthProcessedAfterTheSettlement)
{
    const QDate june(2025, 6, 1);
    settlement::undoSettlement(conn(), "E01");
    conn().execute("UPDATE " + book().payResult + " SET VABS = 2 WHERE PAYCODE = 'E01' AND MON_YEAR = ?", {june});
    settle("E01");
    payrun::RunSelection month(db::Fragment::all());
    month.paycodeFrom = "0000000000";
    month.paycodeTo = "ZZZZZZZZZZ";
    month.dateFrom = june;
    month.dateTo = QDate(2025, 6, 30);
    month.book = &book();
    {
        db::Transaction tx(conn());
        payrun::RXDoProcess(conn(), month);
        tx.commit();
    }

    ASSERT_TRUE(generate(leftInJune("YearlyRep3")).ran);
    const QStringList lines = printedLines();
    // As the worked leaver's (see separation_fixture.h), the absence not
    // paid: 14 days, DA 933 and PF 672 (not 16 days, DA 2000 / 30 x 16 =
    // 1,067 and PF 12 % of 4,667 + 1,067 = 688).
    EXPECT_EQ(lineStarting(lines, "Paid days"),
              "Paid days 14.00   Present 11.00   Weekly offs 2.00   Holidays 0.00   Leave 1.00   Absent 2.00");
    EXPECT_EQ(lineStarting(lines, "Basic"), "Basic 4,667.00 Provident fund 672.00");
    EXPECT_EQ(lineStarting(lines, "DA"), "DA 933.00 ESI 56.00");
    EXPECT_EQ(lineStarting(lines, "Total earnings"), "Total earnings 8,112.00 Total deductions 2,203.00");
    EXPECT_EQ(lineStarting(lines, "Net salary"), "Net salary of the final month 5,909.00");
}

// "WithOut F.F." keeps only active employees: a settled leaver is not, so
// the statement has nobody. A user who sees company C01 finds the C02 leaver
// neither in pay_temp nor in any statement.
TEST_F(Separation, WithoutFullAndFinalAndTheLogin)
{
    leaver("E02", "C02", "D02");
    RunInputs without = leftInJune("YearlyRep3");
    without.withFF = false;
    ASSERT_TRUE(generate(without).ran);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_temp").toInt(), 0);
    EXPECT_FALSE(printedLines().contains("Net payable 51,617.00"));

    shell::Globals& g = shell::g();
    g.gstrUserType = "H";
    g.gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "CompanyCode", {"C01"});
    sink->printed.clear();
    ASSERT_TRUE(generate(leftInJune("YearlyRep3")).ran);
    EXPECT_EQ(payTemp(), QStringList({"E01"}));
    EXPECT_EQ(pages().filter("Paycode E0").join('|').toStdString(), "Paycode E01 Name Employee E01");
    for (const char* key : {"YearlyRep1", "YearlyRep2", "YearlyRep5"}) {
        sink->printed.clear();
        ASSERT_TRUE(generate(leftInJune(key)).ran) << key;
        const QStringList lines = printedLines();
        EXPECT_EQ(lineStarting(lines, "E01").left(16), "E01 Employee E01") << key;
        EXPECT_EQ(lineStarting(lines, "E02"), "(no line starts with E02)") << key;
    }
}

// Every template of the two families (Form F aside) writes a PDF whose pages
// are the page model's and whose text carries the report's heading.
TEST_F(Separation, EveryTemplateWritesItsPdf)
{
    for (const char* table : {"pay_form16data", "pay_form16dataF"})
        insert(table, {{"PAYCODE", "E01"}, {"ACC_YEAR", "20042005"}, {"GROSS", 120000}});
    insert("pay_form16pay", {{"paycode", "E01"},
                             {"paydate", QDate(2004, 5, 7)},
                             {"acc_year", "20042005"},
                             {"amount", 1000},
                             {"bank", "Canara Bank"}});
    struct Case {
        const char* key;
        bool taxYear;
        const char* heading;
    } cases[] = {
        {"YearlyRep1", false, "Leave Encashment for Accounting Year 2025-2026"},
        {"YearlyRep2", false, "Gratuity Statement As on 14/06/2025"},
        {"YearlyRep3", false, "Full and Final Statement"},
        {"YearlyRep4", false, "FORM 'F'"},
        {"YearlyRep5", false, "Full and Final Statement"},
        {"STATURYRep1", true, "Proposed computation of income tax"},
        {"STATURYRep2", true, "FORM No. 16"},
        {"STATURYRep3", true, "Final computation of income tax"},
        {"STATURYRep4", true, "FORM No. 16"},
    };
    for (const Case& c : cases) {
        sink->printed.clear();
        RunInputs in = leftInJune(c.key);
        if (c.taxYear) {
            in.accYearFrom = "2004";
            in.accYearTo = "2005";
        }
        ASSERT_TRUE(generate(in).ran) << c.key;
        ASSERT_EQ(sink->printed.size(), 1u) << c.key;
        const report::PageModel& model = sink->printed[0];
        ASSERT_FALSE(model.pages.empty()) << c.key;
        const QString file = folder() + "/" + c.key + ".pdf";
        report::writePdf(model, file);
        QProcess info;
        info.start("pdfinfo", {file});
        ASSERT_TRUE(info.waitForFinished(60000));
        const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(infoText.contains(QRegularExpression("Pages:\\s+" + QString::number(model.pages.size()) + "\\n")))
            << c.key << " " << infoText.toStdString();
        QProcess text;
        text.start("pdftotext", {"-layout", file, "-"});
        ASSERT_TRUE(text.waitForFinished(60000));
        const QString read = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        EXPECT_TRUE(read.contains(c.heading)) << c.key << ": " << read.left(300).toStdString();
    }
}

// The report window hands its leaving-date choice to the run: "Date Range"
// with its two pickers, or "All".
TEST_F(Separation, TheWindowsLeavingDateChoice)
{
    setConnectionGlobals();
    chosenReport().key = "YearlyRep5";
    frmPayReport w;
    w.InitReportWindow(QDate(2025, 7, 10));
    w.optScreen[1]->click();
    w.OptDateRange->click();
    w.DtpFromFullFinal->setDate(QDate(2025, 6, 15));
    w.DtpToFullFinal->setDate(QDate(2025, 6, 30));
    w.cmdGenerate_Click();
    // E01 left on 14 June: outside the range.
    ASSERT_EQ(slotSink->selections.size(), 1u);
    EXPECT_EQ(slotSink->selections[0], "{pay_fullfinal.leaving_date} in Date(2025,06,15) to Date (2025,06,30)");
    EXPECT_EQ(lineStarting(printedLines(), "E01"), "(no line starts with E01)");
    w.OptAllDate->click();
    w.cmdGenerate_Click();
    ASSERT_EQ(slotSink->selections.size(), 2u);
    EXPECT_EQ(slotSink->selections[1], "");
    EXPECT_EQ(lineStarting(printedLines(1), "E01").left(16), "E01 Employee E01");
}

}  // namespace
