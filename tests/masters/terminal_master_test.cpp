// The terminal master: purpose letters and in/out, the checks in order (a
// number in use does not stop the check of the exit terminal), and Modify.
#include "masters/frm_machine.h"
#include "masters_fixture.h"
#include "support/db_faults.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>

namespace {

using masters::frmmachine;
using test::MastersTest;

// Drives the terminal window through the browser, as the operator reaches it: edit() opens it for
// a new or a stored terminal and hands it to the test, and stored() reads back what the save left
// in the table.
class TerminalMaster : public MastersTest {
protected:
    void TearDown() override
    {
        // The module set is shared state that outlives the test, and it decides which purposes the
        // window offers, so it goes back to 0 for the tests that follow.
        shell::g().gintModuleSet = 0;
        MastersTest::TearDown();
    }
    // An empty number opens the window by Append, any other by Modify on the row showing that
    // number. The number must already be stored: if no row matches, the search ends on the last
    // row and Modify opens that one.
    void edit(const QString& number, const std::function<void(frmmachine*)>& drive)
    {
        browse(20, [&](masters::frmBrowse* b) {
            windows->onModal("frmmachine", [&](QDialog* d) { drive(qobject_cast<frmmachine*>(d)); });
            if (number.isEmpty()) {
                b->CmdAddnew->click();
                return;
            }
            for (int i = 0; i < b->rowCount(); ++i) {
                b->setCurrentRow(i);
                if (b->GrdBrowseText(0) == number)
                    break;
            }
            b->cmdModify->click();
        });
    }
    QString stored(const QString& number)
    {
        const auto r = conn().queryRow("SELECT * FROM tblmachine WHERE ID_NO = ?", {number});
        // Location, purpose letter and in/out joined into one text, as in "GATE 1|A|O". A number
        // that is not stored gives an empty text, which matches none of the wanted rows.
        return r ? r->text("LOCATION") + "|" + r->text("A_R") + "|" + r->text("IN_OUT") : QString();
    }
};

TEST_F(TerminalMaster, EachPurposeIsStoredWithItsLetters)
{
    struct Case {
        const char* number;
        const char* purpose;  // the option's caption
        const char* item;     // the canteen item
        bool out;
        // The row wanted, in the form stored() gives.
        const char* row;
    };
    // An attendance terminal keeps no in/out even after OUT was picked for a
    // door; only doors and gates keep one.
    const Case cases[] = {
        {"1", "Access", "", false, "GATE 1|A|I"},
        {"2", "Access", "", true, "GATE 1|A|O"},
        {"3", "Vehicle", "", false, "GATE 1|V|I"},
        {"4", "Attendance", "", true, "GATE 1|R|"},
        {"5", "Canteen", "Soft Drinks", false, "GATE 1|D|"},
        {"6", "Canteen", "Others", false, "GATE 1|O|"},
    };
    // The order of the cases counts: terminal 2 is an exit door at GATE 1 and is accepted because
    // terminal 1 has already been stored as the entry door there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        edit({}, [&](frmmachine* w) {
            w->txtidno->setText(c.number);
            w->txtloc->setText("GATE 1");
            // Access is picked first so that in/out is chosen as for a door, and the real purpose
            // comes after it. That is how case 4 arrives at Attendance with OUT still picked.
            w->optAccess->setChecked(true);
            (c.out ? w->Option4 : w->Option3)->setChecked(true);
            // The purpose is found by its caption. If a caption changed, Access would stay picked
            // and the stored letter would show it.
            for (QRadioButton* o : {w->optAccess, w->optAttendance, w->optCanteen, w->optVehicle})
                if (o->text() == c.purpose)
                    o->setChecked(true);
            if (*c.item)
                w->cboCanteenList->setCurrentText(c.item);
            w->Command1->click();
        });
        EXPECT_EQ(stored(c.number), c.row);
    }
    edit("5", [](frmmachine* w) {
        EXPECT_FALSE(w->txtidno->isEnabled()) << "the number cannot change";
        EXPECT_TRUE(w->optCanteen->isChecked());
        EXPECT_EQ(w->cboCanteenList->currentText(), "Soft Drinks");
        // isHidden tells whether the widget itself was hidden, whatever the state of the window
        // around it. A canteen terminal shows the item list and hides the frame that a door shows.
        EXPECT_FALSE(w->cboCanteenList->isHidden());
        EXPECT_TRUE(w->Frame2->isHidden());
        w->txtloc->setText("CANTEEN");
        w->optVehicle->setChecked(true);
        // A canteen terminal was stored without in/out, so one is picked here for the change to
        // Vehicle.
        w->Option3->setChecked(true);
        w->Command1->click();
    });
    EXPECT_EQ(stored("5"), "CANTEEN|V|I");
    edit("2", [](frmmachine* w) {
        EXPECT_TRUE(w->optAccess->isChecked());
        EXPECT_TRUE(w->Option4->isChecked());
        EXPECT_FALSE(w->Frame2->isHidden());
        w->reject();
    });
}

TEST_F(TerminalMaster, RefusalsInOrderAndTheExitCheckAfterADuplicate)
{
    // Terminal 7 stands at STORES but is for attendance, so it takes the number without counting
    // as an entry door.
    insert("INSERT INTO tblmachine (ID_NO, LOCATION, A_R, IN_OUT) VALUES ('7', 'STORES', 'R', '')");
    edit({}, [&](frmmachine* w) {
        messages->expect(
            {"Machine ID No. should not be empty. ", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::None});
        w->Command1->click();
        w->txtidno->setText("7");
        messages->expect(
            {"Machine Location should not be empty. ", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::None});
        w->Command1->click();
        // A number in use and an exit door at a place without an entry door:
        // both are said, and the number box is emptied.
        w->txtloc->setText("STORES");
        w->optAccess->setChecked(true);
        w->Option4->setChecked(true);
        messages->expect(
            {"Machine ID No. already exists.", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
        // Both messages come from the single click below, the number first and the exit door
        // second.
        messages->expect({"There is no IN machine at this Locatio. Cannot define a OUT machine", false, ui::Answer::Ok,
                          ui::kDefaultTitle, ui::Icon::None});
        w->Command1->click();
        EXPECT_EQ(w->txtidno->text(), "");
        EXPECT_EQ(messages->shown().back().title, ui::kDefaultTitle);
        // Once an entry door stands there, the exit door is accepted.
        insert("INSERT INTO tblmachine (ID_NO, LOCATION, A_R, IN_OUT) VALUES ('8', 'STORES', 'A', 'I')");
        // The refusal emptied just the number box. Location, Access and OUT are still as set
        // above, so a new number is enough to save "STORES|A|O".
        w->txtidno->setText("9");
        w->Command1->click();
    });
    EXPECT_EQ(stored("9"), "STORES|A|O");
}

TEST_F(TerminalMaster, ModuleSetsOfferThePurposesAndNumbersTakeDigitsOnly)
{
    const std::pair<int, QStringList> sets[] = {
        {1, {"Attendance"}}, {2, {"Access", "Attendance"}}, {3, {"Access", "Attendance", "Canteen", "Vehicle"}}};
    for (const auto& [set, offered] : sets) {
        // Set before the window is built, because the window is looked at straight after
        // construction with no further call.
        shell::g().gintModuleSet = set;
        frmmachine w;
        QStringList shown;
        // The window is never shown, so isVisible would be false for all four; isHidden picks out
        // the ones taken away. The captions are gathered in the order the sets above list them.
        for (QRadioButton* o : {w.optAccess, w.optAttendance, w.optCanteen, w.optVehicle})
            if (!o->isHidden())
                shown << o->text();
        EXPECT_EQ(shown, offered) << set;
        EXPECT_TRUE(w.optAttendance->isChecked());
    }
    frmmachine w;
    // Keys are sent one by one so that the box can turn them down: the letters are dropped and the
    // 3 no longer fits, which leaves "12".
    QTest::keyClicks(w.txtidno, "a1b23");
    EXPECT_EQ(w.txtidno->text(), "12");
}

TEST_F(TerminalMaster, ADatabaseErrorIsShownAndTheWindowStays)
{
    // Makes the INSERT fail with the text expected below, while the window's own checks still
    // pass.
    test::refuseWrites(conn(), "tblmachine", "INSERT");
    edit({}, [&](frmmachine* w) {
        w->txtidno->setText("1");
        w->txtloc->setText("GATE");
        messages->expect({"refused by the test", true, ui::Answer::Ok, ui::kPayrollTitle, {}});
        w->Command1->click();
        // QDialog gives 1 once accepted, so 0 means the failed save did not close the window.
        EXPECT_EQ(w->result(), 0);
        EXPECT_EQ(w->txtloc->text(), "GATE");
        // The window is still open after the error and has to be closed here for the browser to
        // carry on.
        w->reject();
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblmachine").toInt(), 0);
}

}  // namespace
