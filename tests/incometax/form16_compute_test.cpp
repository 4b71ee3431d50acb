// The full worksheet computation without a database: the standard
// deduction, the tax on total income by the employee's slabs, the rebate, the
// surcharge threshold, the refund and the donation limit, worked by hand.
#include "incometax/form16_compute.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace {

using namespace incometax;

// The men's slabs of the worked year.
const std::vector<IncomeTaxSlab> kMen = {{0, 50000, 0, 0, "M"},
                                         {50000, 60000, 10, 0, "M"},
                                         {60000, 150000, 20, 1000, "M"},
                                         {150000, 999999999, 30, 19000, "M"}};
// Lower limit, upper limit, percentage, amount. Where a percentage is given, the amount is its
// ceiling.
const std::vector<StandardDeductionSlab> kForty = {{0, 100000, 40, 30000}};
// Above 100000 the percentage is 0, and the amount is then the deduction itself: 20000 up to
// 500000 and nothing beyond.
const std::vector<StandardDeductionSlab> kSeeded = {
    {0, 100000, 40, 30000}, {100000, 500000, 0, 20000}, {500000, 999999999, 0, 0}};

// A slab takes balances above its lower limit up to and including its upper one. So 100000 still
// falls in the first seeded slab, where 40 % is 40000 and is cut to 30000, while 100000.5 falls in
// the second. No matching slab gives 0.
TEST(Form16Rules, StandardDeduction)
{
    struct Case {
        std::vector<StandardDeductionSlab> slabs;
        double balance, deduction;
        const char* why;
    } cases[] = {
        {kForty, 60000, 24000, "40 % of 60000"},
        {kForty, 90000, 30000, "40 % is 36000, above the fixed 30000"},
        {kForty, 0, 0, "a balance equal to the lower limit belongs to the slab below"},
        {kSeeded, 100000, 30000, "equal to the upper limit: that slab"},
        {kSeeded, 100000.5, 20000, "just above it: the next slab's fixed amount"},
        {kSeeded, 600000, 0, "the top slab gives nothing"},
        {{}, 90000, 0, "no slab at all"},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(standardDeduction(c.slabs, c.balance), c.deduction) << c.why;
    // The mask leaves out the zero before the point but always shows two decimals, and a minus
    // sign stays in front.
    EXPECT_EQ(maskedAmount(0), ".00");
    EXPECT_EQ(maskedAmount(0.5), ".50");
    EXPECT_EQ(maskedAmount(-0.5), "-.50");
    EXPECT_EQ(maskedAmount(20000), "20000.00");
}

// The tax is the slab's fixed amount plus its percentage of the income above its lower limit,
// rounded to whole rupees. An income equal to a limit belongs to the slab below: 60000 is taxed as
// 10 % of 10000, which is 1000, the fixed amount the next slab starts from.
TEST(Form16Rules, TaxOnTotalIncome)
{
    // Slabs keyed with a gap: 150000 to 150001 is in none.
    const std::vector<IncomeTaxSlab> gap = {{60000, 150000, 20, 1000, ""}, {150001, 300000, 30, 19000, ""}};
    // The slabs are held by pointer, so the tables must outlive the loop.
    struct Case {
        const std::vector<IncomeTaxSlab>* slabs;
        double income, tax;
        const char* why;
    } cases[] = {
        {&kMen, 100000, 9000, "1000 + 20 % of 40000"},
        {&kMen, 60000, 1000, "the slab below: 10 % of 10000"},
        {&kMen, 50000, 0, "the nil slab"},
        {&kMen, 167600, 24280, "19000 + 30 % of 17600"},
        {&kMen, 150000.4, 19000, "19000 + 30 % of 0.4, rounded"},
        {&gap, 150000.5, 19000, "in the gap: the next slab's fixed amount, nothing above its lower limit"},
        {&gap, 400000, 0, "above every slab"},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(incomeTax(*c.slabs, c.income), c.tax) << c.why;
}

// First the status is chosen, then the slabs for it. S needs both an age of 65 by the period's
// last day and an S slab in the table; otherwise M in either case gives M, and anything else,
// blank included, gives F.
TEST(Form16Rules, SlabsOfTheEmployeesStatus)
{
    // The last slab has a blank status and is kept for every employee beside the slabs of his or
    // her own.
    std::vector<IncomeTaxSlab> all = {{0, 100000, 10, 0, "M"}, {0, 100000, 5, 0, "F"}, {100000, 200000, 20, 0, ""}};
    const QDate end(2005, 3, 31);
    EXPECT_EQ(taxStatus("M", QDate(1940, 3, 31), end, all), "M") << "65 but no slab for seniors";
    EXPECT_EQ(taxStatus("m", QDate(), end, all), "M");
    EXPECT_EQ(taxStatus("", QDate(), end, all), "F") << "any sex but M";
    // Once an S slab exists, the birth date that gave M above gives S.
    all.push_back({0, 100000, 2, 0, "S"});
    EXPECT_EQ(taxStatus("M", QDate(1940, 3, 31), end, all), "S") << "65 on the period's last day";
    EXPECT_EQ(taxStatus("M", QDate(1940, 4, 1), end, all), "M") << "65 a day later";

    // A man's 50000 is taxed by his slab only, 10 %; not 15 % by both.
    EXPECT_DOUBLE_EQ(incomeTax(slabsOf(all, "M"), 50000), 5000);
    EXPECT_DOUBLE_EQ(incomeTax(slabsOf(all, "F"), 50000), 2500);
    // Above his own slab the shared one applies: 20 % of the 50000 over 100000, with a fixed
    // amount of 0.
    EXPECT_DOUBLE_EQ(incomeTax(slabsOf(all, "M"), 150000), 10000) << "the slab for everybody";
    EXPECT_EQ(slabsOf({{0, 100000, 10, 0, "X"}}, "M").size(), 1u) << "no slab of his status: every slab";
}

// A man's worksheets typed and worked out in full: the final window (no
// ceiling on line 10, no cess) on a 10 % slab for everybody and no standard deduction,
// unless the case says otherwise; qualifying rate 100, surcharge 10 %.
TEST(Form16Recalc, EdgesOfTheComputation)
{
    // One slab from 0 with a blank status, so the tax is simply a tenth of the total income and
    // the expected figures can be checked by eye.
    const std::vector<IncomeTaxSlab> tenPercent = {{0, 999999999, 10, 0, ""}};
    // Box names paired with text. A case without slabs of its own leaves the pointer null and gets
    // the 10 % slab.
    struct Case {
        const char* why;
        std::vector<std::pair<const char*, const char*>> typed;
        std::vector<std::pair<const char*, const char*>> expected;
        const std::vector<IncomeTaxSlab>* slabs = nullptr;
    };
    // Only the boxes a case is about are listed. In the 88A case, 300 + 200 = 500 comes off a tax
    // of 30000 and leaves 29500. In the last one, the interest of 150000 and the donation of -5000
    // make 145000, and 50000 less that is -95000.
    const std::vector<Case> cases = {
        {"850000 exactly: no surcharge",
         {{"txtBasicB", "850000"}},
         {{"txtTotalIncome", "850000.00"},
          {"txtTotalTax", "85000.00"},
          {"txtSum6Final", "0.00"},
          {"txtSurcharge", "0.00"},
          {"txtSum10", "85000.00"}}},
        {"a rupee more: 10 % of the tax payable",
         // tax 85000.1 -> 85000; surcharge 8500
         {{"txtBasicB", "850001"}},
         {{"txtTotalTax", "85000.00"}, {"txtSurcharge", "8500.00"}, {"txtSum10", "93500.00"}}},
        {"the rebate is cut to the tax; a refund stays negative",
         // line 11 90000 on the men's slabs: 1000 + 20 % of 30000 = 7000; line 3
         // 90000 <= 100000 gives 30 % of 60000 = 18000, cut to 7000.
         {{"txtBasicB", "90000"}, {"txtPf", "60000"}, {"txtTaxDeducted", "2500"}},
         {{"txtTotalTax", "7000.00"},
          {"txtSum6Q", "60000.00"},
          {"txtSum6Final", "7000.00"},
          {"txtSum9", "0.00"},
          {"txtSum11", "-2500.00"}},
         &kMen},
        {"bonds raise the ceiling; the housing principal qualifies up to 20000",
         // 50000 + 40000 + 20000 = 110000 -> 100000; line 8 300000: 15 % = 15000
         {{"txtBasicB", "300000"},
          {"txtInvInBonds", "50000"},
          {"txtLIC", "40000"},
          {"txtPrincipalAmtHousing", "35000"}},
         {{"txtPrincipalAmtHousingQ", "20000.00"},
          {"txtSum6Q", "100000.00"},
          {"txtSum6Final", "15000.00"},
          {"txtTotalTax", "30000.00"},
          {"txtSum9", "15000.00"}}},
        {"section 88A: the relief is the amount",
         {{"txtBasicB", "300000"}, {"txt88AValueA", "300"}, {"txt88AValueB", "200"}},
         {{"txt88AValueAQ", "300.00"}, {"txtSum7", "500.00"}, {"txtSum8", "500.00"}, {"txtSum9", "29500.00"}}},
        {"deductions above line 8: a negative donation limit stands",
         // line 8 50000; interest 150000 (its ceiling): limit 10 % of -100000 =
         // -10000 -> qualifying -10000, deductible -5000; line 10 145000
         {{"txtBasicB", "50000"}, {"txtIntHousing", "150000"}},
         {{"txtIntHousingD", "150000.00"},
          {"txtDonationQ", "-10000.00"},
          {"txtDonationD", "-5000.00"},
          {"txtSum5", "145000.00"},
          {"txtTotalIncome", "-95000.00"}}},
    };
    for (const Case& c : cases) {
        // A new sheet for each case, so that no figure carries over from the one before.
        Form16Sheet sheet(Form16Kind::Final);
        sheet.constants = {10, 100, 5000};
        sheet.setDateFrom(QDate(2004, 4, 1));
        for (const char* box : {"txtWomenTax", "txtWomenTaxQ"})
            sheet.setEnabled(box, false);  // a man's worksheet
        for (const auto& [box, text] : c.typed)
            sheet.set(box, text);
        // The empty first table means no standard deduction, so the salary reaches the later lines
        // whole.
        recalcForm16(sheet, {{}, c.slabs ? *c.slabs : tenPercent});
        // Compared as text, so the number format is checked along with the amount.
        for (const auto& [box, text] : c.expected)
            EXPECT_EQ(sheet.text(box), QString::fromLatin1(text)) << c.why << ": " << box;
    }
}

// The standard deduction in its masks; an empty table shows ".00".
TEST(Form16Recalc, LinesInTheirMasks)
{
    // Traced through kForty: 40 % of 60000 is 24000, below the ceiling of 30000, and leaves 36000.
    Form16Sheet sheet(Form16Kind::Proposed);
    sheet.set("txtBasicB", "60000");
    recalcForm16(sheet, {kForty, kMen});
    EXPECT_EQ(sheet.text("txtStandardDed"), "24000.00");
    EXPECT_EQ(sheet.text("txtSum4"), "36000.00");
    // The same sheet is worked out again with both tables empty. The deduction of 24000 must be
    // cleared, not left from the first run, while txtSum2, which comes before the deduction, keeps
    // its 60000.
    recalcForm16(sheet, {{}, {}});
    EXPECT_EQ(sheet.text("txtStandardDed"), ".00");
    EXPECT_EQ(sheet.text("txtTotalTax"), ".00");
    EXPECT_EQ(sheet.text("txtSum2"), "60000.00");
}

}  // namespace
