// The shift master: hours worked out from the times, the rules as the
// operator leaves each box, the reserved codes, and a shift stored and read
// back the same way on both back ends.
#include "masters/shift_master.h"
#include "masters/frm_shift.h"
#include "masters_fixture.h"
#include "platform/db/dialect.h"
#include "shell/time_office_state.h"

#include <QComboBox>
#include <QTest>

namespace {

using masters::ShiftEntry;
using test::MastersTest;

// One row of the hours table: the times handed to Calculate_Hrs, then the hours, lunch end and
// lunch duration wanted back. The duration stands on both sides because the calculation may
// rewrite it: in the LunchEndingAfterTheShift row 01:00 goes in and 00:00 comes out.
struct HoursCase {
    const char* name;
    QString start, end, lunchStart, duration, option;
    QString hours, lunchEnd, durationAfter;
};

class ShiftHours : public ::testing::TestWithParam<HoursCase> {};

TEST_P(ShiftHours, FollowStartEndAndLunch)
{
    const HoursCase& c = GetParam();
    ShiftEntry s;
    s.startTime = c.start;
    s.endTime = c.end;
    s.lunchStart = c.lunchStart;
    s.lunchDuration = c.duration;
    // The lunch end starts out equal to the lunch start, so a wanted value that differs from it,
    // such as 02:30 for a lunch at 02:00, has to come from the calculation.
    s.lunchEnd = c.lunchStart;
    masters::Calculate_Hrs(s, c.option);
    // An end earlier than the start falls on the next day: 20:00 to 08:00 is 12 hours, and a lunch
    // of 01:00 leaves 11:00. A lunch at 16:30 lasting 01:00 would end at 17:30, past the 17:00 end
    // of the shift, so lunch end and duration go back to 00:00 and the full 08:00 stands.
    EXPECT_EQ(s.shiftHours, c.hours);
    EXPECT_EQ(s.lunchEnd, c.lunchEnd);
    EXPECT_EQ(s.lunchDuration, c.durationAfter);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ShiftHours, ::testing::Values(
    HoursCase{"NightShift", "22:00", "06:00", "00:00", "00:00", "End", "08:00", "00:00", "00:00"},
    HoursCase{"NightShiftWithLunch", "22:00", "06:00", "02:00", "00:30", "Lunch", "07:30", "02:30", "00:30"},
    HoursCase{"LunchOverMidnight", "20:00", "08:00", "23:30", "01:00", "Lunch", "11:00", "00:30", "01:00"},
    HoursCase{"DayShift", "09:00", "17:30", "13:00", "00:45", "Lunch", "07:45", "13:45", "00:45"},
    HoursCase{"LunchEndingAfterTheShift", "09:00", "17:00", "16:30", "01:00", "Lunch", "08:00", "00:00", "00:00"},
    HoursCase{"OddMinutes", "08:05", "09:35", "00:00", "00:00", "End", "01:30", "00:00", "00:00"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

class ShiftWindow : public MastersTest {
protected:
    // Types into a time box and leaves it for `next`, as the focus would.
    void typeAndLeave(masters::frmShift* w, QLineEdit* box, const QString& text, QWidget* next)
    {
        box->setText(text);
        // setText moves no focus, so the leaving is reported by hand. The window need not be shown
        // for this, and `next` is passed on because the rules depend on where the focus goes.
        w->boxLeft(box, next);
    }
};

// The boxes are left in the order an operator fills them, since each step builds on the one
// before: 22:00 to 06:00 gives 08:00, and the lunch of 00:30 then brings it down to 07:30.
TEST_F(ShiftWindow, LeavingTheBoxesWorksOutHoursAndLunch)
{
    masters::frmShift w;
    EXPECT_EQ(w.txtStartTime->text(), "00:00") << "a new shift starts with every time at 00:00";
    EXPECT_EQ(w.ComboShiftPosition->currentText(), "DAY");
    typeAndLeave(&w, w.txtStartTime, "22:00", w.txtShiftEndTime);
    typeAndLeave(&w, w.txtShiftEndTime, "06:00", w.txtShiftHours);
    EXPECT_EQ(w.txtShiftHours->text(), "08:00");
    typeAndLeave(&w, w.txtShiftLunchStartTime, "02:00", w.txtLunchDuration);
    // The duration is still 00:00 here, so the lunch ends when it starts.
    EXPECT_EQ(w.txtShiftLunchEndTime->text(), "02:00");
    typeAndLeave(&w, w.txtLunchDuration, "00:30", w.txtShiftLunchEndTime);
    EXPECT_EQ(w.txtShiftLunchEndTime->text(), "02:30");
    EXPECT_EQ(w.txtShiftHours->text(), "07:30");
    EXPECT_EQ(w.txtLunchDeduction->text(), "00:30") << "the deduction follows the duration";
}

TEST_F(ShiftWindow, LunchStartOutsideTheShiftIsReset)
{
    masters::frmShift w;
    typeAndLeave(&w, w.txtStartTime, "09:00", w.txtShiftEndTime);
    typeAndLeave(&w, w.txtShiftEndTime, "17:00", w.txtShiftHours);
    // 08:00 comes before the 09:00 start, so it cannot be a lunch within this shift.
    typeAndLeave(&w, w.txtShiftLunchStartTime, "08:00", w.txtLunchDuration);
    EXPECT_EQ(w.txtShiftLunchStartTime->text(), "00:00");
    EXPECT_EQ(w.txtShiftLunchEndTime->text(), "00:00");
}

TEST_F(ShiftWindow, LunchLongerThanTheShiftIsRefused)
{
    masters::frmShift w;
    typeAndLeave(&w, w.txtStartTime, "09:00", w.txtShiftEndTime);
    typeAndLeave(&w, w.txtShiftEndTime, "11:00", w.txtShiftHours);
    typeAndLeave(&w, w.txtShiftLunchStartTime, "10:00", w.txtLunchDuration);
    // The message comes up while boxLeft runs, so it has to be expected before the box is left. A
    // lunch of 03:00 does not fit into the two hours from 09:00 to 11:00.
    messages->expect({"Lunch Duration Should no be Greater then shift hours.", false, ui::Answer::Ok, ui::kPayrollTitle,
                      ui::Icon::Exclamation});
    typeAndLeave(&w, w.txtLunchDuration, "03:00", w.txtShiftLunchEndTime);
    EXPECT_EQ(w.txtShiftHours->text(), "02:00") << "nothing is worked out";
    EXPECT_EQ(w.txtLunchDeduction->text(), "00:00");
}

TEST_F(ShiftWindow, MovingToOkOrCancelLeavesTheTextAsTyped)
{
    masters::frmShift w;
    w.txtStartTime->setText("8");
    // Read back from the box instead of written out as "8", so the comparison holds whatever form
    // the box itself gives the text.
    const QString typed = w.txtStartTime->displayText();
    w.boxLeft(w.txtStartTime, w.cmdOK);
    EXPECT_EQ(w.txtStartTime->displayText(), typed);
    w.boxLeft(w.txtStartTime, w.cmdCancel);
    EXPECT_EQ(w.txtStartTime->displayText(), typed);
    // The same text is left a third time with just `next` changed, which shows that the
    // destination alone decides whether "8" becomes "08:00".
    w.boxLeft(w.txtStartTime, w.txtShiftEndTime);
    EXPECT_EQ(w.txtStartTime->displayText(), "08:00") << "left forward it is normalised";
    typeAndLeave(&w, w.txtShiftEndTime, "", w.txtShiftHours);
    EXPECT_EQ(w.txtShiftEndTime->text(), "00:00") << "an emptied box left forward reads 00:00";
}

TEST_F(ShiftWindow, ReservedAndDuplicateCodesAreRefused)
{
    insert("INSERT INTO tblShiftMaster (Shift) VALUES ('GEN')");
    const std::pair<QString, QString> cases[] = {
        {"", "Invalid Shift Code "},
        {"off", "OFF is reserved for Weekly Off "},
        {"ign", "IGN is reserved for Ignorable shift employees"},
        {"gen", "This Shift Code already exists in the table."},
    };
    for (const auto& [typed, message] : cases) {
        // A new window for each code, so nothing typed in the previous turn is left in the box.
        masters::frmShift w;
        QTest::keyClicks(w.txtShiftCode, typed);
        messages->expect({message, false, ui::Answer::Ok, ui::kPayrollTitle, std::nullopt});
        w.cmdOK->click();
        messages->verify();
        // The one row is the GEN inserted above; a refused code must add none. The codes are typed
        // in small letters and are still recognised as OFF, IGN and GEN.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblShiftMaster").toInt(), 1) << typed.toStdString();
    }
}

TEST_F(ShiftWindow, AnEmptiedTimeBoxIsNamedOnSave)
{
    masters::frmShift w;
    QTest::keyClicks(w.txtShiftCode, "G");
    // Emptied without boxLeft, which would have put 00:00 back, so the save itself meets the empty
    // box.
    w.txtLunchDuration->setText("");
    messages->expect({"Invalid Shift Lunch End Time", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    w.cmdOK->click();
}

TEST_F(ShiftWindow, SavedShiftIsStoredAsTimesOfDayAndMinutesAndReadBack)
{
    int loads = 0;
    // The loaders are shared by the whole program, so the pair is kept and put back below. Just
    // the first is replaced, by a counter; the second is passed through unchanged.
    const auto previous = shell::timeOfficeLoaders();
    shell::setTimeOfficeLoaders([&loads] { ++loads; }, previous.second);
    browse(6, [&](masters::frmBrowse* b) {
        // The handler is set before the click because the click opens the window, and the handler
        // then fills it in and closes it.
        windows->onModal("frmShift", [&](QDialog* d) {
            auto* w = qobject_cast<masters::frmShift*>(d);
            QTest::keyClicks(w->txtShiftCode, "n1");
            typeAndLeave(w, w->txtStartTime, "22:00", w->txtShiftEndTime);
            typeAndLeave(w, w->txtShiftEndTime, "06:00", w->txtShiftHours);
            typeAndLeave(w, w->txtShiftLunchStartTime, "02:00", w->txtLunchDuration);
            typeAndLeave(w, w->txtLunchDuration, "00:30", w->txtShiftLunchEndTime);
            typeAndLeave(w, w->txtOTStartAfter, "01:30", w->txtOTdeductAfter);
            w->ComboShiftPosition->setCurrentText("NIGHT");
            w->cmdOK->click();
        });
        b->CmdAddnew->click();
        // A failed ASSERT returns from this lambda, not from the test, so the Modify part is
        // skipped but the loaders below are still put back.
        ASSERT_EQ(b->rowCount(), 1);
        EXPECT_EQ(b->GrdBrowseText(0), "N1");

        windows->onModal("frmShift", [&](QDialog* d) {
            auto* w = qobject_cast<masters::frmShift*>(d);
            EXPECT_FALSE(w->txtShiftCode->isEnabled());
            EXPECT_EQ(w->txtStartTime->text(), "22:00");
            EXPECT_EQ(w->txtShiftEndTime->text(), "06:00");
            EXPECT_EQ(w->txtShiftHours->text(), "07:30");
            EXPECT_EQ(w->txtShiftLunchEndTime->text(), "02:30");
            EXPECT_EQ(w->txtOTStartAfter->text(), "01:30");
            EXPECT_EQ(w->ComboShiftPosition->currentText(), "NIGHT");
            // Left without saving, so the load counted below belongs to the one save from Append.
            d->reject();
        });
        b->cmdModify->click();
    });
    // Put back before the ASSERT on the row, which could end the test early and leave behind a
    // loader that refers to the local `loads`.
    shell::setTimeOfficeLoaders(previous.first, previous.second);
    EXPECT_EQ(loads, 1) << "the shift timings are loaded again after the save";

    const auto row = conn().queryRow("SELECT * FROM tblShiftMaster WHERE Shift = 'N1'");
    ASSERT_TRUE(row);
    // A time of day is stored as a date and time on 1 January 1900. The lunch end after midnight
    // carries the same date, not the next day.
    EXPECT_EQ(db::toDateTime(row->value("STARTTIME")), QDateTime(QDate(1900, 1, 1), QTime(22, 0)));
    EXPECT_EQ(db::toDateTime(row->value("LUNCHENDTIME")), QDateTime(QDate(1900, 1, 1), QTime(2, 30)));
    // Durations are whole minutes: eight hours less the lunch of 30 make 450, and the 01:30 typed
    // for overtime makes 90.
    EXPECT_EQ(row->integer("SHIFTDURATION"), 450);
    EXPECT_EQ(row->integer("LUNCHDURATION"), 30);
    EXPECT_EQ(row->integer("LUNCHDEDUCTION"), 30);
    EXPECT_EQ(row->integer("OTSTARTAFTER"), 90);
    EXPECT_EQ(row->text("SHIFTPOSITION"), "NIGHT");
    // The times compare as times of day in SQL too.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblShiftMaster WHERE STARTTIME = ?", {db::dialect::timeOfDay(QTime(22, 0))})
                  .toInt(),
              1);
}

}  // namespace
