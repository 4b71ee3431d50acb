#include "platform/report/format.h"

#include "platform/script/rounding.h"

#include <QLocale>
#include <cmath>

namespace report {

namespace {

QString indianGroups(const QString& digits)
{
    if (digits.size() <= 3)
        return digits;
    QString head = digits.left(digits.size() - 3);
    const QString tail = digits.right(3);
    QStringList parts;
    while (head.size() > 2) {
        parts.prepend(head.right(2));
        head.chop(2);
    }
    if (!head.isEmpty())
        parts.prepend(head);
    return parts.join(u',') + u',' + tail;
}

}  // namespace

QString formatNumber(double value, const QString& pattern)
{
    if (pattern.isEmpty()) {
        if (value == std::floor(value) && std::abs(value) < 1e15)
            return QString::number(qlonglong(value));
        return QString::number(value, 'g', 15);
    }
    const qsizetype point = pattern.indexOf(u'.');
    const QString whole = point < 0 ? pattern : pattern.left(point);
    const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
    const int decimals = int(fraction.count(u'0') + fraction.count(u'#'));
    const int minWhole = int(whole.count(u'0'));
    const bool grouped = whole.contains(u',');

    const double rounded = script::roundHalfAway(value, decimals);
    const bool negative = rounded < 0;
    QString text = QString::number(std::abs(rounded), 'f', decimals);
    QString intPart = decimals > 0 ? text.left(text.indexOf(u'.')) : text;
    QString fracPart = decimals > 0 ? text.mid(text.indexOf(u'.') + 1) : QString();
    // Optional decimals (#) drop their trailing zeros.
    const int required = int(fraction.count(u'0'));
    while (fracPart.size() > required && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    if (intPart == QLatin1String("0") && minWhole == 0)
        intPart.clear();
    while (intPart.size() < minWhole)
        intPart.prepend(u'0');
    if (grouped)
        intPart = indianGroups(intPart);
    QString out = intPart;
    if (!fracPart.isEmpty())
        out += u'.' + fracPart;
    if (out.isEmpty())
        out = QStringLiteral("0");
    return negative ? u'-' + out : out;
}

QString formatDate(const QDate& date, const QString& pattern)
{
    if (!date.isValid())
        return {};
    // Month names in English whatever the desktop's language.
    return QLocale::c().toString(date, pattern.isEmpty() ? QStringLiteral("dd/MM/yyyy") : pattern);
}

}  // namespace report
