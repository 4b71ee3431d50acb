// Advances and loans: schedules, ids and settlements worked by hand, and the
// writes each landing whole or not at all; piece entries.
#include "payrun/advances.h"
#include "support/db_faults.h"
#include "support/program_test.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace payrun {
namespace {

// Schedule rows are dated the first of their month, so a year and a month are enough to name one.
QDate m(int year, int month)
{
    return QDate(year, month, 1);
}

// Rows as (month, instalment, cash, balance) in rupees.
struct R {
    QDate month;
    double inst, cash, bal;
};
// Turns the rupee figures into paise, the unit the schedules use, so rows can be compared exactly.
std::vector<ScheduleRow> rows(const std::vector<R>& rs)
{
    std::vector<ScheduleRow> out;
    for (const auto& r : rs)
        out.push_back({r.month, toPaise(r.inst), toPaise(r.cash), toPaise(r.bal)});
    return out;
}

// Prints a schedule in rupees for a failure message, each row as "2021-03 3000/0/7000; ", in the
// order instalment, cash, balance.
std::string show(const std::vector<ScheduleRow>& rs)
{
    std::string s;
    for (const auto& r : rs)
        s += QStringLiteral("%1 %2/%3/%4; ")
                 .arg(r.month.toString("yyyy-MM"))
                 .arg(toRupees(r.instalment))
                 .arg(toRupees(r.cash))
                 .arg(toRupees(r.balance))
                 .toStdString();
    return s;
}

TEST(AdvanceSchedule, WorkedSchedules)
{
    // The month of the first expected row is also the month the schedule is asked to start in, so
    // a case needs no start date of its own.
    struct Case {
        const char* name;
        double total, inst;
        int count;
        std::vector<R> expected;
    };
    const std::vector<Case> cases = {
        // 10000 / 3000 = 3 rest 1000: four months, the last takes the 1000 left.
        {"remainder",
         10000,
         3000,
         4,
         {{m(2021, 3), 3000, 0, 7000},
          {m(2021, 4), 3000, 0, 4000},
          {m(2021, 5), 3000, 0, 1000},
          {m(2021, 6), 1000, 0, 0}}},
        // 9000 / 3000 = 3 exactly: no extra row.
        {"exact", 9000, 3000, 3, {{m(2021, 3), 3000, 0, 6000}, {m(2021, 4), 3000, 0, 3000}, {m(2021, 5), 3000, 0, 0}}},
        // The instalment above the total: one row of the total.
        {"instalment above total", 2500, 4000, 1, {{m(2021, 3), 2500, 0, 0}}},
        // 1000.10 / 333.33 = 3 rest 0.11: paise kept exactly, last balance 0.
        {"paise",
         1000.10,
         333.33,
         4,
         {{m(2021, 3), 333.33, 0, 666.77},
          {m(2021, 4), 333.33, 0, 333.44},
          {m(2021, 5), 333.33, 0, 0.11},
          {m(2021, 6), 0.11, 0, 0}}},
        // December start runs into the next year.
        {"over the year end",
         5000,
         2000,
         3,
         {{m(2021, 12), 2000, 0, 3000}, {m(2022, 1), 2000, 0, 1000}, {m(2022, 2), 1000, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is computed apart from the rows, so it is checked apart: 10000 / 3000 gives 3
        // whole instalments and a rest, hence 4.
        EXPECT_EQ(instalmentCount(toPaise(c.total), toPaise(c.inst)), c.count);
        // Starts on the 15th, as 1 March plus 14 days, while the expected rows are dated the 1st.
        // The builder has to move the day back itself.
        const auto got = buildSchedule(toPaise(c.total), toPaise(c.inst), c.expected.front().month.addDays(14));
        EXPECT_EQ(got, rows(c.expected)) << show(got);
    }
    // An instalment of 0 would never pay anything off. The count is 0 and the schedule empty, with
    // no division by zero.
    EXPECT_EQ(instalmentCount(toPaise(5000), 0), 0);
    EXPECT_TRUE(buildSchedule(toPaise(5000), 0, m(2021, 3)).empty());
}

TEST(AdvanceSchedule, WorkedSettlements)
{
    // The loan of 10000 at 3000 from March 2021; April's row opens at 7000.
    const ScheduleRow april{m(2021, 4), toPaise(3000), 0, toPaise(4000)};
    // A row does not store its opening balance; it is balance + instalment + cash. April opens at
    // 4000 + 3000 + 0 = 7000, and this last row at 0 + 1000 + 0 = 1000.
    const ScheduleRow june{m(2021, 6), toPaise(1000), 0, 0};
    // With Cash the amount is paid on top of the month's instalment; with Salary it replaces the
    // instalment.
    struct Case {
        const char* name;
        ScheduleRow row;
        SettleBy by;
        double amount;
        std::vector<R> expected;
    };
    const std::vector<Case> cases = {
        // Cash 2000: 7000 - 3000 - 2000 = 2000 left, one later month of 2000.
        {"cash", april, SettleBy::Cash, 2000, {{m(2021, 4), 3000, 2000, 2000}, {m(2021, 5), 2000, 0, 0}}},
        // Salary 500: 6500 left, rebuilt at the header's 3000.
        {"salary",
         april,
         SettleBy::Salary,
         500,
         {{m(2021, 4), 500, 0, 6500},
          {m(2021, 5), 3000, 0, 3500},
          {m(2021, 6), 3000, 0, 500},
          {m(2021, 7), 500, 0, 0}}},
        // Salary 0: the whole 7000 moves on: 3000, 3000, 1000.
        {"salary of nothing",
         april,
         SettleBy::Salary,
         0,
         {{m(2021, 4), 0, 0, 7000},
          {m(2021, 5), 3000, 0, 4000},
          {m(2021, 6), 3000, 0, 1000},
          {m(2021, 7), 1000, 0, 0}}},
        // Cash 5000 above 7000 - 3000: the row goes to -1000 and nothing follows.
        {"cash above what is owed", april, SettleBy::Cash, 5000, {{m(2021, 4), 3000, 5000, -1000}}},
        // The last row paid in full by salary: balance 0, nothing rebuilt.
        {"last row", june, SettleBy::Salary, 1000, {{m(2021, 6), 1000, 0, 0}}},
        // Cash on the last row on top of its instalment: 1000 - 1000 - 300 = -300.
        {"cash on the last row", june, SettleBy::Cash, 300, {{m(2021, 6), 1000, 300, -300}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the header's instalment, which sets the size of the rebuilt months.
        // After salary 500, the remaining 6500 becomes 3000, 3000 and 500.
        const auto got = settleSchedule(c.row, c.by, toPaise(c.amount), toPaise(3000));
        EXPECT_EQ(got, rows(c.expected)) << show(got);
    }
}

TEST(AdvanceAmounts, BoxTextsAsPaise)
{
    EXPECT_EQ(paiseOf("3000"), toPaise(3000));
    EXPECT_EQ(paiseOf(" 0012.345 "), 1235);  // half away from zero
    // A zero is a readable amount and gives 0. Unreadable or empty text gives no value at all, and
    // callers have to tell the two apart.
    EXPECT_EQ(paiseOf("00000.00"), 0);
    EXPECT_EQ(paiseOf("12a"), std::nullopt);
    EXPECT_EQ(paiseOf(""), std::nullopt);
    EXPECT_EQ(pieceAmount(12.5, 3), 37.5);
    // 0.125 x 3 = 0.375 rounds up to 0.38 (half away from zero).
    EXPECT_EQ(pieceAmount(0.125, 3), 0.38);
}

// Fixture with two complete employees and one, E3, whose department is missing. Most tests take
// tables() before a call and compare it afterwards, so a write that should not have happened in
// either table shows up as a changed line.
class Advances : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // The department row matters: an employee whose department cannot be found is refused as
        // an invalid paycode, as E3 shows.
        conn().execute("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C01', 'Company One')");
        conn().execute("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'Stores')");
        conn().execute("INSERT INTO tblCatagory (CAT, CATAGORYNAME) VALUES ('K1', 'Staff')");
        employee("E1");
        employee("E2");
        // E3's department has no master row: not found.
        conn().execute(
            "INSERT INTO tblEmployee (PAYCODE, PRESENTCARDNO, EMPNAME, COMPANYCODE, DEPARTMENTCODE, CAT) "
            "VALUES ('E3', '0003', 'Third', 'C01', 'D99', 'K1')");
    }
    // Adds an employee who has every master row. For E1 the card is "0E1" and the name "Name E1",
    // which the piece test looks for.
    void employee(const QString& code)
    {
        conn().execute(
            "INSERT INTO tblEmployee (PAYCODE, PRESENTCARDNO, EMPNAME, COMPANYCODE, DEPARTMENTCODE, CAT) "
            "VALUES (?, ?, ?, 'C01', 'D01', 'K1')",
            {code, "0" + code, "Name " + code});
    }
    // Builds an entry as the window would hand it over, with the amounts still as text. Both
    // months are set alike; a test that wants the deductions to start later changes
    // transactionMonth afterwards.
    GrantEntry grant(const QString& paycode, AdvanceKind kind, const QString& total, const QString& inst,
                     const QDate& month) const
    {
        GrantEntry e;
        e.paycode = paycode;
        e.kind = kind;
        e.total = total;
        e.instalment = inst;
        // The count is worked out from the two amounts, so an entry is consistent by default:
        // 10000 at 3000 gives 4. Text that cannot be read counts as 0.
        e.count = QString::number(instalmentCount(paiseOf(total).value_or(0), paiseOf(inst).value_or(0)));
        e.advanceMonth = month;
        e.transactionMonth = month;
        e.entryDate = QDate(2021, 2, 27);
        return e;
    }
    // Lists both tables as text: the header lines, marked H, come first and the schedule lines,
    // marked D, after them. The fixed sort order makes two listings comparable, and the leading
    // mark tells which table changed.
    QStringList tables()
    {
        QStringList all;
        for (const auto& r : conn().query("SELECT PAYCODE, IDNO, MON_YEAR, TRAN_MONTH, ADV_AMT, INST_AMT, INSTNO, A_L "
                                          "FROM TBLADVANCE ORDER BY PAYCODE, IDNO"))
            all << QStringLiteral("H %1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(r.text("PAYCODE"), r.text("IDNO"), r.date("MON_YEAR").toString(Qt::ISODate),
                            r.date("TRAN_MONTH").toString(Qt::ISODate))
                       .arg(r.number("ADV_AMT"))
                       .arg(r.number("INST_AMT"))
                       .arg(r.integer("INSTNO"))
                       .arg(r.text("A_L"));
        for (const auto& r : conn().query("SELECT PAYCODE, A_L, IDNO, MON_YEAR, INST_AMT, CASH_AMT, BALANCE_AMT "
                                          "FROM TBLADVANCEDATA ORDER BY PAYCODE, IDNO, MON_YEAR"))
            all << QStringLiteral("D %1 %2 %3 %4 %5/%6/%7")
                       .arg(r.text("PAYCODE"), r.text("A_L"), r.text("IDNO"), r.date("MON_YEAR").toString(Qt::ISODate))
                       .arg(r.number("INST_AMT"))
                       .arg(r.number("CASH_AMT"))
                       .arg(r.number("BALANCE_AMT"));
        return all;
    }
};

TEST_F(Advances, GrantWritesHeaderAndScheduleOnTheFirstOfEachMonth)
{
    // The paycode is in lower case and neither date is a first of the month. The stored rows must
    // show E1, 1 March and 1 April.
    auto e = grant("e1", AdvanceKind::Loan, "10000", "3000", QDate(2021, 3, 17));
    e.transactionMonth = QDate(2021, 4, 30);
    // The id is the year followed by a three-digit number: 2021 and 001.
    EXPECT_EQ(grantAdvance(conn(), e), 2021001);
    // The schedule starts in April, the transaction month, although the header also keeps March as
    // the month of the advance. Four instalments therefore end in July.
    EXPECT_EQ(tables(), QStringList({"H E1 2021001 2021-03-01 2021-04-01 10000 3000 4 L",
                                     "D E1 L 2021001 2021-04-01 3000/0/7000", "D E1 L 2021001 2021-05-01 3000/0/4000",
                                     "D E1 L 2021001 2021-06-01 3000/0/1000", "D E1 L 2021001 2021-07-01 1000/0/0"}));
    // Only the first ten characters are compared, so a time of day after the date does not matter.
    EXPECT_EQ(scalar("SELECT ENTRY_DATE FROM TBLADVANCE").toString().left(10), "2021-02-27");
}

TEST_F(Advances, IdsRunPerEmployeeAndYearOverBothKinds)
{
    // The cases build on each other and must stay in this order: the last one gets 2021003 only
    // because the first two took 001 and 002 for the same employee.
    const struct {
        const char* paycode;
        AdvanceKind kind;
        QDate month;
        qint64 id;
    } cases[] = {
        {"E1", AdvanceKind::Loan, QDate(2021, 3, 1), 2021001},
        {"E1", AdvanceKind::Advance, QDate(2021, 12, 31), 2021002},  // same year, the other kind
        {"E1", AdvanceKind::Advance, QDate(2022, 1, 1), 2022001},    // next year starts again
        {"E2", AdvanceKind::Advance, QDate(2021, 5, 1), 2021001},    // another employee
        {"E1", AdvanceKind::Loan, QDate(2021, 6, 1), 2021003},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(grantAdvance(conn(), grant(c.paycode, c.kind, "1000", "500", c.month)), c.id);
    }
    // Loans and advances draw on one sequence, so the list of loans has a gap where the advance
    // 2021002 sits.
    EXPECT_EQ(advanceIds(conn(), "E1", AdvanceKind::Loan), (std::vector<qint64>{2021001, 2021003}));

    // The 999th id of a year is the last one.
    conn().execute("INSERT INTO TBLADVANCE (PAYCODE, IDNO, MON_YEAR, A_L) VALUES ('E2', 2021999, '2021-08-01', 'L')");
    // Taken after the planted row, so the comparison below covers only what the refused grant
    // might have written.
    const QStringList before = tables();
    try {
        grantAdvance(conn(), grant("E2", AdvanceKind::Advance, "1000", "500", QDate(2021, 9, 1)));
        FAIL() << "the 1000th id was given";
    } catch (const Refused& r) {
        EXPECT_EQ(r.message(), "This employee already has 999 advances and loans in 2021.");
    }
    EXPECT_EQ(tables(), before);
    // The limit holds for one year: the same employee starts again at 001 in 2022.
    EXPECT_EQ(grantAdvance(conn(), grant("E2", AdvanceKind::Advance, "1000", "500", QDate(2022, 9, 1))), 2022001);
}

TEST_F(Advances, GrantRefusalsInOrderWriteNothing)
{
    // Each case gives the raw texts, then the message and the box it belongs to. Where several
    // fields are wrong, the expected message shows the order of the checks: total, count,
    // instalment, employee.
    const struct {
        const char *total, *count, *inst, *paycode, *message, *control;
    } cases[] = {
        {"", "", "", "E1", "Total Advance/Loan should not be empty", "txtAdTotAdvance"},
        {"00000.00", "4", "3000", "E1", "Total Advance/Loan should not be empty", "txtAdTotAdvance"},
        {"abc", "4", "3000", "E1", "Total Advance/Loan should not be empty", "txtAdTotAdvance"},
        {"0", "4", "3000", "E1", "Total Advance/Loan should not be empty", "txtAdTotAdvance"},
        {"10000", "", "", "E1", "Installment No. should not be empty", "txtAdInstallemtTimes"},
        {"10000", "000", "3000", "E1", "Installment No. should not be empty", "txtAdInstallemtTimes"},
        {"10000", "4", "", "E1", "Installment amount should not be empty", "txtAdInstallmentAmt"},
        {"10000", "4", "000", "E1", "Installment amount should not be empty", "txtAdInstallmentAmt"},
        // Any spelling of 0 would divide by it.
        {"10000", "4", "0", "E1", "Installment amount should not be empty", "txtAdInstallmentAmt"},
        {"10000", "4", "0.00", "E1", "Installment amount should not be empty", "txtAdInstallmentAmt"},
        // Save checks the employee again.
        {"10000", "4", "3000", "", "Invalid Paycode", "txtPayCode"},
        {"10000", "4", "3000", "NOBODY", "Invalid Paycode", "txtPayCode"},
        {"10000", "4", "3000", "E3", "Invalid Paycode", "txtPayCode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.total) + "|" + c.count + "|" + c.inst + "|" + c.paycode);
        // The grant is built from valid amounts and then overwritten, because the helper would
        // otherwise work out the count from the texts under test.
        auto e = grant(c.paycode, AdvanceKind::Advance, "1", "1", QDate(2021, 3, 1));
        e.total = c.total;
        e.count = c.count;
        e.instalment = c.inst;
        try {
            grantAdvance(conn(), e);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "saved";
        } catch (const Refused& r) {
            EXPECT_EQ(r.message(), c.message);
            EXPECT_EQ(r.control(), c.control);
        }
    }
    // Checked once at the end, and it covers every case: none of them may leave a header or a
    // schedule row behind.
    EXPECT_TRUE(tables().isEmpty());
}

TEST_F(Advances, AFailingStatementLeavesBothTablesAsBefore)
{
    // A stray schedule row for May of the id the grant will take makes its
    // third schedule insert fail after the header and two rows went in.
    conn().execute(
        "INSERT INTO TBLADVANCEDATA (PAYCODE, A_L, IDNO, MON_YEAR, INST_AMT, CASH_AMT, BALANCE_AMT) "
        "VALUES ('E1', 'L', 2021001, '2021-05-01', 1, 0, 0)");
    // The stray row is part of this listing, so it must survive as well. No header exists for E1
    // yet, which is why the grant takes 2021001 and runs into it: March and April go in, then May
    // collides.
    const QStringList before = tables();
    EXPECT_THROW(grantAdvance(conn(), grant("E1", AdvanceKind::Loan, "10000", "3000", QDate(2021, 3, 1))), db::Error);
    EXPECT_EQ(tables(), before);

    // A settlement whose rebuilt June meets an advance row of the same id and
    // month (the key ignores the kind) fails after the update and the delete.
    conn().execute("DELETE FROM TBLADVANCEDATA");
    // The id is 2021001 again, which also shows that the header of the failed grant was not kept.
    ASSERT_EQ(grantAdvance(conn(), grant("E1", AdvanceKind::Loan, "10000", "3000", QDate(2021, 3, 1))), 2021001);
    // Turns the loan's June row into an advance row. Clearing the loan's later months then leaves
    // it in place, where the rebuilt June will collide with it.
    conn().execute("UPDATE TBLADVANCEDATA SET A_L = 'A' WHERE MON_YEAR = '2021-06-01'");
    const QStringList granted = tables();
    // Salary 500 on April leaves 6500, to be rebuilt as May 3000, June 3000 and July 500. May goes
    // in and June meets the planted row.
    Settlement s{"E1", AdvanceKind::Loan, 2021001, QDate(2021, 4, 1), SettleBy::Salary, "500"};
    EXPECT_THROW(settleAdvance(conn(), s), db::Error);
    EXPECT_EQ(tables(), granted);
}

TEST_F(Advances, SettlementsRewriteTheMonthAndRebuildTheRest)
{
    // Two grants of different kinds for one employee, so the settlements of the loan can be shown
    // to leave the advance alone.
    ASSERT_EQ(grantAdvance(conn(), grant("E1", AdvanceKind::Loan, "10000", "3000", QDate(2021, 3, 1))), 2021001);
    ASSERT_EQ(grantAdvance(conn(), grant("E1", AdvanceKind::Advance, "600", "200", QDate(2021, 3, 1))), 2021002);
    // The id appears in header and schedule lines alike, so filtering by it picks out everything
    // that belongs to one grant.
    const QStringList advance = tables().filter("2021002");

    // Cash 2000 on April: 7000 - 3000 - 2000 = 2000, May pays it off.
    EXPECT_TRUE(settleAdvance(conn(), {"E1", AdvanceKind::Loan, 2021001, QDate(2021, 4, 1), SettleBy::Cash, "2000"}));
    // The header still says 4 instalments and 3000, although three months are left. A settlement
    // rewrites the schedule only.
    EXPECT_EQ(tables().filter("2021001"),
              QStringList({"H E1 2021001 2021-03-01 2021-03-01 10000 3000 4 L", "D E1 L 2021001 2021-03-01 3000/0/7000",
                           "D E1 L 2021001 2021-04-01 3000/2000/2000", "D E1 L 2021001 2021-05-01 2000/0/0"}));
    // Then salary 500 on April (opening 3000 + 2000 + 2000 = 7000): the cash
    // stays, 7000 - 2000 - 500 = 4500 rebuilt at 3000: May 3000, June 1500.
    EXPECT_TRUE(settleAdvance(conn(), {"E1", AdvanceKind::Loan, 2021001, QDate(2021, 4, 1), SettleBy::Salary, "500"}));
    // The month is settled a second time, so its opening is worked out from the row as the cash
    // left it: the instalment becomes 500 and the earlier 2000 in cash still counts.
    EXPECT_EQ(tables().filter("2021001"),
              QStringList({"H E1 2021001 2021-03-01 2021-03-01 10000 3000 4 L", "D E1 L 2021001 2021-03-01 3000/0/7000",
                           "D E1 L 2021001 2021-04-01 500/2000/4500", "D E1 L 2021001 2021-05-01 3000/0/1500",
                           "D E1 L 2021001 2021-06-01 1500/0/0"}));
    // The advance of the same employee is untouched, and so is every header.
    EXPECT_EQ(tables().filter("2021002"), advance);

    // The id under the other kind finds no header and changes nothing.
    const QStringList now = tables();
    // An id that does not exist under the given kind is reported by false and not by an exception.
    EXPECT_FALSE(settleAdvance(conn(), {"E1", AdvanceKind::Advance, 2021001, QDate(2021, 4, 1), SettleBy::Cash, "1"}));
    EXPECT_EQ(tables(), now);
    // An amount that is not a number, and a header instalment of 0, are refused.
    EXPECT_THROW(settleAdvance(conn(), {"E1", AdvanceKind::Loan, 2021001, QDate(2021, 4, 1), SettleBy::Cash, "1;x"}),
                 Refused);
    // The schedule rows stay as granted; only the header's instalment is cleared. March opens at
    // 600, so after salary 100 there would be 500 to spread over instalments of 0.
    conn().execute("UPDATE TBLADVANCE SET INST_AMT = 0 WHERE IDNO = 2021002");
    const QStringList zero = tables();
    EXPECT_THROW(
        settleAdvance(conn(), {"E1", AdvanceKind::Advance, 2021002, QDate(2021, 3, 1), SettleBy::Salary, "100"}),
        Refused);
    EXPECT_EQ(tables(), zero);
}

TEST_F(Advances, AFailingDeleteLeavesBothTablesAsBefore)
{
    ASSERT_EQ(grantAdvance(conn(), grant("E1", AdvanceKind::Loan, "1000", "500", QDate(2021, 3, 1))), 2021001);
    const QStringList before = tables();
    // The header goes first; the schedule's delete is refused after it.
    test::refuseWrites(conn(), "TBLADVANCEDATA");
    // Both deletes have to be undone together. Without that, the header would be gone while its
    // schedule stayed behind.
    EXPECT_THROW(deleteAdvance(conn(), "E1", 2021001), db::Error);
    EXPECT_EQ(tables(), before);
}

TEST_F(Advances, DeleteTakesHeaderAndScheduleOfEitherKind)
{
    // A loan and an advance with the same figures, so only the id can tell the delete which rows
    // to take.
    ASSERT_EQ(grantAdvance(conn(), grant("E1", AdvanceKind::Loan, "1000", "500", QDate(2021, 3, 1))), 2021001);
    ASSERT_EQ(grantAdvance(conn(), grant("E1", AdvanceKind::Advance, "1000", "500", QDate(2021, 3, 1))), 2021002);
    // No kind is passed: both kinds share one sequence of ids, so paycode and id name a single
    // grant.
    EXPECT_TRUE(deleteAdvance(conn(), "E1", 2021001));
    EXPECT_EQ(tables(), QStringList({"H E1 2021002 2021-03-01 2021-03-01 1000 500 2 A",
                                     "D E1 A 2021002 2021-03-01 500/0/500", "D E1 A 2021002 2021-04-01 500/0/0"}));
    // An id without any rows returns false.
    EXPECT_FALSE(deleteAdvance(conn(), "E1", 0));
    // The schedule read back through the program equals the rows worked out by hand, in paise and
    // in month order.
    EXPECT_EQ(advanceSchedule(conn(), "E1", 2021002, AdvanceKind::Advance),
              rows({{m(2021, 3), 500, 0, 500}, {m(2021, 4), 500, 0, 0}}));
}

// Adds piece types and pay master rows to the employees of the base fixture. E1 is paid by the
// piece and E2 is not; E3 has no pay master row.
class Pieces : public Advances {
protected:
    void SetUp() override
    {
        Advances::SetUp();
        conn().execute(
            "INSERT INTO tblPiece (Pcode, PName, Prate) VALUES ('P1', 'Stitch', 12.5), ('BTN', 'Button', 2)");
        // The rows go into the first book only, so the same employee is unknown to the second.
        conn().execute("INSERT INTO " + PayBook::firstBook().payMaster +
                       " (PAYCODE, VEMPLOYEETYPE) VALUES ('E1', 'P'), ('E2', 'D')");
    }
    // One line per entry: paycode, piece type, rate, count, amount, day and pay month.
    QStringList pieces()
    {
        QStringList all;
        for (const auto& r : conn().query("SELECT paycode, pcode, prate, pno, pamount, entry_date, mon_year "
                                          "FROM tblpiecedata ORDER BY paycode, pcode, entry_date"))
            all << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(r.text("paycode"), r.text("pcode"))
                       .arg(r.number("prate"))
                       .arg(r.number("pno"))
                       .arg(r.number("pamount"))
                       .arg(r.date("entry_date").toString(Qt::ISODate), r.date("mon_year").toString(Qt::ISODate));
        return all;
    }
};

TEST_F(Pieces, EmployeesPaidByThePiece)
{
    const PayBook& book = PayBook::firstBook();
    // Spaces and lower case around the code are accepted and E1 is found.
    EXPECT_EQ(checkPieceEmployee(conn(), book, " e1 ").name, "Name E1");
    // The first message means the employee was not found. The second means the employee exists but
    // the book does not hold a piece-rated row, whether the type differs or the row is absent.
    const struct {
        const char *paycode, *message;
    } refused[] = {
        {"NOBODY", "Invalid Paycode. Please check with Master..."},
        {"E3", "Invalid Paycode. Please check with Master..."},  // no department row
        {"E2", "This Employee is not in Piece Rate. Please check with Master..."},
        // Found, but no pay master row in the book.
        {"E4", "This Employee is not in Piece Rate. Please check with Master..."},
    };
    // Created before the loop reaches its case. It has a department, so it passes the employee
    // lookup and fails only at the pay master.
    employee("E4");
    for (const auto& c : refused) {
        SCOPED_TRACE(c.paycode);
        try {
            checkPieceEmployee(conn(), book, c.paycode);
            ADD_FAILURE() << "accepted";
        } catch (const Refused& r) {
            EXPECT_EQ(r.message(), c.message);
        }
    }
    // The book decides: E1 is piece-rated in the first book and has no row in the second.
    EXPECT_FALSE(isPieceRated(conn(), PayBook::secondBook(), "E1"));
}

TEST_F(Pieces, SaveInsertsUpdatesOnConsentAndDeletes)
{
    const QDate day(2021, 3, 31);
    // Counts the questions, so the test can prove that a save went through without asking as well
    // as what it stored.
    int asked = 0;
    bool answer = false;
    // Both variables are captured by reference, so changing answer further down changes the reply
    // of the same function.
    auto confirm = [&] {
        ++asked;
        return answer;
    };
    // 12.5 x 3 = 37.50; 31 March belongs to the month of 1 March.
    EXPECT_EQ(savePiece(conn(), {"E1", "P1", 12.5, 3, day}, confirm), PieceSaved::Inserted);
    // A count of 0 saves nothing. A row for this day already exists, but no question is asked and
    // the row is not emptied.
    EXPECT_EQ(savePiece(conn(), {"E1", "P1", 12.5, 0, day}, confirm), PieceSaved::Nothing);
    EXPECT_EQ(pieces(), QStringList({"E1 P1 12.5 3 37.5 2021-03-31 2021-03-01"}));
    EXPECT_EQ(asked, 0);

    // Same employee, type and day: asked; No leaves the row.
    EXPECT_EQ(savePiece(conn(), {"E1", "P1", 10, 4, day}, confirm), PieceSaved::Nothing);
    // The question was asked exactly once, and the No is what left the row as it was.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(pieces(), QStringList({"E1 P1 12.5 3 37.5 2021-03-31 2021-03-01"}));
    // Yes replaces rate, count and amount (2.25 x 1.5 = 3.375 -> 3.38) and
    // keeps the pay month even when it was stored otherwise.
    conn().execute("UPDATE tblpiecedata SET mon_year = '2021-04-01'");
    answer = true;
    EXPECT_EQ(savePiece(conn(), {"E1", "P1", 2.25, 1.5, day}, confirm), PieceSaved::Updated);
    // The month planted above, 1 April, is still there. Working it out again from 31 March would
    // have given 1 March.
    EXPECT_EQ(pieces(), QStringList({"E1 P1 2.25 1.5 3.38 2021-03-31 2021-04-01"}));

    // Same employee and day but another piece type, so it is a new row and not an update: 2 x 10 =
    // 20.
    EXPECT_EQ(savePiece(conn(), {"E1", "BTN", 2, 10, day}, confirm), PieceSaved::Inserted);
    // The delete is given the employee, the type and the day, and the BTN entry of the same day
    // stays.
    EXPECT_TRUE(deletePiece(conn(), "E1", "P1", day));
    EXPECT_EQ(pieces(), QStringList({"E1 BTN 2 10 20 2021-03-31 2021-03-01"}));
    // The two types planted by the fixture are still listed: deleting an entry does not touch the
    // piece master.
    EXPECT_EQ(pieceTypes(conn()).size(), 2u);
}

}  // namespace
}  // namespace payrun
