// Reason cards through the browser: the leave and excuse kinds, their checks
// in order, and cards stored and read back the same way on both back ends.
#include "masters/frm_reason_card.h"
#include "masters_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>

namespace {

using masters::FrmReasonCard;
using test::MastersTest;

// Fixture for the reason card tests: edit() drives the card window through the browser as a user
// would, and stored() reads the row back with its own query, so what was saved is checked apart
// from how the window shows it.
class ReasonCard : public MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the inserts below would still run.
        if (IsSkipped())
            return;
        // EL goes in first but holds the higher LeaveField, so a list reading CL, EL cannot simply
        // be following insertion order.
        insert("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveDescription) VALUES ('L02', 'EL', 'EARNED')");
        insert("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveDescription) VALUES ('L01', 'CL', 'CASUAL')");
    }
    // Opens the card window from the browser's Append (or Modify on `code`).
    void edit(const QString& code, const std::function<void(FrmReasonCard*)>& drive)
    {
        browse(7, [&](masters::frmBrowse* b) {
            // The handler has to be registered before the click below, because the click is what
            // opens the card window.
            windows->onModal("FrmReasonCard", [&](QDialog* d) { drive(qobject_cast<FrmReasonCard*>(d)); });
            if (code.isEmpty()) {
                b->CmdAddnew->click();
                return;
            }
            // The comparison is exact and case-sensitive, so callers pass the code as the grid
            // shows it, for example "el1" for a card stored in lower case.
            for (int i = 0; i < b->rowCount(); ++i) {
                b->setCurrentRow(i);
                if (b->GrdBrowseText(0) == code)
                    break;
            }
            b->cmdModify->click();
            EXPECT_TRUE(b->isEnabled());
        });
    }
    // Returns the card's columns in a fixed order for comparison with a literal list. No row gives
    // an empty list, which a test can use to show that a code is gone.
    QStringList stored(const QString& code)
    {
        const auto r = conn().queryRow("SELECT * FROM tblReasonMaster WHERE ReasonCode = ?", {code});
        if (!r)
            return {};
        return {r->text("ReasonCode"),    r->text("Description"),
                r->text("LeaveCode"),     QString::number(r->number("LeaveValue")),
                r->text("Late"),          r->text("Early"),
                r->text("ExcLunchHours"), r->text("HoursWorked")};
    }
};

TEST_F(ReasonCard, AppendOffersTheLeaveTypesAndStartsWithoutLeave)
{
    // Built directly instead of through edit(), since nothing is saved here and only the fresh
    // state of the widgets matters.
    FrmReasonCard w;
    EXPECT_EQ(w.lblHeading->text(), "REASON CARD");
    QStringList items;
    for (int i = 0; i < w.cboLeaveCode->count(); ++i)
        items << w.cboLeaveCode->itemText(i);
    EXPECT_EQ(items, QStringList({"CL CASUAL", "EL EARNED", "None"})) << "by ledger field, then None";
    // The item data holds the bare code, while the visible text joins code and description.
    EXPECT_EQ(w.cboLeaveCode->itemData(1).toString(), "EL");
    EXPECT_TRUE(w.optWithoutLeave->isChecked());
    EXPECT_FALSE(w.fraWithLeave->isEnabled());
    // Typed as key events, so the field's own input handling turns "ab1" into "AB1".
    QTest::keyClicks(w.txtReasonCard, "ab1");
    EXPECT_EQ(w.txtReasonCard->text(), "AB1");
    QTest::keyClicks(w.txtReasonDescription, "late by bus");
    EXPECT_EQ(w.txtReasonDescription->text(), "LATE BY BUS");

    // Switching kinds clears what the other kind held.
    w.ChkLate->setChecked(true);
    w.optWithLeave->click();
    EXPECT_FALSE(w.ChkLate->isChecked());
    EXPECT_FALSE(w.fraWithoutLeave->isEnabled());
    w.cboLeaveCode->setCurrentIndex(0);
    w.cboLeaveValue->setCurrentText("0.5");
    w.optWithoutLeave->click();
    EXPECT_EQ(w.cboLeaveCode->currentText(), "None");
    EXPECT_EQ(w.cboLeaveValue->currentText(), "None");
}

TEST_F(ReasonCard, TheThreeKindsOfCardAreStoredAsWorked)
{
    struct Case {
        const char* code;
        const char* name;
        bool withLeave;
        int leaveIndex;  // 0 CL, 2 None
        const char* value;
        bool late, hours;
        QStringList row;
    };
    // Without leave: no leave code (stored empty) and 0. With leave "None"
    // as the value: the code kept and 0.
    const Case cases[] = {
        {"LT1", "LATE BY BUS", false, 2, "None", true, true, {"LT1", "LATE BY BUS", "", "0", "Y", "N", "N", "Y"}},
        {"HCL", "HALF CASUAL", true, 0, "0.5", false, false, {"HCL", "HALF CASUAL", "CL", "0.5", "N", "N", "N", "N"}},
        {"NCL", "CASUAL NONE", true, 0, "None", false, false, {"NCL", "CASUAL NONE", "CL", "0", "N", "N", "N", "N"}},
    };
    for (const Case& c : cases) {
        // Names the card in any failure message, as the same assertions run for each case.
        SCOPED_TRACE(c.code);
        edit({}, [&](FrmReasonCard* w) {
            w->txtReasonCard->setText(c.code);
            w->txtReasonDescription->setText(c.name);
            (c.withLeave ? w->optWithLeave : w->optWithoutLeave)->click();
            // The fields are filled after the kind is clicked because switching kinds clears what
            // the other one held. For HCL, index 0 picks CL and "0.5" is stored as 0.5.
            w->cboLeaveCode->setCurrentIndex(c.leaveIndex);
            w->cboLeaveValue->setCurrentText(c.value);
            w->ChkLate->setChecked(c.late);
            w->ChkHoursWorked->setChecked(c.hours);
            w->CmdOk->click();
        });
        EXPECT_EQ(stored(c.code), c.row);
    }

    // Modify loads each as it was saved.
    edit("LT1", [](FrmReasonCard* w) {
        EXPECT_TRUE(w->optWithoutLeave->isChecked());
        EXPECT_TRUE(w->ChkLate->isChecked());
        EXPECT_TRUE(w->ChkHoursWorked->isChecked());
        EXPECT_EQ(w->cboLeaveCode->currentText(), "None");
        // Ends the modal window without saving, so the row stays as it was stored.
        w->reject();
    });
    edit("HCL", [](FrmReasonCard* w) {
        EXPECT_TRUE(w->optWithLeave->isChecked());
        EXPECT_EQ(w->cboLeaveCode->currentText(), "CL CASUAL");
        EXPECT_EQ(w->cboLeaveValue->currentText(), "0.5");
        w->reject();
    });
}

TEST_F(ReasonCard, ALeaveTypeNoLongerInTheMasterLoadsAsNone)
{
    // Stored in lower case with a leave code the leave master lost.
    insert(
        "INSERT INTO tblReasonMaster (ReasonCode, Description, LeaveCode, LeaveValue, Late, Early, ExcLunchHours, "
        "HoursWorked) VALUES ('ML1', 'MEDICAL', 'ml', 1, 'N', 'N', 'N', 'N'), "
        "('el1', 'EARNED', 'el', 0.75, 'N', 'N', 'N', 'N')");
    edit("ML1", [](FrmReasonCard* w) {
        // The kind follows the stored row, not a match in the list: "ml" matches no leave type,
        // yet the card still opens as with leave and keeps its value of 1.
        EXPECT_TRUE(w->optWithLeave->isChecked());
        EXPECT_EQ(w->cboLeaveCode->currentText(), "None");
        EXPECT_EQ(w->cboLeaveValue->currentText(), "1");
        w->reject();
    });
    edit("el1", [](FrmReasonCard* w) {
        EXPECT_EQ(w->cboLeaveCode->currentText(), "EL EARNED") << "codes match without regard to case";
        EXPECT_EQ(w->cboLeaveValue->currentText(), "0.75");
        w->reject();
    });
}

TEST_F(ReasonCard, RefusalsComeInOrderAndAChangedCodeIsCheckedToo)
{
    insert(
        "INSERT INTO tblReasonMaster (ReasonCode, Description, LeaveCode, LeaveValue, Late, Early, ExcLunchHours, "
        "HoursWorked) VALUES ('OD1', 'ON DUTY', '', 0, 'Y', 'Y', 'N', 'Y'), "
        "('OD2', 'OUT DOOR', '', 0, 'Y', 'N', 'N', 'N')");
    edit({}, [&](FrmReasonCard* w) {
        const QString title = ui::kPayrollTitle;
        // Each expected message is queued before the click that raises it.
        messages->expect({"Reason code should not be empty.", false, ui::Answer::Ok, title, ui::Icon::None});
        w->CmdOk->click();
        // This code already clashes with OD1, yet the next refusal is about the empty name, which
        // shows that the name is checked before duplicates. Lower case still counts as the same
        // code.
        w->txtReasonCard->setText("od1");
        messages->expect({"Reason name should not be empty.", false, ui::Answer::Ok, title, ui::Icon::None});
        w->CmdOk->click();
        w->txtReasonDescription->setText("X");
        messages->expect({"Reason code already exists.", false, ui::Answer::Ok, title, ui::Icon::Exclamation});
        w->CmdOk->click();
        EXPECT_EQ(w->txtReasonDescription->text(), "X") << "the entry stays";
        w->reject();
    });
    // Modify: an unchanged code passes; one changed to another card's is
    // refused; a free code renames the card.
    edit("OD1", [&](FrmReasonCard* w) {
        w->txtReasonCard->setText("OD2");
        messages->expect("Reason code already exists.");
        w->CmdOk->click();
        // The refusal left the window open with the card unsaved, so the same session can go on to
        // a free code.
        w->txtReasonCard->setText("OD3");
        w->CmdOk->click();
    });
    // OD1 gone, OD3 carrying its values and a count still at 2 together show that the row was
    // renamed, not copied, and that the rejected Append added nothing.
    EXPECT_TRUE(stored("OD1").isEmpty());
    EXPECT_EQ(stored("OD3"), QStringList({"OD3", "ON DUTY", "", "0", "Y", "Y", "N", "Y"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblReasonMaster").toInt(), 2);
}

TEST_F(ReasonCard, AnEmptyLeaveMasterClosesTheWindowAsItIsShown)
{
    // Removes the two leave types that SetUp inserted.
    insert("DELETE FROM tblLeaveMaster");
    messages->expect({"Fill Your Leave Master First Then try to feed Reason Master", false, ui::Answer::Ok,
                      ui::kPayrollTitle, ui::Icon::Critical});
    FrmReasonCard w;
    // Already true before show(), so the decision to close is made while the window is being
    // constructed.
    EXPECT_TRUE(w.closesWhenShown());
    w.show();
    // Runs the event loop until the window is hidden or the wait times out, as the close need not
    // have happened by the time show() returns.
    QTRY_VERIFY(!w.isVisible());
}

}  // namespace
