// The master browser: its buttons by user type, rows and the alternate
// database, Find, the login filters on its lists, and deleting users.
#include "masters_fixture.h"

#include "attendance/corporate_policy.h"
#include "masters/frm_browse.h"
#include "masters/frm_code_masters.h"
#include "shell/passwords.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

using test::MastersTest;

// Opens the master browser on numbered lists and checks what it shows and does. A test first puts
// in its rows, sets the login and any shared state (shell::g() and masters::browseFind()), and
// then hands browse() a callback that works on the open window. Answers to message boxes, input
// boxes and edit windows are lined up before the click that brings them up, because a modal window
// holds the click until it is closed. The large list at the end separates rows known from rows
// read.
struct ButtonCase {
    const char* name;
    int kind;
    QString userType;
    // True puts one row into both masters the cases open, false leaves them empty.
    bool withRow;
    bool altDb;
    // enabled: Append, Modify, Delete, Find; visible: Append, Modify, Delete
    std::array<bool, 4> enabled;
    std::array<bool, 3> visible;
};

class BrowserButtons : public MastersTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(BrowserButtons, FollowUserTypeRowsAndAlternateDatabase)
{
    const ButtonCase& c = GetParam();
    // Kind 3 lists the sections and kind 1 the companies; with a row in each, one setup serves
    // every case and the expected row count is 1 or 0.
    if (c.withRow) {
        insert("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S01', 'Stores')");
        insert("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C01', 'Carrowby Mills')");
    }
    loginAs(c.userType);
    if (c.altDb)
        shell::g().gstrAltDbMode = "Y";
    browse(c.kind, [&](masters::frmBrowse* b) {
        EXPECT_EQ(b->rowCount(), c.withRow ? 1 : 0);
        const std::array<bool, 4> enabled = {b->CmdAddnew->isEnabled(), b->cmdModify->isEnabled(),
                                             b->cmdDelete->isEnabled(), b->cmdFind->isEnabled()};
        // Qt calls a button visible only while its window is shown, so this is taken inside the
        // callback. It is kept apart from the enabled state because a hidden button can still be
        // enabled, as in AlternateDatabaseHidesEdits.
        const std::array<bool, 3> visible = {b->CmdAddnew->isVisible(), b->cmdModify->isVisible(),
                                             b->cmdDelete->isVisible()};
        EXPECT_EQ(enabled, c.enabled) << "Append, Modify, Delete, Find enabled";
        EXPECT_EQ(visible, c.visible) << "Append, Modify, Delete visible";
        // Command4 stays enabled in every case, even for user type U, where the four others are
        // off.
        EXPECT_TRUE(b->Command4->isEnabled());
    });
}

const bool Y = true, N = false;
// Each case gives its name, kind, user type, withRow, altDb, then the enabled and the visible
// states. AdminEmptyMaster, for example, has no row to work on, so Append alone is enabled while
// all three edit buttons stay visible. The names become test names, so they must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserButtons,
    ::testing::Values(ButtonCase{"AdminWithRows", 3, "A", Y, N, {Y, Y, Y, Y}, {Y, Y, Y}},
                      ButtonCase{"AdminEmptyMaster", 3, "A", N, N, {Y, N, N, N}, {Y, Y, Y}},
                      ButtonCase{"HeadOfDepartment", 3, "H", Y, N, {Y, Y, Y, Y}, {Y, Y, Y}},
                      ButtonCase{"PlainUserOnlyCloses", 3, "U", Y, N, {N, N, N, N}, {Y, Y, Y}},
                      ButtonCase{"OtherTypeKeepsFind", 3, "X", Y, N, {N, N, N, Y}, {Y, Y, Y}},
                      ButtonCase{"AlternateDatabaseHidesEdits", 3, "A", Y, Y, {Y, Y, Y, Y}, {N, N, N}},
                      ButtonCase{"AlternateDatabaseModifiesCompanies", 1, "A", Y, Y, {Y, Y, Y, Y}, {N, Y, N}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MastersTest, AlternateDatabaseListsOnlyTheBuiltInUserAndKeepsItsButtons)
{
    // The alternate database hides the edit buttons of the section list, but on kind 13 all three
    // must stay visible.
    shell::insertBuiltInUser(conn());
    shell::g().gstrAltDbMode = "Y";
    browse(13, [](masters::frmBrowse* b) {
        ASSERT_EQ(b->rowCount(), 1);
        EXPECT_EQ(b->GrdBrowseText(0), "QVN");
        EXPECT_EQ(b->windowTitle(), " User Rights");
        EXPECT_EQ(b->lblCaption->text(), " User Rights");
        EXPECT_TRUE(b->CmdAddnew->isVisible());
        EXPECT_TRUE(b->cmdModify->isVisible());
        EXPECT_TRUE(b->cmdDelete->isVisible());
    });
}

class BrowserFind : public MastersTest {
protected:
    void SetUp() override
    {
        MastersTest::SetUp();
        if (IsSkipped())
            return;
        // The codes are listed in this order, as rows 0, 1 and 2. They are bound as parameters, so
        // the apostrophe in B'2 needs no escaping here.
        for (const char* code : {"A01", "B'2", "C03"})
            insert("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES (?, 'x')", {QString(code)});
    }
    // Runs Find with this answer on the section list; gives the row it ends on.
    int find(const QString& answer, bool ok = true)
    {
        // No row has this number and no test expects it, so a callback that did not run shows up
        // as a failure.
        int row = -2;
        browse(3, [&](masters::frmBrowse* b) {
            // Starting on the last row lets a move to the first row be told from a Find that
            // leaves the selection alone.
            b->setCurrentRow(2);
            answerInputBox(answer, ok);
            b->cmdFind->click();
            row = b->currentRow();
        });
        return row;
    }
};

TEST_F(BrowserFind, FindsTheRowWhateverTheCaseAndWithAnApostrophe)
{
    EXPECT_EQ(find("c03"), 2);
    // The stored code is B'2: the match has to drop the spaces around the answer, ignore the case
    // and take the quote literally.
    EXPECT_EQ(find(" b'2 "), 1) << "an apostrophe is a character like any other";
}

TEST_F(BrowserFind, EmptyOrCancelledAnswerMovesToTheFirstRow)
{
    // Three spaces count as an empty answer. In the cancelled case C03 does exist, at row 2, so
    // ending on row 0 shows that the typed text was not searched for.
    EXPECT_EQ(find("   "), 0);
    EXPECT_EQ(find("C03", false), 0);
}

TEST_F(BrowserFind, ValueNotFoundSaysSoAndMovesToTheFirstRow)
{
    // The apostrophe in the answer must lead to this ordinary message and not to a failed query.
    messages->expect("Desired clause not found.");
    EXPECT_EQ(find("X'Y"), 0);
    EXPECT_EQ(messages->shown().back().title, ui::kDefaultTitle);
}

TEST_F(BrowserFind, AsksWithTheKindsPrompt)
{
    QString prompt, title;
    // The handlers are nested: the outer one runs once the browser is up and sets the inner one
    // before clicking Find, whose input box would otherwise find no one to answer it. Prompt and
    // title are copied out because the box is gone when they are compared.
    windows->onModal("frmBrowse", [&](QDialog* d) {
        auto* b = qobject_cast<masters::frmBrowse*>(d);
        windows->onModal("InputBox", [&](QDialog* box) {
            prompt = qobject_cast<shell::InputBox*>(box)->lblPrompt->text();
            title = box->windowTitle();
            box->reject();
        });
        b->cmdFind->click();
    });
    test::openBrowser(3);
    EXPECT_EQ(prompt, "Enter The Division Code to locate");
    EXPECT_EQ(title, "Find");
}

TEST_F(MastersTest, LoginFiltersNamingTablesAListDoesNotJoinAreLeftOut)
{
    insert("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C01', 'One'), ('C02', 'Two')");
    insert("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'One'), ('D02', 'Two')");
    insert("INSERT INTO tblBankInformation (BankCode, BankName) VALUES ('B01', 'First Bank')");

    // The head of department is given company C02 and department D01, so of the two companies one
    // remains.
    loginAs("H", "C02", "D01");
    browse(1, [](masters::frmBrowse* b) {
        ASSERT_EQ(b->rowCount(), 1) << "a head of department sees the own companies";
        EXPECT_EQ(b->GrdBrowseText(0), "C02");
    });
    // The bank list does not join the tables the company and department filters name, so these
    // must be dropped and the one bank still listed.
    browse(37, [](masters::frmBrowse* b) { EXPECT_EQ(b->rowCount(), 1) << "the bank list does not fail"; });

    // This login carries an employee and no company or department. The department list has no
    // employee to filter by, so both departments stay.
    loginAs("U", QString(), QString(), "E01");
    browse(2, [](masters::frmBrowse* b) { EXPECT_EQ(b->rowCount(), 2) << "the department list does not fail"; });
}

TEST_F(MastersTest, PayMasterSearchCriterionPositionsOnlyListsWithAPaycode)
{
    for (const char* code : {"E01", "E02", "E03"}) {
        insert("INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE) VALUES (?, 'x', 'C01', 'D01')",
               {QString(code)});
        // The employee list joins the shift settings, so each employee gets a row there too.
        insert("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT) VALUES (?, 'G')", {QString(code)});
    }
    insert("INSERT INTO tblDivision (DivisionCode, DivisionNAME) VALUES ('S01', 'Stores')");
    // The criterion is shared state that the browser looks at as it opens. The test does not clear
    // it between the two lists, so the section list below is opened with it as well.
    masters::browseFind() = "(Paycode='E02')";
    browse(8, [](masters::frmBrowse* b) {
        ASSERT_EQ(b->rowCount(), 3);
        // GrdBrowseText gives a column of the current row, here the paycode, so this checks the
        // position and not just that E02 is listed.
        EXPECT_EQ(b->GrdBrowseText(1), "E02") << "the employee list opens on the saved paycode";
    });
    browse(3, [](masters::frmBrowse* b) { EXPECT_EQ(b->GrdBrowseText(0), "S01") << "no error, first row"; });
}

TEST_F(MastersTest, DeletingUsersAsksAndNeverDeletesAdmin)
{
    insert("INSERT INTO tblUser (user_r, USERTYPE) VALUES ('Admin', 'A'), ('CLERK', 'U')");
    // Rows are looked up by user name each time, since a new listing after a delete may move them;
    // -1 means the user is not listed.
    auto rowOf = [](masters::frmBrowse* b, const QString& user) {
        for (int r = 0; r < b->rowCount(); ++r)
            if (b->DcBrowse->text(r, 0) == user)
                return r;
        return -1;
    };
    browse(13, [&](masters::frmBrowse* b) {
        b->setCurrentRow(rowOf(b, "CLERK"));
        messages->expect(
            {"Are you sure to delete this record ? ", false, ui::Answer::No, "Confirm", ui::Icon::Question});
        b->cmdDelete->click();
        EXPECT_GE(rowOf(b, "CLERK"), 0) << "No deletes nothing";

        // For Admin the question comes first and the refusal follows the Yes, so the two messages
        // are expected in that order.
        b->setCurrentRow(rowOf(b, "Admin"));
        messages->expect("Are you sure to delete this record ? ", ui::Answer::Yes);
        messages->expect(
            {"Admin user can not be delete from the software", false, ui::Answer::Ok, ui::kPayrollTitle, std::nullopt});
        b->cmdDelete->click();
        EXPECT_GE(rowOf(b, "Admin"), 0);

        b->setCurrentRow(rowOf(b, "CLERK"));
        messages->expect("Are you sure to delete this record ? ", ui::Answer::Yes);
        b->cmdDelete->click();
        // The test does not refresh the list itself: Delete has to do it.
        EXPECT_EQ(rowOf(b, "CLERK"), -1) << "the list is read again";
    });
    // The table is asked as well, since a row missing from the list would not prove that it was
    // deleted.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblUser WHERE user_r = 'CLERK'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblUser WHERE user_r = 'Admin'").toInt(), 1);
}

TEST_F(MastersTest, TheTwentyFirstLeaveTypeIsRefused)
{
    // Fills every leave field from L01 to L20; the number is padded to two digits, so 1 gives L01,
    // while the codes run from V1 to V20.
    for (int i = 1; i <= 20; ++i)
        insert("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode) VALUES (?, ?)",
               {QString("L%1").arg(i, 2, 10, QLatin1Char('0')), QString("V%1").arg(i)});
    browse(10, [&](masters::frmBrowse* b) {
        b->GrdBrowse->scrollToBottom();
        EXPECT_EQ(b->rowCount(), 20);
        // The refusal must come from the Append click itself, so no edit window is prepared.
        messages->expect({"More than 20 leave entry is not allowed is this software", false, ui::Answer::Ok,
                          ui::kPayrollTitle, ui::Icon::Information});
        b->CmdAddnew->click();
    });
}

TEST_F(MastersTest, EveryListWhoseTablesExistReadsForEachUserType)
{
    // One row in every code master, an employee with shift settings and a
    // pay master, so the joins have something to join.
    insert("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C01', 'One')");
    insert("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'One')");
    insert(
        "INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE, DATEOFBIRTH) "
        "VALUES ('E01', 'x', 'C01', 'D01', ?)",
        {QDate(1990, 5, 17)});
    insert("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT, ISOT) VALUES ('E01', 'G', 'Y')");
    insert("INSERT INTO pay_master (PAYCODE, VBASIC) VALUES ('E01', 1000)");
    insert("INSERT INTO pay_formula (CODE, FORM) VALUES ('A', '1')");
    // Company, department and employee of each login match the rows above, so the filters of any
    // of the three types still leave E01 to be seen.
    for (const char* type : {"A", "H", "U"}) {
        loginAs(type, "C01", "D01", "E01");
        for (int kind : {1, 2, 3, 4, 5, 6, 8, 10, 13, 14, 21, 22, 36, 37}) {
            const masters::BrowseKind* k = masters::browseKind(kind);
            // A missing kind stops the test here, before the pointer is used; a kind that exists
            // but is not built is passed over.
            ASSERT_NE(k, nullptr);
            if (!masters::kindBuilt(*k))
                continue;
            browse(kind, [&](masters::frmBrowse* b) {
                EXPECT_EQ(b->windowTitle(), k->caption);
                // These two lists must show the one employee to every user type. For the other
                // kinds it is enough that they open under their caption without a message.
                if (kind == 8 || kind == 21) {
                    EXPECT_EQ(b->rowCount(), 1) << kind;
                }
            });
            // The text after << is evaluated only when the check fails, so front() is not called
            // on an empty list of messages.
            EXPECT_TRUE(messages->shown().empty())
                << "kind " << kind << " as " << type << ": " << messages->shown().front().text.toStdString();
        }
    }
    // Still logged in as the last type of the loop, U with employee E01, whose date of birth
    // stands in column 5.
    browse(8, [](masters::frmBrowse* b) {
        EXPECT_EQ(b->GrdBrowseText(5), "17/05/1990") << "dates show as dd/mm/yyyy";
        EXPECT_EQ(b->DcBrowse->headerData(1, Qt::Horizontal).toString(), "PAYCODE");
    });
}

TEST_F(MastersTest, ShiftListShowsTimesOfDayAsHoursAndMinutes)
{
    // The times carry the date 1 January 1900, which must not appear in the list. The two
    // durations are plain numbers of minutes.
    insert(
        "INSERT INTO tblShiftMaster (Shift, STARTTIME, ENDTIME, LUNCHTIME, LUNCHENDTIME, LUNCHDURATION, "
        "SHIFTDURATION, SHIFTPOSITION) VALUES ('N', ?, ?, ?, ?, 30, 450, 'NIGHT')",
        {QDateTime(QDate(1900, 1, 1), QTime(22, 0)), QDateTime(QDate(1900, 1, 1), QTime(6, 0)),
         QDateTime(QDate(1900, 1, 1), QTime(2, 0)), QDateTime(QDate(1900, 1, 1), QTime(2, 30))});
    browse(6, [](masters::frmBrowse* b) {
        ASSERT_EQ(b->rowCount(), 1);
        QStringList row;
        // Takes the first six columns: the shift, its four times and the lunch duration, which
        // must stay 30 and not turn into a time of day.
        for (int c = 0; c < 6; ++c)
            row << b->GrdBrowseText(c);
        EXPECT_EQ(row, (QStringList{"N", "22:00", "06:00", "02:00", "02:30", "30"}));
        EXPECT_EQ(b->DcBrowse->headerData(3, Qt::Horizontal).toString(), "LunchStartTime");
    });
}

// A policy keeps the ends of its in-punch and out-punch windows as times of
// day, stored with the day it was saved on: the list shows the time.
TEST_F(MastersTest, CorporatePoliciesShowTheirPunchEndsAsHoursAndMinutes)
{
    const QDate saved(2026, 12, 16);
    // Three values fill four fields: policy 1 gets 05:00 and 07:30, policy 2 gets 23:45 and no
    // S_OUT, which must show as an empty text.
    insert("INSERT INTO tblSetup (SETUPID, S_END, S_OUT) VALUES ('1', ?, ?), ('2', ?, NULL)",
           {QDateTime(saved, QTime(5, 0)), QDateTime(saved, QTime(7, 30)), QDateTime(saved, QTime(23, 45))});
    browse(14, [](masters::frmBrowse* b) {
        ASSERT_EQ(b->rowCount(), 2);
        // The columns are found by their headings in capitals, so the test depends neither on
        // their position nor on their case.
        std::map<QString, int> at;
        for (int c = 0; c < b->DcBrowse->columnCount(); ++c)
            at[b->DcBrowse->headerData(c, Qt::Horizontal).toString().toUpper()] = c;
        // Has to come before at[...] is used: a map adds a missing key with the value 0, and the
        // test would then read column 0 without complaint.
        ASSERT_TRUE(at.count("S_END") && at.count("S_OUT"));
        QStringList shown;
        for (int row = 0; row < 2; ++row)
            shown << b->DcBrowse->text(row, at["S_END"]) << b->DcBrowse->text(row, at["S_OUT"]);
        EXPECT_EQ(shown, (QStringList{"05:00", "07:30", "23:45", ""}));
    });
}

// Policy versions are listed in the order of their numbers, every number the
// Time Office Setup takes among them: past the four-byte range too, on both
// back ends. A number past what the window can read as a number is refused,
// even as the first version.
TEST_F(MastersTest, CorporatePoliciesListEveryNumberTheSetupTakes)
{
    // True when checkSetupNumber returns a value, which is how it refuses a number.
    const auto refused = [&](const char* typed) { return attendance::checkSetupNumber(conn(), typed).has_value(); };
    // No policy is stored yet, so these three answers depend on the number alone. The first is one
    // more than a signed eight-byte integer holds, and the third is exactly that limit.
    EXPECT_TRUE(refused("9223372036854775808")) << "past the largest whole number";
    EXPECT_TRUE(refused("12a"));
    EXPECT_FALSE(refused("9223372036854775807"));
    // Put in out of order, and chosen so that sorting as text would fail: 10 would come before 9.
    // 2147483647 and 2147483648 lie on either side of the four-byte limit.
    for (const char* id : {"10", "2147483648", "9", "9223372036854775807", "2147483647"})
        insert("INSERT INTO tblSetup (SETUPID) VALUES (?)", {QString(id)});
    // The highest version is now 9223372036854775807, so a number that would have passed on the
    // empty table is refused.
    EXPECT_TRUE(refused("2147483648")) << "not above the version in force";
    browse(14, [](masters::frmBrowse* b) {
        QStringList ids;
        for (int row = 0; row < b->rowCount(); ++row)
            ids << b->DcBrowse->text(row, 0);
        EXPECT_EQ(ids, (QStringList{"9", "10", "2147483647", "2147483648", "9223372036854775807"}));
    });
}

// A hundred thousand employees, each with shift settings, paycodes E100001
// to E200000 in listing order.
class LargeEmployeeList : public MastersTest {
protected:
    static constexpr int kEmployees = 100000;
    void SetUp() override
    {
        MastersTest::SetUp();
        if (IsSkipped())
            return;
        // Counts i from 1 up to the bound limit inside the database, so no row is sent from here.
        // Adding 100000 keeps every paycode at six digits, which makes the order as text the same
        // as the order by number.
        const QString numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ";
        db::Transaction t(conn());
        insert(numbers +
                   "INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE) "
                   "SELECT 'E' || CAST(100000 + i AS TEXT), 'Worker ' || CAST(i AS TEXT), 'C01', 'D01' FROM n",
               {kEmployees});
        insert(numbers +
                   "INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT) "
                   "SELECT 'E' || CAST(100000 + i AS TEXT), 'G' FROM n",
               {kEmployees});
        t.commit();
        // As the server's own statistics soon would after a bulk load, so the
        // listing is planned for the rows it holds.
        insert("ANALYZE tblEmployee");
        insert("ANALYZE tblEmployeeShiftMaster");
    }
};

TEST_F(LargeEmployeeList, OpensOnWhatTheGridShowsAndReachesItsEndAtOnce)
{
    browse(8, [](masters::frmBrowse* b) {
        // readRows() counts the rows fetched so far and rowCount() the whole length. The test
        // holds the two apart: few rows read at opening, all 100000 known.
        const int opened = b->readRows();
        EXPECT_GE(opened, b->pageRows()) << "the grid's first page is read";
        EXPECT_LE(opened, 2 * b->pageRows()) << "and little more, whatever the size of the table";
        EXPECT_EQ(b->rowCount(), kEmployees) << "the grid knows the whole length";
        EXPECT_EQ(b->GrdBrowseText(1), "E100001");
        EXPECT_TRUE(b->cmdModify->isEnabled());

        QScrollBar* bar = b->GrdBrowse->verticalScrollBar();
        bar->setValue(bar->maximum());
        EXPECT_EQ(b->readRows(), kEmployees) << "the scroll bar pulled to its foot reads on to the last row";
        EXPECT_EQ(b->DcBrowse->readText(kEmployees - 1, 1), QString("E%1").arg(100000 + kEmployees));
        // Rows arriving while the bar is at its end must not leave it short of a new maximum.
        EXPECT_EQ(bar->value(), bar->maximum()) << "and the grid stays at its foot";

        b->GrdBrowse->setFocus();
        // Going to the first row gives the single Ctrl+End below the whole list to cross.
        QTest::keyClick(b->GrdBrowse, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(b->currentRow(), 0);
        QTest::keyClick(b->GrdBrowse, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(b->currentRow(), kEmployees - 1) << "one Ctrl+End lands on the last row";
        EXPECT_EQ(b->GrdBrowseText(1), QString("E%1").arg(100000 + kEmployees));
    });
}

// Reading a long way on takes more than a moment: the mouse pointer shows the
// wait while the pages are read, and only then, whichever way the list is
// read on: Ctrl+End, the scroll bar pulled to its foot, Find, or the pay
// master's search criterion as the list opens again.
TEST_F(LargeEmployeeList, TheWaitShowsWhileTheListReadsALongWayOn)
{
    struct Road {
        const char* what;
        std::function<void(masters::frmBrowse*)> go;
        int pages;  // read at the least on the way
    };
    // The paycode halfway down, E150000, so both searches have some 50000 rows to read through.
    const QString far = QString("E%1").arg(100000 + kEmployees / 2);
    // The least numbers of reads under the wait pointer work out as 100000 / 5000 = 20 for the two
    // ways to the end, and 100000 / 2 / 2000 = 25 for the two searches.
    const std::vector<Road> roads = {
        {"Ctrl+End", [](masters::frmBrowse* b) { QTest::keyClick(b->GrdBrowse, Qt::Key_End, Qt::ControlModifier); },
         kEmployees / 5000},
        {"the scroll bar to its foot",
         [](masters::frmBrowse* b) {
             QScrollBar* bar = b->GrdBrowse->verticalScrollBar();
             bar->setValue(bar->maximum());
         },
         kEmployees / 5000},
        {"Find",
         [&](masters::frmBrowse* b) {
             answerInputBox(far);
             b->cmdFind->click();
             EXPECT_EQ(b->GrdBrowseText(1), far);
         },
         kEmployees / 2 / 2000},
        {"the search criterion",
         [&](masters::frmBrowse* b) {
             // RefreshDataControl lists anew and looks for the criterion. It is cleared straight
             // afterwards because it is shared and would position later listings too.
             masters::browseFind() = "(Paycode='" + far + "')";
             b->RefreshDataControl();
             masters::browseFind().clear();
             EXPECT_EQ(b->GrdBrowseText(1), far);
         },
         kEmployees / 2 / 2000},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        browse(8, [&](masters::frmBrowse* b) {
            QStringList pointers;
            // The model reports dataChanged as rows are read, which makes it the moment to note
            // the pointer then showing.
            QObject::connect(b->DcBrowse, &QAbstractItemModel::dataChanged, b, [&] {
                const QCursor* c = QApplication::overrideCursor();
                // Without an override cursor the pointer returned is null, and that counts as the
                // arrow.
                pointers << (c && c->shape() == Qt::WaitCursor ? "wait" : "arrow");
            });
            b->GrdBrowse->setFocus();
            QTest::keyClick(b->GrdBrowse, Qt::Key_Down);
            EXPECT_EQ(pointers.count("wait"), 0) << "a row down reads nothing, or a page at once";
            // Forgets what the key press noted, so the counts below belong to the long way alone.
            pointers.clear();
            road.go(b);
            EXPECT_GE(pointers.count("wait"), road.pages) << pointers.join(' ').toStdString();
            EXPECT_EQ(pointers.count("arrow"), 0) << pointers.join(' ').toStdString();
            // Override cursors are stacked in Qt, so null here means each one set was also taken
            // back.
            EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "and goes when the reading ends";
        });
    }
}

TEST_F(LargeEmployeeList, SearchesReadOnThroughTheListUntilTheirRowAndNoFurther)
{
    // E103000 is row 2999 counted from 0, far beyond the first page, so the opening itself has to
    // read on.
    masters::browseFind() = "(Paycode='E103000')";
    browse(8, [&](masters::frmBrowse* b) {
        EXPECT_EQ(b->GrdBrowseText(1), "E103000") << "the pay master's search criterion";
        EXPECT_LT(b->readRows(), kEmployees / 2) << "the rows after it are not read";

        answerInputBox("e105000");
        b->cmdFind->click();
        // 105000 - 100000 = 5000, the 5000th employee, which is row 4999 counted from 0.
        EXPECT_EQ(b->currentRow(), 4999);
        EXPECT_EQ(b->GrdBrowseText(1), "E105000") << "Find";
        EXPECT_LT(b->readRows(), kEmployees / 2);

        // E100010 lies above the current row, among rows already read, so finding it must leave
        // this count as it is.
        const int read = b->readRows();
        answerInputBox("E100010");
        b->cmdFind->click();
        EXPECT_EQ(b->currentRow(), 9) << "the search starts again from the first row";
        EXPECT_EQ(b->readRows(), read) << "rows read once are not read again";
    });
}

// The company window's save calls the browser back when it saves and again
// when it closes; the browser lists once, when it is active again.
TEST_F(MastersTest, ASavedEditListsTheMasterOnce)
{
    browse(1, [&](masters::frmBrowse* b) {
        // Each new listing resets the model once. The spy is made after the browser has opened, so
        // the first listing is not counted.
        QSignalSpy listings(b->DcBrowse, &QAbstractItemModel::modelReset);
        windows->onModal("frmCompany", [](QDialog* d) {
            auto* w = qobject_cast<masters::frmCompany*>(d);
            QTest::keyClicks(w->txtCompanyCode, "C01");
            QTest::keyClicks(w->txtCompanyName, "Carrowby Mills");
            w->cmdOK->click();
        });
        b->CmdAddnew->click();
        EXPECT_EQ(listings.count(), 1) << "Append";
        ASSERT_EQ(b->rowCount(), 1);

        // The company just added is the single row, and so the one Modify opens.
        windows->onModal("frmCompany", [](QDialog* d) {
            auto* w = qobject_cast<masters::frmCompany*>(d);
            w->txtCompanyName->setText("Carrowby Textiles");
            w->cmdOK->click();
        });
        b->cmdModify->click();
        // The spy keeps counting from Append, so 2 means one further listing.
        EXPECT_EQ(listings.count(), 2) << "Modify";
        EXPECT_EQ(b->GrdBrowseText(1), "Carrowby Textiles");
    });
}

}  // namespace
