// The shift timing lines built from the shift master.
#include "attendance/shift_timings.h"
#include "shell/time_office_state.h"
#include "support/program_test.h"

namespace {

// Stores shifts in the shift master, has them turned into text lines and compares the list kept in
// shell::timeOffice(). That list is shared state which outlives a test, so TearDown resets it.
// Clock times are stored as date-times on one fixed day, and the lines show only their hours and
// minutes.
QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(1900, 1, 1), QTime(hour, minute));
}

class ShiftTimings : public test::DbTest {
protected:
    void TearDown() override
    {
        shell::resetTimeOffice();
        DbTest::TearDown();
    }
    void addShift(const QString& code, QTime start, QTime end, const QString& position, int lunchDeduction, int otStart,
                  int otDeductAfter, int otDeduct)
    {
        conn().execute(
            "INSERT INTO tblShiftMaster (Shift, STARTTIME, ENDTIME, LUNCHTIME, LUNCHENDTIME, SHIFTPOSITION, "
            "LUNCHDEDUCTION, OTSTARTAFTER, OTDEDUCTAFTER, OTDEDUCTHRS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {code, at(start.hour(), start.minute()), at(end.hour(), end.minute()), at(13, 0), at(13, 30), position,
             lunchDeduction, otStart, otDeductAfter, otDeduct});
    }
    const QStringList& lines() { return shell::timeOffice().shiftTimingLines; }
};

TEST_F(ShiftTimings, EachShiftGivesOneLineOfFixedFields)
{
    addShift("G", QTime(9, 0), QTime(17, 30), "DAY", 30, 15, 240, 30);
    addShift("N", QTime(22, 0), QTime(6, 5), "NIGHT", 5, 0, 60, 7);
    // Numbers are padded with zeros to a least width but never cut: 15 becomes 015, while 1000 and
    // 12345 outgrow their three and four places.
    addShift("H", QTime(9, 0), QTime(13, 0), "HALF DAY", 0, 1000, 12345, 0);
    attendance::readShiftTimings(conn());
    // Sorted so that the test does not depend on the order in which the shifts are read.
    QStringList sorted = lines();
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{"G 09:00 17:30 13:00 13:30 D 30 015 0240 030",
                                   "H 09:00 13:00 13:00 13:30 H 00 1000 12345 000",
                                   "N 22:00 06:05 13:00 13:30 N 05 000 0060 007"}));
}

TEST_F(ShiftTimings, LinesAreRebuiltWholeAndAnEmptyMasterGivesNone)
{
    addShift("G", QTime(9, 0), QTime(17, 30), "DAY", 30, 15, 240, 30);
    attendance::LoadShiftTimings();
    EXPECT_EQ(lines().size(), 1);
    // The line from the first load must vanish, which shows that loading replaces the list.
    conn().execute("DELETE FROM tblShiftMaster");
    attendance::LoadShiftTimings();
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(ShiftTimings, AFailureIsReportedAndTheLoadingGoesOn)
{
    // Without the table the read fails. The error must end in the expected message, as an
    // exception leaving the call would fail the test.
    conn().execute("DROP TABLE tblShiftMaster");
    messages->expect({QString(), true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    attendance::LoadShiftTimings();
}

}  // namespace
