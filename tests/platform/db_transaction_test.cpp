// Transactions on the run's back end: whose work joins a running transaction,
// steps that fail on their own inside one, and guards that outlive their
// connection.
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "platform/db/waiting.h"
#include "platform/ui/progress_window.h"
#include "support/program_test.h"
#include "support/reading_seats.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <thread>

namespace {

class DbTransaction : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        db::Table t;
        t.name = "tblSteps";
        t.columns = {db::text("CODE", 3).required(), db::integer("QTY")};
        t.primaryKey = {"CODE"};
        db::Schema schema;
        schema.add(t);
        db::createMissing(conn(), schema);
    }

    void insert(const QString& code) { conn().execute("INSERT INTO tblSteps (CODE) VALUES (?)", {code}); }
    QStringList codes()
    {
        QStringList out;
        for (const db::Row& r : conn().query("SELECT CODE FROM tblSteps ORDER BY CODE"))
            out << r.text(0);
        return out;
    }

    // The two roads of a write sent on its own: each adds one to A01's QTY.
    struct Road {
        const char* what;
        std::function<void()> run;
    };
    std::vector<Road> roadsOfAWriteOnItsOwn()
    {
        return {
            {"a statement on its own",
             [this] { conn().execute("UPDATE tblSteps SET QTY = QTY + 1 WHERE CODE = 'A01'"); }},
            {"a prepared statement",
             [this] { db::Statement(conn(), "UPDATE tblSteps SET QTY = QTY + ? WHERE CODE = 'A01'").execute({1}); }},
        };
    }
    int quantity() { return conn().scalar("SELECT QTY FROM tblSteps WHERE CODE = 'A01'").toInt(); }
};

// A run keeps its window repainting while its transaction is open; a save
// from another window (other work) must neither join it nor disturb it.
TEST_F(DbTransaction, OtherWorkIsRefusedWhileATransactionRuns)
{
    {
        db::Transaction run(conn());
        insert("R1");
        {
            db::OwnerScope otherWindow;
            try {
                db::Transaction save(conn());
                FAIL() << "another owner's transaction joined the running one";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.text(), db::busyText());
            }
            EXPECT_THROW(db::Savepoint step(conn()), db::Error);
        }
        // The run's own nested scopes still join, and the refusal cost it nothing.
        {
            db::Transaction inner(conn());
            insert("R2");
            inner.commit();
        }
        run.commit();
    }
    EXPECT_EQ(codes(), (QStringList{"R1", "R2"}));

    // Once the run has ended, the other work writes as usual.
    {
        db::OwnerScope otherWindow;
        db::Transaction save(conn());
        insert("S1");
        save.commit();
    }
    EXPECT_EQ(codes(), (QStringList{"R1", "R2", "S1"}));
}

// Work nested inside other work (an event delivered while a run repaints)
// owns its own transaction when nothing else runs, and its end gives the
// owner back: the outer work's next transaction is its own again.
TEST_F(DbTransaction, NestedWorkOwnsWhatItOpensWhenNothingRuns)
{
    {
        db::OwnerScope event;
        db::Transaction save(conn());
        insert("E1");
        {
            db::Transaction inner(conn());
            insert("E2");
            inner.commit();
        }
        save.commit();
    }
    db::Transaction next(conn());
    insert("N1");
    next.commit();
    EXPECT_EQ(codes(), (QStringList{"E1", "E2", "N1"}));
}

TEST_F(DbTransaction, AnInnerScopeEndingUncommittedFailsTheOuterCommit)
{
    try {
        db::Transaction outer(conn());
        insert("A1");
        {
            db::Transaction inner(conn());
            insert("A2");
            // leaves without commit, as a step that threw would
        }
        insert("A3");
        outer.commit();
        FAIL() << "the outer scope committed half-done work";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.text().contains("undone")) << e.text().toStdString();
    }
    EXPECT_TRUE(codes().isEmpty());
    // The connection is usable again, all or nothing as before.
    db::Transaction tx(conn());
    insert("B1");
    tx.commit();
    EXPECT_EQ(codes(), QStringList{"B1"});
}

// Closing a connection under a running transaction must leave nothing that
// makes the next transaction skip its BEGIN: a row written in it and not
// committed must be gone.
TEST_F(DbTransaction, GuardsThatOutliveTheirConnectionEndNothing)
{
    const db::Settings settings = conn().settings();
    {
        db::Transaction outer(conn());
        insert("C1");
        auto inner = std::make_unique<db::Transaction>(conn());
        conn().close();
        conn().open(settings);
        EXPECT_THROW(inner->commit(), db::Error);  // its work went with the connection
        inner.reset();
        EXPECT_THROW(outer.commit(), db::Error);
    }
    EXPECT_TRUE(codes().isEmpty());
    EXPECT_FALSE(conn().inTransaction());
    {
        db::Transaction fresh(conn());
        EXPECT_TRUE(conn().inTransaction());
        insert("C2");
        // ends without commit: rolled back only if BEGIN was sent
    }
    EXPECT_TRUE(codes().isEmpty());
    {
        db::Transaction fresh(conn());
        insert("C3");
        fresh.commit();
    }
    EXPECT_EQ(codes(), QStringList{"C3"});
}

// A report writes row after row in one transaction; a row that fails is
// undone on its own and the others are kept, on PostgreSQL too (where a
// failed statement would otherwise spoil the rest of the transaction).
TEST_F(DbTransaction, AFailedStepIsUndoneAloneAndTheTransactionGoesOn)
{
    insert("K1");  // committed before: the duplicate below fails
    {
        db::Transaction tx(conn());
        for (const QString code : {"P1", "K1", "P2"}) {
            db::Savepoint step(conn());
            try {
                conn().execute("INSERT INTO tblSteps (CODE, QTY) VALUES (?, ?)", {code + "x", 1});
                insert(code);  // K1 fails here, after the step wrote K1x
                step.release();
            } catch (const db::Error&) {
                // the step rolls back as the guard goes
            }
        }
        tx.commit();
    }
    EXPECT_EQ(codes(), (QStringList{"K1", "P1", "P1x", "P2", "P2x"}));
}

TEST_F(DbTransaction, AStepFailedByAnInnerScopeDoesNotFailTheTransaction)
{
    {
        db::Transaction tx(conn());
        insert("T1");
        {
            db::Savepoint step(conn());
            db::Transaction inner(conn());  // a routine with its own scope
            insert("T2");
            // the routine fails: its scope ends uncommitted, then the step is undone
        }
        insert("T3");
        tx.commit();  // would throw if the inner failure still counted
    }
    EXPECT_EQ(codes(), (QStringList{"T1", "T3"}));
}

TEST_F(DbTransaction, ReleasedStepsStillBelongToTheTransaction)
{
    {
        db::Transaction tx(conn());
        db::Savepoint outerStep(conn());
        insert("U1");
        {
            db::Savepoint innerStep(conn());
            insert("U2");
            innerStep.rollback();
        }
        {
            db::Savepoint innerStep(conn());
            insert("U3");
            innerStep.release();
        }
        outerStep.release();
        EXPECT_EQ(codes(), (QStringList{"U1", "U3"}));
        // not committed: every step goes with the transaction
    }
    EXPECT_TRUE(codes().isEmpty());
}

TEST_F(DbTransaction, AStepNeedsARunningTransaction)
{
    try {
        db::Savepoint step(conn());
        FAIL() << "a step began outside any transaction";
    } catch (const db::Error& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    insert("V1");
    EXPECT_EQ(codes(), QStringList{"V1"});
}

// Two workstations on one SQLite file: a transaction takes the write lock
// when it begins, so it waits for the other's lock rather than failing after
// it has read, and says that it waits. A write sent on its own, on either
// road, waits so too: the waiting window shows, and its Close stops the
// write with nothing written. Only where nothing can show the wait does the
// connection's busy time do the waiting, and a wait in vain is told in the
// program's words. Once the lock is free the same work goes through.
TEST_F(DbTransaction, AnotherWorkstationsLockIsWaitedForAndNamed)
{
    if (conn().backend() != db::Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL locks rows, not the file";
    db::Connection other("second workstation");
    other.open(conn().settings());
    insert("A01");
    // Waited for briefly here; the program waits ten seconds.
    sqlite3_busy_timeout(conn().nativeSqlite(), 50);
    conn().execute("UPDATE tblSteps SET QTY = 0");
    int shown = 0;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = test::topLevel("frmWaiting")) {
            ++shown;
            w->findChild<QPushButton*>("cmdClose")->click();
        }
    });
    for (const Road& road : roadsOfAWriteOnItsOwn()) {
        SCOPED_TRACE(road.what);
        const int before = quantity();
        {
            db::Transaction theirs(other);
            shown = 0;
            closer.start();
            EXPECT_THROW(road.run(), db::WaitStopped);
            closer.stop();
            EXPECT_GT(shown, 0);
            db::registerWaiting({});
            try {
                road.run();
                ADD_FAILURE() << "wrote past the other's lock";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.text(), db::lockedText());
            }
            ui::registerWaitingWindow();
            theirs.commit();
        }
        EXPECT_EQ(quantity(), before);
        EXPECT_EQ(conn().scalar("PRAGMA busy_timeout").toInt(), 50) << "the connection's own wait is back";
        road.run();
        EXPECT_EQ(quantity(), before + 1);
    }
    conn().execute("UPDATE tblSteps SET QTY = 2");

    // A transaction that reads, then writes, waits however long the other
    // writes, its waiting window showing; it goes on once the other is done.
    auto theirs = std::make_unique<db::Transaction>(other);
    other.execute("UPDATE tblSteps SET QTY = 3 WHERE CODE = 'A01'");
    int looks = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!test::topLevel("frmWaiting") || !theirs)
            return;
        // Past the connection's busy time before the other lets go.
        if (++looks < 10)
            return;
        theirs->commit();
        theirs.reset();
    });
    watch.start();
    {
        db::Transaction mine(conn());
        EXPECT_EQ(conn().scalar("SELECT QTY FROM tblSteps WHERE CODE = 'A01'").toInt(), 3);
        conn().execute("UPDATE tblSteps SET QTY = 4 WHERE CODE = 'A01'");
        mine.commit();
    }
    EXPECT_EQ(theirs, nullptr) << "never waited";
    EXPECT_EQ(test::topLevel("frmWaiting"), nullptr);
    EXPECT_EQ(conn().scalar("SELECT QTY FROM tblSteps WHERE CODE = 'A01'").toInt(), 4);
    other.close();
}

// Workstations that only read hold no write lock, though one of them is
// always inside a read: a write on its own beside them never waits in the
// waiting window, which would say that another workstation writes, and never
// gives its place up to a newer read. As a transaction's commit does, it
// keeps new reads out (the seats are seen held back) while the read under
// way ends, and goes in.
TEST_F(DbTransaction, AWriteOnItsOwnGoesInBesideWorkstationsThatOnlyRead)
{
    if (conn().backend() != db::Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL's reads hold back no write";
    insert("A01");
    insert("A02");
    conn().execute("UPDATE tblSteps SET QTY = 0");
    const test::WaitsClosed waits;
    test::ReadingSeats seats(db::sqliteFile(conn().settings(), conn().settings().database),
                             "SELECT CODE FROM tblSteps");
    ASSERT_TRUE(seats.failure().isEmpty()) << seats.failure().toStdString();
    for (const Road& road : roadsOfAWriteOnItsOwn()) {
        SCOPED_TRACE(road.what);
        const int before = quantity();
        EXPECT_NO_THROW(road.run());
        EXPECT_EQ(quantity(), before + 1);
    }
    EXPECT_EQ(waits.shown(), 0) << "waited in the window while no workstation wrote";
    EXPECT_GT(seats.heldBack(), 0) << "new reads were never kept out";
    EXPECT_TRUE(seats.failure().isEmpty()) << seats.failure().toStdString();
}

// Updates marks itself on SQLite even when, at that instant, a waiting
// run's probe holds the mark's lock: a run waiting beside it can then say
// that the database is being brought up to date.
TEST_F(DbTransaction, UpdatesIsMarkedThoughAProbeHoldsTheMarkForAnInstant)
{
    if (conn().backend() != db::Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL's runs wait for the schema's lock itself";
    {
        db::UpdatingMark made(conn());
    }  // the mark's file, as the first Updates leaves it
    ASSERT_FALSE(db::updatesRunning(conn()));
    const QByteArray file = (db::sqliteFile(conn().settings(), conn().settings().database) + "-updating").toUtf8();
    sqlite3* probe = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.constData(), &probe, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(probe, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The probe lets go a moment later, as updatesRunning's does.
    std::thread letGo([probe] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sqlite3_close(probe);
    });
    db::UpdatingMark updating(conn());
    letGo.join();
    EXPECT_TRUE(db::updatesRunning(conn()));
}

// Every system user who may write the database may run Updates, and so
// must be able to take its mark: the one an earlier release left as its
// first user's own (0644) as well, since Updates holds the database's write
// lock, and so no other Updates holds the mark, when it takes it. The mark is
// left shared as the database is.
TEST_F(DbTransaction, UpdatesIsMarkedWhicheverSystemUserRunsIt)
{
    if (conn().backend() != db::Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL's runs wait for the schema's lock itself";
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as another system user needs root";
    // The office's payroll group (the test takes nogroup) may write the
    // database and its folder; the test's own folder lets it through.
    const gid_t payrollGroup = 65534;
    const uid_t clerk = 65534;
    const QByteArray database = db::sqliteFile(conn().settings(), conn().settings().database).toUtf8();
    const QByteArray databaseFolder = QFileInfo(QString::fromUtf8(database)).absolutePath().toUtf8();
    const QByteArray mark = database + "-updating";
    ASSERT_EQ(::chmod(folder().toUtf8().constData(), 0711), 0);
    ASSERT_EQ(::chown(databaseFolder.constData(), 0, payrollGroup), 0);
    ASSERT_EQ(::chmod(databaseFolder.constData(), 0770), 0);
    ASSERT_EQ(::chown(database.constData(), 0, payrollGroup), 0);
    ASSERT_EQ(::chmod(database.constData(), 0660), 0);

    // The mark as the first Updates of an earlier release left it.
    {
        db::UpdatingMark made(conn());
    }
    ASSERT_EQ(::chown(mark.constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(mark.constData(), 0644), 0);

    struct AsClerk {
        bool on = setegid(payrollGroup) == 0 && seteuid(clerk) == 0;
        ~AsClerk()
        {
            EXPECT_EQ(seteuid(0), 0);
            EXPECT_EQ(setegid(0), 0);
        }
    };
    {
        AsClerk as;
        ASSERT_TRUE(as.on) << "cannot act as another system user";
        db::UpdatingMark clerksUpdates(conn());
        EXPECT_TRUE(db::updatesRunning(conn())) << "the clerk's Updates went unmarked";
    }
    EXPECT_FALSE(db::updatesRunning(conn()));
    struct stat shared {};
    ASSERT_EQ(::stat(mark.constData(), &shared), 0);
    EXPECT_EQ(shared.st_mode & 0777, 0660u);
    EXPECT_EQ(shared.st_gid, payrollGroup);

    // And the first user takes the mark the clerk made.
    db::UpdatingMark firstUsersUpdates(conn());
    AsClerk as;
    ASSERT_TRUE(as.on);
    EXPECT_TRUE(db::updatesRunning(conn()));
}

}  // namespace
