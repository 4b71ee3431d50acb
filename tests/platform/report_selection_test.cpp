// Selection formulas as the report windows write them, read into one SQL
// condition with bound values; refusals with their positions; and the
// conditions run over a small fixture on the run's back end.
#include "platform/db/schema.h"
#include "platform/report/errors.h"
#include "platform/report/lexer.h"
#include "platform/report/selection.h"
#include "platform/report/source.h"
#include "support/program_test.h"

#include <gtest/gtest.h>

namespace {

// Stands for the data source: every table but "nosuch" is known, and a
// column reads as TABLE.COLUMN in upper case so the test sees which
// reference went where.
QString fakeColumn(const QString& table, const QString& column, int position)
{
    if (table.compare("nosuch", Qt::CaseInsensitive) == 0)
        throw report::SyntaxError(position, "unknown table");
    return table.toUpper() + "." + column.toUpper();
}

struct FormCase {
    const char* formula;
    const char* sql;
    db::Params params;
};

class SelectionForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(SelectionForms, BecomeOneConditionWithBoundValues)
{
    const FormCase& c = GetParam();
    const report::Condition got = report::compileSelection(QString::fromUtf8(c.formula), fakeColumn);
    EXPECT_EQ(got.sql, QString::fromUtf8(c.sql));
    EXPECT_EQ(got.params, c.params);
}

const QDate kApr1(2021, 4, 1), kMay1(2021, 5, 1);

INSTANTIATE_TEST_SUITE_P(
    Report, SelectionForms,
    ::testing::Values(
        // The paycode range of the selection dialog, inclusive at both ends.
        FormCase{" {tblemployee.PayCode} in ('0000000000' to 'ZZZZZZZZZZ')",
                 "(TBLEMPLOYEE.PAYCODE >= ? AND TBLEMPLOYEE.PAYCODE <= ?)",
                 {"0000000000", "ZZZZZZZZZZ"}},
        // The company list joined to the range.
        FormCase{" {tblemployee.PayCode} in ('0000000000' to 'ZZZZZZZZZZ') And {tblEmployee.Companycode} In "
                 "['C01','C02']",
                 "(TBLEMPLOYEE.PAYCODE >= ? AND TBLEMPLOYEE.PAYCODE <= ?) AND TBLEMPLOYEE.COMPANYCODE IN (?,?)",
                 {"0000000000", "ZZZZZZZZZZ", "C01", "C02"}},
        // A month: the whole of the 30th is inside (before the 1st of May).
        FormCase{"{TBLADVANCE.MON_YEAR} in Date(2021,04,01) to Date (2021,04,30)",
                 "(TBLADVANCE.MON_YEAR >= ? AND TBLADVANCE.MON_YEAR < ?)",
                 {kApr1, kMay1}},
        FormCase{"{TBLADVANCE.MON_YEAR} in Date(2021,04,01) to Date(2021,04,30)",
                 "(TBLADVANCE.MON_YEAR >= ? AND TBLADVANCE.MON_YEAR < ?)",
                 {kApr1, kMay1}},
        FormCase{"{PAY_TEMP.VESI_AMT} > 0 ", "PAY_TEMP.VESI_AMT > ?", {qlonglong(0)}},
        FormCase{"{PAY_TEMP.VPF_AMT}>0", "PAY_TEMP.VPF_AMT > ?", {qlonglong(0)}},
        // "and" straight after a quote or a bracket, two blanks after it.
        FormCase{" {tblemployee.PayCode} in ('0000000000' to 'ZZZZZZZZZZ')and  "
                 "{pay_LeaveEncashment.acc_year}='20212022'",
                 "(TBLEMPLOYEE.PAYCODE >= ? AND TBLEMPLOYEE.PAYCODE <= ?) AND PAY_LEAVEENCASHMENT.ACC_YEAR = ?",
                 {"0000000000", "ZZZZZZZZZZ", "20212022"}},
        FormCase{"{TBLADVANCE.A_L}='L'AND{TBLADVANCE.PAYCODE}='P1'",
                 "TBLADVANCE.A_L = ? AND TBLADVANCE.PAYCODE = ?",
                 {"L", "P1"}},
        // The employee type in the second pay book.
        FormCase{" {PAY_MASTERd.VEmployeeType} ='O'", "PAY_MASTERD.VEMPLOYEETYPE = ?", {"O"}},
        // A doubled quote is one quote; not, or and parentheses keep their order.
        FormCase{"{E.NAME} = 'D''Souza'", "E.NAME = ?", {"D'Souza"}},
        FormCase{"not ({E.A} = 1 or {E.B} <> 2.5) AND {E.C} <= -3",
                 "NOT ((E.A = ? OR E.B <> ?)) AND E.C <= ?",
                 {qlonglong(1), 2.5, qlonglong(-3)}},
        // A date compared alone covers its whole day.
        FormCase{"{E.D} = Date(2021,4,30)", "(E.D >= ? AND E.D < ?)", {QDate(2021, 4, 30), kMay1}},
        FormCase{"{E.D} > Date(2021,4,30)", "E.D >= ?", {kMay1}},
        FormCase{"{E.D} <= Date(2021,4,30)", "E.D < ?", {kMay1}}, FormCase{"{E.C} in []", "1=0", {}},
        // Nothing typed selects every row.
        FormCase{"   ", "1=1", {}}));

struct Refusal {
    const char* formula;
    int position;
};

class SelectionRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(SelectionRefusals, NameThePositionOfTheFault)
{
    try {
        report::compileSelection(QString::fromUtf8(GetParam().formula), fakeColumn);
        FAIL() << "accepted: " << GetParam().formula;
    } catch (const report::SyntaxError& e) {
        EXPECT_EQ(e.position(), GetParam().position) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Report, SelectionRefusals,
                         ::testing::Values(Refusal{"{E.A} like 'x%'", 7},         // like is not a comparison
                                           Refusal{"UpperCase({E.A}) = 'X'", 1},  // no functions
                                           Refusal{"{nosuch.A} = 1", 1},          // a table outside the data
                                           Refusal{"({E.A} = 1", 11},             // unbalanced bracket
                                           Refusal{"{E.A} = 1)", 10},             // and the other way
                                           Refusal{"{E.A} = 'open", 9},           // open quote
                                           Refusal{"{E.A} in ['a','b'", 18},      // unclosed list
                                           Refusal{"{E.A} = 1; DROP TABLE x", 10},
                                           Refusal{"{E.D} in Date(2021,2,30) to Date(2021,3,1)", 10},
                                           Refusal{"{E.A} = {E.B}", 9},  // a literal, not a column
                                           Refusal{"{E.A} = 1 and", 14}));

TEST(ReportQuoting, WritesTextsAsLiteralsThatReadBackWhole)
{
    const QString name = "O'Brien's \"Tools\"";
    EXPECT_EQ(report::formulaText(name), "'O''Brien''s \"Tools\"'");
    const report::Condition c = report::compileSelection("{E.NAME} = " + report::formulaText(name), fakeColumn);
    EXPECT_EQ(c.params, db::Params{name});
    // An apostrophe cannot end the literal early and smuggle in a condition.
    const QString hostile = "x' or {E.A} = 'x";
    EXPECT_EQ(report::compileSelection("{E.NAME} = " + report::formulaText(hostile), fakeColumn).params,
              db::Params{hostile});
}

// The same conditions over rows on the run's back end.
class SelectionOverRows : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped())
            return;
        db::Table t;
        t.name = "rpt_probe";
        t.columns = {db::text("PAYCODE", 10).required(), db::text("NAME", 50), db::dateTime("STAMP"),
                     db::decimal("AMT", 10, 2)};
        t.primaryKey = {"PAYCODE"};
        db::Schema schema;
        schema.add(t);
        db::createMissing(conn(), schema);
        const db::Params rows[] = {
            {"A001", "Ann", QDateTime(QDate(2021, 4, 30), QTime(23, 59, 0)), 10},  // late on the last day
            {"a002", "ann", QDateTime(QDate(2021, 5, 1), QTime(0, 0, 0)), 0},      // lower-case code, next month
            {"B003", QVariant(), QVariant(), QVariant()},                          // nulls
        };
        for (const auto& r : rows)
            conn().execute("INSERT INTO rpt_probe (PAYCODE, NAME, STAMP, AMT) VALUES (?,?,?,?)", r);
    }

    QStringList select(const QString& formula)
    {
        report::DataSourceSpec spec;
        spec.mainTable = "RPT_PROBE";
        report::SourceTables tables(conn(), spec, {});
        const report::Condition c =
            report::compileSelection(formula, [&](const QString& table, const QString& column, int position) {
                return tables.sqlColumn(table, column, position);
            });
        QStringList codes;
        for (const db::Row& r : conn().query(
                 "SELECT t0.PAYCODE FROM " + tables.fromClause() + " WHERE " + c.sql + " ORDER BY 1", c.params))
            codes << r.text(0);
        codes.sort(Qt::CaseInsensitive);
        return codes;
    }
};

TEST_F(SelectionOverRows, DatesNullsAndCaseBehaveAsTheOfficeExpects)
{
    // A date-time late on the last day lies inside the range.
    EXPECT_EQ(select("{rpt_probe.STAMP} in Date(2021,04,01) to Date (2021,04,30)"), QStringList{"A001"});
    // A lower-case code lies inside the default range.
    EXPECT_EQ(select(" {RPT_PROBE.PayCode} in ('0000000000' to 'ZZZZZZZZZZ')"), (QStringList{"A001", "a002", "B003"}));
    // Text compares without regard to case.
    EXPECT_EQ(select("{rpt_probe.name} = 'ANN'"), (QStringList{"A001", "a002"}));
    // A null fails every comparison, negated or not.
    EXPECT_EQ(select("{rpt_probe.AMT} >= 0"), (QStringList{"A001", "a002"}));
    EXPECT_EQ(select("not ({rpt_probe.AMT} > 5)"), QStringList{"a002"});
    EXPECT_EQ(select("{rpt_probe.NAME} <> 'x'"), (QStringList{"A001", "a002"}));
}

TEST_F(SelectionOverRows, ColumnsAreCheckedAgainstTheDatabase)
{
    try {
        select("{rpt_probe.NOPE} = 1");
        FAIL();
    } catch (const report::SyntaxError& e) {
        EXPECT_EQ(e.position(), 1);
        EXPECT_TRUE(e.message().contains("NOPE"));
    }
}

}  // namespace
