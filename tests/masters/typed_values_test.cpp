// What the operator types is what is stored: the piece rate and the shift
// times as typed, codes without blanks around them, and a stored text longer
// than its box saved back whole. The shift master tabs in its set order.
#include "masters/code_masters.h"
#include "masters/frm_code_masters.h"
#include "masters/frm_shift.h"
#include "masters_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace {

using test::MastersTest;

// Focus and Tab work only in the active window, so tests that walk through the boxes call this
// first. A failed ASSERT returns from this function alone; it marks the test as failed but does
// not stop it.
void activate(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Presses "{Home}" as the key and types everything else.
void type(QWidget* box, QString keys)
{
    while (!keys.isEmpty()) {
        if (keys.startsWith(QStringLiteral("{Home}"))) {
            QTest::keyClick(box, Qt::Key_Home);
            // Six is the length of "{Home}". The copy in `keys` is used up from the front until
            // nothing is left.
            keys.remove(0, 6);
        } else {
            QTest::keyClicks(box, keys.left(1));
            keys.remove(0, 1);
        }
    }
}

struct Typed {
    const char* keys;
    double stored;
};

// Lets GoogleTest print the keys typed when a case fails, instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Typed& t)
{
    return os << '"' << t.keys << '"';
}

// MastersTest is already a fixture, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second Test base.
class PieceRateTyping : public MastersTest, public ::testing::WithParamInterface<Typed> {};

// The rate box is entered with Tab from the description, as the operator
// moves through the window, or clicked and then Home pressed.
TEST_P(PieceRateTyping, StoresTheNumberTyped)
{
    for (const bool byTab : {true, false}) {
        // Both turns save the code P1, so the row of the first has to go before the second.
        insert("DELETE FROM tblPiece");
        masters::frmPieceMaster w;
        activate(&w);
        QTest::keyClicks(w.txtPieceCode, "p1");
        QTest::keyClicks(w.txtPieceName, "Collar");
        if (byTab) {
            w.txtPieceName->setFocus();
            QTest::keyClick(w.txtPieceName, Qt::Key_Tab);
        } else {
            w.mskPrate->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(w.mskPrate, Qt::Key_Home);
        }
        // keyClicks would reach the rate box even without focus, so this is what proves that Tab
        // from the description leads there.
        ASSERT_TRUE(w.mskPrate->hasFocus());
        type(w.mskPrate, QString::fromLatin1(GetParam().keys));
        // The text is put into the box's form when the box is left, so it is left before its text
        // is read. "01250" and "012.50" both mean 12.5, while "250" is 250 and not 2.50.
        QTest::keyClick(w.mskPrate, Qt::Key_Tab);
        EXPECT_EQ(w.mskPrate->text(), ui::numberForm(GetParam().stored, {3, 2})) << "shown in the box's form";
        w.cmdOK->click();
        EXPECT_DOUBLE_EQ(scalar("SELECT Prate FROM tblPiece WHERE Pcode = 'P1'").toDouble(), GetParam().stored)
            << (byTab ? "by Tab" : "by click and Home");
    }
}

// "###.##": three whole places, two decimals.
INSTANTIATE_TEST_SUITE_P(Keys, PieceRateTyping,
                         ::testing::Values(Typed{"12.5", 12.5}, Typed{"{Home}12.5", 12.5}, Typed{"7.25", 7.25},
                                           Typed{"012.50", 12.5}, Typed{"01250", 12.5}, Typed{"250", 250},
                                           Typed{".75", 0.75}, Typed{"", 0}));

TEST_F(MastersTest, AnUntouchedPieceRateStaysZero)
{
    masters::frmPieceMaster w;
    activate(&w);
    QTest::keyClicks(w.txtPieceCode, "p2");
    QTest::keyClicks(w.txtPieceName, "Cuff");
    // The box is entered and left with nothing typed; passing through must not change the zero.
    w.mskPrate->setFocus(Qt::TabFocusReason);
    w.txtPieceName->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.mskPrate->text(), "000.00");
    w.cmdOK->click();
    EXPECT_DOUBLE_EQ(scalar("SELECT Prate FROM tblPiece WHERE Pcode = 'P2'").toDouble(), 0);
}

TEST_F(MastersTest, CodesAreStoredWithoutBlanksAroundThemAndCompareSo)
{
    {
        masters::frmDivision w;
        QTest::keyClicks(w.txtDivisionCode, " s1");
        QTest::keyClicks(w.txtDivisionName, "Stores");
        w.cmdOK->click();
    }
    EXPECT_EQ(scalar("SELECT DivisionCode FROM tblDivision").toString(), "S1");
    // A blank in front, a blank behind and capitals all come down to the stored S1, so each
    // spelling is refused as a duplicate and the count below stays at one.
    for (const char* typed : {" s1", "s1 ", "S1"}) {
        masters::frmDivision w;
        QTest::keyClicks(w.txtDivisionCode, typed);
        QTest::keyClicks(w.txtDivisionName, "Spares");
        messages->expect(
            {"Section code already exists.", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Exclamation});
        w.cmdOK->click();
        messages->verify();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblDivision").toInt(), 1);

    // The bank code box keeps the case typed, not the blanks.
    {
        masters::frmBankInformation w;
        QTest::keyClicks(w.txtBankCode, " b1");
        QTest::keyClicks(w.txtBankName, "Halvern Co-operative");
        w.cmdOK->click();
    }
    // Compare " s1" above, which was stored as "S1": here the blank goes but the small letter
    // stays.
    EXPECT_EQ(scalar("SELECT BankCode FROM tblBankInformation").toString(), "b1");

    // The shift code likewise: "N1 " is the shift N1.
    insert("INSERT INTO tblShiftMaster (Shift) VALUES ('N1')");
    masters::frmShift shift;
    shift.txtShiftCode->setText("N1 ");
    messages->expect({"This Shift Code already exists in the table.", false, ui::Answer::Ok, ui::kPayrollTitle,
                      ui::Icon::Exclamation});
    shift.cmdOK->click();
}

TEST_F(MastersTest, AStoredTextLongerThanItsBoxIsShownAndSavedBackWhole)
{
    // The ESI local office takes 30 typed characters; the column holds 150.
    const QString office = QString("Employees' State Insurance Corporation, Sub-Regional Office, ") +
                           "Panchdeep Bhawan, Plot 12, Industrial Area Phase II, Halvern";
    // The text must be longer than the box takes by typing, or the test would show nothing.
    ASSERT_GT(office.size(), 30);
    insert("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME, ESILocalOffice) VALUES ('C01', 'Carrowby Mills', ?)",
           {office});
    browse(1, [&](masters::frmBrowse* b) {
        windows->onModal("frmCompany", [&](QDialog* d) {
            auto* w = qobject_cast<masters::frmCompany*>(d);
            // QLineEdit cuts a text set from code at its maximum length, so a plain limit on the
            // box would already have shortened the office here, and the save would have stored the
            // short form.
            EXPECT_EQ(w->txtESILocalOffice->text(), office);
            QTest::keyClicks(w->txtESILocalOffice, "x");
            EXPECT_EQ(w->txtESILocalOffice->text(), office) << "typing stops at the box's limit";
            // Another field is changed so that the new company name below proves the row was
            // really written, and the office came through that save whole.
            w->txtCompanyName->setText("Carrowby Textiles");
            w->cmdOK->click();
        });
        b->cmdModify->click();
    });
    EXPECT_EQ(scalar("SELECT ESILocalOffice FROM tblCompany WHERE COMPANYCODE = 'C01'").toString(), office);
    EXPECT_EQ(scalar("SELECT COMPANYNAME FROM tblCompany WHERE COMPANYCODE = 'C01'").toString(), "Carrowby Textiles");
}

TEST_F(MastersTest, ShiftMasterTabsInItsSetOrder)
{
    masters::frmShift w;
    activate(&w);
    EXPECT_TRUE(w.txtShiftCode->hasFocus()) << "a new shift opens on its code";
    // One full round starting after the code box: fourteen stops, the last being the code box
    // again.
    const QStringList expected = {"txtShiftLunchEndTime",
                                  "txtLunchDuration",
                                  "txtShiftLunchStartTime",
                                  "txtShiftHours",
                                  "txtShiftEndTime",
                                  "txtStartTime",
                                  "cmdCancel",
                                  "cmdOK",
                                  "ComboShiftPosition",
                                  "txtLunchDeduction",
                                  "txtOTDeduct",
                                  "txtOTStartAfter",
                                  "txtOTdeductAfter",
                                  "txtShiftCode"};
    QStringList walked;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The key goes to whatever holds the focus at that moment, so the walk follows the
        // window's own order and a wrong stop shows up in the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, expected);

    // Tabbing out of the start time reaches Cancel and leaves the text as typed.
    w.txtStartTime->setFocus(Qt::MouseFocusReason);
    // Selected first so that the 9 replaces the 00:00 already in the box.
    w.txtStartTime->selectAll();
    QTest::keyClicks(w.txtStartTime, "9");
    QTest::keyClick(w.txtStartTime, Qt::Key_Tab);
    EXPECT_TRUE(w.cmdCancel->hasFocus());
    EXPECT_EQ(w.txtStartTime->text(), "9");
}

// Keys typed into a time box and the minutes they must be stored as.
struct TypedTime {
    const char* keys;
    int minutes;
};

std::ostream& operator<<(std::ostream& os, const TypedTime& t)
{
    return os << '"' << t.keys << '"';
}

class ShiftTimeTyping : public MastersTest, public ::testing::WithParamInterface<TypedTime> {};

// Typed into "Overtime Start After", left with Tab, saved: the minutes stored.
TEST_P(ShiftTimeTyping, StoresTheTimeTyped)
{
    masters::frmShift w;
    activate(&w);
    QTest::keyClicks(w.txtShiftCode, "g");
    w.txtOTStartAfter->setFocus(Qt::TabFocusReason);
    type(w.txtOTStartAfter, QString::fromLatin1(GetParam().keys));
    // Tab leads to another time box, not to OK or Cancel, so the text is normalised before the
    // save.
    QTest::keyClick(w.txtOTStartAfter, Qt::Key_Tab);
    EXPECT_TRUE(w.txtOTdeductAfter->hasFocus());
    w.cmdOK->click();
    // The code typed as "g" is stored as G. A missing row would read as 0, which none of the cases
    // expects.
    EXPECT_EQ(scalar("SELECT OTSTARTAFTER FROM tblShiftMaster WHERE Shift = 'G'").toInt(), GetParam().minutes);
}

// A point separates hours and minutes just as a colon does: "1.30" is 90 minutes, not 1.3 hours.
// Four digits split in the middle, so "0130" is 90 too. A lone "2" is two hours, 120, and in "1:3"
// the 3 counts as tens of minutes, giving 01:30. "12:05" is 12 times 60 plus 5, or 725.
INSTANTIATE_TEST_SUITE_P(Keys, ShiftTimeTyping,
                         ::testing::Values(TypedTime{"1:30", 90}, TypedTime{"0130", 90}, TypedTime{"1.30", 90},
                                           TypedTime{"01:30", 90}, TypedTime{"2", 120}, TypedTime{"12:05", 725},
                                           TypedTime{"{Home}1:3", 90}));

}  // namespace
