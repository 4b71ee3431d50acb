// Credits typed by hand: box i writes the credited column of the i-th type,
// one employee or every active one of a range.
#include "attendance/frm_leave_accural.h"
#include "attendance/leave_accrual.h"
#include "platform/ui/number_box.h"
#include "shell/globals.h"
#include "shell/openers.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace attendance;

class ManualAccrual : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        test::loginAsAdministrator();
        // Types with a gap in their fields.
        for (const auto& [field, code, name] : std::vector<std::tuple<const char*, const char*, const char*>>{
                 {"L01", "CL", " CASUAL LEAVE OF YEAR"}, {"L02", "SL", "SICK"}, {"L05", "EL", "EARNED"}})
            conn().execute("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveDescription) VALUES (?, ?, ?)",
                           {field, code, name});
        for (const auto& [code, active] :
             std::vector<std::pair<const char*, const char*>>{{"E01", "Y"}, {"E02", "N"}, {"E03", "Y"}})
            conn().execute("INSERT INTO tblEmployee (PAYCODE, EMPNAME, ACTIVE) VALUES (?, ?, ?)", {code, code, active});
        conn().execute(
            "INSERT INTO tblleaveledger (paycode, lyear, L01_Add, L02_Add, L05_Add, L05) VALUES ('E01',"
            " 2024, 8, 7, 15, 3)");
    }
    std::optional<db::Row> ledger(const char* code)
    {
        return conn().queryRow("SELECT * FROM tblleaveledger WHERE paycode = ? AND lyear = 2024", {code});
    }
};

TEST_F(ManualAccrual, EachBoxWritesItsTypesCreditedColumn)
{
    const auto boxes = creditBoxes(conn());
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].field, "L05");
    EXPECT_EQ(boxes[0].description, "CASUAL LEAVE OF YEA");  // trimmed, then 19 characters
    EXPECT_EQ(startingCredits(conn(), "E01", "E01", 2024, boxes, db::Fragment::all()), (std::vector<double>{8, 7, 15}));
    EXPECT_EQ(startingCredits(conn(), "E03", "E03", 2024, boxes, db::Fragment::all()), (std::vector<double>{0, 0, 0}));

    // A range: the active E01 and E03 get the typed credits, E02 nothing.
    EXPECT_EQ(writeManualCredits(conn(), "E01", "E03", 2024, boxes, {10, 6, 12.5}, db::Fragment::all()), 2);
    const auto e1 = ledger("E01");
    EXPECT_EQ(e1->number("L01_Add"), 10);
    EXPECT_EQ(e1->number("L02_Add"), 6);
    EXPECT_EQ(e1->number("L05_Add"), 12.5);
    EXPECT_EQ(e1->number("L05"), 3);  // availed days stay
    EXPECT_EQ(e1->number("L03_Add"), 0);
    const auto e3 = ledger("E03");
    ASSERT_TRUE(e3);
    EXPECT_EQ(e3->number("L05_Add"), 12.5);
    EXPECT_TRUE(e3->isNull("acc_flag"));
    EXPECT_FALSE(ledger("E02"));
}

TEST_F(ManualAccrual, TheWindowLoadsOneEmployeeAndSavesHisCredits)
{
    windows->onModal("frmLeaveAccural", [this](QDialog* d) {
        auto* w = qobject_cast<frmLeaveAccural*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->txtPaycodeTo->isEnabled());
        w->txtPaycodeFrom->setText("E01");
        w->txtPaycodeFrom_LostFocus();
        EXPECT_EQ(w->txtPaycodeTo->text(), "E01");
        w->txtOnlyYear->setText("2024");
        ASSERT_TRUE(w->loadRange());
        EXPECT_EQ(w->lblName->text(), "E01");
        EXPECT_EQ(w->mLeaveAccrual[1]->text(), "007.00");
        EXPECT_FALSE(w->mLeaveAccrual[2]->isHidden());
        EXPECT_TRUE(w->mLeaveAccrual[3]->isHidden());
        w->mLeaveAccrual[1]->setText("009.50");
        w->txtOnlyYear->setText("24");
        messages->expect("Please enter the year with four digits");
        w->cmdOK->click();
        messages->verify();
        w->txtOnlyYear->setText("2024");
        w->cmdOK->click();
        // The window starts afresh.
        EXPECT_EQ(w->txtPaycodeFrom->text(), "");
        w->CmdCancel->click();
    });
    EXPECT_TRUE(shell::openWindow("frmLeaveAccural"));
    windows->verify();
    EXPECT_EQ(ledger("E01")->number("L02_Add"), 9.5);
    EXPECT_EQ(ledger("E01")->number("L01_Add"), 8);
}

// A head of company C01 credits the employees of C01 in the range, starts
// from their credits, and is refused the one employee of C02 by his paycode.
TEST_F(ManualAccrual, ALoginCreditsItsOwnEmployeesOnly)
{
    // E015 of C02 sorts first of the range's ledger rows, with credits of
    // his own; the credits 8, 7 and 15 are E03's.
    conn().execute("INSERT INTO tblEmployee (PAYCODE, EMPNAME, ACTIVE) VALUES ('E015', 'E015', 'Y')");
    conn().execute("UPDATE tblEmployee SET COMPANYCODE = CASE WHEN PAYCODE = 'E015' THEN 'C02' ELSE 'C01' END");
    conn().execute("UPDATE tblleaveledger SET paycode = 'E03'");
    conn().execute(
        "INSERT INTO tblleaveledger (paycode, lyear, L01_Add, L02_Add, L05_Add) VALUES ('E015', 2024, 1, 1, 1)");
    const auto outsider = [this] {
        QStringList cells;
        if (const auto r = ledger("E015"))
            for (int i = 0; i < r->count(); ++i)
                cells << r->columnName(i).toLower() + "=" + r->value(i).toString();
        return cells;
    };
    const QStringList before = outsider();
    shell::g().gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "CompanyCode", {"C01"});

    windows->onModal("frmLeaveAccural", [this](QDialog* d) {
        auto* w = qobject_cast<frmLeaveAccural*>(d);
        ASSERT_NE(w, nullptr);
        w->txtOnlyYear->setText("2024");
        w->txtPaycodeFrom->setText("E01");
        w->txtPaycodeFrom_LostFocus();
        w->txtPaycodeTo->setText("E03");
        ASSERT_TRUE(w->loadRange());
        // The first credits of the login's employees in the range: E03's.
        EXPECT_EQ(w->mLeaveAccrual[0]->text(), "008.00");
        w->mLeaveAccrual[0]->setText("010.00");
        w->cmdOK->click();

        w->txtOnlyYear->setText("2024");
        w->txtPaycodeFrom->setText("E015");
        messages->expect(
            {shell::outsideLoginMessage(), false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
        w->txtPaycodeFrom_LostFocus();
        messages->verify();
        EXPECT_NE(w->lblName->text(), "E015");
        // A range holding none of the login's employees, only E015, is
        // refused the same way.
        w->txtPaycodeFrom->setText("E010");
        w->txtPaycodeTo->setText("E019");
        messages->expect(
            {shell::outsideLoginMessage(), false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
        EXPECT_FALSE(w->loadRange());
        messages->verify();
        // The refused range stays for the operator: leaving its box as the
        // window closes asks once more.
        messages->expect(
            {shell::outsideLoginMessage(), false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
        w->CmdCancel->click();
    });
    EXPECT_TRUE(shell::openWindow("frmLeaveAccural"));
    windows->verify();
    for (const char* code : {"E01", "E03"}) {
        EXPECT_EQ(ledger(code)->number("L01_Add"), 10) << code;
        EXPECT_EQ(ledger(code)->number("L05_Add"), 15) << code;
    }
    EXPECT_EQ(outsider(), before);
}

TEST_F(ManualAccrual, WithoutLeaveTypesTheWindowCloses)
{
    conn().execute("DELETE FROM tblLeaveMaster");
    windows->onModal("frmLeaveAccural", [this](QDialog* d) {
        auto* w = qobject_cast<frmLeaveAccural*>(d);
        ASSERT_NE(w, nullptr);
        w->txtPaycodeFrom->setText("E01");
        messages->expect("No leaves entered in the master ");
        w->txtPaycodeFrom_LostFocus();
        messages->verify();
        EXPECT_EQ(w->result(), QDialog::Rejected);
    });
    EXPECT_TRUE(shell::openWindow("frmLeaveAccural"));
    windows->verify();
    EXPECT_FALSE(ended.has_value());
}

}  // namespace
