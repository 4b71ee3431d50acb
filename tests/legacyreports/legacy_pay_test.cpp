// The older window prices the pay master with the report pay computation
// and two rules of its own: amounts rounded in the program with a half going
// to the even neighbour, and the formulas of earning heads 1 to 4 seeing the
// month's days less the row's weekly offs and SL days. Each case prices the
// same pay_temp row both ways in a 30-day month (today 15 April 2021).
#include "legacy_fixture.h"

#include "reports/report_pay.h"

namespace {

using namespace legacyreports::testing;

const QDate kToday(2021, 4, 15);

class LegacyPay : public LegacyRunTest {
protected:
    void SetUp() override
    {
        LegacyRunTest::SetUp();
        if (IsSkipped())
            return;
        reports::useSessionWorkTables(conn());
        insert("pay_formula", {{"CODE", "M"}, {"FORM", " MON_DAY "}});
    }

    // The row priced under `rules`: the columns asked for.
    std::vector<double> priced(const Values& row, const QStringList& columns, const reports::ReportPayRules& rules)
    {
        conn().execute("DELETE FROM pay_temp");
        Values v = {{"PAYCODE", "E01"},   {"MON_YEAR", kApril}, {"VBASIC", 15000},    {"VTDAYS", 30},
                    {"VOT_RATE", 0},      {"PF_ALLOWED", "N"},  {"ESI_ALLOWED", "N"}, {"PROF_TAX_ALLOWED", "N"},
                    {"VPF_ALLOWED", "N"}, {"VDA_RATE", 0},      {"VHRA_RATE", 0},     {"VCONV_RATE", 0},
                    {"VMED_RATE", 0}};
        insert("pay_temp", reports::testing::overridden(v, row));
        reports::ComputeReportPay(conn(), kToday, rules);
        std::vector<double> out;
        for (const QString& c : columns)
            out.push_back(number("SELECT " + c + " FROM pay_temp"));
        return out;
    }
};

TEST_F(LegacyPay, HalvesToEvenAndTheFirstFourEarningsDays)
{
    struct Case {
        const char* what;
        const char* setup;  // an update of pay_setup, or empty
        Values row;
        QStringList columns;
        std::vector<double> runner, legacy;
    } cases[] = {
        {"a head of 2.5 to whole rupees: 3 away from zero, 2 to even; 3.5 gives 4 both ways",
         "",
         {{"VI_1", 2.5}, {"VI_3", 3.5}},
         {"VI_1_AMT", "VI_3_AMT"},
         {3, 4},
         {2, 4}},
        // A DA of 0.25 for 15 of 30 days is 0.125.
        {"0.125 to paise: 0.13 away from zero, 0.12 to even",
         "DA_RND = 'N'",
         {{"VDA_RATE", 0.25}, {"VTDAYS", 15}},
         {"VDA_AMT"},
         {0.13},
         {0.12}},
        // 12.5 % of a basic of 100 is 12.5, PF to whole rupees.
        {"a PF of 12.5 with PFRND 0: 13 and 12",
         "PF = 12.5, PFREL = '1', PFFIXED = 'N', PFRND = 0",
         {{"VBASIC", 100}, {"PF_ALLOWED", "Y"}},
         {"VPF_AMT"},
         {13},
         {12}},
        // 30 days less 4 weekly offs and 1 SL day: 25 for earning 2, while
        // earning 5 sees the month's 30.
        {"MON_DAY less VWO and VSL for earnings 1 to 4 only",
         "",
         {{"VIT_2", "M"}, {"VIT_5", "M"}, {"VWO", 4}, {"VSL", 1}},
         {"VI_2_AMT", "VI_5_AMT"},
         {30, 30},
         {25, 30}},
        {"empty VWO and VSL take nothing off",
         "",
         {{"VIT_1", "M"}, {"VIT_4", "M"}},
         {"VI_1_AMT", "VI_4_AMT"},
         {30, 30},
         {30, 30}},
    };
    for (const Case& c : cases) {
        if (*c.setup)
            conn().execute(QStringLiteral("UPDATE pay_setup SET ") + c.setup);
        EXPECT_EQ(priced(c.row, c.columns, {}), c.runner) << c.what;
        EXPECT_EQ(priced(c.row, c.columns, {.roundHalfToEven = true, .firstEarningsLessWoAndSl = true}), c.legacy)
            << c.what;
    }
}

}  // namespace
