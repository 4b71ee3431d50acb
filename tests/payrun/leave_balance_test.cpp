// The leave-balance snapshot of an attendance import and the attendance
// incentive rule.
#include "payrun/leave_balance.h"
#include "pay_run_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace payrun;
using namespace payrun::testing;

class LeaveBalance : public PayRunTest {
protected:
    void SetUp() override
    {
        PayRunTest::SetUp();
        // The attendance database's ledger and register, as far as the
        // snapshot reads them (here in the same database).
        if (!conn().tableExists("tblLeaveLedger"))
            conn().execute(
                "CREATE TABLE tblLeaveLedger (PAYCODE VARCHAR(10), LYEAR INTEGER, L01_ADD NUMERIC(18,2),"
                " L02_ADD NUMERIC(18,2))");
        if (!conn().tableExists("tblTimeRegister"))
            conn().execute(
                "CREATE TABLE tblTimeRegister (PAYCODE VARCHAR(10), DateOffice DATE,"
                " LeaveAmount NUMERIC(18,2), PresentValue NUMERIC(18,2))");
        for (const char* c : {"E01", "E02", "E03"})
            employee(c, QDate(2015, 1, 1));
        employee("E04", QDate(2015, 1, 1), QDate(2021, 5, 31));  // left before the period
    }
    void leaveType(const char* code, const char* field)
    {
        insert("tblLeaveMaster", {{"LeaveCode", code}, {"LeaveField", field}});
    }
    void day(const char* code, int month, int dayOfMonth, double leave, double present)
    {
        insert("tblTimeRegister", {{"PAYCODE", code},
                                   {"DateOffice", QDate(2021, month, dayOfMonth)},
                                   {"LeaveAmount", leave},
                                   {"PresentValue", present}});
    }
    void build()
    {
        BuildLeaveBalance(conn(), conn(), QDate(2021, 6, 1), QDate(2021, 6, 30), "E01", "E09", {}, db::Fragment::all());
    }
    std::optional<db::Row> balance(const char* code)
    {
        return conn().queryRow("SELECT * FROM tblLeaveBalance WHERE Paycode = ?", {code});
    }
};

TEST_F(LeaveBalance, CreditLessTheYearsLeaveAndHalfDays)
{
    leaveType("CL", "L01");
    leaveType("PL", "L02");
    insert("tblLeaveLedger", {{"PAYCODE", "E01"}, {"LYEAR", 2021}, {"L01_ADD", 8}, {"L02_ADD", 15}});
    insert("tblLeaveLedger", {{"PAYCODE", "E02"}, {"LYEAR", 2021}, {"L01_ADD", 8}, {"L02_ADD", 15}});
    insert("tblLeaveLedger", {{"PAYCODE", "E01"}, {"LYEAR", 2020}, {"L01_ADD", 99}, {"L02_ADD", 99}});
    // E01: 1 + 0.5 leave days in 2021 (one after the period), three half days in June.
    day("E01", 2, 3, 1, 0);
    day("E01", 8, 3, 0.5, 0.5);
    day("E01", 6, 2, 0, 0.5);
    day("E01", 6, 3, 0, 0.5);
    day("E01", 6, 4, 0, 0.5);
    day("E01", 5, 4, 0, 0.5);
    // E03 took two days of leave in March but has no ledger row this year
    // (his 2020 row is no credit for 2021).
    insert("tblLeaveLedger", {{"PAYCODE", "E03"}, {"LYEAR", 2020}, {"L01_ADD", 8}, {"L02_ADD", 15}});
    day("E03", 3, 1, 1, 0);
    day("E03", 3, 2, 1, 0);
    // E05's row gives no PL credit: the PL balance is 0, not 0 - 1.
    employee("E05", QDate(2015, 1, 1));
    insert("tblLeaveLedger", {{"PAYCODE", "E05"}, {"LYEAR", 2021}, {"L01_ADD", 8}, {"L02_ADD", QVariant()}});
    day("E05", 4, 1, 1, 0);
    build();
    // CL 8 - 1.5, PL 15 - 1.5 (every leave day of the year), HDay 3.
    auto e1 = balance("E01");
    ASSERT_TRUE(e1);
    EXPECT_EQ(e1->number("BCL"), 6.5);
    EXPECT_EQ(e1->number("BPL"), 13.5);
    EXPECT_EQ(e1->number("HDay"), 3);
    // E02 took no leave this year: the full credit stays.
    EXPECT_EQ(balance("E02")->number("BCL"), 8);
    EXPECT_EQ(balance("E02")->number("BPL"), 15);
    // E03 has no ledger row: both balances 0, whatever leave he took.
    EXPECT_EQ(balance("E03")->number("BCL"), 0);
    EXPECT_EQ(balance("E03")->number("BPL"), 0);
    EXPECT_EQ(balance("E05")->number("BCL"), 7);
    EXPECT_EQ(balance("E05")->number("BPL"), 0);
    // E04 left before the period.
    EXPECT_FALSE(balance("E04"));

    // Again: one row per employee and month.
    build();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblLeaveBalance WHERE Paycode = 'E01'").toInt(), 1);
}

TEST_F(LeaveBalance, OnlyTheTypesThatExist)
{
    build();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblLeaveBalance").toInt(), 0);
    leaveType("CL", "L01");
    insert("tblLeaveLedger", {{"PAYCODE", "E01"}, {"LYEAR", 2021}, {"L01_ADD", 8}, {"L02_ADD", 15}});
    day("E01", 2, 3, 1, 0);
    build();
    EXPECT_EQ(balance("E01")->number("BCL"), 7);
    EXPECT_EQ(balance("E01")->number("BPL"), 0);
}

class Incentive : public PayRunTest {
protected:
    void month(int m, double present, double late)
    {
        insert(book().payResult, {{"PAYCODE", "E01"},
                                  {"MON_YEAR", QDate(2021, m, 1)},
                                  {"VPRE", present},
                                  {"VWO", 4},
                                  {"VHLD", 0},
                                  {"VT_LATE", late}});
    }
    double incentive()
    {
        ApplyAttendanceIncentive(conn(), "E01", QDate(2021, 4, 30), book());
        return scalar("SELECT VI_4 FROM " + book().payResult + " WHERE PAYCODE = 'E01' AND MON_YEAR = ?",
                      {QDate(2021, 4, 1)})
            .toDouble();
    }
};

TEST_F(Incentive, StepsUpWithEachGoodMonth)
{
    conn().execute("UPDATE pay_setup SET VIES_4 = '  incentive '");
    // For April: January (T = 30 x 0.75 = 22.5), February (28 -> 21),
    // March (30 -> 22.5), each present + weekly offs + holidays.
    struct Case {
        const char* name;
        double jan, feb, mar, lateFeb;
        double amount;
    };
    const Case cases[] = {
        {"three good months", 19, 17, 19, 0, 600},  {"the last two", 18, 17, 19, 0, 200},
        {"only the last", 18, 16, 19, 0, 75},       {"first and last", 19, 16, 19, 0, 200},
        {"late in the middle", 19, 17, 19, 5, 200},
    };
    for (const Case& c : cases) {
        conn().execute("DELETE FROM " + book().payResult);
        month(1, c.jan, 0);
        month(2, c.feb, c.lateFeb);
        month(3, c.mar, 0);
        month(4, 0, 0);
        EXPECT_EQ(incentive(), c.amount) << c.name;
    }
    // A month without a row does not count: January alone (February was late).
    conn().execute("DELETE FROM " + book().payResult + " WHERE MON_YEAR = ?", {QDate(2021, 3, 1)});
    EXPECT_EQ(incentive(), 75);
}

TEST_F(Incentive, NothingWithoutAnIncentiveHead)
{
    month(3, 30, 0);
    insert(book().payResult, {{"PAYCODE", "E01"}, {"MON_YEAR", QDate(2021, 4, 1)}, {"VI_4", 123}});
    EXPECT_EQ(incentive(), 123);
}

}  // namespace
