// The recomputation of one work row through the salary engine's arrear
// variant: the month's capture, each rule worked by hand, and where the
// arrear differs from the pay run on the same inputs.
#include "arrears/arrear_entry.h"
#include "arrears_fixture.h"
#include "payrun/capture.h"
#include "payrun/engine.h"
#include "payrun/salary.h"

namespace {

using namespace arrears;
using arrears::testing::ArrearsTest;
using payrun::testing::Values;

class Recompute : public ArrearsTest {
protected:
    void SetUp() override
    {
        ArrearsTest::SetUp();
        employee("E01", QDate(2015, 1, 1));
    }

    // The work row of one APPLY for E01.
    db::Row apply(const QDate& month, std::optional<double> paidDays, const ArrearRates& rates,
                  const QString& session = "S1")
    {
        ArrearRequest q;
        q.session = session;
        q.paycode = "E01";
        q.payableMonth = QDate(2026, 3, 1);
        q.forMonth = month;
        q.rates = rates;
        q.paidDays = paidDays;
        EXPECT_TRUE(applyArrear(conn(), q));
        const auto row =
            conn().queryRow("SELECT * FROM arreartemp WHERE SESSIONKEY = ? AND PAYCODE = 'E01'", {session});
        EXPECT_TRUE(row);
        return row.value_or(db::Row());
    }
};

// Rules the cases change one at a time: nothing capped, nothing rounded to
// whole rupees, PF and ESI on basic, HRA and DA, conveyance reimbursed.
const Values kRules = {{"PFREL", "11100"},
                       {"ESIREL", "11100"},
                       {"PF", 12},
                       {"EPF", 3.67},
                       {"FPF", 8.33},
                       {"PFFIXED", "N"},
                       {"EPFFixed", "N"},
                       {"FPFFixed", "N"},
                       {"PFRND", 0},
                       {"ESIE", 0.75},
                       {"ESIRND", 2},
                       {"BASIC_RND", "N"},
                       {"DA_RND", "N"},
                       {"HRA_RND", "N"},
                       {"CONV_RND", "N"},
                       {"EARN1_RND", "N"},
                       {"EPF58", "N"},
                       {"ESIFIXED", "N"},
                       {"REIMBREL", "100000000000"}};

ArrearRates rates(double basic, double da = 0, double hra = 0, double conv = 0, double earn1 = 0)
{
    ArrearRates r{};
    r[0] = basic;
    r[1] = da;
    r[2] = hra;
    r[3] = conv;
    r[5] = earn1;
    return r;
}

// Each rule on its own, worked by hand; the pay master gives the codes and
// switches (no VPF, PF and ESI unless the case says otherwise).
TEST_F(Recompute, RulesWorkedByHand)
{
    struct Case {
        const char* what;
        Values setup, master;
        QDate month;
        double paidDays;
        ArrearRates rates;
        std::vector<std::pair<const char*, double>> expected;
        QDate birth{1970, 5, 10};
    };
    const QDate june(2025, 6, 1), january(2025, 1, 1);  // 30 and 31 days
    const std::vector<Case> cases = {
        {"3000 / 30 * 15 = 1500, whole rupees", {{"BASIC_RND", "Y"}}, {}, june, 15, rates(3000), {{"VSALARY", 1500}}},
        {"1000 / 31 * 10 = 322.580.. to paise", {}, {}, january, 10, rates(1000), {{"VSALARY", 322.58}}},
        {"DA flagged F is paid in full", {}, {{"VDA_F", "F"}}, june, 10, rates(0, 600), {{"VDA_AMT", 600}}},
        {"HRA without F: 600 / 30 * 10 = 200", {}, {{"VHRA_F", ""}}, june, 10, rates(0, 0, 600), {{"VHRA_AMT", 200}}},
        {"an earning without formula earns its rate",
         {},
         {{"VIT_1", ""}},
         june,
         10,
         rates(0, 0, 0, 0, 200),
         {{"VI_1_AMT", 200}}},
        // Conveyance is reimbursed in the pay run (REIMBREL); the arrear pays it.
        {"conveyance whatever REIMBREL says: 300 / 30 * 15",
         {},
         {{"VCONV_F", ""}},
         june,
         15,
         rates(0, 0, 0, 300),
         {{"VCONV_AMT", 150}}},
        // Basic 1500 (3000 / 30 * 15), HRA 300, DA 200: PF base 2000.
        {"PF on the PFREL heads: 12 % of 2000",
         {{"BASIC_RND", "Y"}},
         {{"VDA_F", ""}, {"VHRA_F", ""}},
         june,
         15,
         rates(3000, 400, 600),
         {{"AMTONPF", 2000}, {"VPF_AMT", 240}}},
        {"PF capped at 1800: 216",
         {{"BASIC_RND", "Y"}, {"PFFIXED", "Y"}, {"PFLIMIT", 1800}},
         {{"VDA_F", ""}, {"VHRA_F", ""}},
         june,
         15,
         rates(3000, 400, 600),
         {{"AMTONPF", 1800}, {"VPF_AMT", 216}}},
        // PF 240.00, FPF 8.33 % of 1000 = 83.30, EPF 3.67 % of 2000 = 73.40;
        // 73.40 + 83.30 is not 240.00, so EPF = 240.00 - 83.30 = 156.70.
        {"EPF balanced to PF less FPF",
         {{"PFRND", 2}, {"FPFFixed", "Y"}, {"FPFLimit", 1000}, {"PFREL", "1"}},
         {},
         june,
         30,
         rates(2000),
         {{"VPF_AMT", 240}, {"VFPF_AMT", 83.30}, {"VEPF_AMT", 156.70}, {"AmtOnEPF", 2000}, {"AMTonFpf", 1000}}},
        // The EPF rate alone makes no pair with the FPF rate (12 + 8.33 is
        // not 12): PF 12 % of 2000 = 240, FPF 166.6 -> 167, EPF 240 -> 240 -
        // 167 = 73.
        {"EPF balanced whatever the rates",
         {{"EPF", 12}, {"PFREL", "1"}},
         {},
         june,
         30,
         rates(2000),
         {{"VPF_AMT", 240}, {"VFPF_AMT", 167}, {"VEPF_AMT", 73}}},
        {"ESI 1.75 % of 3000 = 52.50, raised to 53",
         {{"ESIE", 1.75}, {"ESIREL", "1"}},
         {},
         june,
         30,
         rates(3000),
         {{"AMTONESI", 3000}, {"VESI_AMT", 53}}},
        // The pay run does not cap the ESI wage; the arrear prices its ESI
        // on the capped wage and keeps the whole wage as the ESI base.
        {"ESI on the wage capped at 2000: 1.75 % of 2000 = 35, base 3000",
         {{"ESIE", 1.75}, {"ESIREL", "1"}, {"ESIFIXED", "Y"}, {"ESILIMIT", 2000}},
         {},
         june,
         30,
         rates(3000),
         {{"AMTONESI", 3000}, {"VESI_AMT", 35}}},
        {"ESIFIXED N: no cap, 1.75 % of 3000 = 52.50 -> 53",
         {{"ESIE", 1.75}, {"ESIREL", "1"}, {"ESIFIXED", "N"}, {"ESILIMIT", 2000}},
         {},
         june,
         30,
         rates(3000),
         {{"AMTONESI", 3000}, {"VESI_AMT", 53}}},
        // PF 12 % of 2000 = 240, EPF 3.67 % of 2400 = 88, FPF 8.33 % of 2400
        // = 200, so EPF = 240 - 200 = 40; VPF 2 % of the whole 2400 = 48 goes
        // into the PF: 288. The pay run would take its PF wage from the limit
        // (2000) because the basic rate exceeds it.
        {"VPF 2 % beside a PF limit of 2000",
         {{"PFREL", "1"}, {"PFFIXED", "Y"}, {"PFLIMIT", 2000}, {"FPFFixed", "Y"}, {"FPFLimit", 15000}},
         {{"VPF_ALLOWED", "Y"}, {"VPF_Per", 2}, {"FlatVPF", 0}},
         june,
         30,
         rates(2400),
         {{"VPF_AMT", 288}, {"VVPF_AMT", 48}, {"VEPF_AMT", 40}, {"AMTONPF", 2000}}},
        {"a flat VPF is the VPF",
         {{"PFREL", "1"}},
         {{"VPF_ALLOWED", "Y"}, {"VPF_Per", 2}, {"FlatVPF", 75}},
         june,
         30,
         rates(2000),
         {{"VVPF_AMT", 75}, {"VPF_AMT", 315}}},
        // The pension share ends with the month in which the employee
        // completes 58: PF 240, FPF 167, EPF 73, then FPF moves into EPF.
        {"past 58: FPF into EPF",
         {{"EPF58", "Y"}, {"PFREL", "1"}},
         {},
         {2024, 3, 1},
         31,
         rates(2000),
         {{"VPF_AMT", 240}, {"VEPF_AMT", 240}, {"VFPF_AMT", 0}, {"AMTonFpf", 0}},
         {1965, 6, 15}},
        {"58 only in December: FPF stays",
         {{"EPF58", "Y"}, {"PFREL", "1"}},
         {},
         {2024, 3, 1},
         31,
         rates(2000),
         {{"VEPF_AMT", 73}, {"VFPF_AMT", 167}, {"AMTonFpf", 2000}},
         {1966, 12, 15}},
        {"no PF, no ESI",
         {},
         {{"PF_ALLOWED", "N"}, {"ESI_ALLOWED", "N"}},
         june,
         30,
         rates(2000),
         {{"VPF_AMT", 0}, {"AMTONPF", 0}, {"VESI_AMT", 0}, {"AMTONESI", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup(kRules);
        if (!c.setup.empty())
            setup(c.setup);
        conn().execute("UPDATE tblEmployee SET DATEOFBIRTH = ?", {c.birth});
        conn().execute("DELETE FROM " + book().payMaster);
        Values master = {{"VIT_1", ""}, {"PF_ALLOWED", "Y"}, {"ESI_ALLOWED", "Y"}, {"VPF_ALLOWED", "N"}};
        master.insert(master.end(), c.master.begin(), c.master.end());
        payMaster("E01", master);
        const db::Row row = apply(c.month, c.paidDays, c.rates);
        for (const auto& [column, value] : c.expected)
            EXPECT_NEAR(row.number(column), value, 1e-9) << column;
    }
}

// Basic 15000 above an ESI limit of 10000 with ESIFIXED "Y": the arrear's
// ESI is priced on 10000 and its ESI base is the true wage of 15000, which
// the payable month's ESI base then carries.
TEST_F(Recompute, TheArrearsEsiBaseIsTheWholeWage)
{
    setup(kRules);
    setup({{"ESIREL", "1"}, {"ESIE", 0.75}, {"ESIFIXED", "Y"}, {"ESILIMIT", 10000}});
    payMaster("E01", {{"VIT_1", ""}, {"PF_ALLOWED", "N"}, {"ESI_ALLOWED", "Y"}, {"VPF_ALLOWED", "N"}});
    const QDate june(2025, 6, 1);
    // June, 30 days of 30: basic 15000 / 30 * 30 = 15000.00; ESI 0.75 % of
    // the capped 10000 = 75.00, a whole rupee already.
    const db::Row row = apply(june, 30, rates(15000));
    EXPECT_DOUBLE_EQ(row.number("VSALARY"), 15000);
    EXPECT_DOUBLE_EQ(row.number("VESI_AMT"), 75);
    EXPECT_DOUBLE_EQ(row.number("AMTONESI"), 15000);
    ASSERT_TRUE(storeArrear(conn(), "S1", "E01", june));
    const auto stored = conn().queryRow("SELECT * FROM arrear WHERE paycode = 'E01' AND for_month = ?", {june});
    ASSERT_TRUE(stored);
    EXPECT_DOUBLE_EQ(stored->number("arrearesi"), 75);
    EXPECT_DOUBLE_EQ(stored->number("ARREARESIONAMT"), 15000);

    // March 2026, the payable month, without attendance: the month's own
    // basic is 0, so its ESI is 0 and so is its ESI base; the arrear adds
    // ESI 75 on a base of 15000 (not 10000).
    payrun::RunSelection march(db::Fragment::all());
    march.paycodeFrom = "0000000000";
    march.paycodeTo = "ZZZZZZZZZZ";
    march.dateFrom = QDate(2026, 3, 1);
    march.dateTo = QDate(2026, 3, 31);
    {
        db::Transaction tx(conn());
        payrun::DATACAPTURE(conn(), march, false, QDate(2026, 4, 2));
        payrun::RXDoProcess(conn(), march);
        tx.commit();
    }
    const auto m = conn().queryRow("SELECT * FROM " + book().payResult + " WHERE PAYCODE = 'E01' AND MON_YEAR = ?",
                                   {QDate(2026, 3, 1)});
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->number("VSALARY"), 0);
    EXPECT_NEAR(m->number("VESI_AMT"), 75, 1e-6);
    EXPECT_NEAR(m->number("AMTONESI"), 15000, 1e-6);
}

// One month row priced as the pay run prices it and as the arrear variant
// does: only the rules the arrear leaves out or changes differ.
TEST(ArrearVariant, DiffersFromThePayRunOnlyWhereItSays)
{
    payrun::SalarySetup setup;
    setup.pfRel = setup.esiRel = "11100";
    setup.reimbRel = "100000000000";  // conveyance reimbursed in the pay run
    setup.pf = 12;
    setup.epf = 3.67;
    setup.fpf = 8.33;
    setup.pfFixed = setup.fpfFixed = true;
    setup.pfLimit = setup.fpfLimit = 2000;
    setup.esiE = 0.75;
    setup.esiRnd = 2;
    setup.esiFixed = true;
    setup.esiLimit = 3000;
    payrun::MonthRow row;
    row.paycode = "E01";
    row.basic = 2400;
    row.da = {300, ""};
    row.hra = {600, ""};
    row.conv = {300, ""};
    row.earn[0] = {100, ""};
    row.ded[0] = {200, ""};
    row.tds = {50, ""};
    row.pfAllowed = row.esiAllowed = row.vpfAllowed = true;
    row.vpfPer = 2;
    row.pre = 30;  // the pay run's attendance: every day of June present
    payrun::MonthInputs june;
    june.payMonth = QDate(2025, 6, 1);

    const payrun::SalaryResult run = payrun::computeSalary(row, june, setup, {}, {});
    const payrun::SalaryResult arrear =
        payrun::computeSalary(row, june, setup, {}, {}, payrun::SalaryVariant::arrear(30, 30));

    // The same: the earnings of the whole month, FPF 8.33 % of 2000 = 166.6
    // -> 167 and EPF balanced to 240 - 167 = 73, the PF wage capped at 2000;
    // the ESI wage is the whole 2400 + 600 + 300 = 3300 in both.
    for (const auto* r : {&run, &arrear}) {
        EXPECT_DOUBLE_EQ(r->esiWage, 3300);
        EXPECT_DOUBLE_EQ(r->basic, 2400);
        EXPECT_DOUBLE_EQ(r->da, 300);
        EXPECT_DOUBLE_EQ(r->hra, 600);
        EXPECT_DOUBLE_EQ(r->earn[0], 100);
        EXPECT_DOUBLE_EQ(r->fpf, 167);
        EXPECT_DOUBLE_EQ(r->epf, 73);
        EXPECT_DOUBLE_EQ(r->pfWage, 2000);
    }
    // The pay run: conveyance reimbursed, deduction 1 and TDS taken; the PF
    // wage from the limit (basic rate 2400 above 2000): VPF 2 % of 2000 = 40,
    // PF 240 + 40; ESI 0.75 % of the whole 3300 = 24.75 -> 25.
    // The arrear: conveyance paid, no deductions; PF wage 2400 + 600 + 300 =
    // 3300, VPF 2 % of it = 66, PF 240 + 66 = 306; ESI priced on the wage
    // capped at 3000: 22.50 -> 23.
    using R = payrun::SalaryResult;
    struct Differs {
        const char* what;
        std::function<double(const R&)> of;
        double run, arrear;
    };
    const Differs differs[] = {
        {"conveyance", [](const R& r) { return r.conv; }, 0, 300},
        {"conveyance reimbursed", [](const R& r) { return r.reimbConv; }, 300, 0},
        {"deduction 1", [](const R& r) { return r.ded[0]; }, 200, 0},
        {"TDS", [](const R& r) { return r.tds; }, 50, 0},
        {"VPF", [](const R& r) { return r.vpf; }, 40, 66},
        {"PF", [](const R& r) { return r.pf; }, 280, 306},
        {"EPF wage", [](const R& r) { return r.epfWage; }, 2000, 3300},
        {"ESI", [](const R& r) { return r.esi; }, 25, 23},
    };
    for (const Differs& d : differs) {
        EXPECT_DOUBLE_EQ(d.of(run), d.run) << d.what;
        EXPECT_DOUBLE_EQ(d.of(arrear), d.arrear) << d.what;
    }
}

}  // namespace
