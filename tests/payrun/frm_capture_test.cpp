// The pay-run window: its boxes in order in both modes, a stopped run that
// keeps the window, and a failed run that reports once and changes nothing.
#include "payrun/frm_capture.h"
#include "masters/employee_search.h"
#include "pay_run_fixture.h"
#include "shell/globals.h"
#include "shell/openers.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using namespace payrun;
using namespace payrun::testing;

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

    void expect(const QString& text, ui::Icon icon, ui::Answer answer = ui::Answer::Ok)
    {
        messages->expect({text, false, answer, QString(), icon});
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
