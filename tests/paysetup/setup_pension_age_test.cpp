// The pension age rule is set in the setup window: ticked there, the next
// pay run pays the whole employer's share of an employee past 58 into the EPF.
#include "payrun/pay_run_fixture.h"
#include "paysetup/frm_setup.h"
#include "shell/openers.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using paysetup::frmSetup;

class SetupPensionAge : public payrun::testing::PayRunTest {};

TEST_F(SetupPensionAge, TickedInTheWindowTheNextRunMovesASixtyYearOldsPensionShareToTheEpf)
{
    // Born 20 April 1961: 58 years completed on 20 April 2019, 60 in June
    // 2021. Paid a basic of 12000 only, PF on basic and DA.
    employee("E60", QDate(2010, 1, 1));
    conn().execute("UPDATE tblEmployee SET DATEOFBIRTH = ? WHERE PAYCODE = 'E60'", {QDate(1961, 4, 20)});
    payMaster("E60", {{"VBASIC", 12000},
                      {"VDA_RATE", 0},
                      {"VHRA_RATE", 0},
                      {"VCONV_RATE", 0},
                      {"VMED_RATE", 0},
                      {"VI_1", 0},
                      {"VD_1", 0},
                      {"VTDS_RATE", 0},
                      {"ESI_ALLOWED", "N"},
                      {"PROF_TAX_ALLOWED", "N"}});
    // Every one of June's 30 days paid: 26 present and 4 weekly offs, so the
    // basic paid is the full 12000.
    attendance("E60", 1, {{"Presentvalue", 26}, {"WO_VALUE", 4}});

    // PF 12 % of 12000 (within the 15000 limit) = 1440. Pension (FPF)
    // 8.33 % of 12000 = 999.60, to whole rupees 1000. EPF 3.67 + FPF 8.33
    // make up the 12 %, so the EPF is the rest: 1440 - 1000 = 440.
    captureAndProcess();
    EXPECT_EQ(monthRow("E60").number("VPF_AMT"), 1440);
    EXPECT_EQ(monthRow("E60").number("VFPF_AMT"), 1000);
    EXPECT_EQ(monthRow("E60").number("VEPF_AMT"), 440);

    messages->expect({paysetup::kSetupSaved, false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::Information});
    windows->onModal("frmSetup", [](QDialog* d) {
        auto* w = qobject_cast<frmSetup*>(d);
        ASSERT_NE(w, nullptr);
        w->SSTab1->setCurrentIndex(frmSetup::PfSetup);
        ASSERT_TRUE(w->ChkEPF58->isVisible());
        EXPECT_EQ(w->ChkEPF58->text(), QStringLiteral("If More then 58 years the FPF Will Not Deduct"));
        EXPECT_FALSE(w->ChkEPF58->isChecked());
        QTest::mouseClick(w->ChkEPF58, Qt::LeftButton, {}, QPoint(6, w->ChkEPF58->height() / 2));
        w->cmdSave->click();
    });
    EXPECT_TRUE(shell::openWindow("frmSetup"));
    windows->verify();
    messages->verify();
    EXPECT_EQ(scalar("SELECT EPF58 FROM pay_setup").toString(), QStringLiteral("Y"));

    // Past 58 no pension share is paid: the PF stays 1440, the FPF's 1000
    // goes to the EPF, 440 + 1000 = 1440, and the FPF is 0.
    process();
    EXPECT_EQ(monthRow("E60").number("VPF_AMT"), 1440);
    EXPECT_EQ(monthRow("E60").number("VFPF_AMT"), 0);
    EXPECT_EQ(monthRow("E60").number("VEPF_AMT"), 1440);
}

}  // namespace
