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

}  // namespace incometax
