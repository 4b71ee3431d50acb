#pragma once
// COPY's text format, the one way bulk rows reach PostgreSQL: values only,
// never SQL, each escaped here and nowhere else.
#include <QByteArray>
#include <QVariant>

namespace db {

// Appends UTF-8 text escaped for one field: backslash, tab, new line and
// carriage return written as their backslash escapes, so no value can end a
// field, a row or the data.
void appendCopyEscaped(QByteArray& out, const char* utf8, qsizetype size);

// Appends one value as it is bound (bindable()): NULL as \N, numbers in
// their shortest exact form, dates as YYYY-MM-DD, text escaped.
void appendCopyValue(QByteArray& out, const QVariant& value);

}  // namespace db
