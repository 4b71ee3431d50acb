/*
 * Looks for anything a connection has left unfinished and reports the first thing found, so an
 * earlier finding hides later ones. SQLite is asked through its own handle, PostgreSQL through
 * libpq and then by queries on the same connection.
 */
#include "support/held_open.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace test {

namespace {

QString held(db::Connection& c)
{
    if (c.backend() == db::Backend::SQLite) {
        sqlite3* d = c.nativeSqlite();
        if (!d)
            return QStringLiteral("the SQLite handle is not reachable");
        for (sqlite3_stmt* st = sqlite3_next_stmt(d, nullptr); st; st = sqlite3_next_stmt(d, st))
            if (sqlite3_stmt_busy(st))
                return QStringLiteral("a statement is still reading: ") + QString::fromUtf8(sqlite3_sql(st)).left(90);
        if (!sqlite3_get_autocommit(d))
            return QStringLiteral("a transaction is open");
        return QString();
    }
    // Asked of libpq before any query runs, because the queries below would fail inside an aborted
    // transaction.
    if (PGconn* pg = c.nativePg(); pg && PQtransactionStatus(pg) != PQTRANS_IDLE)
        return QStringLiteral("a transaction is open");
    const int cursors = c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_cursors")).toInt();
    if (cursors > 0)
        return QStringLiteral("%1 cursor(s) open").arg(cursors);
    // The pattern's % also takes in sessions whose transaction has aborted; this session is left
    // out by its pid.
    const int idle = c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                             "AND pid <> pg_backend_pid() AND state LIKE 'idle in transaction%'"))
                         .toInt();
    if (idle > 0)
        return QStringLiteral("%1 other session(s) of the database idle inside a transaction").arg(idle);
    return QString();
}

}  // namespace

std::string heldOpen(db::Connection& c)
{
    return held(c).toStdString();
}

}  // namespace test
