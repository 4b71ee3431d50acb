// "Pay Capturing" and "Pay Processing" for a login narrower than the office:
// the run touches the login's employees of the range only, and the company
// list offers the login's companies only.
#include "pay_run_fixture.h"
#include "payrun/frm_capture.h"
#include "shell/globals.h"
#include "shell/openers.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

namespace {

using namespace payrun;
using namespace payrun::testing;
using shell::LoginFilterState;

// A login that reaches E01 (company C01, department D01) and not E02
// (company C02, department D02).
struct Login {
    const char* name;
    LoginFilterState company, empCompany, empDept, dept;
    QStringList companiesOffered;  // besides "All"
};

std::vector<Login> loginsWithoutE02()
{
    return {
        {"head of company C01", LoginFilterState::of("tblCompany", "CompanyCode", {"C01"}),
         LoginFilterState::of("tblEmployee", "CompanyCode", {"C01"}), LoginFilterState::all(), LoginFilterState::all(),
         QStringList{"C01"}},
        {"head of department D01", LoginFilterState::all(), LoginFilterState::all(),
         LoginFilterState::of("tblEmployee", "DepartmentCode", {"D01"}),
         LoginFilterState::of("tblDepartment", "DepartmentCode", {"D01"}), QStringList{"C01", "C02"}},
        {"user E01", LoginFilterState::all(), LoginFilterState::all(), LoginFilterState::all(),
         LoginFilterState::of("tblEmployee", "PayCode", {"E01"}), QStringList{"C01", "C02"}},
    };
}

class RunsWithinLogin : public PayRunTest {
protected:
    void SetUp() override
    {
        PayRunTest::SetUp();
        if (IsSkipped())
            return;
        companies();
        for (const char* code : {"E01", "E02"}) {
            employee(code, QDate(2015, 1, 1));
            payMaster(code);
            workedAttendance(code);
        }
        // E03 has a month row but no pay structure: a run of the whole office
        // removes it.
        employee("E03", QDate(2015, 1, 1));
        conn().execute("UPDATE tblEmployee SET DEPARTMENTCODE = 'D01'");
        conn().execute("UPDATE tblEmployee SET COMPANYCODE = 'C02', DEPARTMENTCODE = 'D02' WHERE PAYCODE <> 'E01'");
        // The office's month, run by the administrator.
        captureAndProcess();
        insert(book().payResult, {{"PAYCODE", "E03"}, {"MON_YEAR", QDate(2021, 6, 1)}});
        insert(book().reimbursh, {{"PAYCODE", "E03"}, {"MON_YEAR", QDate(2021, 6, 1)}});
        // Rates raised since: a run that reaches an employee prices him anew.
        conn().execute("UPDATE " + book().payMaster + " SET VBASIC = 30000");
        // An empty amount a run that reaches him would make 0.
        conn().execute("UPDATE " + book().payResult + " SET Bonus_Amt = NULL WHERE PAYCODE = 'E02'");
    }

    // Every row of E02 and E03 in the tables a run writes.
    QStringList outsiders() { return dump({}, {"E02", "E03"}); }
};

TEST_F(RunsWithinLogin, CaptureAndProcessingLeaveEveryoneOutsideTheLoginAsHeWas)
{
    const QStringList before = outsiders();
    // E02's month row, reimbursement row and three register rows; E03's
    // month row and reimbursement row.
    ASSERT_EQ(before.size(), 7);
    for (const Login& login : loginsWithoutE02()) {
        SCOPED_TRACE(login.name);
        shell::Globals& g = shell::g();
        g.gstrCompanyFilter = login.company;
        g.gstrEmpCompanyFilter = login.empCompany;
        g.gstrEmpDeptFilter = login.empDept;
        g.gstrDeptFilter = login.dept;
        conn().execute("UPDATE " + book().payResult + " SET VSALARY = 0 WHERE PAYCODE = 'E01'");

        frmCapture* w = openCapture(true);
        ASSERT_NE(w, nullptr);
        QStringList offered;
        for (int i = 1; i < w->CboCompany->count(); ++i)
            offered << w->CboCompany->itemText(i).left(3);
        EXPECT_EQ(offered, login.companiesOffered);
        messages->expect("Data has already been capture for the specified period. Do you want to overwrite it ?",
                         ui::Answer::Yes);
        messages->expect("You have already imported data.Do you want to overwrite ?", ui::Answer::No);
        messages->expect("Capturing data successful of June  2021");
        w->cmdOk->click();
        messages->verify();
        // E01's month priced anew at the raised basic: 20 present, 4 weekly
        // offs, 1 holiday and 3 days' leave are 28 of June's 30 days,
        // 30000 x 28 / 30 = 28000.
        EXPECT_EQ(monthRow("E01").number("VSALARY"), 28000);
        EXPECT_EQ(outsiders(), before);

        conn().execute("UPDATE " + book().payResult + " SET VSALARY = 0 WHERE PAYCODE = 'E01'");
        frmCapture* p = openCapture(false);
        ASSERT_NE(p, nullptr);
        messages->expect("Data has already been capture for the specified period. Do you want to overwrite it ?",
                         ui::Answer::Yes);
        messages->expect("Processing data successful of June  2021");
        p->cmdOk->click();
        messages->verify();
        EXPECT_EQ(monthRow("E01").number("VSALARY"), 28000);
        EXPECT_EQ(outsiders(), before);
    }
}

}  // namespace
