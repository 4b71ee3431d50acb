#include "platform/db/work_lock.h"

#include "platform/db/waiting.h"

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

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

#ifdef Q_OS_UNIX
// A mark this user cannot write, which another user made before marks were
// shared, goes: Updates holds the database's write lock as it takes the
// mark, so no other Updates holds the mark then, and the mark is made anew.
void dropUnwritableMark(const QByteArray& file)
{
    const int fd = ::open(file.constData(), O_RDWR | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    else if (errno == EACCES)
        ::unlink(file.constData());
}

// Every user who may write the database may run Updates, so the mark this
// user made is shared as the database is: its permissions and, where the
// system lets this user, its group.
void shareAsTheDatabase(const QByteArray& file, const QByteArray& database)
{
    struct stat shared {};
    struct stat own {};
    if (::stat(database.constData(), &shared) != 0 || ::stat(file.constData(), &own) != 0 || own.st_uid != ::geteuid())
        return;
    if (own.st_gid != shared.st_gid && ::chown(file.constData(), uid_t(-1), shared.st_gid) != 0) {
        // Not a group of this user's: the mark keeps this user's group.
    }
    ::chmod(file.constData(), shared.st_mode & 0666);
}
#endif

}  // namespace

UpdatingMark::UpdatingMark(Connection& connection)
{
    if (connection.backend() != Backend::SQLite)
        return;
    const QByteArray file = markFile(connection);
#ifdef Q_OS_UNIX
    dropUnwritableMark(file);
#endif
    mark_ = takeMark(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
#ifdef Q_OS_UNIX
    if (mark_)
        shareAsTheDatabase(file, sqliteFile(connection.settings(), connection.settings().database).toUtf8());
#endif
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
