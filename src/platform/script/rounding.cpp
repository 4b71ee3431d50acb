#include "platform/script/rounding.h"

#include <cmath>

namespace script {

namespace {

// Adds one to a string of decimal digits.
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

}  // namespace

QString roundedDigits(double value, int decimals)
{
    if (value == 0.0)
        return QStringLiteral("0");
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    QString digits = scientific.left(e);
    digits.remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    // |value| = digits x 10^(exponent - 14); wanted: round(|value| x 10^decimals).
    const qsizetype shift = exponent - (digits.size() - 1) + decimals;
    QString scaled;
    if (shift >= 0) {
        scaled = digits + QString(shift, u'0');
    } else if (-shift > digits.size()) {
        scaled = QStringLiteral("0");
    } else {
        const qsizetype kept = digits.size() + shift;
        scaled = kept > 0 ? digits.left(kept) : QStringLiteral("0");
        if (digits[kept] >= u'5')
            scaled = incremented(scaled);
    }
    while (scaled.size() > 1 && scaled[0] == u'0')
        scaled.remove(0, 1);
    return scaled;
}

double roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    const QString text = roundedDigits(value, decimals) + u'e' + QString::number(-decimals);
    const double rounded = text.toDouble();
    return value < 0 ? -rounded : rounded;
}

QString fixedText(double value, int whole, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    decimals = std::max(decimals, 0);
    QString scaled = roundedDigits(value, decimals);
    const bool zero = scaled == QStringLiteral("0");
    const qsizetype width = std::max(whole, 0) + decimals;
    if (scaled.size() < width)
        scaled.prepend(QString(width - scaled.size(), u'0'));
    QString text = scaled.left(scaled.size() - decimals);
    if (decimals > 0)
        text += u'.' + scaled.right(decimals);
    return value < 0 && !zero ? u'-' + text : text;
}

}  // namespace script
