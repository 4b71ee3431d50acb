// A leaver's final month beside the pay run's pricing of the same month row:
// each difference of the settlement variant, and the month rules both share
// at their edges. Figures worked by hand beside each case.
#include "payrun/salary_fixture.h"

#include <functional>

namespace {

using namespace payrun;
using namespace payrun::testing;

struct NoStoredFormulas : paysetup::FormulaSource {
    std::optional<QString> formulaText(QChar) override { return std::nullopt; }
};

// A full month of 30 days present in June 2021: no absence, holiday, weekly
// off or leave, so each case changes only what it is about.
MonthRow fullMonthRow()
{
    MonthRow r = workedRow();
    r.pre = 30;
    r.abs = r.hld = r.wo = r.cl = r.plEl = 0;
    r.ot = 0;
    return r;
}

// The figure a case looks at, under the pay run's pricing and the
// settlement's (the edges of the month check only the settlement's).
struct Case {
    const char* name;
    std::function<void(MonthRow&, MonthInputs&, SalarySetup&, FormulaBook&)> change;
    std::function<double(const SalaryResult&)> figure;
    double payRun, settlement;
};

TEST(FinalMonth, EachDifferenceFromThePayRun)
{
    NoStoredFormulas none;
    const Case cases[] = {
        // 20 present, 2 absent, 1 holiday, 4 weekly offs, 3 leave: 28 paid.
        // The pay run credits the 2 absent days: DA 3000 / 30 x 30 = 3000; the
        // settlement does not: 3000 / 30 x 28 = 2800.
        {"no absence credit", [](MonthRow& r, MonthInputs&, SalarySetup&, FormulaBook&) { r = workedRow(); },
         [](const SalaryResult& s) { return s.da; }, 3000, 2800},
        // A grade without paid weekly offs: the pay run takes the 4 weekly
        // offs out of the 30-day divisor; the settlement keeps 30.
        {"no weekly-off-less grade",
         [](MonthRow& r, MonthInputs& m, SalarySetup&, FormulaBook&) {
             r.wo = 4;
             r.pre = 26;
             m.woLessGrade = true;
         },
         [](const SalaryResult& s) { return s.salaryDays; }, 26, 30},
        // Basic 20000 above PFLIMIT 15000, PFFIXED "N": the pay run prorates
        // the limit, 15000 / 30 x 30 = 15000, PF 12 % = 1800; the settlement
        // takes basic + DA = 23000, PF 12 % = 2760.
        {"no PFLIMIT proration",
         [](MonthRow& r, MonthInputs&, SalarySetup& s, FormulaBook&) {
             r.basic = 20000;
             s.pfFixed = false;
         },
         [](const SalaryResult& s) { return s.pf; }, 1800, 2760},
        // ESI wage basic 20000 + HRA 6000 + DA 3000 = 29000, ESIFIXED "Y":
        // the pay run prices the whole wage, 0.75 % = 217.50 -> 218; the
        // settlement the capped 21000, 157.50 -> 158.
        {"ESI wage capped",
         [](MonthRow& r, MonthInputs&, SalarySetup& s, FormulaBook&) {
             r.basic = 20000;
             s.esiFixed = true;
         },
         [](const SalaryResult& s) { return s.esi; }, 218, 158},
        // LeaveESI "Y" and 6400 in cash: ESI wage 15000 + 6000 + 3000 =
        // 24000 (no ceiling) -> 180; with the leave 30400 -> 228.
        {"leave in cash in the ESI wage",
         [](MonthRow&, MonthInputs& m, SalarySetup& s, FormulaBook&) {
             s.leaveEsi = true;
             m.leaveInCash = 6400;
         },
         [](const SalaryResult& s) { return s.esi; }, 180, 228},
        // ESIREL without a 16th position, overtime 150 minutes at 100 an
        // hour = 250: the pay run takes ESI on overtime only for a "1"; the
        // settlement unless a "0": 0.75 % of 250 = 1.875 -> 1.88 -> 2.
        {"ESI on overtime",
         [](MonthRow& r, MonthInputs&, SalarySetup& s, FormulaBook&) {
             r.ot = 2.30;
             s.esiRel = "111";
         },
         [](const SalaryResult& s) { return s.esiOnOt; }, 0, 2},
        // Overtime formula " HLD * 600 " with 1 holiday and 4 weekly offs
        // (26 present): the pay run's formula sees the weekly offs, 2400 / 60
        // = 40; the settlement's the holidays, 600 / 60 = 10.
        {"holidays in the overtime formula",
         [&none](MonthRow& r, MonthInputs&, SalarySetup&, FormulaBook& f) {
             r.pre = 25;
             r.hld = 1;
             r.wo = 4;
             r.otFlag = "H";
             f.add(u'H', paysetup::PreparedFormula::prepare(" HLD * 600 ", none));
         },
         [](const SalaryResult& s) { return s.ot; }, 40, 10},
        // 240 days worked in the bonus year with Bonus_WorkDays 240: the pay
        // run pays, 8.33 % of the wage 7000 (basic 15000 capped) / 30 x 30
        // = 583.10 -> 583; the settlement needs more days than 240.
        {"bonus only above the work days",
         [&none](MonthRow& r, MonthInputs& m, SalarySetup& s, FormulaBook& f) {
             r.bonusAllowed = true;
             m.bonusPresentDays = 240;
             s.bonusWorkDays = 240;
             s.bonusFormula = "W";
             s.bonusRate = 8.33;
             s.bonusWageLimit = 7000;
             s.bonusSalaryLimit = 21000;
             f.add(u'W', paysetup::PreparedFormula::prepare(" BASIC ", none));
         },
         [](const SalaryResult& s) { return s.bonus; }, 583, 0},
    };
    for (const Case& c : cases) {
        MonthRow row = fullMonthRow();
        MonthInputs month = workedMonth();
        SalarySetup setup = workedSetup();
        FormulaBook formulas;
        c.change(row, month, setup, formulas);
        const SalaryResult run = computeSalary(row, month, setup, formulas, workedSlabs());
        const SalaryResult settled =
            computeSalary(row, month, setup, formulas, workedSlabs(), SalaryVariant::settlement());
        EXPECT_DOUBLE_EQ(c.figure(run), c.payRun) << c.name;
        EXPECT_DOUBLE_EQ(c.figure(settled), c.settlement) << c.name;
    }
}

TEST(FinalMonth, EdgesOfTheMonth)
{
    const Case cases[] = {
        // Leaving in February 2024: the month has 29 days.
        {"leap February",
         [](MonthRow&, MonthInputs& m, SalarySetup&, FormulaBook&) { m.payMonth = QDate(2024, 2, 14); },
         [](const SalaryResult& s) { return s.salaryDays; }, 0, 29},
        // 15 of 30 days on 30000: 15000; DA "F" paid in full, 3000.
        {"half a month",
         [](MonthRow& r, MonthInputs&, SalarySetup&, FormulaBook&) {
             r.basic = 30000;
             r.pre = 15;
             r.da.code = "F";
         },
         [](const SalaryResult& s) { return s.basic + s.da; }, 0, 18000},
        // No paid day: deduction 1 (200) is not taken, TDS (1000) is.
        {"paid days 0", [](MonthRow& r, MonthInputs&, SalarySetup&, FormulaBook&) { r.pre = 0; },
         [](const SalaryResult& s) { return s.ded[0] + s.tds; }, 0, 1000},
        // Medical ("1") is reimbursed: 1250 / 30 x 30 in the reimbursement,
        // none in the salary.
        {"REIMBREL 1", [](MonthRow&, MonthInputs&, SalarySetup&, FormulaBook&) {},
         [](const SalaryResult& s) { return s.reimbMed * 10 + s.med; }, 0, 12500},
        // A mask too short for medical pays it in neither.
        {"REIMBREL missing", [](MonthRow&, MonthInputs&, SalarySetup& s, FormulaBook&) { s.reimbRel = "0"; },
         [](const SalaryResult& s) { return s.reimbMed + s.med; }, 0, 0},
        // VOT 1.45 is 105 minutes; at 60 an hour, 105.
        {"overtime 1.45",
         [](MonthRow& r, MonthInputs&, SalarySetup&, FormulaBook&) {
             r.ot = 1.45;
             r.otRate = 60;
         },
         [](const SalaryResult& s) { return s.ot; }, 0, 105},
        // ESI on a wage of 13.33 (basic only, 0.75 %) = 0.0999 -> 0.10 -> 1.
        {"ESI 0.10",
         [](MonthRow& r, MonthInputs&, SalarySetup& s, FormulaBook&) {
             r.basic = 13.33;
             s.esiRel = "1";
             s.basicRnd = false;
         },
         [](const SalaryResult& s) { return s.esi; }, 0, 1},
    };
    for (const Case& c : cases) {
        MonthRow row = fullMonthRow();
        MonthInputs month = workedMonth();
        SalarySetup setup = workedSetup();
        FormulaBook formulas;
        c.change(row, month, setup, formulas);
        const SalaryResult settled =
            computeSalary(row, month, setup, formulas, workedSlabs(), SalaryVariant::settlement());
        EXPECT_DOUBLE_EQ(c.figure(settled), c.settlement) << c.name;
    }
}

}  // namespace
