// The leave types: the field a new one takes, the checks in order, what the
// save stores for each setting, and the window that drives them.
#include "attendance/leave_master.h"
#include "attendance/frm_leave.h"
#include "platform/ui/number_box.h"
#include "shell/globals.h"
#include "shell/openers.h"
#include "support/db_faults.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace attendance;

// Checks how a leave type gets from the entry form into tblLeaveMaster. A LeaveTypeEntry carries
// the form's texts and switches; freeLeaveFields proposes its field, validateLeaveEntry and
// checkLeaveNumbers look for reasons to refuse it, and saveLeaveType turns the texts into stored
// letters and numbers that loadLeaveType reads back. The tests call these functions directly first
// and then go through the window. Most start from one valid entry and change only what they are
// about.
class LeaveMaster : public test::DbTest {
protected:
    // Fills only the field and the code, which is enough to occupy a field and to make a code
    // taken.
    void type(const QString& field, const QString& code)
    {
        conn().execute("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode) VALUES (?, ?)", {field, code});
    }
    // A valid entry for L02, the gap left when L01 and L03 are seeded. The type is the word shown
    // in the window; the save stores its letter.
    LeaveTypeEntry casual() const
    {
        LeaveTypeEntry e;
        e.field = "L02";
        e.code = "ML";
        e.description = "MEDICAL LEAVE";
        e.type = "Leave";
        return e;
    }
    QStringList texts(const std::vector<LeaveRefusal>& refusals)
    {
        QStringList t;
        for (const auto& r : refusals)
            t << r.text;
        return t;
    }
};

// There are 20 fields, L01 to L20. With L01 and L03 taken 18 remain, and the gap at L02 is offered
// before L04.
TEST_F(LeaveMaster, ANewTypeTakesTheLowestFreeField)
{
    EXPECT_EQ(freeLeaveFields(conn()).value(0), "L01");
    EXPECT_EQ(freeLeaveFields(conn()).size(), 20);
    type("L01", "CL");
    type("L03", "SL");
    EXPECT_EQ(freeLeaveFields(conn()).value(0), "L02");
    EXPECT_EQ(freeLeaveFields(conn()).size(), 18);
}

TEST_F(LeaveMaster, ChecksInOrder)
{
    type("L01", "CL");
    type("L03", "SL");
    // Each change is applied to a fresh valid entry, so an expected refusal comes from that change
    // alone. An empty list means the entry is accepted.
    struct Case {
        const char* name;
        std::function<void(LeaveTypeEntry&)> change;
        bool isNew;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"field beyond L20", [](auto& e) { e.field = "L21"; }, true, {"Leave Field should be from L01 to L20."}},
        {"field L00", [](auto& e) { e.field = "L00"; }, true, {"Leave Field should be from L01 to L20."}},
        {"field not L", [](auto& e) { e.field = "X01"; }, true, {"Leave Field should be from L01 to L20."}},
        {"no code, no description",
         [](auto& e) {
             // Two blanks count as an empty code. The description is missing too, but only the
             // code is reported, since the checks stop at the first of these.
             e.code = "  ";
             e.description.clear();
         },
         true,
         {"Leave Code should not be empty."}},
        {"no description", [](auto& e) { e.description = " "; }, true, {"Leave Description should not be empty."}},
        {"a taken code",
         [](auto& e) {
             // The code is matched without regard to case. The type is cleared as well and goes
             // unreported, which places the duplicate check before the type check.
             e.code = "cl";
             e.type.clear();
         },
         true,
         {"Leavecode already exists please verify. "}},
        {"another type's code in Modify",
         [](auto& e) {
             // In Modify the field says which row is being edited: CL belongs to L01, so it is
             // taken for L03, while the next case keeps L03's own SL and passes.
             e.field = "L03";
             e.code = "CL";
         },
         false,
         {"Leavecode already exists please verify. "}},
        {"its own code in Modify",
         [](auto& e) {
             e.field = "L03";
             e.code = "SL";
         },
         false,
         {}},
        // A missing type does not stop the sanction check.
        {"no type, Min over Max",
         [](auto& e) {
             // 5 is over 3, so the limits are wrong as well as the type, and both refusals come
             // back in this order.
             e.type.clear();
             e.smin = "05.00";
             e.smax = "03.00";
         },
         true,
         {"Please Select the Leave Type", "Sanction Limit not Proper"}},
        {"Min equal to Max",
         [](auto& e) {
             // Equal limits pass: only a Min above the Max is refused.
             e.smin = "03.00";
             e.smax = "03.00";
         },
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeaveTypeEntry e = casual();
        c.change(e);
        EXPECT_EQ(texts(validateLeaveEntry(conn(), e, c.isNew)), c.expected);
    }
    LeaveTypeEntry dup = casual();
    dup.code = "CL";
    EXPECT_EQ(validateLeaveEntry(conn(), dup, true).front().icon, ui::Icon::Exclamation);
}

TEST_F(LeaveMaster, TheSaveStoresZeroWhereTheSettingsUseNoNumber)
{
    // The accrual switch outranks the carried one: without accrual all five numbers are stored as
    // 0 and FIXED is "Y", even though carried is set. A fixed type keeps its sanction limits 1 and
    // 3, and only a carried one also keeps Present, Leave and the limit.
    struct Case {
        const char* name;
        bool accrual, carried;
        // SMIN, SMAX, PRESENT, LEAVE, LEAVELIMIT, FIXED
        double smin, smax, present, leave, limit;
        const char* fixed;
    };
    // The boxes hold Min 1, Max 3, Present 20, Leave 1, limit 30 each time.
    const std::vector<Case> cases = {
        {"no accrual", false, true, 0, 0, 0, 0, 0, "Y"},
        {"fixed", true, false, 1, 3, 0, 0, 0, "Y"},
        {"carried", true, true, 1, 3, 20, 1, 30, "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case saves a new type under the same field L02, so the row of the previous case has
        // to go first.
        conn().execute("DELETE FROM tblLeaveMaster");
        LeaveTypeEntry e = casual();
        e.code = "ml";
        e.type = "Absent";
        e.offInclude = true;
        e.accrual = c.accrual;
        e.carried = c.carried;
        // The boxes deliver padded text, so "030.00" must arrive in the table as the number 30.
        e.smin = "01.00";
        e.smax = "03.00";
        e.present = "20.00";
        e.leave = "01.00";
        e.limit = "030.00";
        saveLeaveType(conn(), e, true);
        const auto r = conn().queryRow("SELECT * FROM tblLeaveMaster");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->text("LeaveField"), "L02");
        EXPECT_EQ(r->text("LeaveCode"), "ML");
        EXPECT_EQ(r->text("LeaveType"), "A");
        EXPECT_EQ(r->text("IsOffInclude"), "Y");
        EXPECT_EQ(r->text("IsHolidayInclude"), "N");
        EXPECT_EQ(r->text("IsLeaveAccrual"), c.accrual ? "Y" : "N");
        EXPECT_EQ(r->number("SMIN"), c.smin);
        EXPECT_EQ(r->number("SMAX"), c.smax);
        EXPECT_EQ(r->number("PRESENT"), c.present);
        EXPECT_EQ(r->number("LEAVE"), c.leave);
        EXPECT_EQ(r->number("LEAVELIMIT"), c.limit);
        EXPECT_EQ(r->text("FIXED"), c.fixed);
        // Read back as the window shows it.
        const auto shown = loadLeaveType(conn(), "L02");
        ASSERT_TRUE(shown);
        // The carried choice does not survive a save without accrual: it went in as true in the
        // first case and comes back false.
        EXPECT_EQ(shown->carried, c.accrual && c.carried);
        EXPECT_EQ(shown->type, "Absent");
    }
}

TEST_F(LeaveMaster, ABoxInUseMustHoldANumber)
{
    LeaveTypeEntry e = casual();
    // Both boxes are emptied at once, so what is reported depends only on which boxes the switches
    // put in use. Min comes into use with accrual, Present only when the credit is carried as
    // well.
    e.smin = e.present = "";
    EXPECT_FALSE(checkLeaveNumbers(e));  // no accrual: nothing in use
    e.accrual = true;
    EXPECT_EQ(checkLeaveNumbers(e)->text, "Please enter a number in Min");
    e.smin = "01.00";
    EXPECT_FALSE(checkLeaveNumbers(e));  // fixed: Present unused
    e.carried = true;
    EXPECT_EQ(checkLeaveNumbers(e)->text, "Please enter a number in Present");
}

TEST_F(LeaveMaster, TheWindowOffersTheFieldRefusesAndSaves)
{
    type("L01", "CL");
    type("L03", "SL");
    windows->onModal("frmLeave", [this](QDialog* d) {
        auto* w = qobject_cast<frmLeave*>(d);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "Leave Master");
        EXPECT_EQ(w->txtLEaveField->text(), "L02");
        EXPECT_FALSE(w->txtLEaveField->isEnabled());
        EXPECT_TRUE(w->fraSanction->isHidden());
        EXPECT_TRUE(w->maskPre->isHidden());
        // Key clicks are used instead of setText so that the typing passes through the boxes' own
        // key handling.
        QTest::keyClicks(w->txtLeaveCode, "ml");
        EXPECT_EQ(w->txtLeaveCode->text(), "ML");
        QTest::keyClicks(w->txtLeaveDescription, "medical 2 lv.");
        // The digit is dropped while the blanks on both sides of it stay, hence the two blanks in
        // the text and later in the saved row.
        EXPECT_EQ(w->txtLeaveDescription->text(), "MEDICAL  LV.");
        w->Check1->click();
        EXPECT_FALSE(w->fraSanction->isHidden());
        EXPECT_TRUE(w->Option1->isChecked());
        EXPECT_FALSE(w->maskPre->isHidden());
        // Option2 is the fixed credit: the Present box disappears and the row is saved with FIXED
        // "Y".
        w->Option2->click();
        EXPECT_TRUE(w->maskPre->isHidden());
        w->SanLimitMin->setText("05.00");
        w->SanLimitMax->setText("03.00");
        messages->expect(
            {"Sanction Limit not Proper", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        w->Cmdok->click();
        messages->verify();
        // The result is still 0 because the refused entry did not accept the dialog; the same
        // window goes on with a corrected Max.
        EXPECT_EQ(w->result(), 0);
        w->SanLimitMax->setText("06.00");
        w->Cmdok->click();
    });
    EXPECT_TRUE(shell::openWindow("frmLeave"));
    windows->verify();
    const auto r = conn().queryRow("SELECT * FROM tblLeaveMaster WHERE LeaveField = 'L02'");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text("LeaveDescription"), "MEDICAL  LV.");
    EXPECT_EQ(r->number("SMIN"), 5);
    EXPECT_EQ(r->number("SMAX"), 6);
    EXPECT_EQ(r->text("FIXED"), "Y");
}

TEST_F(LeaveMaster, AFailedSaveKeepsTheWindowAndWritesNothing)
{
    // The entry is a new type, yet it is updates that are refused, so the save has to update after
    // its insert. The count of 0 at the end shows that the insert is undone with it.
    test::refuseWrites(conn(), "tblLeaveMaster", "UPDATE");
    windows->onModal("frmLeave", [this](QDialog* d) {
        auto* w = qobject_cast<frmLeave*>(d);
        ASSERT_NE(w, nullptr);
        w->txtLeaveCode->setText("CL");
        w->txtLeaveDescription->setText("CASUAL");
        messages->expectContaining("refused by the test");
        w->Cmdok->click();
        messages->verify();
        EXPECT_EQ(w->txtLeaveCode->text(), "CL");
        // The failed save leaves the window open with its texts, so the test must close it or
        // openWindow would not return.
        w->CmdClose->click();
    });
    EXPECT_TRUE(shell::openWindow("frmLeave"));
    windows->verify();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblLeaveMaster").toInt(), 0);
}

}  // namespace
