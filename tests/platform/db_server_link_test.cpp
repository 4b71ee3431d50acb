// What every session to a server on another machine carries, and what keeps
// a live one going: the site's own server options (PGOPTIONS) reach the
// session whole beside the program's watch of the link, on every road by
// which a session is opened, and an opening whose watch the server refuses
// fails; and a long read whose rows wait, as they are handled,
// for another workstation's lock is read to its end on the same session,
// although the server ends a session whose data stays unacknowledged for
// 10 s.
//
// The server is on a machine of the test's own (a network namespace, as for
// the tests of a machine that goes dark), reached over TCP: over the local
// socket the server neither reads the watch's settings nor limits what is
// left unacknowledged. Making the machine needs root: without it the tests
// say so and are skipped, never passed.
#include "platform/db/server_link.h"
#include "platform/db/statement.h"
#include "platform/db/waiting.h"
#include "support/own_server.h"
#include "support/program_test.h"
#include "support/server_machine.h"

#include <libpq-fe.h>

#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class ServerMachineLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::testBackend() != db::Backend::PostgreSQL)
            GTEST_SKIP() << "a SQLite file has no server";
        machine_.emplace();
        if (!machine_->ok())
            GTEST_SKIP() << "NOT TRIED: could not make a network namespace for a server machine ("
                         << machine_->failure().toStdString() << ")";
        server_.emplace(QStringLiteral("payroll_link"), &*machine_);
        ASSERT_TRUE(server_->ok()) << server_->failure().toStdString();
    }

    void TearDown() override
    {
        // The server first: while it runs, the machine's namespace stays.
        server_.reset();
        machine_.reset();
    }

    std::optional<test::ServerMachine> machine_;
    std::optional<test::OwnServer> server_;
};

// PGOPTIONS as a site sets it for the program, put back as it was when the
// test ends.
class SiteOptions {
public:
    explicit SiteOptions(const QByteArray& options)
        : had_(qEnvironmentVariableIsSet("PGOPTIONS")), before_(qgetenv("PGOPTIONS"))
    {
        qputenv("PGOPTIONS", options);
    }
    ~SiteOptions()
    {
        if (had_)
            qputenv("PGOPTIONS", before_);
        else
            qunsetenv("PGOPTIONS");
    }
    SiteOptions(const SiteOptions&) = delete;
    SiteOptions& operator=(const SiteOptions&) = delete;

private:
    bool had_;
    QByteArray before_;
};

// The watch's settings of the server's side, and what every session reads
// of them over TCP.
const QStringList kWatch{"tcp_keepalives_idle", "tcp_keepalives_interval", "tcp_keepalives_count", "tcp_user_timeout"};
const QStringList kWatched{"5", "2", "3", "10000"};

// What a session holds, read in one statement: its number, then the named
// settings.
QString readOf(const QStringList& names)
{
    QString read = QStringLiteral("SELECT pg_backend_pid()");
    for (const QString& name : names)
        read += QStringLiteral(", current_setting('%1')").arg(name);
    return read;
}

struct Session {
    int pid = 0;
    QStringList settings;
};

Session readOn(db::Connection& c, const QString& read)
{
    const std::optional<db::Row> row = c.queryRow(read);
    Session s;
    if (!row)
        return s;
    s.pid = row->value(0).toInt();
    for (int i = 1; i < row->count(); ++i)
        s.settings << row->text(i);
    return s;
}

// The benchmarks' floor opens its sessions through libpq itself, with the
// same settings as keywords and the same first statement.
Session readThroughLibpq(const db::Settings& settings, const QString& read)
{
    const QByteArray host = settings.host.toUtf8(), port = QByteArray::number(settings.port),
                     user = settings.user.toUtf8(), database = settings.database.toUtf8();
    std::vector<const char*> keys{"host", "port", "user", "dbname"};
    std::vector<const char*> values{host.constData(), port.constData(), user.constData(), database.constData()};
    const std::vector<db::LinkSetting> links = db::serverLinkSettings();
    for (const db::LinkSetting& link : links) {
        keys.push_back(link.keyword);
        values.push_back(link.value.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    const std::unique_ptr<PGconn, void (*)(PGconn*)> pg(PQconnectdbParams(keys.data(), values.data(), 0), PQfinish);
    Session s;
    if (PQstatus(pg.get()) != CONNECTION_OK) {
        s.settings << QString::fromUtf8(PQerrorMessage(pg.get()));
        return s;
    }
    if (const std::string failed = db::watchTheServerSide(pg.get()); !failed.empty()) {
        s.settings << QString::fromStdString(failed);
        return s;
    }
    const std::unique_ptr<PGresult, void (*)(PGresult*)> r(PQexec(pg.get(), read.toUtf8().constData()), PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        s.settings << QString::fromUtf8(PQresultErrorMessage(r.get()));
        return s;
    }
    s.pid = std::atoi(PQgetvalue(r.get(), 0, 0));
    for (int i = 1; i < PQnfields(r.get()); ++i)
        s.settings << QString::fromUtf8(PQgetvalue(r.get(), 0, i));
    return s;
}

// Ends a session the way an administrator does, and waits until it has gone.
void endSession(db::Connection& admin, int pid)
{
    admin.scalar("SELECT pg_terminate_backend(?, 10000)", {pid});
}

// A site gives the server settings of its own through PGOPTIONS: a limit
// and a search path, a quote and an escaped blank in the path's name; or a
// name holding a ';', which libpq and the server take as any other
// character; each with a keepalive of its own. Every road that opens a
// session carries the site's settings and the watch's: opening the
// database, opening the server (the login's first step, and how the tests
// make their servers' databases), each opened again by itself after the
// server ended its session, and the benchmarks' floor. The watch's values
// hold over the site's keepalive, so that a workstation gone dark is let go
// within seconds whatever the site set. Before, the program's options first
// took the place of PGOPTIONS and the site's settings were lost (work_mem
// 4MB, search_path "$user", public); then they carried PGOPTIONS through
// Qt's driver, which read the ';' as a blank, and every opening through it
// failed ("invalid command-line argument for server process: colon").
TEST_F(ServerMachineLink, ASitesServerOptionsReachEverySessionBesideTheWatch)
{
    struct Site {
        const char* what;
        QByteArray options;
        // What the session reads of the site's settings.
        QStringList names;
        QStringList values;
    };
    const std::vector<Site> sites{
        {"a limit and a search path",
         R"(-c work_mem=7777kB -c search_path="o'brien\ books",public -c tcp_keepalives_idle=60)",
         {"work_mem", "search_path"},
         {"7777kB", "\"o'brien books\",public"}},
        {"a ';' in a value",
         "-c application_name=semi;colon -c tcp_keepalives_idle=99",
         {"application_name"},
         {"semi;colon"}},
    };
    const db::Settings settings = server_->settings();
    db::Connection admin("the server's own machine");
    admin.open(server_->localSettings());

    struct Road {
        const char* what;
        std::function<Session(const QString& read)> open;
    };
    const std::vector<Road> roads{
        {"opening the database",
         [&](const QString& read) {
             db::Connection c("payroll");
             c.open(settings);
             return readOn(c, read);
         }},
        {"opening the server",
         [&](const QString& read) {
             db::Connection c("server");
             c.openServer(settings);
             return readOn(c, read);
         }},
        {"the database opened again by itself",
         [&](const QString& read) {
             db::Connection c("payroll");
             c.open(settings);
             const Session first = readOn(c, read);
             endSession(admin, first.pid);
             Session again = readOn(c, read);
             EXPECT_NE(again.pid, first.pid) << "the session was not opened again";
             return again;
         }},
        {"the server opened again by itself",
         [&](const QString& read) {
             db::Connection c("server");
             c.openServer(settings);
             const Session first = readOn(c, read);
             endSession(admin, first.pid);
             Session again = readOn(c, read);
             EXPECT_NE(again.pid, first.pid) << "the session was not opened again";
             return again;
         }},
        {"the benchmarks' floor", [&](const QString& read) { return readThroughLibpq(settings, read); }},
    };
    for (const Site& site : sites) {
        SCOPED_TRACE(site.what);
        const SiteOptions options(site.options);
        const QStringList names = site.names + kWatch;
        const QStringList expected = site.values + kWatched;
        for (const Road& road : roads) {
            SCOPED_TRACE(road.what);
            Session s;
            try {
                s = road.open(readOf(names));
            } catch (const db::Error& e) {
                ADD_FAILURE() << "failed: " << e.text().toStdString();
                continue;
            }
            ASSERT_EQ(s.settings.size(), expected.size()) << s.settings.join(" | ").toStdString();
            for (qsizetype i = 0; i < expected.size(); ++i)
                EXPECT_EQ(s.settings.at(i).toStdString(), expected.at(i).toStdString()) << names.at(i).toStdString();
        }
    }
}

// A server that refuses the watch's statement (its administrator took
// set_config from the workstations' login) refuses the opening, in its own
// words, as it refuses a connection: no session is kept that the server
// would not let go of once its workstation went dark. Opened again by
// itself, the connection says that the server cannot be reached, with the
// same words.
TEST_F(ServerMachineLink, AnOpeningWhoseWatchTheServerRefusesFails)
{
    db::Connection admin("the server's own machine");
    admin.open(server_->localSettings());
    db::Connection adminOfTheServer("the server's own machine");
    adminOfTheServer.openServer(server_->localSettings());
    admin.execute("CREATE ROLE clerk LOGIN");
    // set_config is the database's own, in each database.
    const auto refuse = [&](bool refused) {
        for (db::Connection* c : {&admin, &adminOfTheServer})
            c->execute(refused ? "REVOKE EXECUTE ON FUNCTION pg_catalog.set_config(text, text, boolean) FROM PUBLIC"
                               : "GRANT EXECUTE ON FUNCTION pg_catalog.set_config(text, text, boolean) TO PUBLIC");
    };
    db::Settings clerk = server_->settings();
    clerk.user = "clerk";
    const QString refusal = "permission denied for function set_config";

    // Opened while the watch is allowed, the session then ended once it is
    // refused: the next command opens the connection again by itself.
    const auto openedAgain = [&](db::Connection& c, bool server) {
        refuse(false);
        server ? c.openServer(clerk) : c.open(clerk);
        const int pid = c.scalar("SELECT pg_backend_pid()").toInt();
        refuse(true);
        endSession(admin, pid);
        c.scalar("SELECT 1");
    };

    struct Road {
        const char* what;
        bool again;
        std::function<void(db::Connection&)> open;
    };
    const std::vector<Road> roads{
        {"opening the database", false, [&](db::Connection& c) { c.open(clerk); }},
        {"opening the server", false, [&](db::Connection& c) { c.openServer(clerk); }},
        {"the database opened again by itself", true, [&](db::Connection& c) { openedAgain(c, false); }},
        {"the server opened again by itself", true, [&](db::Connection& c) { openedAgain(c, true); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        refuse(true);
        db::Connection c("payroll");
        QString said;
        try {
            road.open(c);
        } catch (const db::Error& e) {
            said = e.text();
        }
        EXPECT_TRUE(said.contains(refusal)) << "said: " << said.toStdString();
        EXPECT_EQ(said.startsWith(db::unreachableText(QString())), road.again) << said.toStdString();
        EXPECT_FALSE(c.isOpen()) << "the session was kept without the watch";
    }
}

// The attendance import's road: rows read ahead from one connection and
// written through another, whose write waits at the first row for another
// workstation's lock, held 15 s (longer than the 10 s the server waits for
// its data to be acknowledged, and a write on PostgreSQL waits for a lock
// as long as it is held). 30,000 rows of 1,500 bytes, far more than the
// buffers of the link hold. Every row is read, once and whole, on the
// session the read began on, and nothing fails. Before, the next batch
// stayed on the link while the write waited, the server ended the session
// after about 11 s, and the read said the server could not be reached.
TEST_F(ServerMachineLink, AReadAheadWhoseRowsWaitForAnotherWorkstationsLockIsReadToItsEnd)
{
    constexpr int kRows = 30000;
    constexpr int kWidth = 1500;
    constexpr int kHeldSeconds = 15;
    const db::Settings settings = server_->settings();
    {
        db::Connection setup("setup");
        setup.open(settings);
        setup.execute("CREATE TABLE ahead_rows (n integer PRIMARY KEY, pad text)");
        setup.execute(QStringLiteral("INSERT INTO ahead_rows SELECT g, rpad(g::text, %1, '-') "
                                     "FROM generate_series(1, %2) g")
                          .arg(kWidth)
                          .arg(kRows));
        setup.execute("CREATE TABLE ahead_held (n integer PRIMARY KEY)");
        setup.execute("INSERT INTO ahead_held VALUES (1)");
    }
    std::promise<void> heldAt;
    std::promise<void> waitedFor;
    QString holderSaid;
    std::thread other([&, waiting = waitedFor.get_future()] {
        try {
            db::Connection c("another workstation");
            c.open(settings);
            db::Transaction t(c);
            c.execute("UPDATE ahead_held SET n = n WHERE n = 1");
            heldAt.set_value();
            // Held from the moment the write begins to wait (a read that
            // failed before its first row does not keep the test).
            waiting.wait_for(std::chrono::seconds(60));
            std::this_thread::sleep_for(std::chrono::seconds(kHeldSeconds));
            t.commit();
        } catch (const db::Error& e) {
            holderSaid = e.text();
        }
    });
    heldAt.get_future().wait();

    db::Connection reader("attendance");
    reader.open(settings);
    db::Connection writer("payroll");
    writer.open(settings);
    const int pidBefore = reader.scalar("SELECT pg_backend_pid()").toInt();
    const quint64 sessionBefore = reader.session();
    int rows = 0;
    int whole = 0;
    qint64 sum = 0;
    double waited = 0;
    QString said;
    try {
        db::Transaction read(reader);
        reader.eachReadAhead("SELECT n, pad FROM ahead_rows ORDER BY n", {}, [&](const db::RowView& r) {
            if (rows++ == 0) {
                const Clock::time_point start = Clock::now();
                waitedFor.set_value();
                writer.execute("UPDATE ahead_held SET n = n WHERE n = 1");
                waited = std::chrono::duration<double>(Clock::now() - start).count();
            }
            sum += r.integer(0);
            whole += r.text(1).size() == kWidth && r.text(1).startsWith(QString::number(r.integer(0)) + "-");
        });
        read.commit();
    } catch (const db::Error& e) {
        said = e.text();
    }
    other.join();
    std::printf("  the first row's write waited %.1f s; %d rows read\n", waited, rows);
    EXPECT_TRUE(holderSaid.isEmpty()) << holderSaid.toStdString();
    EXPECT_GE(waited, kHeldSeconds - 1.0) << "the write met no lock";
    EXPECT_TRUE(said.isEmpty()) << "the read failed after " << rows << " rows: " << said.toStdString();
    EXPECT_EQ(rows, kRows);
    EXPECT_EQ(whole, kRows);
    // 1 + 2 + ... + kRows: each row once.
    EXPECT_EQ(sum, qint64(kRows) * (kRows + 1) / 2);
    EXPECT_EQ(reader.session(), sessionBefore) << "the connection was opened again";
    EXPECT_EQ(reader.scalar("SELECT pg_backend_pid()").toInt(), pidBefore) << "the read ended on another session";
}

}  // namespace
