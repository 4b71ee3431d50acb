// Reason cards on a day: excused losses count as worked, leave reasons book
// the ledger of the day's year and mark the day, late and early reasons
// clear the day's lateness.
#include "attendance/reason_cards.h"
#include "support/program_test.h"

namespace {

using namespace attendance;

// Runs the reason card routines against a test database and checks what they leave behind. SetUp
// seeds two leave types and ledger rows for 2020 and 2021; each test then adds its own cards with
// reason(). The routines work either on a ReasonDay in memory, from workedDay(), or on a stored
// row, from registerDay(). Both start from the same figures, so the expected results can be
// compared. minutes() and ledger() read the stored outcome back.
class ReasonCards : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the inserts below would still run.
        if (IsSkipped())
            return;
        // CL drives ledger field L01, EL field L03: a booking under the
        // wrong field shows.
        conn().execute(
            "INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveDescription, LeaveType) VALUES ('L01', 'CL', "
            "'CASUAL LEAVE', 'L'), ('L03', 'EL', 'EARNED LEAVE', 'L')");
        // L01 starts at 1 rather than 0 so that adding can be told from overwriting: booking 0.5
        // must give 1.5. The 2020 row is there to show a booking under the wrong year.
        for (int year : {2020, 2021})
            conn().execute("INSERT INTO tblleaveledger (paycode, lyear, L01, L03) VALUES ('E1', ?, 1, 0)", {year});
    }
    // The four flags are "Y" or "N". Leaving out the last two arguments makes a card without a
    // leave code. The code is not checked against the leave master here, which lets a test store
    // one that has no leave type.
    void reason(const QString& code, const QString& late, const QString& early, const QString& lunch,
                const QString& worked, const QString& leaveCode = QString(), double value = 0)
    {
        conn().execute(
            "INSERT INTO tblReasonMaster (ReasonCode, Description, LeaveCode, LeaveValue, Late, Early, "
            "ExcLunchHours, HoursWorked) VALUES (?, 'R', ?, ?, ?, ?, ?, ?)",
            {code, leaveCode, value, late, early, lunch, worked});
    }
    // 12 minutes late, 5 early, 10 of overlong lunch, 400 worked, 27 lost.
    void registerDay(const QString& table)
    {
        // The table name is joined into the text because a placeholder can only stand for a value.
        // Both books take the same columns.
        conn().execute("INSERT INTO " + table +
                           " (PAYCODE, DATEOFFICE, STATUS, LATEARRIVAL, EARLYDEPARTURE, ExcLunchHours, HOURSWORKED, "
                           "TOTALLOSSHRS) VALUES ('E1', ?, 'P', 12, 5, 10, 400, 27)",
                       {kDay});
    }
    // Keep these figures in step with registerDay(): 12 + 5 + 10 = 27 is the loss that the
    // expected values are worked out from.
    static ReasonDay workedDay()
    {
        ReasonDay d;
        d.paycode = "E1";
        d.dateOffice = kDay;
        d.lateArrival = 12;
        d.earlyDeparture = 5;
        d.excLunchHours = 10;
        d.hoursWorked = 400;
        d.totalLossHrs = 27;
        d.status = "P";
        return d;
    }
    QString minutes(const QString& table)
    {
        // The row is looked up by paycode alone and dereferenced unchecked, so the table must
        // already hold a day of E1, and one only.
        const db::Row r = *conn().queryRow("SELECT * FROM " + table + " WHERE PAYCODE = 'E1'");
        return QStringList{r.text("LATEARRIVAL"), r.text("EARLYDEPARTURE"), r.text("ExcLunchHours"),
                           r.text("HOURSWORKED"), r.text("TOTALLOSSHRS")}
            .join(' ');
    }
    double ledger(int year, const QString& field)
    {
        return scalar("SELECT " + field + " FROM tblleaveledger WHERE paycode = 'E1' AND lyear = ?", {year}).toDouble();
    }
    // The day has to fall in a year that SetUp gives a ledger row, as the bookings are checked
    // against 1 in 2021.
    static inline const QDate kDay{2021, 3, 10};
};

TEST_F(ReasonCards, ExcusedMinutesMoveFromTheLossToTheHoursWorked)
{
    reason("ALL", "Y", "Y", "Y", "Y");
    reason("LAT", "Y", "N", "N", "N");
    reason("NOW", "Y", "Y", "Y", "N");
    struct Case {
        const char* reason;
        qint64 late, early, lunch, worked, loss;
    };
    const Case cases[] = {
        // 12 + 5 + 10 = 27 excused: worked 400 + 27 = 427, loss 27 - 27 = 0.
        {"ALL", 0, 0, 0, 427, 0},
        // Only the lateness goes; without HoursWorked nothing moves.
        {"LAT", 0, 5, 10, 400, 27},
        // All three losses go but are not counted as worked.
        {"NOW", 0, 0, 0, 400, 27},
        // No such card: nothing changes.
        {"XYZ", 12, 5, 10, 400, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // The routine changes the day in place, so each case needs a fresh one.
        ReasonDay d = workedDay();
        ExcuseByReasonCard(conn(), d, c.reason);
        EXPECT_EQ(d.lateArrival, c.late);
        EXPECT_EQ(d.earlyDeparture, c.early);
        EXPECT_EQ(d.excLunchHours, c.lunch);
        EXPECT_EQ(d.hoursWorked, c.worked);
        EXPECT_EQ(d.totalLossHrs, c.loss);
    }
    // Minutes beyond 16 bits are excused whole: 40000 late + 0 + 0.
    ReasonDay big = workedDay();
    // 40000 is above 32767, the largest signed 16-bit value. Early 5 and lunch 10 remain from
    // workedDay(), which makes the loss 40015.
    big.lateArrival = 40000;
    big.hoursWorked = 0;
    big.totalLossHrs = 40015;
    ExcuseByReasonCard(conn(), big, "ALL");
    EXPECT_EQ(big.hoursWorked, 40015);  // 40000 + 5 + 10
    EXPECT_EQ(big.totalLossHrs, 0);
}

TEST_F(ReasonCards, TheSecondBookIsExcusedFromItsOwnDayAndKeepsItsLoss)
{
    registerDay("tblTimeRegister");
    registerDay("tblTimeRegisterd");
    reason("ALL", "Y", "Y", "Y", "Y");
    ExcuseByReasonCardSecondBook(conn(), "E1", kDay, "ALL");
    // 12 + 5 + 10 = 27 added to 400; the loss total stays 27.
    EXPECT_EQ(minutes("tblTimeRegisterd"), "0 0 0 427 27");
    EXPECT_EQ(minutes("tblTimeRegister"), "12 5 10 400 27") << "the first book is not touched";
}

TEST_F(ReasonCards, ALeaveReasonBooksTheDaysYearAndMarksTheDay)
{
    reason("HCL", "N", "N", "N", "N", "CL", 0.5);
    struct Case {
        double value;
        const char* recordStatus;
    };
    // The record routine writes the part of the day into the status; the
    // register routine the code alone.
    const Case cases[] = {{1, "CL"}, {0.75, "T_CL"}, {0.5, "H_CL"}, {0.25, "Q_CL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // No WHERE is needed while HCL is the only card. The ledger is put back to 1 as well, so
        // each case expects 1 plus its own value and not a running sum.
        conn().execute("UPDATE tblReasonMaster SET LeaveValue = ?", {c.value});
        conn().execute("UPDATE tblleaveledger SET L01 = 1");
        ReasonDay d = workedDay();
        ApplyReasonCardsToRecord(conn(), d, "HCL", "", "");
        EXPECT_EQ(d.status, c.recordStatus);
        EXPECT_EQ(d.leaveCode, "CL");
        EXPECT_EQ(d.leaveType, "L");
        EXPECT_EQ(d.leaveAmount, c.value);
        EXPECT_EQ(ledger(2021, "L01"), 1 + c.value);
        EXPECT_EQ(ledger(2020, "L01"), 1) << "another year's row is not the day's";
        EXPECT_EQ(ledger(2021, "L03"), 0);
    }

    // The loop changed days in memory only, so the stored day starts here with status P.
    registerDay("tblTimeRegister");
    conn().execute("UPDATE tblReasonMaster SET LeaveValue = 0.5");
    ApplyReasonCards(conn(), "E1", kDay, "HCL", "", "");
    const db::Row day = *conn().queryRow("SELECT * FROM tblTimeRegister WHERE PAYCODE = 'E1'");
    EXPECT_EQ(day.text("STATUS"), "CL");
    EXPECT_EQ(day.text("LeaveCode"), "CL");
    EXPECT_EQ(day.text("LeaveType"), "L");
    EXPECT_EQ(day.number("LeaveAmount"), 0.5);
    // The last case left 1 + 0.25 = 1.25; this day adds 0.5.
    EXPECT_EQ(ledger(2021, "L01"), 1.75);
}

TEST_F(ReasonCards, AYearWithoutALedgerRowGetsOne)
{
    reason("FEL", "N", "N", "N", "N", "EL", 1);
    ReasonDay d = workedDay();
    // SetUp seeds no ledger row for 2022, so the booking has to create one, with the other leave
    // field at 0.
    d.dateOffice = {2022, 1, 3};
    ApplyReasonCardsToRecord(conn(), d, "FEL", "", "");
    EXPECT_EQ(ledger(2022, "L03"), 1);
    EXPECT_EQ(ledger(2022, "L01"), 0);
}

TEST_F(ReasonCards, ALeaveCodeThatIsNoLeaveTypeBooksNothing)
{
    registerDay("tblTimeRegister");
    reason("SPL", "N", "N", "N", "N", "SL", 1);
    // The leave code alone lets a late reason clear the lateness, even with the Late flag at N. An
    // unchanged 12 therefore shows that nothing was kept from the failed call.
    reason("LAT", "N", "N", "N", "N", "CL", 0);
    // Caught by hand because the message text is checked too. FAIL() also leaves the test, so the
    // checks below run only after the error was thrown.
    try {
        ApplyReasonCards(conn(), "E1", kDay, "SPL", "LAT", "");
        FAIL() << "the missing leave type was not reported";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), "Leave code SL of reason card SPL is not in the leave master.");
    }
    EXPECT_EQ(minutes("tblTimeRegister"), "12 5 10 400 27") << "the late reason's change went with the rest";
    EXPECT_EQ(ledger(2021, "L01"), 1);
    ReasonDay d = workedDay();
    EXPECT_THROW(ApplyReasonCardsToRecord(conn(), d, "SPL", "LAT", ""), db::Error);
    EXPECT_EQ(d.lateArrival, 12) << "the caller's day is left as it was";
}

TEST_F(ReasonCards, LateAndEarlyReasonsClearOnlyWithALeaveCodeOnTheirCard)
{
    registerDay("tblTimeRegister");
    reason("LCL", "Y", "N", "N", "N", "CL", 0);  // carries a leave code
    reason("LTE", "Y", "Y", "N", "N");           // carries none
    // Both flags are Y on this card, yet nothing is cleared, since it has no leave code.
    ApplyReasonCards(conn(), "E1", kDay, "", "LTE", "LTE");
    EXPECT_EQ(minutes("tblTimeRegister"), "12 5 10 400 27");
    ApplyReasonCards(conn(), "E1", kDay, "", "LCL", "");
    EXPECT_EQ(minutes("tblTimeRegister"), "0 5 10 400 27");
    // The calls build on one stored row: lateness is already 0 from the call before. LCL has Early
    // at N and still clears the 5 minutes, so the leave code decides and not the flag.
    ApplyReasonCards(conn(), "E1", kDay, "", "", "LCL");
    EXPECT_EQ(minutes("tblTimeRegister"), "0 0 10 400 27");
    EXPECT_EQ(ledger(2021, "L01"), 1) << "a late or early reason books no leave";

    ReasonDay d = workedDay();
    ApplyReasonCardsToRecord(conn(), d, "", "LCL", "LCL");
    EXPECT_EQ(d.lateArrival, 0);
    EXPECT_EQ(d.earlyDeparture, 0);
    // The card's CL does not reach the status when it is given as a late or early reason.
    EXPECT_EQ(d.status, "P");
}

}  // namespace
