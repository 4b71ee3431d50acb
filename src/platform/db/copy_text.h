#pragma once
// COPY's text format, the one way bulk rows reach PostgreSQL: values only,
// never SQL, each escaped here and nowhere else.
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace db {

class Error;

// Appends UTF-8 text escaped for one field: backslash, tab, new line and
// carriage return written as their backslash escapes, so no value can end a
// field, a row or the data.
void appendCopyEscaped(QByteArray& out, const char* utf8, qsizetype size);

// Appends one value as it is bound (bindable()): NULL as \N, numbers in
// their shortest exact form, dates as YYYY-MM-DD, text escaped.
void appendCopyValue(QByteArray& out, const QVariant& value);

// Appends an amount as appendCopyValue() writes a double: whole numbers as
// integers, others in their shortest exact form.
void appendCopyNumber(QByteArray& out, double value);

// A refusal of rows copied into a staging table first, as the server words
// it, naming the table the rows were going to instead: the operator never
// saw the staging table.
Error namingTarget(const Error& refusal, const QString& staging, const QString& table);

}  // namespace db
