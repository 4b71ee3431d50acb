#include "paysetup/frm_formula.h"

#include "masters/frm_browse.h"
#include "paysetup/hand_over.h"

#include "paysetup/formula_engine.h"
#include "paysetup/formula_language.h"
#include "paysetup/formula_store.h"
#include "paysetup/payroll_setup.h"
#include "shell/globals.h"
#include "shell/master_browser.h"
#include "shell/openers.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using paysetup::frmFormula;

// The browser side of the edit-window protocol: the state the editor reads
// and the calls it makes back.
class RecordingBrowser : public shell::MasterBrowser {
public:
    QDialog* browserWindow() override { return nullptr; }
    // Column 0 carries the code of the selected row; other columns give a null string.
    QString GrdBrowseText(int column) const override { return column == 0 ? gridCode : QString(); }
    void Table_Details() override { calls << "Table_Details"; }
    // The argument is recorded as well, so a call with the wrong value does not pass for the
    // expected one.
    void EnableBtns(bool masters) override { calls << (masters ? "EnableBtns(Masters)" : "EnableBtns"); }
    void RefreshDataControl() override { calls << "RefreshDataControl"; }
    // The flag is written as 1 or 0, which gives entries such as "Enabled 1".
    void setDeleteEnabled(bool enabled) override { calls << QStringLiteral("Delete %1").arg(enabled); }
    void setBrowserEnabled(bool enabled) override { calls << QStringLiteral("Enabled %1").arg(enabled); }

    QString gridCode;
    // Kept in order of arrival, because the tests compare the sequence and not just the presence
    // of the calls.
    QStringList calls;
};

class FormulaEditorTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // Set before a window is opened, since the editor takes its mode and code from the active
        // browser.
        shell::setActiveBrowser(&browser);
    }
    void TearDown() override
    {
        // The browser is a member of this fixture, so the global pointer is cleared before the
        // object goes away.
        shell::setActiveBrowser(nullptr);
        test::DbTest::TearDown();
    }

    // Writes to the table without going through the editor, so that a test can also store formulas
    // the editor would refuse, such as a pair that refer to each other.
    void store(const char* code, const char* entered)
    {
        paysetup::insertFormula(conn(), QString::fromLatin1(code),
                                paysetup::NormaliseFormula(QString::fromLatin1(entered)));
    }

    // Append or Modify in the browser, then the editor driven by `drive`.
    void open(bool append, std::function<void(frmFormula*)> drive)
    {
        browser.m_bModeNew = append;
        browser.mstrButtonCliked = append ? "Append" : "Modify";
        // Registered before the window is opened: openWindow does not return until the modal
        // window has closed, so what happens inside must be arranged in advance.
        windows->onModal("frmFormula", [drive](QDialog* d) {
            auto* w = qobject_cast<frmFormula*>(d);
            // A fatal assertion inside a lambda leaves only the lambda, so drive is not called
            // with a null window.
            ASSERT_NE(w, nullptr);
            drive(w);
        });
        EXPECT_TRUE(shell::openWindow("frmFormula"));
    }

    // The codes in the order of the list, which the tests compare from the front.
    static QStringList codesOffered(frmFormula* w)
    {
        QStringList codes;
        for (int i = 0; i < w->cboFormulaCode->count(); ++i)
            codes << w->cboFormulaCode->itemText(i);
        return codes;
    }

    // Empty if there is no row. The expectations in this file have the outer blanks removed,
    // unlike the text the normaliser returns.
    std::optional<QString> stored(const char* code) { return paysetup::storedFormula(conn(), code); }

    RecordingBrowser browser;
};

TEST_F(FormulaEditorTest, AppendOffersTheFreeCodesAndStoresTheNormalisedForm)
{
    store("A", "BASIC");
    store("C", "DA");
    open(true, [this](frmFormula* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Formula Setting"));
        const QStringList codes = codesOffered(w);
        // 26 letters less the stored A and C leave 24, and B comes first and is preselected.
        EXPECT_EQ(codes.size(), 24);
        EXPECT_EQ(codes.mid(0, 3), (QStringList{"B", "D", "E"}));
        EXPECT_EQ(w->cboFormulaCode->currentText(), QStringLiteral("B"));
        EXPECT_TRUE(w->txtFormula->text().isEmpty());

        // Real key presses, so that the change to capitals during typing is exercised.
        QTest::keyClicks(w->txtFormula, "basic*10/100");
        EXPECT_EQ(w->txtFormula->text(), QStringLiteral("BASIC*10/100"));
        w->cmdOk->click();
        // After OK the box holds the normalised text with its outer blanks. The hand-over value
        // keeps these too, while the row read back below is trimmed.
        EXPECT_EQ(w->txtFormula->text(), QStringLiteral(" ( BASIC * 10 / 100 ) "));
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(paysetup::handOver().gstrNormalisedFormula, QStringLiteral(" ( BASIC * 10 / 100 ) "));
    EXPECT_EQ(stored("B"), std::optional<QString>("( BASIC * 10 / 100 )"));
    // Listed again after the save and again as the window goes.
    EXPECT_EQ(browser.calls, (QStringList{"Table_Details", "Table_Details", "EnableBtns", "Enabled 1"}));
}

TEST_F(FormulaEditorTest, ModifyChangesTheFormulaOfTheGridRow)
{
    store("A", "BASIC");
    store("K", "IF((BASIC>5000),[BASIC*10/100],[500])");
    // Padded on purpose: the code must be trimmed before the row is looked up.
    browser.gridCode = " K ";
    open(false, [](frmFormula* w) {
        // When modifying, the list holds just the row's own code, so the formula cannot be moved
        // to another letter.
        EXPECT_EQ(codesOffered(w), QStringList{"K"});
        EXPECT_EQ(w->txtFormula->text(),
                  QStringLiteral("IF ( ( BASIC > 5000 )  ,  [ BASIC * 10 / 100 ]  ,  [ 500 ]  )"));
        w->cmdClear->click();
        EXPECT_TRUE(w->txtFormula->text().isEmpty());
        QTest::keyClicks(w->txtFormula, "#a#+da");
        w->cmdOk->click();
    });
    EXPECT_EQ(stored("K"), std::optional<QString>("( #A# + DA )"));
    // The update must touch the row of K alone.
    EXPECT_EQ(stored("A"), std::optional<QString>("( BASIC )"));
}

TEST_F(FormulaEditorTest, RefusedTextsStayInTheBoxAndNothingIsStored)
{
    open(true, [this](frmFormula* w) {
        // Blanks alone get a message of their own, while empty parentheses further down are turned
        // away silently.
        messages->expect({paysetup::kFormulaEmpty, false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::Information});
        QTest::keyClicks(w->txtFormula, "   ");
        w->cmdOk->click();

        w->txtFormula->setText(QStringLiteral("if((basic>5000),x,[1])"));
        messages->expect({paysetup::kFormulaUseBracketsOrReference, false, ui::Answer::Ok, ui::kDefaultTitle,
                          ui::Icon::Information});
        w->cmdOk->click();
        // A refused text is left in capitals but not normalised, so the operator sees the entry as
        // typed.
        EXPECT_EQ(w->txtFormula->text(), QStringLiteral("IF((BASIC>5000),X,[1])"));

        messages->expect(paysetup::kFormulaUseReferenceForm);
        w->txtFormula->setText(QStringLiteral("BASIC+#AB#"));
        w->cmdOk->click();

        // Only parentheses: nothing to store and nothing to say.
        w->txtFormula->setText(QStringLiteral("( )"));
        w->cmdOk->click();
        EXPECT_TRUE(w->isVisible());
        w->cmdClose->click();
    });
    // None of the four attempts may have left a row behind.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_formula").toInt(), 0);
}

// A formula the engine could never compute is refused with the engine's own
// description; the entry stays for the operator to mend. The descriptions
// follow from the evaluator's reading: every pay token becomes a number, so
// "((BASIC+" reads "((000000+" and ends where an operand is expected.
TEST_F(FormulaEditorTest, FormulasThatCannotBeComputedAreRefused)
{
    // These four rows fix the code on offer: with A and B taken, C is the first free letter, and
    // the self-reference case in the table depends on it.
    store("A", "BASIC*2");
    store("B", "DA+1");
    store("L", "#M#+1");  // L and M refer to each other (stored before this check existed)
    store("M", "#L#*2");
    struct Case {
        const char* entered;
        const char* description;
    };
    // The description must match to the letter. In the #L# case the chain starts with L because
    // the new text is C's and merely leads into the loop, whereas #C# closes on the very code
    // being written.
    const Case cases[] = {
        {"((BASIC+", "Expected expression"},
        {"()ISALARY*2", "Expected expression"},  // stored " (  ) ISALARY * 2"
        {"BASIC+*2", "Expected expression"},
        {"(BASIC*2", "Expected ')'"},
        {"BASIC*2)", "Expected end of statement"},
        {"IF((BASIC>>5000),[1],[2])", "Expected expression"},  // in the condition
        {"IF((BASIC>5000),[1])", "IF form is not complete: use IF((condition),[then],[else])"},
        {"#C#+1", "Formula #C# refers to itself: #C# -> #C#"},  // C is the code being written
        {"#Z#*2", "Formula #Z# does not exist"},
        {"#L#+1", "Formula #L# refers to itself: #L# -> #M# -> #L#"},
        {"BASIC+SALARY", "Variable is undefined: 'SALARY'"},
    };
    open(true, [&](frmFormula* w) {
        // Fatal, because with another letter on offer the #C# row would test something else.
        ASSERT_EQ(w->cboFormulaCode->currentText(), QStringLiteral("C"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.entered);
            w->txtFormula->setText(QString::fromLatin1(c.entered));
            messages->expect({paysetup::kFormulaNotComputable + QString::fromLatin1(c.description), false,
                              ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::Information});
            w->cmdOk->click();
            // Verified within the loop so that a box that failed to appear is blamed on the entry
            // that should have caused it.
            messages->verify();
            EXPECT_TRUE(w->isVisible());
            // These entries pass the normaliser and fail the later check, and even then the box
            // must not switch to the normalised form.
            EXPECT_EQ(w->txtFormula->text(), QString::fromLatin1(c.entered)) << "the entry stays as typed";
        }
        w->cmdClose->click();
    });
    // Still the four rows stored at the start.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_formula").toInt(), 4);
}

// The language's own forms, and faults that only some values give, are stored.
TEST_F(FormulaEditorTest, EveryFormOfTheLanguageIsStillAccepted)
{
    store("A", "BASIC*2");
    store("B", "DA+1");
    // Each entry is saved under the next free letter. With A and B taken there is room for 24
    // entries; a longer list would run out of codes and the editor would no longer open.
    const char* accepted[] = {
        "BASIC*10/100",
        "IF((BASIC>5000),[BASIC*10/100],[500])",
        "((BASIC+DA)*12)/100",
        "-DEDUCT_1",
        "#A#+100",
        "IF((BASIC>5000),#A#,#B#)",
        "IF((BASIC>5000),[IF((BASIC>8000),[3],[#A#])],[1])",
        "(BASIC)*DA",
        "IF((BASIC<>DA),[1],[2])",
        "IF((BASIC>=DA),[1],[2])",
        "=BASIC*2",
        "ISALARY*2",
        "O.T.*OT_RATE/60+C.L.+S.L.+PL_EL+OTHER_LV+LEAVE+PFMAX+IERNAMT10+CONV+MED+TDS",
        "BASIC/TDAYS*PRE",  // 0/0 with every value 0: a fault of the values, not of the formula
        "100/ABS",
        "IF((BASIC/MON_DAY>100),[1],[2])",
    };
    for (const char* text : accepted) {
        SCOPED_TRACE(text);
        open(true, [text](frmFormula* w) {
            w->txtFormula->setText(QString::fromLatin1(text));
            w->cmdOk->click();
            // The window closes only on a successful save, so this shows that the entry was
            // accepted.
            EXPECT_FALSE(w->isVisible());
        });
        messages->verify();
    }
    // The two rows stored first plus one row per entry.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_formula").toInt(), 2 + int(std::size(accepted)));
}

// The box limits typing to 355 characters but shows and saves back a stored
// formula whole, however long its normalised form.
TEST_F(FormulaEditorTest, ALongStoredFormulaIsShownAndSavedWhole)
{
    // BASIC and 67 times +DA*2 make 340 characters, which fits the typing limit. Normalising lays
    // blanks around the operators, so each group of 5 characters grows to 9 and the stored text
    // comes to 612.
    QString entered = QStringLiteral("BASIC");
    while (entered.size() < 340)
        entered += QStringLiteral("+DA*2");
    store("K", entered.toLatin1().constData());
    const QString before = *stored("K");
    // Checks the premise: below the limit the rest of the test would prove nothing.
    ASSERT_GT(before.size(), 355);
    browser.gridCode = "K";
    open(false, [&](frmFormula* w) {
        EXPECT_EQ(w->txtFormula->text(), before);
        // The key press goes to the front, where a character would be inserted if the limit
        // allowed it.
        w->txtFormula->setCursorPosition(0);
        QTest::keyClicks(w->txtFormula, "9");
        EXPECT_EQ(w->txtFormula->text(), before) << "nothing more can be typed";
        w->cmdOk->click();
        EXPECT_FALSE(w->isVisible());
    });
    // The stored form is normalised again on saving and has to come out unchanged, or a formula
    // would alter each time it is opened and saved.
    EXPECT_EQ(stored("K"), std::optional(before));

    open(true, [](frmFormula* w) {
        QTest::keyClicks(w->txtFormula, QString(360, u'1'));
        // Of the 360 key presses the last 5 are dropped.
        EXPECT_EQ(w->txtFormula->text().size(), 355);
        w->cmdClose->click();
    });
}

TEST_F(FormulaEditorTest, TypingDropsApostrophesAndKeepsTheCursor)
{
    open(true, [](frmFormula* w) {
        // The apostrophe is dropped in the middle of a word without breaking it or stopping the
        // keys after it.
        QTest::keyClicks(w->txtFormula, "ba'sic*2");
        EXPECT_EQ(w->txtFormula->text(), QStringLiteral("BASIC*2"));
        w->txtFormula->setCursorPosition(5);
        QTest::keyClicks(w->txtFormula, "+da");
        EXPECT_EQ(w->txtFormula->text(), QStringLiteral("BASIC+DA*2"));
        // The cursor was at 5 and three characters were typed, so it belongs at 8. Rewriting the
        // text in capitals must not send it to the end, which would be 10.
        EXPECT_EQ(w->txtFormula->cursorPosition(), 8);
        w->cmdClose->click();
    });
}

// The object name of a button and the exact text it adds, blanks included.
struct Appended {
    const char* button;
    const char* appends;
};

class FormulaButtonTest : public FormulaEditorTest, public ::testing::WithParamInterface<Appended> {};

// Each button adds its text at the end, wherever the cursor stands.
TEST_P(FormulaButtonTest, AppendsItsTextAtTheEnd)
{
    open(true, [](frmFormula* w) {
        w->txtFormula->setText(QStringLiteral("1+2"));
        // Placed after the first character, to show that the click ignores the cursor position.
        w->txtFormula->setCursorPosition(1);
        auto* button = w->findChild<QPushButton*>(QString::fromLatin1(GetParam().button));
        // Catches a misspelt name in the table before the pointer is used.
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(w->txtFormula->text(), QStringLiteral("1+2") + QString::fromLatin1(GetParam().appends));
        EXPECT_EQ(w->txtFormula->cursorPosition(), w->txtFormula->text().size());
        w->cmdClose->click();
    });
}

// The text is added as it is, with its blanks and, for cmdHld, its mixed case. The numbered
// buttons count from 0, so cmdEarn2 adds EARN_3 and cmdDeduct0 adds DEDUCT_1.
INSTANTIATE_TEST_SUITE_P(Buttons, FormulaButtonTest,
                         ::testing::Values(Appended{"cmdBasic", " BASIC "}, Appended{"cmdHRA", "   HRA  "},
                                           // These buttons' names are not what they add.
                                           Appended{"cmdPF", "CONV"}, Appended{"cmdFPF", "MED"},
                                           Appended{"cmdPfMax", "TDS"}, Appended{"cmdHld", " Hld "},
                                           Appended{"cmdOTHER_LV", "OTHER_LV"}, Appended{"cmdOT_RATE", " OT_RATE "},
                                           Appended{"cmdEarn2", "EARN_3"}, Appended{"cmdEarn9", "EARN_10"},
                                           Appended{"cmdDeduct0", "DEDUCT_1"},
                                           // The eleventh earning button has no caption and adds nothing.
                                           Appended{"cmdEarn10", ""}, Appended{"cmdOperator0", "("},
                                           Appended{"cmdOperator5", "+"}));

TEST_F(FormulaEditorTest, HeadButtonsShowTheSetupsHeadNames)
{
    // The columns count from 1 and the button arrays from 0, so VIES_3 names cmdEarn[2]. The blank
    // VIES_1 counts as unnamed, and its button falls back to the token.
    conn().execute("UPDATE pay_setup SET VIES_3 = 'INCENTIVE', VIES_1 = '   ', VDES_2 = 'LOAN'");
    open(true, [](frmFormula* w) {
        EXPECT_EQ(w->cmdEarn[2]->text(), QStringLiteral("INCENTIVE"));
        EXPECT_EQ(w->cmdEarn[0]->text(), QStringLiteral("EARN_1"));
        EXPECT_EQ(w->cmdDeduct[1]->text(), QStringLiteral("LOAN"));
        EXPECT_EQ(w->cmdDeduct[0]->text(), QStringLiteral("DEDUCT_1"));
        EXPECT_EQ(w->cmdEarn[10]->text(), QString());
        // The button is captioned INCENTIVE, yet the formula must receive EARN_3, the word the
        // engine can replace.
        w->cmdEarn[2]->click();
        EXPECT_EQ(w->txtFormula->text(), QStringLiteral("EARN_3"));
        w->cmdClose->click();
    });
    // Without a setup row the buttons keep the captions they were drawn with.
    conn().execute("DELETE FROM pay_setup");
    // The editor is opened afresh, and this time the captions keep their uneven blanks instead of
    // being reset to the bare tokens.
    open(true, [](frmFormula* w) {
        EXPECT_EQ(w->cmdEarn[0]->text(), QStringLiteral(" EARN_1 "));
        EXPECT_EQ(w->cmdEarn[2]->text(), QStringLiteral("EARN_3 "));
        EXPECT_EQ(w->cmdDeduct[9]->text(), QStringLiteral(" DEDUCT_10"));
        w->cmdClose->click();
    });
}

TEST_F(FormulaEditorTest, AppendWithEveryCodeInUseIsRefused)
{
    for (char c = 'A'; c <= 'Z'; ++c)
        store(QByteArray(1, c).constData(), "1");
    // The box appears instead of the editor, so the window is opened directly here and not through
    // open(), which expects it to succeed.
    messages->expect({paysetup::kAllFormulaCodesUsed, false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::Information});
    browser.m_bModeNew = true;
    shell::openWindow("frmFormula");
    EXPECT_TRUE(windows->shownNames().empty());
}

TEST_F(FormulaEditorTest, AFormulaDeletedMeanwhileIsReported)
{
    // Gone before the editor opens: said so, and the browser lists again.
    browser.gridCode = "Q";
    // No row has the code Q, so the look-up fails before a window is shown.
    messages->expect(paysetup::formulaGoneText("Q"));
    browser.m_bModeNew = false;
    shell::openWindow("frmFormula");
    EXPECT_TRUE(windows->shownNames().empty());
    EXPECT_TRUE(browser.calls.contains("Table_Details"));

    // Gone while the editor is open: said so, the entry stays.
    store("R", "BASIC");
    browser.gridCode = "R";
    open(false, [this](frmFormula* w) {
        // Removes the row under the open editor, which loaded it a moment ago.
        conn().execute("DELETE FROM pay_formula WHERE CODE = 'R'");
        w->txtFormula->setText(QStringLiteral("DA*2"));
        messages->expect(paysetup::formulaGoneText("R") + QStringLiteral(" Nothing was saved."));
        w->cmdOk->click();
        EXPECT_TRUE(w->isVisible());
        // The text was already normalised when the save found no row, so the box shows the stored
        // form.
        EXPECT_EQ(w->txtFormula->text(), QStringLiteral(" ( DA * 2 ) "));
        w->cmdClose->click();
    });
    // Saving a modified formula must not bring the deleted row back as a new one.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_formula").toInt(), 0);
}

TEST_F(FormulaEditorTest, ACodeAnotherWorkstationTookMeanwhileIsReportedAndTheWindowStays)
{
    open(true, [this](frmFormula* w) {
        // Another workstation takes the offered code first: told in the
        // program's words, never the server's for a duplicate key.
        store("A", "DA");
        w->txtFormula->setText(QStringLiteral("BASIC"));
        // The table was empty when the editor opened, so A was the code on offer, and the save now
        // meets the other row.
        messages->expect(paysetup::formulaTakenText("A"));
        w->cmdOk->click();
        EXPECT_TRUE(w->isVisible());
        w->cmdClose->click();
    });
    // The other workstation's formula must survive the failed save.
    EXPECT_EQ(stored("A"), std::optional<QString>("( DA )"));
}

// What the operator writes in the editor is what the pay run computes, on the
// database the program runs on.
TEST_F(FormulaEditorTest, AFormulaWrittenInTheEditorEvaluates)
{
    // Each call appends under the next free letter, so the order of the four calls below decides
    // their codes. A formula also has to exist before another may refer to it, which is why A is
    // written before B, and B before D.
    auto write = [this](const char* text) {
        open(true, [text](frmFormula* w) {
            QTest::keyClicks(w->txtFormula, text);
            w->cmdOk->click();
        });
    };
    write("basic*10/100");                                     // A
    write("if((basic>5000),[#a#],[500])");                     // B
    write("if((basic>5000),[if((basic>8000),[3],[2])],[1])");  // C
    write("earn_3+#b#");                                       // D

    // Created after the four formulas are saved, because it reads the table once and does not
    // notice later edits.
    paysetup::PayFormulaStore formulas(conn());
    paysetup::PayValues values;
    // Two steps, as for a pay run: fetch the text by its code, then compute it with the same store
    // resolving the references.
    auto amount = [&](const char* code) {
        const QString text = paysetup::RXProcFormula(QString::fromLatin1(code), formulas);
        return paysetup::RXFormulaCal(text, values, formulas);
    };
    values.basic = 12000;
    values.earn[2] = 250.5;
    EXPECT_DOUBLE_EQ(amount("A"), 1200);
    EXPECT_DOUBLE_EQ(amount("B"), 1200);
    EXPECT_DOUBLE_EQ(amount("C"), 3);
    // EARN_3 is earn[2], 250.5, and B leads through A to 12000 * 10 / 100 = 1200, together 1450.5.
    EXPECT_DOUBLE_EQ(amount("D"), 1450.5);
    values.basic = 6000;
    EXPECT_DOUBLE_EQ(amount("C"), 2);
    values.basic = 4000;
    EXPECT_DOUBLE_EQ(amount("B"), 500);
    EXPECT_DOUBLE_EQ(amount("C"), 1);
    EXPECT_EQ(paysetup::RXProcFormula(QStringLiteral("Z"), formulas), QString());
    // The look-ups, the references and the missing Z were all served by a single read of the
    // table.
    EXPECT_EQ(formulas.reads(), 1);
}

TEST_F(FormulaEditorTest, OneRunReadsTheFormulasOnceAndTheNextSeesEdits)
{
    store("A", "BASIC*2");
    store("B", "#A#+DA");
    paysetup::PayValues values;
    {
        paysetup::PayFormulaStore formulas(conn());
        double total = 0;
        for (int employee = 0; employee < 500; ++employee) {
            values.basic = 1000 + employee;
            // N has no formula, and asking for it 500 times must not cause another read.
            for (const char* code : {"A", "B", "N"}) {
                const QString text = paysetup::RXProcFormula(QString::fromLatin1(code), formulas);
                if (!text.isEmpty())
                    total += paysetup::RXFormulaCal(text, values, formulas);
            }
        }
        EXPECT_GT(total, 0);
        EXPECT_EQ(formulas.reads(), 1);
        paysetup::updateFormula(conn(), "A", paysetup::NormaliseFormula("BASIC*3"));
        // The row has changed, but this store keeps the old text, so one run computes its
        // employees by the same formula from start to end.
        EXPECT_EQ(paysetup::RXProcFormula("A", formulas), QStringLiteral("( BASIC * 2 )"));
    }
    // A new store reads the table again and picks up the edit.
    paysetup::PayFormulaStore next(conn());
    EXPECT_EQ(paysetup::RXProcFormula("a", next), QStringLiteral("( BASIC * 3 )"));
}

TEST_F(FormulaEditorTest, AnUnreadableFormulaTableIsReported)
{
    conn().execute("DROP TABLE pay_formula");
    paysetup::PayFormulaStore formulas(conn());
    // Matched in part, because the description after the line break comes from the database.
    messages->expectContaining(QStringLiteral("517 -> RXProcFormula \n"));
    EXPECT_EQ(paysetup::RXProcFormula("A", formulas), QString());
    // Not remembered: the next look-up tries again.
    messages->expectContaining(QStringLiteral("517 -> RXProcFormula \n"));
    EXPECT_EQ(paysetup::RXProcFormula("A", formulas), QString());
    // Failed reads are counted too, and a failure leaves the store ready to try again.
    EXPECT_EQ(formulas.reads(), 2);
}

// The way an operator reaches the editor: the browser's formula list, Append
// and then Modify on the listed row.
class FormulaBrowserTest : public test::DbTest {};

TEST_F(FormulaBrowserTest, AppendAndModifyThroughTheMasterBrowser)
{
    shell::g().gstrUserType = "A";
    windows->onModal("frmBrowse", [this](QDialog* d) {
        auto* browser = qobject_cast<masters::frmBrowse*>(d);
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->rowCount(), 0);
        // Registered from inside the browser's handler and before the click, since the click does
        // not return until the editor has closed.
        windows->onModal("frmFormula", [](QDialog* w) {
            auto* editor = qobject_cast<frmFormula*>(w);
            EXPECT_EQ(editor->cboFormulaCode->currentText(), QStringLiteral("A"));
            QTest::keyClicks(editor->txtFormula, "basic*12/100");
            editor->cmdOk->click();
        });
        browser->CmdAddnew->click();
        // The saved formula must already be listed here; fatal, because the next step selects that
        // row.
        ASSERT_EQ(browser->rowCount(), 1);

        browser->setCurrentRow(0);
        // A new handler for the second opening, which this time expects the stored text without
        // its outer blanks.
        windows->onModal("frmFormula", [](QDialog* w) {
            auto* editor = qobject_cast<frmFormula*>(w);
            EXPECT_EQ(editor->txtFormula->text(), QStringLiteral("( BASIC * 12 / 100 )"));
            // Clearing comes first because the buttons append. BASIC, the operator button and the
            // typed 2 then make up the new formula, stored as ( BASIC * 2 ).
            editor->cmdClear->click();
            editor->cmdBasic->click();
            editor->cmdOperator[3]->click();
            QTest::keyClicks(editor->txtFormula, "2");
            editor->cmdOk->click();
        });
        browser->cmdModify->click();
        browser->Command4->click();
    });
    EXPECT_TRUE(test::openBrowser(22));
    EXPECT_EQ(paysetup::storedFormula(conn(), "A"), std::optional<QString>("( BASIC * 2 )"));
    paysetup::PayFormulaStore formulas(conn());
    paysetup::PayValues values;
    values.basic = 15000;
    // The edited formula is the one computed: 15000 * 2 is 30000, where the first version would
    // have given 1800.
    EXPECT_DOUBLE_EQ(paysetup::RXFormulaCal(paysetup::RXProcFormula("A", formulas), values, formulas), 30000);
}

}  // namespace
