// The time office's runs over a range of employees for a login narrower than
// the office: the pay run's import, the import window on both its roads and
// the hand-kept register touch the login's employees only, and leave every
// row of anyone else as it was.
#include "attendance/frm_form25.h"
#include "attendance/frm_import.h"
#include "attendance/import_fixture.h"
#include "payrun/frm_capture.h"
#include "shell/openers.h"

#include <gtest/gtest.h>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace attendance::testing;

class RunsWithinLogin : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        if (IsSkipped())
            return;
        companies();
        source->insert("tblLeaveMaster", {{"LeaveField", "L01"}, {"LeaveCode", "CL"}});
        for (const char* code : {"E01", "E02"}) {
            staff(code);
            payMaster(code);
            monthRowOf(code);
            day(code, 1, {{"PRESENTVALUE", 1}, {"STATUS", "P"}});
            day(code, 2,
                {{"LEAVEVALUE", 1}, {"leavetype", "L"}, {"LEAVECODE", "CL"}, {"LEAVEAMOUNT", 1}, {"STATUS", "CL"}});
            insert("TblAttendanceRegister",
                   {{"PayCode", code}, {"Mon_Year", QDate(2021, 6, 1)}, {"PRE", 20}, {"CL", 1}, {"LEAVE", 1}});
        }
        // E02 works for the other company and has June's figures already.
        conn().execute("UPDATE tblEmployee SET COMPANYCODE = 'C02' WHERE PAYCODE = 'E02'");
        conn().execute("UPDATE " + book().payResult + " SET VCL = 9 WHERE PAYCODE = 'E02'");
        attendance("E02", 5, {{"Presentvalue", 1}});
        insert("tblLeaveBalance", {{"Paycode", "E02"}, {"Mon_Year", QDate(2021, 6, 1)}, {"BCL", 4}});
        // The head of company C01 logs in.
        shell::Globals& g = shell::g();
        g.gstrCompanyFilter = shell::LoginFilterState::of("tblCompany", "CompanyCode", {"C01"});
        g.gstrEmpCompanyFilter = shell::LoginFilterState::of("tblEmployee", "CompanyCode", {"C01"});
    }

    // Every row of E02 in the tables the runs write.
    QStringList outsider()
    {
        return dump(
            {book().payRegister, book().payResult, book().reimbursh, "tblLeaveBalance", "TblAttendanceRegister"},
            {"E02"});
    }
};

TEST_F(RunsWithinLogin, ThePayRunImportsCapturesAndProcessesTheLoginsEmployeesOnly)
{
    const QStringList before = outsider();
    ASSERT_EQ(before.size(), 4);  // E02's register row, month row, leave balance and hand-kept row
    payrun::frmCapture* w = openCapture(true);
    ASSERT_NE(w, nullptr);
    messages->expect("Do you want to import Attendance Data From Carrowby", ui::Answer::Yes);
    messages->expect("Data has already been capture for the specified period. Do you want to overwrite it ?",
                     ui::Answer::Yes);
    messages->expect("You have already imported data.Do you want to overwrite ?", ui::Answer::No);
    messages->expect("Capturing data successful of June  2021");
    w->cmdOk->click();
    messages->verify();

    // E01's two days: one present, one CL.
    const auto rows = registerRows("E01");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number("Presentvalue"), 1);
    EXPECT_EQ(monthRow("E01").number("VCL"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblLeaveBalance WHERE Paycode = 'E01'").toInt(), 1);
    EXPECT_EQ(outsider(), before);
}

TEST_F(RunsWithinLogin, TheImportWindowImportsTheLoginsEmployeesOnlyOnEitherRoad)
{
    const QStringList before = outsider();
    for (const bool fromRegister : {false, true}) {
        SCOPED_TRACE(fromRegister ? "the hand-kept register" : "the product's days");
        conn().execute("DELETE FROM " + book().payRegister + " WHERE Paycode = 'E01'");
        windows->onModal("FrmImport", [&](QDialog* d) {
            auto* w = qobject_cast<attendance::FrmImport*>(d);
            ASSERT_NE(w, nullptr);
            w->txtDateFrom->setDate(QDate(2021, 6, 1));
            w->txtDateFrom_LostFocus();
            w->OptFromAttendance->setChecked(fromRegister);
            messages->expect("Data Imported successfully.");
            w->CmdProcess->click();
            messages->verify();
        });
        EXPECT_TRUE(shell::openWindow("FrmImport"));
        windows->verify();
        const auto rows = registerRows("E01");
        ASSERT_EQ(rows.size(), 1u);
        // The days: 1 present; the register: 20 present.
        EXPECT_EQ(rows[0].number("Presentvalue"), fromRegister ? 20 : 1);
        EXPECT_EQ(outsider(), before);
    }
}

TEST_F(RunsWithinLogin, TheHandKeptRegisterIsWrittenForTheLoginsEmployeesOnly)
{
    const QStringList before = outsider();
    windows->onModal("FrmForm25", [this](QDialog* d) {
        auto* w = qobject_cast<attendance::FrmForm25*>(d);
        ASSERT_NE(w, nullptr);
        // The login's companies only, and every department.
        QStringList companies;
        for (int i = 0; i < w->CboCompany->count(); ++i)
            companies << w->CboCompany->itemText(i);
        EXPECT_EQ(companies.size(), 2);
        EXPECT_TRUE(companies.value(1).startsWith("C01")) << companies.join(", ").toStdString();
        w->MonthView1->setCurrentPage(2021, 6);
        for (QLineEdit* box : w->masOtHour)
            box->setText("P");
        messages->expect("Process Complete.");
        w->CmdProcess->click();
        messages->verify();
        w->Command1->click();
    });
    messages->expect("Please Check the Deartment in the Department Master");
    EXPECT_TRUE(shell::openWindow("FrmForm25"));
    windows->verify();
    // June's 30 days present.
    EXPECT_EQ(scalar("SELECT PRE FROM TblAttendanceRegister WHERE PayCode = 'E01'").toDouble(), 30);
    EXPECT_EQ(outsider(), before);
}

}  // namespace
