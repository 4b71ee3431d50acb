/*
 * Builds a throwaway PostgreSQL cluster in a temporary folder by running the server's own
 * programs, and lets a test start it, stop it abruptly and delay its commit answers. The
 * constructor goes through initdb, access rules, start and database creation in that order; a step
 * that fails leaves its reason in failure_ and ends the work. running_ holds the outcome of the
 * last start until stopAtOnce() clears it. SQL goes through short-lived connections made from
 * settings().
 */
#include "support/own_server.h"

#include "support/server_machine.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QThread>

namespace test {

namespace {

const QString kServerPrograms = QStringLiteral("/usr/lib/postgresql/15/bin/");
// Only a socket in the test's own folder, or the address of a machine of the
// test's own: the number names its file there and meets no other server.
constexpr int kPort = 5432;

}  // namespace

OwnServer::OwnServer(const QString& database, const ServerMachine* machine) : database_(database), machine_(machine)
{
    if (!folder_.isValid()) {
        failure_ = QStringLiteral("no temporary folder");
        return;
    }
    // PostgreSQL refuses to run as root: as root, the server runs as the
    // postgres user, who must own its folder.
    if (::geteuid() == 0) {
        const passwd* user = ::getpwnam("postgres");
        // Done before initdb, which must write into the folder as that user. getpwnam() gives null
        // where there is no such user.
        if (!user || ::chown(QFile::encodeName(folder_.path()).constData(), user->pw_uid, user->pw_gid) != 0) {
            failure_ = QStringLiteral("the postgres user cannot own the server's folder");
            return;
        }
    }
    if (!runServerProgram(QStringLiteral("initdb"),
                          {QStringLiteral("-D"), folder_.filePath(QStringLiteral("data")), QStringLiteral("-U"),
                           QStringLiteral("payroll"), QStringLiteral("--auth=trust"), QStringLiteral("-E"),
                           QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")})) {
        failure_ = QStringLiteral("initdb failed");
        return;
    }
    if (machine_) {
        // Appended before the first start, so the server reads the rule as it comes up. The file
        // closes at the end of this block, which flushes the line in time.
        QFile rules(folder_.filePath(QStringLiteral("data/pg_hba.conf")));
        if (!rules.open(QIODevice::Append) ||
            rules.write(QStringLiteral("host all all %1/32 trust\n").arg(machine_->workstationAddress()).toUtf8()) <
                0) {
            failure_ = QStringLiteral("the server's access rules cannot be written");
            return;
        }
    }
    start();
    if (!running_) {
        failure_ = QStringLiteral("the server did not start");
        return;
    }
    try {
        db::Settings server = settings();
        db::Connection c(QStringLiteral("own_server"));
        c.openServer(server);
        c.createDatabase(database_);
    } catch (const db::Error& e) {
        failure_ = e.text();
    }
}

OwnServer::~OwnServer()
{
    // The body runs before the members are destroyed, so the server is told to stop before folder_
    // removes its data.
    stopAtOnce();
}

db::Settings OwnServer::settings() const
{
    db::Settings s;
    s.backend = db::Backend::PostgreSQL;
    // A host that is a path makes the PostgreSQL client connect through the socket in that folder.
    s.host = machine_ ? machine_->address() : folder_.path();
    s.port = kPort;
    s.user = QStringLiteral("payroll");
    s.database = database_;
    return s;
}

db::Settings OwnServer::localSettings() const
{
    db::Settings s = settings();
    s.host = folder_.path();
    return s;
}

void OwnServer::start()
{
    // -w waits until the server takes connections. Without a machine %3 is empty, which turns TCP
    // off and leaves the socket that -k puts in the folder.
    running_ =
        runServerProgram(QStringLiteral("pg_ctl"),
                         {QStringLiteral("-D"), folder_.filePath(QStringLiteral("data")), QStringLiteral("-l"),
                          folder_.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-o"),
                          QStringLiteral("-p %1 -k %2 -c listen_addresses='%3' -c fsync=off")
                              .arg(kPort)
                              .arg(folder_.path(), machine_ ? machine_->address() : QString()),
                          QStringLiteral("start")});
}

void OwnServer::stopAtOnce()
{
    if (!running_)
        return;
    // Immediate mode ends the server processes without a checkpoint, so the next start() recovers
    // from the write-ahead log in the same data folder.
    runServerProgram(QStringLiteral("pg_ctl"),
                     {QStringLiteral("-D"), folder_.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                      QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    running_ = false;
}

namespace {

const QString kNoStandby = QStringLiteral("never_comes");

}  // namespace

void OwnServer::holdCommitAnswers(bool hold)
{
    db::Connection admin(QStringLiteral("own_server"));
    admin.openServer(settings());
    // ALTER SYSTEM stores the name in a file of the data folder, so it outlasts a restart; the
    // reload below makes the running server take it.
    admin.execute(hold ? QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = '%1'").arg(kNoStandby)
                       : QStringLiteral("ALTER SYSTEM RESET synchronous_standby_names"));
    admin.scalar(QStringLiteral("SELECT pg_reload_conf()"));
    // The server reads its settings again a moment later: a session opened
    // once it has takes them.
    for (int look = 0; look < 500; ++look) {
        db::Connection fresh(QStringLiteral("own_server"));
        fresh.openServer(settings());
        if ((fresh.scalar(QStringLiteral("SHOW synchronous_standby_names")).toString() == kNoStandby) == hold)
            return;
        QThread::msleep(10);
    }
}

bool OwnServer::anAnswerHeld()
{
    db::Connection look(QStringLiteral("own_server"));
    look.openServer(settings());
    // SyncRep is the wait PostgreSQL reports for a session whose commit awaits a synchronous
    // standby.
    return look.exists(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE wait_event = 'SyncRep'"));
}

bool OwnServer::runServerProgram(const QString& program, const QStringList& arguments)
{
    // Wrapped from the inside out: as root, initdb's full path gets runuser -u postgres -- before
    // it, and the machine's own prefix goes before that.
    QStringList command{kServerPrograms + program};
    if (::geteuid() == 0)
        command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"),
                              QStringLiteral("--")} +
                  command;
    // Started on the other machine, the server listens there.
    if (machine_)
        command = machine_->onTheMachine() + command;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command.first(), command.mid(1) + arguments);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace test
