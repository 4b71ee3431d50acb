// Amounts written to declared decimal columns: which placeholder fills which
// column, the rounding to the column's scale, the refusal of a value beyond
// its precision, and the stored figure read back alike on either back end.
#include "platform/db/decimal_columns.h"
#include "platform/db/statement.h"
#include "support/program_test.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

// ---- Which placeholder fills which column --------------------------------

db::Schema amountsSchema()
{
    db::Table t;
    t.name = "tblAmounts";
    t.columns = {db::text("K", 3), db::decimal("A", 5, 2), db::decimal("B", 9, 0), db::text("T", 10), db::real("R")};
    db::Schema schema;
    schema.add(t);
    return schema;
}

struct TargetCase {
    const char* sql;
    // Per placeholder: 'A' fills A (scale 2), 'B' fills B (scale 0), '-' none.
    const char* fills;
};

class DecimalTargetsRead : public ::testing::TestWithParam<TargetCase> {};

// 1.005 tells the columns apart: A keeps 1.01, B keeps 1, anything else is
// bound as given.
TEST_P(DecimalTargetsRead, EachLonePlaceholderFillsItsColumn)
{
    const TargetCase& c = GetParam();
    static const db::Schema schema = amountsSchema();
    const auto targets = db::DecimalTargets::parse(QString::fromLatin1(c.sql), schema);
    const QString fills = QString::fromLatin1(c.fills);
    QString got;
    for (int i = 0; i < fills.size(); ++i) {
        const double v = targets ? targets->fit(i, 1.005).toDouble() : 1.005;
        got += v == 1.01 ? u'A' : v == 1.0 ? u'B' : v == 1.005 ? u'-' : u'?';
    }
    EXPECT_EQ(got, fills) << c.sql;
}

INSTANTIATE_TEST_SUITE_P(
    Statements, DecimalTargetsRead,
    ::testing::Values(
        TargetCase{"INSERT INTO tblAmounts (K, A, B) VALUES (?, ?, ?)", "-AB"},
        TargetCase{"insert into TBLAMOUNTS(k,a) values (?,?),(?,?)", "-A-A"},
        TargetCase{"INSERT INTO tblAmounts (A, B, K) SELECT ?, B + ?, K FROM tblAmounts WHERE K = ?", "A--"},
        TargetCase{"UPDATE tblAmounts SET A = ?, T = ?, B = ? WHERE K = ? AND A > ?", "A-B--"},
        TargetCase{"UPDATE tblAmounts SET A = A + ?, B = ? WHERE K = ?", "-B-"},
        TargetCase{"UPDATE tblAmounts SET T = 'a?b', A = ? WHERE K = ?", "A-"},
        TargetCase{"INSERT INTO tblAmounts (K, A) VALUES ('x?', ?)", "A"},
        TargetCase{"INSERT OR REPLACE INTO tblAmounts (A) VALUES (?)", "A"},
        TargetCase{"UPDATE tblAmounts SET A = COALESCE(?, 0), B = ROUND(?, 0) WHERE K = ?", "---"},
        TargetCase{"UPDATE tblAmounts SET A = (SELECT MAX(A) FROM tblAmounts WHERE K = ?), B = ? WHERE K = ?", "-B-"},
        TargetCase{"UPDATE tblAmounts SET \"A\" = ? -- a note?\n WHERE K = ?", "A-"},
        TargetCase{"UPDATE tblAmounts SET R = ?, A = ? WHERE K IN (?, ?)", "-A--"},
        TargetCase{"SELECT A FROM tblAmounts WHERE A = ?", "-"},
        TargetCase{"INSERT INTO tblOther (A) VALUES (?)", "-"}));

// ---- Rounding and precision -----------------------------------------------

struct FitCase {
    QVariant given;
    int precision;
    int scale;
    QVariant stored;  // invalid: refused
    const char* why;
};

class DecimalFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(DecimalFit, RoundsHalfAwayOnTheFifteenDigitTextAndRefusesWhatDoesNotFit)
{
    const FitCase& c = GetParam();
    if (!c.stored.isValid()) {
        try {
            db::DecimalTargets::fitDecimal("pay_setup", "PF", c.precision, c.scale, c.given);
            FAIL() << c.why;
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.text().contains("pay_setup.PF")) << e.text().toStdString();
        }
        return;
    }
    const QVariant got = db::DecimalTargets::fitDecimal("pay_setup", "PF", c.precision, c.scale, c.given);
    if (c.stored.typeId() == QMetaType::QString || c.stored.isNull()) {
        EXPECT_EQ(got, c.stored) << c.why;
        return;
    }
    EXPECT_EQ(got.toDouble(), c.stored.toDouble()) << c.why;
    EXPECT_FALSE(std::signbit(got.toDouble()) && got.toDouble() == 0.0) << "no negative zero: " << c.why;
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, DecimalFit,
                         ::testing::Values(
                             // 15000.555 reads 15000.5550000000 in 15 digits: the third decimal is
                             // 5, so it goes up to 15000.56 (PostgreSQL kept that, SQLite all three).
                             FitCase{15000.555, 18, 2, 15000.56, "a typed third decimal"},
                             // As text, as a box hands it over: the same figure.
                             FitCase{QString("15000.555"), 18, 2, 15000.56, "typed text"},
                             // 1.005 is held as 1.00499999999999989...; its 15-digit text is
                             // 1.00500000000000, so it rounds up to 1.01, not down to 1.00.
                             FitCase{1.005, 18, 2, 1.01, "the text decides, not the binary value"},
                             // Away from zero on either side.
                             FitCase{-2.675, 18, 2, -2.68, "a negative half goes away from zero"},
                             FitCase{2.674, 18, 2, 2.67, "below the half goes down"},
                             // Amounts already at two places keep them, binary tails and all:
                             // 0.1 + 0.2 is held as 0.30000000000000004, stored 0.30.
                             FitCase{0.1 + 0.2, 18, 2, 0.3, "a binary tail"},
                             FitCase{-1234.5, 18, 2, -1234.5, "fewer places than the column"},
                             FitCase{999, 5, 2, 999, "a whole number that fits"},
                             // A proration: 450000 / 31 = 14516.1290322581 in 15 digits; the third
                             // decimal is 9, so 14516.13.
                             FitCase{450000.0 / 31, 18, 2, 14516.13, "a month's proration"},
                             // -0.004 rounds to nothing: stored 0, never "-0".
                             FitCase{-0.004, 18, 2, 0.0, "rounded to nothing"},
                             // Scale 0: 12.5 has a half in the units' place, so 13.
                             FitCase{12.5, 9, 0, 13.0, "whole rupees"},
                             // NUMERIC(5,2) holds at most 999.99: 999.994 rounds to 999.99 and
                             // fits; 999.995 rounds to 1000.00, six digits, and is refused.
                             FitCase{999.994, 5, 2, 999.99, "just fits"},
                             FitCase{999.995, 5, 2, QVariant(), "rounds past the largest value"},
                             FitCase{1000, 5, 2, QVariant(), "a whole number beyond the precision"},
                             FitCase{-1000.0, 5, 2, QVariant(), "beyond the precision below zero"},
                             // NUMERIC(4,2): 99.99 at most.
                             FitCase{99.99, 4, 2, 99.99, "the largest value"},
                             FitCase{100, 4, 2, QVariant(), "one more than a two-digit rate"},
                             // Left to the back end: nothing, no text, text that is no number.
                             FitCase{QVariant(QMetaType(QMetaType::Double)), 18, 2,
                                     QVariant(QMetaType(QMetaType::Double)), "NULL"},
                             FitCase{QString(""), 18, 2, QString(""), "an empty box"},
                             FitCase{QString("n/a"), 18, 2, QString("n/a"), "no number"}));

// ---- Stored alike on either back end -------------------------------------

class DecimalColumns : public test::DbTest {
protected:
    double basic(const QString& paycode)
    {
        return scalar("SELECT VBASIC FROM pay_master WHERE PAYCODE = ?", {paycode}).toDouble();
    }
};

TEST_F(DecimalColumns, EveryWayOfWritingStoresTheRoundedFigure)
{
    // One statement run once, with the amount as a number and as text.
    conn().execute("INSERT INTO pay_master (PAYCODE, VBASIC) VALUES (?, ?)", {"E01", 15000.555});
    conn().execute("INSERT INTO pay_master (PAYCODE, VBASIC) VALUES (?, ?)", {"E02", QString("15000.555")});
    // A prepared statement: an update whose condition is bound too.
    db::Statement update(conn(), "UPDATE pay_master SET VBASIC = ? WHERE PAYCODE = ?");
    conn().execute("INSERT INTO pay_master (PAYCODE) VALUES (?)", {"E03"});
    update.execute({12000.125, "E03"});
    // 15000.555 -> 15000.56 and 12000.125 -> 12000.13 (third decimal 5: up).
    EXPECT_EQ(basic("E01"), 15000.56);
    EXPECT_EQ(basic("E02"), 15000.56);
    EXPECT_EQ(basic("E03"), 12000.13);
    // The server compares what is stored: exactly the rounded figure.
    EXPECT_TRUE(conn().exists("SELECT PAYCODE FROM pay_master WHERE PAYCODE = ? AND VBASIC = 15000.56", {"E01"}));
}

// 251 rows: 250 go through the many-row statement, the last through the
// single-row one. Row k stores k + 0.005, which rounds to k + 0.01, so the
// total is (1 + ... + 251) + 251 x 0.01 = 31626 + 2.51 = 31628.51 (unrounded
// it would be 31626 + 1.255 = 31627.255).
TEST_F(DecimalColumns, BulkInsertRoundsEveryRow)
{
    db::Transaction tx(conn());
    db::BulkInsert insert(conn(), "pay_master", {"PAYCODE", "VBASIC"});
    for (int k = 1; k <= 251; ++k)
        insert.add({QString("B%1").arg(k, 3, 10, QLatin1Char('0')), k + 0.005});
    insert.flush();
    tx.commit();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_master").toInt(), 251);
    EXPECT_NEAR(scalar("SELECT SUM(VBASIC) FROM pay_master").toDouble(), 31628.51, 1e-6);
    EXPECT_EQ(basic("B007"), 7.01);
}

TEST_F(DecimalColumns, AValueBeyondThePrecisionIsRefusedNamingTheColumn)
{
    // pay_setup.ESI is NUMERIC(4,2): 99.99 at most.
    conn().execute("DELETE FROM pay_setup");
    try {
        conn().execute("INSERT INTO pay_setup (PF, ESI) VALUES (?, ?)", {12.005, 100});
        FAIL() << "ESI 100 was stored in a column of two whole digits";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.text().contains("pay_setup.ESI", Qt::CaseInsensitive)) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("99.99")) << e.text().toStdString();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_setup").toInt(), 0);
    // The same amount held as a double, through a prepared statement and a
    // bulk write, which bind amounts without a variant.
    db::Statement prepared(conn(), "INSERT INTO pay_setup (PF, ESI) VALUES (?, ?)");
    db::BulkInsert bulk(conn(), "pay_setup", {"PF", "ESI"});
    for (const std::function<void()>& write : std::vector<std::function<void()>>{[&] {
                                                                                     prepared.execute({12.005, 100.0});
                                                                                 },
                                                                                 [&] {
                                                                                     bulk.add({12.005, 100.0});
                                                                                     bulk.flush();
                                                                                 }}) {
        try {
            write();
            ADD_FAILURE() << "ESI 100.0 was stored in a column of two whole digits";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.text().contains("pay_setup.ESI", Qt::CaseInsensitive)) << e.text().toStdString();
        }
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_setup").toInt(), 0);
    conn().execute("INSERT INTO pay_setup (PF, ESI) VALUES (?, ?)", {12.005, 99.99});
    // 12.005: 15-digit text 12.0050000000000, third decimal 5, so 12.01.
    EXPECT_EQ(scalar("SELECT PF FROM pay_setup").toDouble(), 12.01);
}

}  // namespace
