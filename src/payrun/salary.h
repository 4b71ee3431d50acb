#pragma once
// One employee's pay for one month, from plain values to plain values: no
// database and no window. The pay run feeds it the month row, the setup and
// what the month brings (pieces, instalments, arrears, encashments); the
// arrear recomputation, the final settlement and the report pay computation
// call it with their own variant instead of keeping copies of the rules.
#include "paybook/month_row.h"
#include "paysetup/formula_engine.h"
#include "platform/script/rounding.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace payrun {

// The pay rules of the setup row, as numbers and switches.
struct SalarySetup {
    bool salOnMonday = true;  // salary days are the days of the month
    double noOfSalDay = 0;
    bool salOnP = true, salOnH = true, salOnW = true, salOnL = true;
    std::optional<double> maxDaysForFullCalc;  // absent days credited; none: no credit

    bool basicRnd = false, daRnd = false, hraRnd = false, convRnd = false, medicalRnd = false, otAmtRnd = false;
    bool tdsRnd = false, profTaxRnd = false, bonusRnd = false;
    std::array<bool, 10> earnRnd{}, dedRnd{};

    QString reimbRel, pfRel, esiRel;  // "1"/"0" masks

    std::optional<double> pfLimit, epfLimit, fpfLimit, esiLimit;  // none: no ceiling
    bool pfFixed = false, epfFixed = false, fpfFixed = false, esiFixed = false;
    double pf = 0, epf = 0, fpf = 0, esiE = 0;
    double vpf = 0;          // VPF rate of the structure reports
    double esiEmployer = 0;  // the employer's ESI rate
    int pfRnd = 0, esiRnd = 0;
    bool epf58 = false;
    bool leaveEsi = false;  // leave paid in cash bears ESI

    QString bonusFormula;  // formula code
    int bonusYearFrom = 4, bonusYearTo = 3;
    double bonusWorkDays = 0;
    std::optional<double> bonusSalaryLimit, bonusWageLimit, bonusLimit;
    double bonusRate = 0;
};

// The month row and the priced result are the pay vocabulary's: the
// readers and writers of stored rows share them with the engine.
using paybook::BonusAction;
using paybook::MonthRow;
using paybook::RatedHead;
using paybook::SalaryResult;
// Whole numbers of days and minutes round as the script language rounds.
using script::roundHalfEven;

struct Pieces {
    double number = 0;
    double amount = 0;
};

// One arrear row payable in the month.
struct ArrearPayment {
    QDate forMonth;
    double paidDays = 0;
    double total = 0;  // the fifteen earned columns
    double pf = 0, vpf = 0, epf = 0, fpf = 0, esi = 0, pfOnAmt = 0, esiOnAmt = 0, amtOnEpf = 0, amtOnFpf = 0;
};

// One leave encashment paid in the month.
struct EncashmentPayment {
    double days = 0, amount = 0;
    double pf = 0, epf = 0, fpf = 0, esi = 0, amtOnEsi = 0;
};

struct TaxSlab {
    double lower = 0, upper = 0, amount = 0;
};

// The prepared formulas of the run, by code "A" to "Z"; a code without a
// formula prices its head at 0.
class FormulaBook {
public:
    void add(QChar code, paysetup::PreparedFormula formula)
    {
        formulas_[code.toUpper().unicode()] = std::move(formula);
    }
    // Null when the code names no formula.
    const paysetup::PreparedFormula* find(const QString& code) const;

private:
    std::map<char16_t, paysetup::PreparedFormula> formulas_;
};

// What the month brings besides the month row.
struct MonthInputs {
    QDate payMonth;  // any day of the pay month
    bool woLessGrade = false;
    std::optional<Pieces> pieces;  // piece-rated: the month's pieces, none without rows
    double advanceInstalments = 0, loanInstalments = 0;
    std::vector<ArrearPayment> arrears;
    std::vector<EncashmentPayment> encashments;
    // Present days of the bonus year, summed over the month rows.
    double bonusPresentDays = 0;
    // Leave paid in cash with a leaver's settlement (the settlement variant).
    double leaveInCash = 0;
};

// Where a caller's computation differs from the pay run's.
struct SalaryVariant {
    // Salary and paid days as given, not from the setup and attendance
    // (the arrear recomputation).
    std::optional<double> givenSalaryDays, givenPaidDays;
    bool byEmployeeType = true;  // daily and piece rates
    bool reimbursement = true;   // REIMBREL splits heads off
    bool otTdsDeductionsAndTax = true;
    bool pfLimitProration = true;  // PF wage prorated from the limit for a basic above it
    bool esiCeiling = false;       // ESI priced on the wage capped at ESILIMIT when ESIFIXED
    bool monthExtras = true;       // instalments, arrears, encashments, bonus
    // The salary structure reports' reduced rules: attendance and holidays
    // as the row holds them; overtime the rate or its formula's value, not
    // per minute; a TDS code other than blank is a formula; deductions
    // whatever the paid days; EPF on the wage capped at PFLIMIT and FPF the
    // rest of PF, plus VPF at the setup's rate on the whole wage; no ESI
    // above ESILIMIT (nor ESI wage in April and October); ESI on overtime at
    // the employer's rate when there is ESI.
    bool structureRules = false;
    // When set, a formula that cannot be computed is handed here and its
    // head is 0, instead of stopping the computation.
    std::function<void(const class SalaryFormulaError&)> formulaFault;
    // EPF made PF less FPF whenever the amounts differ, not only where the
    // EPF and FPF rates make up the PF rate (the arrear recomputation).
    bool epfAlwaysBalanced = false;

    // Where a leaver's final month differs from the pay run's.
    bool absenceCredit = true;  // absent days up to MaxDaysForFullCalc paid as present
    bool woLessGrades = true;   // a grade without paid weekly offs has them out of the divisor
    // The overtime formula's " HLD " is the weekly offs (else the holidays).
    bool otFormulaSeesWeeklyOffs = true;
    // ESI on overtime unless ESIREL position 16 is "0" (else only when "1").
    bool esiOnOtUnlessSwitchedOff = false;
    // The leave in cash joins the ESI wage when LeaveESI is "Y".
    bool leaveInCashInEsiWage = false;
    // Bonus only for more days worked in the bonus year than Bonus_WorkDays
    // (else at least as many).
    bool bonusOnlyAboveWorkDays = false;
    // The month row keeps the bonus in Bonus_Amt (the engine's side).
    bool storeBonusAmount = false;

    // Overtime as the hourly rate (or its formula's value) times the
    // minutes, over 60, under any rules.
    bool otHourlyRate = false;
    // Under the reduced rules, VPF is the employee's and deducted with the
    // PF (else it goes to the employer's FPF).
    bool vpfWithEmployeesPf = false;
    // With the month's extras, the bonus, arrears and encashments too (else
    // the instalments alone); the engine then leaves their columns alone.
    bool bonusArrearsAndEncashments = true;
    // Amounts rounded in the program with a half going to the even
    // neighbour, at the same places (else the server's halves away from zero).
    bool roundHalfToEven = false;
    // The formulas of earning heads 1 to 4 see a " MON_DAY " less the row's
    // weekly offs and SL days.
    bool firstEarningsLessWoAndSl = false;

    // One past month recomputed on given rates: the month's calendar days,
    // the paid days given, earnings, PF and ESI only.
    static SalaryVariant arrear(double monthDays, double paidDays);
    // A leaver's final month, recomputed for the settlement.
    static SalaryVariant settlement();
    // A leaver's final month on the reduced rules: every employee paid by
    // the month on the month's days and the paid days given, instalments
    // kept, no bonus, arrears or encashments.
    static SalaryVariant finalMonthProcess(double monthDays, double paidDays);
};

// A formula that could not be computed: the engine's fault with the formula
// code and the paycode, for the one box a run shows before it rolls back.
class SalaryFormulaError : public std::runtime_error {
public:
    SalaryFormulaError(int number, const QString& description, const QString& formulaCode, const QString& paycode);
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& formulaCode() const { return formulaCode_; }
    const QString& paycode() const { return paycode_; }
    // Number, "  -> RXFormulaCal ", line break, description, then the formula
    // code and the paycode.
    QString boxText() const;

private:
    int number_;
    QString description_, formulaCode_, paycode_;
};

// The month's pay of one employee. Raises SalaryFormulaError.
SalaryResult computeSalary(const MonthRow& row, const MonthInputs& month, const SalarySetup& setup,
                           const FormulaBook& formulas, const std::vector<TaxSlab>& slabs,
                           const SalaryVariant& variant = {});

// The formula codes computeSalary may evaluate for the row under the
// variant, each once, upper-cased: those of the earnings, the overtime, the
// TDS and the deductions, and the bonus formula of an employee entitled to
// bonus. A run prepares these and no other.
QStringList formulaCodesUsed(const MonthRow& row, const SalarySetup& setup, const SalaryVariant& variant = {});

// The salary days the setup gives for a month (0 when the setup fixes none).
double setupSalaryDays(const SalarySetup& setup, const QDate& payMonth);

// The bonus year's first day and its last day for a pay month: from month
// BonusYearFrom to month BonusYearTo, in the previous year only when the
// year does not fit in one calendar year.
std::pair<QDate, QDate> bonusYear(const SalarySetup& setup, const QDate& payMonth);

// Hours.minutes (1.30) as minutes (90).
double hourMinToMinutes(double hoursMinutes);

}  // namespace payrun
