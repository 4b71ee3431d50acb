// Back-date processing: the window's two modes, the paycode check within the
// login's filters, and the processing window it sets.
#include "attendance/back_date.h"
#include "attendance/day_processing_ora.h"
#include "attendance/frm_rtc_back_day_process.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/openers.h"
#include "shell/show_request.h"
#include "support/program_test.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace attendance;

// Three employees and the login's filters are laid down so that the tests can tell the two
// refusals apart: a paycode without a time-office row, and one outside the login's companies. The
// tests then call the functions directly or drive the window, and read the outcome from the
// globals that hold the processing dates and the paycode range.
class BackDate : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip ends only the function that raised it, so this override must return by itself
        // before it uses the connection.
        if (IsSkipped())
            return;
        // E01 and E02 have time-office rows; E02 works for a company the
        // user may not see; E03 has no time-office row.
        for (const auto& [code, company] :
             std::vector<std::pair<QString, QString>>{{"E01", "C1"}, {"E02", "C9"}, {"E03", "C1"}})
            conn().execute(
                "INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE) VALUES (?, ?, ?, "
                "'D1')",
                {code, "EMPLOYEE " + code, company});
        for (const char* code : {"E01", "E02"})
            conn().execute("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT) VALUES (?, 'G')", {code});
        shell::Globals& g = shell::g();
        g.gbSqlServer = true;
        g.gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "COMPANYCODE", {"C1"});
        g.gstrEmpDeptFilter = shell::LoginFilterState::all();
        // A marker that no formatted date can equal: a test that still reads it knows that the
        // processing dates were never set.
        g.gstrProcessDateFrom = g.gstrProcessDateTo = "unchanged";
    }
    static QString today() { return QDate::currentDate().toString("dd/MM/yyyy"); }
};

TEST_F(BackDate, ThePaycodeMustBeAnEmployeeOfTheUsersWithATimeOfficeRow)
{
    // "e01 " shows that case and a trailing space do not matter. E02 passes although its company
    // is outside the filter. The quoted text would match every row if it were pasted into the SQL;
    // taken as a plain value it names no employee.
    struct Case {
        const char* code;
        bool valid;
    };
    // The login is the window's check, through the one check of the login.
    const Case cases[] = {{"E01", true},  {"e01 ", true}, {"E02", true},
                          {"E03", false}, {"", false},    {"E01' OR '1'='1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(backDatePaycodeValid(conn(), c.code), c.valid) << c.code;
    // 14 December can only be read day first, so a swap of day and month would show in the texts
    // below.
    setBackDateWindow({2024, 3, 1}, {2024, 12, 14});
    EXPECT_EQ(shell::g().gstrProcessDateFrom, "01/03/2024");
    EXPECT_EQ(shell::g().gstrProcessDateTo, "14/12/2024");
}

TEST_F(BackDate, AllEmployeesSetTheWindowFromTheChosenDayToTodayAndClose)
{
    bool accepted = false;
    // The handler runs while the dialog is open, so the result is carried out in accepted. A
    // failed ASSERT inside leaves only the lambda; accepted then stays false and the check after
    // the call fails too.
    windows->onModal("frmRTCBackDayProcess", [&](QDialog* dialog) {
        auto* w = qobject_cast<frmRTCBackDayProcess*>(dialog);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "Back Day Processing ");
        EXPECT_TRUE(w->OpAll[0]->isChecked());
        EXPECT_EQ(w->OpAll[0]->text(), "&All");
        EXPECT_EQ(w->OpAll[1]->text(), "&Selective");
        EXPECT_TRUE(w->txtPaycode->isHidden());
        EXPECT_TRUE(w->lblPaycodeTo->isHidden());
        EXPECT_EQ(w->dtpProcessDate->date(), QDate::currentDate());
        EXPECT_EQ(w->x(), 0);
        w->dtpProcessDate->setDate({2024, 3, 1});
        w->cmdOK->click();
        accepted = w->result() == QDialog::Accepted;
    });
    // The request must be in force when openWindow runs, so the scope object has to outlive that
    // call.
    shell::ShowRequestScope modal({shell::ShowMode::Modal});
    EXPECT_TRUE(shell::openWindow("frmRTCBackDayProcess"));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(shell::g().gstrProcessDateFrom, "01/03/2024");
    EXPECT_EQ(shell::g().gstrProcessDateTo, today());
    // Ten zeros to ten Zs is the range that stands for all employees, as long as the ten
    // characters the paycode box accepts.
    EXPECT_EQ(shell::g().gstrPaycodeFrom, "0000000000");
    EXPECT_EQ(shell::g().gstrPaycodeTo, "ZZZZZZZZZZ");
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(BackDate, ASelectiveRangeIsCheckedCodeByCode)
{
    frmRTCBackDayProcess w;
    // isVisible is true only when the parents are shown as well, so the window must be shown
    // before the boxes are checked.
    w.show();
    w.OpAll[1]->click();
    EXPECT_TRUE(w.txtPaycode->isVisible());
    EXPECT_TRUE(w.lblPaycodeTo->isVisible());
    EXPECT_EQ(w.txtPaycode->maxLength(), 10);

    // Entering "To" takes a copy of "From", replacing what it held.
    w.txtPaycode->setText("E01");
    w.txtPaycodeTo->setText("OLD");
    w.txtPaycodeTo->setFocus();
    // setFocus delivers no focus event while the window is inactive, as it may be in a test run.
    // The event is therefore sent by hand, and its handler has finished when sendEvent returns.
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(w.txtPaycodeTo, &focusIn);
    EXPECT_EQ(w.txtPaycodeTo->text(), "E01");

    // A "To" code of a company the user may not see is refused as every
    // employee window refuses it; one without a time-office row is invalid.
    const struct {
        const char* code;
        test::ScriptedMessages::Expected refusal;
    } refused[] = {
        {"E02", {shell::outsideLoginMessage(), false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation}},
        {"E03", {"Invalid Paycode", false, ui::Answer::Ok, ui::kPayrollTitle, std::nullopt}},
    };
    for (const auto& r : refused) {
        w.txtPaycodeTo->setText(r.code);
        // The message comes up during the click, so its expected text and answer must be queued
        // beforehand.
        messages->expect(r.refusal);
        w.cmdOK->click();
        messages->verify();
        // Only the refused box is emptied; "From" keeps E01, which the next turn of the loop
        // relies on.
        EXPECT_EQ(w.txtPaycodeTo->text(), "") << r.code;
        EXPECT_EQ(w.txtPaycode->text(), "E01");
        EXPECT_EQ(shell::g().gstrProcessDateFrom, "unchanged") << "nothing processed";
    }

    // An empty "From" box.
    w.txtPaycode->clear();
    // The last refusal left "To" empty as well, yet one message is expected: the check stops at
    // the first bad box.
    messages->expect({"Invalid Paycode", false, ui::Answer::Ok, ui::kPayrollTitle, std::nullopt});
    w.cmdOK->click();
    messages->verify();
    EXPECT_EQ(shell::g().gstrProcessDateFrom, "unchanged");

    // Choosing the selective mode again empties both boxes.
    w.txtPaycode->setText("E01");
    // The button is already checked, so it is the click and not a change of state that empties the
    // boxes.
    w.OpAll[1]->click();
    EXPECT_EQ(w.txtPaycode->text(), "");

    w.txtPaycode->setText("E01");
    // A range of one employee; the lower-case code is accepted for E01.
    w.txtPaycodeTo->setText("e01");
    w.dtpProcessDate->setDate({2024, 3, 1});
    w.cmdOK->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(shell::g().gstrProcessDateFrom, "01/03/2024");
    // The range is put back once the processing is done.
    EXPECT_EQ(shell::g().gstrPaycodeFrom, "0000000000");
    EXPECT_EQ(shell::g().gstrPaycodeTo, "ZZZZZZZZZZ");
}

TEST_F(BackDate, OnTheTerminalRoadRefusedDaysAreSaidAndTheWindowStays)
{
    shell::g().gbSqlServer = false;
    const QDate today = QDate::currentDate();
    // Three days, both ends included. NRTCProc is not given, so the count of 3 at the end relies
    // on new rows starting with 'N'.
    for (QDate d = today.addDays(-2); d <= today; d = d.addDays(1))
        conn().execute("INSERT INTO tblcalender (mDate) VALUES (?)", {d});
    frmRTCBackDayProcess w;
    w.show();
    w.dtpProcessDate->setDate(today.addDays(-2));
    messages->expect({kDayProcessingUnavailable, false, ui::Answer::Ok, ui::kPayrollTitle, std::nullopt});
    w.cmdOK->click();
    messages->verify();
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblcalender WHERE NRTCProc = 'N'").toInt(), 3) << "flags unchanged";
}

}  // namespace
