// The separation reports on the worked leaver (separation_fixture.h): the
// leave encashment of his year, the gratuity statement, the full and final
// statement with his last month and the summary, through Generate on the
// pages they print; the login's and "WithOut F.F."'s narrowing.
#include "separation_fixture.h"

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

    // Gratuity: joined 01/03/2018, 7 years as on 14/06/2025 on wages 12,000.
    sink->printed.clear();
    ASSERT_TRUE(generate(yearly("YearlyRep2")).ran);
    lines = printedLines();
    EXPECT_EQ(slotSink->selections[2], "");
    EXPECT_EQ(lineStarting(lines, "E01"),
              "E01 Employee E01 01/03/2018 14/06/2025 7 10,000.00 2,000.00 12,000.00 48,462.00");

    // The full and final statement of who left in June 2025: pay_temp holds
    // his June row whatever the period typed.
    sink->printed.clear();
    RunInputs statement = leftInJune("YearlyRep3");
    statement.from = QDate(2021, 6, 1);
    statement.to = QDate(2021, 6, 30);
    ASSERT_TRUE(generate(statement).ran);
    EXPECT_EQ(slotSink->files[3], "FullnFinal.rpt");
    EXPECT_EQ(slotSink->selections[3], "{pay_fullfinal.leaving_date} in Date(2025,06,01) to Date (2025,06,30)");
    EXPECT_EQ(slotSink->slotTexts[3][0], "Rendal='Full and Final  Statement'");
    const auto row = conn().queryRow("SELECT * FROM pay_temp");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->date("MON_YEAR"), QDate(2025, 6, 1));
    const std::pair<const char*, double> june[] = {{"VSALARY", 4667},     {"VDA_AMT", 933}, {"VHRA_AMT", 1867},
                                                   {"VCONV_AMT", 373},    {"VPF_AMT", 672}, {"VESI_AMT", 56},
                                                   {"PROF_TAX_AMT", 175}, {"VFINE", 1000},  {"VD_1_AMT", 300}};
    for (const auto& [column, value] : june)
        EXPECT_EQ(row->number(column), value) << column;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_temp").toInt(), 1);
    EXPECT_EQ(lineStarting(printedLines(), "Net payable"), "Net payable 51,345.00");

    // The summary: one line, the same amounts.
    sink->printed.clear();
    ASSERT_TRUE(generate(leftInJune("YearlyRep5")).ran);
    EXPECT_EQ(lineStarting(printedLines(), "E01"),
              "E01 Employee E01 14/06/2025 5,637.00 6,400.00 48,462.00 -6,154.00 0.00 3,000.00 0.00 51,345.00");
}

}  // namespace
