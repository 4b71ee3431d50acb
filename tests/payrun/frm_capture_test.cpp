// The pay-run window: its boxes in order in both modes, a stopped run that
// keeps the window, and a failed run that reports once and changes nothing.
#include "payrun/frm_capture.h"
#include "masters/employee_search.h"
#include "pay_run_fixture.h"
#include "platform/db/schema.h"
#include "platform/db/waiting.h"
#include "platform/db/work_lock.h"
#include "platform/ui/screen_fit.h"
#include "seat.h"
#include "shell/globals.h"
#include "shell/openers.h"
#include "support/db_faults.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using namespace payrun;
using namespace payrun::testing;

// The size a window of this name had as it came on screen.
class ShownSize : public QObject {
public:
    explicit ShownSize(const QString& name) : name_(name) { QApplication::instance()->installEventFilter(this); }
    ~ShownSize() override { QApplication::instance()->removeEventFilter(this); }
    QSize size;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == name_ && !size.isValid())
            size = static_cast<QWidget*>(watched)->size();
        return false;
    }

private:
    QString name_;
};

class CaptureWindow : public PayRunTest {
protected:
    void SetUp() override
    {
        PayRunTest::SetUp();
        employee("E01", QDate(2015, 1, 1));
        payMaster("E01");
        workedAttendance("E01");
    }

    frmCapture* open(bool capture) { return openCapture(capture); }

    // Another workstation's capture of June.
    MonthRunRequest capturedElsewhere()
    {
        MonthRunRequest theirs(june());
        theirs.mode = RunMode::Capture;
        theirs.today = QDate(2021, 7, 2);
        return theirs;
    }
    // That press started and held at its first step of writing, the month
    // locked.
    std::unique_ptr<Seat> heldWriting(const MonthRunRequest& theirs)
    {
        auto other = std::make_unique<Seat>(conn().settings(), theirs);
        other->holdWhenWriting();
        other->start();
        return other;
    }

    void expect(const QString& text, ui::Icon icon, ui::Answer answer = ui::Answer::Ok)
    {
        messages->expect({text, false, answer, QString(), icon});
    }

    // Presses Capture over the captured month (keeping its data) and, once
    // the progress says why the run waits and `looked` has seen the window,
    // stops it with Close. Returns what the progress said; the run must end
    // as cancelled.
    QString pressStoppedWhileWaiting(frmCapture* w, const std::function<bool(QWidget*, QLabel*)>& looked)
    {
        QString told;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* progress = w->runProgressWindow();
            auto* status = progress ? progress->findChild<QLabel*>("lblStatus") : nullptr;
            if (!status || status->text().isEmpty() || !looked(progress, status))
                return;
            told = status->text();
            watch.stop();
            progress->findChild<QPushButton*>("cmdClose")->click();
        });
        watch.start();
        expect("You have already imported data.Do you want to overwrite ?", ui::Icon::Question, ui::Answer::No);
        expect(kRunCancelled, ui::Icon::Information);
        w->cmdOk->click();
        messages->verify();
        return told;
    }
};

TEST_F(CaptureWindow, CapturesThenProcessesTheMonth)
{
    frmCapture* w = open(true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Capturing Data");
    EXPECT_EQ(w->cmdOk->text(), "&Capture");
    EXPECT_EQ(w->txtDateTo->date(), QDate(2021, 6, 30));
    expect("You have already imported data.Do you want to overwrite ?", ui::Icon::Question, ui::Answer::No);
    expect("Capturing data successful of June  2021", ui::Icon::Question);
    w->cmdOk->click();
    messages->verify();
    EXPECT_EQ(monthRow("E01").number("VSALARY"), 14000);

    frmCapture* p = open(false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Processing Data");
    EXPECT_EQ(p->cmdOk->text(), "Process");
    expect("Data has already been capture for the specified period. Do you want to overwrite it ?", ui::Icon::Question,
           ui::Answer::No);
    expect("Processing data successful of June  2021", ui::Icon::Question);
    p->cmdOk->click();
    messages->verify();
}

TEST_F(CaptureWindow, F2PutsTheEmployeePickedIntoBothPaycodeBoxes)
{
    frmCapture* w = open(true);
    ASSERT_NE(w, nullptr);
    shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
    windows->onModal("frmSearch", [](QDialog* d) { qobject_cast<masters::frmSearch*>(d)->cmdOK->click(); });
    QTest::keyClick(w->txtPaycodeFrom, Qt::Key_F2);
    EXPECT_EQ(masters::searchState().gintSearchCaller, 15);
    EXPECT_EQ(w->txtPaycodeFrom->text(), "E01");
    EXPECT_EQ(w->txtPaycodeTo->text(), "E01");
}

TEST_F(CaptureWindow, StopsWithItsMessagesAndKeepsTheWindow)
{
    frmCapture* w = open(false);
    ASSERT_NE(w, nullptr);
    // One code typed selects that employee alone.
    w->txtPaycodeFrom->setText("E01");
    w->txtPaycodeFrom_LostFocus();
    EXPECT_EQ(w->txtPaycodeTo->text(), "E01");
    expect("Please capture data for June 2021", ui::Icon::Information);
    w->cmdOk->click();
    messages->verify();
    EXPECT_TRUE(w->isVisible());

    w->txtDateTo->setDate(QDate(2021, 5, 1));
    expect("Invalid a, Pl. verify", ui::Icon::Information);
    w->cmdOk->click();
    messages->verify();
    EXPECT_EQ(w->txtDateTo->date(), QDate::currentDate());

    w->txtPaycodeFrom->clear();
    expect("Paycode should not be empty", ui::Icon::Information);
    w->cmdOk->click();
    messages->verify();
}

TEST_F(CaptureWindow, TheRunWritesUnderAnApplicationModalProgressWhoseCloseCancels)
{
    frmCapture* w = open(true);
    ASSERT_NE(w, nullptr);
    const QStringList before = dump();
    // Seen at the run's first progress, while its transaction is open.
    bool seen = false;
    QTimer::singleShot(0, w, [&] {
        QWidget* progress = w->runProgressWindow();
        ASSERT_NE(progress, nullptr);
        seen = true;
        EXPECT_TRUE(progress->isVisible());
        EXPECT_EQ(progress->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(QApplication::activeModalWidget(), progress);
        progress->findChild<QPushButton*>("cmdClose")->click();
    });
    expect("You have already imported data.Do you want to overwrite ?", ui::Icon::Question, ui::Answer::Yes);
    expect("The run was cancelled. Nothing has been changed.", ui::Icon::Information);
    w->cmdOk->click();
    messages->verify();
    EXPECT_TRUE(seen);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(w->runProgressWindow(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->cmdOk->isEnabled());
}

// While another workstation runs June's pay, a press over June waits for
// it: the progress says why, and Close stops the run there and then, before
// the other run has ended, with nothing changed.
TEST_F(CaptureWindow, APressWaitingForAnotherWorkstationSaysSoAndCloseStopsIt)
{
    const MonthRunRequest theirs = capturedElsewhere();
    const std::unique_ptr<Seat> other = heldWriting(theirs);
    ASSERT_TRUE(other->waitUntilWriting()) << other->failure.toStdString();

    frmCapture* w = open(true);
    ASSERT_NE(w, nullptr);
    bool otherOverWhenStopped = true;
    ShownSize shown("RunProgress");
    const QString told = pressStoppedWhileWaiting(w, [&](QWidget* progress, QLabel* status) {
        if (status->text() != waitingText(QDate(2021, 6, 1)))
            return false;
        otherOverWhenStopped = other->over();
        // The whole text shows, wrapped: drawn as the label draws it, its
        // lines lie within the label, in the size the window had when it
        // came on screen (a fixed-size window is not grown by the desktop
        // afterwards), and the window with its frame fits a laptop's screen.
        const int flags = int(status->alignment()) | (status->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect room = status->contentsRect();
        const QRect drawn = status->fontMetrics().boundingRect(QRect(room.topLeft(), QSize(room.width(), 10000)), flags,
                                                               status->text());
        EXPECT_GT(drawn.height(), status->fontMetrics().lineSpacing()) << "on one line";
        EXPECT_LE(drawn.width(), room.width());
        EXPECT_LE(drawn.height(), room.height());
        EXPECT_TRUE(progress->rect().contains(QRect(status->mapTo(progress, QPoint()), status->size())));
        EXPECT_EQ(progress->size(), shown.size);
        const QSize outer = progress->size().grownBy(ui::kFrameAllowance);
        EXPECT_LE(outer.width(), 1366);
        EXPECT_LE(outer.height(), 768);
        return true;
    });
    EXPECT_EQ(told,
              "Another workstation is running the pay of June 2021. This run waits until it has finished; "
              "Close stops it.");
    EXPECT_FALSE(otherOverWhenStopped);
    EXPECT_TRUE(w->isVisible());

    // Only the other workstation's press changed the month: the same press
    // alone leaves it so.
    other->join();
    ASSERT_EQ(other->end, RunEnd::Done) << other->failure.toStdString();
    const QStringList afterBoth = dump();
    for (const QString& t : {book().payResult, book().reimbursh, book().payRegister, book().payBonus})
        conn().execute("DELETE FROM " + t);
    workedAttendance("E01");
    RunOperator yes;
    yes.ask = [](RunQuestion) { return true; };
    ASSERT_EQ(runPayMonth(conn(), {}, theirs, yes).end, RunEnd::Done);
    EXPECT_EQ(dump(), afterBoth);
}

// The server ends this workstation's session (a restart, an administrator)
// while its press waits for another workstation's run of the month: the press
// says so once, in the words every command uses for a server it lost, with
// nothing changed, and the window is ready for the next press.
TEST_F(CaptureWindow, ASessionTheServerEndsWhileThePressWaitsIsSaidOnce)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a SQLite file has no server to end the session";
    const MonthRunRequest theirs = capturedElsewhere();
    const std::unique_ptr<Seat> other = heldWriting(theirs);
    ASSERT_TRUE(other->waitUntilWriting()) << other->failure.toStdString();

    frmCapture* w = open(true);
    ASSERT_NE(w, nullptr);
    const int session = conn().scalar("SELECT pg_backend_pid()").toInt();
    db::Connection server("server administrator");
    server.open(conn().settings());
    bool ended = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* progress = w->runProgressWindow();
        auto* status = progress ? progress->findChild<QLabel*>("lblStatus") : nullptr;
        if (ended || !status || status->text() != waitingText(QDate(2021, 6, 1)))
            return;
        ended = server.scalar("SELECT pg_terminate_backend(?)", {session}).toBool();
    });
    watch.start();
    expect("You have already imported data.Do you want to overwrite ?", ui::Icon::Question, ui::Answer::No);
    messages->expectContaining(db::unreachableText(QString()));
    w->cmdOk->click();
    messages->verify();
    ASSERT_TRUE(ended);
    ASSERT_FALSE(messages->shown().empty());
    EXPECT_TRUE(messages->shown().back().text.startsWith(db::unreachableText(QString())))
        << messages->shown().back().text.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->cmdOk->isEnabled());
    EXPECT_EQ(w->runProgressWindow(), nullptr);
    other->join();
    ASSERT_EQ(other->end, RunEnd::Done) << other->failure.toStdString();
    server.close();
}

// While another workstation's Updates brings the database up to date, a
// press waits for it: the progress says that, not that someone runs a
// month's pay, and Close stops the press with nothing changed.
TEST_F(CaptureWindow, APressWaitingForUpdatesSaysTheDatabaseIsBeingBroughtUpToDate)
{
    const QStringList before = dump();
    // What Updates holds while it changes tables.
    db::Connection updates("updating workstation");
    updates.open(conn().settings());
    db::Transaction theirs(updates);
    ASSERT_TRUE(db::takeWorkLock(updates, db::schemaLock(db::LockMode::Exclusive), {}));
    std::optional<db::UpdatingMark> mark(std::in_place, updates);

    frmCapture* w = open(true);
    ASSERT_NE(w, nullptr);
    const QString told = pressStoppedWhileWaiting(w, [](QWidget*, QLabel*) { return true; });
    EXPECT_EQ(told,
              "Another workstation is bringing the database up to date (Updates). This run waits until it has "
              "finished; Close stops it.");
    EXPECT_TRUE(w->isVisible());
    mark.reset();
    theirs.commit();
    updates.close();
    EXPECT_EQ(dump(), before);
}

// A database error in any step of a press: the box says in the program's
// words that the run was undone and can be run again, with the database's
// reason beside it, and the month is as it was.
TEST_F(CaptureWindow, ADatabaseErrorSaysTheRunWasUndoneAndCanBeRunAgain)
{
    struct Case {
        const char* what;
        bool capture;
        const char* table;
        const char* event;
        QString told;
    };
    const QString undone =
        " could not be completed and was undone: nothing has been changed. It can be run again.\n\n"
        "The database reported: ";
    const Case cases[] = {
        {"the capture cannot write the register", true, "tblpayregister", "INSERT",
         "Capturing data of June 2021" + undone},
        {"the processing cannot write the reimbursements", false, "PAY_REIMURSH", "UPDATE",
         "Processing data of June 2021" + undone},
    };
    captureAndProcess();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::refuseWrites(conn(), c.table, c.event);
        const QStringList before = dump();
        frmCapture* w = open(c.capture);
        ASSERT_NE(w, nullptr);
        expect("Data has already been capture for the specified period. Do you want to overwrite it ?",
               ui::Icon::Question, ui::Answer::Yes);
        if (c.capture)
            expect("You have already imported data.Do you want to overwrite ?", ui::Icon::Question, ui::Answer::Yes);
        messages->expect({c.told, true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Critical});
        w->cmdOk->click();
        messages->verify();
        ASSERT_FALSE(messages->shown().empty());
        const QString box = messages->shown().back().text;
        EXPECT_TRUE(box.startsWith(c.told)) << box.toStdString();
        EXPECT_TRUE(box.contains("refused by the test")) << box.toStdString();
        EXPECT_EQ(dump(), before);
        EXPECT_TRUE(w->isVisible());
        w->close();
        conn().execute(QStringLiteral("DROP TRIGGER refuse_%1_%2%3")
                           .arg(QString(c.table).toLower(), QString(c.event).toLower(),
                                conn().backend() == db::Backend::SQLite ? "" : " ON " + QString(c.table)));
    }
}

// A press whose session the server ends in the middle of its bulk copy (an
// administrator, a restart): the box says so in the program's words, with
// the server's reason and where it stopped (the table, the line, the row's
// paycode), but never the row the server quotes there, whose figures are an
// employee's pay. Cut at E01's row by a trigger that ends its own session:
// on the month rows of a first capture, and, for a capture over the
// captured month, on the staging table its rows go through (a trigger put on
// each such table as it is made).
TEST_F(CaptureWindow, ASessionEndedDuringTheBulkCopyIsToldWithoutTheRowsFigures)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a SQLite file has no server to end the session";
    struct Case {
        const char* what;
        bool captured;  // the month captured before the press
    };
    const Case cases[] = {{"a first capture", false}, {"a capture over the captured month", true}};
    // E01's figures as the row carries them: the month and the pay master's
    // basic, DA, HRA, conveyance, medical and TDS rates (none of the box's
    // own words holds one).
    const QStringList figures = {"2021-06-01", "15000", "3000", "6000", "1600", "1250", "1000"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& t : {book().payResult, book().reimbursh, book().payBonus})
            conn().execute("DELETE FROM " + t);
        if (c.captured)
            captureAndProcess();
        const QStringList before = dump();
        conn().execute(
            "CREATE FUNCTION end_own_session() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF to_jsonb(NEW)->>'paycode' = 'E01' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
            "RETURN NEW; END $$");
        if (!c.captured) {
            conn().execute("CREATE TRIGGER end_own_session BEFORE INSERT ON " + book().payResult +
                           " FOR EACH ROW EXECUTE FUNCTION end_own_session()");
        } else {
            conn().execute(
                "CREATE FUNCTION staging_ends_session() RETURNS event_trigger LANGUAGE plpgsql AS $$ "
                "DECLARE made record; BEGIN "
                "FOR made IN SELECT object_identity FROM pg_event_trigger_ddl_commands() LOOP "
                "EXECUTE 'CREATE TRIGGER end_own_session BEFORE INSERT ON ' || made.object_identity || "
                "' FOR EACH ROW EXECUTE FUNCTION end_own_session()'; END LOOP; END $$");
            conn().execute(
                "CREATE EVENT TRIGGER staging_ends_session ON ddl_command_end WHEN TAG IN ('CREATE TABLE AS') "
                "EXECUTE FUNCTION staging_ends_session()");
        }
        frmCapture* w = open(true);
        ASSERT_NE(w, nullptr);
        if (c.captured)
            expect("Data has already been capture for the specified period. Do you want to overwrite it ?",
                   ui::Icon::Question, ui::Answer::Yes);
        expect("You have already imported data.Do you want to overwrite ?", ui::Icon::Question, ui::Answer::No);
        messages->expectContaining(db::unreachableText(QString()));
        w->cmdOk->click();
        messages->verify();
        ASSERT_FALSE(messages->shown().empty());
        const QString box = messages->shown().back().text;
        EXPECT_TRUE(box.startsWith(db::unreachableText(QString()))) << box.toStdString();
        EXPECT_TRUE(box.contains("terminating connection due to administrator command")) << box.toStdString();
        EXPECT_TRUE(box.contains("COPY " + book().payResult + ", line 1", Qt::CaseInsensitive)) << box.toStdString();
        EXPECT_TRUE(box.contains("PAYCODE E01")) << box.toStdString();
        EXPECT_FALSE(box.contains(u'\t')) << box.toStdString();
        for (const QString& figure : figures)
            EXPECT_FALSE(box.contains(figure)) << figure.toStdString() << " in " << box.toStdString();
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->cmdOk->isEnabled());
        w->close();
        // The next command connects again; the press changed nothing.
        conn().execute("DROP FUNCTION end_own_session() CASCADE");
        if (c.captured)
            conn().execute("DROP FUNCTION staging_ends_session() CASCADE");
        EXPECT_EQ(dump(), before);
    }
}

// The pay formulas cannot be read while a press prices the month (a lock
// the server gave up on, a lost connection; here the table is renamed away
// for the length of the press): the run is undone and says so in the
// program's words, the progress goes, and every window takes input again.
TEST_F(CaptureWindow, AnUnreadableFormulaTableUndoesThePressAndFreesTheWindows)
{
    struct Case {
        const char* what;
        bool capture;
        QString work;
    };
    const Case cases[] = {
        {"a capture", true, "Capturing data of June 2021"},
        {"a processing", false, "Processing data of June 2021"},
    };
    // E01's third earning is priced by the formula W, so pricing him reads
    // the formulas.
    conn().execute("UPDATE " + book().payMaster + " SET VIT_3 = 'W'");
    captureAndProcess();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = dump();
        frmCapture* w = open(c.capture);
        ASSERT_NE(w, nullptr);
        QPointer<frmCapture> alive(w);
        expect("Data has already been capture for the specified period. Do you want to overwrite it ?",
               ui::Icon::Question, ui::Answer::Yes);
        if (c.capture)
            expect("You have already imported data.Do you want to overwrite ?", ui::Icon::Question, ui::Answer::No);
        messages->expect({c.work + " could not be completed and was undone: nothing has been changed. It can be run "
                                   "again.\n\nThe database reported: ",
                          true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Critical});
        conn().execute("ALTER TABLE pay_formula RENAME TO pay_formula_away");
        w->cmdOk->click();
        conn().execute("ALTER TABLE pay_formula_away RENAME TO pay_formula");
        messages->verify();
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(w->runProgressWindow(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(w->cmdOk->isEnabled());
        // The window closes, and the main window's command opens another.
        EXPECT_TRUE(w->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
        frmCapture* again = open(true);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->close());
    }
}

TEST_F(CaptureWindow, AFormulaFaultShowsOneBoxAndWritesNothing)
{
    insert("pay_formula", {{"CODE", "Z"}, {"FORM", " ( BASIC / LATE ) "}});
    conn().execute("UPDATE " + book().payMaster + " SET VIT_3 = 'Z'");
    const QStringList before = dump();
    frmCapture* w = open(true);
    ASSERT_NE(w, nullptr);
    expect("You have already imported data.Do you want to overwrite ?", ui::Icon::Question, ui::Answer::No);
    expect("11  -> RXFormulaCal \nDivision by zero\nFormula Z, Paycode E01", ui::Icon::Critical);
    w->cmdOk->click();
    messages->verify();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->cmdOk->isEnabled());
    EXPECT_EQ(dump(), before);
}

}  // namespace
