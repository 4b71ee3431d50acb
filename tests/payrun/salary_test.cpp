// One employee's month priced by hand from the pay rules, case by case. Every
// expected figure is worked beside it; the starting point is the worked month
// of salary_fixture.h (June 2021, 30 salary days).
#include "payrun/salary.h"
#include "paysetup/formula_language.h"
#include "platform/script/evaluator.h"
#include "salary_fixture.h"
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace payrun;
using namespace payrun::testing;

// Holds formula texts in memory in place of a stored formula table. A code that was never entered
// answers nullopt rather than an empty text, so a missing formula stays distinct from a blank one.
class Texts : public paysetup::FormulaSource {
public:
    // The lookup is by exact character and folds no case: "a" does not find a text stored under
    // 'A'.
    std::optional<QString> formulaText(QChar code) override
    {
        const auto found = texts.find(code.unicode());
        return found == texts.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    std::map<char16_t, QString> texts;
};

// Formulas stored as the editor stores them, prepared as a run prepares them.
FormulaBook book(const std::map<char, const char*>& entered)
{
    // The texts all go in before the first one is prepared, because prepare() is handed the source
    // to look up references such as #A#. Filling and preparing in one loop would leave a formula
    // that refers to a later letter without its text.
    Texts source;
    for (const auto& [code, text] : entered)
        source.texts[char16_t(code)] = paysetup::NormaliseFormula(QString::fromLatin1(text));
    FormulaBook b;
    // The map is ordered, so formulas are prepared in letter order however the test listed them.
    for (const auto& [code, text] : source.texts)
        b.add(QChar(code), paysetup::PreparedFormula::prepare(text, source));
    return b;
}

// One computation's complete input. The member initialisers build the worked month anew for each
// object, so a change made for one table row cannot leak into the next. run() reads the fields
// when it is called, so a test may run, change a field and run the same object again.
struct Case {
    SalarySetup setup = workedSetup();
    MonthRow row = workedRow();
    MonthInputs month = workedMonth();
    FormulaBook formulas;
    std::vector<TaxSlab> slabs = workedSlabs();
    SalaryResult run() const { return computeSalary(row, month, setup, formulas, slabs); }
};

// The fixture unchanged, head by head. The later tables state only what differs from it, so a
// change to the fixture shifts their expected figures as well as these.
TEST(Salary, TheWorkedMonth)
{
    const SalaryResult r = Case().run();
    // Paid days: 20 present + 1 holiday + 4 weekly offs + 3 leave (CL 1, PL 2)
    // = 28; 2 absent days are within the credit of 2, so 30.
    EXPECT_EQ(r.salaryDays, 30);
    // The credit adds the absent days themselves: 28 + 2 = 30. It reaches the paid days and the
    // heads prorated on them, but not basic, which stays on 28.
    EXPECT_EQ(r.paidDays, 30);
    EXPECT_EQ(r.leaveDays, 3);
    EXPECT_EQ(r.weeklyOffs, 4);
    EXPECT_EQ(r.holidays, 1);
    // Basic on the days before the credit: 15000 / 30 x 28.
    EXPECT_EQ(r.basic, 14000);
    // DA and HRA prorated on the credited days: 30 of 30.
    EXPECT_EQ(r.da, 3000);
    EXPECT_EQ(r.hra, 6000);
    // Conveyance "F" in full; medical is reimbursed (REIMBREL position 2).
    EXPECT_EQ(r.conv, 1600);
    EXPECT_EQ(r.med, 0);
    EXPECT_EQ(r.reimbMed, 1250);
    EXPECT_EQ(r.reimbConv, 0);
    // OT 2.30 = 150 minutes x 100 / 60.
    EXPECT_EQ(r.ot, 250);
    EXPECT_EQ(r.earn[0], 500);
    EXPECT_EQ(r.ded[0], 200);
    // The "N" in the TDS code means no formula, so the rate of 1000 is taken as it stands.
    EXPECT_EQ(r.tds, 1000);
    // PF wage basic + DA = 17000, capped at 15000: 12 % = 1800; FPF 8.33 % =
    // 1249.5 -> 1250; EPF = PF - FPF = 550 (its own 550.5 would round to 551).
    EXPECT_EQ(r.pfWage, 15000);
    // The three figures must agree: 550 + 1250 = 1800. FPF is rounded first and EPF takes what is
    // left, which keeps the two parts equal to the whole where the rates add up to the PF rate.
    EXPECT_EQ(r.pf, 1800);
    EXPECT_EQ(r.fpf, 1250);
    EXPECT_EQ(r.epf, 550);
    EXPECT_EQ(r.epfWage, 15000);
    EXPECT_EQ(r.fpfWage, 15000);
    EXPECT_EQ(r.vpf, 0);
    // ESI wage 14000 + 6000 + 3000 + 250 = 23250; 0.75 % = 174.375 -> 174.38
    // -> up to 175. OT share 1.875 -> 1.88 -> 2.
    EXPECT_EQ(r.esiWage, 23250);
    EXPECT_EQ(r.esi, 175);
    EXPECT_EQ(r.esiOnOt, 2);
    // Gross 14000 + 3000 + 6000 + 250 + 500 + 1600 = 25350: slab above 15000.
    EXPECT_EQ(r.gross, 25350);
    // 25350 falls in the slab that starts at 15001. The reimbursed medical 1250 is not part of the
    // gross, and neither are the deductions.
    EXPECT_EQ(r.profTax, 200);
}

// One change to the worked month and the figures it must give. salaryDays is the divisor of the
// prorated heads; paidDays includes any credit for absent days. Basic and DA stand side by side
// because they are prorated on different day counts.
struct DayCase {
    const char* name;
    std::function<void(Case&)> change;
    double salaryDays, paidDays, weeklyOffs, holidays, basic, da;
};

// The credit is all or nothing: two absent days are within the limit of 2 and both count, while
// three earn no credit, not even for two of them. DA follows the credited days and basic the days
// before the credit, so the two part whenever a credit is given: 26 credited days pay DA 3000 / 30
// x 26 = 2600, but basic 15000 / 30 x 24 = 12000.
TEST(Salary, DaysAndTheProratedHeads)
{
    const DayCase cases[] = {
        {"full month: 26 present + 4 weekly offs",
         [](Case& c) { c.row.pre = 26, c.row.abs = c.row.hld = 0, c.row.cl = c.row.plEl = 0; }, 30, 30, 4, 0, 15000,
         3000},
        {"3 absent days, above the credit: 20 + 1 + 4 + 3 = 27 -> 13500, 2700",
         [](Case& c) { c.row.pre = 19, c.row.abs = 3; }, 30, 27, 4, 1, 13500, 2700},
        {"no credit set: 28 paid -> 14000, DA 2800", [](Case& c) { c.setup.maxDaysForFullCalc.reset(); }, 30, 28, 4, 1,
         14000, 2800},
        {"weekly offs not paid: 20 + 1 + 3 = 24, credited 26 -> 12000, 2600", [](Case& c) { c.setup.salOnW = false; },
         30, 26, 0, 1, 12000, 2600},
        {"holidays not paid: 20 + 4 + 3 = 27, credited 29 -> 13500, 2900", [](Case& c) { c.setup.salOnH = false; }, 30,
         29, 4, 0, 13500, 2900},
        {"weekly-off-less grade: days 26, paid 24 credited 26 -> 15000/26x24 = 13846.15 -> 13846",
         [](Case& c) { c.month.woLessGrade = true; }, 26, 26, 0, 1, 13846, 3000},
        {"2.5 weekly offs count 2 (halves to even): 20 + 1 + 2 + 3 = 26, credited 28 -> 13000, 2800",
         [](Case& c) { c.row.wo = 2.5; }, 30, 28, 2, 1, 13000, 2800},
        {"3.5 weekly offs count 4: as the worked month", [](Case& c) { c.row.wo = 3.5; }, 30, 30, 4, 1, 14000, 3000},
        {"February 2024 by month days: 29; 25 + 4 paid",
         [](Case& c) {
             // With salary by month days the divisor comes from the pay month, so a leap February
             // gives 29. No day is absent here, so no credit hides a wrong divisor.
             c.month.payMonth = QDate(2024, 2, 1);
             c.row.pre = 25, c.row.abs = c.row.hld = 0, c.row.cl = c.row.plEl = 0;
         },
         29, 29, 4, 0, 15000, 3000},
        {"26 salary days by setup: 15000/26x28 = 16153.85 -> 16154; 3000/26x30 = 3461.54 -> 3462",
         [](Case& c) { c.setup.salOnMonday = false, c.setup.noOfSalDay = 26; }, 26, 30, 4, 1, 16154, 3462},
        {"joiner on the 19th: 10 present + 2 weekly offs -> 6000, 1200",
         [](Case& c) { c.row.pre = 10, c.row.wo = 2, c.row.abs = c.row.hld = 0, c.row.cl = c.row.plEl = 0; }, 30, 12, 2,
         0, 6000, 1200},
        {"daily-rated: 500 x 22 present (20 + 2 credited)",
         [](Case& c) { c.row.employeeType = "d", c.row.basic = 500; }, 30, 30, 4, 1, 11000, 3000},
        {"piece-rated: basic the pieces' 5780, days stay the attendance's",
         [](Case& c) {
             // The second figure is the amount and becomes basic as it is: it is neither
             // multiplied by the count of 289 nor prorated on days. DA is still prorated on the
             // attendance.
             c.row.employeeType = "P";
             c.month.pieces = Pieces{289, 5780};
         },
         30, 30, 4, 1, 5780, 3000},
        {"piece-rated without pieces: basic 0, days the attendance's", [](Case& c) { c.row.employeeType = "P"; }, 30,
         30, 4, 1, 0, 3000},
        {"salary days 0: every prorated head 0", [](Case& c) { c.setup.salOnMonday = false, c.setup.noOfSalDay = 0; },
         0, 30, 4, 1, 0, 0},
    };
    // The checks are EXPECT and carry the row's name, so one wrong row does not hide the results
    // of the rows after it.
    for (const DayCase& d : cases) {
        Case c;
        d.change(c);
        const SalaryResult r = c.run();
        EXPECT_EQ(r.salaryDays, d.salaryDays) << d.name;
        EXPECT_EQ(r.paidDays, d.paidDays) << d.name;
        EXPECT_EQ(r.weeklyOffs, d.weeklyOffs) << d.name;
        EXPECT_EQ(r.holidays, d.holidays) << d.name;
        EXPECT_DOUBLE_EQ(r.basic, d.basic) << d.name;
        EXPECT_DOUBLE_EQ(r.da, d.da) << d.name;
    }
}

// Deductions depend on basic as well as on days for a piece worker. The monthly-rated row is the
// control: with the same attendance and the same deductions, both amounts come off.
TEST(Salary, APieceWorkerWithoutAPieceAmountPaysNoDeductions)
{
    // Canteen 200 and society 370: 570 of deductions a month. The worked
    // month's 30 paid days stay the attendance's for a piece worker, so only
    // the piece amount tells whether anything was earned to deduct from.
    struct PieceCase {
        const char* name;
        const char* type;
        // An empty optional means no piece rows for the month, while Pieces{10, 0} means rows
        // worth nothing. Both must end in the same result.
        std::optional<Pieces> pieces;
        double basic, canteen, society;
    };
    const PieceCase cases[] = {
        {"piece-rated, no piece rows: basic 0, nothing deducted", "P", std::nullopt, 0, 0, 0},
        {"piece-rated, pieces worth 0: nothing deducted", "P", Pieces{10, 0}, 0, 0, 0},
        {"piece-rated, 289 pieces worth 5780: both deducted", "P", Pieces{289, 5780}, 5780, 200, 370},
        {"monthly-rated: 15000 / 30 x 28 = 14000, both deducted", "R", std::nullopt, 14000, 200, 370},
    };
    for (const PieceCase& pc : cases) {
        Case c;
        c.row.employeeType = pc.type;
        c.month.pieces = pc.pieces;
        // The fixture fills only the first deduction (200), so the second is set here to show that
        // the rule covers more than one position.
        c.row.ded[1] = {370, ""};
        const SalaryResult r = c.run();
        EXPECT_EQ(r.basic, pc.basic) << pc.name;
        EXPECT_EQ(r.ded[0], pc.canteen) << pc.name;
        EXPECT_EQ(r.ded[1], pc.society) << pc.name;
    }
}

// formulaCodesUsed tells which formulas a row will need without pricing it. It has to agree with
// what computeSalary prices: a code it left out would be missing when the row is computed, and one
// too many would ask for a formula nobody uses.
TEST(Salary, TheFormulasARowUses)
{
    // REIMBREL "010000000000" reimburses medical only; positions 3 to 12
    // (earnings 1 to 10) are "0": every earning's formula is priced.
    struct UseCase {
        const char* name;
        std::function<void(Case&)> change;
        // The default variant takes in the earnings, OT, TDS, deductions and bonus; the arrear
        // variant in the last case keeps the earnings alone.
        SalaryVariant variant;
        QStringList codes;
    };
    const UseCase cases[] = {
        {"no formula code set: none", [](Case&) {}, {}, {}},
        {"earning, OT, TDS, deduction and bonus, in that order, each once",
         [](Case& c) {
             // Codes come back in upper case, and a repeat is dropped at its later place: this "a"
             // gives the leading "A", and the "A" of the TDS below adds nothing.
             c.row.earn[2].code = "a";
             c.row.earn[4].code = "B";
             c.row.otFlag = "C";
             c.row.tds.code = "A";
             c.row.ded[0].code = "D";
             c.row.bonusAllowed = true;
             c.setup.bonusFormula = "W";
         },
         {},
         {"A", "B", "C", "D", "W"}},
        {"TDS \"N\", codes \"0\" and blank are no formulas",
         [](Case& c) {
             // The TDS "N", the "0" and the blank sit in the same fields as real codes, so each
             // has to be filtered out and not looked up as a letter.
             c.row.tds.code = "N";
             c.row.earn[0].code = "0";
             c.row.ded[0].code = " ";
         },
         {},
         {}},
        {"the bonus formula only for an employee entitled to bonus",
         [](Case& c) { c.setup.bonusFormula = "W"; },
         {},
         {}},
        {"an earning placed neither in the salary nor the reimbursement is not priced",
         [](Case& c) {
             // The third character of the string belongs to earning 1. An "X" there is neither
             // salary "0" nor reimbursement "1", so the head is paid nowhere and its formula is
             // not needed.
             c.row.earn[0].code = "E";
             c.setup.reimbRel = "01X000000000";
         },
         {},
         {}},
        {"the arrear: earnings only",
         [](Case& c) {
             // Everything but the earning is set up to be wanted in an ordinary month, bonus
             // entitlement included, so only the variant can be what removes "C", "D" and "W".
             c.row.earn[0].code = "E";
             c.row.otFlag = "C";
             c.row.ded[0].code = "D";
             c.row.bonusAllowed = true;
             c.setup.bonusFormula = "W";
         },
         SalaryVariant::arrear(30, 30),
         {"E"}},
    };
    for (const UseCase& u : cases) {
        Case c;
        u.change(c);
        EXPECT_EQ(formulaCodesUsed(c.row, c.setup, u.variant), u.codes) << u.name;
    }
}

// Ties go away from zero: 500.5 becomes 501, where rounding halves to even would give 500. Day
// counts elsewhere in this file do round halves to even, so the two roundings must not be swapped.
TEST(Salary, HeadsRoundAtTheirFlagsHalfAwayFromZero)
{
    struct RoundCase {
        const char* name;
        double rate;
        // True rounds to whole rupees, false to two decimals.
        bool whole;
        double paid;  // of 30, no credit involved
        double expected;
    };
    const RoundCase cases[] = {
        {"15015 / 30 x 1 = 500.5 -> 501", 15015, true, 1, 501},
        {"10000 / 30 x 1 = 333.333 -> 333.33", 10000, false, 1, 333.33},
        {"100.3 / 30 x 15 = 50.15 -> 50.15 (not 50.14 of its binary value)", 100.3, false, 15, 50.15},
        {"1000.1 / 30 x 15 = 500.05 -> 500.05; whole -> 500", 1000.1, true, 15, 500},
    };
    for (const RoundCase& rc : cases) {
        Case c;
        c.row.basic = rc.rate;
        c.setup.basicRnd = rc.whole;
        // The paid days are all present days and every other count is cleared. With no absent day
        // there is nothing to credit, and the divisor stays at 30.
        c.row.pre = rc.paid, c.row.abs = c.row.hld = c.row.wo = 0, c.row.cl = c.row.plEl = 0;
        EXPECT_DOUBLE_EQ(c.run().basic, rc.expected) << rc.name;
    }
}

// The expected amounts, then the wage bases they are worked on. pf includes the voluntary part:
// with a flat 500 it is 550 + 1250 + 500 = 2300, while vpf shows the 500 on its own.
struct PfCase {
    const char* name;
    std::function<void(Case&)> change;
    double pf, epf, fpf, vpf, pfWage, epfWage, fpfWage;
};

// The limit is prorated too, for a rate above it: 15000 / 30 x 27 = 13500, not the full 15000.
// From the month after the 58th birthday FPF and its wage are 0 and EPF takes the whole 1800. At
// 13 % the parts no longer add up to PF, so EPF is 3.67 % rounded by itself (551) and not the
// remainder 1950 - 1250 = 700.
TEST(Salary, ProvidentFund)
{
    const PfCase cases[] = {
        {"basic 20000 above the limit, 27 of 30 paid: wage 15000/30x27 = 13500; 1620; FPF 1124.55 -> 1125; EPF 495",
         [](Case& c) { c.row.basic = 20000, c.row.pre = 20, c.row.abs = 3, c.row.plEl = 1; }, 1620, 495, 1125, 0, 13500,
         13500, 13500},
        {"basic 12000 + DA 3000 full month: wage 15000; 1800 = 550 + 1250",
         [](Case& c) { c.row.basic = 12000, c.row.pre = 26, c.row.abs = c.row.hld = 0, c.row.cl = c.row.plEl = 0; },
         1800, 550, 1250, 0, 15000, 15000, 15000},
        {"flat VPF 500 added to PF", [](Case& c) { c.row.vpfAllowed = true, c.row.flatVpf = 500; }, 2300, 550, 1250,
         500, 15000, 15000, 15000},
        {"VPF 10 % of the uncapped wage 17000 = 1700", [](Case& c) { c.row.vpfAllowed = true, c.row.vpfPer = 10; },
         3500, 550, 1250, 1700, 15000, 15000, 15000},
        {"58 completed in March 2021: June's FPF goes to EPF", [](Case& c) { c.row.dateOfBirth = QDate(1963, 3, 15); },
         1800, 1800, 0, 0, 15000, 15000, 0},
        {"58 completed in June 2021: June still pays FPF", [](Case& c) { c.row.dateOfBirth = QDate(1963, 6, 10); },
         1800, 550, 1250, 0, 15000, 15000, 15000},
        {"59 years old", [](Case& c) { c.row.dateOfBirth = QDate(1962, 6, 10); }, 1800, 1800, 0, 0, 15000, 15000, 0},
        {"age rule off", [](Case& c) { c.setup.epf58 = false, c.row.dateOfBirth = QDate(1950, 1, 1); }, 1800, 550, 1250,
         0, 15000, 15000, 15000},
        {"PF not allowed", [](Case& c) { c.row.pfAllowed = false; }, 0, 0, 0, 0, 0, 0, 0},
        {"rates that do not add up (13 %): each its own rounding, 550.5 -> 551", [](Case& c) { c.setup.pf = 13; }, 1950,
         551, 1250, 0, 15000, 15000, 15000},
    };
    for (const PfCase& p : cases) {
        Case c;
        // Switched on before the row's change is applied, so that the "age rule off" row can
        // switch it off again.
        c.setup.epf58 = true;
        p.change(c);
        const SalaryResult r = c.run();
        EXPECT_EQ(r.pf, p.pf) << p.name;
        EXPECT_EQ(r.epf, p.epf) << p.name;
        EXPECT_EQ(r.fpf, p.fpf) << p.name;
        EXPECT_EQ(r.vpf, p.vpf) << p.name;
        EXPECT_EQ(r.pfWage, p.pfWage) << p.name;
        EXPECT_EQ(r.epfWage, p.epfWage) << p.name;
        EXPECT_EQ(r.fpfWage, p.fpfWage) << p.name;
    }
}

// Each position of esiRel switches one head into the ESI wage: 1 is basic, 4 conveyance and 16
// overtime. Without position 16 the overtime of 250 is missing from the wage and has no share of
// its own.
TEST(Salary, Esi)
{
    struct EsiCase {
        const char* name;
        std::function<void(Case&)> change;
        double wage, esi, onOt;
    };
    const EsiCase cases[] = {
        {"ESI not allowed", [](Case& c) { c.row.esiAllowed = false; }, 0, 0, 0},
        {"basic 15000 alone: 112.50 -> 113, no OT share without position 16",
         [](Case& c) {
             // A string of one character leaves the later positions out of the wage: 15000 comes
             // from basic alone, although HRA, DA and OT are all paid.
             c.setup.esiRel = "1";
             c.row.pre = 26, c.row.abs = c.row.hld = 0, c.row.cl = c.row.plEl = 0;
         },
         15000, 113, 0},
        {"conveyance 1600 alone: 12.00 stays 12", [](Case& c) { c.setup.esiRel = "0001"; }, 1600, 12, 0},
        {"nothing earned: ESI 0 keeps no wage and no OT share",
         [](Case& c) {
             c.row.pre = c.row.abs = c.row.hld = c.row.wo = c.row.cl = c.row.plEl = c.row.ot = 0;
             c.setup.esiRel = "1110000000000001";
         },
         0, 0, 0},
    };
    // Rounding goes to paise first and then up to the rupee: 112.50 becomes 113, but 12.00 must
    // stay 12. Going up straight from the raw product could turn a tiny binary excess over 12 into
    // 13.
    for (const EsiCase& e : cases) {
        Case c;
        e.change(c);
        const SalaryResult r = c.run();
        EXPECT_EQ(r.esiWage, e.wage) << e.name;
        EXPECT_EQ(r.esi, e.esi) << e.name;
        EXPECT_EQ(r.esiOnOt, e.onOt) << e.name;
    }
}

// The slab limits are whole rupees, so a gross with paise can fall between them: 7500.50 is above
// 7500 and below 7501. Such a gross belongs to the higher slab and must not end up with no tax.
TEST(Salary, ProfessionalTaxBySlab)
{
    // The gross is earning 1 alone (paise kept); the slabs of the fixture.
    const std::pair<double, double> cases[] = {
        {7500, 0},       // upper limit of the first slab
        {7500.50, 175},  // between two slabs: the slab for "exceeding 7,500"
        {7501, 175},     // lower limit
        {10000, 175},    // upper limit
        {10000.5, 190}, {15000, 190}, {15001, 200},
    };
    for (const auto& [gross, tax] : cases) {
        Case c;
        // With the other heads at 0 and medical reimbursed, the first earning is the whole gross.
        c.row.basic = 0, c.row.da.rate = c.row.hra.rate = c.row.conv.rate = 0, c.row.ot = 0;
        c.row.earn[0].rate = gross;
        // With rounding on, 7500.50 would become 7501 before the slab is chosen, and the gap
        // between two slabs would not be tried at all.
        c.setup.earnRnd[0] = false;
        const SalaryResult r = c.run();
        // Checked first, so that a wrong tax can be told from a wrong gross.
        EXPECT_DOUBLE_EQ(r.gross, gross);
        EXPECT_EQ(r.profTax, tax) << gross;
    }
    Case overlapping;
    // The slab with the higher lower limit is listed first, so taking the first match in list
    // order would give 120 and fail.
    overlapping.slabs = {{7000, 9000, 120}, {0, 8000, 50}};
    overlapping.row.basic = 0, overlapping.row.da.rate = overlapping.row.hra.rate = overlapping.row.conv.rate = 0;
    overlapping.row.ot = 0;
    overlapping.row.earn[0].rate = 7500;
    // Both slabs hold 7500: the one with the lower lower limit.
    EXPECT_EQ(overlapping.run().profTax, 50);
    // The slab still matches 7500; the employee's flag alone brings the tax to 0.
    overlapping.row.profTaxAllowed = false;
    EXPECT_EQ(overlapping.run().profTax, 0);
}

// Heads are priced in a fixed order: earnings from the first to the last, then OT, then
// deductions. A formula sees the amounts already priced, and a head still to come reads as 0.
// Changing that order would change what such formulas pay without raising any fault.
TEST(Salary, FormulaHeadsSeeTheAmountsBeforeThem)
{
    Case c;
    c.formulas = book({
        {'A', "BASIC*0.1"},
        // Earning 2: a reference under an IF; paid 30 >= 25: 1500 + 100.
        {'B', "IF((TDAYS>=25),[#A#+100],[0])"},
        // Earning 3 sees earning 2 (1600) but not earning 4 (0).
        {'C', "IERNAMT2+IERNAMT4"},
        // OT: weekly offs (4) at HLD: 4 x 60 / 60 = 4.
        {'D', "HLD*60"},
        // Deduction 2 sees every earning and OT: 500 + 1600 + 1600 + 4.
        {'E', "IERNAMT1+IERNAMT2+IERNAMT3+IOTAMT"},
    });
    // 999 is a rate the formula must replace. BASIC is the monthly rate of 15000 and not the 14000
    // earned, so #A# is 1500; the earned amount would have given 1400 + 100 = 1500 in place of
    // 1600.
    c.row.earn[1] = {999, "B"};
    c.row.earn[2] = {999, "C"};
    c.row.earn[3] = {777, "0"};  // "0" is no formula: the rate in full
    c.row.otFlag = "D";
    c.row.ded[1] = {0, "E"};
    c.row.ded[2] = {300, "Z"};  // a code without a formula prices at 0
    const SalaryResult r = c.run();
    EXPECT_EQ(r.earn[1], 1600);
    // 1600 + 0: the fourth earning ends at 777, but it had not been priced when this formula ran.
    EXPECT_EQ(r.earn[2], 1600);
    EXPECT_EQ(r.earn[3], 777);
    EXPECT_EQ(r.ot, 4);
    EXPECT_EQ(r.ded[1], 500 + 1600 + 1600 + 4);
    EXPECT_EQ(r.ded[2], 0);

    // No paid days: no deduction at all.
    c.row.pre = c.row.abs = c.row.hld = c.row.wo = c.row.cl = c.row.plEl = 0;
    // The absent days are cleared too, so no credit can lift the paid days above 0. The flat
    // deduction of 200 and the one priced by formula must both vanish.
    const SalaryResult none = c.run();
    EXPECT_EQ(none.ded[0], 0);
    EXPECT_EQ(none.ded[1], 0);
}

// The row's lower-case "a" finds the formula stored under 'A', yet the message shows the code as
// the row holds it. The paycode is there because a run prices many employees and the user has to
// find the right one.
TEST(Salary, AFormulaFaultNamesTheFormulaAndTheEmployee)
{
    Case c;
    c.formulas = book({{'A', "BASIC/ABS"}});
    c.row.earn[4] = {0, "a"};
    c.row.paycode = "E042";
    // The fixture has 2 absent days, with which the formula would give 7500 and raise nothing.
    c.row.abs = 0;
    try {
        c.run();
        // Reached only if the run returns normally. An exception of another type is not caught
        // below and fails the test as well.
        FAIL() << "no fault raised";
    } catch (const SalaryFormulaError& e) {
        EXPECT_EQ(e.number(), script::kDivisionByZero);
        // The whole text is compared, including the double space, the space before the first line
        // break and the order of the lines.
        EXPECT_EQ(e.boxText(), "11  -> RXFormulaCal \nDivision by zero\nFormula a, Paycode E042");
    }
}

// A "1" moves a head out of the salary and into the reimbursement; it is not paid twice. The gross
// falls by what moved: 25350 - 1600 - 500 = 23250.
TEST(Salary, ReimbursedHeadsLeaveTheSalary)
{
    Case c;
    c.setup.reimbRel = "111000000000";  // conveyance, medical and earning 1
    const SalaryResult r = c.run();
    EXPECT_EQ(r.conv, 0);
    EXPECT_EQ(r.reimbConv, 1600);
    EXPECT_EQ(r.earn[0], 0);
    EXPECT_EQ(r.reimbEarn[0], 500);
    // Gross without them: 14000 + 3000 + 6000 + 250 = 23250.
    EXPECT_EQ(r.gross, 23250);
    // A position that is neither "0" nor "1" pays the head nowhere.
    c.setup.reimbRel = "2";
    // The same object is run again with only the string changed. The conveyance rate of 1600 is
    // still there, so both zeros come from the "2" in its position.
    EXPECT_EQ(c.run().conv, 0);
    EXPECT_EQ(c.run().reimbConv, 0);
}

// Amounts worked out elsewhere are added to the month's own after those have been capped and
// rounded. That is why the PF wage may pass its limit here: 15000 + 2400 + 1000 = 18400.
TEST(Salary, InstalmentsArrearsAndEncashmentsOfTheMonth)
{
    Case c;
    c.month.advanceInstalments = 500 + 500;
    c.month.loanInstalments = 1000;
    c.month.arrears = {
        {QDate(2021, 3, 1), 26, 2400, 288, 0, 100, 188, 18, 2400, 2400, 2400, 2400},
        // 26.5 paid days count 26 (halves to even).
        {QDate(2021, 4, 1), 26.5, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    c.month.encashments = {
        // 1234.50 adds 1234, 1235.50 adds 1236; 2.5 days add 2.
        {5, 1234.5, 100, 40, 60, 10, 1000},
        {2.5, 1235.5, 0, 0, 0, 0, 0},
    };
    const SalaryResult r = c.run();
    EXPECT_EQ(r.advance, 1000);
    // The loan instalments are returned in the field named fine.
    EXPECT_EQ(r.fine, 1000);
    EXPECT_EQ(r.arrearDays, 52);
    EXPECT_EQ(r.arrearAmount, 2500);
    EXPECT_EQ(r.arrearForMonth, QDate(2021, 4, 1));  // the last row's month
    // Each row is rounded before it is added: 5 + 2 = 7. Rounding the total of 7.5 halves to even
    // would give 8.
    EXPECT_EQ(r.encashDays, 7);
    EXPECT_EQ(r.encashAmount, 1234 + 1236);
    // The month's 1800/550/1250 plus the arrear's 288/100/188 and the
    // encashment's 100/40/60.
    EXPECT_EQ(r.pf, 1800 + 288 + 100);
    // The parts still add up to PF after the additions: 690 + 1498 = 2188.
    EXPECT_EQ(r.epf, 550 + 100 + 40);
    EXPECT_EQ(r.fpf, 1250 + 188 + 60);
    EXPECT_EQ(r.esi, 175 + 18 + 10);
    // Both wage bases grow by the encashment's ESI wage.
    EXPECT_EQ(r.pfWage, 15000 + 2400 + 1000);
    EXPECT_EQ(r.esiWage, 23250 + 2400 + 1000);
    // The encashment's 1000 goes into the PF and ESI wages only. The EPF and FPF wages grow by the
    // arrear alone.
    EXPECT_EQ(r.epfWage, 15000 + 2400);
    EXPECT_EQ(r.fpfWage, 15000 + 2400);
}

// Present days, salary limit, entitlement and formula each decide whether there is a bonus; the
// wage limit and the bonus limit only reduce it. When nothing is due, the action is Delete and not
// a stored 0, so a bonus row from an earlier run does not survive. The wage is still reported when
// a limit refuses the bonus, but is 0 when no formula was priced.
TEST(Salary, Bonus)
{
    struct BonusCase {
        const char* name;
        std::function<void(Case&)> change;
        BonusAction action;
        double bonus, wage;
    };
    const BonusCase cases[] = {
        {"wage 9000 capped at 7000, full month: 8.33 x 7000 / 100 = 583.10 -> 583", [](Case&) {}, BonusAction::Store,
         583, 9000},
        {"paise kept: 583.10", [](Case& c) { c.setup.bonusRnd = false; }, BonusAction::Store, 583.10, 9000},
        {"wage 25000 above the salary limit: nothing, the month's row goes",
         [](Case& c) {
             // Replaces the whole book: 15000 x 5 / 3 = 25000, above the 21000 set as the salary
             // limit below.
             c.formulas = book({{'W', "BASIC*5/3"}});
         },
         BonusAction::Delete, 0, 25000},
        {"capped at the bonus limit 500", [](Case& c) { c.setup.bonusLimit = 500; }, BonusAction::Store, 500, 9000},
        {"239.5 present days count 240: enough", [](Case& c) { c.month.bonusPresentDays = 239.5; }, BonusAction::Store,
         583, 9000},
        {"238.5 present days count 238: too few", [](Case& c) { c.month.bonusPresentDays = 238.5; },
         BonusAction::Delete, 0, 9000},
        {"28 of 30 paid: 8.33 x 7000/30x28 / 100 = 544.23 -> 544", [](Case& c) { c.setup.maxDaysForFullCalc.reset(); },
         BonusAction::Store, 544, 9000},
        {"not allowed", [](Case& c) { c.row.bonusAllowed = false; }, BonusAction::Delete, 0, 0},
        {"no bonus formula", [](Case& c) { c.setup.bonusFormula.clear(); }, BonusAction::Delete, 0, 0},
    };
    for (const BonusCase& b : cases) {
        Case c;
        // The values set here pass every condition, so each row fails or is reduced by its own
        // change alone.
        c.formulas = book({{'W', "BASIC*0.6"}});  // 9000
        c.setup.bonusFormula = "W";
        c.setup.bonusRate = 8.33;
        c.setup.bonusWageLimit = 7000;
        c.setup.bonusSalaryLimit = 21000;
        c.setup.bonusWorkDays = 240;
        c.month.bonusPresentDays = 250;
        c.row.bonusAllowed = true;
        // Applied last, because rows clear or replace values set just above, such as the formula
        // and the entitlement.
        b.change(c);
        const SalaryResult r = c.run();
        EXPECT_EQ(r.bonusAction, b.action) << b.name;
        EXPECT_DOUBLE_EQ(r.bonus, b.bonus) << b.name;
        EXPECT_DOUBLE_EQ(r.bonusWage, b.wage) << b.name;
    }
}

// In these cases the bonus year ends in the calendar year of the pay month. It starts in the year
// before if the first month comes later in the calendar than the last (4 to 3), and in the same
// year otherwise (1 to 12).
TEST(Salary, BonusYears)
{
    SalarySetup s;
    // April to March, paid in May 2021: April 2020 to March 2021.
    s.bonusYearFrom = 4, s.bonusYearTo = 3;
    EXPECT_EQ(bonusYear(s, QDate(2021, 5, 1)), std::make_pair(QDate(2020, 4, 1), QDate(2021, 3, 31)));
    // January to December stays in the year: twelve months, not 24.
    s.bonusYearFrom = 1, s.bonusYearTo = 12;
    EXPECT_EQ(bonusYear(s, QDate(2021, 6, 1)), std::make_pair(QDate(2021, 1, 1), QDate(2021, 12, 31)));
    // Ending in February: its last day, also in a leap year.
    s.bonusYearFrom = 3, s.bonusYearTo = 2;
    EXPECT_EQ(bonusYear(s, QDate(2024, 5, 1)), std::make_pair(QDate(2023, 3, 1), QDate(2024, 2, 29)));
}

TEST(Salary, OvertimeMinutes)
{
    EXPECT_EQ(hourMinToMinutes(1.30), 90);
    EXPECT_EQ(hourMinToMinutes(2.05), 125);
    EXPECT_EQ(hourMinToMinutes(0), 0);
    Case c;
    c.row.otRate = 60;
    c.row.ot = 1.30;
    // 60 x 90 / 60.
    EXPECT_EQ(c.run().ot, 90);
}

}  // namespace
