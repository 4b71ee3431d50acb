// The capture: who takes part, the pay register made ready, and the month
// rows summarised from it with rates, increments and piece amounts.
#include "pay_run_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace payrun;
using namespace payrun::testing;

class Capture : public PayRunTest {
protected:
    bool capture(bool overwrite = false, const std::optional<RunSelection>& s = std::nullopt)
    {
        const RunSelection selection = s ? *s : june();
        return DATACAPTURE(conn(), selection, overwrite, QDate(2021, 7, 2), {});
    }
    int registerRows(const QString& code)
    {
        return scalar("SELECT COUNT(*) FROM " + book().payRegister + " WHERE Paycode = ?", {code}).toInt();
    }
    bool hasMonthRow(const QString& code)
    {
        return conn().exists("SELECT 1 FROM " + book().payResult + " WHERE PAYCODE = ?", {code});
    }
};

TEST(AttendanceSummary, CountsRowsUpToTheLeavingDateButAlwaysTheFirst)
{
    RegisterRow a, b, c;
    a.dateOffice = QDate(2021, 6, 5);
    a.presentValue = 1;
    a.otDuration = 45;
    a.lateArrival = 12;
    b.dateOffice = QDate(2021, 6, 10);
    b.presentValue = 1;
    b.otDuration = 45;
    b.earlyDeparture = 5;
    c.dateOffice = QDate(2021, 6, 11);
    c.presentValue = 1;
    // 45 + 45 OT minutes: 1.30 hours.minutes; late and early days counted.
    AttendanceSummary s = summariseAttendance({a, b, c}, QDate(2021, 6, 10));
    EXPECT_EQ(s.pre, 2);
    EXPECT_DOUBLE_EQ(s.vot, 1.30);
    EXPECT_EQ(s.late, 1);
    EXPECT_EQ(s.tLate, 12);
    EXPECT_EQ(s.early, 1);
    EXPECT_EQ(s.tEarly, 5);
    // Left before every row: the first still counts.
    s = summariseAttendance({a, b, c}, QDate(2021, 6, 1));
    EXPECT_EQ(s.pre, 1);
}

TEST(AttendanceSummary, LeaveKindsByHalfAndWholeDay)
{
    auto row = [](const char* t1, const char* c1, double a1, const char* t2, const char* c2, double a2, const char* t,
                  const char* code, double amount) {
        RegisterRow r;
        r.dateOffice = QDate(2021, 6, 1);
        r.leaveType1 = t1, r.firstHalfLeaveCode = c1, r.leaveAmount1 = a1;
        r.leaveType2 = t2, r.secondHalfLeaveCode = c2, r.leaveAmount2 = a2;
        r.leaveType = t, r.leaveCode = code, r.leaveAmount = amount;
        return r;
    };
    const AttendanceSummary s = summariseAttendance(
        {
            row("L", "pl", 0.5, "L", "EL", 0.5, "", "", 0),  // both halves privilege/earned
            row("L", "ML", 0.5, "", "", 0, "", "", 0),       // another code: other leave
            row("", "", 0, "", "", 0, "L", " cl", 1),        // whole-day casual
            row("", "", 0, "", "", 0, "L", "SL", 1),         // whole-day sick
            row("", "", 0, "", "", 0, "P", "CL", 1),         // not leave: no kind
        },
        QDate());
    EXPECT_EQ(s.plEl, 1);
    EXPECT_EQ(s.otherLv, 0.5);
    EXPECT_EQ(s.cl, 1);
    EXPECT_EQ(s.sl, 1);
}

TEST_F(Capture, PlaceholdersAndTheOverwriteAnswer)
{
    employee("E01", QDate(2015, 1, 1));
    employee("E02", QDate(2015, 1, 1));
    payMaster("E01");
    payMaster("E02");
    workedAttendance("E01");
    EXPECT_TRUE(registerHasRows(conn(), june()));
    EXPECT_TRUE(capture());
    // No attendance: one empty row dated 2006-12-07, and a month row of 0.
    EXPECT_EQ(registerRows("E02"), 1);
    EXPECT_EQ(monthRow("E02").number("VTDAYS"), 0);
    EXPECT_EQ(registerRows("E01"), 3);
    EXPECT_EQ(monthRow("E01").number("VPRE"), 20);
    EXPECT_EQ(monthRow("E01").number("VLEAVE"), 3);
    // The paid days are the salary engine's, which prices the row next.
    EXPECT_TRUE(monthRow("E01").isNull("VTDAYS"));

    // Overwriting replaces every employee's rows by one empty row of the day.
    EXPECT_TRUE(capture(true));
    for (const char* c : {"E01", "E02"}) {
        EXPECT_EQ(registerRows(c), 1) << c;
        EXPECT_EQ(db::toDate(scalar("SELECT DateOffice FROM " + book().payRegister + " WHERE Paycode = ?", {c})),
                  QDate(2021, 7, 2))
            << c;
        EXPECT_EQ(monthRow(c).number("VPRE"), 0) << c;
    }
}

TEST_F(Capture, WhoTakesPart)
{
    employee("E01", QDate(2015, 1, 1), QDate(2021, 6, 1));   // left on the first day
    employee("E02", QDate(2021, 7, 1));                      // joins after the month
    employee("E03", QDate(2015, 1, 1));                      // no pay master row
    employee("E04", QDate(2015, 1, 1), QDate(2021, 6, 10));  // leaves within the month
    for (const char* c : {"E01", "E02", "E04"})
        payMaster(c);
    for (const char* c : {"E01", "E02", "E03", "E04"}) {
        attendance(c, 1, {{"Presentvalue", 1}});
        attendance(c, 12, {{"Presentvalue", 1}});
    }
    EXPECT_TRUE(capture());
    // The month's rows of those who do not take part go.
    for (const char* c : {"E01", "E02", "E03"}) {
        EXPECT_EQ(registerRows(c), 0) << c;
        EXPECT_FALSE(hasMonthRow(c)) << c;
    }
    // The leaver's row after the leaving date does not count.
    EXPECT_EQ(monthRow("E04").number("VPRE"), 1);

    // A range in which nobody qualifies finds nothing.
    EXPECT_FALSE(capture(false, june("E01", "E03")));
}

// A register row under another case of a taking part employee's paycode is
// his: it stays, and counts with his other rows, beside a row of one who no
// longer takes part, which goes.
TEST_F(Capture, ARegisterRowUnderAnotherCaseOfThePaycodeIsTheEmployees)
{
    employee("E01", QDate(2015, 1, 1));
    employee("E02", QDate(2015, 1, 1), QDate(2021, 5, 31));  // left before the month
    for (const char* c : {"E01", "E02"})
        payMaster(c);
    attendance("E01", 1, {{"Presentvalue", 1}});
    attendance("e01", 2, {{"Presentvalue", 1}});
    attendance("E02", 1, {{"Presentvalue", 1}});
    EXPECT_TRUE(capture());
    EXPECT_EQ(registerRows("E01"), 2);
    EXPECT_EQ(registerRows("E02"), 0);
    // Day 1 and day 2, one present day each.
    EXPECT_EQ(monthRow("E01").number("VPRE"), 2);
}

TEST_F(Capture, RatesWithIncrementsAndLeaveKindsOnlyOnANewRow)
{
    employee("E01", QDate(2015, 1, 1));
    payMaster("E01", {{"VI_2", 300}});
    workedAttendance("E01");
    insert("tblIncrement",
           {{"PAYCODE", "E01"}, {"APPLICABLEFROM", QDate(2020, 11, 1)}, {"VBASIC", 1000}, {"VI_2", 50}});
    insert("tblIncrement", {{"PAYCODE", "E01"}, {"APPLICABLEFROM", QDate(2021, 7, 1)}, {"VBASIC", 400}});
    EXPECT_TRUE(capture());
    db::Row r = monthRow("E01");
    // November 2020's increment counts for June 2021; July's does not.
    EXPECT_EQ(r.number("VBASIC"), 16000);
    EXPECT_EQ(r.number("VI_2"), 350);
    EXPECT_EQ(r.number("VOT_RATE"), 100);
    EXPECT_EQ(r.text("VCONV_F"), "F");
    EXPECT_EQ(r.number("VCL"), 1);
    EXPECT_EQ(r.number("VPL_EL"), 2);

    // A month row that exists keeps its leave kinds; the rest is set again.
    conn().execute("UPDATE " + book().payResult + " SET VCL = 5, VPRE = 99");
    EXPECT_TRUE(capture());
    r = monthRow("E01");
    EXPECT_EQ(r.number("VCL"), 5);
    EXPECT_EQ(r.number("VPRE"), 20);
}

TEST_F(Capture, MonthRowsWithoutAPayMasterRowGoEvenOutsideTheRange)
{
    employee("E01", QDate(2015, 1, 1));
    employee("E09", QDate(2015, 1, 1));
    payMaster("E01");
    payMaster("E09");
    EXPECT_TRUE(capture());
    ASSERT_TRUE(hasMonthRow("E09"));
    conn().execute("DELETE FROM " + book().payMaster + " WHERE PAYCODE = 'E09'");
    EXPECT_TRUE(capture(false, june("E01", "E01")));
    EXPECT_FALSE(hasMonthRow("E09"));
    EXPECT_FALSE(conn().exists("SELECT 1 FROM " + book().reimbursh + " WHERE PAYCODE = 'E09'"));
}

}  // namespace
