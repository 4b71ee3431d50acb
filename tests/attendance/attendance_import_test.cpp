// The month's attendance brought into the pay register: the product's days
// summed per employee, the hand-kept register as the other road, the leave
// kinds of the month row, and a failure that changes nothing.
#include "import_fixture.h"
#include "support/db_faults.h"

#include <gtest/gtest.h>

namespace {

using namespace attendance::testing;
using attendance::ImportOptions;
using payrun::ImportRoad;

struct Summary {
    double worked = 0, overtime = 0, early = 0, late = 0, loss = 0;
    double leaveDays = 0, present = 0, absent = 0, holiday = 0, weeklyOff = 0, leaveAmount = 0;
    double cl = 0, sl = 0, plEl = 0, other = 0;
};

struct Day {
    int day;
    Values values;
};

struct Case {
    const char* name;
    const char* paycode;
    QDate payrollLeaving;
    std::vector<Day> days;
    Summary expected;
};

const Values fullDay = {{"PRESENTVALUE", 1}};

class SummaryRows : public ImportTest {};

TEST_F(SummaryRows, SumEachEmployeesDaysAsTheRulesCountThem)
{
    const std::vector<Case> cases = {
        // 30 + 60 late minutes are 1 h 30, written 1.30; 40 + 60 lost minutes
        // 1.40; overtime, worked and early minutes stay minutes.
        {"minutes",
         "E01",
         {},
         {{1,
           {{"HOURSWORKED", 480},
            {"OTDURATION", 45},
            {"EARLYDEPARTURE", 10},
            {"LATEARRIVAL", 30},
            {"TOTALLOSSHRS", 40},
            {"PRESENTVALUE", 1}}},
          {2,
           {{"HOURSWORKED", 470},
            {"OTDURATION", 45},
            {"LATEARRIVAL", 60},
            {"TOTALLOSSHRS", 60},
            {"PRESENTVALUE", 0.5},
            {"ABSENTVALUE", 0.5}}}},
         {.worked = 950, .overtime = 90, .early = 10, .late = 1.30, .loss = 1.40, .present = 1.5, .absent = 0.5}},
        // 20 days of 2000 minutes: 40,000 minutes, beyond a 16-bit sum
        // (which would wrap to -25,536); late 40,000 minutes are 666 h 40.
        {"a 40,000-minute month",
         "E02",
         {},
         [] {
             std::vector<Day> d;
             for (int i = 1; i <= 20; ++i)
                 d.push_back({i, {{"HOURSWORKED", 2000}, {"LATEARRIVAL", 2000}, {"PRESENTVALUE", 1}}});
             return d;
         }(),
         {.worked = 40000, .late = 666.40, .present = 20}},
        // "WOH" and "pwh " move a holiday to the weekly offs: holidays 3 - 2,
        // weekly offs 0 + 2.
        {"holiday work",
         "E03",
         {},
         {{6, {{"STATUS", "WOH"}, {"HOLIDAY_VALUE", 1}, {"WO_VALUE", 0}}},
          {13, {{"STATUS", "pwh "}, {"HOLIDAY_VALUE", 1}, {"PRESENTVALUE", 1}}},
          {20, {{"STATUS", "HLD"}, {"HOLIDAY_VALUE", 1}}}},
         {.present = 1, .holiday = 1, .weeklyOff = 2}},
        // Halves: CL second half 0.5; CL + SL halves 0.5 each; "ML" on a fully
        // present day nothing; "ML" on a half-present day 0.5 other; "pl"
        // first half 0.5 privilege. CL 1, SL 0.5, PL 0.5, other 0.5: 2.5 days.
        // The days' LEAVEVALUE (0.5 + 1 + 0.5 + 0.5 + 0.5 = 3) is the amount.
        {"halves",
         "E04",
         {},
         {{1,
           {{"leavetype2", "L"},
            {"SECONDHALFLEAVECODE", "CL"},
            {"leaveamount2", 0.5},
            {"leaveamount1", 0},
            {"PRESENTVALUE", 0.5},
            {"LEAVEVALUE", 0.5}}},
          {2,
           {{"leavetype1", "L"},
            {"firsthalfleavecode", "CL"},
            {"leaveamount1", 0.5},
            {"leavetype2", "L"},
            {"SECONDHALFLEAVECODE", "SL"},
            {"leaveamount2", 0.5},
            {"LEAVEVALUE", 1}}},
          {3,
           {{"leavetype2", "L"},
            {"SECONDHALFLEAVECODE", "ML"},
            {"leaveamount2", 0.5},
            {"PRESENTVALUE", 1},
            {"LEAVEVALUE", 0.5}}},
          {4,
           {{"leavetype2", "L"},
            {"SECONDHALFLEAVECODE", "ML"},
            {"leaveamount2", 0.5},
            {"PRESENTVALUE", 0.5},
            {"LEAVEVALUE", 0.5}}},
          {5,
           {{"leavetype1", "l"},
            {"firsthalfleavecode", "pl"},
            {"leaveamount1", 0.5},
            {"PRESENTVALUE", 0.5},
            {"LEAVEVALUE", 0.5}}}},
         {.leaveDays = 2.5, .present = 2.5, .leaveAmount = 3, .cl = 1, .sl = 0.5, .plEl = 0.5, .other = 0.5}},
        // Whole days: "ML" is other leave even on a present day; a code on a
        // day whose kind is not "L" is no leave; EL is privilege; 0.75 SL; a
        // day with a leave half is counted by its halves only (CL 0.5, not
        // the whole day's SL). CL 0.5, SL 0.75, PL 1, other 1: 3.25 days.
        {"whole days",
         "E05",
         {},
         {{1, {{"leavetype", "L"}, {"LEAVECODE", "ML"}, {"LEAVEAMOUNT", 1}, {"PRESENTVALUE", 1}}},
          {2, {{"leavetype", "A"}, {"LEAVECODE", "CL"}, {"LEAVEAMOUNT", 1}, {"ABSENTVALUE", 1}}},
          {3, {{"leavetype", "L"}, {"LEAVECODE", "EL"}, {"LEAVEAMOUNT", 1}}},
          {4, {{"leavetype", "L"}, {"LEAVECODE", "SL"}, {"LEAVEAMOUNT", 0.75}}},
          {5,
           {{"leavetype1", "L"},
            {"firsthalfleavecode", "CL"},
            {"leaveamount1", 0.5},
            {"leavetype", "L"},
            {"LEAVECODE", "SL"},
            {"LEAVEAMOUNT", 1},
            {"PRESENTVALUE", 0.5}}}},
         {.leaveDays = 3.25, .present = 1.5, .absent = 1, .cl = 0.5, .sl = 0.75, .plEl = 1, .other = 1}},
        // Empty values count 0.
        {"empty values",
         "E06",
         {},
         {{1, {}}, {2, {{"HOURSWORKED", 100}, {"PRESENTVALUE", 1}}}},
         {.worked = 100, .present = 1}},
        // Left on the 10th in the payroll: the 9th and 10th count.
        {"left on the 10th",
         "E07",
         QDate(2021, 6, 10),
         {{9, fullDay}, {10, fullDay}, {11, fullDay}, {12, fullDay}},
         {.present = 2}},
        // Left before the month: the first day still counts, no other.
        {"left before the month", "E08", QDate(2021, 5, 31), {{7, fullDay}, {8, fullDay}}, {.present = 1}},
    };
    for (const Case& c : cases) {
        staff(c.paycode, c.payrollLeaving);
        payMaster(c.paycode);
        monthRowOf(c.paycode);
        for (const Day& d : c.days)
            day(c.paycode, d.day, d.values);
    }

    const payrun::ImportResult result = run();
    EXPECT_EQ(result.road, ImportRoad::Attendance);
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.employees, int(cases.size()));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = registerRows(c.paycode);
        ASSERT_EQ(rows.size(), 1u);
        const db::Row& r = rows[0];
        EXPECT_EQ(r.integer("processmonth"), 62021);
        EXPECT_EQ(r.date("DateOffice"), today());
        const Summary& e = c.expected;
        EXPECT_EQ(r.number("HoursWorked"), e.worked);
        EXPECT_EQ(r.number("OTDURATION"), e.overtime);
        EXPECT_EQ(r.number("EarlyDeparture"), e.early);
        EXPECT_DOUBLE_EQ(r.number("LATEARRIVAL"), e.late);
        EXPECT_DOUBLE_EQ(r.number("TOTALLOSSHRS"), e.loss);
        EXPECT_DOUBLE_EQ(r.number("LeaveValue"), e.leaveDays);
        EXPECT_DOUBLE_EQ(r.number("Presentvalue"), e.present);
        EXPECT_DOUBLE_EQ(r.number("Absentvalue"), e.absent);
        EXPECT_DOUBLE_EQ(r.number("HOLIDAY_VALUE"), e.holiday);
        EXPECT_DOUBLE_EQ(r.number("WO_VALUE"), e.weeklyOff);
        EXPECT_DOUBLE_EQ(r.number("LeaveAmount"), e.leaveAmount);
        for (const char* empty : {"LeaveCode", "leavetype1", "leavetype2", "leavetype", "firsthalfleavecode",
                                  "secondHalfLeaveCode", "VEmployeeType"})
            EXPECT_EQ(r.text(empty), "") << empty;
        const db::Row m = monthRow(c.paycode);
        EXPECT_DOUBLE_EQ(m.number("VCL"), e.cl);
        EXPECT_DOUBLE_EQ(m.number("VSL"), e.sl);
        EXPECT_DOUBLE_EQ(m.number("VPL_EL"), e.plEl);
        EXPECT_DOUBLE_EQ(m.number("VOTHER_LV"), e.other);
    }
}

TEST_F(SummaryRows, ReplaceTheMonthOnlyForEmployeesWhoTakePart)
{
    // E01: a daily row of the month from an earlier capture, days in and
    // outside the period, no month row yet.
    staff("E01");
    payMaster("E01");
    attendance("E01", 5, {{"Presentvalue", 1}});
    day("E01", 1, {{"PRESENTVALUE", 1}, {"leavetype", "L"}, {"LEAVECODE", "CL"}, {"LEAVEAMOUNT", 1}});
    day("E01", 2, fullDay);
    day("E01", 1, fullDay, 7);
    // E02 has days but no pay master row of the book: his old row stays.
    staff("E02");
    attendance("E02", 5, {{"Presentvalue", 1}});
    day("E02", 1, fullDay);
    // E03 joined after the month in the product's employee table.
    staff("E03");
    payMaster("E03");
    source->conn().execute("UPDATE tblEmployee SET DateOFJOIN = ? WHERE PAYCODE = 'E03'", {QDate(2021, 7, 5)});
    day("E03", 1, fullDay);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const payrun::ImportResult result = run(ImportOptions::importWindow(false));
        EXPECT_EQ(result.employees, 1);
        // No month row to set: the capture that creates it takes the kinds.
        ASSERT_TRUE(result.leaveForNewMonthRows.contains(payrun::paycodeKey("E01")));
        EXPECT_EQ(result.leaveForNewMonthRows.value(payrun::paycodeKey("E01")).cl, 1);
        const auto e1 = registerRows("E01");
        ASSERT_EQ(e1.size(), 1u);
        EXPECT_EQ(e1[0].number("Presentvalue"), 2);  // June 1 and 2, not July 1
        const auto e2 = registerRows("E02");
        ASSERT_EQ(e2.size(), 1u);
        EXPECT_EQ(e2[0].date("DateOffice"), QDate(2021, 6, 5));
        EXPECT_TRUE(registerRows("E03").empty());
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + book().payResult).toInt(), 0);
}

TEST_F(SummaryRows, SecondBookReadsAndWritesItsOwnTables)
{
    firstBook = false;
    shell::g().gbFirstPayBook = false;
    staff("E01");
    payMaster("E01");
    monthRowOf("E01");
    day("E01", 1, {{"PRESENTVALUE", 1}, {"leavetype", "L"}, {"LEAVECODE", "SL"}, {"LEAVEAMOUNT", 1}});
    // The first book's day is not the second's.
    source->insert("tblTimeRegister", {{"PAYCODE", "E01"}, {"DATEOFFICE", QDate(2021, 6, 2)}, {"PRESENTVALUE", 1}});

    run();
    const auto rows = registerRows("E01");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number("Presentvalue"), 1);
    EXPECT_EQ(monthRow("E01").number("VSL"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblpayregister").toInt(), 0);
}

class ImportRoads : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        if (IsSkipped())
            return;
        staff("E01");
        payMaster("E01");
        monthRowOf("E01");
        // The leave-balance snapshot has a type to work with.
        source->insert("tblLeaveMaster", {{"LeaveField", "L01"}, {"LeaveCode", "CL"}});
    }
    void registerRow(const QString& code)
    {
        insert("TblAttendanceRegister", {{"PayCode", code},
                                         {"Mon_Year", QDate(2021, 6, 1)},
                                         {"WO", 4},
                                         {"PRE", 20},
                                         {"ABS", 2},
                                         {"HLD", 1},
                                         {"EL", 1},
                                         {"CL", 1.5},
                                         {"SL", 0.5},
                                         {"LEAVE", 3},
                                         {"OTHERLEAVE", 0.5}});
    }
    int leaveBalances() { return scalar("SELECT COUNT(*) FROM tblLeaveBalance").toInt(); }
};

TEST_F(ImportRoads, PayRunFallsBackOnTheRegisterWhenTheProductHasNoDays)
{
    registerRow("E01");
    // A register row of another month is not read.
    insert("TblAttendanceRegister", {{"PayCode", "E01"}, {"Mon_Year", QDate(2021, 5, 1)}, {"PRE", 9}});

    const payrun::ImportResult result = run();
    EXPECT_EQ(result.road, ImportRoad::Register);
    EXPECT_TRUE(result.found);
    const auto rows = registerRows("E01");
    ASSERT_EQ(rows.size(), 1u);
    const db::Row& r = rows[0];
    // The register's counts; its leave reaches the row as the amount only.
    EXPECT_EQ(r.number("Presentvalue"), 20);
    EXPECT_EQ(r.number("Absentvalue"), 2);
    EXPECT_EQ(r.number("HOLIDAY_VALUE"), 1);
    EXPECT_EQ(r.number("WO_VALUE"), 4);
    EXPECT_EQ(r.number("LeaveValue"), 0);
    EXPECT_EQ(r.number("LeaveAmount"), 3);
    EXPECT_EQ(r.number("HoursWorked"), 0);
    EXPECT_EQ(r.number("LATEARRIVAL"), 0);
    const db::Row m = monthRow("E01");
    EXPECT_EQ(m.number("VCL"), 1.5);
    EXPECT_EQ(m.number("VSL"), 0.5);
    EXPECT_EQ(m.number("VPL_EL"), 1);
    EXPECT_EQ(m.number("VOTHER_LV"), 0.5);
    EXPECT_EQ(leaveBalances(), 1);
}

TEST_F(ImportRoads, EachCallerEndsItsOwnWay)
{
    registerRow("E01");
    // The import window's day source, empty: nothing read, nothing written,
    // no register, no snapshot.
    payrun::ImportResult result = run(ImportOptions::importWindow(false));
    EXPECT_EQ(result.road, ImportRoad::Attendance);
    EXPECT_FALSE(result.found);
    EXPECT_TRUE(registerRows("E01").empty());
    // Its hidden register source.
    result = run(ImportOptions::importWindow(true));
    EXPECT_EQ(result.road, ImportRoad::Register);
    EXPECT_TRUE(result.found);
    EXPECT_EQ(registerRows("E01").size(), 1u);
    EXPECT_EQ(leaveBalances(), 0);

    // The pay run with nothing anywhere: nothing found, the snapshot made.
    conn().execute("DELETE FROM TblAttendanceRegister");
    conn().execute("DELETE FROM " + book().payRegister);
    result = run();
    EXPECT_EQ(result.road, ImportRoad::Register);
    EXPECT_FALSE(result.found);
    EXPECT_TRUE(registerRows("E01").empty());
    EXPECT_EQ(leaveBalances(), 1);

    // A "WOH" day stays a holiday outside the pay run.
    day("E01", 6, {{"STATUS", "WOH"}, {"HOLIDAY_VALUE", 1}});
    run(ImportOptions::importWindow(false));
    EXPECT_EQ(registerRows("E01")[0].number("HOLIDAY_VALUE"), 1);
    EXPECT_EQ(registerRows("E01")[0].number("WO_VALUE"), 0);
}

TEST_F(ImportRoads, AFailureChangesNothing)
{
    attendance("E01", 5, {{"Presentvalue", 1}});
    staff("E02");
    payMaster("E02");
    day("E01", 1, fullDay);
    day("E02", 1, fullDay);
    const QStringList before = dump();
    // The second employee's summary row is refused.
    if (conn().backend() == db::Backend::SQLite)
        conn().execute("CREATE TRIGGER refuse_e02 BEFORE INSERT ON " + book().payRegister +
                       " WHEN NEW.Paycode = 'E02' BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    else
        test::refuseWrites(conn(), book().payRegister, "INSERT");
    EXPECT_THROW(run(), db::Error);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(leaveBalances(), 0);
}

// The month row's leave kinds are written with the summary rows: a refusal
// there, after the summary rows of the batch went, leaves every table as it
// was too.
TEST_F(ImportRoads, ARefusedLeaveKindChangesNothing)
{
    attendance("E01", 5, {{"Presentvalue", 1}});
    day("E01", 1, {{"PRESENTVALUE", 1}, {"leavetype", "L"}, {"LEAVECODE", "CL"}, {"LEAVEAMOUNT", 1}});
    const QStringList before = dump();
    test::refuseWrites(conn(), book().payResult, "UPDATE");
    EXPECT_THROW(run(), db::Error);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(leaveBalances(), 0);
}

// Days only of employees the product does not count as employed in the
// period are no days: the pay run takes the register instead.
TEST_F(ImportRoads, DaysOfNoEmployedEmployeeAreNoDays)
{
    registerRow("E01");
    staff("E05", {}, QDate(2021, 7, 5));
    payMaster("E05");
    day("E05", 1, fullDay);

    const payrun::ImportResult result = run();
    EXPECT_EQ(result.road, ImportRoad::Register);
    EXPECT_TRUE(result.found);
    EXPECT_EQ(registerRows("E01").size(), 1u);
    EXPECT_TRUE(registerRows("E05").empty());
}

}  // namespace
