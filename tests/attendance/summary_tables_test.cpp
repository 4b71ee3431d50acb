// The attendance summary work tables: the period's totals per shift, the
// month's grid of days, and each day's punches in records of four; each
// session fills its own.
#include "attendance/summary_tables.h"
#include "shell/globals.h"
#include "support/program_test.h"

namespace {

using namespace attendance;

// Builds the attendance work tables from rows the tests insert and reads them back to check the
// figures. The month's grid and the shift totals both come from tblTimeRegister; the run-time
// table is filled from raw punches and employee rows, under the name held in shell::g(). That
// table has to be created before it is filled, and its name set before either step. Expected
// messages are queued ahead of the call that raises them and settled by verify(). Work rows belong
// to one database session, so a second connection sees its own set.
const QDate kFrom{2021, 3, 1};
const QDate kTo{2021, 3, 31};

class SummaryTables : public test::DbTest {
protected:
    // One register row, cut down to the columns the tests vary. It is filled by position, so the
    // field order must match the braces in every call to day(). Late, early and ot are minutes.
    struct Day {
        const char* paycode;
        int day;
        const char* shift;
        const char* status;
        double present, leaveValue, wo;
        int late, early, ot;
        double otAmount;
        const char* leaveCode;
        double leaveAmount;
    };
    // Inserts one day of March 2021. A day with no present value gets null punch times, so an off
    // day carries none; any other day runs from 09:05 in In1 to 12:30 in Out2.
    void day(const Day& d)
    {
        const QDate date(2021, 3, d.day);
        // The placeholders must stay in step with the values below. The literals are the columns
        // no test varies: zero for absence, holiday, the three lunch columns and OSDuration, and
        // 480 for HOURSWORKED, the 09:00 to 17:00 shift in minutes.
        conn().execute(
            "INSERT INTO tblTimeRegister (PAYCODE, DATEOFFICE, SHIFT, ShiftAttended, ShiftStartTime, ShiftEndTime, "
            "In1, Out2, STATUS, PRESENTVALUE, ABSENTVALUE, LEAVEVALUE, WO_VALUE, HOLIDAY_VALUE, LATEARRIVAL, "
            "EARLYDEPARTURE, LunchLateArrival, LunchEarlyDeparture, ExcLunchHours, OTDURATION, OSDuration, OtAmount, "
            "HOURSWORKED, LeaveCode, LeaveAmount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0, ?, ?, 0, 0, 0, ?, "
            "0, ?, 480, ?, ?)",
            {d.paycode, date, d.shift, d.shift, QDateTime(date, QTime(9, 0)), QDateTime(date, QTime(17, 0)),
             d.present > 0 ? QVariant(QDateTime(date, QTime(9, 5))) : QVariant(),
             d.present > 0 ? QVariant(QDateTime(date, QTime(12, 30))) : QVariant(), d.status, d.present, d.leaveValue,
             d.wo, d.late, d.early, d.ot, d.otAmount, d.leaveCode, d.leaveAmount});
    }
    // A missing row fails the test here but gives back an empty row, so the checks after it still
    // run. The table name is joined into the SQL, so pass only fixed names.
    db::Row gridRow(const QString& table, const QString& paycode)
    {
        const auto row = conn().queryRow("SELECT * FROM " + table + " WHERE Paycode = ?", {paycode});
        EXPECT_TRUE(row.has_value()) << table.toStdString() << " " << paycode.toStdString();
        return row.value_or(db::Row());
    }
    // Company C1, department D1 and category K1 are fixed; the punch test reads them back joined
    // as C1D1K1.
    void employee(const QString& paycode, const QString& card)
    {
        conn().execute(
            "INSERT INTO tblEmployee (PAYCODE, EMPNAME, PRESENTCARDNO, COMPANYCODE, DEPARTMENTCODE, CAT) VALUES (?, "
            "?, ?, 'C1', 'D1', 'K1')",
            {paycode, "EMPLOYEE " + paycode, card});
    }
    // By default a machine punch with a null direction. The card stored here is "C" plus the
    // paycode, which differs from the employee's own card, so the CARDNO check later shows which
    // of the two reaches the record.
    void punch(const QString& paycode, const QDateTime& at, const QString& manual = "N", const QVariant& inOut = {})
    {
        conn().execute(
            "INSERT INTO MachineRawPunch (Cardno, OfficePunch, IsManual, inout, PAYCODE, p_day) VALUES (?, ?, ?, ?, "
            "?, 'N')",
            {"C" + paycode, at, manual, inOut, paycode});
    }
};

TEST_F(SummaryTables, TheGridHoldsEachDayUnderItsNumberAndThePeriodsTotals)
{
    // E1: days 1, 2 and 5. E2: day 20 only.
    day({"E1", 1, "G", "P", 1, 0, 0, 10, 0, 30, 25.5, "", 0});
    // A split day: half present and half on CL. The middle of 09:05 to 12:30 is about 10:47, so
    // the worked half is the first and the leave fills the second.
    day({"E1", 2, "G", "H_CL", 0.5, 0.5, 0, 0, 15, 0, 0, "CL", 0.5});
    // An off day with overtime: its 45 minutes and 40 must reach the totals although its present
    // value is 0.
    day({"E1", 5, "OFF", "WO", 0, 0, 1, 0, 0, 45, 40, "", 0});
    day({"E2", 20, "G", "P", 1, 0, 0, 0, 0, 0, 0, "", 0});

    ASSERT_TRUE(BuildAttendanceGrid(conn(), kFrom, kTo));

    const db::Row g1 = gridRow("mGen1", "E1");
    EXPECT_EQ(g1.text("D1"), "1");
    EXPECT_EQ(g1.text("IN1"), "09:05");
    EXPECT_EQ(g1.text("OUT1"), "12:30");
    EXPECT_EQ(g1.text("STATUS1"), "P");
    EXPECT_EQ(g1.text("FIRSTHALF2") + " " + g1.text("SECONDHALF2"), "P CL")
        << "worked 09:05 to 12:30, its middle before the shift's 13:00";
    // The gap: only the day numbers.
    for (int d : {3, 4}) {
        EXPECT_EQ(g1.text(QString("D%1").arg(d)), QString::number(d));
        EXPECT_TRUE(g1.isNull(QString("STATUS%1").arg(d)));
    }
    EXPECT_EQ(g1.text("D5"), "5");
    EXPECT_EQ(g1.text("SHIFT5"), "OFF");
    // Nothing after the last day.
    for (int d : {6, 15})
        EXPECT_TRUE(g1.isNull(QString("D%1").arg(d)));
    // Present 1 + 0.5 + 0; leave 0.5; off 1; three days; late 10 on one day,
    // early 15 on one day.
    EXPECT_EQ(g1.number("GPre"), 1.5);
    EXPECT_EQ(g1.number("GAbs"), 0);
    EXPECT_EQ(g1.number("GLeave"), 0.5);
    EXPECT_EQ(g1.number("GHld"), 1);
    // Register rows are counted, not the 31 days of the period: days 1, 2 and 5.
    EXPECT_EQ(g1.integer("TotDays"), 3);
    EXPECT_EQ(g1.integer("GLate"), 10);
    EXPECT_EQ(g1.integer("GEarly"), 15);
    // LateDays and EarlyDays count days while GLate and GEarly add minutes: day 1 alone was late
    // and day 2 alone was early.
    EXPECT_EQ(g1.integer("LateDays"), 1);
    EXPECT_EQ(g1.integer("EarlyDays"), 1);
    EXPECT_EQ(g1.text("fDate"), "01/Mar/2021");
    EXPECT_EQ(g1.text("tDate"), "31/Mar/2021");
    const db::Row g2 = gridRow("mGen2", "E1");
    // E1 has a row in mGen2 although the last day is the 5th. The second table holds the days from
    // 16 on, and also the overtime and leave totals checked below.
    EXPECT_TRUE(g2.isNull("D16"));
    // Overtime 30 + 45 minutes, amounts 25.5 + 40, CL 0.5.
    EXPECT_EQ(g2.integer("GOt"), 75);
    EXPECT_EQ(g2.number("GOtAmount"), 65.5);
    EXPECT_EQ(g2.number("GCL"), 0.5);
    EXPECT_EQ(g2.number("GEL"), 0);

    // E2's days 1 to 19 carry their numbers, split at 16.
    EXPECT_EQ(gridRow("mGen1", "E2").text("D15"), "15");
    EXPECT_EQ(gridRow("mGen2", "E2").text("D19"), "19");
    EXPECT_EQ(gridRow("mGen2", "E2").text("STATUS20"), "P");
    // One row for each employee, however many days were entered.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM mGen1").toInt(), 2);

    // Another workstation's session sees none of these rows.
    db::Connection other("second workstation");
    // Opened with the same settings, so it reaches the same database; only the session differs.
    other.open(conn().settings());
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM mGen1").toInt(), 0);
    // A period of 1 March alone leaves out E2, whose single day is the 20th, hence one row here
    // against two in the first session.
    ASSERT_TRUE(BuildAttendanceGrid(other, kFrom, {2021, 3, 1}));
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM mGen1").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM mGen1").toInt(), 2) << "the first session's rows stay its own";
}

// An off day joins the row of the same employee's shift sorted before it. E2's OFF has no such
// shift, and E1's G row, though earlier in the order, must not take it.
TEST_F(SummaryTables, OffDaysCountInTheShiftBeforeThemInOrder)
{
    // E1: shift G sorts before OFF: one G row with the weekly offs.
    day({"E1", 1, "G", "P", 1, 0, 0, 0, 0, 30, 10, "", 0});
    day({"E1", 2, "G", "P", 1, 0, 0, 0, 0, 45, 15, "", 0});
    day({"E1", 7, "OFF", "WO", 0, 0, 1, 0, 0, 0, 0, "", 0});
    // E2: shift S sorts after OFF: an OFF row and an S row.
    day({"E2", 1, "S", "P", 1, 0, 0, 0, 0, 0, 0, "", 0});
    day({"E2", 7, "OFF", "WO", 0, 0, 1, 0, 0, 0, 0, "", 0});

    ASSERT_TRUE(BuildShiftAttendance(conn(), kFrom, kTo));

    QStringList rows;
    // The ORDER BY fixes the sequence the list is compared in. OT is hours with the minutes after
    // the point, so 75 minutes reads 1.15 and not 1.25.
    for (const db::Row& r : conn().query("SELECT * FROM mShiftAttendance ORDER BY Paycode, Shift"))
        rows << QStringList{r.text("Paycode"),
                            r.text("Shift"),
                            QString::number(r.number("Pre")),
                            QString::number(r.number("WO")),
                            QString::number(r.number("OT")),
                            QString::number(r.number("OtAmount")),
                            r.text("fDate"),
                            r.text("tDate")}
                    .join(' ');
    // E1: present 2, off 1, overtime 30 + 45 = 75 minutes = 1 hour 15 (1.15),
    // amounts 10 + 15.
    EXPECT_EQ(rows, QStringList({"E1 G 2 1 1.15 25 01/Mar/2021 31/Mar/2021", "E2 OFF 0 1 0 0 01/Mar/2021 31/Mar/2021",
                                 "E2 S 1 0 0 0 01/Mar/2021 31/Mar/2021"}));
}

TEST_F(SummaryTables, APeriodWithoutDaysSaysSo)
{
    day({"E1", 1, "G", "P", 1, 0, 0, 0, 0, 0, 0, "", 0});
    // March is built first so that both tables hold a row; otherwise the counts at the end could
    // not tell an emptied table from one left alone.
    ASSERT_TRUE(BuildShiftAttendance(conn(), kFrom, kTo));
    ASSERT_TRUE(BuildAttendanceGrid(conn(), kFrom, kTo));
    const QDate april(2021, 4, 1);
    // Each failing call raises its own message, so one is queued before each.
    messages->expect(kNoData);
    EXPECT_FALSE(BuildShiftAttendance(conn(), april, april.addDays(29)));
    messages->expect(kNoData);
    EXPECT_FALSE(BuildAttendanceGrid(conn(), april, april.addDays(29)));
    messages->verify();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM mShiftAttendance").toInt(), 0) << "emptied before the days were read";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM mGen1").toInt(), 1) << "the grid is emptied only when days exist";
}

// Punches are grouped by employee and day and cut after every fourth, so one day may fill several
// records. Punches outside the period or without an employee row give none.
TEST_F(SummaryTables, EachDaysPunchesGoInRecordsOfFour)
{
    employee("E1", "00000101");
    employee("E2", "00000102");
    // The gathered day: 08:00, 08:07, 13:02, 13:31, 18:05 -> 4 + 1.
    const QDate one(2021, 3, 1), two(2021, 3, 2);
    punch("E1", QDateTime(one, QTime(8, 0)), "Y", "I");
    for (const char* t : {"08:07", "13:02", "13:31", "18:05"})
        punch("E1", QDateTime(one, QTime::fromString(t, "HH:mm")));
    // Ten punches on one day -> 4 + 4 + 2.
    for (int i = 0; i < 10; ++i)
        punch("E2", QDateTime(two, QTime(8 + i, 0)));
    // Outside the period, and of no employee.
    punch("E1", QDateTime(QDate(2021, 4, 1), QTime(8, 0)));
    punch("X9", QDateTime(one, QTime(8, 0)));

    // Neither call takes a table name; both find it here.
    shell::g().gstrRunTimeMTable = "ADMINRunTimeM";
    ASSERT_TRUE(CreateRunTimeTable(conn()));
    ASSERT_TRUE(FillRunTimePunches(conn(), kFrom, kTo));

    QStringList records;
    // PUNCH1 is zero-padded HH:mm text, so sorting it as text puts a day's records in time order.
    for (const db::Row& r : conn().query("SELECT * FROM ADMINRunTimeM ORDER BY PAYCODE, DATEOFFICE, PUNCH1")) {
        QStringList punches;
        for (int i = 1; i <= 4; ++i)
            if (!r.text(QString("PUNCH%1").arg(i)).isEmpty())
                punches << r.text(QString("PUNCH%1").arg(i));
        records << r.text("PAYCODE") + " " + r.date("DATEOFFICE").toString("dd") + " " + punches.join(',');
    }
    EXPECT_EQ(records, QStringList({"E1 01 08:00,08:07,13:02,13:31", "E1 01 18:05", "E2 02 08:00,09:00,10:00,11:00",
                                    "E2 02 12:00,13:00,14:00,15:00", "E2 02 16:00,17:00"}));
    const db::Row first = *conn().queryRow("SELECT * FROM ADMINRunTimeM WHERE PAYCODE = 'E1' ORDER BY PUNCH1");
    EXPECT_EQ(first.text("PUNCH1M"), "M-I") << "a manual punch marked going in";
    EXPECT_EQ(first.text("PUNCH2M").trimmed(), "-") << "a machine punch without a direction";
    EXPECT_EQ(first.text("CARDNO"), "00000101");
    EXPECT_EQ(first.text("EMPNAME"), "EMPLOYEE E1");
    EXPECT_EQ(first.text("COMPANYCODE") + first.text("DEPARTMENTCODE") + first.text("CAT"), "C1D1K1");

    // Made afresh: the records go.
    ASSERT_TRUE(CreateRunTimeTable(conn()));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ADMINRunTimeM").toInt(), 0);
}

// The refused name ends in RunTimeM just as ADMINRunTimeM does, so a test of the ending alone
// would let it through. That tblEmployee still exists shows that no part of the name ran as SQL.
TEST_F(SummaryTables, ARunTimeTableNameThatIsNoUsersNameIsRefused)
{
    shell::g().gstrRunTimeMTable = "x; DROP TABLE tblEmployee; RunTimeM";
    messages->expectContaining("is not a run-time table of this program");
    EXPECT_FALSE(CreateRunTimeTable(conn()));
    messages->verify();
    EXPECT_TRUE(conn().tableExists("tblEmployee"));
}

}  // namespace
