/*
 * Tests the windows that set ticked earning or deduction heads to zero, and the window that keeps
 * a list of grades in tblwoLessGrade. For the heads, two pay books start with identical rates, so
 * a write to the wrong book, employee or column shows up in rates(). Answers to the confirmation
 * boxes are queued first, then clear() opens a window, ticks heads and presses OK. The grade tests
 * work the list through its buttons and compare what is shown with what is stored.
 */
#include "paysetup/frm_head_clearing.h"
#include "paysetup/frm_wo_less_grade.h"

#include "shell/globals.h"
#include "shell/openers.h"
#include "support/db_faults.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using paysetup::ClearHeadsWindow;

// Fixture with employees E1 and E2 in both pay_master and pay_masterd. The administrator login is
// the starting point; single tests then switch the book or set a company filter.
class HeadClearingTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        test::loginAsAdministrator();
        // Earning 2 is left without a name on purpose, to show that an unnamed head can be cleared
        // as well.
        conn().execute("UPDATE pay_setup SET VIES_1 = 'SPECIAL', VIES_3 = 'WASHING', VDES_2 = 'CANTEEN'");
        // Every rate column gets a value of its own, 11 to 13 and 21 to 22, so a zero in the wrong
        // place can be told at once.
        for (const char* book : {"pay_master", "pay_masterd"})
            for (const char* paycode : {"E1", "E2"})
                conn().execute(QStringLiteral("INSERT INTO %1 (PAYCODE, VI_1, VI_2, VI_3, VD_1, VD_2) "
                                              "VALUES (?, 11, 12, 13, 21, 22)")
                                   .arg(QString::fromLatin1(book)),
                               {QString::fromLatin1(paycode)});
    }

    // Every rate of both books, "book paycode VI_1 VI_2 VI_3 VD_1 VD_2".
    QStringList rates()
    {
        QStringList lines;
        // Sorted by PAYCODE within each book, which gives the lines a fixed order. An untouched
        // employee reads "pay_master E1 11 12 13 21 22".
        for (const char* book : {"pay_master", "pay_masterd"})
            for (const db::Row& r :
                 conn().query(QStringLiteral("SELECT * FROM %1 ORDER BY PAYCODE").arg(QString::fromLatin1(book)))) {
                QString line = QString::fromLatin1(book) + u' ' + r.text("PAYCODE");
                for (const char* c : {"VI_1", "VI_2", "VI_3", "VD_1", "VD_2"})
                    line += u' ' + QString::number(r.number(c));
                lines << line;
            }
        return lines;
    }

    // Opens the named window, ticks the heads and presses OK. ticks counts heads from 1 as the
    // columns do, so 2 means VI_2 or VD_2 and Check[1]. expectOpen says whether the window should
    // still be there after OK. Queue the boxes that OK will raise before calling this.
    void clear(const QString& window, std::vector<int> ticks, bool expectOpen)
    {
        windows->onModal(window, [=](QDialog* d) {
            auto* w = dynamic_cast<ClearHeadsWindow*>(d);
            ASSERT_NE(w, nullptr);
            for (int n : ticks)
                w->Check[static_cast<std::size_t>(n - 1)]->setChecked(true);
            // OK may close the window and even delete it. The QPointer turns null in that case, so
            // the checks below do not touch a dead object.
            QPointer<QDialog> alive(d);
            w->cmdOK->click();
            EXPECT_EQ(alive && alive->isVisible(), expectOpen);
            // A window that stayed open has to be closed here, or the modal openWindow would not
            // return.
            if (alive && alive->isVisible())
                w->CmdCancel->click();
        });
        EXPECT_TRUE(shell::openWindow(window));
    }
};

TEST_F(HeadClearingTest, EarningWindowShowsTheSetupsNamesAndZeroesTickedHeadsOfTheLoginsBook)
{
    // The first opening just inspects the window and cancels; the clearing is done by a second
    // one.
    windows->onModal("frmClearEarning", [](QDialog* d) {
        auto* w = dynamic_cast<ClearHeadsWindow*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Clear Earning"));
        EXPECT_EQ(w->txtDed[0]->text(), QStringLiteral("SPECIAL"));
        EXPECT_EQ(w->txtDed[1]->text(), QString());  // an unnamed head can still be cleared
        EXPECT_EQ(w->txtDed[2]->text(), QStringLiteral("WASHING"));
        EXPECT_FALSE(w->txtDed[0]->isEnabled());
        // The date starts one month back. addMonths falls back to the month's last day where
        // needed, so 31 March gives 28 or 29 February.
        EXPECT_EQ(w->DTPicker1->date(), QDate::currentDate().addMonths(-1));
        w->CmdCancel->click();
    });
    EXPECT_TRUE(shell::openWindow("frmClearEarning"));

    messages->expect({paysetup::kClearEarningQuestion, false, ui::Answer::Yes, {}, {}});
    clear("frmClearEarning", {1, 2}, false);
    // Heads 1 and 2 become 0 for both employees, 13 and the deductions stay, and pay_masterd is
    // untouched because the login works in the first book.
    EXPECT_EQ(rates(), (QStringList{"pay_master E1 0 0 13 21 22", "pay_master E2 0 0 13 21 22",
                                    "pay_masterd E1 11 12 13 21 22", "pay_masterd E2 11 12 13 21 22"}));
}

TEST_F(HeadClearingTest, DeductionWindowInTheSecondBookLeavesTheFirstAlone)
{
    // Sends the clearing to pay_masterd. It has to be set before the window does its work.
    shell::g().gbFirstPayBook = false;
    messages->expect({paysetup::kClearDeductionQuestion, false, ui::Answer::Yes, {}, {}})
        .expect(paysetup::kDeductionCleared);
    clear("frmClearDeduction", {2}, false);
    // Tick 2 turns VD_2 from 22 to 0 in the second book, while VI_2, the earning with the same
    // number, keeps its 12.
    EXPECT_EQ(rates(), (QStringList{"pay_master E1 11 12 13 21 22", "pay_master E2 11 12 13 21 22",
                                    "pay_masterd E1 11 12 13 21 0", "pay_masterd E2 11 12 13 21 0"}));
}

// A head of company C01 clears the heads of C01's employees; E2 of C02
// keeps every rate.
TEST_F(HeadClearingTest, ALoginClearsTheHeadsOfItsOwnEmployeesOnly)
{
    // The company is held in tblEmployee and not in the pay books, so the clearing has to find E1
    // and E2 there by PAYCODE.
    conn().execute(
        "INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE) VALUES ('E1', 'ONE', 'C01'), ('E2', 'TWO', 'C02')");
    // Limits the login to C01, which leaves E1 as the one employee whose rates may change.
    shell::g().gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "CompanyCode", {"C01"});
    messages->expect({paysetup::kClearEarningQuestion, false, ui::Answer::Yes, {}, {}});
    clear("frmClearEarning", {1, 2}, false);
    EXPECT_EQ(rates(), (QStringList{"pay_master E1 0 0 13 21 22", "pay_master E2 11 12 13 21 22",
                                    "pay_masterd E1 11 12 13 21 22", "pay_masterd E2 11 12 13 21 22"}));
}

TEST_F(HeadClearingTest, NoWritesWithoutYesOrWithoutTicksAndAFailureStaysOpen)
{
    const QStringList before = rates();
    // No: the window stays open and nothing changes.
    messages->expect(paysetup::kClearDeductionQuestion, ui::Answer::No);
    clear("frmClearDeduction", {1}, true);
    // Yes with nothing ticked writes nothing and closes as after a clearing.
    messages->expect(paysetup::kClearDeductionQuestion, ui::Answer::Yes).expect(paysetup::kDeductionCleared);
    clear("frmClearDeduction", {}, false);
    // One comparison covers both runs above, the one answered No and the one without ticks.
    EXPECT_EQ(rates(), before);

    // A book that cannot be written: the program says what was undone, the
    // driver's text as the reason, no success, still open.
    conn().execute("DROP TABLE pay_masterd");
    // The dropped table must be the one the login writes to; in the first book the clearing would
    // not meet the failure.
    shell::g().gbFirstPayBook = false;
    messages->expect(paysetup::kClearDeductionQuestion, ui::Answer::Yes)
        .expect({"Clearing the deduction heads could not be completed and was undone: nothing has been changed. It "
                 "can be run again.\n\nThe database reported: ",
                 true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Critical});
    clear("frmClearDeduction", {1}, true);
    // back() on an empty list is undefined, so the test stops here if no box was shown.
    ASSERT_FALSE(messages->shown().empty());
    // The expectation above covers the fixed opening of the box. The driver's part varies, so it
    // is checked just for the name of the table.
    EXPECT_TRUE(messages->shown().back().text.contains("pay_masterd")) << messages->shown().back().text.toStdString();
}

// Fixture for the grade list. G2 is named "Worker: night", which makes its entry "Worker: night :
// G2": taking the code from after the first colon would give the wrong text.
class WoLessGradeTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        for (const auto& [code, name] : {std::pair{"G1", "Staff"}, {"G2", "Worker: night"}, {"G3", "Trainee"}})
            conn().execute("INSERT INTO tblGrade (GradeCode, GradeName) VALUES (?, ?)",
                           {QString::fromLatin1(code), QString::fromLatin1(name)});
    }

    // Joins the three columns of each row, running number, code and name, as in "1 G1 Staff".
    QStringList listed(paysetup::frmwoLessGrade* w)
    {
        QStringList rows;
        for (int i = 0; i < w->livMachine->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = w->livMachine->topLevelItem(i);
            rows << it->text(0) + u' ' + it->text(1) + u' ' + it->text(2);
        }
        return rows;
    }
    void tick(paysetup::frmwoLessGrade* w, int row) { w->livMachine->topLevelItem(row)->setCheckState(0, Qt::Checked); }
    // Counts in the table and not in the list, so it also sees codes that the window does not
    // show.
    int stored(const char* code)
    {
        return scalar("SELECT COUNT(*) FROM tblwoLessGrade WHERE GradeCode = ?", {QString::fromLatin1(code)}).toInt();
    }
};

TEST_F(WoLessGradeTest, AddsAndRemovesGradesByCode)
{
    // A grade no longer in the grade master stays listed but is not shown.
    conn().execute("INSERT INTO tblwoLessGrade (GradeCode) VALUES ('G9')");
    windows->onModal("frmwoLessGrade", [this](QDialog* d) {
        auto* w = qobject_cast<paysetup::frmwoLessGrade*>(d);
        ASSERT_NE(w, nullptr);
        QStringList entries;
        for (int i = 0; i < w->cmbGrade->count(); ++i)
            entries << w->cmbGrade->itemText(i);
        EXPECT_EQ(entries, (QStringList{"ALL", "Staff : G1", "Worker: night : G2", "Trainee : G3"}));
        // ALL comes first and is preselected, so entry 1 is G1 and entry 2 is G2.
        EXPECT_EQ(w->cmbGrade->currentIndex(), 0);
        EXPECT_TRUE(listed(w).isEmpty());

        // "ALL" is no grade: refused, nothing written.
        messages->expect(paysetup::kChooseAGrade);
        w->cmdOK->click();
        // The one row is the G9 stored before the window opened.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblwoLessGrade").toInt(), 1);

        // A name holding ":" still lists its own code; adding twice lists twice.
        for (int entry : {2, 1, 2}) {
            w->cmbGrade->setCurrentIndex(entry);
            messages->expect(paysetup::kRecordSaved);
            w->cmdOK->click();
        }
        // G2, G1 and G2 were added in that order, yet the list is sorted by code and numbered
        // afresh from 1.
        EXPECT_EQ(listed(w), (QStringList{"1 G1 Staff", "2 G2 Worker: night", "3 G2 Worker: night"}));

        // Remove with nothing ticked changes nothing.
        w->Command1->click();
        EXPECT_EQ(listed(w).size(), 3);
        // Ticking one of the two G2 rows removes both.
        tick(w, 2);
        w->Command1->click();
        // The window removes by code and not by row, so the unticked second G2 goes too.
        EXPECT_EQ(listed(w), (QStringList{"1 G1 Staff"}));
        EXPECT_EQ(stored("G2"), 0);
        // G9 was never on show and could not be ticked; removing other grades must leave it
        // stored.
        EXPECT_EQ(stored("G9"), 1);
        w->cmdCLose->click();
    });
    EXPECT_TRUE(shell::openWindow("frmwoLessGrade"));
}

// The heads' names cannot be read (another workstation renamed the setup
// away): one box says why in the driver's words, no window opens for heads
// to be ticked blind, nothing is cleared, and once the setup is back the
// window opens with its names.
TEST_F(HeadClearingTest, AWindowWhoseNamesCannotBeReadSaysWhyAndDoesNotOpen)
{
    db::Connection other("second workstation");
    other.open(conn().settings());
    const QStringList before = rates();
    for (const char* window : {"frmClearEarning", "frmClearDeduction"}) {
        SCOPED_TRACE(window);
        // The number of windows shown so far. An equal count after the failed attempt proves that
        // none was opened in between.
        const std::size_t shown = windows->shownNames().size();
        {
            // Takes pay_setup away through the second connection until the end of this block, so
            // the second attempt below finds the table again.
            test::TablesAway away(other, {"pay_setup"});
            messages->expectContaining("pay_setup");
            shell::openWindow(QString::fromLatin1(window));
            // Verified inside the block, so the box is tied to this window and this attempt.
            messages->verify();
            EXPECT_EQ(windows->shownNames().size(), shown) << "a window of unnamed heads";
        }
        QString named;
        windows->onModal(QString::fromLatin1(window), [&named](QDialog* d) {
            // Joining all the names is enough for both windows: the earnings have SPECIAL and
            // WASHING, the deductions CANTEEN, and unnamed heads add nothing.
            for (const QLineEdit* name : dynamic_cast<ClearHeadsWindow*>(d)->txtDed)
                named += name->text();
            d->close();
        });
        shell::openWindow(QString::fromLatin1(window));
        // Confirms that the window did open this time; otherwise the handler would not have run
        // and named would stay empty.
        windows->verify();
        EXPECT_FALSE(named.isEmpty());
    }
    EXPECT_EQ(rates(), before);
}

}  // namespace
