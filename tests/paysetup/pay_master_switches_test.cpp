// An employee's own VPF, bonus, gratuity and professional-tax switches and
// his VPF rate, set in "Employee Setup" and obeyed by the pay run and the
// settlement: an employee created before a rule was switched on in the
// setup is not stuck with the setup of his day.
#include "payrun/pay_run_fixture.h"
#include "paysetup/frm_master_maintenance.h"
#include "paysetup/pay_master_fixture.h"
#include "settlement/full_final.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/openers.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using paysetup::frmMasterMaintenance;

// The pay-run tests' worked month (June 2021) for E01, who joined on
// 1 July 2011 and whose pay master, made before gratuity and VPF were used,
// has neither.
class PayMasterSwitches : public payrun::testing::PayRunTest {
protected:
    void SetUp() override
    {
        PayRunTest::SetUp();
        if (IsSkipped())
            return;
        setConnectionGlobals();
        shell::Globals& g = shell::g();
        g.gstrCompanyFilter = g.gstrDeptFilter = g.gstrEmpCompanyFilter = g.gstrEmpDeptFilter =
            shell::LoginFilterState::all();
        insert("tblCompany", {{"COMPANYCODE", "C01"}, {"COMPANYNAME", "Carrowby Mills"}});
        insert("tblDepartment", {{"DEPARTMENTCODE", "D01"}, {"DEPARTMENTNAME", "Weaving"}});
        employee("E01", QDate(2011, 7, 1));
        conn().execute("UPDATE tblEmployee SET DEPARTMENTCODE = 'D01' WHERE PAYCODE = 'E01'");
        payMaster("E01", {{"GRADUTY_ALLOWED", "N"}});
        workedAttendance("E01");
        shell::setActiveBrowser(&browser);
    }
    void TearDown() override
    {
        shell::setActiveBrowser(nullptr);
        PayRunTest::TearDown();
    }

    // "Employee Setup" on the browser's row (Modify) or on a new row.
    void open(bool append, const std::function<void(frmMasterMaintenance*)>& drive)
    {
        browser.m_bModeNew = append;
        browser.paycode = "E01";
        EXPECT_TRUE(windows->drive<frmMasterMaintenance>("frmMasterMaintenance", [drive](frmMasterMaintenance* w) {
            drive(w);
            if (w->isVisible())
                w->cmdClose->click();
        }));
    }

    static void tick(QCheckBox* box)
    {
        EXPECT_TRUE(box->isVisible()) << box->objectName().toStdString();
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    }

    test::PayMasterBrowser browser;
};

TEST_F(PayMasterSwitches, ANewRowTakesTheSetupsSwitchesAndShowsThem)
{
    conn().execute("UPDATE pay_setup SET VPF_ALLOWED = 'Y', VPF = 2.5, GRADUTY_ALLOWED = 'Y', BONUS_ALLOWED = 'N'");
    open(true, [](frmMasterMaintenance* w) {
        w->txtPaycode->setText("E01");
        for (QWidget* shown : std::initializer_list<QWidget*>{w->chkVPF, w->chkBonus, w->chkGraduty, w->chkProf,
                                                              w->TxtVPF, w->TxtVpfLimit})
            EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
        EXPECT_TRUE(w->chkVPF->isChecked());
        EXPECT_TRUE(w->chkGraduty->isChecked());
        EXPECT_FALSE(w->chkBonus->isChecked());
        EXPECT_EQ(w->TxtVPF->text(), "2.5");
        EXPECT_TRUE(w->TxtVPF->isEnabled()) << "the VPF boxes follow the VPF tick";
        EXPECT_TRUE(w->TxtVpfLimit->isEnabled());
        w->chkVPF->click();
        EXPECT_FALSE(w->TxtVPF->isEnabled());
        EXPECT_FALSE(w->TxtVpfLimit->isEnabled());
    });
}

// Ticked and typed in the window, stored as shown, then obeyed.
TEST_F(PayMasterSwitches, GratuityAndVpfSetInTheWindowArePaidAndDeducted)
{
    open(false, [this](frmMasterMaintenance* w) {
        EXPECT_FALSE(w->chkGraduty->isChecked());
        EXPECT_FALSE(w->chkVPF->isChecked());
        EXPECT_FALSE(w->TxtVPF->isEnabled()) << "no VPF rate without the VPF tick";
        tick(w->chkGraduty);
        tick(w->chkVPF);
        ASSERT_TRUE(w->TxtVPF->isEnabled());
        w->TxtVPF->clear();
        QTest::keyClicks(w->TxtVPF, "10");
        messages->expect(paysetup::kDataSaved);
        w->cmdOk->click();
        EXPECT_FALSE(w->isVisible());
    });
    messages->verify();
    const auto master = conn().queryRow("SELECT * FROM pay_master WHERE PAYCODE = 'E01'");
    ASSERT_TRUE(master);
    EXPECT_EQ(master->text("GRADUTY_ALLOWED"), "Y");
    EXPECT_EQ(master->text("VPF_ALLOWED"), "Y");
    EXPECT_DOUBLE_EQ(master->number("VPF_Per"), 10);
    EXPECT_DOUBLE_EQ(master->number("FlatVPF"), 0);

    // The next run: basic 15000 / 30 x 28 paid days = 14000, DA 3000; PF wage
    // 17000, PF 12 % of the capped 15000 = 1800; VPF 10 % of the whole
    // 17000 = 1700, deducted with the PF: 1800 + 1700 = 3500.
    captureAndProcess();
    const db::Row june = monthRow("E01");
    EXPECT_DOUBLE_EQ(june.number("VVPF_AMT"), 1700);
    EXPECT_DOUBLE_EQ(june.number("VPF_AMT"), 3500);

    // He leaves on 30 June 2021: 1 July 2011 to 30 June 2021 is 3652 days;
    // 3653 / 365 = 10.008 -> 10.01 -> 10 whole years, at least the 5 that
    // qualify. Gratuity
    // (basic 15000 + DA 3000) x 15 / 26 x 10 = 103846.15 -> 103846.
    conn().execute(
        "UPDATE pay_setup SET GRADUTY_FORMULA = ' ( ( BASIC + DA ) * 15 / 26 * YEAR ) ', GRADUTY_YRLIMIT = 5, "
        "LIOnMonDay = 'Y'");
    settlement::SettlementRequest request;
    request.paycode = "E01";
    request.leavingDate = QDate(2021, 6, 30);
    request.payableMonth = QDate(2021, 7, 1);
    const settlement::ApplyOutcome settled = settlement::applySettlement(conn(), book(), request);
    ASSERT_FALSE(settled.refusal) << settled.refusal->toStdString();
    EXPECT_DOUBLE_EQ(settled.figures.gratuityAmount, 103846);
    EXPECT_DOUBLE_EQ(settled.figures.gratuityYears, 10);
}

}  // namespace
