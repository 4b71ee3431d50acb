// The server is another machine on the network, and it goes dark: its power
// gone or its cable pulled, it sends no farewell and no reset, and nothing
// comes back from it any more. Each command on the way to it, or sent to it, says
// within seconds that the server cannot be reached, in the program's words;
// once the machine is back the next command goes in by itself. The server
// watches the other way alike: a session whose workstation it no longer
// reaches is ended within seconds, and what it held let go. A statement
// that runs long, or a transaction held long, on a live machine is never cut.
//
// The machine is a network namespace joined to the test's by a pair of
// virtual cards, with a PostgreSQL server of the test's own on it, reached
// over TCP. Making one needs root: without it the tests say so and are
// skipped, never passed.
#include "platform/db/statement.h"
#include "platform/db/waiting.h"
#include "support/own_server.h"
#include "support/program_test.h"
#include "support/server_machine.h"

#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <latch>
#include <mutex>
#include <optional>
#include <thread>

namespace test {

void PrintTo(ServerMachine::Dark how, std::ostream* os)
{
    *os << (how == ServerMachine::Dark::LinkDown ? "its link down" : "its answers lost");
}

}  // namespace test

namespace {

using Clock = std::chrono::steady_clock;

// How long a command may take to say that the machine went dark.
constexpr double kNoticedWithin = 30.0;

// How long the statements that are on their way as the machine goes dark run
// on the server: long enough to be cut, short enough for the next command.
constexpr int kServerWorkSeconds = 5;

class ServerMachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::testBackend() != db::Backend::PostgreSQL)
            GTEST_SKIP() << "a SQLite file has no server machine";
        machine_.emplace();
        if (!machine_->ok())
            GTEST_SKIP() << "NOT TRIED: could not make a network namespace for a server machine ("
                         << machine_->failure().toStdString() << ")";
        server_.emplace(QStringLiteral("payroll_dark"), &*machine_);
        ASSERT_TRUE(server_->ok()) << server_->failure().toStdString();
        db::Connection setup("setup");
        setup.open(server_->settings());
        setup.execute("CREATE TABLE dark_probe (n integer)");
        // A commit that takes its time: a deferred trigger works in it.
        setup.execute(QStringLiteral("CREATE FUNCTION work_a_while() RETURNS trigger LANGUAGE plpgsql AS "
                                     "$$BEGIN PERFORM pg_sleep(%1); RETURN NULL; END$$")
                          .arg(kServerWorkSeconds));
        setup.execute(
            "CREATE CONSTRAINT TRIGGER slowly AFTER INSERT ON dark_probe DEFERRABLE INITIALLY DEFERRED "
            "FOR EACH ROW WHEN (NEW.n < 0) EXECUTE FUNCTION work_a_while()");
    }

    void TearDown() override
    {
        // The server first: while it runs, the machine's namespace stays.
        server_.reset();
        machine_.reset();
    }

    int rows(int n)
    {
        db::Connection look("look");
        look.open(server_->settings());
        return look.scalar("SELECT COUNT(*) FROM dark_probe WHERE abs(n) = ?", {n}).toInt();
    }

    std::optional<test::ServerMachine> machine_;
    std::optional<test::OwnServer> server_;
};

// When the command meets the dark machine.
enum class Met {
    // Sent before, its answer on the way as the machine goes dark.
    OnItsWay,
    // Sent just after the machine went dark, on a connection that sat idle.
    JustAfter,
    // Sent once the connection sat idle for a while with the machine dark.
    AfterAWhile,
};

// What the command says.
enum class Said {
    NothingChanged,  // the server cannot be reached, nothing has been changed
    // A write, or a commit, was sent: it may not have been saved, look
    // before entering it again.
    ChangeMayNotHaveBeenSaved,
    ChangesMayNotHaveBeenSaved,
    DriversReason,  // an opening: the driver's reason, which the login frames
};

struct Road {
    const char* what;
    Met met;
    // Opens a connection rather than using one opened before.
    bool opens;
    // The command, writing the row `n` where it writes.
    std::function<void(db::Connection& c, const db::Settings& s, int n)> go;
    Said said;
    // Rows `n` stored once the machine is back: a write the server received
    // before its answer was lost is stored; kIfItHeard for one sent after
    // the machine went dark, which it stores only where it still hears what
    // is sent to it (its answers alone lost); -1 for a command that writes
    // nothing.
    int stored;
};

constexpr int kIfItHeard = -2;

std::vector<Road> roads()
{
    const auto read = [](db::Connection& c, const db::Settings&, int) { c.scalar("SELECT COUNT(*) FROM dark_probe"); };
    const auto write = [](db::Connection& c, const db::Settings&, int n) {
        c.execute("INSERT INTO dark_probe VALUES (?)", {n});
    };
    // A statement with no values to bind is sent whole at once.
    const auto writeWhole = [](db::Connection& c, const db::Settings&, int n) {
        c.execute(QStringLiteral("INSERT INTO dark_probe VALUES (%1)").arg(n));
    };
    const auto slowRead = [](db::Connection& c, const db::Settings&, int) {
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM dark_probe, pg_sleep(%1)").arg(kServerWorkSeconds));
    };
    const auto slowWrite = [](db::Connection& c, const db::Settings&, int n) {
        c.execute(QStringLiteral("INSERT INTO dark_probe SELECT ? FROM pg_sleep(%1)").arg(kServerWorkSeconds), {n});
    };
    const auto slowCommit = [](db::Connection& c, const db::Settings&, int n) {
        db::Transaction t(c);
        c.execute("INSERT INTO dark_probe VALUES (?)", {-n});  // the trigger works in the commit
        t.commit();
    };
    return {
        {"a read", Met::OnItsWay, false, slowRead, Said::NothingChanged, -1},
        {"a write", Met::OnItsWay, false, slowWrite, Said::ChangeMayNotHaveBeenSaved, 1},
        {"a commit", Met::OnItsWay, false, slowCommit, Said::ChangesMayNotHaveBeenSaved, 1},
        {"a read", Met::JustAfter, false, read, Said::NothingChanged, -1},
        // Bound values are prepared on the server first: that is what goes
        // unanswered, and the write itself is never sent.
        {"a write", Met::JustAfter, false, write, Said::NothingChanged, 0},
        {"a write without bound values", Met::JustAfter, false, writeWhole, Said::ChangeMayNotHaveBeenSaved,
         kIfItHeard},
        {"a read", Met::AfterAWhile, false, read, Said::NothingChanged, -1},
        // The connection knows itself lost before the write goes: nothing
        // was sent.
        {"a write", Met::AfterAWhile, false, write, Said::NothingChanged, 0},
        {"opening the database", Met::JustAfter, true, [](db::Connection& c, const db::Settings& s, int) { c.open(s); },
         Said::DriversReason, -1},
        // The login's first step.
        {"opening the server", Met::JustAfter, true,
         [](db::Connection& c, const db::Settings& s, int) { c.openServer(s); }, Said::DriversReason, -1},
    };
}

std::string nameOf(const Road& road)
{
    const char* when = road.met == Met::OnItsWay    ? "on its way as the machine goes dark"
                       : road.met == Met::JustAfter ? "sent just after the machine went dark"
                                                    : "sent after the connection sat idle with the machine dark";
    return std::string(road.what) + ", " + when;
}

// What happened to one road.
struct Outcome {
    bool failed = false;
    QString said;
    double seconds = 0;  // from the later of going dark and sending
    bool nextWentIn = false;
    QString nextSaid;
};

class ServerMachineGoesDark : public ServerMachineTest,
                              public ::testing::WithParamInterface<test::ServerMachine::Dark> {};

// Every road at once, each on a connection of its own in a thread of its own
// (a connection belongs to the thread that opened it), so that the slowest
// sets the test's time.
TEST_P(ServerMachineGoesDark, EachCommandSaysSoWithinSecondsAndTheNextGoesInOnceItIsBack)
{
    const std::vector<Road> all = roads();
    const db::Settings settings = server_->settings();
    std::vector<Outcome> outcomes(all.size());
    std::latch ready(std::ptrdiff_t(all.size()));
    // The roads whose command has ended, one way or the other.
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<bool> done(all.size(), false);
    std::promise<Clock::time_point> darkAt;
    std::shared_future<Clock::time_point> dark = darkAt.get_future().share();
    std::promise<void> backAgain;
    std::shared_future<void> back = backAgain.get_future().share();
    std::vector<std::thread> threads;
    for (size_t k = 0; k < all.size(); ++k) {
        threads.emplace_back([&, k] {
            const Road& road = all[k];
            Outcome& out = outcomes[k];
            db::Connection c(road.what);
            try {
                if (!road.opens) {
                    c.open(settings);
                    c.scalar("SELECT 1");
                }
            } catch (const db::Error& e) {
                out.said = QStringLiteral("could not open before: ") + e.text();
            }
            ready.count_down();
            if (road.met != Met::OnItsWay) {
                // Just after, or once the keepalives' few seconds of silence
                // and their unanswered probes are past.
                const auto wait =
                    road.met == Met::JustAfter ? std::chrono::milliseconds(500) : std::chrono::seconds(16);
                std::this_thread::sleep_until(dark.get() + wait);
            }
            const Clock::time_point sent = Clock::now();
            try {
                road.go(c, settings, 100 + int(k));
            } catch (const std::exception& e) {
                out.failed = true;
                const auto* error = dynamic_cast<const db::Error*>(&e);
                out.said = error ? error->text() : QString::fromUtf8(e.what());
            }
            out.seconds = std::chrono::duration<double>(Clock::now() - std::max(sent, dark.get())).count();
            {
                const std::lock_guard lock(mutex);
                done[k] = true;
            }
            ended.notify_all();
            back.wait();
            try {
                road.go(c, settings, 200 + int(k));
                out.nextWentIn = true;
            } catch (const std::exception& e) {
                const auto* error = dynamic_cast<const db::Error*>(&e);
                out.nextSaid = error ? error->text() : QString::fromUtf8(e.what());
            }
        });
    }
    ready.wait();
    // The statements on their way reach the server and it works on them.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    machine_->goDark(GetParam());
    darkAt.set_value(Clock::now());
    {
        // A command still waiting well past the limit is waiting for the
        // system's own timeouts (a quarter of an hour): the machine comes
        // back rather than the test waiting for them.
        std::unique_lock lock(mutex);
        if (!ended.wait_for(lock, std::chrono::seconds(75),
                            [&] { return std::all_of(done.begin(), done.end(), [](bool d) { return d; }); })) {
            for (size_t k = 0; k < all.size(); ++k)
                if (!done[k])
                    ADD_FAILURE() << nameOf(all[k]) << ": still waiting 75 s after the machine went dark";
        }
    }
    machine_->comeBack();
    backAgain.set_value();
    for (std::thread& t : threads)
        t.join();

    for (size_t k = 0; k < all.size(); ++k) {
        const Road& road = all[k];
        const Outcome& out = outcomes[k];
        SCOPED_TRACE(nameOf(road));
        std::printf("  %s: %s after %.1f s\n", nameOf(road).c_str(), out.failed ? "failed" : "went in", out.seconds);
        if (!out.failed) {
            ADD_FAILURE() << "went in with the machine dark " << out.said.toStdString();
            continue;
        }
        EXPECT_LT(out.seconds, kNoticedWithin) << "noticed only after " << out.seconds << " s";
        switch (road.said) {
            case Said::NothingChanged:
                EXPECT_TRUE(out.said.startsWith(db::unreachableText(QString()))) << out.said.toStdString();
                break;
            case Said::ChangeMayNotHaveBeenSaved:
                EXPECT_TRUE(out.said.startsWith(db::lostWhileWritingText(QString()))) << out.said.toStdString();
                break;
            case Said::ChangesMayNotHaveBeenSaved:
                EXPECT_TRUE(out.said.startsWith(db::lostWhileSavingText(QString()))) << out.said.toStdString();
                break;
            case Said::DriversReason:
                EXPECT_FALSE(out.said.trimmed().isEmpty());
                break;
        }
        EXPECT_TRUE(out.nextWentIn) << "the first command once the machine is back: " << out.nextSaid.toStdString();
        if (road.stored != -1) {
            const int stored = road.stored != kIfItHeard                              ? road.stored
                               : GetParam() == test::ServerMachine::Dark::AnswersLost ? 1
                                                                                      : 0;
            EXPECT_EQ(rows(100 + int(k)), stored) << "what the dark machine kept";
            EXPECT_EQ(rows(200 + int(k)), 1) << "the next write is stored once";
        }
        if (road.opens && GetParam() == test::ServerMachine::Dark::AnswersLost) {
            // Nothing answers: only the opening's own limit ends the wait,
            // and it is the one given to every connection.
            EXPECT_GT(out.seconds, 9.0) << "ended before the opening's limit: " << out.said.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ServerMachineGoesDark,
                         ::testing::Values(test::ServerMachine::Dark::LinkDown, test::ServerMachine::Dark::AnswersLost),
                         [](const auto& info) {
                             return info.param == test::ServerMachine::Dark::LinkDown ? std::string("ItsLinkDown")
                                                                                      : std::string("ItsAnswersLost");
                         });

// The other side of the same watch: this workstation goes dark while its
// session holds a row in a transaction (a pay run holding its month). The
// server no longer reaches it and ends its session within seconds, undoing
// the transaction, so that another workstation (here a session on the
// server's own machine, which nothing between the two can cut) writes that
// row at once rather than after the system's two hours.
TEST_P(ServerMachineGoesDark, AWorkstationGoneDarkLetsGoOfWhatItHeldWithinSeconds)
{
    {
        db::Connection setup("setup");
        setup.open(server_->settings());
        setup.execute("INSERT INTO dark_probe VALUES (50)");
    }
    db::Connection dark("the workstation that goes dark");
    dark.open(server_->settings());
    // The server watches the session as the workstation watches the server.
    for (const auto& [setting, value] : std::vector<std::pair<QString, QString>>{{"tcp_keepalives_idle", "5"},
                                                                                 {"tcp_keepalives_interval", "2"},
                                                                                 {"tcp_keepalives_count", "3"},
                                                                                 {"tcp_user_timeout", "10000"}})
        EXPECT_EQ(dark.scalar("SELECT current_setting(?)", {setting}).toString().toStdString(), value.toStdString())
            << setting.toStdString();
    std::optional<db::Transaction> held(std::in_place, dark);
    dark.execute("UPDATE dark_probe SET n = 51 WHERE n = 50");

    db::Connection other("another workstation");
    other.open(server_->localSettings());
    // A bound on the wait, so that a session kept for the system's two
    // hours fails the test rather than hanging it.
    other.execute("SET lock_timeout = '60s'");
    machine_->goDark(GetParam());
    const Clock::time_point darkAt = Clock::now();
    QString said;
    int changed = 0;
    try {
        changed = other.execute("UPDATE dark_probe SET n = 52 WHERE n = 50");
    } catch (const db::Error& e) {
        said = e.text();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - darkAt).count();
    std::printf("  the row written by another workstation %.1f s after this one went dark\n", seconds);
    EXPECT_TRUE(said.isEmpty()) << "the row still held after " << seconds << " s: " << said.toStdString();
    EXPECT_EQ(changed, 1) << "the dark workstation's change was undone";
    EXPECT_LT(seconds, kNoticedWithin);
    machine_->comeBack();
    held.reset();
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM dark_probe WHERE n = 52").toInt(), 1);
}

// A report or a processing run that keeps a busy server working for minutes
// on one statement, or whose rows wait for another workstation's lock as they
// go in: the machine is there, its network answers, and the work is let run
// to its end. The bulk write's rows go as one message per batch, which the
// server takes whole before it meets the lock, so nothing sent is left
// unacknowledged while it waits (rows streamed in pieces would be, and the
// limit on unacknowledged data would end the connection).
TEST_F(ServerMachineTest, WorkOfMinutesOnALiveMachineGoesOn)
{
    const db::Settings settings = server_->settings();
    {
        db::Connection setup("setup");
        setup.open(settings);
        setup.execute("CREATE TABLE dark_keyed (n integer PRIMARY KEY, pad text)");
    }
    // Another workstation holds a row for as long as the long statement
    // runs, its session idle in its transaction all the while: the server
    // still hears it, and leaves it be.
    constexpr int kHeldSeconds = 40;
    std::promise<void> heldAt;
    QString holderSaid;
    std::thread other([&] {
        db::Connection c("another workstation");
        c.open(settings);
        db::Transaction t(c);
        c.execute("INSERT INTO dark_keyed VALUES (100, 'held')");
        heldAt.set_value();
        std::this_thread::sleep_for(std::chrono::seconds(kHeldSeconds));
        try {
            c.scalar("SELECT COUNT(*) FROM dark_keyed WHERE n = 100");
        } catch (const db::Error& e) {
            holderSaid = e.text();
        }
        // Rolled back: the bulk write's row 100 goes in then.
    });
    heldAt.get_future().wait();
    QString bulkSaid;
    double bulkSeconds = 0;
    std::thread bulk([&] {
        const Clock::time_point start = Clock::now();
        try {
            db::Connection c("bulk");
            c.open(settings);
            db::BulkInsert insert(c, "dark_keyed", {"n", "pad"});
            // Batches as large as they come: several megabytes each.
            const QString pad(1700, u'x');
            for (int n = 1; n <= 5000; ++n)
                insert.add({n, pad});
            insert.flush();
        } catch (const db::Error& e) {
            bulkSaid = e.text();
        }
        bulkSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    });
    db::Connection c("long");
    c.open(settings);
    const Clock::time_point start = Clock::now();
    EXPECT_NO_THROW(c.execute("INSERT INTO dark_probe SELECT 40 FROM pg_sleep(40)"));
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - start).count(), 40.0);
    EXPECT_EQ(rows(40), 1);
    other.join();
    bulk.join();
    EXPECT_TRUE(holderSaid.isEmpty()) << "the session holding a row for " << kHeldSeconds
                                      << " s was ended: " << holderSaid.toStdString();
    EXPECT_TRUE(bulkSaid.isEmpty()) << "the bulk write was cut after " << bulkSeconds
                                    << " s: " << bulkSaid.toStdString();
    EXPECT_GE(bulkSeconds, kHeldSeconds - 1.0) << "the bulk write met no lock";
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM dark_keyed").toInt(), 5000);
}

}  // namespace
