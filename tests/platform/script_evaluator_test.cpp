/*
 * Checks the evaluator that turns formula text into a number, or into a yes or no for conditions.
 * Two parameterized suites carry most of the cases: one compares the value of an expression, the
 * other the number of the error thrown for it. Each table row becomes a test of its own, so a new
 * case needs only a new row. The single tests at the end cover what a row cannot say: which of two
 * errors wins, the wording of a description, limits on nesting, and conditions.
 */
#include "platform/script/evaluator.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The text is converted as Latin-1, so expressions here should stay within that character set.
struct Computed {
    const char* expression;
    double value;
};

// GoogleTest uses this operator to print a parameter, so a failure shows the expression instead of
// raw bytes. It is found by argument-dependent lookup and so has to stay in the namespace of the
// type.
std::ostream& operator<<(std::ostream& os, const Computed& c)
{
    return os << '"' << c.expression << '"';
}

class ScriptEvaluatesTest : public ::testing::TestWithParam<Computed> {};

TEST_P(ScriptEvaluatesTest, GivesTheScriptLanguagesValue)
{
    // The comparison allows a difference of a few units in the last place, as fractions may not be
    // exact in binary.
    EXPECT_DOUBLE_EQ(script::eval(QString::fromLatin1(GetParam().expression)), GetParam().value);
}

// Read as octal, 012000 would be 5120 and 0010 would be 8, so these rows would catch such a
// reading.
INSTANTIATE_TEST_SUITE_P(Numbers, ScriptEvaluatesTest,
                         ::testing::Values(Computed{"012000", 12000},  // leading zeros are decimal, never octal
                                           Computed{"0010", 10}, Computed{"25.50", 25.5}, Computed{"000000.00", 0},
                                           Computed{".5", 0.5}, Computed{"  7  ", 7}));

// Equal operators group from the left: 10-4-3 is 3, not 9, and 100/10/2 is 5, not 20. A sign may
// follow an operator, so 100--000005 is 100 minus -5, which gives 105. In the nested row 12500
// times 12 is 150000, and a hundredth of that is 1500.
INSTANTIATE_TEST_SUITE_P(Arithmetic, ScriptEvaluatesTest,
                         ::testing::Values(Computed{"012000*10/100", 1200}, Computed{"2+3*4", 14},
                                           Computed{"(2+3)*4", 20}, Computed{"10-4-3", 3}, Computed{"100/10/2", 5},
                                           Computed{"7/2", 3.5}, Computed{"2*-3", -6}, Computed{"-2+5", 3},
                                           Computed{"2--3", 5}, Computed{"+4", 4}, Computed{"-(1+2)*2", -6},
                                           Computed{"((012000+000500)*12)/100", 1500}, Computed{"100--000005", 105}));

// A comparison is -1 when true and 0 when false, and keeps those values in
// arithmetic; comparisons bind more loosely than arithmetic and chain left to
// right.
INSTANTIATE_TEST_SUITE_P(Comparisons, ScriptEvaluatesTest,
                         ::testing::Values(Computed{"012000>5000", -1}, Computed{"4000>5000", 0}, Computed{"5<3", 0},
                                           Computed{"3<=3", -1}, Computed{"3>=4", 0}, Computed{"3<>3", 0},
                                           Computed{"3<>4", -1}, Computed{"2=2", -1}, Computed{"1+2=3", -1},
                                           Computed{"2*3>5", -1}, Computed{"(5>3)+1", 0}, Computed{"(5>3)*100", -100},
                                           Computed{"1<2<3", -1}, Computed{"3>2>1", 0}, Computed{"(1=1)=-1", -1}));

// The number is one of the script constants, so a case fails when the text is refused for a
// different reason than expected.
struct Refused {
    const char* expression;
    int number;
};

std::ostream& operator<<(std::ostream& os, const Refused& r)
{
    return os << '"' << r.expression << '"';
}

class ScriptRefusesTest : public ::testing::TestWithParam<Refused> {};

TEST_P(ScriptRefusesTest, RaisesTheErrorNumber)
{
    try {
        // Getting past this call means the text was accepted, and the value is printed to show how
        // it was read.
        const double value = script::eval(QString::fromLatin1(GetParam().expression));
        ADD_FAILURE() << "evaluated to " << value;
    } catch (const script::ScriptError& e) {
        EXPECT_EQ(e.number(), GetParam().number) << e.description().toStdString();
        EXPECT_FALSE(e.description().isEmpty());
    }
}

// An operand missing at the start, the end or inside parentheses is an expected expression. Text
// left over after a complete expression is an expected end of statement: 1.2.3 reads as 1.2 with
// .3 behind it, and 1+2) has a parenthesis that nothing opened.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ScriptRefusesTest,
    ::testing::Values(Refused{"", script::kExpectedExpression}, Refused{"1+", script::kExpectedExpression},
                      Refused{"*2", script::kExpectedExpression}, Refused{"()", script::kExpectedExpression},
                      Refused{"(1+2", script::kExpectedCloseParen}, Refused{"1+2)", script::kExpectedEndOfStatement},
                      Refused{"1 2", script::kExpectedEndOfStatement},
                      Refused{"1.2.3", script::kExpectedEndOfStatement}, Refused{".", script::kSyntaxError},
                      Refused{"< >", script::kExpectedExpression}));

// What formulas never need stays out: names, functions, other operators,
// strings, dates and brackets. Nothing in a formula can reach further than
// arithmetic.
INSTANTIATE_TEST_SUITE_P(
    OutsideTheLanguage, ScriptRefusesTest,
    ::testing::Values(Refused{"BASIC*2", script::kVariableUndefined}, Refused{"basic*2", script::kVariableUndefined},
                      Refused{"O.T.", script::kVariableUndefined}, Refused{"True", script::kVariableUndefined},
                      Refused{"ABS(-1)", script::kExpectedEndOfStatement},
                      Refused{"CreateObject(\"WScript.Shell\")", script::kInvalidCharacter},
                      Refused{"5 MOD 2", script::kExpectedEndOfStatement}, Refused{"2^3", script::kInvalidCharacter},
                      Refused{"7\\2", script::kInvalidCharacter}, Refused{"1&2", script::kInvalidCharacter},
                      Refused{"[1]", script::kInvalidCharacter}, Refused{"#A#", script::kInvalidCharacter},
                      Refused{"1,2", script::kInvalidCharacter}, Refused{"1:2", script::kInvalidCharacter},
                      Refused{"&H10", script::kInvalidCharacter}, Refused{"1E5", script::kExpectedEndOfStatement}));

// These are well formed and fail only on their values. Zero divided by zero reports overflow,
// unlike other divisions by zero. The factors of the long product are near 1e20 each, and together
// they pass the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(FailsWhenComputed, ScriptRefusesTest,
                         ::testing::Values(Refused{"1/0", script::kDivisionByZero},
                                           Refused{"5/(2-2)", script::kDivisionByZero},
                                           Refused{"0/0", script::kOverflow},
                                           Refused{"99999999999999999999*99999999999999999999*99999999999999999999*"
                                                   "99999999999999999999*99999999999999999999*99999999999999999999*"
                                                   "99999999999999999999*99999999999999999999*99999999999999999999*"
                                                   "99999999999999999999*99999999999999999999*99999999999999999999*"
                                                   "99999999999999999999*99999999999999999999*99999999999999999999*"
                                                   "99999999999999999999*99999999999999999999",
                                                   script::kOverflow}));

TEST(ScriptEvaluatorTest, SyntaxIsCheckedBeforeAnythingIsComputed)
{
    // The whole text is read first: a division by zero ahead of a syntax
    // error is not what gets reported.
    try {
        // The division comes first in the text and the missing operand last, so an evaluator
        // computing as it reads would report the division by zero.
        script::eval(QStringLiteral("1/0+("));
        ADD_FAILURE() << "evaluated";
    } catch (const script::ScriptError& e) {
        EXPECT_EQ(e.number(), script::kExpectedExpression);
    }
}

TEST(ScriptEvaluatorTest, NamesTheUndefinedWord)
{
    try {
        script::eval(QStringLiteral("012000+BASICC"));
        ADD_FAILURE() << "evaluated";
    } catch (const script::ScriptError& e) {
        // The description quotes the word as it was written, which lets a user find the misspelt
        // name in a long formula.
        EXPECT_EQ(e.description(), QStringLiteral("Variable is undefined: 'BASICC'"));
    }
}

TEST(ScriptEvaluatorTest, DeepNestingIsRefusedNotACrash)
{
    // The parentheses balance, so depth is the only ground for refusal. A parser that recurses
    // once for each level could run out of stack here, which no catch block can handle.
    const QString deep = QString(100000, u'(') + u'1' + QString(100000, u')');
    EXPECT_THROW(script::eval(deep), script::ScriptError);
    // Each sign applies to everything after it, so a run of signs nests as deeply as parentheses
    // do and needs the same limit.
    const QString signs = QString(100000, u'-') + u'1';
    EXPECT_THROW(script::eval(signs), script::ScriptError);
    // A long flat sum is fine: only nesting is bounded.
    QString sum = QStringLiteral("1");
    for (int i = 0; i < 20000; ++i)
        sum += QStringLiteral("+1");
    // The leading 1 and 20000 further ones make 20001.
    EXPECT_DOUBLE_EQ(script::eval(sum), 20001);
}

TEST(ScriptEvaluatorTest, ConditionIsTrueWhenNotZero)
{
    // A true comparison gives -1, which counts as true because it is not zero; the plain 2 below
    // shows that other values do too.
    EXPECT_TRUE(script::evalCondition(QStringLiteral("012000>5000")));
    EXPECT_FALSE(script::evalCondition(QStringLiteral("004000>5000")));
    EXPECT_TRUE(script::evalCondition(QStringLiteral("2")));
    EXPECT_FALSE(script::evalCondition(QStringLiteral("1-1")));
}

}  // namespace
