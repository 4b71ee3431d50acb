/*
 * Works out the worksheet's amounts and tax rules as plain functions of their arguments, with no
 * database, no sheet and nothing kept between calls. Box texts come in through readNumber and go
 * out through amountText and its variants; in between, percentages are rounded to whole rupees at
 * the step where they are taken. The slab functions go by the first match, so they need slabs in
 * ascending order of lower limit, an order slabsOf keeps.
 */
#include "incometax/form16_rules.h"

#include "shell/helpers.h"

#include <cmath>

namespace incometax {

double readNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    QString digits;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        digits += text[i++];
    while (i < n && text[i].isSpace())
        ++i;
    bool point = false;
    bool any = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.isSpace())
            continue;
        // isDigit also accepts the digits of other scripts, which end the number here. "1 234.50"
        // reads as 1234.5 and "1,234" as 1.
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            any = true;
        } else if (c == u'.' && !point) {
            digits += c;
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return 0;
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0;
}

QString amountText(double value)
{
    const double r = shell::RoundOnServer(value, 2);
    // A small negative such as -0.001 may round to a zero with a minus sign; the test keeps it
    // from showing as -0.00.
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

QString plainNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

QString asTypedAmount(const QString& text)
{
    // Unlike in readNumber the whole text has to be a number: "12.5" becomes "12.50", while "12
    // days" stays as it is.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (text.trimmed().isEmpty() || !ok)
        return text;
    return amountText(v);
}

double rupees(double value)
{
    return shell::RoundOnServer(value, 0);
}

double hraExemption(double basic, double hraReceived, double rentPaid)
{
    // With a basic of 120000, an allowance of 50000 and rent of 40000, the rent term is 40000 -
    // 12000 = 28000; that is below the allowance and half the basic, so 28000 is exempt.
    const double rentTerm = rentPaid > 0 ? rupees(rentPaid - rupees(basic * 10 / 100)) : 0;
    double e = rentTerm < hraReceived ? rentTerm : hraReceived;
    const double half = rupees(basic / 2);
    if (e > half)
        e = half;
    return e < 0 ? 0 : e;
}

double qualifyingDonation(double donation, double adjustedIncome)
{
    const double limit = rupees(adjustedIncome * 10 / 100);
    return donation < limit ? donation : limit;
}

double section88Ceiling(double bonds)
{
    return bonds > 0 ? 100000 : 70000;
}

std::optional<double> section88Rate(double line3, double line8)
{
    if (line3 <= 100000)
        return 30;
    if (line8 <= 150000)
        return 20;
    if (line8 <= 500000)
        return 15;
    return std::nullopt;
}

double surcharge(double taxPayable, double totalIncome, double ratePercent)
{
    if (totalIncome > kSurchargeThreshold)
        return rupees(taxPayable * ratePercent / 100);
    return 0;
}

QString maskedAmount(double value)
{
    QString t = amountText(value);
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return t;
}

double standardDeduction(const std::vector<StandardDeductionSlab>& byLowerLimit, double balance)
{
    for (const StandardDeductionSlab& s : byLowerLimit) {
        if (s.lower < balance && balance <= s.upper) {
            if (s.percent == 0)
                return s.fixed;
            // At 40 percent up to 30000, a balance of 60000 gives 24000 and one of 100000 gives
            // 30000 instead of 40000.
            const double d = rupees(s.percent * balance / 100);
            return d > s.fixed ? s.fixed : d;
        }
    }
    return 0;
}

QString taxStatus(const QString& sex, const QDate& dateOfBirth, const QDate& periodEnd,
                  const std::vector<IncomeTaxSlab>& slabs)
{
    // The birthday itself counts: born on 31 March 1940, an employee is 65 for a period ending on
    // 31 March 2005. Without an S slab the sex decides at any age.
    if (dateOfBirth.isValid() && periodEnd.isValid() && dateOfBirth.addYears(65) <= periodEnd) {
        for (const IncomeTaxSlab& s : slabs)
            if (s.status.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("S");
    }
    return sex.trimmed().compare(QLatin1String("M"), Qt::CaseInsensitive) == 0 ? QStringLiteral("M")
                                                                               : QStringLiteral("F");
}

std::vector<IncomeTaxSlab> slabsOf(const std::vector<IncomeTaxSlab>& byLowerLimit, const QString& status)
{
    std::vector<IncomeTaxSlab> mine;
    bool any = false;
    for (const IncomeTaxSlab& s : byLowerLimit) {
        const QString st = s.status.trimmed();
        const bool his = st.compare(status, Qt::CaseInsensitive) == 0;
        any = any || his;
        if (his || st.isEmpty())
            mine.push_back(s);
    }
    return any ? mine : byLowerLimit;
}

double incomeTax(const std::vector<IncomeTaxSlab>& byLowerLimit, double income)
{
    const IncomeTaxSlab* slab = nullptr;
    for (const IncomeTaxSlab& s : byLowerLimit) {
        if (s.lower < income && income <= s.upper) {
            slab = &s;
            break;
        }
    }
    if (!slab) {
        // Slabs of 0 to 50000 and 50001 to 60000 leave 50000.50 in neither; the second one takes
        // it and charges its fixed amount only.
        for (const IncomeTaxSlab& s : byLowerLimit) {
            if (s.upper >= income) {
                slab = &s;
                break;
            }
        }
    }
    if (!slab)
        return 0;
    double tax = 0;
    if (slab->percent > 0) {
        // A slab from 60000 at 20 percent with 1000 fixed taxes an income of 100000 at 8000 + 1000
        // = 9000.
        const double above = income > slab->lower ? income - slab->lower : 0;
        tax += rupees(slab->percent * above / 100);
    }
    if (slab->fixed > 0)
        tax += slab->fixed;
    return tax;
}

}  // namespace incometax
