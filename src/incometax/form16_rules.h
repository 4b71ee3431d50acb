#pragma once
// The tax rules of the Form 16 worksheet, each once: the worksheet's change
// rules and the full computation both call them.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace incometax {

// A box's text read as a number from its start: blanks skipped wherever they
// stand, an optional sign, digits with at most one decimal point; reading
// stops at the first character that cannot continue the number. Empty or no
// number: 0.
double readNumber(const QString& text);
// An amount as the worksheet shows it: two decimals, no grouping, a minus
// sign when negative ("1234.50", "-200.00").
QString amountText(double value);
// A number in plain decimal notation without a mask ("100000", "12.5").
QString plainNumber(double value);
// The text itself put in the amount form: a number gets two decimals, an
// empty text stays empty, anything else is left as it is.
QString asTypedAmount(const QString& text);
// To whole rupees, half away from zero on the value's decimal text.
double rupees(double value);

// House rent exemption: the least of the rent paid less a tenth of the basic,
// the allowance received and half the basic; nothing without rent paid, and
// never below nothing.
double hraExemption(double basic, double hraReceived, double rentPaid);

// Chapter VI-A ceilings of the gross amounts.
constexpr double kMediclaimCeiling = 10000;
constexpr double kHousingInterestCeiling = 150000;
constexpr double kItem9DCeiling = 10000;  // the final worksheet only
// The qualifying donation: the donation, at most a tenth of the adjusted
// income (rounded to rupees).
double qualifyingDonation(double donation, double adjustedIncome);

// Section 88: the qualifying total's ceiling (higher with any investment in
// bonds) and the rebate rate by the balance of line 3 and the gross total
// income of line 8; no rate above five lakhs.
double section88Ceiling(double bonds);
std::optional<double> section88Rate(double line3, double line8);
constexpr double kHousingPrincipalCeiling = 20000;
constexpr double kEducationAllowanceCeiling = 24000;
constexpr double kWomenReliefCeiling = 5000;

// Surcharge on the tax payable: only for a total income above the threshold.
constexpr double kSurchargeThreshold = 850000;
double surcharge(double taxPayable, double totalIncome, double ratePercent);

// An amount in the mask that leaves out a leading zero: ".00" for nothing,
// ".50" for half a rupee, otherwise as amountText.
QString maskedAmount(double value);

// A standard-deduction slab: a percentage of the balance up to a fixed
// amount, or the fixed amount when the percentage is 0.
struct StandardDeductionSlab {
    double lower = 0, upper = 0, percent = 0, fixed = 0;
};
// The first slab by lower limit with lower < balance <= upper decides; no
// such slab: nothing.
double standardDeduction(const std::vector<StandardDeductionSlab>& byLowerLimit, double balance);

// An income-tax slab and the status it is for ("M", "F", "S"; empty: all).
struct IncomeTaxSlab {
    double lower = 0, upper = 0, percent = 0, fixed = 0;
    QString status;
};
// The employee's status for the slabs: "S" at 65 or over on the period's
// last day when any slab is for "S", else "M" for a man and "F" otherwise.
QString taxStatus(const QString& sex, const QDate& dateOfBirth, const QDate& periodEnd,
                  const std::vector<IncomeTaxSlab>& slabs);
// The slabs an employee of the status is taxed by: those of the status and
// those for everybody; every slab when none is for the status.
std::vector<IncomeTaxSlab> slabsOf(const std::vector<IncomeTaxSlab>& byLowerLimit, const QString& status);
// The tax on a total income: the slab holding it (lower < income <= upper)
// gives its fixed amount plus its percentage of the income above its lower
// limit, rounded to rupees. An income between two slabs is taxed by the
// next slab up, nothing of it counted above that slab's lower limit; an
// income above every slab bears nothing.
double incomeTax(const std::vector<IncomeTaxSlab>& byLowerLimit, double income);

}  // namespace incometax
