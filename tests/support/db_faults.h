#pragma once
// Forcing a database failure: in the middle of a write, on either back end,
// a trigger that refuses every insert, update or delete of one table; tables
// another workstation renamed away; on SQLite another workstation's lock, on
// PostgreSQL the server out of reach, before a command or just as one of its
// statements goes.
#include "platform/db/connection.h"
#include "platform/db/waiting.h"
#include "shell/globals.h"
#include "support/cut_proxy.h"

#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <QThread>
#include <optional>
#include <ostream>
#include <utility>

namespace test {

inline void refuseWrites(db::Connection& c, const QString& table, const QString& event = "DELETE")
{
    const QString trigger = "refuse_" + table.toLower() + "_" + event.toLower();
    if (c.backend() == db::Backend::SQLite) {
        c.execute("CREATE TRIGGER " + trigger + " BEFORE " + event + " ON " + table +
                  " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
        return;
    }
    c.execute(
        "CREATE OR REPLACE FUNCTION refuse_by_test() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
        "'refused by the test'; END $$ LANGUAGE plpgsql");
    c.execute("CREATE TRIGGER " + trigger + " BEFORE " + event + " ON " + table +
              " FOR EACH ROW EXECUTE FUNCTION refuse_by_test()");
}

// The server is out of reach while this lives: this workstation's session
// has been ended, as by a restart, the server takes no connection to the
// test's database, and the program's settings name a port no server listens
// on (the test's own login is the server's superuser, which a database that
// allows no connections still lets in).
class ServerAway {
public:
    explicit ServerAway(db::Connection& mine) : database_(mine.settings().database.toLower())
    {
        shell::g().gstrServerName = "127.0.0.1:1";
        server_.openServer(mine.settings());
        server_.execute("ALTER DATABASE " + database_ + " WITH ALLOW_CONNECTIONS false");
        // Every session on the database ends: the test's and the program's.
        const QString others = "FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()";
        server_.execute("SELECT pg_terminate_backend(pid) " + others, {database_});
        for (int look = 0; look < 500 && server_.exists("SELECT 1 " + others, {database_}); ++look)
            QThread::msleep(10);
    }
    ~ServerAway() { back(); }
    void back()
    {
        shell::g().gstrServerName = server_name_;
        if (server_.isOpen())
            server_.execute("ALTER DATABASE " + database_ + " WITH ALLOW_CONNECTIONS true");
        server_.close();
    }

private:
    db::Connection server_{"server administrator"};
    QString database_;
    QString server_name_ = shell::g().gstrServerName;
};

// Tables another workstation renamed away while this lives: every statement
// of this workstation that names one fails, in the driver's words, on either
// back end.
class TablesAway {
public:
    TablesAway(db::Connection& other, QStringList tables) : other_(other), tables_(std::move(tables))
    {
        for (const QString& table : tables_)
            other_.execute("ALTER TABLE " + table + " RENAME TO " + table + "_away");
    }
    ~TablesAway() { back(); }
    TablesAway(const TablesAway&) = delete;
    TablesAway& operator=(const TablesAway&) = delete;
    void back()
    {
        for (const QString& table : std::exchange(tables_, {}))
            other_.execute("ALTER TABLE " + table + "_away RENAME TO " + table);
    }

private:
    db::Connection& other_;
    QStringList tables_;
};

// What keeps this workstation from reading for a while: on SQLite another
// workstation writing, its lock held past this workstation's wait; on
// PostgreSQL the server out of reach.
class ReadingStopped {
public:
    ReadingStopped(db::Connection& mine, db::Connection& other) : backend_(mine.backend())
    {
        if (backend_ == db::Backend::SQLite) {
            // The program waits ten seconds for the lock; the test, briefly.
            sqlite3_busy_timeout(mine.nativeSqlite(), 50);
            holder_ = other.nativeSqlite();
            sqlite3_exec(holder_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        } else {
            away_.emplace(mine);
        }
    }
    ~ReadingStopped() { back(); }
    ReadingStopped(const ReadingStopped&) = delete;
    ReadingStopped& operator=(const ReadingStopped&) = delete;
    void back()
    {
        if (holder_)
            sqlite3_exec(std::exchange(holder_, nullptr), "COMMIT", nullptr, nullptr, nullptr);
        away_.reset();
    }
    // The first sentence of the box that says why.
    QString said() const { return saidOn(backend_); }
    static QString saidOn(db::Backend backend)
    {
        return backend == db::Backend::SQLite ? db::lockedText() : db::unreachableText(QString()).section('.', 0, 0);
    }

private:
    db::Backend backend_;
    sqlite3* holder_ = nullptr;
    std::optional<ServerAway> away_;
};

// How another workstation makes this one's reads fail, for tests of a
// failure said once: by renaming tables away (the driver's words), or by
// keeping this one from reading (its lock held past the wait on SQLite, the
// server out of reach on PostgreSQL: the program's words).
enum class Fault { TablesRenamed, ReadingStopped };

inline const char* faultName(Fault f)
{
    return f == Fault::TablesRenamed ? "TablesRenamed" : "ReadingStopped";
}

inline void PrintTo(Fault f, std::ostream* os)
{
    *os << faultName(f);
}

// The failure while it lives: `tables` renamed away, or the reading stopped.
class FailureOf {
public:
    FailureOf(Fault fault, db::Connection& mine, db::Connection& other, const QStringList& tables)
    {
        if (fault == Fault::TablesRenamed) {
            renamed_.emplace(other, tables);
            table_ = tables.value(0);
        } else {
            stopped_.emplace(mine, other);
        }
    }
    // Whether a box says this failure.
    bool saidIn(const QString& text) const
    {
        return stopped_ ? text.startsWith(stopped_->said()) : text.contains(table_, Qt::CaseInsensitive);
    }

private:
    std::optional<TablesAway> renamed_;
    std::optional<ReadingStopped> stopped_;
    QString table_;
};

// The same, but from the moment one statement of this workstation starts
// (the `nth` whose text holds `marker`), so that the failure falls inside a
// command, between two of its statements: on SQLite another workstation takes
// the write lock as the statement begins; on PostgreSQL the server goes out
// of reach as the statement is sent (this workstation's connection is opened
// again through a proxy that loses it, and opened as it was once this goes).
class StoppedAtStatement {
public:
    StoppedAtStatement(db::Connection& mine, db::Connection& other, QByteArray marker, int nth = 1)
        : mine_(mine), marker_(std::move(marker)), left_(nth)
    {
        if (mine.backend() == db::Backend::SQLite) {
            native_ = mine.nativeSqlite();
            holder_ = other.nativeSqlite();
            sqlite3_busy_timeout(native_, 50);
            sqlite3_trace_v2(native_, SQLITE_TRACE_STMT, &StoppedAtStatement::starting, this);
            return;
        }
        settings_ = mine.settings();
        proxy_.emplace(settings_);
        mine.open(proxy_->settings());
        proxy_->cutAt([this](const QByteArray& message) { return counted(message); });
    }
    ~StoppedAtStatement() { back(); }
    StoppedAtStatement(const StoppedAtStatement&) = delete;
    StoppedAtStatement& operator=(const StoppedAtStatement&) = delete;

    // Whether the statement came and the failure with it.
    bool stopped() const { return stopped_ || (proxy_ && proxy_->cut()); }
    void back()
    {
        if (native_)
            sqlite3_trace_v2(std::exchange(native_, nullptr), 0, nullptr, nullptr);
        if (holder_ && stopped_)
            sqlite3_exec(holder_, "COMMIT", nullptr, nullptr, nullptr);
        holder_ = nullptr;
        if (proxy_) {
            stopped_ = proxy_->cut();
            mine_.open(settings_);
            proxy_.reset();
        }
    }
    QString said() const { return ReadingStopped::saidOn(mine_.backend()); }

private:
    bool counted(const QByteArray& text) { return text.contains(marker_) && --left_ == 0; }
    static int starting(unsigned, void* self, void*, void* sql)
    {
        auto& me = *static_cast<StoppedAtStatement*>(self);
        // A statement run inside another (a trigger's, a catalogue table's)
        // comes as a comment, and the lock is taken by then.
        const QByteArray text(static_cast<const char*>(sql));
        if (!me.stopped_ && !text.startsWith("--") && me.counted(text)) {
            // At once or not at all: this workstation holds no lock between
            // its statements.
            sqlite3_busy_timeout(me.holder_, 0);
            me.stopped_ = sqlite3_exec(me.holder_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_busy_timeout(me.holder_, 10000);
        }
        return 0;
    }
    db::Connection& mine_;
    QByteArray marker_;
    int left_;
    sqlite3* native_ = nullptr;
    sqlite3* holder_ = nullptr;
    bool stopped_ = false;
    db::Settings settings_;
    std::optional<CutProxy> proxy_;
};

// This workstation's session ended, as a restart of the server or an
// administrator ends it, at the moment the `nth` of its statements whose
// text holds `marker` goes: before it reaches the server, or once its whole
// answer has come back, so that only the next statement finds the session
// gone. The server stays within reach: a new session goes in at once.
// PostgreSQL only: this workstation's connection goes through a proxy while
// this lives, and is opened as it was once this goes.
class SessionEndedAtStatement {
public:
    SessionEndedAtStatement(db::Connection& mine, QByteArray marker, bool afterItsAnswer, int nth = 1)
        : mine_(mine), settings_(mine.settings()), marker_(std::move(marker)), left_(nth)
    {
        proxy_.emplace(settings_);
        mine.open(proxy_->settings());
        proxy_->endAt([this](const QByteArray& message) { return message.contains(marker_) && --left_ == 0; },
                      afterItsAnswer);
    }
    ~SessionEndedAtStatement()
    {
        mine_.open(settings_);
        proxy_.reset();
    }
    SessionEndedAtStatement(const SessionEndedAtStatement&) = delete;
    SessionEndedAtStatement& operator=(const SessionEndedAtStatement&) = delete;

    bool ended() const { return proxy_->ended(); }

private:
    db::Connection& mine_;
    db::Settings settings_;
    QByteArray marker_;
    int left_;
    std::optional<CutProxy> proxy_;
};

}  // namespace test
