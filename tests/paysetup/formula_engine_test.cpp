/*
 * Checks how pay formulas are computed: a formula text, a set of pay values and a source of
 * referenced formulas go in, and an amount, an expression or an error comes out. The fixture owns
 * the values and the in-memory source, and its helpers read both at the moment of the call, so a
 * test may change them between two calls. Errors travel two ways, as a message box and as a script
 * error, and the tests pin down which of them occurs. A box has to be announced before the call
 * that shows it, because the script is verified at tear-down.
 */
#include "paysetup/formula_engine.h"

#include "paysetup/formula_language.h"
#include "platform/script/evaluator.h"
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace {

using paysetup::PayValues;

// Formulas held in memory, counting how often each code is asked for.
class MemorySource : public paysetup::FormulaSource {
public:
    std::optional<QString> formulaText(QChar code) override
    {
        // Counted before the look-up, so a request for a code without a formula leaves a trace
        // too. OneRunReadsEachFormulaOnce relies on this to see that the missing Q was asked for
        // once.
        ++asked[code.unicode()];
        const auto found = texts.find(code.unicode());
        if (found == texts.end())
            return std::nullopt;
        return found->second;
    }
    // Keyed by the UTF-16 unit, so tests can index with literals such as u'A'. An absent key
    // stands for a formula that does not exist, which differs from one with empty text.
    std::map<char16_t, QString> texts;
    std::map<char16_t, int> asked;
};

class FormulaEngineTest : public ::testing::Test {
protected:
    void SetUp() override { messages = test::ScriptedMessages::install(); }
    void TearDown() override
    {
        // Verified while the script is still in place, then the responder is removed so that the
        // next test does not inherit this one's expectations.
        messages->verify();
        ui::setResponder(nullptr);
    }

    // Stores a formula as the editor does: normalised from the entry.
    void store(char16_t code, const char* entered)
    {
        source.texts[code] = paysetup::NormaliseFormula(QString::fromLatin1(entered));
    }
    static QString normalised(const char* entered) { return paysetup::NormaliseFormula(QString::fromLatin1(entered)); }

    // Takes the text exactly as given, which lets a test feed spacing or damage that the
    // normaliser would not produce.
    double cal(const QString& formula) { return paysetup::RXFormulaCal(formula, values, source); }
    // Takes the text as an operator would enter it and normalises it first. A plain string literal
    // selects this overload, a QStringLiteral the one above.
    double cal(const char* entered) { return cal(normalised(entered)); }
    QString expression(const QString& formula) { return paysetup::RXFormulaValueSet(formula, values, source); }

    // The engine's error box: number, tag, description; default title, critical icon.
    void expectBox(const QString& text)
    {
        messages->expect({text, false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::Critical});
    }

    // Runs a formula that must fail and returns the number of the script error it threw. Another
    // type of exception is not caught here and fails the test by itself.
    int scriptErrorOf(const QString& formula)
    {
        try {
            const double value = cal(formula);
            // A non-fatal failure, because the fatal assertions of GoogleTest need a function
            // returning void.
            ADD_FAILURE() << "evaluated to " << value;
        } catch (const script::ScriptError& e) {
            return e.number();
        }
        // Reached only after the failure above has been recorded.
        return 0;
    }

    std::shared_ptr<test::ScriptedMessages> messages;
    MemorySource source;
    PayValues values;
};

TEST_F(FormulaEngineTest, WorkedExampleOfTheIfForm)
{
    const QString stored = QStringLiteral("IF ( ( BASIC > 5000 )  ,  [ BASIC * 10 / 100 ]  ,  [ 500 ]  ) ");
    values.basic = 12000;
    // 12000 > 5000 picks the first branch. BASIC is written under a six-digit mask as 012000, and
    // the branch's brackets and blanks are gone from the result. The leading zero must not change
    // the number: 12000 * 10 / 100 is 1200. With 4000 the condition fails and the second branch
    // gives 500.
    EXPECT_EQ(expression(stored), QStringLiteral("012000*10/100"));
    EXPECT_DOUBLE_EQ(cal(stored), 1200);
    values.basic = 4000;
    EXPECT_DOUBLE_EQ(cal(stored), 500);
}

TEST_F(FormulaEngineTest, NestedIfFormsResolveInnermostFirst)
{
    const QString stored = normalised("IF((BASIC>5000),[IF((BASIC>8000),[3],[2])],[1])");
    // 12000 passes both conditions and gives 3, 6000 passes only the outer one and gives 2, and
    // 4000 fails the outer one and gives 1, so each branch is reached once.
    for (const auto& [basic, result] : {std::pair{12000.0, 3.0}, {6000.0, 2.0}, {4000.0, 1.0}}) {
        values.basic = basic;
        EXPECT_DOUBLE_EQ(cal(stored), result) << "basic " << basic;
    }
    // Nesting in the else branch and a branch that is itself arithmetic.
    const QString elseNested = normalised("IF((BASIC<5000),[BASIC/10],[IF((DA>0),[DA*2],[0])])");
    values.basic = 6000;
    values.da = 150;
    // 6000 is not below 5000, so the inner form decides: DA is 150, above 0, and 150 * 2 is 300.
    // With 4000 below, the first branch computes 4000 / 10 = 400 and DA plays no part.
    EXPECT_DOUBLE_EQ(cal(elseNested), 300);
    values.basic = 4000;
    EXPECT_DOUBLE_EQ(cal(elseNested), 400);
}

// One row of the table: the formula as entered, the two values it may use and the expected amount.
struct Evaluation {
    const char* entered;
    double basic;
    double da;
    double result;
};

// GoogleTest prints a parameter with this operator, so a failing row shows its formula instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Evaluation& e)
{
    return os << '"' << e.entered << "\" basic " << e.basic;
}

class FormulaEvaluationTest : public FormulaEngineTest, public ::testing::WithParamInterface<Evaluation> {};

TEST_P(FormulaEvaluationTest, ComputesTheAmount)
{
    values.basic = GetParam().basic;
    values.da = GetParam().da;
    EXPECT_DOUBLE_EQ(cal(GetParam().entered), GetParam().result);
}

// Comparisons yield -1 for true and 0 for false, so (BASIC>=5000)*-1 turns a true condition into
// 1. A negative value keeps its sign when written into the text, so DA-BASIC with -5 has two signs
// in a row and must still give 100 + 5 = 105. 12345.67 is rounded to 12346 first, hence 1234.6.
// Empty text counts as 0.
INSTANTIATE_TEST_SUITE_P(Formulas, FormulaEvaluationTest,
                         ::testing::Values(Evaluation{"BASIC*10/100", 12000, 0, 1200},
                                           // The mask rounds basic to a whole number before it is used.
                                           Evaluation{"BASIC*10/100", 12345.67, 0, 1234.6},
                                           Evaluation{"((BASIC+DA)*12)/100", 10000, 2000, 1440},
                                           Evaluation{"(BASIC+DA)*(DA-1)", 100, 3, 206},
                                           Evaluation{"=BASIC*2", 12000, 0, 24000},
                                           Evaluation{"(BASIC>=5000)*-1", 5000, 0, 1},
                                           Evaluation{"(BASIC<>DA)", 1, 2, -1}, Evaluation{"(BASIC<>DA)", 2, 2, 0},
                                           Evaluation{"BASIC-DA", 100, 300, -200}, Evaluation{"DA-BASIC", -5, 100, 105},
                                           Evaluation{"", 100, 0, 0}));

// A token at the very end of the text, or at its start (formulas stored before
// such texts were enclosed), is replaced whether or not the caller padded it.
TEST_F(FormulaEngineTest, TokensAtEitherEndAreReplaced)
{
    values.deduct[0] = 150;
    // deduct is indexed from 0 while the tokens count from 1, so deduct[0] is DEDUCT_1. The token
    // ends the text here with no blank after it, and the next line adds 340 blanks and must give
    // the same amount.
    EXPECT_DOUBLE_EQ(cal(QStringLiteral(" - DEDUCT_1")), -150);
    EXPECT_DOUBLE_EQ(cal(QStringLiteral(" - DEDUCT_1") + QString(340, u' ')), -150);
    values.basic = 100;
    values.da = 7;
    EXPECT_DOUBLE_EQ(cal(QStringLiteral(" ( BASIC )* DA")), 700);
    values.iSalary = 1000.5;
    // ISALARY opens the text with no blank before it: 1000.5 * 2 is 2001, so its two decimals
    // survive the mask.
    EXPECT_DOUBLE_EQ(cal(QStringLiteral("ISALARY * 2")), 2001);
}

struct Masked {
    double value;
    const char* mask;
    const char* text;
};

std::ostream& operator<<(std::ostream& os, const Masked& m)
{
    return os << m.value << " under " << m.mask;
}

class FormatMaskedTest : public ::testing::TestWithParam<Masked> {};

TEST_P(FormatMaskedTest, WritesTheValueUnderTheMask)
{
    // Compared as std::string so that a mismatch prints as readable text.
    EXPECT_EQ(paysetup::formatMasked(GetParam().value, QString::fromLatin1(GetParam().mask)).toStdString(),
              std::string(GetParam().text));
}

// The zeros before the point are a minimum width: 1234567 under six zeros keeps its seven digits.
// Halves round away from zero, 0.5 to 1 and -5.5 to -6. 2.675 and 1.005 lie slightly below their
// decimal form as doubles, yet must round up to 2.68 and 1.01, so rounding the raw binary value is
// not enough. 99.999 carries into a new digit, and -0.001 rounds to zero and loses its sign.
INSTANTIATE_TEST_SUITE_P(Masks, FormatMaskedTest,
                         ::testing::Values(Masked{12345.67, "000000", "012346"}, Masked{25.5, "00.00", "25.50"},
                                           Masked{12000, "000000", "012000"}, Masked{0, "000000", "000000"},
                                           Masked{0, "00.00", "00.00"}, Masked{0.5, "000000", "000001"},
                                           Masked{0.49, "000000", "000000"}, Masked{3.5, "0000", "0004"},
                                           Masked{3.5, "000.00", "003.50"}, Masked{12.345, "0000.00", "0012.35"},
                                           Masked{2.675, "00.00", "02.68"}, Masked{1.005, "00000.00", "00001.01"},
                                           Masked{99.999, "00.00", "100.00"}, Masked{1234567, "000000", "1234567"},
                                           Masked{123456789.125, "0000000.00", "123456789.13"},
                                           Masked{-5.5, "000000", "-000006"}, Masked{-12.3, "00000.00", "-00012.30"},
                                           Masked{-0.001, "00.00", "00.00"},
                                           Masked{1e20, "000000", "100000000000000000000"}));

struct TokenCase {
    QString token;
    QString text;  // the value at the token's position, under its mask
};

std::ostream& operator<<(std::ostream& os, const TokenCase& t)
{
    return os << '"' << t.token.toStdString() << '"';
}

// Every token takes the value at its own position and its own mask. The value
// at position p is p + 0.456, so a token wired to the wrong position or mask
// shows it.
std::vector<TokenCase> tokenCases()
{
    // With p + 0.456 at position p, PF at position 4 holds 4.456 and shows 04.46, while LATE at
    // position 10 has a mask without decimals and shows 0010. PFMAX is expected as plain zeros
    // although no position holds zero; position 57 is the one that has no row here.
    std::vector<TokenCase> cases = {
        {"BASIC", "000001"},    {"DA", "000002"},    {"HRA", "000003"},        {"PF", "04.46"},
        {"FPF", "05.46"},       {"ESI", "06.46"},    {"PRE", "07.46"},         {"ABS", "08.46"},
        {"HLD", "09.46"},       {"LATE", "0010"},    {"EARLY", "0011"},        {"O.T.", "012.46"},
        {"C.L.", "13.46"},      {"S.L.", "14.46"},   {"PL_EL", "15.46"},       {"OTHER_LV", "16.46"},
        {"LEAVE", "17.46"},     {"TDAYS", "18.46"},  {"T_LATE", "019.46"},     {"T_EARLY", "020.46"},
        {"OT_RATE", "0021.46"}, {"MON_DAY", "0022"}, {"ISALARY", "000043.46"}, {"IHRAAMT", "000044.46"},
        {"IOTAMT", "00045.46"}, {"TDS", "000056"},   {"CONV", "000058"},       {"MED", "000059"},
        {"PFMAX", "0000000"},
    };
    // The three numbered groups occupy ten positions each: DEDUCT_1 to DEDUCT_10 are 23 to 32,
    // EARN_1 to EARN_10 are 33 to 42, and IERNAMT1 to IERNAMT10 are 46 to 55. For n = 1 the first
    // line expects 00023.46.
    for (int n = 1; n <= 10; ++n) {
        cases.push_back({QStringLiteral("DEDUCT_%1").arg(n), QStringLiteral("000%1.46").arg(22 + n)});
        cases.push_back({QStringLiteral("EARN_%1").arg(n), QStringLiteral("000%1.46").arg(32 + n)});
        cases.push_back({QStringLiteral("IERNAMT%1").arg(n), QStringLiteral("00000%1.46").arg(45 + n)});
    }
    return cases;
}

class PayTokenTest : public FormulaEngineTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(PayTokenTest, TakesItsPositionUnderItsMask)
{
    // Positions count from 1 and the array from 0, hence the p - 1 below.
    std::array<double, 59> byPosition{};
    for (int p = 1; p <= 59; ++p)
        byPosition[p - 1] = p + 0.456;
    values = PayValues::fromPositions(byPosition);
    // The token is enclosed so that it has a blank on both sides; the result keeps the parentheses
    // but not the blanks.
    EXPECT_EQ(expression(QStringLiteral(" ( ") + GetParam().token + QStringLiteral(" ) ")),
              u'(' + GetParam().text + u')');
}

INSTANTIATE_TEST_SUITE_P(AllTokens, PayTokenTest, ::testing::ValuesIn(tokenCases()));

TEST_F(FormulaEngineTest, TheFiftySeventhValueHasNoEffect)
{
    std::array<double, 59> byPosition{};
    // Index 56 is position 57. The other values are zero, so if some token read this one, the sum
    // built below would differ from 1.
    byPosition[56] = 999;
    values = PayValues::fromPositions(byPosition);
    QString everyToken = QStringLiteral(" ( 1 ");
    for (const auto& t : paysetup::payTokens())
        everyToken += u'+' + t.token;
    everyToken += QStringLiteral(" ) ");
    EXPECT_DOUBLE_EQ(cal(everyToken), 1);
}

TEST_F(FormulaEngineTest, ReferencesAreExpanded)
{
    store(u'A', "BASIC*10/100");
    store(u'B', "500");
    values.basic = 12000;
    // A reference in plain arithmetic: its brackets group like parentheses.
    EXPECT_DOUBLE_EQ(cal("#A#+100"), 1300);
    // References as the branches of an IF form.
    EXPECT_DOUBLE_EQ(cal("IF((BASIC>5000),#A#,#B#)"), 1200);
    values.basic = 4000;
    EXPECT_DOUBLE_EQ(cal("IF((BASIC>5000),#A#,#B#)"), 500);
}

TEST_F(FormulaEngineTest, ReferencesInsideReferencedFormulasAreExpandedWhateverTheirLetter)
{
    store(u'A', "BASIC");
    store(u'B', "#A#*2");
    store(u'C', "#B#+1");
    store(u'D', "IF((BASIC>8000),[3],[2])");
    values.basic = 100;
    // C needs B and B needs A, so the expansion has to go back to earlier letters: (100 * 2) + 1
    // is 201.
    EXPECT_DOUBLE_EQ(cal(source.texts[u'C']), 201);
    // An IF formula reached through a branch, and one used in arithmetic.
    EXPECT_DOUBLE_EQ(cal("IF((BASIC>5000),#D#,[1])"), 1);
    EXPECT_DOUBLE_EQ(cal("#D#*100"), 200);
    values.basic = 12000;
    EXPECT_DOUBLE_EQ(cal("IF((BASIC>5000),#D#,[1])"), 3);
    // At 12000 the IF formula D gives 3, so 3 * 100 is 300, and C gives 12000 * 2 + 1 = 24001.
    EXPECT_DOUBLE_EQ(cal("#D#*100+#C#"), 300 + 24001);
}

TEST_F(FormulaEngineTest, MissingFormulaIsReportedAndTheFormulaFails)
{
    // A missing reference is reported in a box and the evaluation then throws as well. The second
    // case shows that the normaliser lets a digit through between the # signs, so the engine is
    // the one to report it.
    expectBox(QStringLiteral("513 -> RXFormulaValueSet Formula #Q# does not exist"));
    EXPECT_EQ(scriptErrorOf(normalised("#Q#+1")), script::kInvalidCharacter);
    expectBox(QStringLiteral("513 -> RXFormulaValueSet Formula #1# does not exist"));
    EXPECT_EQ(scriptErrorOf(normalised("#1#+1")), script::kInvalidCharacter);
}

TEST_F(FormulaEngineTest, FormulaReferringToItselfEndsInAReportedError)
{
    store(u'A', "#A#+1");
    // The engine is handed a text and not its letter. It therefore opens A once from the source,
    // and finds the loop when A turns up inside itself.
    expectBox(QStringLiteral("514 -> RXFormulaValueSet Formula #A# refers to itself: #A# -> #A#"));
    EXPECT_EQ(scriptErrorOf(source.texts[u'A']), script::kInvalidCharacter);

    store(u'B', "#C#+1");
    store(u'C', "#B#*2");
    // B's text is what is evaluated; the loop is found where it closes.
    expectBox(QStringLiteral("514 -> RXFormulaValueSet Formula #C# refers to itself: #C# -> #B# -> #C#"));
    EXPECT_EQ(scriptErrorOf(source.texts[u'B']), script::kInvalidCharacter);
}

TEST_F(FormulaEngineTest, ReferencesThatMultiplyAreBounded)
{
    // Each formula names the next twice: fully expanded, A would be millions
    // of characters long.
    for (char16_t c = u'A'; c < u'Z'; ++c) {
        // Written directly in stored form. Y is the last letter to name its successor, so A would
        // expand to 2 to the power of 25, or 33,554,432, copies of Z.
        const QString next = u'#' + QString(QChar(c + 1)) + u'#';
        source.texts[c] = QStringLiteral(" ( ") + next + QStringLiteral(" + ") + next + QStringLiteral(" ) ");
    }
    // Z refers to nothing, so the chain has an end and the failure is about size, reported under
    // 515 and not as the loop error 514.
    source.texts[u'Z'] = QStringLiteral(" ( BASIC ) ");
    messages->expectContaining(QStringLiteral("515 -> RXFormulaValueSet "));
    EXPECT_EQ(scriptErrorOf(normalised("#A#")), script::kInvalidCharacter);
}

TEST_F(FormulaEngineTest, UnreplacedWordsAreErrorsNotZero)
{
    values.basic = 100;
    // Tokens match in capitals and as whole words: neither basic nor BASICC is taken for BASIC.
    // YEAR stays undefined too, because the caller has to fill it in beforehand.
    EXPECT_EQ(scriptErrorOf(QStringLiteral(" ( basic * 2 ) ")), script::kVariableUndefined);
    EXPECT_EQ(scriptErrorOf(normalised("BASICC*2")), script::kVariableUndefined);
    EXPECT_EQ(scriptErrorOf(normalised("BASIC+YEAR")), script::kVariableUndefined);
    // A word inside a condition is reported, and the condition counts as false.
    expectBox(QStringLiteral("500 -> RXFormulaValueSet Variable is undefined: 'BASICX'"));
    // Unlike the three cases above, nothing is thrown: after the box the second branch is used and
    // gives 2.
    EXPECT_DOUBLE_EQ(cal("IF((BASICX>5000),[1],[2])"), 2);
}

TEST_F(FormulaEngineTest, IfFormWithoutTwoBranchesIsReported)
{
    values.basic = 12000;
    expectBox(QStringLiteral("516 -> RXFormulaValueSet IF form is not complete: use IF((condition),[then],[else])"));
    EXPECT_EQ(scriptErrorOf(normalised("IF((BASIC>5000),[1])")), script::kInvalidCharacter);
    expectBox(QStringLiteral("516 -> RXFormulaValueSet IF form is not complete: use IF((condition),[then],[else])"));
    // The second branch is opened but never closed, which counts as an incomplete form just like a
    // branch that is absent.
    EXPECT_EQ(scriptErrorOf(QStringLiteral("IF ( ( BASIC > 5000 )  ,  [ 1 ]  ,  [ 2 ")), script::kInvalidCharacter);
}

TEST_F(FormulaEngineTest, FinalEvaluationErrorsReachTheCaller)
{
    values.basic = 100;
    // ABS was never set and is 0. No box is announced, so the error must reach the caller as an
    // exception alone.
    EXPECT_EQ(scriptErrorOf(normalised("BASIC/ABS")), script::kDivisionByZero);
}

TEST_F(FormulaEngineTest, YearTokenIsFilledInByItsCaller)
{
    values.basic = 10000;
    // The token is passed with its blanks, and they are replaced along with it, which is why the
    // result reads *07.00) without gaps.
    const QString gratuity =
        paysetup::replacePayToken(normalised("BASIC*15/26*YEAR"), QStringLiteral(" YEAR "), 7, QStringLiteral("00.00"));
    EXPECT_EQ(gratuity, QStringLiteral(" ( BASIC * 15 / 26 *07.00) "));
    EXPECT_DOUBLE_EQ(cal(gratuity), 10000.0 * 15 / 26 * 7);
}

TEST_F(FormulaEngineTest, ProcFormulaGivesTheStoredTextTrimmed)
{
    source.texts[u'A'] = QStringLiteral("  ( BASIC * 2 )   ");
    EXPECT_EQ(paysetup::RXProcFormula(QStringLiteral("A"), source), QStringLiteral("( BASIC * 2 )"));
    // The code itself is trimmed and raised to a capital before the look-up.
    EXPECT_EQ(paysetup::RXProcFormula(QStringLiteral(" a "), source), QStringLiteral("( BASIC * 2 )"));
    // No formula under the code: empty text and no message.
    EXPECT_EQ(paysetup::RXProcFormula(QStringLiteral("Q"), source), QString());
    // Cleared so that the look-ups above do not count. Empty, blank, two-letter and digit codes
    // must be turned away without asking the source, which leaves N as the single entry.
    source.asked.clear();
    for (const char* none : {"", " ", "AB", "0", "N"})
        paysetup::RXProcFormula(QString::fromLatin1(none), source);
    EXPECT_EQ(source.asked.size(), 1u) << "only the letter N is a code";
}

// Fails each read in one of two ways: with an error that carries its own number, or with a plain
// exception that has none.
class FailingSource : public paysetup::FormulaSource {
public:
    std::optional<QString> formulaText(QChar) override
    {
        ++calls;
        if (numbered)
            throw paysetup::FormulaError(-2147217865, QStringLiteral("Invalid object name 'pay_formula'."));
        throw std::runtime_error("connection lost");
    }
    bool numbered = true;
    int calls = 0;
};

TEST_F(FormulaEngineTest, FailureToReadIsReportedByEachRoutine)
{
    FailingSource failing;
    // The number of a FormulaError is passed on to the box; the plain exception further down has
    // none and is reported under 517. RXProcFormula puts a line break before the description and
    // returns empty text, whereas RXFormulaCal shows it on the same line and throws.
    expectBox(QStringLiteral("-2147217865 -> RXProcFormula \nInvalid object name 'pay_formula'."));
    EXPECT_EQ(paysetup::RXProcFormula(QStringLiteral("A"), failing), QString());
    failing.numbered = false;
    expectBox(QStringLiteral("517 -> RXProcFormula \nconnection lost"));
    EXPECT_EQ(paysetup::RXProcFormula(QStringLiteral("A"), failing), QString());
    expectBox(QStringLiteral("517 -> RXFormulaValueSet connection lost"));
    EXPECT_THROW(paysetup::RXFormulaCal(normalised("#A#+1"), values, failing), script::ScriptError);

    // A failed read is not remembered: the next run of the cache asks again.
    paysetup::FormulaCache cache(failing);
    // Starts the count at the cache: two look-ups must make two reads and show two boxes.
    failing.calls = 0;
    expectBox(QStringLiteral("517 -> RXProcFormula \nconnection lost"));
    expectBox(QStringLiteral("517 -> RXProcFormula \nconnection lost"));
    paysetup::RXProcFormula(QStringLiteral("A"), cache);
    paysetup::RXProcFormula(QStringLiteral("A"), cache);
    EXPECT_EQ(failing.calls, 2);
}

TEST_F(FormulaEngineTest, OneRunReadsEachFormulaOnce)
{
    store(u'A', "BASIC*10/100");
    store(u'B', "#A#+DA");
    paysetup::FormulaCache cache(source);
    double total = 0;
    for (int employee = 0; employee < 2000; ++employee) {
        values.basic = 1000 + employee;
        values.da = 10;
        // B is looked up twice per employee and also refers to A, and Q does not exist. One
        // request per code over 2000 employees shows that texts, references and absences are all
        // remembered.
        for (const char* code : {"A", "B", "Q", "B"}) {
            const QString text = paysetup::RXProcFormula(QString::fromLatin1(code), cache);
            if (!text.isEmpty())
                total += paysetup::RXFormulaCal(text, values, cache);
        }
    }
    // Guards against a loop that computed nothing, which would make the counts below meaningless.
    EXPECT_GT(total, 0);
    EXPECT_EQ(source.asked, (std::map<char16_t, int>{{u'A', 1}, {u'B', 1}, {u'Q', 1}}));
}

// What the editor's buttons append becomes, once upper-cased and normalised,
// a token the engine replaces: no button produces a word it cannot read.
TEST_F(FormulaEngineTest, EveryEditorButtonGivesAReplacedToken)
{
    QStringList appended;
    for (const auto& b : paysetup::formulaOperandButtons())
        appended << b.appends;
    for (int i = 0; i < 10; ++i)
        appended << paysetup::earnButtonText(i) << paysetup::deductButtonText(i);
    for (const QString& text : appended) {
        const QString stored = paysetup::NormaliseFormula(paysetup::typedFormulaText(text));
        // The values are all zero, so a replaced token simply evaluates. A word left over would
        // throw an undefined-variable error and name the button's text.
        EXPECT_NO_THROW(cal(stored)) << text.toStdString() << " stored as " << stored.toStdString();
    }
}

}  // namespace
