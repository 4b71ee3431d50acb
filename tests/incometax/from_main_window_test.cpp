// The Form 16 commands of the main window reach this subsystem's windows.
#include "incometax/frm_form16.h"
#include "incometax/slab_windows.h"
#include "shell/main_window_fixture.h"

#include <gtest/gtest.h>
#include <QAction>

namespace {

class Form16FromMain : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        w->windowOpener = shell::frmMdiMain::openRegistered;
    }
};

TEST_F(Form16FromMain, TheWorksheetsOpenAndTheConstantsGiveExitBack)
{
    windows->onModal("frmForm16", [](QDialog* d) { d->close(); });
    windows->onModal("frmForm16Final", [](QDialog* d) { d->close(); });
    w->mnuform16_Click();
    w->mnuForm16F_Click();

    w->menuEntry("X")->setVisible(true);  // an entry out of sight reads as disabled
    w->menuEntry("X")->setEnabled(false);
    windows->onModal("frmSurcharge", [](QDialog* d) { d->close(); });
    w->mnuSurchargeRate_Click();
    windows->verify();
    EXPECT_TRUE(w->menuEntry("X")->isEnabled());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_form16_setup").toInt(), 0) << "closing stores nothing";
}

TEST_F(Form16FromMain, TheDepositsOpenFromMenuButtonAndToolbarKey)
{
    for (int i = 0; i < 3; ++i)
        windows->onModal("frmForm16Deposits", [](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Form 16 Deposits");
            d->close();
        });
    w->mnuForm16Return_Click();
    w->button("cmdForm16Return")->click();
    w->Toolbar2_ButtonClick("form16_7");
    windows->verify();
}

}  // namespace
