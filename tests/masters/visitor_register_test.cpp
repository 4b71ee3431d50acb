// The visitor register: a card issued with the window's times, the latest
// issue corrected or deleted through the question window, and the address
// kept in one layout.
#include "masters/frm_visitor.h"
#include "masters_fixture.h"
#include "support/db_faults.h"
#include "support/written_elsewhere.h"

#include <QCheckBox>

namespace {

using masters::frmVisitor;
using masters::frmVisitorMsg;
using test::MastersTest;

// Fixture that pins the window's clock and works on real rows of tblVisitor. The order inside a
// test matters: at() comes before the window is built, and answer() before the click that raises
// the question. issue() plants rows without going through the window, and issues() reads back what
// is stored.
class VisitorRegister : public MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before anything else is set up.
        if (IsSkipped())
            return;
        // Every test starts on 6 May 2024 at 10:15. A test that needs another moment calls at()
        // again before it builds its window.
        at({2024, 5, 6}, {10, 15});
        // The answer is a global, so it is cleared before and after each test to keep one test's
        // reply out of the next.
        masters::gintVisitorAnswer = 0;
    }
    void TearDown() override
    {
        // The clock is global too. An empty function replaces the pinned one, so a fixed time does
        // not outlive the test.
        masters::setVisitorClock({});
        masters::gintVisitorAnswer = 0;
        MastersTest::TearDown();
    }
    void at(const QDate& day, const QTime& time)
    {
        const QDateTime now(day, time);
        // The moment is captured by value because the function is called long after at() has
        // returned. Time therefore stands still during a test.
        masters::setVisitorClock([now] { return now; });
    }
    // Stores an issue valid for one hour: from 09:00, adding 3600 seconds gives 10:00.
    void issue(const QString& card, const QDateTime& from, const QString& purpose)
    {
        insert(
            "INSERT INTO tblVisitor (VisitorName, CardNo, Purpose, Address, ValidFrom, ValidTo) "
            "VALUES ('R SEN', ?, ?, 'OLD ROAD', ?, ?)",
            {card, purpose, from, from.addSecs(3600)});
    }
    // The next question is answered with this button (0: closed by its frame).
    void answer(int button)
    {
        // The handler runs only when a dialog named frmVisitorMsg opens, by which time this call
        // has returned. That is why the button is captured by value.
        windows->onModal("frmVisitorMsg", [button](QDialog* d) {
            auto* q = qobject_cast<frmVisitorMsg*>(d);
            // 1 presses Edit, 2 presses Delete and any other number but 0 presses Cancel; the
            // tests use 3 for that.
            if (button == 0)
                q->reject();
            else
                (button == 1 ? q->cmdEdit : button == 2 ? q->cmdDelete : q->cmdCancel)->click();
        });
    }
    // One line per issue of the card, oldest first, such as "06 10:15-06 11:15 DELIVERY". The day
    // is printed on both sides so that a card running past midnight shows. Seconds are left out.
    QStringList issues(const QString& card)
    {
        QStringList out;
        for (const db::Row& r : conn().query("SELECT * FROM tblVisitor WHERE CardNo = ? ORDER BY ValidFrom", {card}))
            out << r.dateTime("ValidFrom").toString("dd HH:mm") + "-" + r.dateTime("ValidTo").toString("dd HH:mm") +
                       " " + r.text("Purpose");
        return out;
    }
};

TEST_F(VisitorRegister, ANewIssueIsValidForTheHourFromOpening)
{
    frmVisitor w;
    EXPECT_EQ(w.windowTitle(), "Visitor Master");
    EXPECT_EQ(w.txtValidFromTime->text(), "10:15");
    EXPECT_EQ(w.txtValidTillTime->text(), "11:15");
    w.txtCardIssued->setText("V001");
    // The spaces around the name must be gone from the stored row.
    w.txtName->setText("  A RAO ");
    w.txtPurpose->setText("DELIVERY");
    w.txtAddress1->setText("12 MILL LANE");
    w.txtAddress2->setText("HALVERN");
    w.cmdSave->click();
    EXPECT_EQ(issues("V001"), QStringList({"06 10:15-06 11:15 DELIVERY"}));
    const auto row = conn().queryRow("SELECT * FROM tblVisitor WHERE CardNo = 'V001'");
    EXPECT_EQ(row->text("VisitorName"), "A RAO");
    // The two address boxes share one column: the first is padded to 50 characters and the second
    // follows. "12 MILL LANE" has 12 characters, so 38 spaces come before HALVERN.
    EXPECT_EQ(row->text("Address"), QString("12 MILL LANE").leftJustified(50) + "HALVERN");
    EXPECT_EQ(w.txtCardIssued->text(), "") << "back to a new entry";
    EXPECT_FALSE(w.chkNewEdit->isChecked());
}

TEST_F(VisitorRegister, OpenedLateTheCardRunsPastMidnight)
{
    at({2024, 5, 6}, {23, 30});
    frmVisitor w;
    // The box holds a time without a date, so the save has to work out that 00:30 belongs to the
    // 7th.
    EXPECT_EQ(w.txtValidTillTime->text(), "00:30");
    w.txtCardIssued->setText("V002");
    w.cmdSave->click();
    // No purpose was typed, which is why the expected line ends in a space.
    EXPECT_EQ(issues("V002"), QStringList({"06 23:30-07 00:30 "})) << "valid until 00:30 the next day";
}

TEST_F(VisitorRegister, EditingTheLatestIssueOfAnEarlierDayRewritesIt)
{
    // Two issues of one card: only the later one may be loaded and rewritten, and AUDIT has to
    // come through unchanged.
    issue("V003", {{2024, 5, 3}, {9, 0}}, "AUDIT");
    issue("V003", {{2024, 5, 4}, {14, 0}}, "MEETING");
    insert("UPDATE tblVisitor SET Address = ? WHERE Purpose = 'MEETING'",
           {QString("4 STATION ROAD").leftJustified(50) + "KELLING"});
    frmVisitor w;
    w.txtCardIssued->setText("V003");
    answer(1);
    w.chkNewEdit->click();
    EXPECT_EQ(w.txtPurpose->text(), "MEETING");
    EXPECT_EQ(w.txtAddress1->text(), "4 STATION ROAD");
    EXPECT_EQ(w.txtAddress2->text(), "KELLING");
    EXPECT_EQ(w.txtValidFromTime->text(), "14:00");
    // The card and the start time find the stored row, so both are locked while it is being
    // corrected.
    EXPECT_FALSE(w.txtCardIssued->isEnabled());
    EXPECT_FALSE(w.txtValidFromTime->isEnabled());
    w.txtPurpose->setText("INTERVIEW");
    // Only a time is typed here. It has to be joined to the issue's own day, the 4th, and not to
    // the clock's day, the 6th.
    w.txtValidTillTime->setText("16:30");
    w.cmdSave->click();
    // The issue of the 4th is found by its own ValidFrom, two days before the
    // save; its address comes back as it was loaded.
    EXPECT_EQ(issues("V003"), QStringList({"03 09:00-03 10:00 AUDIT", "04 14:00-04 16:30 INTERVIEW"}));
    EXPECT_EQ(conn().queryRow("SELECT Address FROM tblVisitor WHERE Purpose = 'INTERVIEW'")->text("Address"),
              QString("4 STATION ROAD").leftJustified(50) + "KELLING");
    // The save ends the correction, so the card box opens again.
    EXPECT_TRUE(w.txtCardIssued->isEnabled());

    // The next save is a new issue again.
    w.txtCardIssued->setText("V003");
    w.txtPurpose->setText("RETURN");
    w.cmdSave->click();
    EXPECT_EQ(issues("V003").size(), 3);
}

// An issue another program stored with a fraction of a second is found by
// the ValidFrom the window read, to be corrected or deleted.
TEST_F(VisitorRegister, AnIssueStoredWithAFractionIsCorrectedOrDeleted)
{
    struct Case {
        int button;
        QStringList left;
    };
    const Case cases[] = {
        {1, {"04 14:00-04 16:30 INTERVIEW"}},
        {2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Both cases use the same database, so the table is emptied before the row is planted.
        // ValidFrom is written as text to carry its 250 milliseconds; an equality test against
        // 14:00:00 would miss the row.
        test::writeElsewhere(conn(), {"DELETE FROM tblVisitor",
                                      "INSERT INTO tblVisitor (VisitorName, CardNo, Purpose, Address, ValidFrom, "
                                      "ValidTo) VALUES ('R SEN', 'V008', 'MEETING', 'OLD ROAD', "
                                      "'2024-05-04 14:00:00.250', '2024-05-04 15:00:00')"});
        frmVisitor w;
        w.txtCardIssued->setText("V008");
        answer(c.button);
        w.chkNewEdit->click();
        if (c.button == 1) {
            w.txtPurpose->setText("INTERVIEW");
            w.txtValidTillTime->setText("16:30");
            w.cmdSave->click();
        }
        EXPECT_EQ(issues("V008"), c.left);
    }
}

TEST_F(VisitorRegister, TheQuestionsOtherAnswers)
{
    issue("V004", {{2024, 5, 3}, {9, 0}}, "AUDIT");
    issue("V004", {{2024, 5, 4}, {9, 0}}, "MEETING");
    {
        SCOPED_TRACE("delete");
        frmVisitor w;
        w.txtCardIssued->setText("V004");
        answer(2);
        w.chkNewEdit->click();
        EXPECT_EQ(issues("V004"), QStringList({"03 09:00-03 10:00 AUDIT"})) << "only the latest issue goes";
        EXPECT_EQ(w.txtCardIssued->text(), "");
        // The boxes keep the deleted issue's 09:00 and 10:00. The clock would have given 10:15 and
        // 11:15.
        EXPECT_EQ(w.txtValidFromTime->text(), "09:00");
        EXPECT_EQ(w.txtValidTillTime->text(), "10:00");
        EXPECT_TRUE(w.chkNewEdit->isChecked());
    }
    // Cancel and closing the frame both uncheck the box, so the save that follows inserts a row.
    // One issue is left after the delete, and one more from each pass makes three.
    for (int button : {3, 0}) {
        SCOPED_TRACE(button);
        frmVisitor w;
        w.txtCardIssued->setText("V004");
        w.txtName->setText("SOMEONE");
        answer(button);
        w.chkNewEdit->click();
        EXPECT_FALSE(w.chkNewEdit->isChecked());
        if (button == 3) {
            EXPECT_EQ(w.txtName->text(), "");
            EXPECT_EQ(w.txtValidFromTime->text(), "09:00");
        }
        w.txtCardIssued->setText("V004");
        w.cmdSave->click();
    }
    EXPECT_EQ(issues("V004").size(), 3) << "after either answer a save makes a new issue";
}

TEST_F(VisitorRegister, ACardNeverIssuedLeavesTheBoxChecked)
{
    // No answer is arranged because no question should come: without an issue there is nothing to
    // edit or delete.
    frmVisitor w;
    w.txtCardIssued->setText("V999");
    w.chkNewEdit->click();
    EXPECT_TRUE(w.chkNewEdit->isChecked());
    EXPECT_TRUE(w.txtCardIssued->isEnabled());
}

TEST_F(VisitorRegister, TwoIssuesOfTheSameMinuteAreNeitherEditedNorDeleted)
{
    // The issue of the 3rd is a single row, but it must not be taken in place of the tied pair of
    // the 6th.
    issue("V006", {{2024, 5, 3}, {9, 0}}, "AUDIT");
    issue("V006", {{2024, 5, 6}, {10, 0}}, "FIRST");
    issue("V006", {{2024, 5, 6}, {10, 0}}, "SECOND");
    const QStringList before = issues("V006");

    frmVisitor w;
    w.txtCardIssued->setText("V006");
    w.chkNewEdit->click();  // no question: the latest issue is not one row
    EXPECT_TRUE(w.chkNewEdit->isChecked());
    EXPECT_TRUE(w.txtCardIssued->isEnabled());
    EXPECT_EQ(issues("V006"), before);

    // The same two rows met by a delete or a correction prepared before the
    // second issue arrived: neither row is touched.
    const QDateTime minute({2024, 5, 6}, {10, 0});
    // The window stops at the tie, so deleteIssue and saveVisitor are called directly, with 10:00
    // as the start that both rows share.
    const masters::VisitorIssue read{{}, minute, minute};
    EXPECT_FALSE(masters::deleteIssue(conn(), "V006", read));
    ui::Entry corrected = masters::visitorBinding().initial();
    corrected["txtCardIssued"] = "V006";
    corrected["txtPurpose"] = "CHANGED";
    corrected["txtValidTillTime"] = "12:00";
    // The result of the save is not looked at; the unchanged rows are the proof.
    masters::saveVisitor(conn(), corrected, minute, read);
    EXPECT_EQ(issues("V006"), before);
}

TEST_F(VisitorRegister, ABadTimeOrAFailingSaveKeepsTheEntry)
{
    frmVisitor w;
    w.txtCardIssued->setText("V005");
    w.txtValidTillTime->setText("25:00");
    // The expected message has to be registered before the click that raises it. The space at its
    // end is part of the text.
    messages->expect("Time is not valid, format is HH:MM ");
    w.cmdSave->click();
    EXPECT_TRUE(issues("V005").isEmpty());
    // With a valid time the save gets as far as its INSERT, which the next line makes fail.
    w.txtValidTillTime->setText("11:00");
    test::refuseWrites(conn(), "tblVisitor", "INSERT");
    messages->expect({"refused by the test", true, ui::Answer::Ok, ui::kPayrollTitle, {}});
    w.cmdSave->click();
    // The card is still in its box after the failure, so the entry can be saved again without
    // retyping.
    EXPECT_EQ(w.txtCardIssued->text(), "V005");
}

}  // namespace
