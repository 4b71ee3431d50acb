// The report language's expressions over one record, worked by hand.
#include "platform/report/errors.h"
#include "platform/report/expression.h"
#include "platform/report/format.h"

#include <gtest/gtest.h>

namespace {

// One record: {t.basic} = 1234567.5, {t.name} = 'Asha  ', {t.none} = null,
// {t.day} = 30 April 2021; {@rate} = 4.75.
class OneRecord : public report::Binder, public report::EvalContext {
public:
    // The returned slot is the column's index in names, and field() switches on that same number.
    // An unknown table or column throws while parsing, at the position passed in; the {t.nope}
    // refusal relies on this.
    int fieldSlot(const QString& table, const QString& column, int position) override
    {
        // The order is fixed by the cases in field(): basic is 0, name 1, none 2 and day 3.
        // Entries stay lower case because the column is lowered before the lookup.
        static const QStringList names = {"basic", "name", "none", "day"};
        const int i = int(names.indexOf(column.toLower()));
        if (table.compare("t", Qt::CaseInsensitive) != 0 || i < 0)
            throw report::SyntaxError(position, "no such field");
        return i;
    }
    int formulaIndex(const QString& name, int position) override
    {
        if (name != "rate")
            throw report::SyntaxError(position, "no such formula");
        return 0;
    }
    // Every group name is refused, so "dept" in Sum({t.basic}, dept) fails at its own position,
    // 16.
    int groupLevel(const QString&, int position) override { throw report::SyntaxError(position, "no groups"); }

    report::Value field(int slot) override
    {
        switch (slot) {
            case 0:
                return report::Value::of(1234567.5);
            case 1:
                // The two trailing blanks matter: the comparison with 'ASHA' must ignore them,
                // while joining 'x' must keep them.
                return report::Value::of(QString("Asha  "));
            case 3:
                return report::Value::of(QDate(2021, 4, 30).startOfDay());
            // Slot 2, the column none, lands here and yields the null value.
            default:
                return {};
        }
    }
    report::Value formula(int) override { return report::Value::of(4.75); }
    // Ignores the node and gives 10 for any aggregate, so Sum plus Count is 20 whatever the field
    // holds.
    report::Value aggregate(const report::Node&) override { return report::Value::of(10.0); }
    int pageNumber() override { return 2; }
    int totalPages() override { return 5; }
    QDate printDate() override { return QDate(2021, 5, 3); }

    // The same object resolves names while parsing and supplies values while evaluating, so the
    // slots and indexes stored by the first step are the ones read by the second.
    QString text(const QString& expression)
    {
        return report::evaluate(report::parseExpression(expression, *this), *this).toText();
    }
};

struct Case {
    const char* expression;
    const char* value;
};

class ReportExpressions : public ::testing::TestWithParam<Case> {};

TEST_P(ReportExpressions, ComputeAsWorkedByHand)
{
    // The body runs once per case, but the static's initializer runs only once, so Twice is
    // registered a single time. It comes before the parse because an unknown function is refused
    // there.
    static const bool registered = [] {
        report::registerFunction(
            "Twice", [](const std::vector<report::Value>& a) { return report::Value::of(a.at(0).toNumber() * 2); });
        return true;
    }();
    (void)registered;
    OneRecord r;
    EXPECT_EQ(r.text(QString::fromUtf8(GetParam().expression)), QString::fromUtf8(GetParam().value));
}

// The value is the result as text, so booleans read "True" and an if without else whose condition
// fails reads as empty. The first case is 1 + 6 - 0.5 = 6.5.
INSTANTIATE_TEST_SUITE_P(
    Report, ReportExpressions,
    ::testing::Values(Case{"1 + 2 * 3 - 4 / 8", "6.5"},                // precedence
                      Case{"-(2 - 5) * 2", "6"},                       // unary minus
                      Case{"{t.none} + 5", "5"},                       // a null number counts as 0
                      Case{"{t.none} * 1 = 0", "True"},                // and compares as 0
                      Case{"{@rate} * 100 / 4.75", "100"},             // formula fields
                      Case{"round(2.675, 2)", "2.68"},                 // as the decimal text reads, half away from zero
                      Case{"round(-2.5)", "-3"},                       //
                      Case{"round({t.basic} * 4.75 / 100)", "58642"},  // 58641.9375
                      Case{"ToText({t.basic}, 2)", "12,34,567.50"},    // Indian grouping
                      Case{"ToText(1234567.5, '0000000000.00')", "0001234567.50"},
                      Case{"ToText(-1234.5, '#,##0')", "-1,235"}, Case{"ToText({t.day}, 'MMMM yyyy')", "April 2021"},
                      Case{"{t.day} + 1 = Date(2021,5,1)", "True"},
                      Case{"{t.name} = 'ASHA'", "True"},  // case and trailing blanks ignored
                      Case{"{t.name} + 'x'", "Asha  x"},  // + joins texts
                      Case{"'Page ' & PageNumber & ' of ' & TotalPages", "Page 2 of 5"},
                      Case{"if {t.basic} > 1000000 and not ({t.none} > 0) then 'big' else 'small'", "big"},
                      Case{"if 1 > 2 then 'x'", ""}, Case{"1 < 2 or 1 / 0 > 0", "True"},
                      Case{"10 / 0", "0"},  // a share of nothing prints 0
                      Case{"Sum({t.basic}) + Count({t.basic}, page)", "20"}, Case{"Twice(21)", "42"},
                      Case{"ToText(PrintDate, 'dd/MM/yyyy')", "03/05/2021"},
                      // An empty date prints nothing, not a 0 through the number
                      // patterns; an empty amount still counts as 0.
                      Case{"'DOB: ' & ToText({t.none}, 'dd/MM/yyyy')", "DOB: "},
                      Case{"ToText({t.none}, '0.00')", "0.00"}, Case{"ToText({t.none}, 2)", "0.00"}));

// Positions count from 1. An expression that ends too soon is refused one past its last character:
// "1 +" has three, so 4.
struct Refusal {
    const char* expression;
    int position;
};

class ReportExpressionRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(ReportExpressionRefusals, NameThePosition)
{
    OneRecord r;
    try {
        report::parseExpression(QString::fromUtf8(GetParam().expression), r);
        // Without this an accepted expression would pass the test unnoticed. Nothing is evaluated
        // here: the refusal must come from parsing alone.
        FAIL() << "accepted " << GetParam().expression;
    } catch (const report::SyntaxError& e) {
        EXPECT_EQ(e.position(), GetParam().position) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Report, ReportExpressionRefusals,
                         ::testing::Values(Refusal{"1 +", 4}, Refusal{"(1", 3}, Refusal{"{t.nope}", 1},
                                           Refusal{"Shell('x')", 1}, Refusal{"Sum({t.basic}, dept)", 16},
                                           Refusal{"'open", 1}, Refusal{"round()", 1}, Refusal{"1 2", 3},
                                           Refusal{"{@other}", 1}, Refusal{"x", 1}));

TEST(ReportFormats, IndianGroupingAndPatterns)
{
    EXPECT_EQ(report::formatNumber(1234567.5, "#,##,##0.00"), "12,34,567.50");
    // Rounding comes before grouping: 999.999 becomes 1000.00 and so gains a comma.
    EXPECT_EQ(report::formatNumber(999.999, "#,##,##0.00"), "1,000.00");
    // The last three digits form one group and the rest go in pairs, even though this pattern
    // shows a single comma.
    EXPECT_EQ(report::formatNumber(123456789012.0, "#,##0"), "1,23,45,67,89,012");
    EXPECT_EQ(report::formatNumber(0.5, "#,##0.00"), "0.50");
    // With # in place of 0 before the point, a zero whole part is left out.
    EXPECT_EQ(report::formatNumber(0.5, "#.##"), ".5");
    // A negative number that rounds to zero loses its sign.
    EXPECT_EQ(report::formatNumber(-0.004, "0.00"), "0.00");
    EXPECT_EQ(report::formatNumber(42, ""), "42");
}

}  // namespace
