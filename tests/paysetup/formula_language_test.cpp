/*
 * Checks the text side of pay formulas: the normaliser that turns an entry into its stored form,
 * and the helpers behind the formula editor's buttons and code list. The normaliser tests are
 * tables, one for accepted entries with the exact blanks expected and one for refused entries with
 * the message they show. A refused entry and an empty one both come back as empty text, so the
 * message is what tells them apart. The remaining tests call plain functions and need no message
 * script.
 */
#include "paysetup/formula_language.h"

#include "support/scripted_messages.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// An entry and the exact text it must become; the blanks in the second matter, since the engine
// finds its tokens by them.
struct Normalised {
    const char* entered;
    const char* stored;
};

std::ostream& operator<<(std::ostream& os, const Normalised& n)
{
    return os << '"' << n.entered << '"';
}

class NormaliseFormulaTest : public ::testing::TestWithParam<Normalised> {
protected:
    // Installed before the normaliser runs, since a refusal would show a box at once.
    void SetUp() override { messages_ = test::ScriptedMessages::install(); }
    void TearDown() override
    {
        messages_->verify();
        ui::setResponder(nullptr);
    }
    std::shared_ptr<test::ScriptedMessages> messages_;
};

// Accepted texts show no message (any box would fail the test).
TEST_P(NormaliseFormulaTest, StoresTheNormalisedForm)
{
    // Converted to std::string so that a failure prints both texts with their blanks visible.
    EXPECT_EQ(paysetup::NormaliseFormula(QString::fromLatin1(GetParam().entered)).toStdString(),
              std::string(GetParam().stored));
}

// Plain arithmetic such as BASIC*10/100 is enclosed in parentheses, which gives its first and last
// tokens a blank on both sides. An entry that starts with a sign or already has parentheses is not
// enclosed, so -DEDUCT_1 ends directly after its token.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, NormaliseFormulaTest,
                         ::testing::Values(Normalised{"BASIC*10/100", " ( BASIC * 10 / 100 ) "},
                                           Normalised{"IF((BASIC>5000),[BASIC*10/100],[500])",
                                                      "IF ( ( BASIC > 5000 )  ,  [ BASIC * 10 / 100 ]  ,  [ 500 ]  ) "},
                                           Normalised{"((BASIC+DA)*12)/100", " ( ( BASIC + DA )* 12 )/ 100"},
                                           Normalised{"-DEDUCT_1", " - DEDUCT_1"},
                                           Normalised{"#A#+100", " ( #A# + 100 ) "}));

// The order of blanks is part of the result. >= and <= stay whole, but <> is stored with two
// blanks inside it, and the engine's tests expect (BASIC<>DA) to compute all the same. A bracketed
// branch gets two blanks around its comma, while a reference used as a branch gets one.
INSTANTIATE_TEST_SUITE_P(
    Blanks, NormaliseFormulaTest,
    ::testing::Values(
        // Blanks as typed do not matter; the button texts bring their own.
        Normalised{"  BASIC * 10 /   100 ", " ( BASIC * 10 / 100 ) "},
        Normalised{" BASIC + OTHER_LV*   HRA  ", " ( BASIC + OTHER_LV * HRA ) "},
        // A closing parenthesis and the operator after it form one unit ...
        Normalised{"(BASIC)*DA", " ( BASIC )* DA"},
        // ... and so does a following opening parenthesis.
        Normalised{"(BASIC+DA)*(HRA-1)", " ( BASIC + DA )*( HRA - 1 ) "},
        Normalised{"(BASIC>=5000)", " ( BASIC >= 5000 ) "}, Normalised{"(BASIC<=5000)", " ( BASIC <= 5000 ) "},
        Normalised{"BASIC<>DA", " ( BASIC <  > DA ) "}, Normalised{"=BASIC*2", " = BASIC * 2"},
        Normalised{"IF((BASIC>5000),#A#,#B#)", "IF ( ( BASIC > 5000 )  , #A# , #B# ) "},
        Normalised{"IF((BASIC>5000),[IF((BASIC>8000),[3],[2])],[1])",
                   "IF ( ( BASIC > 5000 )  ,  [ IF ( ( BASIC > 8000 )  ,  [ 3 ]  ,  [ 2 ]  )  ]  ,  [ 1 ]  ) "},
        // The normaliser lays blanks; the editor upper-cases before it.
        Normalised{"basic*2", " ( basic * 2 ) "}));

// A formula that starts with a token beginning with "I" is enclosed like any
// other, so that its first token has a blank on both sides; only the IF form
// stays bare.
INSTANTIATE_TEST_SUITE_P(
    TokensStartingWithI, NormaliseFormulaTest,
    ::testing::Values(Normalised{"ISALARY*2", " ( ISALARY * 2 ) "}, Normalised{"IOTAMT", " ( IOTAMT ) "},
                      Normalised{"IERNAMT1+IHRAAMT", " ( IERNAMT1 + IHRAAMT ) "},
                      Normalised{"if((BASIC>1),[1],[2])", "if ( ( BASIC > 1 )  ,  [ 1 ]  ,  [ 2 ]  ) "}));

// Nothing to store, and nothing to say about it.
INSTANTIATE_TEST_SUITE_P(Empty, NormaliseFormulaTest,
                         ::testing::Values(Normalised{"", ""}, Normalised{"   ", ""}, Normalised{"()", ""},
                                           Normalised{" ( ) ", ""}));

// An entry the normaliser must turn down, with the message it must show.
struct RefusedFormula {
    const char* entered;
    // Points to the message constant and is read only when the test runs, so building the table
    // does not depend on the constant being initialised first.
    const QString* message;
};

std::ostream& operator<<(std::ostream& os, const RefusedFormula& r)
{
    return os << '"' << r.entered << '"';
}

class NormaliseFormulaRefusesTest : public ::testing::TestWithParam<RefusedFormula> {};

TEST_P(NormaliseFormulaRefusesTest, ShowsTheMessageAndStoresNothing)
{
    auto messages = test::ScriptedMessages::install();
    // A refusal is an information box, unlike the engine's errors, which use the critical icon.
    messages->expect({*GetParam().message, false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::Information});
    // Empty text is the caller's sign that there is nothing to store.
    EXPECT_EQ(paysetup::NormaliseFormula(QString::fromLatin1(GetParam().entered)), QString());
    messages->verify();
    ui::setResponder(nullptr);
}

// A reference is one character between two # signs. Two letters, a missing closing sign and a lone
// # are each refused, in plain arithmetic as well as inside an IF branch.
INSTANTIATE_TEST_SUITE_P(
    References, NormaliseFormulaRefusesTest,
    ::testing::Values(RefusedFormula{"BASIC+#AB#", &paysetup::kFormulaUseReferenceForm},
                      RefusedFormula{"BASIC+#A", &paysetup::kFormulaUseReferenceForm},
                      RefusedFormula{"BASIC+#", &paysetup::kFormulaUseReferenceForm},
                      RefusedFormula{"IF((BASIC>5000),#AB#,[1])", &paysetup::kFormulaUseReferenceForm},
                      RefusedFormula{"IF((BASIC>5000),#A,[1])", &paysetup::kFormulaUseReferenceForm}));

// What follows a comma has to be a bracketed branch or a reference. A bare X or 2 is refused, so
// is text that stops after the comma, and so is a comma outside an IF form, as in BASIC,DA.
INSTANTIATE_TEST_SUITE_P(
    Branches, NormaliseFormulaRefusesTest,
    ::testing::Values(RefusedFormula{"IF((BASIC>5000),X,[1])", &paysetup::kFormulaUseBracketsOrReference},
                      RefusedFormula{"IF((BASIC>5000),[1],2)", &paysetup::kFormulaUseBracketsOrReference},
                      RefusedFormula{"IF((BASIC>5000),[1],", &paysetup::kFormulaUseBracketsOrReference},
                      RefusedFormula{"BASIC,DA", &paysetup::kFormulaUseBracketsOrReference}));

TEST(FormulaEditorButtonsTest, HeadButtonsShowTheSetupNamesAndAppendTheToken)
{
    // The index counts from 0 and the token from 1, so index 2 is EARN_3. The setup name changes
    // the caption alone; the text a button appends stays the token.
    EXPECT_EQ(paysetup::earnButtonCaption(2, QStringLiteral("INCENTIVE")), QStringLiteral("INCENTIVE"));
    EXPECT_EQ(paysetup::earnButtonText(2), QStringLiteral("EARN_3"));
    EXPECT_EQ(paysetup::deductButtonText(9), QStringLiteral("DEDUCT_10"));
    // A head the setup leaves unnamed is captioned by its token.
    EXPECT_EQ(paysetup::earnButtonCaption(2, QStringLiteral("   ")), QStringLiteral("EARN_3"));
    // A null name is treated like a blank one, which differs from std::nullopt, the sign that
    // there is no setup row.
    EXPECT_EQ(paysetup::deductButtonCaption(0, QString()), QStringLiteral("DEDUCT_1"));
    // Without a setup row the buttons keep the captions they were drawn with.
    EXPECT_EQ(paysetup::earnButtonCaption(1, std::nullopt), QStringLiteral(" EARN_2 "));
    // The uneven blanks are part of the expected captions and differ from button to button.
    EXPECT_EQ(paysetup::earnButtonCaption(9, std::nullopt), QStringLiteral("EARN_10 "));
    EXPECT_EQ(paysetup::deductButtonCaption(4, std::nullopt), QStringLiteral(" DEDUCT_5"));
}

TEST(FormulaEditorButtonsTest, NewFormulaTakesOnlyFreeCodes)
{
    const QStringList none;
    EXPECT_EQ(paysetup::freeFormulaCodes(none).size(), 26);
    EXPECT_EQ(paysetup::freeFormulaCodes(none).first(), QStringLiteral("A"));

    // The used codes are compared trimmed and in capitals, so "c " takes C off the list. 26
    // letters less 3 leave 23, from B to Y because A and Z are both taken.
    const QStringList some = {QStringLiteral("A"), QStringLiteral("c "), QStringLiteral("Z")};
    const QStringList free = paysetup::freeFormulaCodes(some);
    EXPECT_EQ(free.size(), 23);
    EXPECT_EQ(free.first(), QStringLiteral("B"));
    EXPECT_FALSE(free.contains(QStringLiteral("C")));
    EXPECT_EQ(free.last(), QStringLiteral("Y"));

    QStringList all;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        all << QString(QChar(c));
    EXPECT_TRUE(paysetup::freeFormulaCodes(all).isEmpty());  // no 27th formula
}

TEST(FormulaEditorButtonsTest, TypedTextIsCapitalsWithoutApostrophes)
{
    // Only the case and the apostrophes change here; blanks are laid later by the normaliser.
    EXPECT_EQ(paysetup::typedFormulaText(QStringLiteral("basic*'10'")), QStringLiteral("BASIC*10"));
}

}  // namespace
