// The setup window stores the numbers typed into its boxes, and a stored
// gratuity formula longer than its box is applied back unchanged.
#include "paysetup/formula_language.h"
#include "paysetup/frm_setup.h"
#include "shell/openers.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using paysetup::frmSetup;

// Holds what the typed-number cases and the long-formula test share: opening the window,
// announcing the saved message and reading a column back.
class SetupTyping : public test::DbTest {
protected:
    void open(std::function<void(frmSetup*)> drive) { EXPECT_TRUE(windows->drive<frmSetup>("frmSetup", drive, true)); }
    // Call it before each Apply, once per Apply; the formula test therefore repeats it in every
    // pass.
    void expectSaved()
    {
        messages->expect({paysetup::kSetupSaved, false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::Information});
    }
    // A NULL converts to 0, a value no case expects, so a column left unset fails the comparison.
    double column(const char* name) { return scalar(QStringLiteral("SELECT %1 FROM pay_setup").arg(name)).toDouble(); }
};

struct Typed {
    const char* control;
    int tab;
    // The marker is recognised only at the start of the text.
    const char* keys;  // "{Home}" presses Home
    const char* column;
    double stored;
};

// GoogleTest prints the parameter with this when a case fails. It is found through the argument's
// namespace, so it must stay in the same one as Typed.
std::ostream& operator<<(std::ostream& os, const Typed& t)
{
    return os << '"' << t.keys << "\" into " << t.control;
}

// Adds the parameter to the shared fixture, so the formula test, built on SetupTyping, runs once
// and not once per row.
class SetupKeys : public SetupTyping, public ::testing::WithParamInterface<Typed> {};

// The box holds 0 (so entering it shows it empty), is clicked (no
// selection), the keys typed, and the box left for Apply.
TEST_P(SetupKeys, StoreTheNumberTyped)
{
    const Typed& t = GetParam();
    // A column name cannot be a bound parameter, so it is put into the statement's text.
    conn().execute(QStringLiteral("UPDATE pay_setup SET %1 = 0").arg(QString::fromLatin1(t.column)));
    expectSaved();
    open([&t](frmSetup* w) {
        w->SSTab1->setCurrentIndex(t.tab);
        auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(t.control));
        ASSERT_NE(box, nullptr);
        box->setFocus(Qt::MouseFocusReason);
        QString keys = QString::fromLatin1(t.keys);
        if (keys.startsWith(QStringLiteral("{Home}"))) {
            QTest::keyClick(box, Qt::Key_Home);
            // Six is the length of "{Home}", so "{Home}21000" leaves "21000" to be typed.
            keys.remove(0, 6);
        }
        QTest::keyClicks(box, keys);
        // click() called from code does not move the focus, so the box has to be left explicitly
        // for its editing to finish before Apply.
        w->cmdSave->setFocus(Qt::TabFocusReason);
        w->cmdSave->click();
    });
    EXPECT_DOUBLE_EQ(column(t.column), t.stored);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, SetupKeys, ::testing::Values(
    Typed{"mskPFLimit", frmSetup::PfSetup, "2500", "PFLIMIT", 2500},
    Typed{"mskPFLimit", frmSetup::PfSetup, "0002500", "PFLIMIT", 2500},
    Typed{"mskPFLimit", frmSetup::PfSetup, "2500.5", "PFLIMIT", 2500.5},
    Typed{"mskPFLimit", frmSetup::PfSetup, "{Home}21000", "PFLIMIT", 21000},
    Typed{"mskPFDed", frmSetup::PfSetup, "12", "PF", 12},
    Typed{"mskESIDed", frmSetup::EsiSetup, "3.25", "ESI", 3.25},
    Typed{"txtErnRate1", frmSetup::GenSetup, "12.5", "VI_1", 12.5},
    Typed{"txtDedRate2", frmSetup::GenSetup, "7.25", "VD_2", 7.25}));
// clang-format on

TEST_F(SetupTyping, AGratuityFormulaLongerThanItsBoxIsAppliedBackUnchanged)
{
    const QString stored =
        paysetup::NormaliseFormula(QStringLiteral("BASIC*15/26*YEAR+DA*15/26*YEAR+HRA*15/26*YEAR")).trimmed();
    // If the normalised text were shorter, the test would pass without trying the limit.
    ASSERT_GT(stored.size(), 50) << "longer than the 50 characters the box takes";
    conn().execute("UPDATE pay_setup SET GRADUTY_FORMULA = ?", {stored});
    // The second pass applies what the first one stored, so a change that shows only on repeated
    // saving is caught.
    for (int i = 0; i < 2; ++i) {
        expectSaved();
        open([&stored](frmSetup* w) {
            // Checked before Apply, which tells a formula cut on loading from one cut on saving.
            EXPECT_EQ(w->txtGradutyFormula->text(), stored);
            w->cmdSave->click();
        });
        EXPECT_EQ(scalar("SELECT GRADUTY_FORMULA FROM pay_setup").toString(), stored) << "Apply " << i + 1;
    }
}

}  // namespace
