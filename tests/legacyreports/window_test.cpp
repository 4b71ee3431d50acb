// "Report Generation" as the operator meets it: what is chosen and shown on
// opening, after tab changes and clicks, the dates, the year boxes and F1.
#include "legacyreports/frm_pay_report1.h"
#include "legacyreports/options.h"
#include "shell/openers.h"
#include "support/program_test.h"

#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace legacyreports;

// Handed to Form_Load in place of the clock, so the opening dates are the same on each run. A day
// in the middle of the month shows that the period is the whole month before, not one counted back
// from the day.
const QDate kToday(2021, 5, 17);

class ReportGeneration : public test::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        window = std::make_unique<frmPayReport1>();
        // Loading is a step apart from construction, which leaves room to set a window's switches
        // in between.
        window->Form_Load(kToday);
    }
    void TearDown() override
    {
        // The window has to go before the base fixture is taken down; left to the member's
        // destructor, it would outlive what ProgramTest set up.
        window.reset();
        ProgramTest::TearDown();
    }
    // Asks isHidden() because the fixture does not show the window: isVisible() is false for a
    // child of an unshown window, whatever the form has decided about it.
    bool periodShown() const { return !window->txtFromDate->isHidden() && !window->lblToDate->isHidden(); }
    bool yearShown() const { return !window->txtAccyearFrom->isHidden() && !window->lblAccyear->isHidden(); }

    std::unique_ptr<frmPayReport1> window;
};

TEST_F(ReportGeneration, OpensWithNoReportChosen)
{
    frmPayReport1* w = window.get();
    EXPECT_EQ(w->windowTitle(), "Report Generation");
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    QStringList tabs;
    for (int i = 0; i < w->SSTab1->count(); ++i)
        tabs << w->SSTab1->tabText(i);
    EXPECT_EQ(tabs, QStringList({"SALARY", "PF", "ESI", "STATURY ", "Loan/Advance", "Arrier/Bonus", "MASTER"}));
    EXPECT_EQ(w->options[kStatury][3]->text(), "Final  Form 16");
    EXPECT_EQ(w->options[kSalary][5]->text(), "Bank Salary Statement ");

    // Of all the option buttons only the sorting "Paycode" is on, and every
    // report can be chosen: nothing sets the switches.
    EXPECT_FALSE(w->selectedOption().valid());
    // Counting the buttons keeps the loop honest, as its checks would pass unnoticed over empty
    // lists.
    int reports = 0;
    for (const auto& tab : w->options) {
        for (QRadioButton* o : tab) {
            ++reports;
            EXPECT_FALSE(o->isChecked()) << o->objectName().toStdString();
            EXPECT_TRUE(o->isEnabled()) << o->objectName().toStdString();
        }
    }
    EXPECT_EQ(reports, 36);
    EXPECT_TRUE(w->optSort[0]->isChecked());
    // April, the month before May's.
    EXPECT_EQ(w->txtFromDate->date(), QDate(2021, 4, 1));
    EXPECT_EQ(w->TxtToDate->date(), QDate(2021, 4, 30));
    EXPECT_TRUE(periodShown());
    EXPECT_FALSE(yearShown());
    EXPECT_EQ(w->findChild<QRadioButton*>("OptReportAdv_6")->text(), "Advance Loan Deduction Summery");
}

TEST_F(ReportGeneration, ASwitchSetBeforeLoadingDisablesItsOption)
{
    // A second window, since the fixture's has already been through Form_Load and the switches
    // must be set before that call.
    frmPayReport1 w;
    w.bAdvanceFine = true;
    w.bESIReturn6A = true;
    w.Form_Load(kToday);
    EXPECT_FALSE(w.options[kAdvance][2]->isEnabled());  // Loan Entry Details
    EXPECT_FALSE(w.options[kESI][1]->isEnabled());
    // A neighbour in the same group stays enabled, so a switch reaches its own option alone.
    EXPECT_TRUE(w.options[kAdvance][1]->isEnabled());
}

// The steps share one window and each starts from what the last one left, so their order matters:
// the Form 16 click expects the year boxes that the statutory tab has just shown.
TEST_F(ReportGeneration, TabChangesAndClicksChooseTheReportAndItsInputs)
{
    frmPayReport1* w = window.get();
    struct Step {
        const char* what;
        int tab;        // a tab change, or -1
        Option click;   // else a click on this option
        // An Option left as {} is not valid() and stands for no option on, which makes the count
        // below 0 instead of 1.
        Option chosen;  // the one option on afterwards
        bool period, year;
    } steps[] = {
        {"the salary tab again: no change of tab, nothing chosen", 0, {}, {}, true, false},
        {"tab 4 chooses its first option", kAdvance, {}, {kAdvance, 0}, true, false},
        {"tab 0 clears the loan option", kSalary, {}, {kSalary, 0}, true, false},
        {"the statutory tab shows the year alone", kStatury, {}, {kStatury, 0}, false, true},
        // Only the master group reacts to clicks: the year stays.
        {"a Form 16 clicked", -1, {kStatury, 3}, {kStatury, 3}, false, true},
        {"the master tab hides both", kMaster, {}, {kMaster, 0}, false, false},
        {"CTC (Company Wise) clicked shows the period", -1, {kMaster, 2}, {kMaster, 2}, true, false},
        {"Employee Salary Structure clicked again hides it", -1, {kMaster, 0}, {kMaster, 0}, false, false},
        {"the ESI tab: its statement shows the period", kESI, {}, {kESI, 0}, true, false},
        {"the bonus tab", kArrear, {}, {kArrear, 0}, true, false},
    };
    for (const Step& s : steps) {
        // Choosing the tab already in front emits no currentChanged, which is why the first step
        // leaves every option off.
        if (s.tab >= 0)
            w->SSTab1->setCurrentIndex(s.tab);
        else
            w->options[size_t(s.click.tab)][size_t(s.click.index)]->click();
        EXPECT_EQ(w->selectedOption(), s.chosen) << s.what;
        // Counted across all tabs, because Qt switches off only the buttons of the same parent or
        // group; one left on in another tab has to be caught here.
        int on = 0;
        for (const auto& tab : w->options) {
            for (QRadioButton* o : tab)
                on += o->isChecked() ? 1 : 0;
        }
        EXPECT_EQ(on, s.chosen.valid() ? 1 : 0) << s.what;
        EXPECT_EQ(periodShown(), s.period) << s.what;
        EXPECT_EQ(yearShown(), s.year) << s.what;
    }
}

TEST_F(ReportGeneration, SortingDatesYearBoxesAndHelp)
{
    frmPayReport1* w = window.get();
    const char* const orders[] = {"Paycode", "EmpName", "DepartmentCode,Paycode", "DepartmentCode,EmpName"};
    // Paycode is on from the opening, so it comes last: this way each click turns on a button that
    // was off.
    for (int i : {2, 1, 3, 0}) {
        w->optSort[size_t(i)]->click();
        EXPECT_EQ(w->strsortorder, orders[i]);
    }

    struct Case {
        QDate from, to;
    } dates[] = {
        {{2024, 2, 1}, {2024, 2, 29}},   // the first of a month: its last day
        {{2024, 2, 15}, {2024, 3, 14}},  // a month on, less a day
        {{2024, 1, 31}, {2024, 2, 28}},  // 29 February less a day
    };
    for (const Case& c : dates) {
        w->txtFromDate->setDate(c.from);
        // setDate() moves no focus, so leaving the box is imitated by an event sent straight to
        // it. 15 February 2024 goes a month on to 15 March and a day back to the 14th.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w->txtFromDate, &out);
        EXPECT_EQ(w->TxtToDate->date(), c.to) << c.from.toString().toStdString();
    }

    w->SSTab1->setCurrentIndex(kStatury);
    // The letter and the dash are dropped as they are typed, leaving 2021. Backspace is no digit
    // either, yet must still get through to the box.
    QTest::keyClicks(w->txtAccyearFrom, "20a2-1");
    EXPECT_EQ(w->txtAccyearFrom->text(), "2021");
    QTest::keyClick(w->txtAccyearFrom, Qt::Key_Backspace);
    EXPECT_EQ(w->txtAccyearFrom->text(), "202");
    QTest::keyClicks(w->txtAccyearTo, "x2022.");
    EXPECT_EQ(w->txtAccyearTo->text(), "2022");

    // Announced before the key is sent, because the box comes up while F1 is being handled.
    messages->expect({"The help page \"report1.html\" is not installed.", false, ui::Answer::Ok, ui::kPayrollTitle,
                      ui::Icon::Information});
    QTest::keyClick(w, Qt::Key_F1);
    messages->verify();

    // The routine no event calls: the index and the current tab's caption.
    w->SSTab1->setCurrentIndex(kSalary);
    w->StoreOption(2);
    EXPECT_EQ(w->mstrOpt, "2SALARY");
}

TEST_F(ReportGeneration, IsOpenedByItsNameAlone)
{
    EXPECT_TRUE(shell::hasWindow("frmPayReport1"));
    // Set before openWindow, which runs the dialog modally: the checks and the closing have to
    // happen from inside that run.
    windows->onModal("frmPayReport1", [](QDialog* d) {
        auto* w = qobject_cast<frmPayReport1*>(d);
        // A failed ASSERT leaves this lambda only, not the test, and the click on cmdClose below
        // is then not reached.
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->selectedOption().valid());
        w->cmdClose->click();
    });
    EXPECT_TRUE(shell::openWindow("frmPayReport1"));
}

}  // namespace
