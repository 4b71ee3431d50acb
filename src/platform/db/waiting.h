#pragma once
// Work beside other workstations: how a transaction, or a statement on its
// own, shows that it waits for another workstation's writing, what a command
// says when a connection the server ended cannot be opened again, and a key
// another workstation stored first.
#include "platform/db/connection.h"

#include <QString>
#include <functional>
#include <memory>

namespace db {

// Made when a transaction's first try finds SQLite's write lock held by
// another workstation and its caller gave no keepWaiting of its own; asked
// before each next try (false stops the wait: WaitStopped, nothing begun);
// destroyed when the wait is over.
class Waiting {
public:
    virtual ~Waiting() = default;
    virtual bool keepWaiting() = 0;
};

// Registered once by the program. `show` may give nothing (work off the
// thread that shows windows); such a transaction, and every one while
// nothing is registered, waits the connection's busy time instead.
void registerWaiting(std::function<std::unique_ptr<Waiting>()> show);

// A keepWaiting that shows the registered waiting window at its first call
// and asks it from then on; the window goes when the function does. Where
// nothing can show a wait it says to go on waiting.
std::function<bool()> waitingWindow();

// What a command says when the connection the server ended (a restart, a
// terminated session) cannot be opened again: the server's reason, and how
// to go on. Every command tries to connect again first.
QString unreachableText(const QString& reason);
// What a commit says when the server went as it was being sent: the server
// may have saved the changes before it went, so the clerk looks before
// entering them again.
QString lostWhileSavingText(const QString& reason);
// The same for a change sent on its own, outside a transaction, whose answer
// never came: the server may have saved it before it went.
QString lostWhileWritingText(const QString& reason);

// Whether an error's text is the program's own words rather than the
// driver's (a wait given up, a lock waited for in vain, a server out of
// reach, a session the server ended): a box shows it as it is, without a
// driver's number before it.
bool inProgramWords(const Error& error);

// Whether a back end's code for a failure says that the server ended the
// session (an administrator, a shutdown): such an error says so in the words
// of a server out of reach (unreachableText), with the server's reason.
bool endedByTheServer(const QString& code);

// The failure of a statement sent on `connection`: the driver's text and
// code, or the query's. A session gone under a running transaction, which
// the server has undone whole, is said as a server out of reach is.
Error statementError(Connection& connection, const QString& driverText, const QString& sql, const QString& code);
Error statementError(Connection& connection, const QSqlQuery& query, const QString& sql);
// The failure of a statement that was sent whole: outside a transaction, one
// that may change what is stored and whose session went before its answer
// came is said as a change that may have been saved (lostWhileWritingText);
// any other as statementError says it.
Error sentWriteError(Connection& connection, const QString& driverText, const QString& sql, const QString& code);
Error sentWriteError(Connection& connection, const QSqlQuery& query, const QString& sql);

// Sends one statement on its own (`statement` runs it and throws Error when
// it fails). Outside a transaction on SQLite it waits for another
// workstation's write lock as a transaction does, in the waiting window that
// Close stops (WaitStopped, nothing done), rather than the connection's busy
// time; everywhere else it is simply run.
void runAlone(Connection& connection, const std::function<void()>& statement);

// SQLite cannot say who holds its write lock, so Updates says it of itself:
// while the mark lives (made inside Updates' transaction), a lock on a small
// file beside the database, which the system lets go however the program
// ends. The file is shared as the database is, so that every system user who
// may write the database, and so run Updates, takes it. Nothing on
// PostgreSQL, where a run waits for the schema's lock itself.
class UpdatingMark {
public:
    explicit UpdatingMark(Connection& connection);
    ~UpdatingMark();
    UpdatingMark(const UpdatingMark&) = delete;
    UpdatingMark& operator=(const UpdatingMark&) = delete;

private:
    sqlite3* mark_ = nullptr;
};

// Whether another workstation's Updates holds its mark on the database of
// `connection` at this moment: what a run waiting for SQLite's write lock
// asks to say what it waits for. Always false on PostgreSQL.
bool updatesRunning(Connection& connection);

// What every command meets when the server cannot be reached: nothing was
// sent, and the text (unreachableText) says so and how to go on.
class Unreachable : public Error {
public:
    explicit Unreachable(const QString& reason, const QString& code = QString())
        : Error(unreachableText(reason), QString(), code)
    {
    }
};

// Whether a write failed because a row with the same key is stored: on
// PostgreSQL, one that another workstation committed after this one looked
// for it and before its own insert went.
bool isDuplicateKey(const Error& e);

}  // namespace db
