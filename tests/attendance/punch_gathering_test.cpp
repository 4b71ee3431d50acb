// Punch gathering: raw terminal punches become punches per employee, the
// repeats within the duplicate window go day by day, and the processing
// window follows the punches.
#include "attendance/punch_gathering.h"
#include "shell/globals.h"
#include "shell/time_office_state.h"
#include "support/db_faults.h"
#include "support/program_test.h"

namespace {

class PunchGathering : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        shell::resetTimeOffice();
        shell::timeOffice().gintDuplicateCheckMin = 5;
    }
    void TearDown() override
    {
        shell::resetTimeOffice();
        DbTest::TearDown();
    }
    void employee(const QString& paycode, const QString& card, const QDate& joined, const QDate& left = {})
    {
        conn().execute(
            "INSERT INTO tblEmployee (PAYCODE, EMPNAME, PRESENTCARDNO, DATEOFJOIN, LEAVINGDATE) VALUES (?, ?, ?, ?, ?)",
            {paycode, "EMPLOYEE " + paycode, card, joined, left.isValid() ? QVariant(left) : QVariant()});
    }
    void raw(const QString& card, const QString& at, const QVariant& process = QVariant(), const QString& inOut = "I")
    {
        conn().execute(
            "INSERT INTO RAWDATA (CARDNO, officepunch, REASONCODE, INOUT, ID_NO, PROCESS) "
            "VALUES (?, ?, NULL, ?, '01', ?)",
            {card, QDateTime::fromString(at, "yyyy-MM-dd HH:mm:ss"), inOut, process});
    }
    // The gathered punches as "card paycode hh:mm", in card and time order.
    QStringList punches()
    {
        QStringList out;
        for (const db::Row& r : conn().query("SELECT * FROM MachineRawPunch ORDER BY Cardno, OfficePunch"))
            out << r.text("Cardno") + " " + r.text("PAYCODE") + " " + r.dateTime("OfficePunch").toString("dd hh:mm");
        return out;
    }
    int rawLeft() { return scalar("SELECT COUNT(*) FROM RAWDATA").toInt(); }
};

TEST_F(PunchGathering, TheWorkedDayKeepsFivePunchesOfTheCardInService)
{
    employee("E1", "00001234", {2020, 6, 1});
    employee("E2", "00004321", {2019, 1, 1}, {2021, 2, 28});
    for (const char* t : {"08:00:10", "08:03:40", "08:05:00", "08:07:00", "13:02:00", "13:31:00", "18:05:00"})
        raw("00001234", QString("2021-03-01 ") + t);
    raw("00009999", "2021-03-01 08:10:00");  // no employee holds this card
    raw("00004321", "2021-03-01 08:15:00");  // its holder left the day before

    attendance::GatherPunches(conn());

    // Window 5: 08:00 is the reference; 08:03 (3 minutes) and 08:05 (5, the
    // window's edge) go; 08:07 (7) stays and is the next reference; the
    // afternoon punches are hours apart.
    EXPECT_EQ(punches(), QStringList({"00001234 E1 01 08:00", "00001234 E1 01 08:07", "00001234 E1 01 13:02",
                                      "00001234 E1 01 13:31", "00001234 E1 01 18:05"}));
    EXPECT_EQ(rawLeft(), 0) << "the copied and the discarded punches both leave RAWDATA";
    const db::Row first = *conn().queryRow("SELECT * FROM MachineRawPunch WHERE OfficePunch = ?",
                                           {QDateTime(QDate(2021, 3, 1), QTime(8, 0))});
    EXPECT_EQ(first.text("IsManual"), "N");
    EXPECT_EQ(first.text("p_day"), "N");
    EXPECT_EQ(first.text("inout"), "I");
    EXPECT_EQ(first.text("ReasonCode"), "") << "a punch without a reason keeps none";
    EXPECT_TRUE(shell::g().gbPunchesGathered);
    EXPECT_EQ(shell::g().gstrProcessDateFrom, "01/03/2021");
    EXPECT_EQ(shell::g().gstrProcessDateTo, "01/03/2021");
}

TEST_F(PunchGathering, AnEmployeeIsInServiceFromTheJoiningToTheLeavingDay)
{
    struct Case {
        const char* name;
        QDate joined, left;
        bool copied;
    };
    // The punch is at 2021-03-10 17:30.
    const Case cases[] = {
        {"joins that day", {2021, 3, 10}, {}, true},
        {"joins the next day", {2021, 3, 11}, {}, false},
        {"leaves that day", {2020, 1, 1}, {2021, 3, 10}, true},
        {"left the day before", {2020, 1, 1}, {2021, 3, 9}, false},
        {"leaves later", {2020, 1, 1}, {2021, 4, 30}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute("DELETE FROM tblEmployee");
        conn().execute("DELETE FROM MachineRawPunch");
        employee("E1", "C1", c.joined, c.left);
        raw("C1", "2021-03-10 17:30:00");
        attendance::GatherPunches(conn());
        EXPECT_EQ(punches().size(), c.copied ? 1 : 0);
        EXPECT_EQ(rawLeft(), 0);
    }
}

TEST_F(PunchGathering, TheCardGoesToTheEmployeeHoldingItThatDay)
{
    // One card handed from a leaver to a newcomer.
    employee("OLD", "C7", {2019, 1, 1}, {2021, 3, 5});
    employee("NEW", "C7", {2021, 3, 6});
    raw("C7", "2021-03-05 09:00:00");
    raw("C7", "2021-03-06 09:00:00");
    attendance::GatherPunches(conn());
    EXPECT_EQ(punches(), QStringList({"C7 OLD 05 09:00", "C7 NEW 06 09:00"}));
}

TEST_F(PunchGathering, OnlyUngatheredPunchesWithADateAreHandled)
{
    employee("E1", "C1", {2020, 1, 1});
    raw("C1", "2021-03-02 09:00:00", "N");
    raw("C1", "2021-03-02 10:00:00");  // PROCESS null: not gathered yet either
    raw("C1", "2021-03-02 11:00:00", "Y");
    conn().execute("INSERT INTO RAWDATA (CARDNO, officepunch, INOUT) VALUES ('C1', NULL, 'I')");
    attendance::GatherPunches(conn());
    EXPECT_EQ(punches(), QStringList({"C1 E1 02 09:00", "C1 E1 02 10:00"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RAWDATA WHERE officepunch IS NULL").toInt(), 1)
        << "a punch without a time stays for the operator to see";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RAWDATA WHERE PROCESS = 'Y'").toInt(), 1)
        << "a row gathered before is not read again";
}

TEST_F(PunchGathering, ATimeWrittenInAnyIsoShapeIsGatheredAtThatTime)
{
    employee("E1", "C1", {2020, 1, 1});
    // Written as the terminal wrote them: the shape must not move a punch
    // to midnight, where two of them would become one.
    for (const char* at : {"2021-03-01 08:00", "2021-03-01T12:30", "2021-03-01 8:45:00", "2021-03-01T17:05:00"})
        conn().execute("INSERT INTO RAWDATA (CARDNO, officepunch, INOUT, ID_NO) VALUES ('C1', ?, 'I', '01')",
                       {QString(at)});
    attendance::GatherPunches(conn());
    EXPECT_EQ(punches(), QStringList({"C1 E1 01 08:00", "C1 E1 01 08:45", "C1 E1 01 12:30", "C1 E1 01 17:05"}));
    EXPECT_EQ(rawLeft(), 0);
}

// A time is read whole or not at all: read in part, "08:30:00 PM" would be
// gathered as half past eight in the morning and deleted from RAWDATA.
TEST_F(PunchGathering, ATimeThatIsNoDateStaysInRawData)
{
    if (conn().backend() != db::Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL refuses such a text before it is stored";
    employee("E1", "C1", {2020, 1, 1});
    raw("C1", "2021-03-01 09:00:00");
    const QStringList unread = {
        "2021-03-01 08",              // no minutes
        "2021-03-01 8h00",            // not a time
        "01/03/2021 10:00",           // not the ISO order
        "2021-03-01 08:30:00 PM",     // a clock of twelve hours after the seconds
        "2021-03-01 20:30:00+05:30",  // a zone after the seconds
        "2021-03-01 07:15:00x",       // anything at all after the seconds
    };
    for (const QString& at : unread)
        conn().execute("INSERT INTO RAWDATA (CARDNO, officepunch, INOUT, ID_NO) VALUES ('C1', ?, 'I', '01')", {at});
    attendance::GatherPunches(conn());
    EXPECT_EQ(punches(), QStringList({"C1 E1 01 09:00"})) << "nothing gathered from a time read in part";
    QStringList left;
    for (const db::Row& r : conn().query("SELECT officepunch FROM RAWDATA"))
        left << r.text("officepunch");
    left.sort();
    QStringList expected = unread;
    expected.sort();
    EXPECT_EQ(left, expected) << "each stays in RAWDATA as written";
}

TEST_F(PunchGathering, NothingToGatherChangesNothing)
{
    shell::g().gstrProcessDateFrom = "unchanged";
    raw("C1", "2021-03-02 11:00:00", "Y");
    attendance::GatherPunches(conn());
    EXPECT_FALSE(shell::g().gbPunchesGathered);
    EXPECT_EQ(shell::g().gstrProcessDateFrom, "unchanged");
    EXPECT_EQ(rawLeft(), 1);
}

TEST_F(PunchGathering, RepeatsAreDroppedWithinADayOnly)
{
    employee("E1", "C1", {2020, 1, 1});
    employee("E2", "C2", {2020, 1, 1});
    raw("C1", "2021-03-01 08:00:05");
    raw("C1", "2021-03-01 08:00:50");  // the same minute: one punch
    raw("C1", "2021-03-01 23:58:00");
    raw("C1", "2021-03-02 00:01:00");  // three minutes later, but the next day
    raw("C2", "2021-03-01 08:01:00");  // another card is never compared with C1
    attendance::GatherPunches(conn());
    EXPECT_EQ(punches(), QStringList({"C1 E1 01 08:00", "C1 E1 01 23:58", "C1 E1 02 00:01", "C2 E2 01 08:01"}));
    EXPECT_EQ(shell::g().gstrProcessDateTo, "02/03/2021");
}

TEST_F(PunchGathering, AWindowOfNoMinutesKeepsEveryMinute)
{
    shell::timeOffice().gintDuplicateCheckMin = 0;
    employee("E1", "C1", {2020, 1, 1});
    for (const char* t : {"08:00:00", "08:01:00", "08:02:00"})
        raw("C1", QString("2021-03-01 ") + t);
    attendance::GatherPunches(conn());
    EXPECT_EQ(punches().size(), 3);
}

TEST_F(PunchGathering, APunchGatheredBeforeIsNotCopiedTwice)
{
    employee("E1", "C1", {2020, 1, 1});
    raw("C1", "2021-03-01 08:00:00");
    attendance::GatherPunches(conn());
    raw("C1", "2021-03-01 08:00:30");  // uploaded again by the terminal
    attendance::GatherPunches(conn());
    EXPECT_EQ(punches(), QStringList({"C1 E1 01 08:00"}));
    EXPECT_EQ(rawLeft(), 0);
}

TEST_F(PunchGathering, AFailingWriteLeavesBothTablesAsTheyWere)
{
    employee("E1", "C1", {2020, 1, 1});
    raw("C1", "2021-03-01 08:00:00");
    raw("C1", "2021-03-01 09:00:00");
    // The raw rows' delete comes after both punches were copied.
    test::refuseWrites(conn(), "RAWDATA", "DELETE");
    EXPECT_THROW(attendance::GatherPunches(conn()), db::Error);
    EXPECT_TRUE(punches().isEmpty());
    EXPECT_EQ(rawLeft(), 2);
    EXPECT_FALSE(shell::g().gbPunchesGathered);
}

TEST_F(PunchGathering, TheWindowRunsFromTheFirstUnprocessedPunchAtMostFortyFiveDays)
{
    EXPECT_FALSE(attendance::FindPunchWindow(conn())) << "no punches: no window";
    conn().execute("INSERT INTO tblEmployeeShiftMaster (PAYCODE, CARDNO) VALUES ('E1', 'C1')");
    auto punch = [&](const QString& card, const QDate& day, const QVariant& pDay) {
        conn().execute(
            "INSERT INTO MachineRawPunch (Cardno, OfficePunch, IsManual, PAYCODE, p_day) "
            "VALUES (?, ?, 'N', 'E1', ?)",
            {card, QDateTime(day, QTime(9, 0)), pDay});
    };
    punch("C1", {2022, 12, 20}, "Y");  // day-processed: not a start
    punch("C1", {2023, 1, 10}, "N");   // gathered, not yet processed
    punch("C9", {2022, 12, 1}, "N");   // a card without a time-office row
    punch("C1", {2023, 1, 20}, "Y");
    ASSERT_TRUE(attendance::FindPunchWindow(conn()));
    EXPECT_EQ(shell::g().gstrProcessDateFrom, "10/Jan/2023");
    EXPECT_EQ(shell::g().gstrProcessDateTo, "20/Jan/2023") << "the last punch, processed or not";

    // 1 January to 30 March is 88 days: the start moves to 45 days before
    // 30 March (30 days of March back to 28 February, 15 more to 13 February).
    conn().execute("DELETE FROM MachineRawPunch");
    punch("C1", {2023, 1, 1}, QVariant());
    punch("C1", {2023, 3, 30}, "Y");
    ASSERT_TRUE(attendance::FindPunchWindow(conn()));
    EXPECT_EQ(shell::g().gstrProcessDateFrom, "13/Feb/2023");
    EXPECT_EQ(shell::g().gstrProcessDateTo, "30/Mar/2023");
}

}  // namespace
