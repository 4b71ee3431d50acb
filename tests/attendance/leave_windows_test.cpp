// What the leave voucher and leave accrual windows show and take from the
// keyboard: the single employee's frame, the masked date boxes, F1's page.
#include "attendance/frm_leave_accural.h"
#include "attendance/frm_leave_application.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/openers.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace attendance;

QString missingPage(const QString& page)
{
    return "The help page \"" + page + "\" is not installed.";
}

class LeaveWindows : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        conn().execute(
            "INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveDescription, LeaveType) VALUES ('L01', 'CL',"
            " 'CASUAL LEAVE', 'L')");
        conn().execute("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C1', 'NORTH WORKS')");
        conn().execute("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D1', 'STORES')");
        conn().execute("INSERT INTO tblCatagory (Cat, CatagoryName) VALUES ('K1', 'STAFF')");
        conn().execute("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S1', 'RECEIVING')");
        conn().execute("INSERT INTO tblGrade (GradeCode, GradeNAME) VALUES ('G1', 'SENIOR')");
        // Each master's code differs from its name, so a label filled from
        // the wrong join or the code itself shows.
        conn().execute(
            "INSERT INTO tblEmployee (PAYCODE, EMPNAME, PRESENTCARDNO, DESIGNATION, COMPANYCODE, DEPARTMENTCODE,"
            " CAT, DivisionCode, GradeCode, ACTIVE) VALUES ('E01', 'ASHA RAO', '00000101', 'STOREKEEPER', 'C1',"
            " 'D1', 'K1', 'S1', 'G1', 'Y')");
        // Codes that no master holds leave their lines blank.
        conn().execute(
            "INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE, ACTIVE) VALUES ('E02',"
            " 'NOOR', 'C9', 'D1', 'Y')");
        for (const char* code : {"E01", "E02"})
            conn().execute("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT) VALUES (?, 'GEN')", {code});
        for (int d : {1, 2})
            conn().execute("INSERT INTO tblTimeRegister (PAYCODE, DATEOFFICE, SHIFT) VALUES ('E01', ?, 'GEN')",
                           {QDate(2021, 3, d)});
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
        shell::g().gintCalendarMinYear = 2020;
        shell::g().gintCalendarMaxYear = 2022;
    }
};

TEST_F(LeaveWindows, TheVoucherShowsTheEmployeeTakesTypedDatesAndOpensItsHelp)
{
    windows->onModal("frmLeaveApplication", [this](QDialog* dialog) {
        auto* w = qobject_cast<frmLeaveApplication*>(dialog);
        ASSERT_NE(w, nullptr);
        const auto frame = [w] {
            QStringList t;
            for (QLabel* l : {w->lblEmpName, w->lblCardNo, w->lblDesignation, w->lblCompany, w->lblDepartment,
                              w->lblCategory, w->lblSection, w->lblGrade})
                t << l->text();
            return t;
        };
        // Digits alone fill the masked boxes.
        w->txtApprDate->clear();
        w->txtApprDate->setCursorPosition(0);
        QTest::keyClicks(w->txtApprDate, "27022021");
        EXPECT_EQ(w->txtApprDate->text(), "27/02/2021");
        w->txtPaycode->setText("E01");
        w->txtPaycode_LostFocus(w->txtDatefrom);
        w->txtDatefrom->setCursorPosition(0);
        QTest::keyClicks(w->txtDatefrom, "01032021");
        EXPECT_EQ(w->txtDatefrom->text(), "01/03/2021");
        w->txtDatefrom_LostFocus(w->txtDateTo);
        EXPECT_EQ(w->txtDateTo->text(), "01/03/2021");
        w->txtDateTo->clear();
        w->txtDateTo->setCursorPosition(0);
        QTest::keyClicks(w->txtDateTo, "02032021");
        w->txtDateTo_LostFocus();
        messages->verify();
        EXPECT_EQ(frame(), (QStringList{"ASHA RAO", "00000101", "STOREKEEPER", "NORTH WORKS", "STORES", "STAFF",
                                        "RECEIVING", "SENIOR"}));
        EXPECT_FALSE(w->fraEmployee->isHidden());

        // The typed dates are the ones posted.
        w->cboLeaveCode_Click();
        messages->expectContaining("Want to assign Negative Leave", ui::Answer::Yes);
        w->CmdOK->click();
        messages->verify();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblTimeRegister WHERE LeaveCode = 'CL' AND LeaveAprDate = ?",
                         {QDate(2021, 2, 27)})
                      .toInt(),
                  2);
        // Cleared after posting: the date boxes hold no date.
        EXPECT_FALSE(QDate::fromString(w->txtDatefrom->text(), "dd/MM/yyyy").isValid());
        EXPECT_EQ(frame(), QStringList(8, QString()));

        // An employee whose company is in no master: its line stays blank.
        w->txtPaycode->setText("E02");
        w->txtPaycodeTo->setText("E02");
        w->txtDatefrom->setText("01/03/2021");
        w->txtDateTo->setText("01/03/2021");
        w->txtDateTo_LostFocus();
        EXPECT_EQ(frame(), (QStringList{"NOOR", "", "", "", "STORES", "", "", ""}));

        // F1 from a box of the window asks for the window's own page.
        messages->expect(missingPage("leave_tour_voucher.htm"));
        QTest::keyClick(w->txtPaycode, Qt::Key_F1);
        messages->verify();
        w->CmdCancel->click();
    });
    EXPECT_TRUE(shell::openWindow("frmLeaveApplication"));
    windows->verify();
}

TEST_F(LeaveWindows, F1InTheAccrualWindowAsksForItsPage)
{
    windows->onModal("frmLeaveAccural", [this](QDialog* d) {
        auto* w = qobject_cast<frmLeaveAccural*>(d);
        ASSERT_NE(w, nullptr);
        messages->expect(missingPage("leave_Accrual.htm"));
        QTest::keyClick(w->txtOnlyYear, Qt::Key_F1);
        messages->verify();
        w->CmdCancel->click();
    });
    EXPECT_TRUE(shell::openWindow("frmLeaveAccural"));
    windows->verify();
}

}  // namespace
