// Gratuity set up in the payroll setup window is what a leaver's settlement
// pays: the rule typed on "Tab 3" reaches APPLY and the stored gratuity.
#include "paysetup/frm_setup.h"
#include "settlement/frm_full_final.h"
#include "settlement_fixture.h"
#include "shell/openers.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using paysetup::frmSetup;
using settlement::FrmFullFinal;
using settlement::testing::SettlementTest;

class SetupGratuity : public SettlementTest {};

// Selects the box's text and types over it, as the operator does.
void typeInto(QLineEdit* box, const QString& keys)
{
    ASSERT_TRUE(box->isVisible()) << box->objectName().toStdString() << " is not shown";
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, keys);
}

TEST_F(SetupGratuity, AGratuitySetUpOnTab3IsPaidToTheLeaver)
{
    office();
    // Joined 1 March 2018, leaves 14 June 2025 on a basic of 10000 and no
    // other rate the formula reads; entitled to gratuity.
    officeEmployee("E01", QDate(2018, 3, 1));
    payMaster("E01",
              {{"VBASIC", 10000}, {"VDA_RATE", 0}, {"VHRA_RATE", 0}, {"BONUS_ALLOWED", "N"}, {"GRADUTY_ALLOWED", "Y"}});
    captureFromMaster("E01", QDate(2025, 6, 1), {{"VPRE", 11}, {"VWO", 2}});

    messages->expect({paysetup::kSetupSaved, false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::Information});
    const bool opened = windows->drive<frmSetup>(
        "frmSetup",
        [](frmSetup* w) {
            w->SSTab1->setCurrentIndex(frmSetup::Tab3);
            // Fifteen days' wages for each year of service, a month reckoned as
            // 26 days, after five years.
            typeInto(w->mskGradutyYear, "5");
            typeInto(w->txtGradutyFormula, "BASIC*15/26*YEAR");
            w->cmdSave->setFocus(Qt::TabFocusReason);
            w->cmdSave->click();
        },
        true);
    EXPECT_TRUE(opened);
    messages->verify();

    drive<FrmFullFinal>("FrmFullFinal", [](FrmFullFinal* w) {
        w->txtPaycodeFrom->setText("E01");
        w->txtPaycodeFrom_LostFocus(w->txtapplicablefrom);
        w->txtapplicablefrom->setDate(QDate(2025, 6, 14));
        w->txtPayableMonth->setDate(QDate(2025, 7, 1));
        w->cmdAccept->click();
        // 1 March 2018 to 14 June 2025 is 2662 days; (2662 + 1) / 365 =
        // 7.2959, to two decimals 7.30, at least the 5 years asked, rounded
        // to 7 whole years. 10000 x 15 / 26 x 7 = 40384.62, to whole rupees
        // 40385.
        EXPECT_EQ(w->txtGratuity->text(), "040385.00");
        w->cmdOk->click();
    });
    const auto gratuity = conn().queryRow("SELECT GRATUITY_AMT, PERIOD FROM PAY_GRATUITY WHERE PAYCODE = 'E01'");
    ASSERT_TRUE(gratuity);
    EXPECT_EQ(gratuity->number("GRATUITY_AMT"), 40385);
    EXPECT_EQ(gratuity->number("PERIOD"), 7);
}

}  // namespace
