// The time-office policy editor: what it shows of the version in force, the
// values emptied boxes take, the enabled states, the checks in order, and a
// new version saved with or without the copy to every employee.
#include "attendance/frm_corporate_policy.h"
#include "platform/ui/screen_fit.h"
#include "shell/main_window_loading.h"
#include "shell/time_office_state.h"
#include "support/db_faults.h"
#include "support/program_test.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

using attendance::frmCorporatePolicy;

// One policy version, number 1, and two employees with time-office rows are the ground for every
// test here. The tests fill the editor's boxes, press OK with the expected messages queued, and
// then look in three places: the stored versions, the time-office state in memory, and the
// employees' rows that the optional copy changes.
class CorporatePolicy : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The time-office state lives outside the database, so it is reset before and after each
        // test; otherwise the version one test saved would still be in force in the next.
        shell::resetTimeOffice();
        shell::insertDefaultTimeOfficePolicy(conn());
        // A working employee and a leaver, both with time-office rows.
        conn().execute(
            "INSERT INTO tblEmployee (PAYCODE, EMPNAME, LEAVINGDATE) VALUES ('E1', 'A', NULL), "
            "('E2', 'B', ?)",
            {QDate(2020, 3, 31)});
        // Each number is 1, which no value copied from the policy in these tests equals, so a copy
        // that did or did not happen can be seen in the row.
        conn().execute(
            "INSERT INTO tblEmployeeShiftMaster (PAYCODE, ISOT, PERMISLATEARRIVAL, PERMISEARLYDEPRT, "
            "ISAUTOSHIFT, MAXDAYMIN, ISOS, TIME, SHORT, HALF, ISHALFDAY, ISSHORT) VALUES "
            "('E1', 'N', 1, 1, 'N', 1, 'N', 1, 1, 1, 'N', 'N'), "
            "('E2', 'N', 1, 1, 'N', 1, 'N', 1, 1, 1, 'N', 'N')");
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped SetUp too, so nothing here may rely on the
        // rows having been inserted.
        shell::resetTimeOffice();
        DbTest::TearDown();
    }
    // Sends the focus-out event straight to the box, so its handler runs at once and needs neither
    // an active window nor real focus.
    static void leave(QLineEdit* box)
    {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(box, &out);
    }
    int versions() { return scalar("SELECT COUNT(*) FROM tblSetup").toInt(); }
    // Gives the row's settings in a fixed order, which the expected lists in the saving tests
    // follow; a column added or moved here must be changed there as well. The paycode must be one
    // that SetUp inserted, since the row is read without a test for its presence.
    QStringList employee(const QString& paycode)
    {
        const auto r = conn().queryRow("SELECT * FROM tblEmployeeShiftMaster WHERE PAYCODE = ?", {paycode});
        QStringList out;
        for (const char* c : {"ISOT", "PERMISLATEARRIVAL", "PERMISEARLYDEPRT", "ISAUTOSHIFT", "MAXDAYMIN", "ISOS",
                              "TIME", "SHORT", "HALF", "ISHALFDAY", "ISSHORT"})
            out << r->text(c);
        return out;
    }
};

TEST_F(CorporatePolicy, TheDefaultRowOpensAsTheNextVersion)
{
    frmCorporatePolicy w;
    EXPECT_EQ(w.windowTitle(), " ");
    EXPECT_EQ(w.txtSetupNo->text(), "2") << "the version in force, 1, plus one";
    EXPECT_EQ(w.box("txtPermisLateArr")->text(), "10");
    EXPECT_EQ(w.box("txtPermisEarlydep")->text(), "10");
    EXPECT_EQ(w.box("txtDuplicateCheckMin")->text(), "5");
    EXPECT_EQ(w.txtS_end->text(), "05:00");
    EXPECT_EQ(w.txtO_end->text(), "05:00");
    // The box pads its number to a fixed width; the value is 15.5, which the saving test finds in
    // meals_rate.
    EXPECT_EQ(w.box("txtLunchRate")->text(), "015.50");
    EXPECT_TRUE(w.Option2->isChecked());
    EXPECT_EQ(w.Option2->text(), " OT = Working Hrs - ShiftHrs ");
    // With Option2 chosen the three durations do not apply, so they stand at 0 and locked. Option3
    // opens them, as a later test shows.
    for (const char* name : {"txtOTEarlyComing", "txtOTLateComingDur", "txtOTRestrictEndDur"}) {
        EXPECT_EQ(w.box(name)->text(), "0") << name;
        EXPECT_FALSE(w.box(name)->isEnabled()) << name;
    }
}

TEST_F(CorporatePolicy, EmptiedBoxesTakeTheirValuesAndNumberBoxesTakeDigits)
{
    frmCorporatePolicy w;
    // Each pair holds a box and the text it shows after it was emptied and left. The last two have
    // no value to fall back on and stay empty; for txtShort that means a refusal at OK.
    const std::pair<const char*, const char*> emptied[] = {
        {"txtMaxHlfAbsDur", "460"},    {"txtDuplicateCheckMin", "5"},
        {"txtMaxWrkDuration", "1440"}, {"txtPermisLateMinAutoShift", "120"},
        {"txtWODeductOT", "0"},        {"txtShort", ""},
        {"txtLinesPerPage", ""}};
    for (const auto& [name, value] : emptied) {
        w.box(name)->clear();
        leave(w.box(name));
        EXPECT_EQ(w.box(name)->text(), value) << name;
    }
    w.txtS_end->clear();
    leave(w.txtS_end);
    EXPECT_EQ(w.txtS_end->text(), "05:00");
    w.txtO_end->clear();
    leave(w.txtO_end);
    EXPECT_EQ(w.txtO_end->text(), ":") << "the out-punch time is filled only at OK";
    w.box("txtDuplicateCheckMin")->clear();
    // Typed as key events, because setText would pass by the check on single characters: the "a"
    // is dropped and the "5" taken.
    QTest::keyClicks(w.box("txtDuplicateCheckMin"), "a5");
    EXPECT_EQ(w.box("txtDuplicateCheckMin")->text(), "5");
}

TEST_F(CorporatePolicy, GoverningControlsEnableTheirSettings)
{
    frmCorporatePolicy w;
    // On first and then off, so both directions are seen whatever state the window opened in.
    for (bool on : {true, false}) {
        w.chkHalf->setChecked(on);
        EXPECT_EQ(w.box("txtMaxHlfAbsDur")->isEnabled(), on);
        EXPECT_EQ(w.box("txtShort")->isEnabled(), on);
        w.ChkAutoShift->setChecked(on);
        EXPECT_EQ(w.box("txtPermisEarlyMinAutoShift")->isEnabled(), on);
        EXPECT_EQ(w.box("txtPermisLateMinAutoShift")->isEnabled(), on);
        w.isOT->setChecked(on);
        EXPECT_EQ(w.fraOT->isEnabled(), on);
        EXPECT_TRUE(w.isOT->isEnabled()) << "the tick never locks itself";
    }
    // The loop left the tick off, which disables the whole overtime group. Qt reports a child of a
    // disabled group as disabled, so the group must be opened again before its controls are
    // checked.
    w.isOT->setChecked(true);
    w.Option3->setChecked(true);
    EXPECT_TRUE(w.Check4->isEnabled());
    w.box("txtOTEarlyComing")->setText("30");
    EXPECT_TRUE(w.box("txtOTEarlyComing")->isEnabled());
    // Leaving Option3 both locks the duration and puts it back to 0, so the 30 typed before cannot
    // be saved with a rule that does not use it.
    w.Option1->setChecked(true);
    EXPECT_FALSE(w.Check4->isEnabled());
    EXPECT_EQ(w.box("txtOTEarlyComing")->text(), "0");
    EXPECT_FALSE(w.box("txtOTEarlyComing")->isEnabled());
}

// The overtime group reads in three parts, each under its heading, and the
// window still fits a laptop's 1366 x 768 with its frame.
TEST_F(CorporatePolicy, TheOvertimeGroupStandsInThreePartsUnderTheirHeadings)
{
    frmCorporatePolicy w;
    w.setVisible(true);
    // The layout gives the controls their places only once the window is shown and its events are
    // handled; positions read earlier would mean nothing.
    QCoreApplication::processEvents();
    // Positions are mapped to the overtime group, so controls nested at different depths can be
    // compared with each other.
    const auto top = [&](const QWidget* c) { return c->mapTo(w.fraOT, QPoint(0, 0)).y(); };
    struct Part {
        QString heading;
        QStringList controls;
    };
    const Part parts[] = {
        {"OT Parameter Options", {"Option1", "Option2", "Option3", "isOtRound", "Check4"}},
        {"OT Deductions", {"txtWODeductOT", "txtOTDedHLD"}},
        {"OT Durations", {"txtOTEarlyComing", "txtOTLateComingDur", "txtOTRestrictEndDur"}},
    };
    // Carries the lowest edge reached so far. With a heading at 100 that is 20 high, its controls
    // must start at 120 or below; one at 130 that is 25 high moves the edge to 155, and the next
    // heading may not start above that.
    int above = 0;  // the bottom of the part before
    for (const Part& p : parts) {
        SCOPED_TRACE(p.heading.toStdString());
        QLabel* heading = nullptr;
        // Headings are found by their text, so renaming a label means changing the part's heading
        // here too.
        for (QLabel* l : w.fraOT->findChildren<QLabel*>())
            if (l->text() == p.heading)
                heading = l;
        ASSERT_NE(heading, nullptr) << "in the overtime group";
        EXPECT_TRUE(heading->isVisible());
        EXPECT_GE(top(heading), above) << "below the part before";
        for (const QString& name : p.controls) {
            const QWidget* c = w.fraOT->findChild<QWidget*>(name);
            ASSERT_NE(c, nullptr) << name.toStdString();
            EXPECT_GE(top(c), top(heading) + heading->height()) << name.toStdString() << " under its heading";
            above = std::max(above, top(c) + c->height());
        }
    }
    // The size hint is what the layout asks for without the window frame, so the allowance for the
    // frame is added before comparing with the screen.
    const QSize needed = w.sizeHint().grownBy(ui::kFrameAllowance);
    EXPECT_LE(needed.width(), 1366);
    EXPECT_LE(needed.height(), 768);
}

TEST_F(CorporatePolicy, RefusalsComeBeforeAnythingIsStored)
{
    struct Case {
        const char* name;
        QString setupNo, start, shortBox;
        QString message;
    };
    // The version in force is 1: a number must be whole and above it.
    const Case cases[] = {
        {"empty number", "", "05:00", "120", "Invalid Setup Number"},
        {"letters", "2a", "05:00", "120", "Invalid Setup Number"},
        {"the number in force", "1", "05:00", "120", "Invalid Setup Number"},
        {"a fraction", "2.5", "05:00", "120", "Invalid Setup Number"},
        {"an hour past the day", "2", "25:00", "120", "Invalid Time, Pl. verify"},
        {"no short hours", "2", "05:00", "", "Please enter a number in Maximum Absent Hours for Short day"},
        {"short hours not a number", "2", "05:00", "abc",
         "Please enter a number in Maximum Absent Hours for Short day"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmCorporatePolicy w;
        w.txtSetupNo->setText(c.setupNo);
        w.txtS_end->setText(c.start);
        w.box("txtShort")->setText(c.shortBox);
        // The time check reports under another title and icon than the checks on numbers, so the
        // expectation is chosen by the message.
        const bool time = c.message.startsWith("Invalid Time");
        messages->expect({c.message, false, ui::Answer::Ok, time ? ui::kDefaultTitle : ui::kPayrollTitle,
                          time ? ui::Icon::Information : ui::Icon::None});
        w.cmdOK->click();
        EXPECT_NE(w.result(), QDialog::Accepted);
        // Still only the version SetUp inserted: the refusal came before the insert.
        EXPECT_EQ(versions(), 1);
        w.reject();
    }
}

// What the window says when no number is above the version in force, on
// opening and at every save.
const QString kNoNumberAbove = QStringLiteral(
    "The setup number has reached the largest number the setup can take (9223372036854775807), so no new "
    "version can be numbered above the one in force. Delete that version from the Corporate Policies to save a "
    "new one.");

// The next version is numbered one above the version in force, past the
// four-byte range too, up to the largest number the setup takes; the number
// proposed saves and comes into force. Above the largest there is none: the
// box is left empty and the window says why.
TEST_F(CorporatePolicy, TheNextNumberIsOneAboveTheVersionInForceUpToTheLargest)
{
    struct Case {
        const char* inForce;
        QString proposed;  // empty: none
    };
    // 2147483647 is the largest signed four-byte number, so its successor shows that the number is
    // not cut to four bytes. 9223372036854775807 is the largest signed eight-byte number: one
    // below it there is still a number to propose, at it there is none.
    const Case cases[] = {
        {"9", "10"},
        {"2147483647", "2147483648"},
        {"9223372036854775806", "9223372036854775807"},
        {"9223372036854775807", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inForce);
        // There is no WHERE, so this relies on the table holding a single version. It comes before
        // the window is made, because the number is proposed on opening.
        conn().execute("UPDATE tblSetup SET SETUPID = ?", {QString(c.inForce)});
        // The message appears while the window is being constructed, so it must be expected before
        // the window is declared.
        if (c.proposed.isEmpty())
            messages->expect({kNoNumberAbove, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        frmCorporatePolicy w;
        EXPECT_TRUE(messages->done()) << "the reason is shown on opening";
        EXPECT_EQ(w.txtSetupNo->text().toStdString(), c.proposed.toStdString());
        if (c.proposed.isEmpty())
            continue;
        messages->expect("Make these changes to all employee ? ", ui::Answer::No);
        w.cmdOK->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(shell::timeOffice().gstrSetupId, c.proposed) << "the new version is in force";
        // Leaves one version for the next turn, whose UPDATE would otherwise give two rows the
        // same number. The state in memory still names the deleted version; that the next proposal
        // is right shows that it follows the table.
        conn().execute("DELETE FROM tblSetup WHERE SETUPID = ?", {c.proposed});
    }
}

// Once a version holds the largest number, no number can be above it: every
// save is refused with that reason, whatever the box holds, until that
// version is deleted and the one before it is in force again.
TEST_F(CorporatePolicy, OverTheLargestNumberEverySaveIsRefusedWithTheReason)
{
    {
        frmCorporatePolicy w;
        // The number typed need only be above the one in force, so a jump from 1 straight to the
        // largest is accepted.
        w.txtSetupNo->setText("9223372036854775807");
        messages->expect("Make these changes to all employee ? ", ui::Answer::No);
        w.cmdOK->click();
        ASSERT_EQ(w.result(), QDialog::Accepted);
    }
    // Typed in any other state, most of these would be refused as an invalid setup number;
    // 9223372036854775808 is one past the largest. Here all get the same answer, so the check for
    // a free number comes before the check of what the box holds.
    for (const char* typed : {"", "1", "9223372036854775807", "9223372036854775808", "2a"}) {
        SCOPED_TRACE(typed);
        // Two messages in each turn with the same text: on opening with the information icon, at
        // OK without an icon.
        messages->expect({kNoNumberAbove, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        frmCorporatePolicy w;
        w.txtSetupNo->setText(typed);
        messages->expect({kNoNumberAbove, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::None});
        w.cmdOK->click();
        EXPECT_TRUE(messages->done());
        EXPECT_NE(w.result(), QDialog::Accepted);
        EXPECT_EQ(versions(), 2);
        w.reject();
    }
    conn().execute("DELETE FROM tblSetup WHERE SETUPID = '9223372036854775807'");
    // A new window is needed, as the proposal is made on opening. Version 1 is in force again, so
    // it proposes 2.
    frmCorporatePolicy w;
    EXPECT_EQ(w.txtSetupNo->text().toStdString(), "2");
}

TEST_F(CorporatePolicy, SavingWithoutTheCopyStoresTheVersionOnly)
{
    {
        frmCorporatePolicy w;
        // 5.4 is stored as 5 in DUPLICATECHECKMIN.
        w.box("txtDuplicateCheckMin")->setText("5.4");  // saved rounded
        w.box("txtPermisLateArr")->setText("15");
        // The box showed 05:00 on opening and is stored as 07:00, so the value found below is the
        // fallback at OK and not the old time kept.
        w.txtO_end->clear();
        messages->expect(
            {"Make these changes to all employee ? ", false, ui::Answer::No, ui::kPayrollTitle, ui::Icon::Question});
        w.cmdOK->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    const auto row = conn().queryRow("SELECT * FROM tblSetup WHERE SETUPID = '2'");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->integer("DUPLICATECHECKMIN"), 5);
    EXPECT_EQ(row->integer("PERMISLATEARR"), 15);
    EXPECT_EQ(row->text("TWO"), "N");
    EXPECT_EQ(row->integer("HALF"), 300);
    // The times are stored with the day of saving in front, so the expected values are built on
    // the current date.
    EXPECT_EQ(row->dateTime("S_END"), QDateTime(QDate::currentDate(), QTime(5, 0)));
    EXPECT_EQ(row->dateTime("S_OUT"), QDateTime(QDate::currentDate(), QTime(7, 0))) << "emptied: 07:00 at OK";
    // Option2 was checked on opening and not touched, so its flag is Y while the flag of the other
    // rule read here is N.
    EXPECT_EQ(row->text("ISOTWRKGHRSMINUSSHIFTHRS"), "Y");
    EXPECT_EQ(row->text("ISOTOUTMINUSSHIFTENDTIME"), "N");
    EXPECT_DOUBLE_EQ(row->number("meals_rate"), 15.5);
    EXPECT_EQ(row->integer("LinesPerPage"), 58);
    EXPECT_EQ(shell::timeOffice().gstrSetupId, "2") << "the new version is in force";
    // The state in memory already has the typed 15 right after the save, without being loaded
    // again by the test.
    EXPECT_EQ(shell::timeOffice().gintPermisLateArr, 15);
    // The values of SetUp, untouched: answering No keeps the new version away from the employees'
    // rows.
    EXPECT_EQ(employee("E1"), QStringList({"N", "1", "1", "N", "1", "N", "1", "1", "1", "N", "N"}));
}

TEST_F(CorporatePolicy, SavingWithTheCopyChangesEveryEmployeeLeaversToo)
{
    frmCorporatePolicy w;
    // Ticked because ISHALFDAY is copied from it, and because the half-day box below is enabled
    // only with it.
    w.chkHalf->setChecked(true);
    w.box("txtMaxHlfAbsDur")->setText("420");
    w.box("txtPermisEarlydep")->setText("12");
    w.isOT->setChecked(true);
    messages->expect("Make these changes to all employee ? ", ui::Answer::Yes);
    w.cmdOK->click();
    // ISOTALL, PERMISLATEARR 10, PERMISEARLYDEP 12, ISAUTOSHIFT, MAXWRKDURATION
    // 1440, ISOVERSTAY, TIME 240, SHORT 120, HALF 420, ISHALFDAY, ISSHORT.
    const QStringList copied({"Y", "10", "12", "N", "1440", "N", "240", "120", "420", "Y", "N"});
    EXPECT_EQ(employee("E1"), copied);
    // E2 left in 2020 and is changed all the same: the copy does not look at the leaving date.
    EXPECT_EQ(employee("E2"), copied);
}

TEST_F(CorporatePolicy, AFailingCopyStoresNothing)
{
    // Makes the copy to the employees fail after the question was answered with Yes, which is the
    // point where a version could be left behind without its copy.
    test::refuseWrites(conn(), "tblEmployeeShiftMaster", "UPDATE");
    frmCorporatePolicy w;
    messages->expect("Make these changes to all employee ? ", ui::Answer::Yes);
    messages->expect({"refused by the test", true, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    w.cmdOK->click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    // The new version is gone together with the failed copy: the two are stored as one, or not at
    // all.
    EXPECT_EQ(versions(), 1);
    EXPECT_EQ(employee("E1")[0], "N");
}

}  // namespace
