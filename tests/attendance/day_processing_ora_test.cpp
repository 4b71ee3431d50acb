// The terminal road: punches sorted by their terminals' purposes, replaced
// cards mapped back, access punches archived, and the day-by-day processing
// through the day procedures, which this program does not have.
#include "attendance/day_processing_ora.h"
#include "shell/globals.h"
#include "shell/time_office_state.h"
#include "support/program_test.h"
#include "support/written_elsewhere.h"

namespace {

using namespace attendance;

TEST(TerminalRoad, ReplacedCardsAreStoredUnderTheRegisteredCard)
{
    const std::vector<CardReplacement> replacements{{"00001234", "5678"}, {"ABC", "XYZ "}};
    struct Case {
        const char* card;
        const char* smart;
        const char* stored;
    };
    const Case cases[] = {
        // Compared as eight digits: 5678 is 00005678.
        {"00005678", "N", "00001234"},
        {" 5678 ", "N", "00001234"},
        // Compared as typed: 5678 is not 00005678.
        {"00005678", "Y", "00005678"},
        {"5678", "Y", "00001234"},
        {"xyz", "Y", "ABC"},
        {"00009999", "N", "00009999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(registeredCard(c.card, replacements, c.smart), c.stored) << c.card << " " << c.smart;
}

TEST(TerminalRoad, OvertimeAmounts)
{
    // 45 minutes at 30 an hour: 0.75 x 30 = 22.5.
    EXPECT_EQ(overtimeAmount(45, "30", false), 22.5);
    // 90 minutes at 50: 1.5 x 50 = 75; the rate's box text "050.00".
    EXPECT_EQ(overtimeAmount(90, "050.00", true), 75);
    // 15 minutes at 0.5: 0.125, a half cent: to even 0.12, away 0.13.
    EXPECT_EQ(overtimeAmount(15, "0.5", false), 0.12);
    EXPECT_EQ(overtimeAmount(15, "0.5", true), 0.13);
    EXPECT_EQ(overtimeAmount(45, "rate", true), 0) << "no leading number";
    EXPECT_EQ(overtimeAmount(60, "12.5 per hour", true), 12.5);
}

class TerminalRoadRuns : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        shell::timeOffice().gintDuplicateCheckMin = 5;
        shell::timeOffice().gstrSmart = "N";
    }
    void terminal(const QString& id, const QString& purpose, const QString& inOut)
    {
        conn().execute("INSERT INTO tblmachine (ID_NO, LOCATION, A_R, IN_OUT) VALUES (?, 'GATE', ?, ?)",
                       {id, purpose, inOut});
    }
    void upload(const QString& card, const QVariant& at, const QString& terminal, const QString& reason = {},
                const QString& inOut = "O")
    {
        conn().execute(
            "INSERT INTO tempdata (CARDNO, officepunch, REASONCODE, INOUT, ERROR_CODE, ID_NO, PROCESS, DOOR_TIME) "
            "VALUES (?, ?, ?, ?, 'E0', ?, 'N', '5')",
            {card, at, reason.isEmpty() ? QVariant() : QVariant(reason), inOut, terminal});
    }
    static QDateTime at(const char* text) { return QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss"); }
    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (const db::Row& r : conn().query(sql)) {
            QStringList values;
            for (int i = 0; i < r.count(); ++i)
                values << (r.value(i).isNull() ? "-" : db::toText(r.value(i)));
            out << values.join(' ');
        }
        return out;
    }
    void calendar(const QDate& first, const QDate& last)
    {
        for (QDate d = first; d <= last; d = d.addDays(1))
            conn().execute("INSERT INTO tblcalender (mDate) VALUES (?)", {d});
    }
};

TEST_F(TerminalRoadRuns, PunchesGoWhereTheirTerminalsPurposeSays)
{
    terminal("01", "A", "I");  // access
    terminal("02", "R", "");   // attendance
    terminal("03", "T", "");   // canteen
    terminal("04", "V", "O");  // vehicle
    terminal("05", "X", "");   // no purpose of ours
    conn().execute("INSERT INTO tblcardrepl (OLD_NUMBER, new_number) VALUES ('00001234', '5678')");
    upload("00005678", at("2024-03-09 08:00:30"), "02", {}, "I");
    upload("00000042", at("2024-03-09 09:00:00"), "02", "ABC");
    upload("00000042", at("2024-03-09 09:03:00"), "02");  // within the 5-minute window
    upload("00000042", at("2024-03-09 10:00:15"), "01");
    upload("00000042", at("2024-03-10 07:00:00"), "01");  // today's stays current
    upload("00000042", at("2024-03-09 12:30:00"), "03");
    upload("00000042", at("2024-03-09 18:00:00"), "04");
    upload("00000042", at("2024-03-09 18:30:00"), "05");
    upload("00000042", at("2024-03-09 19:00:00"), "99");  // an unknown terminal
    upload("00000042", QVariant(), "02");                 // no time

    GatherPunchesOra(conn(), {2024, 3, 10});

    // The replaced card under its registered number, to the minute, with its
    // terminal; the reason punch with its code and no terminal; 09:03 was a
    // repeat of 09:00.
    EXPECT_EQ(rows("SELECT Cardno, OfficePunch, Rescd, mc_no, inout, p_day FROM MachineRawPunch ORDER BY OfficePunch"),
              QStringList({"00001234 2024-03-09 08:00:00 - 02 I -", "00000042 2024-03-09 09:00:00 ABC - O -"}));
    // Access: the terminal's direction, not the raw one; yesterday's archived.
    EXPECT_EQ(rows("SELECT Cardno, OfficePunch, mc_no, in_out, door_time, error_code FROM accessback"),
              QStringList({"00000042 2024-03-09 10:00:15 01 I 5 E0"}));
    EXPECT_EQ(rows("SELECT Cardno, OfficePunch FROM accesscur"), QStringList({"00000042 2024-03-10 07:00:00"}));
    EXPECT_EQ(rows("SELECT Cardno, OfficePunch, Ismanual, Shift, Purpose FROM tblcanteen"),
              QStringList({"00000042 2024-03-09 12:30:00 N - T"}));
    EXPECT_EQ(rows("SELECT Cardno, in_out FROM tblVehicle"), QStringList({"00000042 O"}));
    // What stays to be gathered: the unknown terminal's punch and the one
    // without a time.
    EXPECT_EQ(rows("SELECT ID_NO, PROCESS FROM tempdata ORDER BY ID_NO"), QStringList({"02 N", "99 N"}));
    EXPECT_EQ(shell::g().gstrProcessDateFrom, "09/03/2024");
    EXPECT_EQ(shell::g().gstrProcessDateTo, "10/03/2024");

    // Archived again the next day, a punch is kept once.
    conn().execute("INSERT INTO accesscur (Cardno, OfficePunch, mc_no) VALUES ('00000042', ?, '01')",
                   {at("2024-03-09 10:00:15")});
    archiveAccessPunches(conn(), {2024, 3, 11});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM accessback").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM accesscur").toInt(), 0);
}

TEST_F(TerminalRoadRuns, WithoutDayProceduresEveryDayIsRefusedAndNothingMarked)
{
    calendar({2024, 3, 8}, {2024, 3, 10});
    const DayRun run = RunDayProcessingOra(conn(), {2024, 3, 10});
    EXPECT_TRUE(run.processed.empty());
    EXPECT_EQ(run.refused.size(), 3u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblcalender WHERE Proc = 'N' AND NRTCProc = 'N'").toInt(), 3);
}

TEST_F(TerminalRoadRuns, DaysAreProcessedMarkedAndTheirOvertimePriced)
{
    calendar({2024, 3, 7}, {2024, 3, 12});
    conn().execute("UPDATE tblcalender SET Proc = 'Y', NRTCProc = 'Y' WHERE mDate = ?", {QDate(2024, 3, 7)});
    conn().execute("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT, OTRATE) VALUES ('E1', 'G', '030.00')");
    for (int d : {8, 9, 10})
        conn().execute("INSERT INTO tblTimeRegister (PAYCODE, DATEOFFICE, OTDURATION, OtAmount) VALUES ('E1', ?, ?, 0)",
                       {QDate(2024, 3, d), d == 9 ? 15 : 45});
    // A day procedure of the test's: the day's status, refusing 9 March
    // after it wrote.
    setDayProcedures({[](db::Connection& c, const QDate& day) {
                          c.execute("UPDATE tblTimeRegister SET STATUS = 'P' WHERE DATEOFFICE = ?", {day});
                          if (day == QDate(2024, 3, 9))
                              throw db::Error("refused by the test");
                      },
                      [](db::Connection&, const QDate&) {}});

    const DayRun run = RunDayProcessingOra(conn(), {2024, 3, 10});

    // The window runs from the first unprocessed day (8 March) to today.
    EXPECT_EQ(shell::g().gstrProcessDateFrom, "08/03/2024");
    EXPECT_EQ(shell::g().gstrProcessDateTo, "10/03/2024");
    EXPECT_EQ(run.processed, std::vector<QDate>({{2024, 3, 8}, {2024, 3, 10}}));
    EXPECT_EQ(run.refused, std::vector<QDate>({{2024, 3, 9}}));
    // 45 minutes at 30: 22.5; the refused day keeps its status and amount.
    EXPECT_EQ(rows("SELECT DATEOFFICE, STATUS, OtAmount FROM tblTimeRegister ORDER BY DATEOFFICE"),
              QStringList({"2024-03-08 P 22.5", "2024-03-09 - 0", "2024-03-10 P 22.5"}));
    // 7 March, the last day before, becomes an earlier day; 10 March is the
    // last processed; 9 March and the days after today stay open.
    EXPECT_EQ(rows("SELECT mDate, Proc, NRTCProc FROM tblcalender ORDER BY mDate"),
              QStringList({"2024-03-07 X Y", "2024-03-08 X Y", "2024-03-09 N N", "2024-03-10 Y Y", "2024-03-11 N N",
                           "2024-03-12 N N"}));

    // Back-date processing: the days again, amounts rounded away from zero,
    // the calendar's flags as they are.
    conn().execute("UPDATE tblTimeRegister SET OTDURATION = 15, OtAmount = 0");
    conn().execute("UPDATE tblEmployeeShiftMaster SET OTRATE = '0.5'");
    const DayRun back = ProcessBackDaysOra(conn(), {2024, 3, 8}, {2024, 3, 10});
    EXPECT_EQ(back.processed, std::vector<QDate>({{2024, 3, 8}, {2024, 3, 10}}));
    // 15 minutes at 0.5: 0.125, away from zero 0.13.
    EXPECT_EQ(scalar("SELECT OtAmount FROM tblTimeRegister WHERE DATEOFFICE = ?", {QDate(2024, 3, 8)}).toDouble(),
              0.13);
    EXPECT_EQ(scalar("SELECT Proc FROM tblcalender WHERE mDate = ?", {QDate(2024, 3, 9)}).toString(), "N");
    EXPECT_TRUE(ProcessBackDaysOra(conn(), {2024, 3, 13}, {2024, 3, 10}).processed.empty())
        << "a day after today processes nothing";
}

// A calendar day another program wrote with a time of day is marked as the
// day it is once processed.
TEST_F(TerminalRoadRuns, ADayWrittenWithATimeOfDayIsMarkedProcessed)
{
    test::writeElsewhere(conn(), {"INSERT INTO tblcalender (mDate, Proc, NRTCProc) VALUES ('2024-03-08', 'N', 'N'), "
                                  "('2024-03-09 00:00:00', 'N', 'N'), ('2024-03-10', 'N', 'N')"});
    setDayProcedures({[](db::Connection&, const QDate&) {}, [](db::Connection&, const QDate&) {}});
    const DayRun run = RunDayProcessingOra(conn(), {2024, 3, 10});
    EXPECT_EQ(run.processed, std::vector<QDate>({{2024, 3, 8}, {2024, 3, 9}, {2024, 3, 10}}));
    EXPECT_EQ(rows("SELECT Proc, NRTCProc FROM tblcalender ORDER BY mDate"), QStringList({"X Y", "X Y", "Y Y"}));
}

TEST_F(TerminalRoadRuns, ThePunchWindowIgnoresTheCardsLeadingBlanks)
{
    conn().execute("INSERT INTO tblEmployeeShiftMaster (PAYCODE, CARDNO, SHIFT) VALUES ('E1', '  000042', 'G')");
    conn().execute(
        "INSERT INTO MachineRawPunch (Cardno, OfficePunch, p_day) VALUES ('000042', ?, NULL), ('000042', ?, 'Y')",
        {at("2023-01-01 08:00:00"), at("2023-03-30 08:00:00")});
    ASSERT_TRUE(FindPunchWindowOra(conn()));
    // No 45-day limit on this road.
    EXPECT_EQ(shell::g().gstrProcessDateFrom, "01/Jan/2023");
    EXPECT_EQ(shell::g().gstrProcessDateTo, "30/Mar/2023");
}

}  // namespace
