/*
 * Turns database variants into report values and settles how those values read as numbers, text or
 * truth and how two of them compare. Value::fromVariant fixes the kind once, and the conversions
 * then switch on that kind. compareValues relies on toNumber and toText when its two sides differ
 * in kind. Nothing is kept between calls.
 */
#include "platform/report/value.h"

#include "platform/db/connection.h"

#include <cmath>

namespace report {

namespace {

// Leading blanks stay and still count in a comparison.
QString trimmedRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

}  // namespace

bool isNumberVariant(const QVariant& v)
{
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

// Tests the shape alone: "2024-ab-cd" passes, so the caller must still parse it. The length test
// comes first and keeps the indexing in range.
bool mayBeDateText(const QString& s)
{
    // Dates travel as YYYY-MM-DD (and date-times with HH:MM:SS) text.
    return (s.size() == 10 || s.size() == 19 || s.size() == 23) && s[4] == u'-' && s[7] == u'-' && s[0].isDigit();
}

Value Value::fromVariant(const QVariant& v)
{
    // Must precede the number test, or a null in a numeric column would turn into 0.
    if (v.isNull() || !v.isValid())
        return {};
    if (isNumberVariant(v))
        return of(v.toDouble());
    switch (v.typeId()) {
        case QMetaType::QDate:
            return of(v.toDate().startOfDay());
        case QMetaType::QDateTime:
            return of(v.toDateTime());
        case QMetaType::Bool:
            return ofBool(v.toBool());
        case QMetaType::QByteArray: {
            Value b;
            b.kind = Kind::Bytes;
            b.bytes = v.toByteArray();
            return b;
        }
        default:
            break;
    }
    const QString s = v.toString();
    // A text shaped like a date that yields no valid one stays text.
    if (mayBeDateText(s)) {
        const QDateTime d = db::toDateTime(v);
        if (d.isValid())
            return of(d);
    }
    return of(s);
}

double Value::toNumber() const
{
    switch (kind) {
        case Kind::Number:
            return number;
        case Kind::Bool:
            return truth ? 1 : 0;
        case Kind::Text:
            return text.trimmed().toDouble();
        default:
            return 0;
    }
}

QString Value::toText() const
{
    switch (kind) {
        case Kind::Number:
            // Below 1e15 a whole double fits qlonglong and prints without an exponent. Otherwise
            // 15 digits hide binary noise: 0.1 + 0.2 gives "0.3".
            if (number == std::floor(number) && std::abs(number) < 1e15)
                return QString::number(qlonglong(number));
            return QString::number(number, 'g', 15);
        case Kind::Text:
            return text;
        case Kind::Date:
            return date.date().toString(QStringLiteral("dd/MM/yyyy"));
        case Kind::Bool:
            return truth ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return {};
    }
}

bool Value::isTrue() const
{
    switch (kind) {
        case Kind::Bool:
            return truth;
        case Kind::Number:
            return number != 0;
        // Content is not looked at, so the texts "0" and "False" are both true.
        case Kind::Text:
            return !text.isEmpty();
        case Kind::Date:
            return date.isValid();
        default:
            return false;
    }
}

// Callers should test the sign of the result, since the text branches may return values other than
// -1, 0 and 1.
int compareValues(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull()) {
        if (a.isNull() && b.isNull())
            return 0;
        // Against a number a null counts as 0; otherwise it sorts first.
        if (a.kind == Value::Kind::Number || b.kind == Value::Kind::Number) {
            // A null is 0 here, so it sorts after -5 and equals 0.
            const double x = a.toNumber(), y = b.toNumber();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return a.isNull() ? -1 : 1;
    }
    if (a.kind == Value::Kind::Text || b.kind == Value::Kind::Text) {
        if (a.kind == Value::Kind::Text && b.kind == Value::Kind::Text)
            return trimmedRight(a.text).compare(trimmedRight(b.text), Qt::CaseInsensitive);
        // The text "10" ranks above the number 9; a text that is no number counts as 0.
        if (a.kind == Value::Kind::Number || b.kind == Value::Kind::Number) {
            const double x = a.toNumber(), y = b.toNumber();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return trimmedRight(a.toText()).compare(trimmedRight(b.toText()), Qt::CaseInsensitive);
    }
    if (a.kind == Value::Kind::Date && b.kind == Value::Kind::Date)
        return a.date < b.date ? -1 : (b.date < a.date ? 1 : 0);
    const double x = a.toNumber(), y = b.toNumber();
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace report
