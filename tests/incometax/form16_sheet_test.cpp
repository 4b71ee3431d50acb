// The worksheet's change rules, worked by hand from the rules. Figures are
// typed the way an operator types them; every expectation gives its reasoning.
#include "incometax/form16_sheet.h"
#include "incometax/form16_rules.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace {

using incometax::Form16Kind;
using incometax::Form16Sheet;

// Records the boxes in the order their text changed.
struct Trace {
    explicit Trace(Form16Sheet& s)
    {
        s.changed = [this](const QString& box) { boxes << box; };
    }
    QStringList boxes;
};

TEST(Form16Numbers, ReadFromTheStartOfTheText)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {{"", 0},   {"abc", 0},        {"12a", 12}, {"  -3.5x", -3.5}, {"1.2.3", 1.2},
                 {"+7", 7}, {"12 500", 12500}, {"0.00", 0}, {".5", 0.5},       {"-", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(incometax::readNumber(c.text), c.value) << c.text;
    EXPECT_EQ(incometax::amountText(1234.5), "1234.50");
    EXPECT_EQ(incometax::amountText(-200), "-200.00");
    EXPECT_EQ(incometax::amountText(2.675), "2.68");  // half away from zero on the decimal text
    EXPECT_EQ(incometax::plainNumber(100000), "100000");
    EXPECT_EQ(incometax::asTypedAmount(""), "");
    EXPECT_EQ(incometax::asTypedAmount("9000"), "9000.00");
}

// Rent term = rent − round(basic / 10); the exemption is the least of the
// rent term, the allowance received and round(basic / 2), never below 0.
TEST(Form16Sheet, HouseRentExemption)
{
    const struct {
        const char* basic;
        const char* hra;
        const char* rent;
        const char* exempt;
    } cases[] = {
        {"10000", "6000", "5000", "4000.00"},   // 5000 − 1000 = 4000 < 6000 < 5000 (half basic)
        {"10000", "6000", "20000", "5000.00"},  // 19000, then 6000, then half basic 5000
        {"10000", "3000", "20000", "3000.00"},  // the allowance received is the least
        {"10000", "6000", "800", "0.00"},       // 800 − 1000 = −200: no exemption rather than a negative one
        {"10000", "6000", "", "0.00"},          // no rent paid
    };
    for (const auto& c : cases) {
        for (Form16Kind kind : {Form16Kind::Proposed, Form16Kind::Final}) {
            Form16Sheet s(kind);
            s.set("txtHraActPayed", c.rent);
            s.set("txtBasicB", c.basic);
            s.set("txtHraB", c.hra);
            EXPECT_EQ(s.text("txtHRA"), c.exempt) << c.basic << " " << c.hra << " " << c.rent;
        }
    }
}

// The split rebuilds the gross salary; only basic and HRA rework the exemption.
TEST(Form16Sheet, GrossFromItsSplitAndLinesTwoAndThree)
{
    Form16Sheet s(Form16Kind::Final);
    s.set("txtHraActPayed", "5000");
    s.set("txtBasicB", "10000");
    s.set("txtHraB", "6000");
    s.set("txtConveyanceB", "800");
    s.set("txtBonusB", "1200");
    // 10000 + 6000 + 800 + 1200 = 18000; exemption 4000 (as above)
    EXPECT_EQ(s.text("txtGross"), "18000.00");
    s.set("txtConveyance", "800");
    EXPECT_EQ(s.text("txtSum1"), "4800.00");   // 800 + 4000
    EXPECT_EQ(s.text("txtSum2"), "13200.00");  // 18000 − 4800

    // Conveyance in the split does not touch the exemption; typing over it
    // would show if it did.
    s.set("txtHRA", "1");
    s.set("txtConveyanceB", "900");
    EXPECT_EQ(s.text("txtHRA"), "1");
    EXPECT_EQ(s.text("txtGross"), "18100.00");
    s.set("txtBasicB", "10001");
    EXPECT_EQ(s.text("txtHRA"), "4000.00");  // 5000 − round(1000.1) = 4000

    // Line 8 and its copy on page 2 follow other income.
    s.set("txtIncOther", "2500.5");
    EXPECT_EQ(s.text("txtGrossTotalInc"), "2500.50");  // line 6 is filled by the full computation only
    EXPECT_EQ(s.text("txtGrossTotalIncB"), "2500.50");
    EXPECT_EQ(s.text("txtTotalIncome"), "");  // line 11 waits for a chapter VI-A rule
}

TEST(Form16Sheet, ChapterSixAItemCeilings)
{
    const struct {
        const char* box;
        const char* typed;
        const char* proposed;
        const char* final;
    } cases[] = {
        {"txtMediclaim", "10000", "10000.00", "10000.00"},     {"txtMediclaim", "10000.50", "10000.00", "10000.00"},
        {"txtIntHousing", "150000", "150000.00", "150000.00"}, {"txtIntHousing", "150000.01", "150000.00", "150000.00"},
        {"txt9DValue", "15000", "15000.00", "10000.00"},  // no ceiling on 9(d) in the proposed window
    };
    for (const auto& c : cases) {
        Form16Sheet p(Form16Kind::Proposed);
        Form16Sheet f(Form16Kind::Final);
        p.set(c.box, c.typed);
        f.set(c.box, c.typed);
        for (const char* suffix : {"Q", "D"}) {
            EXPECT_EQ(p.text(QString(c.box) + suffix), c.proposed) << c.box << suffix << " " << c.typed;
            EXPECT_EQ(f.text(QString(c.box) + suffix), c.final) << c.box << suffix << " " << c.typed;
        }
    }
}

// Line 8 200000, deductible mediclaim 10000: the donation limit is
// round((200000 − 10000) × 10 %) = 19000; half of the qualifying donation is
// deductible.
TEST(Form16Sheet, DonationLimitedByATenthOfTheAdjustedIncome)
{
    const struct {
        const char* donation;
        const char* qualifying;
        const char* deductible;
        const char* line10;
        const char* line11;
    } cases[] = {
        {"25000", "19000.00", "9500.00", "19500.00", "180500.00"},  // 10000 + 9500; 200000 − 19500
        {"12000", "12000.00", "6000.00", "16000.00", "184000.00"},  // under the limit: whole
        {"19000", "19000.00", "9500.00", "19500.00", "180500.00"},  // equal: the limit, the same amount
    };
    for (const auto& c : cases) {
        Form16Sheet s(Form16Kind::Final);
        s.set("txtIncOther", "200000");
        s.set("txtMediclaim", "10000");
        s.set("txtDonation", c.donation);
        EXPECT_EQ(s.text("txtDonationQ"), c.qualifying) << c.donation;
        EXPECT_EQ(s.text("txtDonationD"), c.deductible) << c.donation;
        EXPECT_EQ(s.text("txtSum5"), c.line10) << c.donation;
        EXPECT_EQ(s.text("txtTotalIncome"), c.line11) << c.donation;
    }
    // Deductions above line 8 make the limit negative, and the donation takes it:
    // line 8 5000, mediclaim 10000 → round(−5000 × 10 %) = −500.
    Form16Sheet s(Form16Kind::Final);
    s.set("txtIncOther", "5000");
    s.set("txtMediclaim", "10000");
    s.set("txtDonation", "100");
    EXPECT_EQ(s.text("txtDonationQ"), "-500.00");
}

// Proposed: every item of line 10 counts in every rule, and every rule
// limits the donation by the tenth, whichever item changed.
TEST(Form16Sheet, ProposedLineTenSumsAllSixItems)
{
    Form16Sheet s(Form16Kind::Proposed);
    s.set("txtIncOther", "300000");
    s.set("txtDonation", "50000");
    // limit round(300000 × 10 %) = 30000 → 30000 qualifying, 15000 deductible
    EXPECT_EQ(s.text("txtDonationD"), "15000.00");
    s.set("txtTutionFees", "12000");
    // limit round((300000 − 12000) × 10 %) = 28800 → deductible 14400;
    // line 10 = 12000 + 14400 = 26400
    EXPECT_EQ(s.text("txtDonationQ"), "28800.00");
    EXPECT_EQ(s.text("txtSum5"), "26400.00");
    s.set("txtGrPensionPlan", "8000");
    // limit round((300000 − 12000 − 8000) × 10 %) = 28000 → 14000;
    // line 10 = 12000 + 8000 + 14000 = 34000
    EXPECT_EQ(s.text("txtDonationQ"), "28000.00");
    EXPECT_EQ(s.text("txtDonationD"), "14000.00");
    EXPECT_EQ(s.text("txtSum5"), "34000.00");
    EXPECT_EQ(s.text("txtTotalDeductable"), "34000.00");
    s.set("txtMediclaimD", "1000");
    // a deductible typed alone: line 10 still holds all six items: 34000 + 1000
    EXPECT_EQ(s.text("txtSum5"), "35000.00");
    EXPECT_EQ(s.text("txtTotalIncome"), "265000.00");  // 300000 − 35000
    s.set("txt9DValue", "40000");
    // 9(d) limits the donation by the tenth too:
    // round((300000 − 1000 − 40000 − 8000 − 12000) × 10 %) = 23900 → 11950
    EXPECT_EQ(s.text("txtDonationQ"), "23900.00");
    EXPECT_EQ(s.text("txtSum5"), "72950.00");  // 1000 + 11950 + 40000 + 12000 + 8000
}

// An empty ceiling is none; a ceiling caps line 10 (shown without the mask)
// while the right column keeps the whole total.
TEST(Form16Sheet, ProposedLineTenCeiling)
{
    Form16Sheet s(Form16Kind::Proposed);
    s.set("txtIncOther", "500000");
    s.set("txtMediclaim", "10000");
    EXPECT_EQ(s.text("txtSum5"), "10000.00");  // no ceiling yet
    EXPECT_EQ(s.text("txtTotalIncome"), "490000.00");

    s.set("txtMaxDeduction", "100000");
    s.set("txtIntHousing", "110000");
    // 10000 + 110000 = 120000 ≥ 100000 → "100000"; line 11 500000 − 100000
    EXPECT_EQ(s.text("txtSum5"), "100000");
    EXPECT_EQ(s.text("txtTotalDeductable"), "120000.00");
    EXPECT_EQ(s.text("txtTotalIncome"), "400000.00");
}

// Section 88: qualifying total, its ceiling and the rate by lines 3 and 8.
TEST(Form16Sheet, Section88Rebate)
{
    const struct {
        const char* line3;
        const char* line8;
        const char* bonds;
        const char* qualifying;  // typed into LIC's qualifying box
        const char* total;
        const char* rebate;
    } cases[] = {
        {"", "", "", "80000", "70000.00", "21000.00"},              // ceiling 70000 without bonds, 30 %
        {"", "", "1", "80000", "80000.00", "24000.00"},             // any bond: ceiling 100000
        {"", "", "1", "120000", "100000.00", "30000.00"},           // above 100000
        {"100000", "600000", "", "70000", "70000.00", "21000.00"},  // line 3 exactly 100000: 30 %
        {"100001", "150000", "", "70000", "70000.00", "14000.00"},  // 20 %
        {"100001", "500000", "", "70000", "70000.00", "10500.00"},  // 15 %
        {"100001", "500001", "", "70000", "70000.00", "0.00"},      // no rate
        {"198000", "175600", "", "31600", "31600.00", "4740.00"},   // 15 % of 31600
    };
    for (const auto& c : cases) {
        for (Form16Kind kind : {Form16Kind::Proposed, Form16Kind::Final}) {
            Form16Sheet s(kind);
            s.set("txtGross", c.line3);  // line 3 = line 1 with nothing exempt
            s.set("txtIncOther", c.line8);
            s.set("txtTotalTax", "1000000");
            s.set("txtInvInBonds", c.bonds);  // qualifies 0 at a qualifying rate of 0
            s.set("txtLICQ", c.qualifying);
            EXPECT_EQ(s.text("txtSum6Q"), c.total) << c.line3 << "/" << c.line8 << "/" << c.qualifying;
            EXPECT_EQ(s.text("txtSum6Final"), c.rebate) << c.line3 << "/" << c.line8 << "/" << c.qualifying;
        }
    }
}

TEST(Form16Sheet, RebateNeverAboveTheTax)
{
    // 70000 at 20 % (line 3 above 100000, line 8 150000) = 14000 > line 12
    for (const auto& [tax, rebate] :
         {std::pair{"9000", "9000.00"}, std::pair{"", ""}, std::pair{"20000", "14000.00"}}) {
        Form16Sheet s(Form16Kind::Final);
        s.set("txtGross", "100001");
        s.set("txtIncOther", "150000");
        s.set("txtTotalTax", tax);
        s.set("txtLICQ", "70000");
        EXPECT_EQ(s.text("txtSum6Final"), rebate) << tax;
    }
}

TEST(Form16Sheet, QualifyingAmountsOfTheGrossItems)
{
    Form16Sheet s(Form16Kind::Final);
    s.constants.qualifyRate = 100;
    s.set("txtTotalTax", "1000000");
    s.set("txtEduAllowance", "30000");  // 24000 whatever the rate
    EXPECT_EQ(s.text("txtEduAllowanceQ"), "24000.00");
    s.set("txtPrincipalAmtHousing", "30000");  // 30000 × 100 % → at most 20000
    EXPECT_EQ(s.text("txtPrincipalAmtHousingQ"), "20000.00");
    s.constants.qualifyRate = 50;
    s.set("txtLIC", "9000");  // 9000 × 50 % = 4500, not rounded
    EXPECT_EQ(s.text("txtLICQ"), "4500.00");
    EXPECT_EQ(s.text("txtSum6"), "69000.00");   // 30000 + 30000 + 9000
    EXPECT_EQ(s.text("txtSum6Q"), "48500.00");  // 24000 + 20000 + 4500
    // A typed qualifying amount is taken as typed: 50000 + 24000 + 4500 = 78500 → ceiling 70000
    s.set("txtPrincipalAmtHousingQ", "50000");
    EXPECT_EQ(s.text("txtSum6Q"), "70000.00");
}

// Women's relief: the final window limits it by line 12 less the rebate and
// by 5000; the proposed window takes the ceiling as it stands.
TEST(Form16Sheet, WomenRelief)
{
    for (Form16Kind kind : {Form16Kind::Final, Form16Kind::Proposed}) {
        Form16Sheet s(kind);
        s.constants.womenTaxDeduction = 8000;
        s.set("txtTotalTax", "10000");  // ceiling 8000 < 10000 → 8000
        EXPECT_EQ(s.text("txtWomenTax"), "8000.00");
        s.set("txtLICQ", "10000");  // line 3 0: 30 % → rebate 3000
        EXPECT_EQ(s.text("txtSum6Final"), "3000.00");
        if (kind == Form16Kind::Final) {
            // min(8000, 10000 − 3000 = 7000) = 7000, then at most 5000
            EXPECT_EQ(s.text("txtWomenTaxQ"), "5000.00");
            EXPECT_EQ(s.text("txtSum8"), "8000.00");  // 3000 + 5000
            EXPECT_EQ(s.text("txtSum9"), "2000.00");  // 10000 − 8000
        } else {
            EXPECT_EQ(s.text("txtWomenTaxQ"), "8000.00");
            EXPECT_EQ(s.text("txtSum8"), "11000.00");  // 3000 + 8000
            EXPECT_EQ(s.text("txtSum9"), "-1000.00");  // 10000 − 11000, with its sign
        }
    }
}

// A man: the women's box is disabled; a change of line 12 empties it and the
// loop through its own rule ends.
TEST(Form16Sheet, WomenBoxDisabledForAMan)
{
    for (Form16Kind kind : {Form16Kind::Final, Form16Kind::Proposed}) {
        Form16Sheet s(kind);
        s.constants.womenTaxDeduction = 8000;
        s.set("txtWomenTax", "3000");  // final: relief min(3000, line 12 0 − rebate 0) = 0
        s.set("txtSec89", "100");
        s.setEnabled("txtWomenTax", false);
        Trace trace(s);
        s.set("txtTotalTax", "10000");
        EXPECT_EQ(s.text("txtWomenTax"), "");
        // The emptied box reruns its rule: the qualifying total and line 14.
        EXPECT_EQ(s.text("txtSum8"), "100.00");
        EXPECT_EQ(trace.boxes.mid(0, 2), (QStringList{"txtTotalTax", "txtWomenTax"}));
        EXPECT_EQ(s.text("txtWomenTaxQ"), kind == Form16Kind::Proposed ? "" : "0.00");
    }
}

// Proposed: the women's box re-adds the qualifying total without its ceiling
// and leaves the rebate as it was.
TEST(Form16Sheet, ProposedWomenBoxReaddsTheQualifyingTotal)
{
    Form16Sheet s(Form16Kind::Proposed);
    s.set("txtTotalTax", "100000");
    s.set("txtLICQ", "80000");
    ASSERT_EQ(s.text("txtSum6Q"), "70000.00");
    ASSERT_EQ(s.text("txtSum6Final"), "21000.00");  // 30 % of 70000
    s.set("txtWomenTax", "100");
    EXPECT_EQ(s.text("txtSum6Q"), "80000.00");
    EXPECT_EQ(s.text("txtSum6Final"), "21000.00");
    EXPECT_EQ(s.text("txtWomenTaxQ"), "100.00");
    EXPECT_EQ(s.text("txtSum8"), "21100.00");  // 21000 + 100
}

// Line 15 to 17, final window: surcharge above 850000 of total income only.
TEST(Form16Sheet, FinalTaxPayable)
{
    const struct {
        const char* income;
        const char* surcharge;
        const char* total;
        const char* line17;
    } cases[] = {
        {"900000", "1235.00", "13580.00", "12580.00"},  // 12345 × 10 % = 1234.5 → 1235; 12345 + 1235; − 1000
        {"850000", "0.00", "12345.00", "11345.00"},     // exactly 850000: no surcharge
        {"", "0.00", "12345.00", "11345.00"},
    };
    for (const auto& c : cases) {
        Form16Sheet s(Form16Kind::Final);
        s.constants.surchargeRate = 10;
        s.set("txtTotalIncome", c.income);
        s.set("txtTaxDeducted", "1000");
        s.set("txtTotalTax", "12345");
        s.set("txtSec89", "0");  // line 14 0.00 → line 15 12345
        EXPECT_EQ(s.text("txtSum9"), "12345.00");
        EXPECT_EQ(s.text("txtSurcharge"), c.surcharge) << c.income;
        EXPECT_EQ(s.text("txtSum10"), c.total) << c.income;
        EXPECT_EQ(s.text("txtSum11"), c.line17) << c.income;
    }
    // A typed surcharge reaches Total Tax Payable, not line 17.
    Form16Sheet s(Form16Kind::Final);
    s.set("txtTotalTax", "5000");
    s.set("txtSec89", "0");
    s.set("txtSurcharge", "100");
    EXPECT_EQ(s.text("txtSum10"), "5100.00");
    EXPECT_EQ(s.text("txtSum11"), "5000.00");
}

// Proposed: the employee's "T" band gives the rates for the run; the cess is
// reckoned on the tax plus surcharge and added; 16(a) and 16(b) both come off.
TEST(Form16Sheet, ProposedTaxPayableWithTheEmployeesBand)
{
    const struct {
        const char* income;
        const char* surcharge;
        const char* cess;
        const char* total;
        const char* line17;
    } cases[] = {
        // 10000 × 10 % = 1000; 2 % of 11000 = 220; 10000 + 1000 + 220; − (1000 + 500)
        {"900000", "1000.00", "220.00", "11220.00", "9720.00"},
        // at 850000 no surcharge: 2 % of 10000 = 200; 10200 − 1500
        {"850000", "0.00", "200.00", "10200.00", "8700.00"},
    };
    for (const auto& c : cases) {
        Form16Sheet s(Form16Kind::Proposed);
        s.constants.surchargeRate = 4;
        QStringList asked;
        s.bandOf = [&asked](const QString& paycode) {
            asked << paycode;
            return std::optional(incometax::TaxBand{10, 5, 2});
        };
        s.set("txtPaycode", " E1 ");
        s.set("txtTotalIncome", c.income);
        s.set("txtTaxDeducted", "1000");
        s.set("txtlessunder16b", "500");
        s.set("txtTotalTax", "10000");
        s.set("txtSec89", "0");
        EXPECT_EQ(s.text("txtSurcharge"), c.surcharge) << c.income;
        EXPECT_EQ(s.text("txtserviceTax"), "500.00");  // 5 % of 10000, shown and not added
        EXPECT_EQ(s.text("txtEducationTax"), c.cess) << c.income;
        EXPECT_EQ(s.text("txtSum10"), c.total) << c.income;
        EXPECT_EQ(s.text("txtSum11"), c.line17) << c.income;
        EXPECT_EQ(asked, QStringList{"E1"});
        EXPECT_DOUBLE_EQ(s.constants.surchargeRate, 4);  // the band never replaces the constant
    }
    // Line 17 subtracts both, whichever box changed last, and after a new line 15.
    Form16Sheet s(Form16Kind::Proposed);
    s.set("txtTotalTax", "10000");
    s.set("txtSec89", "0");
    s.set("txtTaxDeducted", "1000");
    s.set("txtlessunder16b", "500");
    EXPECT_EQ(s.text("txtSum11"), "8500.00");
    s.set("txtTaxDeducted", "2000");
    EXPECT_EQ(s.text("txtSum11"), "7500.00");
    s.set("txtSec89", "1000");                 // line 15 9000, no band: no surcharge or cess
    EXPECT_EQ(s.text("txtSum11"), "6500.00");  // 9000 − 2500
}

// The nested order: each write runs its box's rule before the next step.
TEST(Form16Sheet, TracedOrderOfAMediclaimChangeProposed)
{
    Form16Sheet s(Form16Kind::Proposed);
    s.set("txtIncOther", "100000");
    Trace trace(s);
    s.set("txtMediclaim", "5000");
    // Q and D 5000; D's own rule puts line 10 (5000) and line 11 (95000)
    // before the mediclaim rule's own pass adds the right-column total; the
    // donation pass writes its two boxes (limit 9500, donation 0).
    EXPECT_EQ(trace.boxes, (QStringList{"txtMediclaim", "txtMediclaimQ", "txtMediclaimD", "txtSum5", "txtTotalIncome",
                                        "txtTotalDeductable", "txtDonationQ", "txtDonationD"}));
    EXPECT_EQ(s.text("txtTotalIncome"), "95000.00");
    EXPECT_EQ(s.text("txtDonationQ"), "0.00");
}

TEST(Form16Sheet, TracedOrderOfALicChangeFinal)
{
    Form16Sheet s(Form16Kind::Final);
    s.constants = {10, 50, 8000};  // surcharge %, qualifying %, women's ceiling
    s.set("txtTotalIncome", "900000");
    s.set("txtTotalTax", "20000");  // women's box 8000 → relief 5000; line 15 15000
    ASSERT_EQ(s.text("txtWomenTaxQ"), "5000.00");
    ASSERT_EQ(s.text("txtSum9"), "15000.00");
    Trace trace(s);
    s.set("txtLIC", "10000");
    // gross total 10000; LICQ 10000 × 50 % = 5000; the rebate pass: total
    // 5000, rebate 30 % = 1500; line 14 1500 + 5000 = 6500; line 15 13500;
    // surcharge 1350 (its rule: 14850); total 14850; line 17 14850; then the
    // relief again: min(8000, 18500) = 8000, then 5000.
    EXPECT_EQ(trace.boxes,
              (QStringList{"txtLIC", "txtSum6", "txtLICQ", "txtSum6Q", "txtSum6Final", "txtSum8", "txtSum9",
                           "txtSurcharge", "txtSum10", "txtSum11", "txtWomenTaxQ", "txtWomenTaxQ"}));
    EXPECT_EQ(s.text("txtSum8"), "6500.00");
    EXPECT_EQ(s.text("txtSurcharge"), "1350.00");
    EXPECT_EQ(s.text("txtSum11"), "14850.00");
    EXPECT_EQ(s.text("txtWomenTaxQ"), "5000.00");
}

TEST(Form16Sheet, Section88ARelief)
{
    Form16Sheet s(Form16Kind::Final);
    s.set("txt88AValueA", "1000");
    s.set("txt88AValueB", "500");
    EXPECT_EQ(s.text("txtSum7"), "1500.00");
    s.set("txt88AValueBQ", "200");
    EXPECT_EQ(s.text("txtSum7Q"), "1200.00");
    EXPECT_EQ(s.text("txtSum8"), "1500.00");  // line 14 takes the gross total
}

TEST(Form16Sheet, PeriodAndAssessmentYears)
{
    Form16Sheet s(Form16Kind::Final);
    s.setDateFrom(QDate(2021, 5, 31));
    EXPECT_EQ(s.dateTo(), QDate(2022, 4, 30));
    EXPECT_EQ(s.text("txtAssessYear1"), "2022");
    EXPECT_EQ(s.text("txtAssessYear2"), "2023");
    EXPECT_EQ(s.accountingYear(), "20212022");
}

TEST(Form16Sheet, ClearEmptiesEveryBoxRunningTheRules)
{
    Form16Sheet s(Form16Kind::Proposed);
    s.set("txtBasicB", "1000");
    s.set("txtMediclaim", "500");
    s.set("txt13GMatter", "Notes");
    s.clear();
    // Cleared boxes that a later rule recomputes show "0.00"
    EXPECT_EQ(s.text("txt13GMatter"), "");
    EXPECT_EQ(s.text("txtBasicB"), "");
    EXPECT_EQ(s.text("txtGross"), "0.00");
    EXPECT_EQ(s.text("txtPaycode"), "");
}

TEST(Form16Sheet, BoxesOfEachWindow)
{
    Form16Sheet p(Form16Kind::Proposed);
    Form16Sheet f(Form16Kind::Final);
    for (const char* box : {"txtTutionFees", "txtTotalDeductable", "txtMaxDeduction", "txtserviceTax",
                            "txtEducationTax", "txtlessunder16b"}) {
        EXPECT_TRUE(p.has(box)) << box;
        EXPECT_FALSE(f.has(box)) << box;
    }
}

}  // namespace
