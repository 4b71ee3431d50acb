#include "platform/db/work_lock.h"

#include "platform/db/schema.h"

#include <QThread>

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

bool sqliteBusy(const Error& e)
{
    bool ok = false;
    const int code = e.code().toInt(&ok);
    return ok && (code & 0xff) == 5;  // SQLITE_BUSY, plain or extended
}

// One try, without waiting: whether the lock is now held.
bool tryTake(Connection& connection, const WorkLock& lock)
{
    if (connection.backend() == Backend::PostgreSQL)
        return connection
            .scalar(QStringLiteral("SELECT pg_try_advisory_xact_lock(?, ?)"), {workKey(lock.work), lock.item})
            .toBool();
    // A write that changes nothing takes the write lock; the connection's
    // own busy wait is set aside for the try, so that the waiting is ours
    // and can be stopped.
    const QVariant busyWait = connection.scalar(QStringLiteral("PRAGMA busy_timeout"));
    connection.execute(QStringLiteral("PRAGMA busy_timeout = 0"));
    bool taken = true;
    try {
        connection.execute(QStringLiteral("UPDATE ") + kSchemaVersionTable +
                           QStringLiteral(" SET Version = Version WHERE 1 = 0"));
    } catch (const Error& e) {
        if (!sqliteBusy(e)) {
            connection.execute(QStringLiteral("PRAGMA busy_timeout = ") + QString::number(busyWait.toInt()));
            throw;
        }
        taken = false;
    }
    connection.execute(QStringLiteral("PRAGMA busy_timeout = ") + QString::number(busyWait.toInt()));
    return taken;
}

}  // namespace

bool takeWorkLock(Connection& connection, const WorkLock& lock, const std::function<bool()>& keepWaiting)
{
    if (!connection.inTransaction())
        throw Error(QStringLiteral("A lock of this work was asked for outside its transaction."));
    while (!tryTake(connection, lock)) {
        if (keepWaiting && !keepWaiting())
            return false;
        QThread::msleep(kWorkLockPollMs);
    }
    return true;
}

}  // namespace db
