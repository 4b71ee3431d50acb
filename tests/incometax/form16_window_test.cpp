// The worksheet windows: opening, paging and its messages, typing, the
// formats on leaving a box, hover colours, accept and delete.
#include "incometax/form16_store.h"
#include "incometax/frm_form16.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "support/db_faults.h"
#include "support/program_test.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using incometax::Form16Window;

// Fixture for tests that work a real worksheet window on a test database. A test prepares rows and
// expected messages, passes open() a function that types and clicks in the window, and checks the
// stored rows once the window is done with.
class Form16WindowTest : public test::DbTest {
protected:
    // A login that reaches every employee, and the employee E1 the tests
    // type.
    void SetUp() override
    {
        // The base set-up has to come first, because the insert below already uses conn().
        test::DbTest::SetUp();
        // These filters are global and outlive a test. One test below narrows the department
        // filter, and setting both again here keeps that from reaching the next test.
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
        conn().execute("INSERT INTO tblEmployee (PAYCODE, EMPNAME) VALUES ('E1', 'A')");
    }

    // Opens the window by name and works it while it is shown.
    void open(const char* name, std::function<void(Form16Window*)> work)
    {
        // A window that could not be driven is recorded as a failure, but the test goes on to its
        // remaining checks.
        EXPECT_TRUE(windows->drive<Form16Window>(name, work));
    }

    // Replaces the whole text of a box. The text goes in as single key events, so the key filter
    // and the typing rules see it as they would a user's; an empty text just clears the box. The
    // name must exist in the window opened, since box() gives null for one that does not and the
    // pointer is used unchecked.
    static void type(Form16Window* w, const char* box, const char* text)
    {
        QLineEdit* b = w->box(box);
        b->clear();
        QTest::keyClicks(b, text);
    }
    // Runs the formatting done on leaving a box. The event is sent straight to the box and handled
    // before sendEvent returns, so it does not matter whether the box really held the focus.
    static void leave(Form16Window* w, const char* box)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w->box(box), &out);
    }
    // Reads the button's own palette, where the hover colour is set, so no painting is needed to
    // check it.
    static QColor colour(QPushButton* b) { return b->palette().color(QPalette::Button); }
};

TEST_F(Form16WindowTest, OpeningShowsPageOneOfTheYear)
{
    // Exactly one row, because loadForm16Constants gives nothing when the table holds two.
    conn().execute(
        "INSERT INTO pay_form16_setup (id_no, Surcharge, Qualifyrate, womentaxded) VALUES (1, 10, 20, 5000)");
    for (const char* name : {"frmForm16", "frmForm16Final"}) {
        open(name, [](Form16Window* w) {
            EXPECT_EQ(w->windowTitle(), "Form 16 (Page 1 of 3)");
            EXPECT_EQ(w->page(), 1);
            EXPECT_FALSE(w->cmdDelete->isEnabled());
            // The opening period follows the calendar year alone, whatever the month. On any day
            // of 2025 it runs from 1 April 2025 to 1 March 2026, with assessment years 2026 and
            // 2027.
            const int year = QDate::currentDate().year();
            EXPECT_EQ(w->dtpDateFrom->date(), QDate(year, 4, 1));
            // The last month is held as its first day, so a full year ends on 1 March and not on
            // the 31st.
            EXPECT_EQ(w->dtpDateTo->date(), QDate(year + 1, 3, 1));
            EXPECT_EQ(w->box("txtAssessYear1")->text(), QString::number(year + 1));
            EXPECT_EQ(w->box("txtAssessYear2")->text(), QString::number(year + 2));
            EXPECT_DOUBLE_EQ(w->sheet().constants.surchargeRate, 10);
            EXPECT_DOUBLE_EQ(w->sheet().constants.womenTaxDeduction, 5000);
            EXPECT_EQ(w->selColor16, Form16Window::kHoverColor);
            // The tuition box belongs to the proposed window alone. Comparing the two conditions
            // checks both windows at once: present in frmForm16, null in frmForm16Final.
            EXPECT_EQ(w->box("txtTutionFees") != nullptr, w->objectName() == "frmForm16");
            // The period's pickers decide the year a worksheet is stored under.
            w->dtpDateFrom->setDate(QDate(2004, 4, 1));
            // Changing From moves To to the last month of that year and the assessment years with
            // it, so a test that wants another To must set From first.
            EXPECT_EQ(w->dtpDateTo->date(), QDate(2005, 3, 1));
            EXPECT_EQ(w->box("txtAssessYear1")->text(), "2005");
            w->dtpDateTo->setDate(QDate(2006, 3, 1));
            // The stored year joins the years of the two pickers as they stand, 2004 and 2006
            // here; nothing forces them to be consecutive.
            EXPECT_EQ(w->sheet().accountingYear(), "20042006");
        });
    }
}

TEST_F(Form16WindowTest, PagingAndItsChecks)
{
    messages->expect(
        {"No paycode specified. Cannot show the next page...", false, ui::Answer::Ok, {}, ui::Icon::Information});
    messages->expect({"Please process your query first. Cannot show the next page now",
                      false,
                      ui::Answer::Ok,
                      {},
                      ui::Icon::Information});
    open("frmForm16Final", [](Form16Window* w) {
        // Blanks alone count as no paycode, so the first message comes and the page stays.
        type(w, "txtPaycode", "   ");
        w->cmdNext->click();
        EXPECT_EQ(w->page(), 1);
        // The paycode now passes, but the worksheet has no figures yet, which brings the second
        // message.
        type(w, "txtPaycode", "E1");
        w->cmdNext->click();
        EXPECT_EQ(w->page(), 1);
        type(w, "txtBasicB", "1000");  // the split fills line 1
        EXPECT_EQ(w->box("txtGross")->text(), "1000.00");
        w->cmdNext->click();
        EXPECT_EQ(w->page(), 2);
        EXPECT_EQ(w->windowTitle(), "Form 16 (Page 2 of 3)");
        w->cmdNext2->click();
        EXPECT_EQ(w->page(), 3);
        EXPECT_EQ(w->windowTitle(), "Form 16 (Page 3 of 3)");
        w->cmdBack2->click();
        EXPECT_EQ(w->page(), 2);
        w->cmdBack->click();
        EXPECT_EQ(w->page(), 1);
        EXPECT_EQ(w->windowTitle(), "Form 16 (Page 1 of 3)");
    });
    messages->verify();
}

TEST_F(Form16WindowTest, TypingRunsTheRulesAndTheKeyFilter)
{
    open("frmForm16", [](Form16Window* w) {
        type(w, "txtMediclaim", "12.5.3");  // the second point is refused
        EXPECT_EQ(w->box("txtMediclaim")->text(), "12.53");
        EXPECT_EQ(w->box("txtMediclaimD")->text(), "12.53");  // its rule ran
        type(w, "txtDonation", "a");
        EXPECT_EQ(w->box("txtDonation")->text(), "");
        type(w, "txtHraActPayed", "x1");  // a free box takes any key
        EXPECT_EQ(w->box("txtHraActPayed")->text(), "x1");
        EXPECT_TRUE(w->txtSum5->isReadOnly());
        EXPECT_FALSE(w->box("txtCompName")->isEnabled());
        // isHidden() is true just for a widget hidden itself. Checking isVisible() instead would
        // also pass for a box whose page is merely not showing.
        EXPECT_TRUE(w->box("txt9DMatter")->isHidden());
    });
}

TEST_F(Form16WindowTest, FormatsOnLeavingABoxByWindow)
{
    // The format depends on box and window. A bonus of 5 becomes 5.00 in the proposed window and
    // stays 5 in the final one; left empty in the proposed window it stays empty, where an empty
    // mediclaim becomes 0.00.
    const struct {
        const char* window;
        const char* box;
        const char* typed;
        const char* left;
    } cases[] = {
        {"frmForm16", "txtMediclaim", "", "0.00"},   {"frmForm16Final", "txtMediclaim", "", "0.00"},
        {"frmForm16", "txtIncOther", "7", "7.00"},   {"frmForm16", "txtBonusB", "", ""},
        {"frmForm16", "txtBonusB", "5", "5.00"},     {"frmForm16Final", "txtBonusB", "5", "5"},
        {"frmForm16", "txtTaxDeducted", "", "0.00"}, {"frmForm16Final", "txtTaxDeducted", "9", "9"},
        {"frmForm16", "txtSec89", "3.5", "3.50"},    {"frmForm16", "txtHraActPayed", "4", "4"},
    };
    for (const auto& c : cases) {
        // A new window for each case, so that no text or format carries over from the case before.
        open(c.window, [&c](Form16Window* w) {
            type(w, c.box, c.typed);
            leave(w, c.box);
            EXPECT_EQ(w->box(c.box)->text(), c.left) << c.window << " " << c.box;
        });
    }
}

TEST_F(Form16WindowTest, HoverHighlightsTheLastButtonOnly)
{
    open("frmForm16", [](Form16Window* w) {
        // No Leave event is sent in this test: a button loses its highlight when another one is
        // entered or when the mouse moves over the page behind it.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w->cmdNext, &enter);
        EXPECT_EQ(colour(w->cmdNext), Form16Window::kHoverColor);
        QApplication::sendEvent(w->cmdClose, &enter);
        EXPECT_EQ(colour(w->cmdClose), Form16Window::kHoverColor);
        EXPECT_EQ(colour(w->cmdNext), Form16Window::kPlainColor);
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // Page 1 is still showing, yet a move sent to the frame of page 2 resets the button too,
        // so the reset does not depend on the page in view.
        QApplication::sendEvent(w->fraPage2, &move);
        EXPECT_EQ(colour(w->cmdClose), Form16Window::kPlainColor);
        QApplication::sendEvent(w->cmdAccept, &enter);
        QApplication::sendEvent(w, &move);  // the surface of page 1
        EXPECT_EQ(colour(w->cmdAccept), Form16Window::kPlainColor);
    });
}

TEST_F(Form16WindowTest, AcceptStoresAndEmptiesTheWindow)
{
    // The first message answers the Accept without a paycode, the second the Process Query on the
    // window that a successful Accept has emptied.
    messages->expect(incometax::kNoPaycodeToStore);
    messages->expect("Paycode not available in master...");  // an emptied window names nobody
    open("frmForm16Final", [](Form16Window* w) {
        type(w, "txtBasicB", "5000");
        w->cmdAccept->click();  // no paycode: kept
        EXPECT_EQ(w->box("txtBasicB")->text(), "5000");
        type(w, "txtPaycode", "E1");
        type(w, "txt13GMatter", "It's \"ours\"");
        // Accept is pressed from page 3, which shows that storing also brings the window back to
        // page 1.
        w->cmdNext->click();
        w->cmdNext2->click();
        w->cmdAccept->click();
        EXPECT_EQ(w->page(), 1);
        EXPECT_EQ(w->box("txtPaycode")->text(), "");
        EXPECT_EQ(w->box("txtBasicB")->text(), "");
        w->cmdProcess->click();
    });
    messages->verify();
    // The test leaves the pickers alone, so the row lies under the opening period: in 2025 the key
    // is "20252026".
    const int year = QDate::currentDate().year();
    const auto row = incometax::findForm16(conn(), incometax::Form16Kind::Final, "E1",
                                           QString::number(year) + QString::number(year + 1));
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->number("BASICB"), 5000);
    EXPECT_DOUBLE_EQ(row->number("GROSS"), 5000);
    EXPECT_EQ(row->text("MATTER13G"), "It's \"ours\"");
}

// A description box stores its text as typed, an empty text included,
// whether it was never touched or typed into and emptied, on the insert and
// on the update alike.
TEST_F(Form16WindowTest, AcceptStoresEveryDescriptionAsText)
{
    const int year = QDate::currentDate().year();
    const QString accYear = QString::number(year) + QString::number(year + 1);
    for (const char* name : {"frmForm16", "frmForm16Final"}) {
        // The name is a plain char pointer; without QByteArray the comparison would be of
        // addresses, not of text.
        const QString table = incometax::form16Table(QByteArray(name) == "frmForm16" ? incometax::Form16Kind::Proposed
                                                                                     : incometax::Form16Kind::Final);
        // MATTER9D, MATTER13G, MATTERA88A and MATTERB88A as stored.
        auto expectStored = [&](const QStringList& texts, const char* when) {
            const auto row = conn().queryRow("SELECT MATTER9D, MATTER13G, MATTERA88A, MATTERB88A FROM " + table +
                                                 " WHERE PAYCODE = 'E1' AND ACC_YEAR = ?",
                                             {accYear});
            // ASSERT leaves just this lambda when the row is missing, so the window's remaining
            // steps still run.
            ASSERT_TRUE(row) << name << " " << when;
            for (int c = 0; c < 4; ++c) {
                // A NULL also reads as an empty string, so the text comparison below could not
                // tell it from a stored empty text.
                EXPECT_FALSE(row->value(c).isNull()) << name << " " << when << " " << c;
                EXPECT_EQ(row->value(c).toString(), texts[c]) << name << " " << when << " " << c;
            }
        };
        open(name, [&](Form16Window* w) {
            type(w, "txtPaycode", "E1");
            type(w, "txt13GMatter", "Trust");
            type(w, "txt88AMatterA", "Relief");
            // Six backspaces for the six letters of "Relief", so the box is emptied by keys as a
            // user would do it. The 9D and second 88A boxes stay untouched for comparison.
            QTest::keyClicks(w->box("txt88AMatterA"), QString(6, QChar(u'\b')));
            EXPECT_EQ(w->box("txt88AMatterA")->text(), "");
            w->cmdAccept->click();
            expectStored({"", "Trust", "", ""}, "inserted");
            // The first Accept emptied the window. Typing the same paycode in the same period
            // finds the stored row, so this Accept updates it and "Trust" gives way to an empty
            // text.
            type(w, "txtPaycode", "E1");
            w->cmdAccept->click();
            expectStored({"", "", "", ""}, "updated");
        });
    }
}

TEST_F(Form16WindowTest, DeleteAsksAndEmptiesEitherWay)
{
    const QString year =
        QString::number(QDate::currentDate().year()) + QString::number(QDate::currentDate().year() + 1);
    // Stored under the window's opening period, since Delete goes by the paycode and the year of
    // the pickers.
    conn().execute("INSERT INTO pay_form16data (PAYCODE, ACC_YEAR, GROSS) VALUES ('E1', ?, 100)", {year});
    // The question is answered No in the first pass of the loop and Yes in the second; both passes
    // must end with an empty window and Delete disabled.
    messages->expect({"Are you sure to delete this record ?", false, ui::Answer::No, {}, ui::Icon::Information});
    messages->expect({"Are you sure to delete this record ?", false, ui::Answer::Yes, {}, ui::Icon::Information});
    open("frmForm16", [](Form16Window* w) {
        for (int i = 0; i < 2; ++i) {
            type(w, "txtPaycode", "E1");
            type(w, "txtGross", "100");
            w->cmdDelete->setEnabled(true);  // as a stored row found would leave it
            w->cmdDelete->click();
            EXPECT_EQ(w->box("txtPaycode")->text(), "");
            EXPECT_FALSE(w->cmdDelete->isEnabled());
        }
    });
    messages->verify();
    // No must be the preselected answer, so that a stray Enter does not delete the row.
    EXPECT_EQ(messages->shown().back().defaultAnswer, ui::Answer::No);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_form16data").toInt(), 0);
}

// A failed store shows the driver's words and keeps what was typed.
TEST_F(Form16WindowTest, AFailedAcceptKeepsTheWorksheet)
{
    // Without its table the store fails in the database itself, after the paycode check has
    // passed.
    conn().execute("DROP TABLE pay_form16dataF");
    messages->expectContaining("form16data");
    open("frmForm16Final", [](Form16Window* w) {
        type(w, "txtPaycode", "E1");
        type(w, "txtBasicB", "700");
        w->cmdAccept->click();
        EXPECT_EQ(w->box("txtPaycode")->text(), "E1");
        // The worked-out line survives along with the typed boxes.
        EXPECT_EQ(w->box("txtGross")->text(), "700.00");
    });
    messages->verify();
}

// The proposed line 15 reads the employee's band; a read that fails is shown
// and the line is worked out without a band.
TEST_F(Form16WindowTest, TheEmployeesBandOnLineFifteen)
{
    conn().execute("UPDATE tblEmployee SET SEX = 'F' WHERE PAYCODE = 'E1'");
    conn().execute(
        "INSERT INTO pay_tdstaxsetup (Snno, ServiceTax, Surcharge, EductionTax, ChargeOn, EmployeeType) "
        "VALUES ('001', 5, 10, 2, 'T', 'F')");
    open("frmForm16", [this](Form16Window* w) {
        type(w, "txtPaycode", "E1");
        type(w, "txtTotalTax", "10000");  // line 12 alone does not reach line 15
        type(w, "txtSec89", "1");
        // line 15 = 10000 − 1 = 9999; no surcharge at a total income of 0;
        // service tax round(5 % of 9999 = 499.95) = 500; cess round(2 % of 9999
        // = 199.98) = 200, added: 9999 + 200
        EXPECT_EQ(w->box("txtSum9")->text(), "9999.00");
        EXPECT_EQ(w->box("txtserviceTax")->text(), "500.00");
        EXPECT_EQ(w->box("txtEducationTax")->text(), "200.00");
        EXPECT_EQ(w->box("txtSum10")->text(), "10199.00");
        // The table goes while the window is open, so the next change on the sheet has to meet the
        // failing read; a band kept from before would hide it.
        conn().execute("DROP TABLE pay_tdstaxsetup");
        messages->expectContaining("tdstaxsetup");
        type(w, "txtSec89", "5");  // line 15 9995, no band: nothing added
        EXPECT_EQ(w->box("txtserviceTax")->text(), "0.00");
        EXPECT_EQ(w->box("txtSum10")->text(), "9995.00");
    });
    messages->verify();
}

// A login narrowed to some employees asks whether the paycode typed is
// within it before his band is read. A check that fails is said as the
// band's own read is, never taken for an employee without a band.
TEST_F(Form16WindowTest, ALoginCheckThatFailsOnLineFifteenIsSaid)
{
    conn().execute("UPDATE tblEmployee SET SEX = 'F', DEPARTMENTCODE = 'D1' WHERE PAYCODE = 'E1'");
    conn().execute(
        "INSERT INTO pay_tdstaxsetup (Snno, ServiceTax, Surcharge, EductionTax, ChargeOn, EmployeeType) "
        "VALUES ('001', 5, 10, 2, 'T', 'F')");
    // E1 was put in department D1 above, so he is within the narrowed login and his band is still
    // found at first.
    shell::g().gstrEmpDeptFilter = shell::LoginFilterState::of("tblEmployee", "DepartmentCode", {"D1"});
    db::Connection other("second workstation");
    other.open(conn().settings());
    open("frmForm16", [&](Form16Window* w) {
        type(w, "txtPaycode", "E1");
        type(w, "txtTotalTax", "10000");
        type(w, "txtSec89", "1");
        // As above: service tax round(5 % of 9999) = 500 from his band.
        EXPECT_EQ(w->box("txtserviceTax")->text(), "500.00");
        // Declared inside the work function, so the table stays away through the typing and the
        // checks that follow.
        test::TablesAway away(other, {"tblEmployee"});
        messages->expectContaining(QString());
        type(w, "txtSec89", "5");
        // Verified here, while the window is still open, so the message is tied to this typing and
        // not to the closing.
        messages->verify();
        // Stops before back() is called on an empty list.
        ASSERT_FALSE(messages->shown().empty());
        const QString text = messages->shown().back().text;
        EXPECT_TRUE(text.contains("tblEmployee", Qt::CaseInsensitive)) << text.toStdString();
    });
    messages->verify();
}

TEST_F(Form16WindowTest, CloseStoresNothing)
{
    open("frmForm16", [](Form16Window* w) {
        type(w, "txtPaycode", "E1");
        type(w, "txtBasicB", "100");
        w->cmdClose->click();
    });
    // Both a paycode and a figure were typed, enough for an Accept to store, so a count of zero
    // shows that Close does not store on its own.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_form16data").toInt(), 0);
}

}  // namespace
