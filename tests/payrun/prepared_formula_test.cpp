// Formulas prepared once for a run must price every employee exactly as the
// formula engine prices the stored text, and must refuse what cannot be
// priced before anything is written.
#include "paysetup/formula_engine.h"
#include "paysetup/formula_language.h"
#include "platform/script/evaluator.h"
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using paysetup::PayValues;
using paysetup::PreparedFormula;

// Serves formula texts from memory, keyed by the UTF-16 unit of their one-character code. A code
// that is not in the map yields nullopt, which is how a test presents a reference to a missing
// formula.
class Formulas : public paysetup::FormulaSource {
public:
    std::optional<QString> formulaText(QChar code) override
    {
        const auto found = texts.find(code.unicode());
        return found == texts.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    std::map<char16_t, QString> texts;
};

// Formulas are written here as a user would enter them; the engine and the source get the text
// NormaliseFormula returns for them.
QString normalised(const char* entered)
{
    return paysetup::NormaliseFormula(QString::fromLatin1(entered));
}

class PreparedFormulaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        messages = test::ScriptedMessages::install();
        // Referenced formulas: one plain, one with its own IF and reference.
        source.texts[u'A'] = normalised("BASIC*0.4");
        // Worked for 15000 basic: with 28 paid days #A# is 6000 and #B# 6100; with 5 paid days the
        // other branch gives 6000 / 2 = 3000.
        source.texts[u'B'] = normalised("IF((TDAYS>=25),[#A#+100],[#A#/2])");
    }
    void TearDown() override
    {
        messages->verify();
        // The responder outlives the fixture, so it is cleared here and the next test starts
        // without this one's.
        ui::setResponder(nullptr);
    }
    std::shared_ptr<test::ScriptedMessages> messages;
    Formulas source;
};

// Values chosen apart from each other (and with paise that the masks round),
// so a token wired to the wrong position changes the amount.
PayValues employee(double basic, double paidDays)
{
    PayValues v;
    v.basic = basic;
    v.da = 3000.4;  // " DA " is written without decimals: 3000
    v.hra = 6000;
    v.pre = 20.5;
    v.abs = 2;
    v.hld = 1;
    v.late = 3;
    v.early = 1;
    v.ot = 150;
    v.leave = 3;
    v.tDays = paidDays;
    v.otRate = 100;
    v.monDay = 30;
    v.earn[0] = 500;
    v.deduct[1] = 200.25;
    // Follows from the two arguments: 15000 / 30 x 28 = 14000.
    v.iSalary = basic / 30 * paidDays;
    v.iErnAmt[0] = 123.456;  // "0000000.00" gives 123.46
    v.iOtAmt = 250;
    v.tds = 1000;
    v.conv = 1600;
    v.med = 1250;
    return v;
}

TEST_F(PreparedFormulaTest, PricesEveryEmployeeAsTheFormulaEngineDoes)
{
    const char* formulas[] = {
        "BASIC/MON_DAY*TDAYS",
        "#A#+DA",
        "#B#",
        "IF((PRE>20),[IERNAMT1*2],[EARN_1])+IF((LATE>2),[0-50],[0])",
        "IF((TDAYS<10),[0],[IF((BASIC>20000),[#A#],[HRA/2])])",
        "(ISALARY+IOTAMT)*12/100-DEDUCT_2",
        "O.T.*OT_RATE/60+HLD+ABS+EARLY",
        "CONV+MED+TDS-PFMAX",
        "-BASIC*2+LEAVE",
    };
    for (const char* entered : formulas) {
        const QString text = normalised(entered);
        // An empty text prices at 0 whoever the employee is, so an entry that normalises to
        // nothing must stop the test rather than be compared.
        ASSERT_FALSE(text.isEmpty()) << entered;
        const PreparedFormula prepared = PreparedFormula::prepare(text, source);
        // One prepared formula serves all three, so nothing may carry over from one employee to
        // the next. They also split the branches: in the nested IF, 5 days gives 0, 24000.6 basic
        // takes #A#, and 15000 takes HRA / 2 = 3000.
        for (const PayValues& v : {employee(15000, 28), employee(24000.6, 30), employee(9000, 5)}) {
            const double expected = paysetup::RXFormulaCal(text, v, source);
            EXPECT_DOUBLE_EQ(prepared.evaluate(v), expected) << entered << " basic " << v.basic;
        }
    }
}

TEST_F(PreparedFormulaTest, AnEmptyFormulaIsWorthNothing)
{
    EXPECT_TRUE(PreparedFormula::prepare(QString(), source).isEmpty());
    EXPECT_EQ(PreparedFormula::prepare(QString(), source).evaluate(employee(1, 1)), 0);
    EXPECT_EQ(PreparedFormula().evaluate(employee(1, 1)), 0);
}

TEST_F(PreparedFormulaTest, RefusesMissingAndLoopingReferencesWhenPrepared)
{
    // C needs D and D needs C, so following either reference never ends.
    source.texts[u'C'] = normalised("#D#+1");
    source.texts[u'D'] = normalised("#C#*2");
    // Only prepares and never evaluates, so the number caught proves the refusal comes before any
    // employee is priced. 0 means nothing was thrown.
    auto numberOf = [&](const char* entered) {
        try {
            PreparedFormula::prepare(normalised(entered), source);
        } catch (const paysetup::FormulaError& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(numberOf("#Z#+1"), paysetup::kFormulaMissing);
    EXPECT_EQ(numberOf("#C#"), paysetup::kFormulaRefersToItself);
}

TEST_F(PreparedFormulaTest, RaisesTheScriptFaultForOneEmployeeOnly)
{
    // Preparing succeeds because the divisor is known only per employee: 30 days gives 15000 / 30
    // = 500, and the same object then throws for 0 days.
    const PreparedFormula f = PreparedFormula::prepare(normalised("BASIC/TDAYS"), source);
    EXPECT_DOUBLE_EQ(f.evaluate(employee(15000, 30)), 500);
    try {
        f.evaluate(employee(15000, 0));
        FAIL() << "division by zero passed";
    } catch (const script::ScriptError& e) {
        EXPECT_EQ(e.number(), script::kDivisionByZero);
    }
    // The branch not taken is never computed.
    const PreparedFormula g = PreparedFormula::prepare(normalised("IF((TDAYS=0),[0],[BASIC/TDAYS])"), source);
    EXPECT_EQ(g.evaluate(employee(15000, 0)), 0);
}

}  // namespace
