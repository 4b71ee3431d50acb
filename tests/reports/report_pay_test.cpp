// The structure reports' pay computation on pay_temp rows, case by case in a
// 30-day month (today is 15 June 2021), every figure worked beside it from
// the rates the row carries. The setup starts as the pay-run tests' (every
// head to whole rupees; PF on basic and DA at 12 %, to whole rupees).
#include "report_fixture.h"

#include "reports/report_pay.h"
#include "reports/work_tables.h"

namespace {

using namespace reports;
using namespace reports::testing;

const QDate kToday(2021, 6, 15);

class ReportPay : public ReportRunTest {
protected:
    void SetUp() override
    {
        ReportRunTest::SetUp();
        if (IsSkipped())
            return;
        useSessionWorkTables(conn());
        insert("pay_formula", {{"CODE", "A"}, {"FORM", " BASIC * 0.1 "}});
    }

    // A row of the structure reports: the pay master's rates, all paid days.
    void row(const Values& values, const QString& code = "E01")
    {
        Values v = {{"PAYCODE", code},   {"MON_YEAR", kJune}, {"VBASIC", 15000},    {"VTDAYS", 30},
                    {"VOT_RATE", 0},     {"VDA_RATE", 0},     {"VHRA_RATE", 0},     {"VCONV_RATE", 0},
                    {"VMED_RATE", 0},    {"PF_ALLOWED", "N"}, {"ESI_ALLOWED", "N"}, {"PROF_TAX_ALLOWED", "N"},
                    {"VPF_ALLOWED", "N"}};
        insert("pay_temp", overridden(v, values));
    }

    double column(const QString& name, const QString& code = "E01")
    {
        return scalar("SELECT " + name + " FROM pay_temp WHERE PAYCODE = ?", {code}).toDouble();
    }
};

TEST_F(ReportPay, TheRowsRatesPriced)
{
    struct Case {
        const char* what;
        Values setup;
        Values row;
        std::vector<std::pair<const char*, double>> expected;
    } cases[] = {
        {"30 of 30 days: every head at its rate, fixed or not",
         {},
         {{"VDA_RATE", 3000}, {"VHRA_RATE", 6000}, {"VHRA_F", "F"}, {"VCONV_RATE", 1600}, {"VMED_RATE", 1250}},
         {{"VSALARY", 15000}, {"VDA_AMT", 3000}, {"VHRA_AMT", 6000}, {"VCONV_AMT", 1600}, {"VMED_AMT", 1250}}},
        {"15 of 30 days: halves, a fixed HRA whole",
         {},
         {{"VTDAYS", 15}, {"VDA_RATE", 3000}, {"VHRA_RATE", 6000}, {"VHRA_F", "F"}},
         {{"VSALARY", 7500}, {"VDA_AMT", 1500}, {"VHRA_AMT", 6000}, {"VTDAYS", 15}}},
        {"earning codes: '0', ' ' and none take the rate, A its formula, Q (no formula) 0",
         {},
         {{"VI_1", 500},
          {"VIT_1", "0"},
          {"VI_2", 600},
          {"VIT_2", " "},
          {"VI_3", 700},
          {"VIT_3", ""},
          {"VI_4", 800},
          {"VIT_4", "A"},  // 15000 x 0.1
          {"VI_5", 900},
          {"VIT_5", "Q"}},
         {{"VI_1_AMT", 500}, {"VI_2_AMT", 600}, {"VI_3_AMT", 700}, {"VI_4_AMT", 1500}, {"VI_5_AMT", 0}}},
        {"no OT formula: the rate itself, whatever the hours",
         {},
         {{"VOT_RATE", 500}, {"VOT", 7.30}},
         {{"VOT_AMT", 500}}},
        {"PF wages 20000 over the limit 15000, not fixed",
         {{"PFREL", "1"}, {"PFFIXED", "N"}, {"EPF", 8.33}},
         {{"VBASIC", 20000}, {"PF_ALLOWED", "Y"}},
         // PF 12 % of 20000 = 2400; EPF 8.33 % of 15000 = 1249.5 -> 1250;
         // FPF 2400 - 1250 = 1150.
         {{"VPF_AMT", 2400}, {"VEPF_AMT", 1250}, {"VFPF_AMT", 1150}, {"AMTONPF", 20000}}},
        {"PF fixed at the limit",
         {{"PFREL", "1"}, {"PFFIXED", "Y"}, {"EPF", 8.33}},
         {{"VBASIC", 20000}, {"PF_ALLOWED", "Y"}},
         // 12 % of 15000 = 1800; FPF 1800 - 1250 = 550.
         {{"VPF_AMT", 1800}, {"VEPF_AMT", 1250}, {"VFPF_AMT", 550}, {"AMTONPF", 15000}}},
        {"VPF at the setup's 5 % of the whole wage goes to FPF",
         {{"PFREL", "1"}, {"PFFIXED", "N"}, {"EPF", 8.33}, {"VPF", 5}},
         {{"VBASIC", 20000}, {"PF_ALLOWED", "Y"}, {"VPF_ALLOWED", "Y"}},
         // VPF 1000; FPF 1150 + 1000; PF stays 2400.
         {{"VPF_AMT", 2400}, {"VVPF_AMT", 1000}, {"VFPF_AMT", 2150}}},
        {"ESI wages 22000 above the limit 21000 in June: no ESI, wages kept",
         {{"ESIREL", "1"}, {"ESILIMIT", 21000}},
         {{"VBASIC", 22000}, {"ESI_ALLOWED", "Y"}, {"VOT_RATE", 500}},
         // No ESI, so no ESI on overtime either.
         {{"VESI_AMT", 0}, {"AMTONESI", 22000}, {"ESIONOT", 0}}},
        {"the same in April: wages 0",
         {{"ESIREL", "1"}, {"ESILIMIT", 21000}},
         {{"VBASIC", 22000}, {"ESI_ALLOWED", "Y"}, {"MON_YEAR", QDate(2021, 4, 1)}},
         {{"VESI_AMT", 0}, {"AMTONESI", 0}}},
        {"ESI within the limit, and on overtime at the employer's rate",
         {{"ESIREL", "1"}, {"ESILIMIT", 21000}},
         {{"VBASIC", 20000}, {"ESI_ALLOWED", "Y"}, {"VOT_RATE", 500}},
         // 0.75 % of 20000 = 150; 3.25 % of 500 = 16.25 (to 2 decimals).
         {{"VESI_AMT", 150}, {"AMTONESI", 20000}, {"ESIONOT", 16.25}}},
        {"a gross on a slab's upper limit takes that slab",
         {},
         {{"VBASIC", 10000}, {"PROF_TAX_ALLOWED", "Y"}},
         // Gross 10000: the slab 7501 to 10000 taxes 175.
         {{"PROF_TAX_AMT", 175}}},
        {"professional tax not allowed", {}, {{"VBASIC", 10000}}, {{"PROF_TAX_AMT", 0}, {"VFINE", 0}, {"VADVANCE", 0}}},
    };
    for (const Case& c : cases) {
        conn().execute("DELETE FROM pay_temp");
        for (const auto& [column, value] : c.setup)
            conn().execute("UPDATE pay_setup SET " + column + " = ?", {value});
        row(c.row);
        EXPECT_EQ(ComputeReportPay(conn(), kToday), 1) << c.what;
        for (const auto& [name, value] : c.expected)
            EXPECT_DOUBLE_EQ(column(name), value) << c.what << ": " << name;
    }
}

TEST_F(ReportPay, APaycodeTwiceGetsTheLastPricingInBothRows)
{
    row({{"VBASIC", 15000}});
    row({{"VBASIC", 9000}});
    EXPECT_EQ(ComputeReportPay(conn(), kToday), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_temp WHERE VSALARY = 9000").toInt(), 2);
}

}  // namespace

// Rows the database refuses are shown once and every other row is still
// priced and kept, on either back end (a refused statement must not take the
// rest of the run's writes with it). Three hundred rows, so that refused
// rows fall in more than one of the steps the rows are written in, with rows
// before and after them.
TEST_F(ReportPay, RefusedRowsLeaveTheOthersPriced)
{
    // Every row is paid for all 30 days, so each is priced at its own basic.
    const int rows = 300;
    for (int i = 1; i <= rows; ++i)
        row({{"VBASIC", 10000 + i}}, QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')));
    if (conn().backend() == db::Backend::SQLite) {
        conn().execute(
            "CREATE TEMP TRIGGER refuse_rows BEFORE UPDATE ON pay_temp WHEN NEW.PAYCODE IN ('R002', 'R270') "
            "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    } else {
        conn().execute(
            "CREATE OR REPLACE FUNCTION pg_temp.refuse_rows() RETURNS trigger AS $$ BEGIN IF NEW.PAYCODE IN "
            "('R002', 'R270') THEN RAISE EXCEPTION 'refused by the test'; END IF; RETURN NEW; END $$ "
            "LANGUAGE plpgsql");
        conn().execute(
            "CREATE TRIGGER refuse_rows BEFORE UPDATE ON pay_temp FOR EACH ROW EXECUTE FUNCTION "
            "pg_temp.refuse_rows()");
    }
    for (const bool insideARun : {false, true}) {
        conn().execute("UPDATE pay_temp SET VSALARY = NULL WHERE PAYCODE NOT IN ('R002', 'R270')");
        messages->expectContaining("refused by the test");
        if (insideARun) {
            db::Transaction run(conn());
            EXPECT_EQ(ComputeReportPay(conn(), kToday), rows);
            EXPECT_NO_THROW(run.commit());
        } else {
            EXPECT_EQ(ComputeReportPay(conn(), kToday), rows);
        }
        messages->verify();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_temp WHERE VSALARY = VBASIC").toInt(), rows - 2) << insideARun;
        // The refused rows stay as they came, unpriced.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_temp WHERE VSALARY IS NULL AND PAYCODE IN ('R002', 'R270')").toInt(),
                  2)
            << insideARun;
    }
}
