#include "platform/db/work_lock.h"

#include "platform/db/waiting.h"

#include <sqlite3.h>

namespace db {

namespace {

// The lock's first key: the work's name hashed the same way on every
// workstation (FNV-1a over its lower-case UTF-8), whatever the build.
int workKey(const QString& work)
{
    quint32 hash = 2166136261u;
    for (const char c : work.toLower().toUtf8()) {
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    return int(hash);
}

// One try, without waiting: whether the lock is now held.
bool tryTake(Connection& connection, const WorkLock& lock)
{
    const QString sql = lock.mode == LockMode::Shared ? QStringLiteral("SELECT pg_try_advisory_xact_lock_shared(?, ?)")
                                                      : QStringLiteral("SELECT pg_try_advisory_xact_lock(?, ?)");
    return connection.scalar(sql, {workKey(lock.work), lock.item}).toBool();
}

}  // namespace

bool takeWorkLock(Connection& connection, const WorkLock& lock, const std::function<bool()>& keepWaiting)
{
    if (!connection.inTransaction())
        throw Error(QStringLiteral("A lock of this work was asked for outside its transaction."));
    if (connection.backend() != Backend::PostgreSQL)
        return true;
    // Given no wait of its own, the work waits in the waiting window, which
    // Close stops, rather than silently and for good.
    return waitInTries([&] { return tryTake(connection, lock); }, keepWaiting ? keepWaiting : waitingWindow());
}

namespace {

QByteArray markFile(const Connection& connection)
{
    return (sqliteFile(connection.settings(), connection.settings().database) + QStringLiteral("-updating")).toUtf8();
}

// Opens the mark's file and takes its write lock: the handle when taken,
// nullptr when it cannot be had. It waits a moment, for a waiting run's probe
// (updatesRunning) holds the same lock for an instant now and then, and an
// Updates that met one must not go unmarked for its whole length.
sqlite3* takeMark(const QByteArray& file, int flags)
{
    sqlite3* mark = nullptr;
    if (sqlite3_open_v2(file.constData(), &mark, flags, nullptr) == SQLITE_OK &&
        sqlite3_busy_timeout(mark, 2000) == SQLITE_OK &&
        sqlite3_exec(mark, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
        return mark;
    sqlite3_close(mark);
    return nullptr;
}

}  // namespace

UpdatingMark::UpdatingMark(Connection& connection)
{
    if (connection.backend() == Backend::SQLite)
        mark_ = takeMark(markFile(connection), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

UpdatingMark::~UpdatingMark()
{
    // Closing ends the mark's transaction and lets its lock go.
    sqlite3_close(mark_);
}

bool updatesRunning(Connection& connection)
{
    if (connection.backend() != Backend::SQLite)
        return false;
    const QByteArray file = markFile(connection);
    sqlite3* probe = nullptr;
    if (sqlite3_open_v2(file.constData(), &probe, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(probe);
        return false;  // never made: no Updates ever ran here
    }
    const int rc = sqlite3_exec(probe, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_close(probe);
    return rc == SQLITE_BUSY;
}

}  // namespace db
