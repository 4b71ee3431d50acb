// "Import utility" from the main window: its defaults, its ends (a month
// imported closes it, an empty month leaves it silently), a database that
// cannot be reached, another workstation's run of the month and a database
// error.
#include "attendance/frm_import.h"
#include "attendance/import_fixture.h"
#include "masters/employee_search.h"
#include "platform/db/work_lock.h"
#include "shell/connections.h"
#include "shell/login_filters.h"
#include "shell/openers.h"
#include "support/db_faults.h"

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

using namespace attendance::testing;
using attendance::FrmImport;

// Runs the window's tests on the pay-run office and product database of `ImportTest`. The work on
// the window goes into a handler registered before the window opens, because a modal window keeps
// control until it is closed. A test's `work` must therefore see to it that the window ends,
// through a successful import or `CmdClose`.
class ImportWindow : public ImportTest {
protected:
    // Opens the window, sets June 2021 and hands it to `work`; gives the
    // window's result.
    int openJune(const std::function<void(FrmImport*)>& work)
    {
        // Neither `QDialog::Rejected` (0) nor `QDialog::Accepted` (1), so a handler that never
        // ran, or stopped at its assertion, can't pass for a real result.
        int result = -1;
        windows->onModal("FrmImport", [&](QDialog* d) {
            auto* w = qobject_cast<FrmImport*>(d);
            ASSERT_NE(w, nullptr);
            w->txtDateFrom->setDate(QDate(2021, 6, 1));
            // Setting the date from code moves no focus, so the handler that derives the to-date
            // is called directly; 1 June gives 30 June.
            w->txtDateFrom_LostFocus();
            work(w);
            result = w->result();
        });
        EXPECT_TRUE(shell::openWindow("FrmImport"));
        windows->verify();
        return result;
    }
};

TEST_F(ImportWindow, OpensOnLastMonthWithTheWholeRange)
{
    // The employee the F2 search further down has to find.
    employee("E02", QDate(2015, 1, 1));
    payMaster("E02");
    windows->onModal("FrmImport", [this](QDialog* d) {
        auto* w = qobject_cast<FrmImport*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "Import utility");
        // `addMonths` falls back to the month's last day where the day doesn't exist: 31 March
        // gives 28 or 29 February, still the right month. The first is then built from its year
        // and month.
        const QDate lastMonth = QDate::currentDate().addMonths(-1);
        const QDate first(lastMonth.year(), lastMonth.month(), 1);
        EXPECT_EQ(w->txtDateFrom->date(), first);
        EXPECT_EQ(w->txtDateTo->date(), first.addMonths(1).addDays(-1));
        EXPECT_EQ(w->txtPaycodeFrom->text(), "00000000");
        EXPECT_EQ(w->txtPaycodeTo->text(), "ZZZZZZZZ");
        EXPECT_TRUE(w->OptFromFeldaneTime->isChecked());
        // `isHidden` asks whether the frame itself was hidden, whatever the state of its parents.
        EXPECT_TRUE(w->fraSource->isHidden());
        // Leaving the from-date ends the period a month later.
        w->txtDateFrom->setDate(QDate(2024, 2, 1));
        w->txtDateFrom_LostFocus();
        // A leap year's February: 1 February plus a month less a day is the 29th.
        EXPECT_EQ(w->txtDateTo->date(), QDate(2024, 2, 29));
        // One paycode typed is the whole range.
        w->txtPaycodeFrom->setText("E07");
        EXPECT_EQ(w->txtPaycodeTo->text(), "E07");
        // F2 finds an employee by name; his code fills both boxes.
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
        // Queued before the key press, since F2 opens the search as a second modal window inside
        // this handler.
        windows->onModal("frmSearch", [](QDialog* d) {
            auto* search = qobject_cast<masters::frmSearch*>(d);
            ASSERT_NE(search, nullptr);
            QTest::keyClicks(search->txtSearchText, "employee e02");
            search->cmdOK->click();
        });
        QTest::keyClick(w->txtPaycodeFrom, Qt::Key_F2);
        EXPECT_EQ(masters::searchState().gintSearchCaller, 26);
        EXPECT_EQ(w->txtPaycodeFrom->text(), "E02");
        EXPECT_EQ(w->txtPaycodeTo->text(), "E02");
    });
    EXPECT_TRUE(shell::openWindow("FrmImport"));
    windows->verify();
}

TEST_F(ImportWindow, AnImportedMonthClosesTheWindow)
{
    staff("E01");
    payMaster("E01");
    monthRowOf("E01");
    // The product's only June day, a full day of CL; it alone accounts for the one register row
    // and the `VCL` of 1 checked below.
    day("E01", 1, {{"PRESENTVALUE", 1}, {"leavetype", "L"}, {"LEAVECODE", "CL"}, {"LEAVEAMOUNT", 1}});
    const int result = openJune([this](FrmImport* w) {
        // The box appears during the click, so it has to be expected beforehand.
        messages->expect(
            {"Data Imported successfully.", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        w->CmdProcess->click();
        messages->verify();
    });
    // Nothing here clicks `CmdClose`: the import itself closed the window.
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(registerRows("E01").size(), 1u);
    EXPECT_EQ(monthRow("E01").number("VCL"), 1);
    EXPECT_FALSE(shell::gcnAttendance().isOpen());
}

TEST_F(ImportWindow, AnEmptyMonthLeavesItOpenAndSilent)
{
    // Known to both databases but without a day in the product's register, so the import finds
    // nothing.
    staff("E01");
    payMaster("E01");
    const int result = openJune([this](FrmImport* w) {
        w->CmdProcess->click();
        EXPECT_TRUE(messages->shown().empty());
        // The hidden register source says so.
        w->OptFromAttendance->setChecked(true);
        messages->expect(
            {"No Attendace Found for the selected month", false, ui::Answer::Ok, QString(), ui::Icon::Information});
        w->CmdProcess->click();
        messages->verify();
        // Still open after both tries, so the test closes it, which gives `Rejected`.
        w->CmdClose->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(registerRows("E01").empty());
}

TEST_F(ImportWindow, AnUnreachableDatabaseWritesNothing)
{
    staff("E01");
    payMaster("E01");
    // A payroll row from before the import; finding it afterwards shows that the failed run didn't
    // clear the register.
    attendance("E01", 5, {{"Presentvalue", 1}});
    source->drop();
    openJune([this](FrmImport* w) {
        // One box, that says what failed and why.
        messages->expect({shell::kNoAttendanceData, true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Critical});
        w->CmdProcess->click();
        messages->verify();
        ASSERT_FALSE(messages->shown().empty());
        const QString told = messages->shown().back().text;
        EXPECT_TRUE(told.startsWith(shell::kNoAttendanceData)) << told.toStdString();
        // Trimmed on both sides, so that trailing blanks don't count as a cause.
        EXPECT_GT(told.trimmed().size(), shell::kNoAttendanceData.trimmed().size()) << "the cause is missing";
        w->CmdClose->click();
    });
    ASSERT_EQ(registerRows("E01").size(), 1u);
    EXPECT_EQ(registerRows("E01")[0].date("DateOffice"), QDate(2021, 6, 5));
}

// While another workstation runs June's pay the import says that it waits,
// and Close stops it there; a database error is told as work undone that
// can be run again. Either way the register is as it was.
TEST_F(ImportWindow, AWaitOrADatabaseErrorLeavesTheRegisterAsItWas)
{
    staff("E01");
    payMaster("E01");
    monthRowOf("E01");
    attendance("E01", 5, {{"Presentvalue", 1}});
    // Gives the import a row to write, so that the second run reaches the refused insert. It is
    // the 1st, the row already there the 5th, so the date tells them apart.
    day("E01", 1, {{"PRESENTVALUE", 1}});
    const QDate june(2021, 6, 1);
    {
        // A connection of its own, because the lock has to be held by someone other than the
        // importing one.
        db::Connection other("other workstation");
        other.open(conn().settings());
        db::Transaction theirs(other);
        ASSERT_TRUE(db::takeWorkLock(other, payrun::payMonthLock(june), {}));
        openJune([&](FrmImport* w) {
            QString told;
            QTimer watch;
            // The click on `CmdProcess` returns only when the run ends, so a timer has to watch
            // the label and press Close while the run waits.
            watch.setInterval(10);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (w->lbldisplay->text() != payrun::waitingText(june))
                    return;
                told = w->lbldisplay->text();
                // Stopped before the click so that Close is pressed once: during the wait it ends
                // the run, afterwards it would close the window.
                watch.stop();
                w->CmdClose->click();
            });
            watch.start();
            messages->expect({payrun::kRunCancelled, false, ui::Answer::Ok, QString(), ui::Icon::Information});
            w->CmdProcess->click();
            messages->verify();
            // The wording is spelled out, and `told` would still be empty had the wait never been
            // shown.
            EXPECT_EQ(told,
                      "Another workstation is running the pay of June 2021. This run waits until it has "
                      "finished; Close stops it.");
            EXPECT_TRUE(w->isVisible());
            w->CmdClose->click();
        });
        // Ends the other workstation's transaction and with it the lock; otherwise the second run
        // would wait again instead of reaching the database error.
        theirs.commit();
    }
    // Set only after the row of 5 June is in, as that goes into the same table.
    test::refuseWrites(conn(), book().payRegister, "INSERT");
    openJune([this](FrmImport* w) {
        messages->expect(
            {"Importing the attendance of June 2021 could not be completed and was undone: nothing "
             "has been changed. It can be run again.\n\nThe database reported: ",
             true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Critical});
        w->CmdProcess->click();
        messages->verify();
        EXPECT_TRUE(messages->shown().back().text.contains("refused by the test"));
        w->CmdClose->click();
    });
    ASSERT_EQ(registerRows("E01").size(), 1u);
    EXPECT_EQ(registerRows("E01")[0].date("DateOffice"), QDate(2021, 6, 5));
}

}  // namespace
