// A PostgreSQL server stopped at once, as a power cut of its machine or a
// pulled cable stops it: its sessions end without a word to the program.
// Every connection knows its session lost whichever road its next command
// takes: while the server is away the command says so in the program's own
// words, having changed nothing, and once the server is back the next
// command goes in at the first press.
#include "platform/db/same_session.h"
#include "platform/db/statement.h"
#include "platform/db/waiting.h"
#include "platform/db/work_table.h"
#include "support/cut_proxy.h"
#include "support/own_server.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <chrono>
#include <optional>
#include <thread>

namespace {

// The roads a change takes to the server. Each stores the row `n` on `c`;
// `moment` runs as the change is about to go, its statement prepared and its
// transaction begun.
struct WriteRoad {
    const char* what;
    std::function<void(db::Connection& c, int n, const std::function<void()>& moment)> go;
    // Changes the row -n into n rather than adding n.
    bool updates = false;
    // Sent inside a transaction: what the server stores, it stores at the
    // commit.
    bool inTransaction = false;
};

std::vector<WriteRoad> writeRoads()
{
    return {
        {"a write on its own",
         [](db::Connection& c, int n, const auto& moment) {
             moment();
             c.execute("INSERT INTO lost_probe VALUES (?)", {n});
         }},
        {"an update on its own",
         [](db::Connection& c, int n, const auto& moment) {
             moment();
             c.execute("UPDATE lost_probe SET n = ? WHERE n = ?", {n, -n});
         },
         true},
        {"a prepared write",
         [](db::Connection& c, int n, const auto& moment) {
             db::Statement insert(c, "INSERT INTO lost_probe VALUES (?)");
             moment();
             insert.execute({n});
         }},
        {"a copy on its own",
         [](db::Connection& c, int n, const auto& moment) {
             db::BulkInsert copy(c, "lost_probe", {"n"});
             copy.add({n});
             moment();
             copy.flush();
         }},
        {"a transaction",
         [](db::Connection& c, int n, const auto& moment) {
             db::Transaction t(c);
             c.execute("INSERT INTO lost_probe VALUES (?)", {-1});
             moment();
             c.execute("INSERT INTO lost_probe VALUES (?)", {n});
             t.commit();
         },
         false, true},
        {"a copy in a transaction",
         [](db::Connection& c, int n, const auto& moment) {
             db::Transaction t(c);
             c.execute("INSERT INTO lost_probe VALUES (?)", {-1});
             db::BulkInsert copy(c, "lost_probe", {"n"});
             copy.add({n});
             moment();
             copy.flush();
             t.commit();
         },
         false, true},
    };
}

struct Road {
    const char* what;
    // Adds the row `n` or reads, on `c`.
    std::function<void(db::Connection& c, int n)> go;
    bool writes;
};

// Reads, and every road of a change that adds its row.
std::vector<Road> roads()
{
    std::vector<Road> all{
        {"a read", [](db::Connection& c, int) { c.scalar("SELECT COUNT(*) FROM lost_probe"); }, false},
        {"a read of many rows", [](db::Connection& c, int) { c.each("SELECT n FROM lost_probe", {}, [](auto&) {}); },
         false},
    };
    for (const WriteRoad& road : writeRoads()) {
        if (!road.updates)
            all.push_back({road.what, [go = road.go](db::Connection& c, int n) { go(c, n, [] {}); }, true});
    }
    return all;
}

class ServerLostWithoutFarewell : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::testBackend() != db::Backend::PostgreSQL)
            GTEST_SKIP() << "a SQLite file has no server to lose";
        server_.emplace();
        ASSERT_TRUE(server_->ok()) << server_->failure().toStdString();
        db::Connection setup("setup");
        setup.open(server_->settings());
        setup.execute("CREATE TABLE lost_probe (n integer)");
    }

    // Ends session `pid` as an administrator does, and waits until it has
    // gone.
    void endSession(const QVariant& pid)
    {
        db::Connection administrator("administrator");
        administrator.open(server_->settings());
        administrator.scalar("SELECT pg_terminate_backend(?)", {pid});
        for (int look = 0; look < 500 && administrator.exists("SELECT 1 FROM pg_stat_activity WHERE pid = ?", {pid});
             ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // One connection per road, each with a live session, as the program's
    // connections stand when the server goes.
    void openEach(std::vector<std::unique_ptr<db::Connection>>& connections)
    {
        connections.clear();
        for (const Road& road : roads()) {
            connections.push_back(std::make_unique<db::Connection>(road.what));
            connections.back()->open(server_->settings());
            connections.back()->scalar("SELECT 1");
        }
    }

    int rows(int n)
    {
        db::Connection look("look");
        look.open(server_->settings());
        return look.scalar("SELECT COUNT(*) FROM lost_probe WHERE n = ?", {n}).toInt();
    }

    std::optional<test::OwnServer> server_;
};

// A statement prepared once and kept (as a window keeps its lookups) is
// prepared again on the session opened after a restart: its next read and
// its next write go in at the first press, on their own or inside a
// transaction begun on the session opened again (which holds nothing of the
// lost session).
TEST_F(ServerLostWithoutFarewell, AStatementKeptAcrossARestartGoesInAtTheFirstPress)
{
    struct Case {
        const char* what;
        bool inTransaction;
        std::function<void(db::Connection& c, db::Statement& count, db::Statement& insert)> go;
        int stored;  // rows of 8 once done
    };
    const auto readThenWrite = [](db::Connection&, db::Statement& count, db::Statement& insert) {
        EXPECT_EQ(count.scalar({1}).toInt(), 1) << "the kept read";
        EXPECT_EQ(insert.execute({8}), 1) << "the kept write";
        EXPECT_EQ(count.scalar({1}).toInt(), 2);
    };
    const std::vector<Case> cases{
        {"a kept read, then a kept write", false, readThenWrite, 1},
        {"a kept write", true, [](db::Connection&, db::Statement&, db::Statement& insert) { insert.execute({8}); }, 1},
        {"a kept read", true,
         [](db::Connection&, db::Statement& count, db::Statement&) { EXPECT_EQ(count.scalar({1}).toInt(), 1); }, 0},
        {"a kept write after a plain read", true,
         [](db::Connection& c, db::Statement&, db::Statement& insert) {
             EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM lost_probe").toInt(), 1);
             insert.execute({8});
         },
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.what) + (k.inTransaction ? ", in a new transaction" : ", on their own"));
        {
            db::Connection setup("setup");
            setup.open(server_->settings());
            setup.execute("DELETE FROM lost_probe");
            setup.execute("INSERT INTO lost_probe VALUES (7)");
        }
        db::Connection c("kept");
        c.open(server_->settings());
        db::Statement count(c, "SELECT COUNT(*) FROM lost_probe WHERE n >= ?");
        db::Statement insert(c, "INSERT INTO lost_probe VALUES (?)");
        ASSERT_EQ(count.scalar({1}).toInt(), 1);
        server_->stopAtOnce();
        server_->start();
        try {
            std::optional<db::Transaction> t;
            if (k.inTransaction)
                t.emplace(c);
            k.go(c, count, insert);
            if (t)
                t->commit();
        } catch (const db::Error& e) {
            ADD_FAILURE() << "the first press after the restart: " << e.text().toStdString();
        }
        EXPECT_EQ(rows(8), k.stored);
    }
}

TEST_F(ServerLostWithoutFarewell, TheNextCommandGoesInOnceTheServerIsBack)
{
    const std::vector<Road> all = roads();
    std::vector<std::unique_ptr<db::Connection>> connections;
    // Each road's first press once the server is back goes in, and a write
    // is written once.
    const auto goesIn = [&](int first) {
        for (size_t k = 0; k < all.size(); ++k) {
            SCOPED_TRACE(all[k].what);
            EXPECT_NO_THROW(all[k].go(*connections[k], first + int(k))) << "the first press after the server is back";
            if (all[k].writes) {
                EXPECT_EQ(rows(first + int(k)), 1) << "written once";
            }
        }
    };

    // The clerk was away through the power cut.
    openEach(connections);
    server_->stopAtOnce();
    server_->start();
    goesIn(100);

    // A command pressed while the server is away says so in the program's
    // words and has written nothing.
    openEach(connections);
    server_->stopAtOnce();
    for (size_t k = 0; k < all.size(); ++k) {
        SCOPED_TRACE(all[k].what);
        try {
            all[k].go(*connections[k], 200 + int(k));
            ADD_FAILURE() << "went in with the server stopped";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.text().startsWith(db::unreachableText(QString()))) << e.text().toStdString();
            EXPECT_TRUE(db::inProgramWords(e));
        }
    }
    server_->start();
    goesIn(300);
    for (size_t k = 0; k < all.size(); ++k)
        EXPECT_EQ(rows(200 + int(k)), 0) << all[k].what << ": nothing written while the server was away";
}

// The server stopped at once midway through a transaction: before its next
// write, before its commit, or while its commit is on its way. None of the
// transaction is stored; the failure is said in the program's words, a
// commit that may have reached the server saying that the clerk should look
// before entering it again; and the next command on that connection, by
// every road, goes in at the first press once the server is back.
TEST_F(ServerLostWithoutFarewell, ATransactionCutMidwaySavesNothingAndTheNextCommandGoesIn)
{
    {
        // A commit that takes its time: a deferred trigger sleeps in it.
        db::Connection setup("setup");
        setup.open(server_->settings());
        setup.execute("CREATE TABLE slow_commit (n integer)");
        setup.execute(
            "CREATE FUNCTION sleep_a_while() RETURNS trigger LANGUAGE plpgsql AS "
            "$$BEGIN PERFORM pg_sleep(3); RETURN NULL; END$$");
        setup.execute(
            "CREATE CONSTRAINT TRIGGER slowly AFTER INSERT ON slow_commit DEFERRABLE INITIALLY DEFERRED "
            "FOR EACH ROW EXECUTE FUNCTION sleep_a_while()");
    }
    enum class Cut { BeforeTheNextWrite, BeforeTheCommit, DuringTheCommit };
    const std::vector<Road> all = roads();
    int n = 1000;
    for (const Cut cut : {Cut::BeforeTheNextWrite, Cut::BeforeTheCommit, Cut::DuringTheCommit}) {
        for (const Road& road : all) {
            SCOPED_TRACE(road.what);
            SCOPED_TRACE(cut == Cut::BeforeTheNextWrite ? "before the next write"
                         : cut == Cut::BeforeTheCommit  ? "before the commit"
                                                        : "during the commit");
            db::Connection c("cut");
            c.open(server_->settings());
            const int written = ++n;
            std::thread stopping;
            try {
                db::Transaction t(c);
                c.execute("INSERT INTO lost_probe VALUES (?)", {written});
                if (cut == Cut::DuringTheCommit) {
                    c.execute("INSERT INTO slow_commit VALUES (?)", {written});
                    stopping = std::thread([this] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(500));
                        server_->stopAtOnce();
                    });
                } else {
                    server_->stopAtOnce();
                }
                if (cut == Cut::BeforeTheNextWrite)
                    c.execute("INSERT INTO lost_probe VALUES (?)", {written});
                t.commit();
                ADD_FAILURE() << "saved with the server stopped";
            } catch (const db::Error& e) {
                EXPECT_TRUE(db::inProgramWords(e)) << e.text().toStdString();
                const QString said =
                    cut == Cut::DuringTheCommit ? db::lostWhileSavingText(QString()) : db::unreachableText(QString());
                EXPECT_TRUE(e.text().startsWith(said)) << e.text().toStdString();
            }
            if (stopping.joinable())
                stopping.join();
            server_->start();
            EXPECT_EQ(rows(written), 0) << "nothing of the transaction stored";
            const int next = ++n;
            EXPECT_NO_THROW(road.go(c, next)) << "the first command after the server is back";
            if (road.writes) {
                EXPECT_EQ(rows(next), 1) << "written once";
            }
        }
    }
}

// Every road of a change, pressed once while the server goes at one moment:
// - stopped at once and started again before the change is sent (its
//   statement prepared, its transaction begun on the session before): a
//   change on its own goes in on the session opened again, a transaction
//   was undone with its session and says that nothing was changed;
// - gone before the change is sent (stopped at once while the connection
//   sat idle, or midway through the transaction): nothing is stored, and it
//   says so;
// - gone while its answer is awaited, the server having stored it (its
//   commit waits for a standby that never comes, and the server is stopped
//   at once then, or the session ended by an administrator): the row is
//   there, and the command says that it may not have been saved and to look
//   before entering it again (a change on its own in its own words, a
//   transaction in the commit's);
// - ended by an administrator while the statement runs: the server undid
//   it, but a change on its own cannot tell that from an end after its
//   commit, so it says that it may not have been saved; a transaction was
//   undone whole and says that nothing was changed.
// Always in the program's words, and the next command of that road on that
// connection goes in at the first press once the server is back. Only
// PostgreSQL has a server to lose (the fixture skips on SQLite, whose copy
// and writes keep their own tests).
TEST_F(ServerLostWithoutFarewell, AChangeCutOffSaysWhetherItMayHaveBeenSaved)
{
    enum class Moment {
        BackBeforeItIsSent,
        BeforeItIsSent,
        GoneWhileItsAnswerIsAwaited,
        EndedWhileItsAnswerIsAwaited,
        EndedWhileItRuns
    };
    struct Case {
        Moment moment;
        bool inTransaction;
        // Nothing when the change goes in.
        std::function<QString(const QString&)> said;
        int stored;
    };
    const std::vector<Case> cases{
        {Moment::BackBeforeItIsSent, false, nullptr, 1},
        {Moment::BackBeforeItIsSent, true, db::unreachableText, 0},
        {Moment::BeforeItIsSent, false, db::unreachableText, 0},
        {Moment::BeforeItIsSent, true, db::unreachableText, 0},
        {Moment::GoneWhileItsAnswerIsAwaited, false, db::lostWhileWritingText, 1},
        {Moment::GoneWhileItsAnswerIsAwaited, true, db::lostWhileSavingText, 1},
        {Moment::EndedWhileItsAnswerIsAwaited, false, db::lostWhileWritingText, 1},
        {Moment::EndedWhileItsAnswerIsAwaited, true, db::lostWhileSavingText, 1},
        {Moment::EndedWhileItRuns, false, db::lostWhileWritingText, 0},
        {Moment::EndedWhileItRuns, true, db::unreachableText, 0},
    };
    {
        // A change of a session that asks for it takes its time as it runs.
        db::Connection setup("setup");
        setup.open(server_->settings());
        setup.execute(
            "CREATE FUNCTION slowly() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
            "IF current_setting('probe.slow', true) = 'on' AND NEW.n > 0 THEN PERFORM pg_sleep(10); END IF; "
            "RETURN NEW; END$$");
        setup.execute(
            "CREATE TRIGGER slowly BEFORE INSERT OR UPDATE ON lost_probe FOR EACH ROW EXECUTE FUNCTION slowly()");
    }
    const auto seed = [this](int n) {
        db::Connection other("seed");
        other.open(server_->settings());
        other.execute("SET synchronous_commit TO local");
        other.execute("INSERT INTO lost_probe VALUES (?)", {-n});
    };
    // Ends every session that waits on `waitEvent` (stops the server at once
    // when `stop`), as soon as one does.
    const auto endWaiting = [this](const QString& waitEvent, bool stop) {
        db::Connection administrator("administrator");
        administrator.open(server_->settings());
        const QString waiting = "FROM pg_stat_activity WHERE wait_event = ?";
        for (int look = 0; look < 1000 && !administrator.exists("SELECT 1 " + waiting, {waitEvent}); ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (stop) {
            administrator.close();
            server_->stopAtOnce();
            return;
        }
        administrator.scalar("SELECT COUNT(pg_terminate_backend(pid)) " + waiting, {waitEvent});
    };
    int n = 5000;
    for (const Case& row : cases) {
        for (const WriteRoad& road : writeRoads()) {
            if (road.inTransaction != row.inTransaction)
                continue;
            const bool held =
                row.moment == Moment::GoneWhileItsAnswerIsAwaited || row.moment == Moment::EndedWhileItsAnswerIsAwaited;
            const bool stopped =
                row.moment == Moment::BeforeItIsSent || row.moment == Moment::GoneWhileItsAnswerIsAwaited;
            SCOPED_TRACE(road.what);
            SCOPED_TRACE(row.moment == Moment::BackBeforeItIsSent             ? "back before it is sent"
                         : row.moment == Moment::BeforeItIsSent               ? "gone before it is sent"
                         : row.moment == Moment::GoneWhileItsAnswerIsAwaited  ? "gone while its answer is awaited"
                         : row.moment == Moment::EndedWhileItsAnswerIsAwaited ? "ended while its answer is awaited"
                                                                              : "ended while it runs");
            const int cut = ++n, next = ++n;
            seed(cut);
            seed(next);
            if (held)
                server_->holdCommitAnswers(true);
            db::Connection c("cut");
            c.open(server_->settings());
            if (row.moment == Moment::EndedWhileItRuns)
                c.execute("SET probe.slow = on");
            c.scalar("SELECT 1");
            std::thread ending;
            const auto moment = [&] {
                if (row.moment == Moment::BackBeforeItIsSent) {
                    server_->stopAtOnce();
                    server_->start();
                } else if (row.moment == Moment::BeforeItIsSent) {
                    server_->stopAtOnce();
                } else {
                    ending = std::thread(endWaiting, held ? "SyncRep" : "PgSleep", stopped);
                }
            };
            try {
                road.go(c, cut, moment);
                EXPECT_FALSE(row.said) << "went in with the server gone";
            } catch (const db::Error& e) {
                ASSERT_TRUE(row.said) << e.text().toStdString();
                EXPECT_TRUE(e.text().startsWith(row.said(QString()))) << e.text().toStdString();
                EXPECT_TRUE(db::inProgramWords(e)) << e.text().toStdString();
            }
            if (ending.joinable())
                ending.join();
            if (stopped)
                server_->start();
            if (held)
                server_->holdCommitAnswers(false);
            EXPECT_EQ(rows(cut), row.stored) << (row.stored ? "the change stored" : "nothing stored");
            EXPECT_NO_THROW(road.go(c, next, [] {})) << "the first press once the server is back";
            EXPECT_EQ(rows(next), 1) << "stored once";
        }
    }
}

// A statement that writes only the session's own work table (a report's
// rows before they are printed), cut off as it runs: the table went with the
// session, so nothing is left to look for, and it says that nothing has been
// changed, as a read does; the next press once the server is back makes the
// table anew and goes in. A table of the same name made in a transaction
// that was undone is the shared one, and a write to it may have been saved.
TEST_F(ServerLostWithoutFarewell, AWriteOfTheSessionsOwnWorkTableCutOffSaysNothingWasChanged)
{
    {
        db::Connection setup("setup");
        setup.open(server_->settings());
        setup.execute("CREATE TABLE work_probe (n integer)");
        setup.execute("INSERT INTO work_probe VALUES (1)");
    }
    db::Table work = db::makeTable("work_probe", {db::integer("n")});
    work.indexes.push_back({"work_probe_n", {"n"}});
    // How the connection came by the table its statement writes.
    enum class Made { ForTheSession, InATransactionUndone };
    struct Case {
        const char* what;
        Made made;
        std::function<void(db::Connection& c)> write;  // takes ten seconds on the server
        bool stopped;  // the server stopped at once; else the session ended by an administrator
        std::function<QString(const QString&)> said;
    };
    const auto insert = [](db::Connection& c) { c.execute("INSERT INTO work_probe SELECT 2 FROM pg_sleep(10)"); };
    const auto remove = [](db::Connection& c) {
        c.execute("DELETE FROM work_probe WHERE n IN (SELECT 1 FROM pg_sleep(10))");
    };
    const auto kept = [](db::Connection& c) {
        db::Statement update(c, "UPDATE work_probe SET n = ? FROM pg_sleep(10)");
        update.execute({3});
    };
    const std::vector<Case> cases{
        {"an insert", Made::ForTheSession, insert, true, db::unreachableText},
        {"a delete", Made::ForTheSession, remove, true, db::unreachableText},
        {"a prepared update", Made::ForTheSession, kept, true, db::unreachableText},
        {"an insert", Made::ForTheSession, insert, false, db::unreachableText},
        {"an insert", Made::InATransactionUndone, insert, true, db::lostWhileWritingText},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.what) +
                     (k.made == Made::ForTheSession ? ", the session's table" : ", made in a transaction undone") +
                     (k.stopped ? ", the server stopped" : ", the session ended"));
        db::Connection c("report");
        c.open(server_->settings());
        const auto makeTable = [&] {
            if (k.made == Made::ForTheSession) {
                db::useSessionTable(c, work);
                c.execute("INSERT INTO work_probe VALUES (1)");
            } else {
                db::Transaction undone(c);
                db::useSessionTable(c, work);
            }
        };
        makeTable();
        std::thread ending([&] {
            db::Connection administrator("administrator");
            administrator.open(server_->settings());
            const QString waiting = "FROM pg_stat_activity WHERE wait_event = 'PgSleep'";
            for (int look = 0; look < 1000 && !administrator.exists("SELECT 1 " + waiting); ++look)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (k.stopped) {
                administrator.close();
                server_->stopAtOnce();
            } else {
                administrator.scalar("SELECT COUNT(pg_terminate_backend(pid)) " + waiting);
            }
        });
        try {
            k.write(c);
            ADD_FAILURE() << "went in with its session gone";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.text().startsWith(k.said(QString()))) << e.text().toStdString();
            EXPECT_TRUE(db::inProgramWords(e)) << e.text().toStdString();
        }
        ending.join();
        if (k.stopped)
            server_->start();
        try {
            makeTable();
            c.execute("INSERT INTO work_probe VALUES (4)");
        } catch (const db::Error& e) {
            ADD_FAILURE() << "the first press once the server is back: " << e.text().toStdString();
        }
    }
}

// A run that made its session's work tables holds that session until it ends
// (db::SameSession). Once the session goes (a restart of the server, or an
// administrator ending it), no statement of the run goes on in a new
// session, where the shared table of the work table's name would take its
// rows or give it others: every road says that the server cannot be reached
// and that nothing has been changed, the next statement of the run too, and
// the shared table holds nothing. The next run opens a session, makes its
// table anew and goes in at the first press, a statement kept from the run
// before prepared again.
TEST_F(ServerLostWithoutFarewell, ARunWhoseSessionWentGoesOnInNoOther)
{
    {
        db::Connection setup("setup");
        setup.open(server_->settings());
        setup.execute("CREATE TABLE work_probe (n integer)");
    }
    const db::Table work = db::makeTable("work_probe", {db::integer("n")});
    struct Next {
        const char* what;
        // `end` ends the session, where the road goes on after it went.
        std::function<void(db::Connection& c, db::Statement& kept, const std::function<void()>& end)> go;
        bool writes;
        // The road ends the session itself, midway; else it goes after it.
        bool endsWithin = false;
    };
    const std::vector<Next> roads{
        {"an insert", [](db::Connection& c, db::Statement&, auto&) { c.execute("INSERT INTO work_probe VALUES (2)"); },
         true},
        {"a read", [](db::Connection& c, db::Statement&, auto&) { c.scalar("SELECT COUNT(*) FROM work_probe"); },
         false},
        {"a read of many rows",
         [](db::Connection& c, db::Statement&, auto&) { c.each("SELECT n FROM work_probe", {}, [](auto&) {}); }, false},
        {"a kept insert", [](db::Connection&, db::Statement& kept, auto&) { kept.execute({2}); }, true},
        {"an insert prepared anew",
         [](db::Connection& c, db::Statement&, auto&) {
             db::Statement insert(c, "INSERT INTO work_probe VALUES (?)");
             insert.execute({2});
         },
         true},
        {"a copy",
         [](db::Connection& c, db::Statement&, auto&) {
             db::BulkInsert copy(c, "work_probe", {"n"});
             copy.add({2});
             copy.flush();
         },
         true},
        {"a transaction",
         [](db::Connection& c, db::Statement&, auto&) {
             db::Transaction t(c);
             c.execute("INSERT INTO work_probe VALUES (2)");
             t.commit();
         },
         true},
        // A statement prepared in a transaction whose steps may each fail
        // alone, as a report's family writes its month rows: the session goes
        // within the first step, which fails and is passed over, and the
        // next step finds the connection let go.
        {"the steps of a transaction, the session going within",
         [](db::Connection& c, db::Statement&, const std::function<void()>& end) {
             db::Transaction t(c);
             db::Statement update(c, "UPDATE work_probe SET n = ?");
             for (int step = 0; step < 2; ++step) {
                 db::Savepoint s(c);
                 if (step == 0)
                     end();
                 try {
                     update.execute({2});
                     s.release();
                 } catch (const db::Error&) {
                     if (step > 0)
                         throw;
                 }
             }
             t.commit();
         },
         false, true},
    };
    const auto shared = [this] {
        db::Connection look("look");
        look.open(server_->settings());
        return look.scalar("SELECT COUNT(*) FROM work_probe").toInt();
    };
    for (const bool restarted : {true, false}) {
        for (const Next& road : roads) {
            SCOPED_TRACE(std::string(road.what) + (restarted ? ", the server restarted" : ", the session ended"));
            db::Connection c("run");
            c.open(server_->settings());
            std::optional<db::Statement> kept;
            {
                db::SameSession run(c);
                db::useSessionTable(c, work);
                c.execute("INSERT INTO work_probe VALUES (1)");
                kept.emplace(c, "INSERT INTO work_probe VALUES (?)");
                const QVariant runPid = c.scalar("SELECT pg_backend_pid()");
                const auto end = [&] {
                    if (restarted) {
                        server_->stopAtOnce();
                        server_->start();
                        return;
                    }
                    endSession(runPid);
                };
                EXPECT_FALSE(run.lost());
                if (!road.endsWithin) {
                    end();
                    // Nothing has been sent since: only the link tells, once
                    // the end of the session's stream has come.
                    bool lost = run.lost();
                    for (int look = 0; look < 500 && !lost; ++look) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        lost = run.lost();
                    }
                    EXPECT_TRUE(lost) << "the session's going not noticed";
                }
                for (const bool first : {true, false}) {
                    try {
                        if (first)
                            road.go(c, *kept, end);
                        else
                            c.scalar("SELECT COUNT(*) FROM work_probe");
                        ADD_FAILURE() << (first ? "" : "the next statement: ") << "went on in a new session";
                    } catch (const db::Error& e) {
                        EXPECT_TRUE(e.text().startsWith(db::unreachableText(QString()))) << e.text().toStdString();
                        EXPECT_TRUE(db::inProgramWords(e)) << e.text().toStdString();
                    }
                }
            }
            EXPECT_EQ(shared(), 0) << "the shared table reached";
            try {
                db::SameSession run(c);
                db::useSessionTable(c, work);
                c.execute("INSERT INTO work_probe VALUES (1)");
                road.go(c, *kept, [] {});
                EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM work_probe").toInt(), road.writes ? 2 : 1);
            } catch (const db::Error& e) {
                ADD_FAILURE() << "the next run: " << e.text().toStdString();
            }
            EXPECT_EQ(shared(), 0) << "the shared table reached by the next run";
        }
    }
}

// The session's list of its temporary tables is believed only where it is
// sure. After each of these histories the session holds no table of the
// name the write reaches (or the list cannot tell which it holds), so the
// write goes to the shared table: its answer lost once the server has stored
// it, the write says that it may not have been saved, never that nothing has
// been changed. Where the session surely holds the table the write touched
// nothing that outlives the session, and says so. What a string of several
// statements did is not followed: the list believes no table until one is
// made again; and once the search path may have moved, none at all until
// the session is opened again.
TEST_F(ServerLostWithoutFarewell, AWriteSaysNothingWasChangedOnlyWhereTheSessionSurelyHoldsItsTable)
{
    {
        db::Connection setup("setup");
        setup.open(server_->settings());
        setup.execute("CREATE TABLE hist_a (n integer)");
        setup.execute("CREATE TABLE hist_b (n integer)");
        // A schema of a work table's name, holding a shared table.
        setup.execute("CREATE SCHEMA hist_a");
        setup.execute("CREATE TABLE hist_a.hist_b (n integer)");
    }
    const auto temporary = [](db::Connection& c, const QString& table) {
        c.execute("CREATE TEMPORARY TABLE " + table + " (n integer)");
    };
    const auto a = [&](db::Connection& c) { temporary(c, "hist_a"); };
    // The connection opened again with a site's server options, as libpq
    // reads them from the environment at each opening.
    const auto openedWithSitesOptions = [](db::Connection& c, const char* options) {
        const QByteArray before = qgetenv("PGOPTIONS");
        const bool had = qEnvironmentVariableIsSet("PGOPTIONS");
        qputenv("PGOPTIONS", options);
        const db::Settings settings = c.settings();
        try {
            c.open(settings);
        } catch (...) {
            had ? qputenv("PGOPTIONS", before) : qunsetenv("PGOPTIONS");
            throw;
        }
        had ? qputenv("PGOPTIONS", before) : qunsetenv("PGOPTIONS");
    };
    struct Case {
        const char* history;
        std::function<void(db::Connection& c)> make;
        const char* write;
        const char* shared;  // the shared table the write reaches
        bool seeded;         // the shared table holds a 7 before the write
        // How many 7s the shared table holds after the write, and what the
        // write says.
        int sevens;
        std::function<QString(const QString&)> said;
    };
    const auto mayHaveBeenSaved = db::lostWhileWritingText;
    const auto nothingChanged = db::unreachableText;
    const std::vector<Case> cases{
        {"DROP TABLE a, b",
         [&](db::Connection& c) {
             a(c);
             temporary(c, "hist_b");
             c.execute("DROP TABLE hist_a, hist_b");
         },
         "INSERT INTO hist_b VALUES (7)", "hist_b", false, 1, mayHaveBeenSaved},
        {"DROP TABLE pg_temp.a",
         [&](db::Connection& c) {
             a(c);
             c.execute("DROP TABLE pg_temp.hist_a");
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        {"a table made in a step undone after a drop in it",
         [&](db::Connection& c) {
             db::Transaction t(c);
             a(c);
             {
                 db::Savepoint step(c);
                 c.execute("DROP TABLE hist_a");
                 temporary(c, "hist_b");
                 step.rollback();
             }
             t.commit();
         },
         "INSERT INTO hist_b VALUES (7)", "hist_b", false, 1, mayHaveBeenSaved},
        {"ON COMMIT DROP",
         [&](db::Connection& c) {
             db::Transaction t(c);
             c.execute("CREATE TEMPORARY TABLE hist_a (n integer) ON COMMIT DROP");
             t.commit();
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        {"ALTER TABLE ... RENAME",
         [&](db::Connection& c) {
             a(c);
             c.execute("ALTER TABLE hist_a RENAME TO hist_c");
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        {"DISCARD TEMP",
         [&](db::Connection& c) {
             a(c);
             c.execute("DISCARD TEMP");
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        {"the session ended and opened again",
         [&](db::Connection& c) {
             a(c);
             endSession(c.scalar("SELECT pg_backend_pid()"));
             c.scalar("SELECT 1");
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        {"a table made in a transaction undone, then another committed",
         [&](db::Connection& c) {
             {
                 db::Transaction undone(c);
                 a(c);
             }
             db::Transaction t(c);
             temporary(c, "hist_c");
             t.commit();
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        {"a write naming the session's table and a shared one", a, "TRUNCATE hist_a, hist_b", "hist_b", true, 0,
         mayHaveBeenSaved},
        {"a write to a table in a schema of the session's table's name", a, "INSERT INTO hist_a.hist_b VALUES (7)",
         "hist_a.hist_b", false, 1, mayHaveBeenSaved},
        // The list follows a drop inside a transaction in its order, and the
        // commit applies it after the making.
        {"a table made and dropped in one transaction",
         [&](db::Connection& c) {
             db::Transaction t(c);
             a(c);
             c.execute("DROP TABLE hist_a");
             t.commit();
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        {"a table made, then DISCARD TEMP, in one transaction",
         [&](db::Connection& c) {
             db::Transaction t(c);
             a(c);
             c.execute("DISCARD TEMP");
             t.commit();
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        // A drop sent as a read is followed as well.
        {"DROP TABLE a through query()",
         [&](db::Connection& c) {
             a(c);
             c.query("DROP TABLE hist_a");
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        // One string of several statements: the list believes no table
        // until one is made again.
        {"DROP TABLE a; SELECT 1",
         [&](db::Connection& c) {
             a(c);
             c.execute("DROP TABLE hist_a; SELECT 1");
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        {"a table made, then DROP TABLE a; COMMIT, in one transaction",
         [&](db::Connection& c) {
             db::Transaction t(c);
             a(c);
             c.execute("DROP TABLE hist_a; COMMIT");
             t.commit();
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        {"SELECT 1; DROP TABLE a",
         [&](db::Connection& c) {
             a(c);
             c.execute("SELECT 1; DROP TABLE hist_a");
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        {"CREATE TEMPORARY TABLE c; DROP TABLE a",
         [&](db::Connection& c) {
             a(c);
             c.execute("CREATE TEMPORARY TABLE hist_c (n integer); DROP TABLE hist_a");
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        {"a table made and dropped in one string",
         [&](db::Connection& c) { c.execute("CREATE TEMPORARY TABLE hist_a (n integer); DROP TABLE hist_a"); },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        {"a string writing the session's table, then a shared one", a,
         "INSERT INTO hist_a VALUES (7); INSERT INTO hist_b VALUES (7)", "hist_b", false, 1, mayHaveBeenSaved},
        {"a string reading, then writing", a, "SELECT 1; INSERT INTO hist_b VALUES (7)", "hist_b", false, 1,
         mayHaveBeenSaved},
        // The search path moved: a plain name reaches the shared table
        // before the session's, whenever the session's was made.
        {"SET search_path = public, pg_temp after the table was made",
         [&](db::Connection& c) {
             a(c);
             c.execute("SET search_path = public, pg_temp");
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        {"a table made after SET search_path = public, pg_temp",
         [&](db::Connection& c) {
             c.execute("SET search_path = public, pg_temp");
             a(c);
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        {"a table made after set_config('search_path', 'public, pg_temp', false)",
         [&](db::Connection& c) {
             c.scalar("SELECT set_config('search_path', 'public, pg_temp', false)");
             a(c);
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        {"a table made in a session opened with the site's search path public, pg_temp",
         [&](db::Connection& c) {
             openedWithSitesOptions(c, "-c search_path=public,pg_temp");
             a(c);
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 1, mayHaveBeenSaved},
        // Where the session surely holds the table.
        {"a table made", a, "INSERT INTO hist_a VALUES (7)", "hist_a", false, 0, nothingChanged},
        {"a table made in a session opened with the site's search path pg_temp, public",
         [&](db::Connection& c) {
             openedWithSitesOptions(c, "-c search_path=pg_temp,public");
             a(c);
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 0, nothingChanged},
        {"the other of two tables dropped",
         [&](db::Connection& c) {
             a(c);
             temporary(c, "hist_b");
             c.execute("DROP TABLE hist_b");
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 0, nothingChanged},
        {"a table made before a step undone",
         [&](db::Connection& c) {
             db::Transaction t(c);
             a(c);
             {
                 db::Savepoint step(c);
                 temporary(c, "hist_b");
                 step.rollback();
             }
             t.commit();
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 0, nothingChanged},
        {"a table made after a string of two statements",
         [&](db::Connection& c) {
             c.execute("SELECT 1; SELECT 2");
             a(c);
         },
         "INSERT INTO hist_a VALUES (7)", "hist_a", false, 0, nothingChanged},
        {"a table made and written by statements holding ; only in quotes, literals and comments",
         [&](db::Connection& c) {
             c.execute("CREATE TEMPORARY TABLE hist_a (n integer, t text DEFAULT 'x;y'); -- made;\n");
         },
         "INSERT INTO hist_a (n) SELECT 7 AS \"n;\" WHERE 'a;''b' <> $q$;$q$ AND E'\\';' <> $$;$$ /* ; /* ; */ */ "
         "-- ;\n;",
         "hist_a", false, 0, nothingChanged},
    };
    const auto sevens = [this](const QString& table) {
        db::Connection look("look");
        look.open(server_->settings());
        return look.scalar("SELECT COUNT(*) FROM " + table + " WHERE n = 7").toInt();
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.history);
        {
            db::Connection setup("setup");
            setup.open(server_->settings());
            for (const char* table : {"hist_a", "hist_b", "hist_a.hist_b"})
                setup.execute(QStringLiteral("DELETE FROM ") + table);
            if (k.seeded)
                setup.execute(QStringLiteral("INSERT INTO ") + k.shared + " VALUES (7)");
        }
        // The write reaches the server and is stored; its answer goes
        // nowhere and the session ends with it.
        test::CutProxy proxy(server_->settings());
        db::Connection c("histories");
        c.open(proxy.settings());
        k.make(c);
        const QByteArray write(k.write);
        proxy.loseTheAnswerTo([write](const QByteArray& message) { return message.contains(write); });
        try {
            c.execute(k.write);
            ADD_FAILURE() << "its answer came";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.text().startsWith(k.said(QString()))) << e.text().toStdString();
            EXPECT_TRUE(db::inProgramWords(e)) << e.text().toStdString();
        }
        EXPECT_TRUE(proxy.ended()) << "the write never went";
        EXPECT_EQ(sevens(k.shared), k.sevens);
    }
}

}  // namespace
