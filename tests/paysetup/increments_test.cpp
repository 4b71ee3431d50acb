#include "paysetup/increments.h"

#include "shell/globals.h"
#include "support/program_test.h"

#include <gtest/gtest.h>

namespace {

using paysetup::HeadAmounts;

class IncrementsTest : public test::DbTest {
protected:
    // One increment row: paycode, month it applies from, and head deltas.
    void increment(const QString& paycode, int year, int month, const std::vector<std::pair<QString, double>>& deltas)
    {
        QStringList cols = {"PAYCODE", "APPLICABLEFROM"};
        db::Params values = {paycode, QDate(year, month, 1)};
        for (const auto& [c, v] : deltas) {
            cols << c;
            values << v;
        }
        conn().execute("INSERT INTO tblIncrement (" + cols.join(u',') + ") VALUES (" +
                           QStringList(cols.size(), QStringLiteral("?")).join(u',') + ")",
                       values);
    }
    void base(const QString& table, const QString& paycode, double basic, double ded3 = 0)
    {
        conn().execute("INSERT INTO " + table + " (PAYCODE, VBASIC, VD_3) VALUES (?, ?, ?)", {paycode, basic, ded3});
    }
};

TEST_F(IncrementsTest, HeadsAreTheTwentySixDeltaColumnsInTableOrder)
{
    const QStringList& h = paysetup::incrementHeads();
    ASSERT_EQ(h.size(), paysetup::kIncrementHeads);
    EXPECT_EQ(h.first(), QStringLiteral("VBASIC"));
    EXPECT_EQ(h.at(5), QStringLiteral("VI_1"));
    EXPECT_EQ(h.at(15), QStringLiteral("VD_1"));
    EXPECT_EQ(h.last(), QStringLiteral("VTDS_RATE"));
    EXPECT_EQ(paysetup::incrementHeadIndex("vd_10"), 24);
    EXPECT_EQ(paysetup::incrementHeadIndex("VOT_RATE"), -1);
}

// A row counts for a pay month when it applies from that month's first day or
// earlier: one date comparison, across year ends.
TEST_F(IncrementsTest, MonthSumCountsRowsNotAfterTheMonthsFirstDay)
{
    increment("E1", 2021, 3, {{"VBASIC", 100}});
    increment("E1", 2021, 7, {{"VBASIC", 20}});
    increment("E2", 2020, 11, {{"VBASIC", 7}});
    struct Case {
        const char* paycode;
        QDate month;
        double basic;
    };
    const Case cases[] = {
        {"E1", {2021, 2, 28}, 0},    // before March: nothing
        {"E1", {2021, 5, 15}, 100},  // May: March only
        {"E1", {2021, 8, 1}, 120},   // August: March and July
        {"E2", {2020, 10, 31}, 0},   // October 2020: not yet
        {"E2", {2020, 12, 1}, 7},    // December 2020
        {"E2", {2021, 2, 10}, 7},    // February of the next year still counts
        {"E2", {2021, 11, 30}, 7},   // and November of the next year
        {"e2 ", {2021, 2, 10}, 7},   // paycodes match without case and trailing blanks
        {"E3", {2021, 12, 1}, 0},    // no rows at all
    };
    const auto all = paysetup::monthIncrements(conn(), {2021, 2, 10});
    for (const Case& c : cases) {
        const QString p = QString::fromLatin1(c.paycode);
        EXPECT_DOUBLE_EQ(paysetup::incrementSums(conn(), p, c.month).basic(), c.basic)
            << c.paycode << " " << c.month.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(paysetup::hasIncrementInForce(conn(), p, c.month), c.basic != 0) << c.paycode;
        EXPECT_DOUBLE_EQ(paysetup::monthIncrements(conn(), c.month).of(p).basic(), c.basic) << c.paycode;
    }
    // One grouped read for February 2021: E1 has nothing yet, E2 its November row.
    EXPECT_FALSE(all.has("E1"));
    EXPECT_TRUE(all.has("e2"));
    EXPECT_EQ(all.size(), 1);
}

TEST_F(IncrementsTest, EachHeadSumsItsOwnColumnAndNullsCountAsZero)
{
    // Head values picked so a delta added to the wrong head shows.
    increment("E1", 2021, 1, {{"VBASIC", 500}, {"VDA_RATE", 30}, {"VI_1", 11}, {"VD_7", 4}, {"VTDS_RATE", 9}});
    increment("E1", 2021, 3, {{"VBASIC", 700}, {"VI_10", 2}, {"VD_7", 6}});
    const HeadAmounts s = paysetup::incrementSums(conn(), "E1", {2021, 3, 1});
    EXPECT_DOUBLE_EQ(s.basic(), 1200);
    EXPECT_DOUBLE_EQ(s.value("VDA_RATE"), 30);
    EXPECT_DOUBLE_EQ(s.value("VHRA_RATE"), 0);
    EXPECT_DOUBLE_EQ(s.earning(1), 11);
    EXPECT_DOUBLE_EQ(s.earning(10), 2);
    EXPECT_DOUBLE_EQ(s.deduction(7), 10);
    EXPECT_DOUBLE_EQ(s.deduction(6), 0);
    EXPECT_DOUBLE_EQ(s.value("VTDS_RATE"), 9);
    const HeadAmounts g = paysetup::monthIncrements(conn(), {2021, 3, 1}).of("E1");
    EXPECT_EQ(g.values, s.values);
}

// Base 10000, +1000 from March and +500 from June of 2021.
// June: through June 10000 + 1000 + 500 = 11500; before June 11000.
// January 2022: both count either way (before January is December 2021).
TEST_F(IncrementsTest, CurrentAndActualSalaryAddIncrementsToTheBooksBase)
{
    base("pay_master", "E1", 10000, 250);
    base("pay_masterd", "E1", 8000, 0);
    conn().execute("UPDATE pay_setup SET VIES_1 = 'SPECIAL', VDES_3 = 'CANTEEN'");
    increment("E1", 2021, 3, {{"VBASIC", 1000}, {"VD_3", 50}});
    increment("E1", 2021, 6, {{"VBASIC", 500}});

    struct Case {
        bool firstBook;
        QDate month;
        double current, actual, deduction3;
    };
    const Case cases[] = {
        {true, {2021, 6, 1}, 11500, 11000, 300},
        {true, {2022, 1, 1}, 11500, 11500, 300},
        {true, {2021, 3, 1}, 11000, 10000, 300},
        {false, {2021, 6, 1}, 9500, 9000, 50},  // second book: its own base
    };
    for (const Case& c : cases) {
        shell::g().gbFirstPayBook = c.firstBook;
        const auto cur = paysetup::ShowCurrentSalary(conn(), "E1", c.month);
        const auto act = paysetup::GetActualSalary(conn(), "E1", c.month);
        ASSERT_TRUE(cur && act);
        EXPECT_DOUBLE_EQ(cur->rates.basic(), c.current) << c.month.toString().toStdString();
        EXPECT_DOUBLE_EQ(act->rates.basic(), c.actual) << c.month.toString().toStdString();
        EXPECT_DOUBLE_EQ(cur->rates.deduction(3), c.deduction3);
        EXPECT_EQ(cur->earningNames[0], QStringLiteral("SPECIAL"));
        EXPECT_EQ(cur->deductionNames[2], QStringLiteral("CANTEEN"));
        EXPECT_EQ(cur->earningNames[1], QString());
    }
    shell::g().gbFirstPayBook = true;
    EXPECT_FALSE(paysetup::ShowCurrentSalary(conn(), "E9", {2021, 6, 1}));
    shell::g().gbFirstPayBook = false;
    base("pay_master", "E2", 100);
    EXPECT_FALSE(paysetup::GetActualSalary(conn(), "E2", {2021, 6, 1})) << "the second book has no row";
}

}  // namespace
