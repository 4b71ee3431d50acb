// What another workstation, or the server, does to this workstation's work.
// A write that finds another workstation's writing holding the SQLite file
// says so in a window of its own and stops when asked, having written
// nothing; and a connection that the server ended is opened again by the
// next command, which then works as before.
#include "pay_run_fixture.h"
#include "paybook/heads.h"
#include "payrun/frm_capture.h"
#include "paysetup/formula_store.h"
#include "paysetup/head_clearing.h"
#include "paysetup/payroll_setup.h"
#include "platform/db/waiting.h"
#include "platform/ui/progress_window.h"
#include "reports/pipeline.h"
#include "settlement/gratuity.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "support/waiting_watch.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace {

using namespace payrun;
using namespace payrun::testing;
using test::WaitingWatch;

class Seats : public PayRunTest {
protected:
    void SetUp() override
    {
        PayRunTest::SetUp();
        test::loginAsAdministrator();
        employee("E01", QDate(2015, 1, 1));
        payMaster("E01", {{"GRADUTY_ALLOWED", "Y"}});
        workedAttendance("E01");
    }

    // Presses Capture over June, already captured, keeping its data: the
    // month is captured again.
    void captureJuneAgain(frmCapture* w)
    {
        messages->expect({"You have already imported data.Do you want to overwrite ?", false, ui::Answer::No, QString(),
                          ui::Icon::Question});
        messages->expect(
            {"Capturing data successful of June  2021", false, ui::Answer::Ok, QString(), ui::Icon::Question});
        w->cmdOk->click();
        messages->verify();
    }

    // Everything the three writes below could touch.
    QStringList written() { return dump({book().payMaster, "PAY_GRATUITY", "pay_setup", "pay_formula"}); }

    struct Work {
        const char* what;
        std::function<void()> run;
    };
    std::vector<Work> writes()
    {
        return {
            {"a save of the payroll setup",
             [this] {
                 auto setup = paysetup::loadPayrollSetup(conn());
                 ASSERT_TRUE(setup.has_value());
                 setup->pfAc02 = "1.5";
                 paysetup::applyPayrollSetup(conn(), *setup);
             }},
            {"a gratuity run",
             [this] { settlement::runGratuity(conn(), book(), QDate(2021, 6, 30), shell::loginEmployeeColumns()); }},
            {"a head clearing",
             [this] { paysetup::clearHeads(conn(), paysetup::HeadKind::Earning, {1}, shell::loginEmployeeColumns()); }},
            // One statement, outside any transaction.
            {"a formula's save", [this] { paysetup::insertFormula(conn(), "Q", "( BASIC * 2 )"); }},
        };
    }
};

TEST_F(Seats, AWriteWaitingForAnotherWorkstationSaysSoAndCloseStopsIt)
{
    if (conn().backend() != db::Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL has no write lock over the whole database";
    const QVariant busyWait = scalar("PRAGMA busy_timeout");
    db::Connection other("second workstation");
    other.open(conn().settings());
    for (const Work& work : writes()) {
        SCOPED_TRACE(work.what);
        const QStringList before = written();
        {
            db::Transaction theirs(other);
            other.execute("UPDATE tblEmployee SET EMPNAME = 'HELD' WHERE PAYCODE = 'E01'");
            WaitingWatch watch([](QWidget* w) { w->findChild<QPushButton*>("cmdClose")->click(); });
            EXPECT_THROW(work.run(), db::WaitStopped);
            EXPECT_EQ(watch.shown, 1);
            EXPECT_EQ(watch.told, ui::waitingText());
            EXPECT_TRUE(watch.modal);
            theirs.commit();
        }
        EXPECT_EQ(test::topLevel("frmWaiting"), nullptr);
        EXPECT_EQ(written(), before) << "the stopped work wrote nothing";
        EXPECT_EQ(scalar("PRAGMA busy_timeout"), busyWait) << "the connection's own wait is back";

        // Waited for until the other workstation has finished, it writes.
        auto theirs = std::make_unique<db::Transaction>(other);
        other.execute("UPDATE tblEmployee SET EMPNAME = 'HELD AGAIN' WHERE PAYCODE = 'E01'");
        WaitingWatch watch([&](QWidget*) { theirs->commit(); });
        work.run();
        EXPECT_EQ(watch.shown, 1);
        EXPECT_EQ(test::topLevel("frmWaiting"), nullptr);
        EXPECT_NE(written(), before);
    }
    other.close();
}

// Ends this workstation's own session on the server, as a restart or an
// administrator does, and waits until the server has let it go.
void endSession(db::Connection& mine)
{
    const int pid = mine.scalar("SELECT pg_backend_pid()").toInt();
    db::Connection server("server administrator");
    server.open(mine.settings());
    ASSERT_TRUE(server.scalar("SELECT pg_terminate_backend(?)", {pid}).toBool());
    for (int look = 0; look < 500 && server.exists("SELECT 1 FROM pg_stat_activity WHERE pid = ?", {pid}); ++look)
        QThread::msleep(10);
    server.close();
}

// The server takes no connection to the database for a while.
struct Refused {
    db::Connection server{"server administrator"};
    QString database;
    explicit Refused(const db::Settings& s) : database(s.database.toLower())
    {
        server.openServer(s);
        server.execute("ALTER DATABASE " + database + " WITH ALLOW_CONNECTIONS false");
    }
    ~Refused() { server.execute("ALTER DATABASE " + database + " WITH ALLOW_CONNECTIONS true"); }
};

// After the server ended the session, a command that begins with a read or
// a transaction or a write on its own works at once (a capture through its
// window, a save, a report), on a new session set up as at login.
TEST_F(Seats, ACommandAfterTheServerEndedTheSessionConnectsAgain)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a SQLite file has no server to end the session";
    const int before = conn().scalar("SELECT pg_backend_pid()").toInt();

    endSession(conn());
    frmCapture* w = openCapture(true);
    ASSERT_NE(w, nullptr);
    captureJuneAgain(w);
    // The month row is written; its figures are the pay run's own tests'.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + book().payResult + " WHERE PAYCODE = 'E01'").toInt(), 1);
    EXPECT_NE(conn().scalar("SELECT pg_backend_pid()").toInt(), before) << "a new session";
    EXPECT_EQ(conn().scalar("SELECT current_setting('client_min_messages')").toString(), "warning");

    endSession(conn());
    auto setup = paysetup::loadPayrollSetup(conn());
    ASSERT_TRUE(setup.has_value());
    setup->pfAc02 = "1.5";
    paysetup::applyPayrollSetup(conn(), *setup);
    EXPECT_DOUBLE_EQ(scalar("SELECT PFAC02 FROM pay_setup").toDouble(), 1.5);

    // A report whose first statement is a write on its own: the session's
    // end is found before the write goes, so the write is sent once, on the
    // new session.
    endSession(conn());
    reports::fillMonthRows(conn(), book(), QDate(2021, 6, 30), {});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_temp").toInt(), 1);
}

// When the server cannot be reached, the command says so and how to go on,
// and has changed nothing; once the server takes connections again, the
// next command works.
TEST_F(Seats, ACommandThatCannotConnectAgainSaysTheServerCannotBeReached)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a SQLite file has no server to end the session";
    endSession(conn());
    {
        Refused refused(conn().settings());
        try {
            paysetup::clearHeads(conn(), paysetup::HeadKind::Earning, {1}, shell::loginEmployeeColumns());
            ADD_FAILURE() << "wrote without a connection";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.text().startsWith(db::unreachableText(QString()))) << e.text().toStdString();
        }
    }
    const QString firstEarning = "SELECT " + paybook::earningHead(1).rate + " FROM " + book().payMaster;
    EXPECT_EQ(scalar(firstEarning).toDouble(), 500) << "nothing was cleared";
    paysetup::clearHeads(conn(), paysetup::HeadKind::Earning, {1}, shell::loginEmployeeColumns());
    EXPECT_EQ(scalar(firstEarning).toDouble(), 0);
}

// A capture pressed while the server is out of reach (stopped: it takes no
// connection, the payroll database's nor the server's own) says so in the
// words every command uses, with nothing changed, and the program stays; the
// same press once the server is back captures the month.
TEST_F(Seats, ACapturePressedWhileTheServerIsOutOfReachLeavesTheProgramReady)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a SQLite file has no server to lose";
    const QStringList before = dump({book().payResult, book().payRegister});
    frmCapture* w = openCapture(true);
    ASSERT_NE(w, nullptr);
    endSession(conn());
    {
        Refused refused(conn().settings());
        // What the program's settings name: a port no server listens on.
        struct Stopped {
            QString server = shell::g().gstrServerName;
            Stopped() { shell::g().gstrServerName = "127.0.0.1:1"; }
            ~Stopped() { shell::g().gstrServerName = server; }
        } stopped;
        messages->expect({db::unreachableText(QString()), true, ui::Answer::Ok, QString(), ui::Icon::Critical});
        w->cmdOk->click();
        messages->verify();
    }
    EXPECT_FALSE(ended.has_value()) << "the program ended";
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->cmdOk->isEnabled());
    EXPECT_EQ(dump({book().payResult, book().payRegister}), before);

    captureJuneAgain(w);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + book().payResult + " WHERE PAYCODE = 'E01'").toInt(), 1);
}

}  // namespace
