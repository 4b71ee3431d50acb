/*
 * Prices one employee's month in a single pass over plain values, with a variant choosing between
 * the pay run's rules and those of its other callers. The paid days and the divisor come first,
 * then the salary heads, then overtime, TDS and deductions, then PF and ESI, and last the gross
 * and what is derived from it. Two shared records carry the data: the result being built, and the
 * set of values the formulas read, which is refreshed as heads are priced so that later formulas
 * see earlier amounts. The steps therefore depend on their order, and moving one changes what the
 * following ones read. A separate function lists the formula codes a row can need, and its
 * conditions have to follow those of the pricing.
 */
#include "payrun/salary.h"

#include "platform/script/evaluator.h"
#include "platform/script/rounding.h"
#include "shell/helpers.h"

#include <algorithm>
#include <cmath>

namespace payrun {

// The base class gets the description as UTF-8 for what(), while the members keep the Qt strings
// from which boxText() is built.
SalaryFormulaError::SalaryFormulaError(int number, const QString& description, const QString& formulaCode,
                                       const QString& paycode)
    : std::runtime_error(description.toStdString()),
      number_(number),
      description_(description),
      formulaCode_(formulaCode),
      paycode_(paycode)
{
}

QString SalaryFormulaError::boxText() const
{
    // The formula code is put into its own piece before the joining, so a percent sign and digit
    // inside the description are left as they are.
    QString text = QString::number(number_) + QStringLiteral("  -> RXFormulaCal \n") + description_ +
                   QStringLiteral("\nFormula %1").arg(formulaCode_);
    if (!paycode_.isEmpty())
        text += QStringLiteral(", Paycode %1").arg(paycode_);
    return text;
}

const paysetup::PreparedFormula* FormulaBook::find(const QString& code) const
{
    // Codes match after trimming and upper-casing, so " b " finds the formula stored under B. An
    // empty code or one of several characters gives null. The pointer refers into the book's map
    // and must not outlive it.
    const QStringView c = QStringView(code).trimmed();
    if (c.size() != 1)
        return nullptr;
    const auto found = formulas_.find(c[0].toUpper().unicode());
    return found == formulas_.end() ? nullptr : &found->second;
}

SalaryVariant SalaryVariant::arrear(double monthDays, double paidDays)
{
    SalaryVariant v;
    v.givenSalaryDays = monthDays;
    v.givenPaidDays = paidDays;
    v.byEmployeeType = false;
    // With the split off, salaryHead() accepts every position, so conveyance, medical and all ten
    // earnings are priced in the salary whatever REIMBREL holds.
    v.reimbursement = false;
    v.otTdsDeductionsAndTax = false;
    v.pfLimitProration = false;
    v.esiCeiling = true;
    v.monthExtras = false;
    v.epfAlwaysBalanced = true;
    return v;
}

SalaryVariant SalaryVariant::settlement()
{
    SalaryVariant v;
    v.absenceCredit = false;
    v.woLessGrades = false;
    v.pfLimitProration = false;
    v.esiCeiling = true;
    v.esiOnOtUnlessSwitchedOff = true;
    v.otFormulaSeesWeeklyOffs = false;
    v.leaveInCashInEsiWage = true;
    v.bonusOnlyAboveWorkDays = true;
    v.storeBonusAmount = true;
    return v;
}

SalaryVariant SalaryVariant::finalMonthProcess(double monthDays, double paidDays)
{
    SalaryVariant v;
    v.givenSalaryDays = monthDays;
    v.givenPaidDays = paidDays;
    v.byEmployeeType = false;
    v.structureRules = true;
    // overtime() tests this switch before structureRules, so the hourly calculation wins although
    // the reduced rules are on.
    v.otHourlyRate = true;
    v.vpfWithEmployeesPf = true;
    v.bonusArrearsAndEncashments = false;
    return v;
}

double hourMinToMinutes(double hoursMinutes)
{
    // The two decimals are minutes: 2.05 is two hours and five minutes.
    const double hours = std::trunc(hoursMinutes);
    // The rounding is needed because 2.05 is held as slightly less than 2.05: the difference times
    // 100 comes to 4.99..., which becomes 5, giving 125 minutes. Minutes of 60 or more are
    // accepted as written, so 1.75 gives 135.
    const double minutes = shell::RoundOnServer((hoursMinutes - hours) * 100.0, 0);
    return hours * 60.0 + minutes;
}

double setupSalaryDays(const SalarySetup& setup, const QDate& payMonth)
{
    return setup.salOnMonday ? double(payMonth.daysInMonth()) : setup.noOfSalDay;
}

std::pair<QDate, QDate> bonusYear(const SalarySetup& setup, const QDate& payMonth)
{
    const int year = payMonth.year();
    // Months outside 1 to 12 are pulled to the nearest end so that the dates stay valid. With 4
    // and 3 and a pay month of February 2024, the start is 1 April 2023 and the end 31 March 2024.
    const int from = std::clamp(setup.bonusYearFrom, 1, 12);
    const int to = std::clamp(setup.bonusYearTo, 1, 12);
    const QDate start(from > to ? year - 1 : year, from, 1);
    const QDate endMonth(year, to, 1);
    return {start, endMonth.addDays(endMonth.daysInMonth() - 1)};
}

namespace {

bool isCode(const QString& value, const char* code)
{
    return QStringView(value).trimmed().compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

// A formula code counts as set unless it is empty, blank or the digit 0.
bool formulaCodeSet(const QString& code)
{
    const QStringView c = QStringView(code).trimmed();
    return !c.isEmpty() && c != u"0";
}

// The character of a "1"/"0" mask at a 1-based position; blank beyond its end.
QChar maskAt(const QString& mask, int position)
{
    // The mask is trimmed first, so positions count from its first nonblank character. The
    // position must be at least 1, as only the upper end is checked.
    const QStringView m = QStringView(mask).trimmed();
    return position <= m.size() ? m[position - 1] : QChar(u' ');
}

double capped(double wage, bool fixed, const std::optional<double>& limit)
{
    // An absent limit means no cap, while a limit of 0 is a real one and brings a positive wage
    // down to 0.
    return fixed && limit ? std::min(wage, *limit) : wage;
}

// The first slab by lower limit whose upper limit is not below the gross, so
// that a gross with paise between two slabs falls into the higher one; none
// when the gross lies below every slab.
double slabTax(const std::vector<TaxSlab>& slabs, double gross)
{
    // The slabs may come in any order. With 0 to 5000 at 0 and 5001 to 10000 at 150, a gross of
    // 5000.50 fails the first upper limit and takes 150 from the second. A gross above every upper
    // limit chooses nothing and gives 0.
    const TaxSlab* chosen = nullptr;
    bool belowEvery = true;
    for (const TaxSlab& s : slabs) {
        if (s.lower <= gross)
            belowEvery = false;
        if (s.upper >= gross && (!chosen || s.lower < chosen->lower))
            chosen = &s;
    }
    return chosen && !belowEvery ? chosen->amount : 0;
}

// The pension contribution ends with the month in which the employee
// completes 58 years.
bool pastPensionAge(const QDate& dateOfBirth, const QDate& payMonth)
{
    if (!dateOfBirth.isValid())
        return false;
    const QDate completed = dateOfBirth.addYears(58);
    // Someone born on 15 June 1960 completes 58 years in June 2018, so this is 1 July 2018: June
    // still returns false and July is the first month to return true.
    const QDate firstMonthAfter = QDate(completed.year(), completed.month(), 1).addMonths(1);
    return QDate(payMonth.year(), payMonth.month(), 1) >= firstMonthAfter;
}

// One object serves one run: amounts are added onto the result, so a second run() on the same
// object would count arrears and encashments twice. The inputs are held by reference and must
// outlive it.
class Computation {
public:
    Computation(const MonthRow& row, const MonthInputs& month, const SalarySetup& setup, const FormulaBook& formulas,
                const SalaryVariant& variant)
        : row_(row), month_(month), setup_(setup), formulas_(formulas), variant_(variant)
    {
    }

    double rnd(double value, int digits) const
    {
        return variant_.roundHalfToEven ? script::roundHalfEven(value, digits) : shell::RoundOnServer(value, digits);
    }

    // A head's rounding flag: "Y" whole rupees, otherwise paise.
    double rndFlag(double value, bool wholeRupees) const { return rnd(value, wholeRupees ? 0 : 2); }

    // Rounded to `digits` decimals, then up to the next whole rupee.
    double upToRupee(double value, int digits) const
    {
        const double amount = rnd(value, digits);
        // An amount of 100.004 at 2 digits becomes 100.00 and stays 100, while 100.01 goes to 101.
        // The first rounding keeps stray fractions below the chosen digits from costing a full
        // rupee.
        const double whole = rnd(amount, 0);
        return amount <= whole ? whole : whole + 1;
    }

    SalaryResult run(const std::vector<TaxSlab>& slabs)
    {
        // Days must come before values(), which copies them for the formulas, and values() before
        // earnings(), which evaluates the first of them.
        days();
        values();
        earnings();
        if (variant_.otTdsDeductionsAndTax) {
            overtime();
            tds();
            deductions();
        }
        // PF and ESI work on the rounded heads already in the result, and the ESI wage may include
        // overtime, so both follow those steps.
        providentFund();
        esi();
        // Overtime counts towards the gross, and so towards the tax slab. Reimbursements, bonus,
        // arrears and encashments are worked out later and stay out of it.
        r_.gross = r_.basic + r_.da + r_.hra + r_.ot + r_.conv + r_.med;
        for (double e : r_.earn)
            r_.gross += e;
        if (variant_.otTdsDeductionsAndTax && row_.profTaxAllowed)
            r_.profTax = rndFlag(slabTax(slabs, r_.gross), setup_.profTaxRnd);
        if (variant_.structureRules)
            r_.esiOnOt = r_.esi > 0 ? rnd(r_.ot * setup_.esiEmployer / 100.0, setup_.esiRnd) : 0;
        else if (row_.esiAllowed && esiOnOvertime() && r_.esi > 0)
            r_.esiOnOt = upToRupee(setup_.esiE * r_.ot / 100.0, setup_.esiRnd);
        if (variant_.reimbursement)
            reimbursement();
        // The extras come last because arrears and encashments add to PF and ESI. Added earlier,
        // their ESI could satisfy the test above for ESI on overtime.
        if (variant_.monthExtras) {
            r_.advance = month_.advanceInstalments;
            r_.fine = month_.loanInstalments;
            if (variant_.bonusArrearsAndEncashments) {
                bonus();
                arrearsAndEncashments();
            }
        }
        return r_;
    }

private:
    bool esiOnOvertime() const
    {
        // Positions 1 to 15 are the heads of component() and 16 is overtime. A mask shorter than
        // 16 yields a blank here, which means on under the settlement's rule and off otherwise.
        const QChar switched = maskAt(setup_.esiRel, 16);
        return variant_.esiOnOtUnlessSwitchedOff ? switched != u'0' : switched == u'1';
    }

    void days()
    {
        r_.salaryDays = variant_.givenSalaryDays ? *variant_.givenSalaryDays : setupSalaryDays(setup_, month_.payMonth);
        present_ = row_.pre;
        r_.leaveDays = row_.cl + row_.sl + row_.plEl + row_.otherLv;
        r_.holidays = setup_.salOnH ? row_.hld : 0;
        r_.weeklyOffs = setup_.salOnW ? roundHalfEven(row_.wo) : 0;
        double paid = (setup_.salOnP ? present_ : 0) + r_.holidays + r_.weeklyOffs + (setup_.salOnL ? r_.leaveDays : 0);
        // A grade whose weekly offs are not paid has them neither paid nor
        // in the divisor. Days a caller gives stand as given: taking the
        // weekly offs out of given salary days alone would pay given paid
        // days that still hold them over a month shorter by them.
        if (month_.woLessGrade && variant_.woLessGrades && !variant_.givenSalaryDays) {
            // With 31 salary days and 29 paid days that include 4 weekly offs, this leaves 27 and
            // 25. When the setup does not pay weekly offs they are already 0 and nothing changes.
            r_.salaryDays -= r_.weeklyOffs;
            paid -= r_.weeklyOffs;
            r_.weeklyOffs = 0;
        }
        // Kept for the monthly basic, which is prorated without the absence credit. With 28 paid
        // days and 2 credited absences, DA and HRA are prorated on 30 days and the basic on 28.
        paidBeforeCredit_ = paid;
        if (variant_.absenceCredit && row_.abs > 0 && setup_.maxDaysForFullCalc &&
            row_.abs <= *setup_.maxDaysForFullCalc) {
            present_ += row_.abs;
            paid += row_.abs;
        }
        // Given days replace both figures, so the basic and the other heads use the same count and
        // any absence credit is dropped.
        if (variant_.givenPaidDays)
            paid = paidBeforeCredit_ = *variant_.givenPaidDays;
        r_.paidDays = paid;
        if (variant_.structureRules) {
            // Takes back the credit in the present days and the setup's switch on holidays. The
            // paid days already worked out above are left alone.
            present_ = row_.pre;
            r_.holidays = row_.hld;
        }
    }

    // Zero salary days yield 0 instead of a division by zero. Otherwise a rate of 30000 over 30
    // days with 28 paid gives 28000.
    double prorated(double rate, double paid) const { return r_.salaryDays == 0 ? 0 : rate / r_.salaryDays * paid; }

    double fixedOrProrated(const RatedHead& head) const
    {
        return isCode(head.code, "F") ? head.rate : prorated(head.rate, r_.paidDays);
    }

    // A position of REIMBREL: "0" salary head, "1" reimbursement, else neither.
    bool salaryHead(int position) const { return !variant_.reimbursement || maskAt(setup_.reimbRel, position) == u'0'; }
    bool reimbursed(int position) const { return maskAt(setup_.reimbRel, position) == u'1'; }

    // Fills the formula values from the row and from the results of days(). Heads not priced yet
    // are not set here; each step writes its own amount afterwards, so a formula must not rely on
    // a head that comes after its own.
    void values()
    {
        v_.basic = row_.basic;
        v_.hra = row_.hra.rate;
        v_.pre = present_;
        v_.abs = row_.abs;
        v_.hld = r_.holidays;
        v_.late = v_.tLate = row_.late;
        v_.early = v_.tEarly = row_.early;
        v_.ot = hourMinToMinutes(row_.ot);
        v_.cl = row_.cl;
        v_.sl = row_.sl;
        v_.plEl = row_.plEl;
        v_.otherLv = row_.otherLv;
        v_.leave = r_.leaveDays;
        v_.tDays = r_.paidDays;
        v_.otRate = row_.otRate;
        v_.monDay = r_.salaryDays;
        for (int i = 0; i < 10; ++i) {
            v_.deduct[i] = row_.ded[i].rate;
            v_.earn[i] = row_.earn[i].rate;
        }
        v_.tds = row_.tds.rate;
        v_.conv = row_.conv.rate;
        v_.med = row_.med.rate;
    }

    double formula(const QString& code, const paysetup::PayValues& values) const
    {
        const paysetup::PreparedFormula* f = formulas_.find(code);
        if (!f)
            return 0;
        try {
            return f->evaluate(values);
        } catch (const script::ScriptError& e) {
            const SalaryFormulaError fault(e.number(), e.description(), code.trimmed(), row_.paycode.trimmed());
            // Without a handler the exception leaves run() and no result is returned. With one,
            // the head is priced at 0 and the remaining heads are still worked out.
            if (!variant_.formulaFault)
                throw fault;
            variant_.formulaFault(fault);
            return 0;
        }
    }

    // A formula head: its formula's value when its code is set, else its rate.
    double formulaHead(const RatedHead& head) const
    {
        // Unlike fixedOrProrated(), a plain rate is taken in full whatever the paid days.
        return formulaCodeSet(head.code) ? formula(head.code, v_) : head.rate;
    }

    double earningHead(int i) const
    {
        const RatedHead& head = row_.earn[size_t(i)];
        if (!variant_.firstEarningsLessWoAndSl || i >= 4 || !formulaCodeSet(head.code))
            return formulaHead(head);
        // A copy keeps the shorter month to this one formula. With 30 salary days, 4 weekly offs
        // and 1 SL day it sees 25, while other formulas still see 30.
        paysetup::PayValues values = v_;
        values.monDay -= row_.wo + row_.sl;
        return formula(head.code, values);
    }

    void earnings()
    {
        const QString type = row_.employeeType.trimmed().toUpper();
        double basic;
        if (variant_.byEmployeeType && type == QStringLiteral("D")) {
            // A daily rate is multiplied by the present days, including credited absences, and the
            // divisor plays no part: 500 over 26 days is 13000.
            basic = row_.basic * present_;
        } else if (variant_.byEmployeeType && type == QStringLiteral("P")) {
            // The pieces price the basic; the days stay the attendance's.
            basic = month_.pieces ? month_.pieces->amount : 0;
        } else {
            basic = prorated(row_.basic, paidBeforeCredit_);
        }
        r_.basic = rndFlag(basic, setup_.basicRnd);
        // Each amount is copied to the formula values right after rounding, so formulas work on
        // the rounded figures.
        v_.iSalary = r_.basic;

        r_.da = rndFlag(fixedOrProrated(row_.da), setup_.daRnd);
        v_.da = r_.da;
        r_.hra = rndFlag(fixedOrProrated(row_.hra), setup_.hraRnd);
        v_.iHraAmt = r_.hra;
        priceReimbursable([this](int p) { return salaryHead(p); }, r_.conv, r_.med, r_.earn, true);
    }

    // Conveyance, medical and earnings 1 to 10 (REIMBREL positions 1 to 12),
    // each priced where `here` places it: in the salary or the reimbursement.
    // The earnings of the salary are seen by the formulas after them.
    template <typename Here>
    void priceReimbursable(Here here, double& conv, double& med, std::array<double, 10>& earn, bool seen)
    {
        if (here(1))
            conv = rndFlag(fixedOrProrated(row_.conv), setup_.convRnd);
        if (here(2))
            med = rndFlag(fixedOrProrated(row_.med), setup_.medicalRnd);
        for (int i = 0; i < 10; ++i) {
            // Earning 1 stands at position 3, after conveyance and medical. This order differs
            // from that of the PF and ESI masks.
            if (here(i + 3))
                earn[i] = rndFlag(earningHead(i), setup_.earnRnd[i]);
            // The reimbursement pass leaves the formula values alone, so its formulas still see
            // the earnings priced in the salary.
            if (seen)
                v_.iErnAmt[i] = earn[i];
        }
    }

    void overtime()
    {
        if (variant_.otHourlyRate) {
            const double rate = row_.otFlag.trimmed().isEmpty() ? row_.otRate : formula(row_.otFlag, v_);
            // A rate of 90 for 2.30 hours, held as 150 minutes, gives 225.
            r_.ot = rndFlag(rate / 60.0 * v_.ot, setup_.otAmtRnd);
            v_.iOtAmt = r_.ot;
            return;
        }
        if (variant_.structureRules) {
            const double value = row_.otFlag.trimmed().isEmpty() ? row_.otRate : formula(row_.otFlag, v_);
            r_.ot = rndFlag(value, setup_.otAmtRnd);
            v_.iOtAmt = r_.ot;
            return;
        }
        double value;
        // Only a blank flag means no formula here. A "0" is looked up like any other code, unlike
        // in the earnings and deductions.
        if (!row_.otFlag.trimmed().isEmpty()) {
            // The pay run's OT formula sees the weekly offs where the others
            // see holidays.
            paysetup::PayValues ot = v_;
            if (variant_.otFormulaSeesWeeklyOffs)
                ot.hld = r_.weeklyOffs;
            value = formula(row_.otFlag, ot);
        } else {
            value = row_.otRate * v_.ot;
        }
        // The division applies to a formula's value too, so such a formula has to return rate
        // times minutes. A plain rate of 60 for 150 minutes gives 9000, then 150.
        r_.ot = rndFlag(value / 60.0, setup_.otAmtRnd);
        v_.iOtAmt = r_.ot;
    }

    void tds()
    {
        const QString code = row_.tds.code.trimmed();
        // Under the reduced rules "N" is looked up as a formula code, and elsewhere it selects the
        // plain rate.
        const bool noFormula = code.isEmpty() || (!variant_.structureRules && isCode(code, "N"));
        const double value = noFormula ? row_.tds.rate : formula(code, v_);
        r_.tds = rndFlag(value, setup_.tdsRnd);
    }

    void deductions()
    {
        if (r_.paidDays == 0 && !variant_.structureRules)
            return;
        // A piece worker's days stay the attendance's, but without a piece
        // amount nothing was earned to take deductions from.
        if (variant_.byEmployeeType && isCode(row_.employeeType, "P") && !(month_.pieces && month_.pieces->amount != 0))
            return;
        for (int i = 0; i < 10; ++i)
            r_.ded[i] = rndFlag(formulaHead(row_.ded[i]), setup_.dedRnd[i]);
    }

    // The heads in the order of the PF and ESI masks (positions 1 to 15).
    double component(int position) const
    {
        // These masks put HRA and DA at 2 and 3 and start the earnings at 6, so a REIMBREL
        // position cannot be used here. Conveyance, medical and earnings are the salary's amounts,
        // without the reimbursed ones.
        switch (position) {
            case 1:
                return r_.basic;
            case 2:
                return r_.hra;
            case 3:
                return r_.da;
            case 4:
                return r_.conv;
            case 5:
                return r_.med;
            default:
                return position >= 6 && position <= 15 ? r_.earn[position - 6] : 0;
        }
    }

    double maskedWage(const QString& mask, int positions) const
    {
        double wage = 0;
        for (int p = 1; p <= positions; ++p) {
            if (maskAt(mask, p) == u'1')
                wage += component(p);
        }
        return wage;
    }

    void providentFund()
    {
        if (!row_.pfAllowed)
            return;
        const int d = setup_.pfRnd;
        double wage = maskedWage(setup_.pfRel, 15);
        if (variant_.structureRules) {
            r_.pf = rnd(setup_.pf * capped(wage, setup_.pfFixed, setup_.pfLimit) / 100.0, d);
            // Only this share is capped regardless of pfFixed. With a wage of 20000, a limit of
            // 15000, pfFixed off and rates of 12 and 4, PF is 2400 and EPF 600, which leaves 1800
            // for FPF.
            r_.epf = rnd(setup_.epf * capped(wage, true, setup_.pfLimit) / 100.0, d);
            r_.fpf = r_.pf - r_.epf;
            if (row_.vpfAllowed) {
                r_.vpf = rnd(wage * setup_.vpf / 100.0, d);
                if (variant_.vpfWithEmployeesPf)
                    r_.pf += r_.vpf;
                else
                    r_.fpf += r_.vpf;
            }
            r_.pfWage = capped(wage, setup_.pfFixed, setup_.pfLimit);
            return;
        }
        // The prorated limit replaces the masked wage entirely, for VPF as well: a limit of 15000
        // with 26 of 30 days paid gives 13000.
        if (variant_.pfLimitProration && setup_.pfLimit && row_.basic > *setup_.pfLimit)
            wage = rnd(prorated(*setup_.pfLimit, r_.paidDays), 0);
        r_.pf = rnd(setup_.pf * capped(wage, setup_.pfFixed, setup_.pfLimit) / 100.0, d);
        const double epfWage = capped(wage, setup_.epfFixed, setup_.epfLimit);
        // A first figure that the balancing below may replace. With rates 10, 5 and 5 on a wage of
        // 110 in whole rupees, PF is 11 but each share rounds to 6, so EPF becomes 11 less 6, that
        // is 5.
        r_.epf = rnd(setup_.epf * epfWage / 100.0, d);
        r_.epfWage = rnd(epfWage, d);
        r_.fpfWage = rnd(capped(wage, setup_.fpfFixed, setup_.fpfLimit), d);
        r_.fpf = rnd(setup_.fpf * r_.fpfWage / 100.0, d);
        // Where the EPF and FPF rates make up the PF rate, the employer's two
        // shares add up to the PF deducted.
        if (variant_.epfAlwaysBalanced || std::fabs(setup_.epf + setup_.fpf - setup_.pf) < 1e-9)
            r_.epf = r_.pf - r_.fpf;
        if (row_.vpfAllowed) {
            // A flat amount takes precedence over the percentage. VPF joins PF only after the
            // balancing, otherwise the employer's EPF would grow by the employee's voluntary
            // share.
            r_.vpf = row_.flatVpf == 0 ? rnd(row_.vpfPer * wage / 100.0, d) : row_.flatVpf;
            r_.pf += r_.vpf;
        }
        r_.pfWage = capped(wage, setup_.pfFixed, setup_.pfLimit);
        if (setup_.epf58 && pastPensionAge(row_.dateOfBirth, month_.payMonth)) {
            // The pension share moves to EPF, so the employer's total stays the same. This has to
            // follow the balancing, which would otherwise work from an FPF of 0.
            r_.epf += r_.fpf;
            r_.fpf = 0;
            r_.fpfWage = 0;
        }
    }

    void esi()
    {
        if (!row_.esiAllowed)
            return;
        double wage = maskedWage(setup_.esiRel, 15);
        if (maskAt(setup_.esiRel, 16) == u'1')
            wage += r_.ot;
        if (variant_.leaveInCashInEsiWage && setup_.leaveEsi)
            wage += month_.leaveInCash;
        if (variant_.structureRules) {
            const bool above = setup_.esiLimit && wage > *setup_.esiLimit;
            const int month = month_.payMonth.month();
            r_.esi = above ? 0 : rnd(wage * setup_.esiE / 100.0, setup_.esiRnd);
            // Above the limit the wage is still recorded in the other ten months, although the ESI
            // itself is 0.
            r_.esiWage = above && (month == 4 || month == 10) ? 0 : wage;
            return;
        }
        // The ceiling limits what the ESI is priced on; the wage kept as its
        // base stays whole, as the month that pays it reports it.
        const double priced = variant_.esiCeiling ? capped(wage, setup_.esiFixed, setup_.esiLimit) : wage;
        // A rate of 1 on a priced wage of 12345 with 2 digits gives 123.45, charged as 124.
        r_.esi = upToRupee(setup_.esiE * priced / 100.0, setup_.esiRnd);
        r_.esiWage = r_.esi == 0 ? 0 : wage;
    }

    void reimbursement()
    {
        // Uses the same rates, formulas and rounding flags as the salary pass but writes to
        // separate fields, so PF, ESI and the gross do not see these amounts.
        priceReimbursable([this](int p) { return reimbursed(p); }, r_.reimbConv, r_.reimbMed, r_.reimbEarn, false);
    }

    void bonus()
    {
        if (!row_.bonusAllowed) {
            r_.bonusAction = BonusAction::Delete;
            return;
        }
        double bonus = 0;
        // Without a prepared formula the bonus stays 0 and the month ends with the Delete action.
        if (formulas_.find(setup_.bonusFormula)) {
            r_.bonusWage = formula(setup_.bonusFormula, v_);
            const double worked = roundHalfEven(month_.bonusPresentDays);
            const bool enoughDays =
                variant_.bonusOnlyAboveWorkDays ? worked > setup_.bonusWorkDays : worked >= setup_.bonusWorkDays;
            // The salary limit is tested on the uncapped wage, and a wage exactly at the limit
            // still qualifies. The wage limit then only reduces what the rate is applied to.
            if (enoughDays && !(setup_.bonusSalaryLimit && r_.bonusWage > *setup_.bonusSalaryLimit)) {
                const double wage = capped(r_.bonusWage, true, setup_.bonusWageLimit);
                // A bonus wage of 9000 with a wage limit of 7000, 15 of 30 days paid and a rate of
                // 10 gives 3500, then 350.
                bonus = setup_.bonusRate * prorated(wage, r_.paidDays) / 100.0;
            }
        }
        bonus = rndFlag(bonus, setup_.bonusRnd);
        // The limit is applied after the rounding, so a limit with paise is kept exactly.
        if (setup_.bonusLimit)
            bonus = std::min(bonus, *setup_.bonusLimit);
        r_.bonus = bonus;
        r_.bonusRate = setup_.bonusRate;
        // A month whose bonus comes to nothing keeps no bonus row.
        r_.bonusAction = bonus > 0 ? BonusAction::Store : BonusAction::Delete;
    }

    void arrearsAndEncashments()
    {
        for (const ArrearPayment& a : month_.arrears) {
            // Days, amounts and contributions add up over several arrears, but only the month of
            // the last one in the list is kept.
            r_.arrearDays += roundHalfEven(a.paidDays);
            r_.arrearAmount += a.total;
            r_.arrearForMonth = a.forMonth;
            r_.pf += a.pf;
            r_.vpf += a.vpf;
            r_.epf += a.epf;
            r_.fpf += a.fpf;
            r_.esi += a.esi;
            r_.pfWage += a.pfOnAmt;
            r_.esiWage += a.esiOnAmt;
            r_.epfWage += a.amtOnEpf;
            r_.fpfWage += a.amtOnFpf;
        }
        for (const EncashmentPayment& e : month_.encashments) {
            r_.encashDays += roundHalfEven(e.days);
            r_.encashAmount += roundHalfEven(e.amount);
            r_.pf += e.pf;
            r_.epf += e.epf;
            r_.fpf += e.fpf;
            r_.esi += e.esi;
            // The encashment keeps one wage, its ESI wage, for both bases.
            r_.pfWage += e.amtOnEsi;
            r_.esiWage += e.amtOnEsi;
        }
    }

    const MonthRow& row_;
    const MonthInputs& month_;
    const SalarySetup& setup_;
    const FormulaBook& formulas_;
    const SalaryVariant& variant_;
    SalaryResult r_;
    paysetup::PayValues v_;
    double present_ = 0;
    // Paid days without the credited absences, or the given paid days; set by days() and read by
    // earnings().
    double paidBeforeCredit_ = 0;
};

}  // namespace

SalaryResult computeSalary(const MonthRow& row, const MonthInputs& month, const SalarySetup& setup,
                           const FormulaBook& formulas, const std::vector<TaxSlab>& slabs, const SalaryVariant& variant)
{
    return Computation(row, month, setup, formulas, variant).run(slabs);
}

// Each condition here mirrors one in Computation. If pricing starts to evaluate a code that this
// list omits, a run that prepares only the listed codes finds no formula and prices the head at 0
// without an error. Listing a code that turns out not to be needed does no such harm, as with
// deductions in a month without paid days.
QStringList formulaCodesUsed(const MonthRow& row, const SalarySetup& setup, const SalaryVariant& variant)
{
    QStringList codes;
    auto add = [&codes](const QString& code) {
        const QString c = code.trimmed().toUpper();
        if (!c.isEmpty() && !codes.contains(c))
            codes << c;
    };
    for (int i = 0; i < 10; ++i) {
        // An earning whose REIMBREL position is neither "0" nor "1" is priced
        // nowhere.
        const QChar place = maskAt(setup.reimbRel, i + 3);
        const bool priced = !variant.reimbursement || place == u'0' || place == u'1';
        if (priced && formulaCodeSet(row.earn[i].code))
            add(row.earn[i].code);
    }
    if (variant.otTdsDeductionsAndTax) {
        // Added without the test for "0", because overtime() and tds() look up whatever is not
        // blank; add() drops the blank ones.
        add(row.otFlag);
        const QString tds = row.tds.code.trimmed();
        if (variant.structureRules || !isCode(tds, "N"))
            add(tds);
        for (const RatedHead& d : row.ded) {
            if (formulaCodeSet(d.code))
                add(d.code);
        }
    }
    if (variant.monthExtras && variant.bonusArrearsAndEncashments && row.bonusAllowed)
        add(setup.bonusFormula);
    return codes;
}

}  // namespace payrun
