/*
 * Keeps the worksheet as texts by box name and works dependent boxes out as their inputs change.
 * set() stores a text, tells the listener and runs the one rule tied to that box; the rule writes
 * other boxes, whose rules run in turn, and a write that changes nothing ends the chain.
 * buildRules ties boxes to the line methods when the sheet is made, differently for the proposed
 * and the final kind. Methods pass results on through the boxes, so a box has to be written before
 * the step that reads it.
 */
#include "incometax/form16_sheet.h"

#include "incometax/form16_rules.h"
#include "platform/db/connection.h"

#include <QSet>

namespace incometax {

// The names are keys: rules and callers use them as text, and set() silently ignores a name it
// does not know, so a box renamed here has to be renamed everywhere. The order counts too, since
// names_ and with it clear() follow it.
const std::vector<BoxDef>& form16Boxes()
{
    using K = BoxKind;
    // clang-format off
    static const std::vector<BoxDef> all = {
        {"txtPaycode", 1, K::Free, "Paycode:", false, 10},
        {"txtCompName", 1, K::Greyed, "Name and Address of the Employer"},
        {"txtAddress1", 1, K::Greyed, ""},
        {"txtAddress2", 1, K::Greyed, ""},
        {"txtEmpName", 1, K::Greyed, "Name & Designation of the Employee"},
        {"txtDesignation", 1, K::Greyed, ""},
        {"txtPan", 1, K::Greyed, "PAN/GIR No."},
        {"txtTan", 1, K::Greyed, "TAN:"},
        {"txtTDS", 1, K::Greyed, "TDS Circle where Annual Return/Statement under Section 206 is to be filled:"},
        {"txtPanEmp", 1, K::Greyed, "PAN No."},
        {"txtAssessYear1", 1, K::Free, "ASSESSMENT YEAR"},
        {"txtAssessYear2", 1, K::Free, "-"},
        {"txtGross", 1, K::Amount, "1.   GROSS  SALARY"},
        {"txtConveyance", 1, K::Amount, "(a)  Conveyance"},
        {"txtHRA", 1, K::Amount, "(b)   HRA"},
        {"txtHraActPayed", 1, K::Free, "Actually payed"},
        {"txtSum1", 1, K::Greyed, ""},
        {"txtSum2", 1, K::Greyed, "3.   Balance (1 -- 2)"},
        {"txtStandardDed", 1, K::Free, "(a) Standard Deduction"},
        {"txtEnterAll", 1, K::Free, "(b) Entertainment Allowance"},
        {"txtProfTax", 1, K::Free, "(c) Tax on Employment"},
        {"txtSum3", 1, K::Greyed, "5.   Aggregate of 4 (a  to  c)"},
        {"txtSum4", 1, K::Greyed, "6.  Inc. Chargeable under the head Salaries (3-5)"},
        {"txtIncOther", 1, K::Amount, "7.  Add. other income reportd by the employee"},
        {"txtGrossTotalInc", 1, K::Greyed, "8.  GROSS TOTAL INCOME (6+7)"},
        {"txtBasicB", 1, K::Amount, "Basic"},
        {"txtHraB", 1, K::Amount, "H.R.A"},
        {"txtConveyanceB", 1, K::Amount, "Conveyance"},
        {"txtLeaveSalaryB", 1, K::Amount, "Leave Salary"},
        {"txtBonusB", 1, K::Amount, "Bonus"},
        {"txtOthersB", 1, K::Amount, "Others"},
        {"txtGrossTotalIncB", 2, K::Locked, "8.  Gross Total    Income B/F"},
        {"txtMediclaim", 2, K::Amount, "(a)  Mediclaim"},
        {"txtMediclaimQ", 2, K::Amount, ""},
        {"txtMediclaimD", 2, K::Amount, ""},
        {"txtDonation", 2, K::Amount, "(b)  Donation"},
        {"txtDonationQ", 2, K::Amount, ""},
        {"txtDonationD", 2, K::Amount, ""},
        {"txtIntHousing", 2, K::Amount, "(c)  Interest on Housing Loan"},
        {"txtIntHousingQ", 2, K::Amount, ""},
        {"txtIntHousingD", 2, K::Amount, ""},
        {"txt9DMatter", 2, K::Hidden, ""},
        {"txt9DValue", 2, K::Amount, "(d)  L I C 80 CC"},
        {"txt9DValueQ", 2, K::Amount, ""},
        {"txt9DValueD", 2, K::Amount, ""},
        {"txtTutionFees", 2, K::Amount, "(e) Tution Fees", true},
        {"txtQuTutionFees", 2, K::Amount, "", true},
        {"txtDeductedTutionFee", 2, K::Amount, "", true},
        {"txtGrPensionPlan", 2, K::Amount, "(f) Pension Plan", true},
        {"txtQuPensionPlan", 2, K::Amount, "", true},
        {"txtDedPensionPlan", 2, K::Amount, "", true},
        {"txtTotalDeductable", 2, K::Locked, "Total Amt           U (VI-A)", true},
        {"txtMaxDeduction", 2, K::Locked, "Max Deduction    U (VI-A)", true},
        {"txtSum5", 2, K::Locked, "10. Aggregate of deductable amount under chapter VI-A"},
        {"txtTotalIncome", 2, K::Locked, "11.  TOTAL INCOME  (8 -- 10 )"},
        {"txtTotalTax", 2, K::Amount, "12.  Tax on Total Income"},
        {"txtPf", 2, K::Amount, "(a)  Provident Fund"},
        {"txtPfQ", 2, K::Amount, ""},
        {"txtLIC", 2, K::Amount, "(b)  L I C (Premium)"},
        {"txtLICQ", 2, K::Amount, ""},
        {"txtNSC", 2, K::Amount, "(c)  N S C"},
        {"txtNSCQ", 2, K::Amount, ""},
        {"txtIntNSC", 2, K::Amount, "(d)  Interest accrued on N S C"},
        {"txtIntNSCQ", 2, K::Amount, ""},
        {"txtPrincipalAmtHousing", 2, K::Amount, "(e)  Prn Amt of Housing Loan"},
        {"txtPrincipalAmtHousingQ", 2, K::Amount, ""},
        {"txtEduAllowance", 2, K::Free, "(f)  Education Allowance"},
        {"txtEduAllowanceQ", 2, K::Free, ""},
        {"txtInvInBonds", 2, K::Amount, "(g)  Investment in bonds"},
        {"txtInvInBondsQ", 2, K::Amount, ""},
        {"txt13GMatter", 2, K::Free, "(h)"},
        {"txt13GValue", 2, K::Amount, ""},
        {"txt13GValueQ", 2, K::Amount, ""},
        {"txtSum6", 2, K::Locked, "(i)  [ Total  (a)  to (h) ]"},
        {"txtSum6Q", 2, K::Locked, ""},
        {"txtSum6Final", 2, K::Locked, ""},
        {"txt88AMatterA", 2, K::Free, "(a)"},
        {"txt88AValueA", 2, K::Amount, ""},
        {"txt88AValueAQ", 2, K::Amount, ""},
        {"txt88AMatterB", 2, K::Free, "(b)"},
        {"txt88AValueB", 2, K::Amount, ""},
        {"txt88AValueBQ", 2, K::Amount, ""},
        {"txtSum7", 2, K::Locked, "(c)  Total   [  (a) + (b)  ]"},
        {"txtSum7Q", 2, K::Locked, ""},
        {"txtWomenTax", 2, K::Amount, "Women Employee Deduction of Income Tax"},
        {"txtWomenTaxQ", 2, K::Amount, ""},
        {"txtSec89", 2, K::Amount, "IV.  Under Section 89 (Attach Details)"},
        {"txtSum8", 3, K::Locked, "14.   Aggregate tax rebates and relief at 13 above"},
        {"txtSum9", 3, K::Locked, "15.   Tax Payable (  12  -- 14  )"},
        {"txtSurcharge", 3, K::Free, "(a)  Surcharge"},
        {"txtserviceTax", 3, K::Locked, "(b)  Service Tax", true},
        {"txtEducationTax", 3, K::Locked, "(c)  Education Tax", true},
        {"txtSum10", 3, K::Locked, "Total Tax Payable"},
        {"txtTaxDeducted", 3, K::Free, "(a) TAX DEDUCTED AT SOURCE UnderSec 192(1)"},
        {"txtlessunder16b", 3, K::Free, "(b) Tax paid by the employer on behalf of the employee under Sec 192(1A) on perquisites under Sec 17(2)", true},
        {"txtSum11", 3, K::Locked, "17.   Tax Payable / Refundable ( 15  -- 16 )"},
    };
    // clang-format on
    return all;
}

Form16Sheet::Form16Sheet(Form16Kind kind) : kind_(kind)
{
    // A final sheet does not hold the proposed-only boxes at all: writing one does nothing and
    // reading its number gives 0.
    for (const BoxDef& b : form16Boxes()) {
        if (b.proposedOnly && !proposed())
            continue;
        names_ << QString::fromLatin1(b.name);
        texts_.insert(names_.back(), QString());
    }
    buildRules();
}

double Form16Sheet::number(const QString& box) const
{
    return readNumber(texts_.value(box));
}

void Form16Sheet::set(const QString& box, const QString& text)
{
    // An unchanged text stops here, which is what ends a rule that writes its own trigger, as
    // lineTenCeiling does with txtSum5. A new text is stored before the rule is called, because
    // the rule reads it back from the box.
    auto it = texts_.find(box);
    if (it == texts_.end() || *it == text)
        return;
    *it = text;
    if (changed)
        changed(box);
    const auto rule = rules_.constFind(box);
    if (rule != rules_.constEnd())
        (*rule)();
}

void Form16Sheet::setAmount(const QString& box, double value)
{
    set(box, amountText(value));
}

void Form16Sheet::setEnabled(const QString& box, bool on)
{
    // Switching runs no rule and leaves the text alone; the amounts that depend on the switch
    // follow when a rule next asks for it.
    if (on)
        disabled_.remove(box);
    else
        disabled_.insert(box);
    if (changed)
        changed(box);
}

void Form16Sheet::setDateFrom(const QDate& from)
{
    // Setting the same date again returns here, so an assessment year entered by hand survives it.
    // A start of 1 April 2004 ends in March 2005 and gives the assessment year 2005 - 2006.
    if (from == from_)
        return;
    from_ = from;
    to_ = from.addMonths(11);  // a day the month lacks falls to its last day
    set("txtAssessYear1", QString::number(to_.year()));
    set("txtAssessYear2", QString::number(readNumber(text("txtAssessYear1")) + 1, 'f', 0));
    if (changed)
        changed(QStringLiteral("dtpDateFrom"));
}

QString Form16Sheet::accountingYear() const
{
    // April 2004 to March 2005 gives 20042005, the key under which processForm16 looks for the
    // accepted worksheet, the bonus and the encashment.
    return QStringLiteral("%1%2").arg(from_.year(), 4, 10, QLatin1Char('0')).arg(to_.year(), 4, 10, QLatin1Char('0'));
}

QString Form16Sheet::takeError()
{
    QString e = error_;
    error_.clear();
    return e;
}

void Form16Sheet::clear()
{
    for (const QString& box : names_)
        set(box, QString());
}

void Form16Sheet::on(std::initializer_list<const char*> triggers, Rule rule)
{
    // insert replaces an earlier rule of the same box, so everything that has to follow a change
    // must stand in one rule; tying a box twice would drop the first.
    for (const char* t : triggers)
        rules_.insert(QString::fromLatin1(t), rule);
}

// ---- Lines 1 to 11 ---------------------------------------------------------

void Form16Sheet::gross()
{
    put("txtGross",
        n("txtBasicB") + n("txtHraB") + n("txtConveyanceB") + n("txtLeaveSalaryB") + n("txtBonusB") + n("txtOthersB"));
}

void Form16Sheet::hra()
{
    put("txtHRA", hraExemption(n("txtBasicB"), n("txtHraB"), n("txtHraActPayed")));
}

void Form16Sheet::balance()
{
    // txtSum1 goes first because txtSum2 is worked from it. Neither has a rule, so a change stops
    // here until the full computation carries it further down.
    put("txtSum1", n("txtConveyance") + n("txtHRA"));
    put("txtSum2", n("txtGross") - n("txtSum1"));
}

// Line 10 always sums every item the window has, as the full computation does.
double Form16Sheet::deductionTotal() const
{
    double t = n("txtMediclaimD") + n("txtDonationD") + n("txtIntHousingD") + n("txt9DValueD");
    if (proposed())
        t += n("txtDeductedTutionFee") + n("txtDedPensionPlan");
    return t;
}

void Form16Sheet::lineTenPass(bool rightColumn)
{
    const double total = deductionTotal();
    put("txtSum5", total);  // the proposed window's ceiling may replace it
    // When a deductible box itself was changed, rightColumn is false and txtTotalDeductable keeps
    // its amount.
    if (rightColumn && proposed())
        put("txtTotalDeductable", total);
    put("txtTotalIncome", n("txtGrossTotalIncB") - n("txtSum5"));
}

// The donation qualifies up to a tenth of line 8 less the other deductions.
void Form16Sheet::donationPass()
{
    double adjusted = n("txtGrossTotalInc") - (n("txtMediclaimD") + n("txtIntHousingD") + n("txt9DValueD"));
    if (proposed())
        adjusted -= n("txtDedPensionPlan") + n("txtDeductedTutionFee");
    put("txtDonationQ", qualifyingDonation(n("txtDonation"), adjusted));
    put("txtDonationD", n("txtDonationQ") / 2);
}

void Form16Sheet::capItem(const char* grossBox, const char* q, const char* d, std::optional<double> ceiling)
{
    double v = n(grossBox);
    if (ceiling && v > *ceiling)
        v = *ceiling;
    put(q, v);
    put(d, v);
}

// An empty ceiling is no ceiling: the box is filled for an employee whose
// band gives one.
void Form16Sheet::lineTenCeiling()
{
    const QString max = text("txtMaxDeduction");
    if (max.trimmed().isEmpty())
        return;
    if (n("txtSum5") >= readNumber(max))
        set("txtSum5", plainNumber(readNumber(max)));
}

// ---- Lines 12 to 17 --------------------------------------------------------

void Form16Sheet::qualifyingTotal()
{
    put("txtSum6Q", n("txtPfQ") + n("txtLICQ") + n("txtNSCQ") + n("txtIntNSCQ") + n("txtInvInBondsQ") +
                        n("txtPrincipalAmtHousingQ") + n("txt13GValueQ") + n("txtEduAllowanceQ"));
}

void Form16Sheet::rebatePass()
{
    qualifyingTotal();
    const double ceiling = section88Ceiling(n("txtInvInBonds"));
    if (n("txtSum6Q") > ceiling)
        put("txtSum6Q", ceiling);
    const auto rate = section88Rate(n("txtSum2"), n("txtGrossTotalInc"));
    put("txtSum6Final", rate ? rupees(n("txtSum6Q") * *rate / 100) : 0);
    // The rebate is held to the tax by copying the tax's text, so an empty tax box leaves the
    // rebate empty and not at 0.00.
    if (n("txtTotalTax") < n("txtSum6Final"))
        set("txtSum6Final", asTypedAmount(text("txtTotalTax")));
}

void Form16Sheet::grossTotal()
{
    put("txtSum6", n("txtPf") + n("txtLIC") + n("txtNSC") + n("txtIntNSC") + n("txtInvInBonds") +
                       n("txtPrincipalAmtHousing") + n("txt13GValue") + n("txtEduAllowance"));
}

void Form16Sheet::qualifyItem(const char* grossBox, const char* q, std::optional<double> ceiling, bool byRate)
{
    grossTotal();
    // At a qualifying rate of 100 a housing principal of 25000 is first written as 25000 and then
    // cut to its ceiling of 20000.
    double v = n(grossBox);
    if (byRate)
        v = v * constants.qualifyRate / 100;
    put(q, v);
    if (ceiling && n(q) > *ceiling)
        put(q, *ceiling);
    // Needed although writing the qualifying box may have run it: the box may not have changed,
    // and on the proposed sheet the rule of txtPfQ adds up the total without applying ceiling or
    // rate.
    rebatePass();
}

void Form16Sheet::lineFourteen()
{
    put("txtSum8", n("txtSum6Final") + n("txtSum7") + n("txtWomenTaxQ") + n("txtSec89"));
}

void Form16Sheet::womenReliefFinal()
{
    // The relief is the least of the amount entered, the tax left after the section 88 rebate and
    // the fixed ceiling. A tax of 12000, a rebate of 8000 and 5000 entered give 4000.
    const double room = n("txtTotalTax") - n("txtSum6Final");
    put("txtWomenTaxQ", n("txtWomenTax") > room ? room : n("txtWomenTax"));
    if (n("txtWomenTaxQ") > kWomenReliefCeiling)
        put("txtWomenTaxQ", kWomenReliefCeiling);
}

void Form16Sheet::womenTax()
{
    if (proposed())
        qualifyingTotal();
    else
        rebatePass();
    // When the box is off, emptying txtWomenTax runs this rule again from within; the inner run
    // finds the text already empty and goes no deeper.
    if (enabled("txtWomenTax")) {
        if (proposed())
            put("txtWomenTaxQ", n("txtWomenTax"));
        else
            womenReliefFinal();
    } else {
        set("txtWomenTax", QString());
        if (proposed())
            set("txtWomenTaxQ", QString());
    }
    lineFourteen();
}

// The surcharge applies above the threshold of total income only. The
// proposed window takes its rates from the employee's band for this run; the
// loaded constant stands when there is none and is never replaced.
void Form16Sheet::lineFifteen()
{
    const double payable = n("txtSum9");
    const double income = n("txtTotalIncome");
    // The final sheet goes by the loaded rate alone and ends in this branch, with no band, service
    // tax or education tax.
    if (!proposed()) {
        put("txtSurcharge", surcharge(payable, income, constants.surchargeRate));
        put("txtSum10", payable + n("txtSurcharge"));
        put("txtSum11", n("txtSum10") - n("txtTaxDeducted"));
        return;
    }
    std::optional<TaxBand> band;
    // A failed lookup does not break off the chain of rules: its text waits for takeError, and the
    // line is worked out as for an employee without a band.
    if (bandOf) {
        try {
            band = bandOf(text("txtPaycode").trimmed());
        } catch (const db::Error& e) {
            error_ = e.text();
        }
    }
    const double rate = band ? band->surcharge : constants.surchargeRate;
    surchargeRate_ = rate;
    // The surcharge is written before the education tax, which is charged on it as well. For
    // 100000 payable on an income of 900000, rates of 10 and 2 percent give 10000 and then 2200,
    // in all 112200.
    put("txtSurcharge", surcharge(payable, income, rate));
    put("txtserviceTax", band ? rupees(payable * band->serviceTax / 100) : 0);
    put("txtEducationTax", band ? rupees((payable + n("txtSurcharge")) * band->educationTax / 100) : 0);
    // The rule of txtSurcharge may have added this up already, but with the education tax of the
    // previous round, so it is written again.
    put("txtSum10", payable + n("txtSurcharge") + n("txtEducationTax"));
    lineSeventeen();
}

void Form16Sheet::lineSeventeen()
{
    // A negative result is a refund: 112200 less 100000 deducted and 15000 paid by the employer
    // gives -2800.00.
    double deducted = n("txtTaxDeducted");
    if (proposed())
        deducted += n("txtlessunder16b");
    put("txtSum11", n("txtSum10") - deducted);
}

void Form16Sheet::buildRules()
{
    // The rules hold this sheet's address, so a copied or moved sheet would carry rules that still
    // write to the old one. The kind is settled here once for all of them.
    const bool prop = proposed();

    on({"txtConveyanceB", "txtLeaveSalaryB", "txtBonusB", "txtOthersB"}, [this] { gross(); });
    on({"txtBasicB", "txtHraB"}, [this] {
        gross();
        hra();
    });
    on({"txtHraActPayed"}, [this] { hra(); });
    on({"txtGross", "txtConveyance", "txtHRA"}, [this] { balance(); });
    on({"txtIncOther"}, [this] { put("txtGrossTotalInc", n("txtSum4") + n("txtIncOther")); });
    on({"txtGrossTotalInc"}, [this] { put("txtGrossTotalIncB", n("txtGrossTotalInc")); });

    // Chapter VI-A: the item's qualifying and deductible amounts, line 10 and
    // 11, the donation limit, and line 10 and 11 once more.
    auto item = [this](const char* g, const char* q, const char* d, std::optional<double> ceiling) {
        return [=, this] {
            capItem(g, q, d, ceiling);
            lineTenPass(true);
            donationPass();
            lineTenPass(true);
        };
    };
    on({"txtMediclaim"}, item("txtMediclaim", "txtMediclaimQ", "txtMediclaimD", kMediclaimCeiling));
    on({"txtIntHousing"}, item("txtIntHousing", "txtIntHousingQ", "txtIntHousingD", kHousingInterestCeiling));
    on({"txt9DValue"},
       item("txt9DValue", "txt9DValueQ", "txt9DValueD", prop ? std::nullopt : std::optional<double>(kItem9DCeiling)));
    on({"txtDonation"}, [this] {
        donationPass();
        lineTenPass(true);
    });
    on({"txtMediclaimD", "txtIntHousingD", "txt9DValueD", "txtDonationD"}, [this] { lineTenPass(false); });
    if (prop) {
        on({"txtTutionFees"}, item("txtTutionFees", "txtQuTutionFees", "txtDeductedTutionFee", std::nullopt));
        on({"txtGrPensionPlan"}, item("txtGrPensionPlan", "txtQuPensionPlan", "txtDedPensionPlan", std::nullopt));
        on({"txtSum5"}, [this] { lineTenCeiling(); });
    }

    on({"txtTotalTax"}, [this] {
        if (enabled("txtWomenTax"))
            put("txtWomenTax",
                n("txtTotalTax") > constants.womenTaxDeduction ? constants.womenTaxDeduction : n("txtTotalTax"));
        else
            set("txtWomenTax", QString());
    });
    on({"txtPf"}, [this] { qualifyItem("txtPf", "txtPfQ", std::nullopt, true); });
    on({"txtLIC"}, [this] { qualifyItem("txtLIC", "txtLICQ", std::nullopt, true); });
    on({"txtNSC"}, [this] { qualifyItem("txtNSC", "txtNSCQ", std::nullopt, true); });
    on({"txtIntNSC"}, [this] { qualifyItem("txtIntNSC", "txtIntNSCQ", std::nullopt, true); });
    on({"txtInvInBonds"}, [this] { qualifyItem("txtInvInBonds", "txtInvInBondsQ", std::nullopt, true); });
    on({"txt13GValue"}, [this] { qualifyItem("txt13GValue", "txt13GValueQ", std::nullopt, true); });
    on({"txtPrincipalAmtHousing"},
       [this] { qualifyItem("txtPrincipalAmtHousing", "txtPrincipalAmtHousingQ", kHousingPrincipalCeiling, true); });
    on({"txtEduAllowance"},
       [this] { qualifyItem("txtEduAllowance", "txtEduAllowanceQ", kEducationAllowanceCeiling, false); });
    // A qualifying amount entered directly is taken as it stands, without the item's rate or
    // ceiling; the ceiling on the total still applies.
    on({"txtLICQ", "txtNSCQ", "txtIntNSCQ", "txtInvInBondsQ", "txtPrincipalAmtHousingQ", "txt13GValueQ",
        "txtEduAllowanceQ"},
       [this] { rebatePass(); });
    if (prop)
        on({"txtPfQ"}, [this] { qualifyingTotal(); });
    else
        on({"txtPfQ"}, [this] { rebatePass(); });

    auto section88A = [this] {
        put("txtSum7", n("txt88AValueA") + n("txt88AValueB"));
        put("txtSum7Q", n("txt88AValueAQ") + n("txt88AValueBQ"));
    };
    on({"txt88AValueA"}, [this, section88A] {
        put("txt88AValueAQ", n("txt88AValueA"));
        section88A();
    });
    on({"txt88AValueB"}, [this, section88A] {
        put("txt88AValueBQ", n("txt88AValueB"));
        section88A();
    });
    on({"txt88AValueAQ", "txt88AValueBQ"}, [this] { put("txtSum7Q", n("txt88AValueAQ") + n("txt88AValueBQ")); });

    on({"txtSum7", "txtSec89"}, [this] { lineFourteen(); });
    if (prop) {
        on({"txtSum6Final"}, [this] { lineFourteen(); });
    } else {
        on({"txtSum6Final"}, [this] {
            lineFourteen();
            if (!enabled("txtWomenTax"))
                set("txtWomenTax", QString());
            else
                womenReliefFinal();
        });
    }
    on({"txtWomenTax"}, [this] { womenTax(); });
    on({"txtSum8"}, [this] { put("txtSum9", n("txtTotalTax") - n("txtSum8")); });
    on({"txtSum9"}, [this] { lineFifteen(); });
    if (prop)
        on({"txtSurcharge"}, [this] { put("txtSum10", n("txtSum9") + n("txtSurcharge") + n("txtEducationTax")); });
    else
        on({"txtSurcharge"}, [this] { put("txtSum10", n("txtSum9") + n("txtSurcharge")); });
    on({"txtTaxDeducted", "txtlessunder16b"}, [this] { lineSeventeen(); });
}

}  // namespace incometax
