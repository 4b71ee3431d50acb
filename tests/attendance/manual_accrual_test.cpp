// Credits typed by hand: box i writes the credited column of the i-th type,
// one employee or every active one of a range.
#include "attendance/frm_leave_accural.h"
#include "attendance/leave_accrual.h"
#include "platform/ui/number_box.h"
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
    EXPECT_EQ(startingCredits(conn(), "E01", "E01", 2024, boxes), (std::vector<double>{8, 7, 15}));
    EXPECT_EQ(startingCredits(conn(), "E03", "E03", 2024, boxes), (std::vector<double>{0, 0, 0}));

    // A range: the active E01 and E03 get the typed credits, E02 nothing.
    EXPECT_EQ(writeManualCredits(conn(), "E01", "E03", 2024, boxes, {10, 6, 12.5}), 2);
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
