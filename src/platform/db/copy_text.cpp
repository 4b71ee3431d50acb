/*
 * Turns values into fields of COPY's text format, appended to a buffer the caller owns. A value
 * passes through bindable() first; NULL, whole numbers, doubles and bytes each get their own form,
 * and the rest goes through text to the escaper. Field separators and row ends are left to the
 * caller. Refusals that name a staging table are reworded here too.
 */
#include "platform/db/copy_text.h"

#include "platform/db/connection.h"

#include <charconv>
#include <cmath>

namespace db {

void appendCopyEscaped(QByteArray& out, const char* utf8, qsizetype size)
{
    // Going byte by byte is sound in UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above, so none matches a case.
    for (qsizetype i = 0; i < size; ++i) {
        const char ch = utf8[i];
        switch (ch) {
            case '\\':
                out.append("\\\\", 2);
                break;
            case '\t':
                out.append("\\t", 2);
                break;
            case '\n':
                out.append("\\n", 2);
                break;
            case '\r':
                out.append("\\r", 2);
                break;
            default:
                out.append(ch);
        }
    }
}

void appendCopyNumber(QByteArray& out, double d)
{
    // The range test runs before the cast, which is undefined for NaN or a double beyond qint64.
    // So 250.0 gives "250", -0.0 gives "0" and 0.1 stays "0.1".
    char text[32];
    // Whole numbers as integers, so an integer column takes them.
    const std::to_chars_result end = std::abs(d) < 1e15 && d == double(qint64(d))
                                         ? std::to_chars(text, text + sizeof text, qint64(d))
                                         : std::to_chars(text, text + sizeof text, d, std::chars_format::general);
    out.append(text, end.ptr - text);
}

void appendCopyValue(QByteArray& out, const QVariant& given)
{
    const QVariant v = bindable(given);
    // Must come before the conversions below, which would turn a null number into 0.
    if (!v.isValid() || v.isNull()) {
        out.append("\\N", 2);
        return;
    }
    if (holdsWholeNumber(v)) {
        out.append(QByteArray::number(v.toLongLong()));
        return;
    }
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            appendCopyNumber(out, v.toDouble());
            return;
        case QMetaType::QByteArray: {
            // Bytes (a photo) as the bytea type's hex input, its backslash
            // escaped for COPY; a null array is NULL, as the drivers bind it.
            const QByteArray bytes = v.toByteArray();
            if (bytes.isNull()) {
                out.append("\\N", 2);
                return;
            }
            out.append("\\\\x", 3);
            out.append(bytes.toHex());
            return;
        }
        default: {
            // A null text is NULL, as the drivers bind it.
            const QString value = v.toString();
            if (value.isNull()) {
                out.append("\\N", 2);
                return;
            }
            const QByteArray text = value.toUtf8();
            appendCopyEscaped(out, text.constData(), text.size());
        }
    }
}

Error namingTarget(const Error& refusal, const QString& staging, const QString& table)
{
    QString text = refusal.text();
    // Replaces each occurrence, even inside a longer name such as a constraint's.
    text.replace(staging, table, Qt::CaseInsensitive);
    return Error(text, refusal.statement(), refusal.code());
}

}  // namespace db
