// The windows that act on one employee refuse a paycode outside the login's
// departments where they take it, and again where they would write, before
// reading the employee's figures or writing a row; a paycode nobody has is
// refused the same way.
#include "arrears/frm_increment.h"
#include "arrears/frm_new_arrier.h"
#include "arrears_fixture.h"
#include "attendance/frm_data_maintenance.h"
#include "attendance/frm_leave_application.h"
#include "payrun/frm_advance_adjust.h"
#include "payrun/frm_advance_entry.h"
#include "payrun/frm_piece_entry.h"
#include "paysetup/frm_master_maintenance.h"
#include "shell/globals.h"
#include "shell/openers.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using arrears::testing::ArrearsTest;

class EmployeeReach : public ArrearsTest {
protected:
    void SetUp() override
    {
        ArrearsTest::SetUp();
        if (IsSkipped())
            return;
        workedSetup();
        insert("tblCompany", {{"COMPANYCODE", "C01"}, {"COMPANYNAME", "Company One"}});
        insert("tblCatagory", {{"CAT", "K1"}, {"CATAGORYNAME", "Staff"}});
        insert("tblDepartment", {{"DEPARTMENTCODE", "D01"}, {"DEPARTMENTNAME", "STORES"}});
        insert("tblDepartment", {{"DEPARTMENTCODE", "D02"}, {"DEPARTMENTNAME", "DYEING"}});
        // E01 works in D01, E02 in D02; E03 of D02 has no pay structure yet.
        for (const char* code : {"E01", "E02", "E03"})
            employee(code, QDate(2015, 1, 1));
        for (const char* code : {"E01", "E02"}) {
            payMaster(code, {{"VBASIC", 9000}});
            workedAttendance(code);
        }
        conn().execute("UPDATE tblEmployee SET DEPARTMENTCODE = 'D02', CAT = 'K1', PRESENTCARDNO = '00' || PAYCODE");
        conn().execute("UPDATE tblEmployee SET DEPARTMENTCODE = 'D01' WHERE PAYCODE = 'E01'");
        // E02 is paid by the piece.
        insert("tblpiece", {{"Pcode", "P1"}, {"PName", "Weaving"}, {"Prate", 12.5}});
        conn().execute("UPDATE pay_master SET VEMPLOYEETYPE = 'P' WHERE PAYCODE = 'E02'");
        // The head of D01 logs in.
        shell::g().gstrEmpCompanyFilter = shell::LoginFilterState::all();
        shell::g().gstrEmpDeptFilter = shell::LoginFilterState::of("tblEmployee", "DEPARTMENTCODE", {"D01"});
    }
    void expectRefusal()
    {
        messages->expect(
            {shell::outsideLoginMessage(), false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
    }
    // Every row of the tables these windows write, so that one left changed
    // by a refused save shows.
    QStringList written()
    {
        QStringList out;
        for (const char* table : {"tblIncrement", "arrear", "arreartemp", "tbladvance", "tbladvancedata", "pay_master",
                                  "tblpiecedata", "tblleaveledger"})
            out << QString::fromLatin1(table) + " " +
                       scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toString();
        out << "E02 basic " + scalar("SELECT VBASIC FROM pay_master WHERE PAYCODE = 'E02'").toString();
        return out;
    }
};

// Each window is worked once with the paycode of another department and
// once with a paycode nobody has: a narrowed login is told the same of both.
TEST_F(EmployeeReach, APaycodeOutsideTheLoginIsRefusedBeforeAnythingIsReadOrWritten)
{
    struct Case {
        const char* window;
        const char* outsider;  // of department D02, beyond the login
        // Types the paycode where the window takes a paycode, then where it
        // would write; answers what the window shows of the employee
        // afterwards (empty: nothing read).
        std::function<QString(QWidget*, const std::function<void()>&, const QString&)> act;
    };
    const std::vector<Case> cases = {
        {"frmIncrement", "E02",
         [](QWidget* d, const std::function<void()>& refused, const QString& code) {
             auto* w = qobject_cast<arrears::frmIncrement*>(d);
             refused();
             w->txtPaycodeFrom->setText(code);
             w->txtPaycodeFrom_LostFocus(w->txtapplicablefrom);
             refused();
             w->txtPaycodeFrom->setText(code);
             w->cmdOk_Click();
             return w->lblempname->text();
         }},
        {"frmNewArrier", "E02",
         [](QWidget* d, const std::function<void()>& refused, const QString& code) {
             auto* w = qobject_cast<arrears::frmNewArrier*>(d);
             refused();
             w->txtPaycodeFrom->setText(code);
             w->txtPaycodeFrom_LostFocus(w->txtPayableMonth);
             EXPECT_FALSE(w->cmdAccept->isEnabled());
             w->txtPaycodeFrom->setText(code);
             refused();
             w->cmdAccept_Click();
             refused();
             w->cmdOk_Click();
             return w->txtPaycodeFrom->text();  // its rates were never shown beside it
         }},
        {"frmAdvanceEntry", "E02",
         [](QWidget* d, const std::function<void()>& refused, const QString& code) {
             auto* w = qobject_cast<payrun::frmAdvanceEntry*>(d);
             refused();
             w->txtPayCode->setText(code);
             w->txtPayCode_LostFocus(w->cboIDno);
             refused();
             w->txtPayCode->setText(code);
             w->txtAdTotAdvance->setText("600");
             w->txtAdInstallmentAmt->setText("200");
             w->cmdSave_Click();
             return w->lblEmpNameVal->text();
         }},
        {"frmAdvanceAdjust", "E02",
         [](QWidget* d, const std::function<void()>& refused, const QString& code) {
             auto* w = qobject_cast<payrun::frmAdvanceAdjust*>(d);
             refused();
             w->txtPayCode->setText(code);
             w->txtPayCode_LostFocus(w->cmdSave);
             return w->lblEmpNameVal->text();
         }},
        {"frmMasterMaintenance", "E03",
         [](QWidget* d, const std::function<void()>& refused, const QString& code) {
             auto* w = qobject_cast<paysetup::frmMasterMaintenance*>(d);
             refused();
             w->txtPaycode->setText(code);
             w->txtPaycode_LostFocus(w->txtBasic);
             refused();
             w->txtPaycode->setText(code);
             w->txtBasic->setText("7000");
             w->cmdOk_Click();
             // The refused paycode is still in the box when the window
             // closes; closing it is not leaving the box: nothing more is
             // asked.
             return w->lblEmpName->text();
         }},
        {"frmDataMaintenance", "E02",
         [](QWidget* d, const std::function<void()>& refused, const QString& code) {
             auto* w = qobject_cast<attendance::frmDataMaintenance*>(d);
             w->txtDate->setDate(QDate(2024, 2, 1));
             refused();
             w->txtPaycode->setText(code);
             w->txtDate_LostFocus(w->txtDaysWorked);
             return w->lblEmpName->text();
         }},
        // The approval date lies beyond the boxes whose leaving the window
        // checks, and leaving the dates reads the employee and his leave.
        {"frmLeaveApplication", "E02",
         [](QWidget* d, const std::function<void()>& refused, const QString& code) {
             auto* w = qobject_cast<attendance::frmLeaveApplication*>(d);
             refused();
             w->txtPaycode->setText(code);
             w->txtPaycode_LostFocus(w->txtApprDate);
             w->txtPaycode->setText(code);
             w->txtPaycodeTo->setText(code);
             w->txtDatefrom->setText("01/02/2024");
             w->txtDateTo->setText("02/02/2024");
             refused();
             w->txtDateTo_LostFocus();
             refused();
             w->CmdOK_Click();
             return w->lblEmpName->text() + w->lblDepartment->text() + w->cboLeaveCode->currentText();
         }},
        // E02 is piece-rated: let in, the window would show him and Save
        // would write 40 pieces at 12.50, 500.00 for the next run to pay.
        {"frmPieceEntry", "E02",
         [](QWidget* d, const std::function<void()>& refused, const QString& code) {
             auto* w = qobject_cast<payrun::frmPieceEntry*>(d);
             refused();
             w->txtPayCode->setText(code);
             w->txtPayCode_LostFocus();
             refused();
             w->txtPayCode->setText(code);
             w->mskPieceNo->setText("40");
             w->cmdSave_Click();
             // The refused paycode stays for the operator: leaving the box
             // as the window closes asks once more.
             refused();
             return w->lblEmpNameVal->text() + w->lblEmpDepartmentVal->text();
         }},
    };
    const QStringList before = written();
    for (const Case& c : cases) {
        for (const QString& code : {QString::fromLatin1(c.outsider), QStringLiteral("E99")}) {
            SCOPED_TRACE(std::string(c.window) + " " + code.toStdString());
            const auto refused = [this] { expectRefusal(); };
            QString shown = QStringLiteral("never opened");
            const QString name = QString::fromLatin1(c.window);
            if (name == u"frmDataMaintenance") {
                ASSERT_TRUE(shell::openWindow(name));
                QWidget* w = windows->modeless().back().data();
                shown = c.act(w, refused, code);
                w->close();
            } else {
                EXPECT_TRUE(windows->drive<QDialog>(name, [&](QDialog* w) { shown = c.act(w, refused, code); }));
            }
            messages->verify();
            EXPECT_FALSE(shown.contains("Employee")) << "the employee of another department was read";
            EXPECT_FALSE(shown.contains("DYEING")) << "the employee of another department was read";
            EXPECT_EQ(written(), before);
        }
    }
}

// The adjustment window lists an employee's advances whenever its paycode
// box is left, whatever control takes the focus: only the login's own are,
// and an outsider is refused as everywhere else.
TEST_F(EmployeeReach, TheAdvancesOfAnEmployeeOutsideTheLoginAreNotListed)
{
    for (const char* code : {"E01", "E02"})
        insert("TBLADVANCE",
               {{"PAYCODE", code}, {"IDNO", 7}, {"A_L", "A"}, {"ADV_AMT", 600}, {"INST_AMT", 200}, {"INSTNO", 3}});
    expectRefusal();
    EXPECT_TRUE(windows->drive<QDialog>("frmAdvanceAdjust", [](QDialog* d) {
        auto* w = qobject_cast<payrun::frmAdvanceAdjust*>(d);
        w->txtPayCode->setText("E02");
        w->txtPayCode_LostFocus(w->grdAdvance);
        EXPECT_EQ(w->cboIDno->count(), 0);
        w->txtPayCode->setText("E01");
        w->txtPayCode_LostFocus(w->grdAdvance);
        EXPECT_EQ(w->cboIDno->count(), 1);
    }));
    messages->verify();
}

TEST_F(EmployeeReach, AnEmployeeWithinTheLoginIsTakenAsBefore)
{
    EXPECT_TRUE(windows->drive<QDialog>("frmIncrement", [](QDialog* d) {
        auto* w = qobject_cast<arrears::frmIncrement*>(d);
        w->txtPaycodeFrom->setText("E01");
        w->txtPaycodeFrom_LostFocus(w->txtapplicablefrom);
        EXPECT_EQ(w->lblempname->text(), "Employee E01");
    }));
    messages->verify();
}

}  // namespace
