#pragma once
// The few places where SQLite and PostgreSQL speak differently.
#include "platform/db/connection.h"

#include <QDate>
#include <QTime>
#include <utility>

namespace db::dialect {

// [first day of the month, first day of the next month): bind as
// "MON_YEAR >= ? AND MON_YEAR < ?".
std::pair<QDate, QDate> monthRange(const QDate& anyDayOfMonth);

// SQL for a date expression moved by a number of days (an expression or a
// bound placeholder).
QString addDays(Backend backend, const QString& dateExpr, const QString& daysExpr);
// The year and the month of a date expression, as integers.
QString yearOf(Backend backend, const QString& dateExpr);
QString monthOf(Backend backend, const QString& dateExpr);
// Empties a table.
QString truncate(const QString& table);
// Creates `target` with the columns of `source` and no rows.
QString copyTableShape(Backend backend, const QString& source, const QString& target);
// The first n rows: append to a SELECT.
QString limit(int n);
// What tells a row of `table` apart from every other row of it, compared by
// the database itself: SQLite's row id, PostgreSQL's tuple id. The latter
// moves when the row is updated, so it only serves to order rows that are
// alike in everything else.
QString rowIdentity(Backend backend, const QString& table);

// A value read so that it finds its row again: `expr` as it reads back
// exactly (for the select list), and what was read bound as it was.
// PostgreSQL's driver reads a date-time to the millisecond and a numeric as a
// double, and the program binds a date-time to the second: bound back, a
// punch another program wrote at 12:30:00.250 would name another value than
// its own. The server's text of a value reads back as that very value,
// whatever its type. SQLite hands a value over as it is stored (a day another
// program wrote as "2026-01-26 00:00:00" stays that text), and it binds back
// as it is.
QString readExactly(Backend backend, const QString& expr);
// Whether the back end hands a value over as it is stored, so that a value
// read binds back as it is and readExactly leaves the expression alone.
bool readsAsStored(Backend backend);
QVariant boundAsRead(const QVariant& read);

// A time of day is stored as a date-time on this fixed date.
inline const QDate kTimeOfDayDate{1900, 1, 1};
QDateTime timeOfDay(const QTime& time);
QTime timeOf(const QVariant& stored);

}  // namespace db::dialect
