#pragma once
// Reading the daily time register's dates and times fast. A column cast to
// text reads as "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" on both back ends; the
// text is taken apart by hand, since a month's register comes by the hundred
// thousand rows and a parse through a format costs more than the read.
#include <QDate>
#include <QString>

namespace attendance {

// The column as text, for the select list.
inline QString asText(const char* column)
{
    return QStringLiteral("CAST(%1 AS TEXT)").arg(QLatin1String(column));
}

namespace detail {
inline int digits(const QString& s, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t ch = s.at(i).unicode();
        if (ch < u'0' || ch > u'9')
            return -1;
        n = n * 10 + (ch - u'0');
    }
    return n;
}
}  // namespace detail

// The day of a "yyyy-MM-dd..." text; invalid for anything else.
inline QDate dayOfText(const QString& s)
{
    if (s.size() < 10 || s.at(4) != u'-' || s.at(7) != u'-')
        return {};
    const int y = detail::digits(s, 0, 4), m = detail::digits(s, 5, 2), d = detail::digits(s, 8, 2);
    return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

// The second of the day of a "yyyy-MM-dd HH:mm:ss" text (or "T" between);
// -1 without a valid time.
inline int secondOfText(const QString& s)
{
    if (s.size() < 19 || (s.at(10) != u' ' && s.at(10) != u'T') || s.at(13) != u':' || s.at(16) != u':')
        return -1;
    const int h = detail::digits(s, 11, 2), m = detail::digits(s, 14, 2), sec = detail::digits(s, 17, 2);
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59)
        return -1;
    return h * 3600 + m * 60 + sec;
}

}  // namespace attendance
