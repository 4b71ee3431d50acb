/*
 * Works out the income-tax sheet in place. readForm16Slabs collects the standard deduction and tax
 * slabs for one employee, and recalcForm16 applies them through Recalc. The sheet's named boxes
 * are the working storage: each step reads amounts from them and writes its results back as text,
 * so a step has to run after those that fill the boxes it reads. The order is salary, deductions,
 * tax and rebates, then the donation, which can change the income and so call for a second pass
 * over the tax.
 */
#include "incometax/form16_compute.h"

#include "platform/db/statement.h"

namespace incometax {

Form16Slabs readForm16Slabs(db::Connection& conn, const QString& paycode, const QDate& periodEnd)
{
    Form16Slabs slabs;
    conn.each(
        "SELECT Lowerlimit, UpperLimit, factor1, fixed FROM pay_f16standarddeduction "
        "WHERE Lowerlimit IS NOT NULL AND UpperLimit IS NOT NULL ORDER BY Lowerlimit",
        {}, [&](const db::RowView& r) {
            slabs.standard.push_back({r.number(0), r.number(1), r.number(2), r.number(3)});
        });
    std::vector<IncomeTaxSlab> all;
    conn.each(
        "SELECT Lowerlimit, UpperLimit, percent16, fixed, empStatus FROM pay_taxscale "
        "WHERE Lowerlimit IS NOT NULL AND UpperLimit IS NOT NULL ORDER BY Lowerlimit, id_no",
        {}, [&](const db::RowView& r) {
            all.push_back({r.number(0), r.number(1), r.number(2), r.number(3), r.text(4)});
        });
    // An employee who is not found is no error: taxStatus then gets an empty sex and a null date
    // of birth. It also takes the full scale, which is why all slabs are read before those of one
    // status are picked.
    const auto employee =
        conn.queryRow("SELECT SEX, DATEOFBIRTH FROM tblEmployee WHERE PAYCODE = ?", {paycode.trimmed()});
    const QString sex = employee ? employee->text("SEX") : QString();
    const QDate born = employee ? employee->date("DATEOFBIRTH") : QDate();
    slabs.tax = slabsOf(all, taxStatus(sex, born, periodEnd, all));
    return slabs;
}

namespace {

class Recalc {
public:
    Recalc(Form16Sheet& sheet, const Form16Slabs& slabs) : s_(sheet), slabs_(slabs) {}

    void run()
    {
        salary();
        lineTen();
        const double taxed = fromTaxOn();
        donationAndLineTen();
        // The donation limit follows line 8 and may move line 11: the tax and
        // what hangs on it are worked out again on the income that stands.
        if (n("txtTotalIncome") != taxed) {
            // This happens at most once. If the donation deduction rises from 0 to 500, income of
            // 100,500 falls to 100,000, which differs from the income taxed, and the tax is worked
            // out again on 100,000.
            fromTaxOn();
            donationAndLineTen();
        }
    }

private:
    double n(const char* box) const { return s_.number(QString::fromLatin1(box)); }
    // Amounts pass through text, so a later n reads the value as amountText wrote it and not the
    // unformatted double.
    void put(const char* box, double v) { s_.set(QString::fromLatin1(box), amountText(v)); }
    void putMasked(const char* box, double v) { s_.set(QString::fromLatin1(box), maskedAmount(v)); }

    // Lines 1 to 8.
    void salary()
    {
        put("txtGross", n("txtBasicB") + n("txtHraB") + n("txtConveyanceB") + n("txtLeaveSalaryB") + n("txtBonusB") +
                            n("txtOthersB"));
        put("txtSum1", n("txtConveyance") + n("txtHRA"));
        put("txtSum2", n("txtGross") - n("txtSum1"));
        putMasked("txtStandardDed", standardDeduction(slabs_.standard, n("txtSum2")));
        putMasked("txtSum3", n("txtStandardDed") + n("txtEnterAll") + n("txtProfTax"));
        putMasked("txtSum4", n("txtSum2") - n("txtSum3"));
        putMasked("txtGrossTotalInc", n("txtSum4") + n("txtIncOther"));
        // The same sum is kept in two boxes: lineTen subtracts from this one, while the donation
        // limit and the section 88 rate read txtGrossTotalInc.
        putMasked("txtGrossTotalIncB", n("txtSum4") + n("txtIncOther"));
    }

    // Lines 10 and 11.
    void lineTen()
    {
        double total = n("txtMediclaimD") + n("txtDonationD") + n("txtIntHousingD") + n("txt9DValueD");
        if (s_.proposed())
            total += n("txtDeductedTutionFee") + n("txtDedPensionPlan");
        put("txtSum5", total);
        put("txtTotalIncome", n("txtGrossTotalIncB") - n("txtSum5"));
    }

    // Takes qualifyRate percent of the gross amount; at a rate of 20, 1,234 gives 246.80. The
    // ceiling is applied after the rounding, so rounding cannot lift the result above it.
    void qualify(const char* gross, const char* q, bool rounded, std::optional<double> ceiling = std::nullopt)
    {
        double v = n(gross) * s_.constants.qualifyRate / 100;
        if (rounded)
            v = rupees(v);
        if (ceiling && v > *ceiling)
            v = *ceiling;
        put(q, v);
    }

    // Reads the qualifying boxes, so the qualify calls have to come first. The sum is limited by a
    // ceiling that depends on the amount in bonds, then multiplied by the section 88 rate.
    void rebate()
    {
        put("txtSum6", n("txtPf") + n("txtLIC") + n("txtNSC") + n("txtIntNSC") + n("txtInvInBonds") +
                           n("txtPrincipalAmtHousing") + n("txt13GValue") + n("txtEduAllowance"));
        put("txtSum6Q", n("txtPfQ") + n("txtLICQ") + n("txtNSCQ") + n("txtIntNSCQ") + n("txtInvInBondsQ") +
                            n("txtPrincipalAmtHousingQ") + n("txt13GValueQ") + n("txtEduAllowanceQ"));
        const double ceiling = section88Ceiling(n("txtInvInBonds"));
        if (n("txtSum6Q") > ceiling)
            put("txtSum6Q", ceiling);
        const auto rate = section88Rate(n("txtSum2"), n("txtGrossTotalInc"));
        // Without a rate for this income the rebate is 0. It is also held to the tax itself: a
        // rebate of 4,500 against a tax of 3,000 becomes 3,000.
        put("txtSum6Final", rate ? rupees(n("txtSum6Q") * *rate / 100) : 0);
        if (n("txtTotalTax") < n("txtSum6Final"))
            put("txtSum6Final", n("txtTotalTax"));
    }

    // Line 12 to the negative lines; returns the income taxed.
    double fromTaxOn()
    {
        // Kept in a variable because the loop at the end may set a negative txtTotalIncome to
        // 0.00, while run needs the income the tax was really worked out on.
        const double income = n("txtTotalIncome");
        putMasked("txtTotalTax", incomeTax(slabs_.tax, income));

        // Section 88: once with the qualifying amounts rounded, then again
        // without rounding, which is what stands.
        qualify("txtPf", "txtPfQ", true);
        qualify("txtLIC", "txtLICQ", true);
        qualify("txtNSC", "txtNSCQ", true);
        qualify("txtInvInBonds", "txtInvInBondsQ", true);
        qualify("txtPrincipalAmtHousing", "txtPrincipalAmtHousingQ", true, kHousingPrincipalCeiling);
        qualify("txt13GValue", "txt13GValueQ", true);
        rebate();

        put("txt88AValueAQ", n("txt88AValueA"));
        put("txt88AValueBQ", n("txt88AValueB"));
        put("txtSum7", n("txt88AValueA") + n("txt88AValueB"));
        put("txtSum7Q", n("txt88AValueAQ") + n("txt88AValueBQ"));

        qualify("txtPf", "txtPfQ", false);
        qualify("txtLIC", "txtLICQ", false);
        qualify("txtNSC", "txtNSCQ", false);
        qualify("txtIntNSC", "txtIntNSCQ", false);
        qualify("txtInvInBonds", "txtInvInBondsQ", false);
        qualify("txtPrincipalAmtHousing", "txtPrincipalAmtHousingQ", false, kHousingPrincipalCeiling);
        qualify("txt13GValue", "txt13GValueQ", false);
        rebate();

        // Uses the rebate left by the second call of rebate, so it has to stay below it.
        put("txtSum8", n("txtSum6Final") + n("txtSum7") + n("txtWomenTaxQ") + n("txtSec89"));
        put("txtSum9", n("txtTotalTax") - n("txtSum8"));
        put("txtSurcharge", surcharge(n("txtSum9"), n("txtTotalIncome"), s_.surchargeRate()));
        double payable = n("txtSum9") + n("txtSurcharge");
        if (s_.proposed())
            payable += n("txtEducationTax");
        put("txtSum10", payable);
        double deducted = n("txtTaxDeducted");
        if (s_.proposed())
            deducted += n("txtlessunder16b");
        put("txtSum11", n("txtSum10") - deducted);

        put("txtWomenTax", s_.constants.womenTaxDeduction);

        // Only the balance of line 17 may stay negative: it is a refund.
        for (const QString& box : s_.boxes()) {
            // The clearing comes after the sums, so txtSum11 has been formed from the amounts as
            // they stood before any were set to zero.
            if (box.compare(QLatin1String("txtSum11"), Qt::CaseInsensitive) != 0 && s_.number(box) < 0)
                s_.set(box, QStringLiteral("0.00"));
        }
        return income;
    }

    void donationAndLineTen()
    {
        // The income that limits the donation leaves out three other deductions but not the
        // donation's own, so the limit does not depend on its own result. Half of what qualifies
        // is deducted: 1,000 gives 500.
        const double adjusted = n("txtGrossTotalInc") - (n("txtMediclaimD") + n("txtIntHousingD") + n("txt9DValueD"));
        put("txtDonationQ", qualifyingDonation(n("txtDonation"), adjusted));
        put("txtDonationD", n("txtDonationQ") / 2);
        lineTen();
    }

    Form16Sheet& s_;
    const Form16Slabs& slabs_;
};

}  // namespace

void recalcForm16(Form16Sheet& sheet, const Form16Slabs& slabs)
{
    Recalc(sheet, slabs).run();
}

}  // namespace incometax
