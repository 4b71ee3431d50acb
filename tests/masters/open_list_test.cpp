// A list left open on one workstation, as a clerk leaves it while doing
// something else, keeps no other workstation from writing: a write on its
// own, a write in a transaction and a first login (which stores the
// password's hash) go in at once, without the window that says another
// workstation is writing; and the list still reads on to its last row.
#include "masters_fixture.h"

#include "platform/db/schema.h"
#include "platform/db/waiting.h"
#include "shell/passwords.h"
#include "support/db_faults.h"
#include "support/held_open.h"
#include "support/own_server.h"
#include "support/waiting_watch.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <cstring>
#include <optional>

namespace {

class OpenList : public test::MastersTest {
protected:
    static constexpr int kRows = 3000;

    void SetUp() override
    {
        MastersTest::SetUp();
        if (IsSkipped())
            return;
        other.open(conn().settings());
    }
    void TearDown() override
    {
        other.close();
        MastersTest::TearDown();
    }

    // Holidays of company C01, one a day from 1 January 2001.
    void holidays()
    {
        db::Transaction t(conn());
        db::BulkInsert rows(conn(), "Holiday", {"HDate", "HOLIDAY", "CompanyCode", "DepartmentCode"});
        for (int i = 0; i < kRows; ++i)
            rows.add({QDate(2001, 1, 1).addDays(i), QString("Holiday %1").arg(i + 1), "C01", "D01"});
        rows.flush();
        t.commit();
    }

    // Employees E100001 onwards in department D01, each with a pay master row.
    void employees(int count = kRows)
    {
        insert("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'STORES')");
        db::Transaction t(conn());
        db::BulkInsert rows(conn(), "tblEmployee", {"PAYCODE", "EMPNAME", "COMPANYCODE", "DEPARTMENTCODE"});
        for (int i = 1; i <= count; ++i)
            rows.add({QString("E%1").arg(100000 + i), QString("Worker %1").arg(i), "C01", "D01"});
        rows.flush();
        insert("INSERT INTO pay_master (PAYCODE) SELECT PAYCODE FROM tblEmployee");
        t.commit();
    }

    // Reads the open list on to its end as the clerk does: the scroll bar
    // pulled to its foot.
    static void scrollToTheEnd(masters::frmBrowse* b)
    {
        QScrollBar* bar = b->GrdBrowse->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }

    QStringList column(masters::frmBrowse* b, int c)
    {
        QStringList texts;
        for (int row = 0; row < b->rowCount(); ++row)
            texts << b->DcBrowse->text(row, c);
        return texts;
    }

    // The employee another workstation adds as number `i` (E100000 + i), with
    // the pay master row that lists it.
    void addedByTheOther(int i)
    {
        const QString paycode = QString("E%1").arg(100000 + i);
        other.execute(
            "INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE) VALUES (?, ?, "
            "'C01', 'D01')",
            {paycode, QString("Worker %1").arg(i)});
        other.execute("INSERT INTO pay_master (PAYCODE) VALUES (?)", {paycode});
    }

    // Finds a paycode through Find, as the clerk does.
    void find(masters::frmBrowse* b, const QString& paycode)
    {
        answerInputBox(paycode);
        b->cmdFind->click();
        QCoreApplication::processEvents();
    }

    static int paycodeColumn(masters::frmBrowse* b)
    {
        for (int c = 0; c < b->DcBrowse->columnCount(); ++c)
            if (b->DcBrowse->headerData(c, Qt::Horizontal).toString().compare("Paycode", Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }

    db::Connection other{"second workstation"};
};

using test::ReadingStopped;

TEST_F(OpenList, AnotherWorkstationWritesAtOnceAndTheListReadsOnToItsEnd)
{
    holidays();
    browse(18, [&](masters::frmBrowse* b) {
        const int opened = b->readRows();
        ASSERT_GT(opened, 0);
        ASSERT_LT(opened, kRows) << "the list opens on its first page";
        EXPECT_EQ(b->rowCount(), kRows) << "and knows how long it is";
        EXPECT_EQ(test::heldOpen(conn()), "") << "the open list";

        // Any waiting window is closed at once: the write then fails.
        test::WaitingWatch watch([](QWidget* w) { w->findChild<QPushButton*>("cmdClose")->click(); });
        EXPECT_NO_THROW(
            other.execute("INSERT INTO Holiday (HDate, HOLIDAY, CompanyCode, DepartmentCode) VALUES (?, 'Founders "
                          "Day', 'C02', 'D01')",
                          {QDate(2005, 6, 1)}))
            << "a write on its own";
        EXPECT_NO_THROW({
            db::Transaction t(other);
            other.execute(
                "INSERT INTO Holiday (HDate, HOLIDAY, CompanyCode, DepartmentCode) VALUES (?, 'Harvest', "
                "'C02', 'D01'), (?, 'Early', 'C02', 'D01')",
                {QDate(2006, 9, 15), QDate(2001, 1, 1)});
            t.commit();
        }) << "a write in a transaction";
        EXPECT_NO_THROW(other.execute("DELETE FROM Holiday WHERE HOLIDAY = ?", {QString("Holiday %1").arg(kRows - 1)}))
            << "a row further down removed";
        EXPECT_EQ(watch.shown, 0) << "no write waited for the open list";

        scrollToTheEnd(b);
        EXPECT_EQ(b->readRows(), b->rowCount()) << "one pull reads to the end";
        EXPECT_EQ(test::heldOpen(conn()), "") << "the list read to its end";
        // Every holiday once, in date order, the two written after the first
        // page among them; the one written before it is left for the next
        // listing.
        const QStringList dates = column(b, 0);
        const QStringList names = column(b, 1);
        EXPECT_EQ(b->rowCount(), kRows + 2 - 1) << "the length counted is put right at the end";
        EXPECT_EQ(names.count(QString("Holiday %1").arg(kRows - 1)), 0);
        EXPECT_EQ(names.count("Founders Day"), 1);
        EXPECT_EQ(names.count("Harvest"), 1);
        EXPECT_EQ(names.count("Early"), 0);
        EXPECT_EQ(names.count("Holiday 1"), 1);
        EXPECT_EQ(names.count(QString("Holiday %1").arg(kRows)), 1);
        EXPECT_EQ(dates.at(names.indexOf("Founders Day")), "01/06/2005");
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), kRows + 2 - 1) << "no row shown twice";
        b->GrdBrowse->setFocus();
        QTest::keyClick(b->GrdBrowse, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(b->currentRow(), kRows + 2 - 2) << "Ctrl+End lands on the last row";
        EXPECT_EQ(b->GrdBrowseText(1), QString("Holiday %1").arg(kRows));
    });
    const int stored =
        scalar("SELECT COUNT(*) FROM Holiday WHERE HOLIDAY IN ('Founders Day', 'Harvest', 'Early')").toInt();
    EXPECT_EQ(stored, 3) << "each write stored once";
}

// Rows another workstation adds past the end after the list was counted:
// Ctrl+End lands on the last of them, and the scroll bar pulled to its foot
// shows them and stays at its foot, though the length counted was shorter.
TEST_F(OpenList, TheEndIsReachedWithRowsAddedAfterTheCount)
{
    holidays();
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Ctrl+End" : "the scroll bar to its foot");
        conn().execute("DELETE FROM Holiday WHERE HOLIDAY LIKE 'Later%'");
        browse(18, [&](masters::frmBrowse* b) {
            b->show();
            ASSERT_EQ(b->rowCount(), kRows);
            other.execute(
                "INSERT INTO Holiday (HDate, HOLIDAY, CompanyCode, DepartmentCode) VALUES (?, 'Later 1', 'C01', "
                "'D01'), (?, 'Later 2', 'C01', 'D01')",
                {QDate(2030, 1, 1), QDate(2030, 1, 2)});
            QScrollBar* bar = b->GrdBrowse->verticalScrollBar();
            if (byKey) {
                b->GrdBrowse->setFocus();
                QTest::keyClick(b->GrdBrowse, Qt::Key_End, Qt::ControlModifier);
                EXPECT_EQ(b->currentRow(), kRows + 1) << "the last row, added after the count";
                EXPECT_EQ(b->GrdBrowseText(1), "Later 2");
            } else {
                QCoreApplication::processEvents();
                bar->setValue(bar->maximum());
                EXPECT_EQ(b->readRows(), kRows + 2);
                EXPECT_EQ(bar->value(), bar->maximum()) << "still at its foot";
                const int bottom = b->GrdBrowse->rowAt(b->GrdBrowse->viewport()->height() - 1);
                EXPECT_EQ(b->DcBrowse->readText(bottom < 0 ? b->rowCount() - 1 : bottom, 1), "Later 2");
            }
            EXPECT_EQ(b->rowCount(), kRows + 2);
        });
    }
}

TEST_F(OpenList, AFirstLoginGoesInBesideIt)
{
    employees();
    // A user whose password an older release stored as it was typed: the
    // first login stores its hash.
    insert("INSERT INTO tblUser (user_r, Password, USERTYPE) VALUES ('CLERK', 'Clerk#1', 'U')");
    browse(21, [&](masters::frmBrowse* b) {
        ASSERT_LT(b->readRows(), kRows);
        EXPECT_EQ(test::heldOpen(conn()), "");
        test::WaitingWatch watch([](QWidget* w) { w->findChild<QPushButton*>("cmdClose")->click(); });
        std::optional<db::Row> user;
        EXPECT_NO_THROW(user = shell::findUser(other, "CLERK", "Clerk#1"));
        EXPECT_TRUE(user.has_value()) << "the login goes in";
        EXPECT_EQ(watch.shown, 0) << "without waiting for the open list";
    });
    EXPECT_TRUE(shell::isPasswordHash(scalar("SELECT Password FROM tblUser WHERE user_r = 'CLERK'").toString()))
        << "the password is stored hashed";
}

// The grid's row numbers as the screen shows them after the scroll bar's
// down arrow has read the list on to its end: what the header painted piece
// by piece as it scrolled is what it paints afresh. Only a real display keeps
// what was painted before and moves it as the grid scrolls, so the check runs
// again under a virtual X server.
TEST_F(OpenList, RowNumbersKeepStepWithTheirRowsScrolledToTheEnd)
{
    if (!qEnvironmentVariableIsSet("PAYROLL_TEST_ON_DISPLAY")) {
        const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
        if (xvfb.isEmpty())
            GTEST_SKIP() << "no virtual X server";
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PAYROLL_TEST_ON_DISPLAY", "1");
        env.insert("QT_QPA_PLATFORM", "xcb");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        child.start(xvfb, {"-a", "-s", "-screen 0 1280x1024x24", QCoreApplication::applicationFilePath(),
                           QString("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name())});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }
    // Machines 01 to 36: more than the grid's first page.
    for (int i = 1; i <= 36; ++i)
        insert("INSERT INTO tblmachine (ID_NO, A_R, IN_OUT, LOCATION) VALUES (?, 'A', 'I', 'Gate')",
               {QString("%1").arg(i, 2, 10, QChar('0'))});
    browse(20, [&](masters::frmBrowse* b) {
        b->show();
        b->activateWindow();
        QTest::qWait(200);
        ASSERT_LT(b->readRows(), 36);
        QScrollBar* bar = b->GrdBrowse->verticalScrollBar();
        QHeaderView* numbers = b->GrdBrowse->verticalHeader();
        for (int click = 0; click < 40; ++click) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
            QTest::qWait(20);
        }
        QTest::qWait(200);
        ASSERT_EQ(b->readRows(), 36);
        ASSERT_EQ(bar->value(), bar->maximum()) << "at the end";
        const QRect area(numbers->mapToGlobal(QPoint(0, 0)), numbers->size());
        const QImage shown =
            QGuiApplication::primaryScreen()->grabWindow(0).copy(area).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage afresh = numbers->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), afresh.size());
        int rowsOff = 0;
        for (int y = 0; y < shown.height(); ++y)
            if (std::memcmp(shown.constScanLine(y), afresh.constScanLine(y), size_t(shown.bytesPerLine())) != 0)
                ++rowsOff;
        EXPECT_EQ(rowsOff, 0) << "lines of the row numbers painted away from their rows";
    });
}

// Find reads on to the end of the listing itself: an employee another
// workstation added after the list was counted is found, even where the
// count ends exactly where one of Find's reads ends.
TEST_F(OpenList, FindSearchesToTheEndOfTheListingNotOfTheCount)
{
    // The list opens on one screenful and Find reads on 2,000 rows at a time.
    const int first = masters::frmBrowse(21).pageRows();
    const int counted = first + 2000;
    employees(counted);
    browse(21, [&](masters::frmBrowse* b) {
        ASSERT_EQ(b->readRows(), first);
        ASSERT_EQ(b->rowCount(), counted);
        addedByTheOther(counted + 1);
        addedByTheOther(counted + 2);
        const QString last = QString("E%1").arg(100000 + counted + 2);
        find(b, last);
        EXPECT_EQ(b->currentRow(), counted + 1) << "the second employee added since the count";
        EXPECT_EQ(b->GrdBrowseText(paycodeColumn(b)), last);
        EXPECT_EQ(b->rowCount(), counted + 2);

        // A paycode the tables lack is said to be missing only once the whole
        // listing has been searched.
        messages->expect("Desired clause not found.");
        find(b, "E999999");
        messages->verify();
        EXPECT_TRUE(b->DcBrowse->atEnd());
        EXPECT_EQ(b->readRows(), counted + 2);
    });
}

// A page that cannot be read (another workstation writing past the wait, the
// server out of reach) leaves the list as it was: its length, the rows read,
// the current row. The box says why, once, and that the list reads on when
// asked again; Find does not call an unread employee missing, and the grid
// does not stand on rows it has not read. Once the database answers again,
// Ctrl+End and Find read on from the last row read, every row once.
TEST_F(OpenList, APageThatFailsLeavesTheListWhereItWasAndItReadsOnWhenAskedAgain)
{
    employees();
    browse(21, [&](masters::frmBrowse* b) {
        b->show();
        const int opened = b->readRows();
        ASSERT_LT(opened, kRows);
        ASSERT_EQ(b->rowCount(), kRows);
        const int paycode = paycodeColumn(b);
        QTableView* grid = b->GrdBrowse;
        QScrollBar* bar = grid->verticalScrollBar();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        ASSERT_EQ(b->currentRow(), 1);
        {
            ReadingStopped stopped(conn(), other);
            const auto saysOnce = [&](const char* what, const std::function<void()>& act) {
                SCOPED_TRACE(what);
                messages->expectContaining(stopped.said());
                act();
                QCoreApplication::processEvents();
                messages->verify();
                ASSERT_FALSE(messages->shown().empty());
                const QString text = messages->shown().back().text;
                EXPECT_TRUE(text.startsWith(stopped.said())) << text.toStdString();
                EXPECT_TRUE(text.contains("It reads on from there when asked again.")) << text.toStdString();
                EXPECT_EQ(b->rowCount(), kRows) << "the list keeps its length";
                EXPECT_EQ(b->readRows(), opened) << "and the rows it read";
            };
            saysOnce("Ctrl+End", [&] { QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier); });
            EXPECT_EQ(b->currentRow(), 1) << "Ctrl+End stays where it was";
            saysOnce("Find", [&] { find(b, "E102999"); });
            for (const auto& box : messages->shown())
                EXPECT_NE(box.text, "Desired clause not found.");
            saysOnce("the scroll bar pulled to its foot", [&] { bar->setValue(bar->maximum()); });
            // The last whole row on the screen (a row cut by the grid's foot
            // may show below it).
            const int bottom = grid->rowAt(grid->viewport()->height() - grid->rowHeight(0) - 1);
            EXPECT_EQ(bottom, b->readRows() - 1) << "the grid stands on the last rows read";
            // Painting the grid again reads nothing and says nothing more.
            grid->viewport()->repaint();
            QCoreApplication::processEvents();
        }
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(b->readRows(), kRows);
        EXPECT_EQ(b->currentRow(), kRows - 1) << "Ctrl+End reads on to the last row";
        EXPECT_EQ(b->GrdBrowseText(paycode), QString("E%1").arg(100000 + kRows));
        QStringList expected;
        for (int i = 1; i <= kRows; ++i)
            expected << QString("E%1").arg(100000 + i);
        EXPECT_EQ(column(b, paycode), expected) << "every row once, in order";
        find(b, "E102999");
        EXPECT_EQ(b->currentRow(), kRows - 2);
    });
}

// A failure midway through a long read (Find reading on 2,000 rows at a
// time, the database lost after its first page): the rows read before it
// stay, the list keeps its length, and the next Find goes on from there.
TEST_F(OpenList, AFailureMidwayKeepsWhatWasReadAndGoesOnFromThere)
{
    employees();
    browse(21, [&](masters::frmBrowse* b) {
        const int opened = b->readRows();
        ASSERT_LT(opened + 2000, kRows) << "Find needs two pages";
        std::optional<ReadingStopped> stopped;
        const QMetaObject::Connection afterAPage =
            QObject::connect(b->DcBrowse, &QAbstractItemModel::dataChanged, b, [&] {
                if (!stopped)
                    stopped.emplace(conn(), other);
            });
        messages->expectContaining(ReadingStopped::saidOn(conn().backend()));
        find(b, QString("E%1").arg(100000 + kRows));
        QObject::disconnect(afterAPage);
        messages->verify();
        ASSERT_TRUE(stopped.has_value());
        EXPECT_EQ(b->readRows(), opened + 2000) << "the page read before the failure stays";
        EXPECT_EQ(b->rowCount(), kRows);
        stopped.reset();

        find(b, QString("E%1").arg(100000 + kRows));
        EXPECT_EQ(b->currentRow(), kRows - 1) << "Find goes on from the rows read";
        QStringList expected;
        for (int i = 1; i <= kRows; ++i)
            expected << QString("E%1").arg(100000 + i);
        EXPECT_EQ(column(b, paycodeColumn(b)), expected) << "every row once, in order";
    });
}

// A listing again that cannot be read (after an edit, the server out of
// reach or another workstation writing) keeps the list shown before, and that
// list still reads on to its end.
TEST_F(OpenList, AListingAgainThatFailsKeepsTheListReadingOn)
{
    holidays();
    browse(18, [&](masters::frmBrowse* b) {
        const int opened = b->readRows();
        ASSERT_LT(opened, kRows);
        std::optional<ReadingStopped> stopped;
        windows->onModal("frmHoliday", [&](QDialog* d) {
            stopped.emplace(conn(), other);
            messages->expectContaining(stopped->said());
            d->reject();
        });
        b->CmdAddnew->click();
        windows->verify();
        messages->verify();
        EXPECT_EQ(b->rowCount(), kRows) << "the list shown before";
        stopped.reset();
        b->GrdBrowse->setFocus();
        QTest::keyClick(b->GrdBrowse, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(b->readRows(), kRows) << "reads on";
        EXPECT_EQ(b->currentRow(), kRows - 1);
        EXPECT_EQ(b->GrdBrowseText(1), QString("Holiday %1").arg(kRows));
    });
}

// Rows another workstation removed past the place the list has read shorten
// it once its end is read: by Ctrl+End and by the scroll bar's foot, the list
// ends on the last row left, with no empty row after it.
TEST_F(OpenList, RowsRemovedFurtherDownShortenTheListAtItsEnd)
{
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Ctrl+End" : "the scroll bar to its foot");
        conn().execute("DELETE FROM Holiday");
        holidays();
        browse(18, [&](masters::frmBrowse* b) {
            b->show();
            const int counted = b->rowCount();
            ASSERT_LT(b->readRows(), counted - 10);
            other.execute("DELETE FROM Holiday WHERE HDate > ?", {QDate(2001, 1, 1).addDays(counted - 11)});
            if (byKey) {
                b->GrdBrowse->setFocus();
                QTest::keyClick(b->GrdBrowse, Qt::Key_End, Qt::ControlModifier);
                EXPECT_EQ(b->currentRow(), counted - 11);
            } else {
                QScrollBar* bar = b->GrdBrowse->verticalScrollBar();
                bar->setValue(bar->maximum());
                QCoreApplication::processEvents();
                const int bottom = b->GrdBrowse->rowAt(b->GrdBrowse->viewport()->height() - 1);
                EXPECT_EQ(bottom < 0 ? b->rowCount() - 1 : bottom, counted - 11) << "the last row is at the foot";
            }
            EXPECT_EQ(b->rowCount(), counted - 10);
            EXPECT_EQ(b->readRows(), counted - 10);
            EXPECT_EQ(b->DcBrowse->readText(b->rowCount() - 1, 1), QString("Holiday %1").arg(counted - 10));
        });
    }
}

// A move past the rows read while the database is away (another
// workstation writing past the wait, the server out of reach) sets off more
// than one road: the current row moved reads on to it, and the grid scrolled
// to it reads on to its foot. The press reads once and says it once; the
// current row and the grid stay on rows read, the last one current; and once
// the database answers, the same press reads on.
TEST_F(OpenList, AMovePastTheRowsReadIsAnsweredOnceAndLeavesTheGridOnRowsRead)
{
    holidays();
    // The last whole row on the screen (a row cut by the grid's foot may
    // show below it).
    const auto lastWholeRow = [](masters::frmBrowse* b) {
        QTableView* grid = b->GrdBrowse;
        return grid->rowAt(grid->viewport()->height() - grid->rowHeight(0) - 1);
    };
    struct Move {
        const char* what;
        bool toTheEnd;
        std::function<void(masters::frmBrowse*)> press;
    };
    const std::vector<Move> moves = {
        {"Page Down", false, [](masters::frmBrowse* b) { QTest::keyClick(b->GrdBrowse, Qt::Key_PageDown); }},
        // From the last whole row on the screen: the first press shows the
        // row cut by the foot whole, the next ones go past it.
        {"Down held", false, [](masters::frmBrowse* b) { QTest::keyClick(b->GrdBrowse, Qt::Key_Down); }},
        {"Ctrl+End", true,
         [](masters::frmBrowse* b) { QTest::keyClick(b->GrdBrowse, Qt::Key_End, Qt::ControlModifier); }},
        {"the current row set far down", false, [](masters::frmBrowse* b) { b->setCurrentRow(b->rowCount() - 100); }},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        browse(18, [&](masters::frmBrowse* b) {
            b->show();
            QTableView* grid = b->GrdBrowse;
            grid->setFocus();
            QCoreApplication::processEvents();
            b->setCurrentRow(lastWholeRow(b));
            QCoreApplication::processEvents();
            const int opened = b->readRows();
            ASSERT_LT(opened, kRows);
            ASSERT_LT(b->currentRow(), opened);
            // Presses the move; gives how many reads it tried that failed.
            const auto press = [&](const ReadingStopped& stopped) {
                QSignalSpy failedReads(b->DcBrowse, &masters::BrowseModel::failed);
                const int before = b->currentRow();
                move.press(b);
                const int failed = int(failedReads.count());
                EXPECT_LE(failed, 1) << "one read per press";
                if (failed > 0)
                    messages->expectContaining(stopped.said());
                // The box shows once the grid has done moving: one box, or
                // none where the press went no further than the rows read.
                QCoreApplication::processEvents();
                messages->verify();
                EXPECT_EQ(b->rowCount(), kRows) << "the list keeps its length";
                EXPECT_EQ(b->readRows(), opened) << "and the rows it read";
                EXPECT_LT(b->currentRow(), b->readRows()) << "the current row is a row read";
                if (failed > 0 && before == b->readRows() - 1) {
                    EXPECT_EQ(b->currentRow(), before) << "the last row read stays current";
                }
                EXPECT_LT(lastWholeRow(b), b->readRows()) << "the grid shows rows read";
                return failed;
            };
            {
                ReadingStopped stopped(conn(), other);
                int failed = 0;
                for (int time = 0; time < 3; ++time)
                    failed += press(stopped);
                EXPECT_GE(failed, 2) << "the move went past the rows read";
                if (!move.toTheEnd) {
                    EXPECT_EQ(b->currentRow(), opened - 1) << "on the last row read";
                }
            }
            // The database answers again: the same press reads on, with no box.
            const int last = b->currentRow();
            move.press(b);
            QCoreApplication::processEvents();
            EXPECT_GT(b->readRows(), opened) << "reads on";
            EXPECT_GT(b->currentRow(), last) << "and moves past the rows read before";
        });
    }
}

// A grid made taller comes to show rows further down than were read. After
// a page failed, painting them reads nothing by itself (the failure is said
// once), so the grid reads them as it grows: while the database cannot be
// read, that is said in one box; once it can, the rows shown are read with
// no key pressed, and none is left blank.
TEST_F(OpenList, ATallerGridReadsTheRowsItShowsAfterAPageFailed)
{
    holidays();
    browse(18, [&](masters::frmBrowse* b) {
        b->show();
        QTableView* grid = b->GrdBrowse;
        grid->setFocus();
        QCoreApplication::processEvents();
        const auto lastWholeRow = [grid] { return grid->rowAt(grid->viewport()->height() - grid->rowHeight(0) - 1); };
        b->setCurrentRow(lastWholeRow());
        QCoreApplication::processEvents();
        const int opened = b->readRows();
        ASSERT_LT(opened, kRows);
        // Ten rows taller, laid out as the screen lays it out.
        const auto taller = [&] {
            const int height = grid->viewport()->height();
            grid->setMinimumHeight(grid->height() + 10 * grid->rowHeight(0));
            for (int turn = 0; turn < 5; ++turn)
                QCoreApplication::processEvents();
            ASSERT_GE(grid->viewport()->height(), height + 10 * grid->rowHeight(0)) << "ten rows taller";
        };
        {
            ReadingStopped stopped(conn(), other);
            messages->expectContaining(stopped.said());
            QTest::keyClick(grid, Qt::Key_PageDown);
            QCoreApplication::processEvents();
            messages->verify();
            ASSERT_EQ(b->readRows(), opened) << "the page failed";
            messages->expectContaining(stopped.said());
            taller();
            messages->verify();
            EXPECT_EQ(b->readRows(), opened);
        }
        taller();
        EXPECT_GT(b->readRows(), opened) << "read on";
        EXPECT_LT(lastWholeRow(), b->readRows()) << "every row the grid shows is read";
        EXPECT_EQ(b->DcBrowse->readText(lastWholeRow(), 1), QString("Holiday %1").arg(lastWholeRow() + 1));
    });
}

// A page that fails midway through its rows (here, a value the listing
// cannot give for one row) is read again whole from the same place once it
// can be: the rows it handed over before it failed are not kept twice.
TEST_F(OpenList, APageThatFailsMidwayIsReadAgainWholeFromTheSamePlace)
{
    for (int i = 1; i <= 40; ++i)
        insert("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES (?, ?)",
               {QString("D%1").arg(i, 2, 10, QChar('0')), QString("Department %1").arg(i)});
    // A name the listing cannot give: on SQLite, text that is not JSON read
    // as JSON; on PostgreSQL, a function of the test's that refuses it, which
    // the server calls for each row as it hands the row over.
    insert("UPDATE tblDepartment SET DEPARTMENTNAME = '{broken' WHERE DEPARTMENTCODE = 'D25'");
    if (conn().backend() == db::Backend::PostgreSQL)
        conn().execute(
            "CREATE OR REPLACE FUNCTION refuse_broken(name text) RETURNS text AS $$ BEGIN IF name LIKE '{%' THEN "
            "RAISE EXCEPTION 'refused by the test'; END IF; RETURN name; END $$ LANGUAGE plpgsql VOLATILE");
    db::PagedQuery q;
    q.columns = {"DEPARTMENTCODE",
                 conn().backend() == db::Backend::SQLite
                     ? "CASE WHEN DEPARTMENTNAME LIKE '{%' THEN json(DEPARTMENTNAME) ELSE DEPARTMENTNAME END"
                     : "refuse_broken(CAST(DEPARTMENTNAME AS text))"};
    q.from = "tblDepartment";
    q.key = {{"DEPARTMENTCODE"}};
    // On SQLite the page that fails hands over the rows before the broken
    // one first. PostgreSQL's driver hands over a prepared statement's rows
    // once they have all come, so there the page fails whole.
    {
        db::PagedRead probe(conn(), q);
        ASSERT_EQ(probe.fetch(10, [](const db::RowView&) {}), 10);
        int handed = 0;
        EXPECT_THROW(probe.fetch(20, [&](const db::RowView&) { ++handed; }), db::Error);
        if (conn().backend() == db::Backend::SQLite) {
            ASSERT_GT(handed, 0) << "the page failed before handing over any row: nothing to test";
        }
    }
    masters::BrowseModel list;
    std::vector<masters::ListColumn> columns(2);
    columns[0].header = "Code";
    columns[1].header = "Name";
    ASSERT_TRUE(list.setRows(std::make_unique<db::PagedRead>(conn(), q), columns, 10));
    list.setBatchSize(20);
    QSignalSpy failed(&list, &masters::BrowseModel::failed);
    EXPECT_FALSE(list.readOn(29));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(list.readRows(), 10) << "the page that failed added nothing";
    other.execute("UPDATE tblDepartment SET DEPARTMENTNAME = 'Department 25' WHERE DEPARTMENTCODE = 'D25'");
    QCoreApplication::processEvents();
    EXPECT_TRUE(list.readToTheEnd());
    ASSERT_EQ(list.readRows(), 40) << "every row once";
    for (int row = 0; row < 40; ++row) {
        EXPECT_EQ(list.readText(row, 0).toStdString(), QString("D%1").arg(row + 1, 2, 10, QChar('0')).toStdString());
        EXPECT_EQ(list.readText(row, 1).toStdString(), QString("Department %1").arg(row + 1).toStdString());
    }
}

// The server stopped at once, as a power cut stops it, while a list is open
// on it: its session ends without a word to the program. The list reading
// on says so once, in the program's words, and once the server is back the
// next press reads to the end with no other box.
TEST_F(OpenList, AServerStoppedAtOnceIsSaidOnceAndTheListReadsOnOnceItIsBack)
{
    if (conn().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a SQLite file has no server to lose";
    test::OwnServer server;
    ASSERT_TRUE(server.ok()) << server.failure().toStdString();
    conn().open(server.settings());
    db::createMissing(conn());
    loginAs("A");
    holidays();
    struct Road {
        const char* what;
        std::function<void(masters::frmBrowse*)> press;
    };
    const std::vector<Road> roads = {
        {"Ctrl+End", [](masters::frmBrowse* b) { QTest::keyClick(b->GrdBrowse, Qt::Key_End, Qt::ControlModifier); }},
        {"Find",
         [this](masters::frmBrowse* b) {
             answerInputBox(QString("Holiday %1").arg(kRows));
             b->cmdFind->click();
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        browse(18, [&](masters::frmBrowse* b) {
            b->show();
            b->GrdBrowse->setFocus();
            const int opened = b->readRows();
            ASSERT_LT(opened, kRows);
            server.stopAtOnce();
            messages->expectContaining(db::unreachableText(QString()));
            road.press(b);
            QCoreApplication::processEvents();
            messages->verify();
            EXPECT_EQ(b->readRows(), opened);
            server.start();
            road.press(b);
            QCoreApplication::processEvents();
            EXPECT_EQ(b->readRows(), kRows) << "read to its end";
            EXPECT_EQ(b->currentRow(), kRows - 1);
            EXPECT_EQ(b->GrdBrowseText(1), QString("Holiday %1").arg(kRows));
        });
    }
}

}  // namespace
