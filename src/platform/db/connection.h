#pragma once
// One database connection of the program (gcnPayroll, gcnAttendance, gcnMaster)
// over QtSql, with bound values only and errors that carry the driver's text.
#include <QDate>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct pg_conn;

namespace db {

enum class Backend { SQLite, PostgreSQL };

// Where a connection goes. Host, port, user, password and database reach the
// driver one by one; nothing is ever spliced into a connection string.
struct Settings {
    Backend backend = Backend::SQLite;
    QString host;  // PostgreSQL only; empty = the client library's default
    int port = 0;  // 0 = default
    QString user;
    QString password;  // never written anywhere
    QString database;  // SQLite: the file DataBase/NAME.sqlite under sqliteFolder
    QString sqliteFolder;
    // Opened for reading only: a SQLite file opened read-only, a PostgreSQL
    // session whose transactions are read-only. Writing through it fails.
    bool readOnly = false;
};

// A database failure with the driver's own text, which windows show where the
// program shows "the error description". SQLite's "database is locked" (a
// lock another workstation held past the connection's wait) is given as
// lockedText().
class Error : public std::runtime_error {
public:
    explicit Error(const QString& driverText, const QString& statement = QString(), const QString& code = QString());
    QString text() const { return text_; }
    QString statement() const { return statement_; }
    // The back end's code for the failure where it gave one (PostgreSQL's
    // SQLSTATE, SQLite's result code), for telling one kind from another.
    QString code() const { return code_; }

private:
    QString text_;
    QString statement_;
    QString code_;
};

// PostgreSQL: a lock asked for without waiting is held by another session.
inline const QString kLockNotAvailable = QStringLiteral("55P03");

// What a statement that waited in vain for another workstation's lock says.
QString lockedText();

using Params = QVariantList;

class RowView;

// One row of a result. Column names match without regard to case.
class Row {
public:
    Row() = default;
    explicit Row(QSqlRecord record) : record_(std::move(record)) {}

    bool has(const QString& column) const { return record_.indexOf(column) >= 0; }
    QVariant value(const QString& column) const;
    QVariant value(int index) const { return record_.value(index); }
    bool isNull(const QString& column) const;
    // Text of the column; NULL gives "".
    QString text(const QString& column) const;
    QString text(int index) const;
    double number(const QString& column) const;
    int integer(const QString& column) const;
    QDate date(const QString& column) const;
    QDateTime dateTime(const QString& column) const;
    int count() const { return record_.count(); }
    QString columnName(int index) const { return record_.fieldName(index); }
    const QSqlRecord& record() const { return record_; }

private:
    QSqlRecord record_;
};

// Reads date and date-time values as both back ends return them.
// A value as text: NULL gives "", dates as yyyy-MM-dd (and HH:mm:ss).
QString toText(const QVariant& v);
// A value as a number: NULL gives 0, a text its number.
double toNumber(const QVariant& v);
QDate toDate(const QVariant& v);
QDateTime toDateTime(const QVariant& v);
// The day and the time of day of a date-time value, read as toDateTime reads
// it (both invalid where it refuses the value) but without building a local
// date-time, whose time-zone work costs more than the read itself when rows
// come by the hundred thousand.
struct DayTime {
    QDate day;
    QTime time;
    bool isValid() const { return day.isValid() && time.isValid(); }
};
DayTime toDayTime(const QVariant& v);
// Whether two reads of a row hold the same in each of `columns`: how a save
// tells that another workstation changed what it is about to write.
bool sameColumns(const Row& a, const Row& b, const QStringList& columns);

class Connection {
public:
    explicit Connection(const QString& name);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& name() const { return name_; }

    // Opens the named database; throws Error with the driver's text.
    void open(const Settings& settings);
    // Opens the server itself rather than one database: PostgreSQL's
    // maintenance database; for SQLite only the folder is remembered.
    void openServer(const Settings& settings);
    void close();
    bool isOpen() const;
    // Whether the server was out of reach when this connection, which the
    // server had ended, was last opened again, and no command has reached
    // it since: that command has said so.
    bool outOfReach() const;
    bool hasSettings() const { return hasSettings_; }
    Backend backend() const { return settings_.backend; }
    const Settings& settings() const { return settings_; }

    // Runs a statement with bound values; returns the rows it changed.
    int execute(const QString& sql, const Params& params = {});
    // Copies every row: for short results. Long reads go through each().
    std::vector<Row> query(const QString& sql, const Params& params = {});
    // Reads forward only and hands each row to `fn` without copying it
    // (statement.h).
    void each(const QString& sql, const Params& params, const std::function<void(const RowView&)>& fn);
    // The same for a long read whose rows are handled without this
    // connection (they are written through another): on PostgreSQL the
    // server fetches the next batch while `fn` handles this one; a handler
    // that keeps it waiting longer than a second has it read off the link by
    // a thread of its own, so that a handler that waits, however long,
    // leaves nothing of the server's unread. A statement `fn` runs on this
    // connection fails.
    void eachReadAhead(const QString& sql, const Params& params, const std::function<void(const RowView&)>& fn);
    std::optional<Row> queryRow(const QString& sql, const Params& params = {});
    // First column of the first row; an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const Params& params = {});
    bool exists(const QString& sql, const Params& params = {});
    // A live query for models and long reads.
    QSqlQuery run(const QString& sql, const Params& params = {});
    QSqlDatabase database() const;

    // Server-level operations (connection opened with openServer, or any
    // open connection for SQLite).
    bool databaseExists(const QString& databaseName);
    // A new database; as a copy of `templateName` when one is given.
    void createDatabase(const QString& databaseName, const QString& templateName = QString());
    void dropDatabase(const QString& databaseName);

    // Brings the planner's figures of `table` (its size, and what its
    // `columns` hold) up to date, rows this transaction wrote counted, so
    // that a join over a table just filled is planned for its real size and
    // not as a table of a few rows, which turns a hash join of the month
    // into an index probe per row. Name the columns joins and conditions
    // use: figures of every column of a wide table cost seconds. PostgreSQL
    // only, SQLite plans by its indexes. The refresh holds a lock on the
    // table that only another refresh (or VACUUM, or an index being built)
    // waits for, until the transaction ends; it never waits itself: when
    // another session holds that lock (another workstation's run refreshing
    // the same table, the server's own analysis) the figures stay as they
    // are and it returns false (plan what reads the table then with
    // WithoutNestedLoops). Two runs that each refresh what the other holds
    // would otherwise wait for each other until the server undid one.
    bool refreshStatistics(const QString& table, const QStringList& columns);

    bool tableExists(const QString& table);
    QStringList columns(const QString& table);

    // Whether a transaction is running on this connection.
    bool inTransaction() const { return depth_ > 0; }

    // Reads what the server sent this PostgreSQL session and the client
    // library has not read yet. The library learns that a session is gone
    // only as it reads the end of the stream, which a statement whose
    // sending failed (a server stopped at once) leaves unread: read it
    // before asking sessionGone().
    void readWhatArrived();
    // Whether the client library knows this PostgreSQL session gone,
    // whichever way it went (a farewell or none: a server stopped at once, a
    // cable pulled, a closed socket). Reads nothing.
    bool sessionGone();
    // The look every command takes before it is sent, for a command sent
    // by another road than execute() and run() (a statement prepared
    // earlier, a COPY): outside a transaction a session the server ended is
    // opened again, and Unreachable thrown when it cannot be. Returns
    // session().
    quint64 readyToSend();
    // The number of the connection's session, which changes whenever the
    // connection is opened again: what was prepared on another number went
    // with its session.
    quint64 session() const { return sessions_; }
    // After a failed statement: lets go of a session the server ended (its
    // code says so) or dropped, unless a transaction runs on it, so that the
    // next command opens the connection again. True when the connection
    // now counts as ended by the server.
    bool letGoIfLost(const QString& code);
    // Whether `sql` writes nothing but this session's own temporary tables
    // (a report's work tables, rows staged for a bulk write), or makes one:
    // nothing it writes outlives the session, so a session lost under it
    // has nothing left to look for. A string of several statements is
    // never so, nor a write of a table made, once the session's search path
    // may have moved.
    bool writesOnlyTheSession(const QString& sql) const;

    // The open connection's own handle for the database layer's bulk paths,
    // inside the same session and transaction as everything else: SQLite's
    // when the engine the program links is the one the Qt driver runs (same
    // source id), else nullptr; PostgreSQL's libpq connection, else nullptr.
    sqlite3* nativeSqlite();
    pg_conn* nativePg();

private:
    void ensureOpen() const;
    // The driver's connection to `database` of the server the settings
    // name, with the link's settings (server_link.h); not opened yet.
    QSqlDatabase serverDriver(const QString& database);
    // Opens `d` for open() and openServer(). On a server its first statement
    // of the program's own sets the server's side of the watch
    // (serverWatchStatement) and reads the search path the session opened
    // with (the site's PGOPTIONS, its role's or its database's): where that
    // searches a shared schema before the session's temporary one, the list
    // of the session's tables believes none. Where either fails, the
    // connection is closed and Error thrown with the driver's text, as for a
    // connection refused.
    void startSession(QSqlDatabase& d);
    // After `sql` went in: notes the temporary table it made or dropped, or
    // forgets every one where it cannot tell (several statements in one
    // string, a search path moved, a drop it does not read).
    void noteSessionTables(const QString& sql);
    // The session's libpq handle; nullptr on SQLite or once let go.
    pg_conn* pgHandle();
    // A session the server ended while the connection sat idle has said so
    // on its socket (its farewell, the end of the stream): a probe, which
    // changes nothing, reads it as a failure of its own, and the session is
    // let go (letGoIfLost) before the command goes, so that the command is
    // sent once, on the session opened again. A live idle session has
    // nothing to read, and the look costs no round trip.
    bool endedWhileIdle();
    void eachByCursor(const QString& sql, const Params& params, const std::function<void(const RowView&)>& fn);
    static constexpr int kCursorBatch = 2000;
    QString name_;
    Settings settings_;
    bool hasSettings_ = false;
    bool serverOnly_ = false;
    bool registered_ = false;  // known to the driver layer under name_
    // Transaction depth: inner scopes join the outermost one.
    int depth_ = 0;
    // Set when an inner transaction scope ended without committing: the
    // outermost scope can then only roll back.
    bool rollbackOnly_ = false;
    // The work that opened the running transaction (OwnerScope).
    quint64 owner_ = 0;
    // Raised by every outermost BEGIN and by close(): a guard that outlived
    // its transaction (the connection closed under it) knows it has nothing
    // left to end.
    quint64 epoch_ = 0;
    // Raised by close(), so by every opening.
    quint64 sessions_ = 0;
    int savepoints_ = 0;
    // The temporary tables this session made (lower-cased). One made inside
    // a transaction counts once the transaction commits: undone, it never
    // was.
    QSet<QString> sessionTables_;
    QStringList madeInTransaction_;
    // The session (sessions_) whose search path a statement may have moved,
    // or which opened with a path that searches a shared schema before its
    // temporary one: the list is believed no more while it lasts.
    quint64 pathMovedIn_ = 0;
    // The handles, looked up once per open.
    sqlite3* sqlite_ = nullptr;
    pg_conn* pg_ = nullptr;
    bool handleChecked_ = false;
    // Set while a read ahead runs: its next batch may be read on another
    // thread, and no statement may touch the session meanwhile.
    bool readingAhead_ = false;
    friend class Transaction;
    friend class Savepoint;
};

// One piece of work of the program: an event the application delivers, a
// start-up step. Transactions belong to the work that opens them. A run that
// keeps its window repainting delivers other events while its transaction is
// open; a transaction that one of those asks for on the same connection would
// otherwise join the run's and be undone by the run's Cancel, so it is
// refused. The scope makes a new owner current until it ends; code outside
// every scope is one owner.
class OwnerScope {
public:
    OwnerScope();
    ~OwnerScope();
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

private:
    quint64 previous_;
};

// What a refused transaction says.
QString busyText();

// Ends a wait for another workstation that the waiting work was asked to
// give up (Transaction's keepWaiting); nothing was begun.
class WaitStopped : public Error {
public:
    WaitStopped() : Error(QStringLiteral("The work was stopped while it waited for another workstation.")) {}
};

// How often work that waits for another workstation looks again, and asks
// whether to go on waiting.
constexpr int kWaitPollMs = 100;

// The one way work waits for another workstation: `attempt` is tried, and
// while it answers false (what it needs is held elsewhere) `keepWaiting`, when
// given, is asked and the next try comes kWaitPollMs later. Returns true once
// an attempt went through, false when keepWaiting said no.
bool waitInTries(const std::function<bool()>& attempt, const std::function<bool()>& keepWaiting);

// All or nothing: rolled back unless commit() is called. Nested scopes of the
// same owner on the same connection join the outermost one; an inner scope
// that ends without committing fails the whole transaction, so the outermost
// commit() then rolls back and throws. A scope asked for by another owner
// while a transaction runs throws Error (busyText()) and joins nothing.
//
// On SQLite a transaction takes the database's one write lock as it begins,
// waiting for another workstation's writing the connection's busy time, then
// failing with lockedText(). A run gives `keepWaiting` instead: asked at once
// and then every kWaitPollMs while the lock is held elsewhere, so that it
// can say why it waits; when it says no, WaitStopped is thrown. PostgreSQL
// begins without waiting (its runs wait in takeWorkLock).
class Transaction {
public:
    explicit Transaction(Connection& connection, const std::function<bool()>& keepWaiting = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    // Whether the transaction this scope belongs to still runs (the
    // connection was not closed or reopened under it).
    bool alive() const { return connection_.epoch_ == epoch_; }
    Connection& connection_;
    quint64 epoch_ = 0;
    bool outermost_ = false;
    bool done_ = false;
};

// While it lives, the statements of the running transaction are planned
// without nested loops: for a join over tables whose figures could not be
// refreshed (refreshStatistics returned false), which would otherwise be
// planned as if the rows this transaction wrote were not there, a loop over
// one side for every row of the other. A hash or merge join reads each side
// once whatever the figures say. PostgreSQL only, and only when `needed`;
// the planner's setting is put back as it was when the guard goes.
class WithoutNestedLoops {
public:
    explicit WithoutNestedLoops(Connection& connection, bool needed = true);
    ~WithoutNestedLoops();
    WithoutNestedLoops(const WithoutNestedLoops&) = delete;
    WithoutNestedLoops& operator=(const WithoutNestedLoops&) = delete;

private:
    Connection& connection_;
    QVariant before_;  // null when nothing was set
};

// A step inside the running transaction that may fail on its own: unless
// release() is called, what the step wrote is undone when the guard goes and
// the transaction goes on as it stood before the step (on PostgreSQL a failed
// statement no longer spoils every later one). Needs a transaction of the
// same owner running on the connection; throws Error otherwise.
class Savepoint {
public:
    explicit Savepoint(Connection& connection);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    // Keeps what the step wrote, as part of the transaction.
    void release();
    // Undoes what the step wrote now.
    void rollback();

private:
    Connection& connection_;
    QString name_;
    quint64 epoch_ = 0;
    bool rollbackOnly_ = false;  // the transaction's state when the step began
    qsizetype tablesMade_ = 0;   // the session's tables made before the step
    bool done_ = false;
};

// Text bound as it is, blanks at its end and all: for a value read from the
// database that must find that very value again, such as the place a listing
// stopped at. Every other text is bound right-trimmed.
struct ExactText {
    QString text;
};
QVariant exactText(const QString& text);

// The value as it is bound: text right-trimmed (ExactText as it is), dates as
// YYYY-MM-DD text, date-times as YYYY-MM-DD HH:MM:SS text.
QVariant bindable(const QVariant& v);

// How many characters of `text` are bound: its trailing blanks are not.
inline qsizetype boundLength(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return end;
}

// `text` as it is bound, and as it reads back: right-trimmed (the same
// string when there is nothing to trim).
inline QString boundText(const QString& text)
{
    const qsizetype end = boundLength(text);
    return end == text.size() ? text : text.left(end);
}

// Whether a value is held as a whole number of any width (bound as such).
bool holdsWholeNumber(const QVariant& v);

// Whether `v` holds a double (not NULL), given in `amount`: the kind of value
// bulk writes carry most, bound and copied without a variant made of it.
inline bool heldAmount(const QVariant& v, double& amount)
{
    // Asked of every value of a bulk write: read from the variant's own
    // record, without a call for its type and another for its null flag.
    const QVariant::Private& d = v.data_ptr();
    if (d.is_null || d.type().id() != QMetaType::Double)
        return false;
    amount = *static_cast<const double*>(v.constData());
    return true;
}

// Database names are chosen by the operator and cannot be bound; only
// letters, digits and underscores are taken.
bool isValidDatabaseName(const QString& name);
QString sqliteFile(const Settings& settings, const QString& databaseName);

}  // namespace db
