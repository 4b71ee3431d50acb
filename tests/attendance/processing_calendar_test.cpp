// The processing calendar: the window's days marked processed, the end-of-day
// date, and the terminal road's calendar flags.
#include "attendance/processing_calendar.h"
#include "shell/day_end.h"
#include "shell/globals.h"
#include "shell/openers.h"
#include "support/program_test.h"

namespace {

using namespace attendance;

// Two similarly spelled tables are in play: tblcalander, with Process and nRTCProc, and
// tblcalender, with Proc and NRTCProc, which the functions ending in Ora work on. The processed
// window and the end-of-day date travel through the shell's globals, so a test sets those before
// it calls the function that needs them.
class ProcessingCalendar : public test::DbTest {
protected:
    // Both ends are included, and the flags are left unset, so marked() lists none of these days
    // until something marks them.
    void days(const QDate& first, const QDate& last)
    {
        for (QDate d = first; d <= last; d = d.addDays(1))
            conn().execute("INSERT INTO tblcalander (mDate) VALUES (?)", {QDateTime(d, QTime(0, 0))});
    }
    // The days marked, as "dd" of each, in date order.
    QStringList marked()
    {
        QStringList out;
        // One flag is enough to list a day, so a day only half marked would show up too. "01 XY"
        // reads as the 1st, Process X, nRTCProc Y.
        for (const db::Row& r : conn().query("SELECT mDate, Process, nRTCProc FROM tblcalander WHERE Process IS NOT "
                                             "NULL OR nRTCProc IS NOT NULL ORDER BY mDate")) {
            out << r.date("mDate").toString("dd") + " " + r.text("Process") + r.text("nRTCProc");
        }
        return out;
    }
};

TEST_F(ProcessingCalendar, TheWindowsDaysAreMarkedWhateverTheCode)
{
    days({2024, 2, 28}, {2024, 3, 7});
    // The window as the gathering writes it, and as re-verification does.
    const QStringList window[][2] = {{{"01/03/2024"}, {"05/03/2024"}}, {{"01/Mar/2024"}, {"05/Mar/2024"}}};
    for (const auto& w : window) {
        // Clears the marks of the first date format, which would otherwise let the second pass
        // without marking anything.
        conn().execute("UPDATE tblcalander SET Process = NULL, nRTCProc = NULL");
        shell::g().gstrProcessDateFrom = w[0].first();
        shell::g().gstrProcessDateTo = w[1].first();
        MarkDatesProcessed(conn(), "X");
        // 28 and 29 February and 6 and 7 March stay as they were.
        EXPECT_EQ(marked(), QStringList({"01 XY", "02 XY", "03 XY", "04 XY", "05 XY"}));
    }
}

TEST_F(ProcessingCalendar, WithoutAWindowNothingIsMarked)
{
    days({2024, 3, 1}, {2024, 3, 2});
    shell::g().gstrProcessDateFrom.clear();
    // Only the start is missing: one absent bound is enough for the refusal.
    shell::g().gstrProcessDateTo = "02/03/2024";
    try {
        MarkDatesProcessed(conn(), "Y");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), kWindowNotSet);
    }
    // The error has to come before any write, so neither day may carry a flag.
    EXPECT_TRUE(marked().isEmpty());
}

TEST_F(ProcessingCalendar, TheDayEndCommandMarksTheWindowThroughItsOpener)
{
    days({2024, 3, 1}, {2024, 3, 3});
    // Start and end are the same day, which must mark exactly that day and neither neighbour.
    shell::g().gstrProcessDateFrom = "02/03/2024";
    shell::g().gstrProcessDateTo = "02/03/2024";
    EXPECT_TRUE(shell::openWindow(shell::kMarkDatesProcessed));
    EXPECT_EQ(marked(), QStringList({"02 XY"}));
}

TEST_F(ProcessingCalendar, TheEndOfDayDateIsTheDayBeforeTheFirstUnprocessedDay)
{
    shell::g().gintCalendarMinYear = 2024;
    struct Case {
        const char* name;
        QDate firstUnprocessed;  // none: every day processed
        const char* expected;
    };
    const Case cases[] = {
        {"10 March", {2024, 3, 10}, "09/03/2024"},
        // The day before, 31/12/2023, lies in another year.
        {"1 January", {2024, 1, 1}, "31/12/2024"},
        {"none", {}, "31/12/2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // days() inserts without looking for existing rows, so the previous case's days have to go
        // first.
        conn().execute("DELETE FROM tblcalander");
        conn().execute("DELETE FROM tblcalender");
        days({2024, 1, 1}, {2024, 3, 31});
        FillCalendarYearOra(conn(), 2024);
        // Every day starts as processed; the case then reopens its first unprocessed day and all
        // later ones. With no such day everything stays marked, and the answer is 31/12/2024
        // although tblcalander ends at 31 March.
        conn().execute("UPDATE tblcalander SET Process = 'X', nRTCProc = 'Y'");
        conn().execute("UPDATE tblcalender SET Proc = 'X', NRTCProc = 'Y'");
        if (c.firstUnprocessed.isValid()) {
            conn().execute("UPDATE tblcalander SET Process = NULL, nRTCProc = NULL WHERE mDate >= ?",
                           {QDateTime(c.firstUnprocessed, QTime(0, 0))});
            // An unprocessed day is NULL in tblcalander but 'N' here.
            conn().execute("UPDATE tblcalender SET Proc = 'N', NRTCProc = 'N' WHERE mDate >= ?", {c.firstUnprocessed});
        }
        EXPECT_EQ(FindEndOfDayDate(conn()), c.expected);
        // The search also leaves its result in the day-end state. This is checked before the Ora
        // variant runs, so that call cannot have supplied it.
        EXPECT_EQ(shell::dayEnd().gstrEndOfDayDate, c.expected);
        EXPECT_EQ(FindEndOfDayDateOra(conn()), c.expected);
    }
}

TEST_F(ProcessingCalendar, TheTerminalRoadsCalendarFlags)
{
    FillCalendarYearOra(conn(), 2024);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblcalender").toInt(), 366) << "2024 is a leap year";
    conn().execute("UPDATE tblcalender SET NRTCProc = 'Y' WHERE mDate = ?", {QDate(2024, 3, 9)});
    FillCalendarYearOra(conn(), 2024);
    EXPECT_EQ(scalar("SELECT NRTCProc FROM tblcalender WHERE mDate = ?", {QDate(2024, 3, 9)}).toString(), "Y")
        << "a second fill keeps the days it finds";

    shell::dayEnd().gstrEndOfDayDate = "10/03/2024";
    // The day to flag comes from gstrEndOfDayDate, and the padded code must read back as a bare X.
    SetEndOfDayFlagOra(conn(), " X ");
    EXPECT_EQ(scalar("SELECT Proc FROM tblcalender WHERE mDate = ?", {QDate(2024, 3, 10)}).toString(), "X");

    messages->expect({"Records are not Processed", false, ui::Answer::Ok, "Error", std::nullopt});
    // 11 March has a row but neither flag set, so the answer is false, with a message.
    EXPECT_FALSE(IsDateProcessed(conn(), {2024, 3, 11}));
    messages->verify();
    EXPECT_TRUE(IsDateProcessed(conn(), {2024, 3, 10})) << "Proc X";
    EXPECT_TRUE(IsDateProcessed(conn(), {2024, 3, 9})) << "NRTCProc Y";
    // Only 2024 was filled: a date without a row is an error, not an unprocessed day.
    EXPECT_THROW(IsDateProcessed(conn(), {2025, 1, 1}), db::Error);
}

}  // namespace
