#pragma once
// The record-selection formula of a report, read by our own grammar and
// turned into one SQL condition whose values are all bound. Nothing of the
// text reaches SQL but the column names the resolver vouches for.
#include "platform/db/statement.h"

#include <QString>
#include <functional>

namespace report {

// The selection as a piece of SQL with the values of its placeholders, in
// order, so a caller can join it to conditions of its own.
using Condition = db::Fragment;

// Maps {table.column} (as written) to the column's SQL name in the run's
// statement, or throws SyntaxError when no such column is in the data source.
using ColumnResolver = std::function<QString(const QString& table, const QString& column, int position)>;

// Conditions joined by and/or (any case), not, parentheses;
//   ref = <> < > <= >= literal
//   ref in ('a' to 'b')           inclusive
//   ref in ['a', 'b']
//   ref in Date(y,m,d) to Date(y,m,d)   the whole last day included
// with literals 'text' (a doubled quote is one quote), numbers and
// Date(y,m,d). Empty text selects every row. Throws SyntaxError with the
// position of anything else.
Condition compileSelection(const QString& formula, const ColumnResolver& resolve);

}  // namespace report
