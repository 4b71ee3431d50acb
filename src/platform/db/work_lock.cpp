#include "platform/db/work_lock.h"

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
    return waitInTries([&] { return tryTake(connection, lock); }, keepWaiting);
}

}  // namespace db
