#pragma once
// A PostgreSQL server of the test's own, which the test may stop at once, as
// a power cut of the server's machine stops it: its sessions end without a
// word to their clients. The server the other tests share is never touched.
#include "platform/db/connection.h"

#include <QString>
#include <QTemporaryDir>

namespace test {

class ServerMachine;

class OwnServer {
public:
    // A new cluster, started; `database` made on it, empty. ok() tells
    // whether it could be (the reason in failure()). On this machine the
    // server listens only on a socket in its own folder; on another `machine`
    // (which must outlive it) only on that machine's address, over the
    // network, trusting this workstation's address.
    explicit OwnServer(const QString& database = QStringLiteral("payroll_own"), const ServerMachine* machine = nullptr);
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    bool ok() const { return failure_.isEmpty(); }
    QString failure() const { return failure_; }
    // Where the database made on it is.
    db::Settings settings() const;
    // The same database over the server's local socket, which a server on
    // another machine also has: a session of the machine's own, which no
    // network between the two can cut.
    db::Settings localSettings() const;

    // Stopped at once: no session is told.
    void stopAtOnce();
    void start();

    // While held, every commit is made and then waits for a standby that
    // never comes before its answer goes: a server stopped at once then has
    // stored the change and told no one. Kept across a restart until let go.
    // Sessions opened after the call wait so; a transaction that changed
    // nothing never waits.
    void holdCommitAnswers(bool hold);
    // Whether a session waits now for that standby.
    bool anAnswerHeld();

private:
    // Runs one of the server's programs as the user the server runs as.
    bool runServerProgram(const QString& program, const QStringList& arguments);
    QTemporaryDir folder_;
    QString database_;
    const ServerMachine* machine_ = nullptr;
    QString failure_;
    bool running_ = false;
};

}  // namespace test
