/*
 * Builds SQL text for the given backend and converts values on their way to and from it, running
 * nothing itself. Expressions go in as given, so a placeholder inside one is left for the caller
 * to bind. A value selected through readExactly goes back through boundAsRead.
 */
#include "platform/db/dialect.h"

namespace db::dialect {

std::pair<QDate, QDate> monthRange(const QDate& d)
{
    // Day 1 exists in every month, so addMonths never clamps: 2024-12-15 gives 2024-12-01 and
    // 2025-01-01.
    const QDate first(d.year(), d.month(), 1);
    return {first, first.addMonths(1)};
}

QString addDays(Backend backend, const QString& dateExpr, const QString& daysExpr)
{
    // SQLite's || binds tighter than +, so the parentheses let n + 1 be summed before ' days' is
    // joined on.
    if (backend == Backend::SQLite)
        return "date(" + dateExpr + ", (" + daysExpr + ") || ' days')";
    return "(CAST(" + dateExpr + " AS DATE) + CAST(" + daysExpr + " AS INTEGER))";
}

QString yearOf(Backend backend, const QString& dateExpr)
{
    if (backend == Backend::SQLite)
        return "CAST(strftime('%Y', " + dateExpr + ") AS INTEGER)";
    return "CAST(EXTRACT(YEAR FROM " + dateExpr + ") AS INTEGER)";
}

QString monthOf(Backend backend, const QString& dateExpr)
{
    // strftime gives '03' for March; the cast makes it 3, as EXTRACT does.
    if (backend == Backend::SQLite)
        return "CAST(strftime('%m', " + dateExpr + ") AS INTEGER)";
    return "CAST(EXTRACT(MONTH FROM " + dateExpr + ") AS INTEGER)";
}

QString truncate(const QString& table)
{
    return "DELETE FROM " + table;
}

QString copyTableShape(Backend backend, const QString& source, const QString& target)
{
    if (backend == Backend::SQLite)
        return "CREATE TABLE " + target + " AS SELECT * FROM " + source + " WHERE 0 = 1";
    return "CREATE TABLE " + target + " (LIKE " + source + " INCLUDING DEFAULTS)";
}

QString limit(int n)
{
    return " LIMIT " + QString::number(n);
}

QString rowIdentity(Backend backend, const QString& table)
{
    return table + (backend == Backend::SQLite ? QStringLiteral(".rowid") : QStringLiteral(".ctid"));
}

QString readExactly(Backend backend, const QString& expr)
{
    return readsAsStored(backend) ? expr : QStringLiteral("CAST(%1 AS TEXT)").arg(expr);
}

bool readsAsStored(Backend backend)
{
    return backend == Backend::SQLite;
}

QVariant boundAsRead(const QVariant& read)
{
    // A text with blanks at its end is another value than the same text
    // without them.
    return read.typeId() == QMetaType::QString ? exactText(read.toString()) : read;
}

QDateTime timeOfDay(const QTime& time)
{
    // Seconds are dropped: 08:15:42 becomes 08:15:00.
    return QDateTime(kTimeOfDayDate, QTime(time.hour(), time.minute(), 0));
}

QTime timeOf(const QVariant& stored)
{
    const QDateTime dt = toDateTime(stored);
    // An invalid date-time gives a null time, distinct from midnight.
    return dt.isValid() ? dt.time() : QTime();
}

}  // namespace db::dialect
