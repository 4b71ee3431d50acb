// User accounts: the rights window's type rules, every refusal of a save, what
// a new or modified user stores, and a head of department picked through the
// company and department picker and logged in with those filters.
#include "shell/user_rights.h"
#include "masters/frm_browse.h"
#include "shell/command_rights.h"
#include "shell/frm_option_user.h"
#include "shell/frm_user_previlege.h"
#include "shell/globals.h"
#include "shell/openers.h"
#include "shell/passwords.h"
#include "shell/session.h"
#include "shell/user_accounts.h"
#include "support/program_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>

namespace {

// Fixture that drives accounts along two routes: straight through saveUser with a built
// UserAccount, and through the real windows by way of edit. Both end in tblUser, which the tests
// read back column by column. The session globals are shared state: SetUp makes the current user
// an unrestricted administrator, and a test that logs somebody else in has to restore that before
// it opens the editor again.
class UserRights : public test::DbTest {
protected:
    // The early return matters because the base SetUp can skip a test; nothing of the session is
    // touched then. The four login filters are set to all() so that no company or department
    // restriction narrows what the windows list.
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        auto& s = shell::g();
        s.gstrUserType = "A";
        s.gstrCompanyFilter = s.gstrDeptFilter = s.gstrEmpCompanyFilter = s.gstrEmpDeptFilter =
            shell::LoginFilterState::all();
    }

    // Gives each column of rightDefinitions an explicit true or false, so a right not asked for is
    // an explicit no. "*" turns all of them on. The match is case-sensitive, so a test has to
    // spell a column as the definitions do. The password is a valid default, which lets a test
    // change just the field it is about.
    shell::UserAccount account(const QString& name, const QString& type, const QStringList& rightsOn = {})
    {
        shell::UserAccount a;
        a.name = name;
        a.password = "Secret1";
        a.typeText = type;
        for (const auto& r : shell::rightDefinitions()) {
            const QString column = QString::fromLatin1(r.column);
            a.rights[column] = rightsOn.contains("*") || rightsOn.contains(column);
        }
        return a;
    }

    // The column name is joined into the statement because SQL cannot bind an identifier; the user
    // name is bound. A NULL column reads as an empty string here, so this helper cannot tell the
    // two apart.
    QString stored(const QString& user, const QString& column)
    {
        return scalar("SELECT " + column + " FROM tblUser WHERE user_r = ?", {user}).toString();
    }

    // Opens the user list and works the rights window opened by Append or Modify.
    void edit(bool append, const QString& user, std::function<void(shell::frmUserPrevilege*)> drive)
    {
        // Handlers are registered before the click that opens their window, since a modal window
        // holds up the calling code until it closes. The order is therefore inside out: the
        // browser's handler first, and within it the one for the rights window, then the button.
        // The expectations after a call of edit rely on both windows being closed by then.
        windows->onModal("frmBrowse", [=, this](QDialog* d) {
            auto* b = qobject_cast<masters::frmBrowse*>(d);
            for (int r = 0; r < b->rowCount(); ++r)
                if (b->DcBrowse->text(r, 0) == user)
                    b->setCurrentRow(r);
            windows->onModal("frmUserPrevilege",
                             [drive](QDialog* w) { drive(qobject_cast<shell::frmUserPrevilege*>(w)); });
            (append ? b->CmdAddnew : b->cmdModify)->click();
            d->close();
        });
        // A failed ASSERT in a helper returns from the helper alone, so the calling test goes on
        // to its own expectations and may report further failures.
        ASSERT_TRUE(test::openBrowser(13));
    }
};

TEST_F(UserRights, TheTypeDecidesSevenRightsAndWhatTheWindowOffers)
{
    // The window is built but not shown, so isVisible would be false for its children whatever the
    // rules did. The checks use isHidden, which reports an explicit hide, and the tab widget's own
    // flags.
    shell::frmUserPrevilege w;
    const QStringList seven = {"Admin",           "Holiday",       "LeaveAccural", "LeaveAccuralAuto",
                               "TimeOfficeSetup", "UserPrevilege", "Verification"};
    EXPECT_EQ(w.cbousertype->currentText(), "Administrator");
    for (const QString& c : seven)
        EXPECT_TRUE(w.rightBox(c)->isChecked()) << c.toStdString();
    EXPECT_TRUE(w.SSTab1->isTabEnabled(4)) << "Administration opens its tab";
    EXPECT_TRUE(w.txtPayCode->isHidden());
    // The holidays and the back-date processing are ticked on these two.
    EXPECT_TRUE(w.SSTab1->isTabVisible(2));
    EXPECT_TRUE(w.SSTab1->isTabVisible(7));
    EXPECT_EQ(w.txtPassword->echoMode(), QLineEdit::Password);

    w.cbousertype->setCurrentIndex(1);
    // Setting the index from code does not emit the combo's activated signal, so the type rules
    // are run by calling the handler directly.
    w.cbousertype_Click();
    for (const QString& c : seven)
        EXPECT_FALSE(w.rightBox(c)->isChecked()) << c.toStdString();
    // The page of tab 4 is itself disabled for this type, which makes isEnabled false for each box
    // on it. isEnabledTo(adminTab) leaves the page out of account and tells whether the box was
    // disabled on its own. That is how the four locked boxes differ from UserPrevilege, which is
    // unticked but can still be ticked.
    QWidget* adminTab = w.SSTab1->widget(4);
    for (const char* c : {"Admin", "Holiday", "LeaveAccural", "LeaveAccuralAuto"})
        EXPECT_FALSE(w.rightBox(c)->isEnabledTo(adminTab)) << c;
    EXPECT_TRUE(w.rightBox("UserPrevilege")->isEnabledTo(adminTab));
    EXPECT_FALSE(w.SSTab1->isTabEnabled(4));
    EXPECT_FALSE(w.cmdselectction->isHidden());

    // Index 2 is "User", the type that needs a pay code: the pay code box appears and the company
    // and department button goes.
    w.cbousertype->setCurrentIndex(2);
    w.cbousertype_Click();
    EXPECT_FALSE(w.txtPayCode->isHidden());
    EXPECT_TRUE(w.cmdselectction->isHidden());

    // No handler is called here: ticking the box must open the tab by itself. rightBox is given a
    // box name this time, where the lines above pass column names; it takes both.
    w.rightBox("chkMain")->setChecked(true);
    EXPECT_TRUE(w.SSTab1->isTabEnabled(1)) << "a group box opens the tab of its members";
}

// One refused save. The cases fill it by position, so the order of the fields counts, and password
// stands last with a default so that cases about something else can leave it out.
struct RefusalCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    QString user;
    QString type;
    QString authComp, authDept, payCode;
    QString message;
    QString password = "Secret1";
};

// UserRights is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class UserRefusals : public UserRights, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UserRefusals, StopAtTheFirstErrorAndWriteNothing)
{
    // The two rows are what the "Existing" cases collide with. "clerk" meets CLERK despite its
    // case, and " CL ERK" becomes CLERK once its blanks are taken out. An existing "123" gets the
    // message about numbers instead of the one about an existing name.
    conn().execute("INSERT INTO tblUser (user_r, USERTYPE) VALUES ('CLERK', 'U'), ('123', 'U')");
    const RefusalCase& c = GetParam();
    shell::UserAccount a = account(c.user, c.type, {"*"});
    a.authComp = c.authComp;
    a.authDept = c.authDept;
    a.payCode = c.payCode;
    a.password = c.password;
    // The last argument tells a new user (true) from a modified one (false). An empty result means
    // the user was saved, otherwise it carries the message.
    const auto refusal = shell::saveUser(conn(), a, true);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->text, c.message);
    // Still the two seeded rows: a refusal must come before any insert.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblUser").toInt(), 2);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, UserRefusals, ::testing::Values(
    RefusalCase{"HeadWithoutDepartments", "HOD", "Head of Department", "C01", "", "", "For Department Head Company and Department both selections required"},
    RefusalCase{"HeadWithoutCompanies", "HOD", "Head of Department", "", "D01", "", "For Department Head Company and Department both selections required"},
    RefusalCase{"UserWithoutPaycode", "CLERK2", "User", "", "", "  ", "For User Paycode required"},
    RefusalCase{"EmptyName", "   ", "Administrator", "", "", "", "User name can't be empty"},
    RefusalCase{"EmptyPassword", "NEWUSER", "Administrator", "", "", "", "Please Enter Password", ""},
    RefusalCase{"BlankPassword", "NEWUSER", "Administrator", "", "", "", "Please Enter Password", "   "},
    RefusalCase{"ApostropheInName", "O'Neil", "Administrator", "", "", "", "A user name may not contain an apostrophe (')."},
    RefusalCase{"ApostropheInPassword", "NEWUSER", "Administrator", "", "", "", "A password may not contain an apostrophe (').", "O'Neil#1"},
    RefusalCase{"ExistingNumber", "123", "Administrator", "", "", "", "UserName cannot be number"},
    RefusalCase{"ExistingName", "clerk", "Administrator", "", "", "", "UserName already exists"},
    RefusalCase{"ExistingNameWithBlanks", " CL ERK", "Administrator", "", "", "", "UserName already exists"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(UserRights, ANewUserIsStoredWithEveryRightAndAHashedPassword)
{
    shell::UserAccount a = account("new user", "User", {"*"});
    // Without a pay code this type would be refused, as the case UserWithoutPaycode shows.
    a.payCode = "E01";
    ASSERT_FALSE(shell::saveUser(conn(), a, true).has_value());
    // saveUser changes the account it is given: the caller's name is the cleaned one afterwards,
    // and the row is stored under it.
    EXPECT_EQ(a.name, "newuser") << "blanks are taken out of a new name";
    for (const char* c : {"piecemaster", "PieceEntry", "gratuityprocessing", "fullfinalEntry", "Main", "OtCal"})
        EXPECT_EQ(stored("newuser", c), "Y") << c;
    // Stays N although "*" asked for every right.
    EXPECT_EQ(stored("newuser", "VISITORReport"), "N");
    // The type is stored as a letter, not as the text shown in the window: "User" becomes U, and
    // "Head of Department" becomes H in a later test.
    EXPECT_EQ(stored("newuser", "USERTYPE"), "U");
    EXPECT_EQ(stored("newuser", "PayCode"), "E01");
    const QString password = stored("newuser", "Password");
    // The hash is checked by its form and by verifying the plain password against it, not by
    // comparing text.
    EXPECT_TRUE(shell::isPasswordHash(password));
    EXPECT_TRUE(shell::verifyPassword(password, "Secret1"));

    // The counterpart of the case ExistingNumber: the same name is refused when a row already has
    // it and accepted when none does. Being a number is not enough for a refusal.
    shell::UserAccount numeric = account("123", "Administrator");
    EXPECT_FALSE(shell::saveUser(conn(), numeric, true).has_value()) << "a free numeric name is saved";
}

TEST_F(UserRights, DuplicateViewTakesTenPayrollRightsFromANewUserOnly)
{
    shell::UserAccount a = account("VIEWER", "Administrator", {"*"});
    ASSERT_FALSE(shell::saveUser(conn(), a, true).has_value());
    for (const QString& c : shell::payrollRights())
        EXPECT_EQ(stored("VIEWER", c), "N") << c.toStdString();
    // PayCapture and OtCal lie outside payrollRights(), so they keep the Y that was asked for.
    // This shows that the clearing is confined to that list.
    EXPECT_EQ(stored("VIEWER", "PayCapture"), "Y");
    EXPECT_EQ(stored("VIEWER", "OtCal"), "Y");

    shell::UserAccount again = account("VIEWER", "Administrator", {"*"});
    // An empty password is accepted for a modified user and means "leave it"; for a new user the
    // same value is refused.
    again.password.clear();
    ASSERT_FALSE(shell::saveUser(conn(), again, false).has_value());
    for (const QString& c : shell::payrollRights())
        EXPECT_EQ(stored("VIEWER", c), "Y") << "Modify stores the boxes as they are: " << c.toStdString();
    EXPECT_TRUE(shell::verifyPassword(stored("VIEWER", "Password"), "Secret1")) << "an empty box keeps the password";
}

TEST_F(UserRights, GroupsWithoutMembersAreCleared)
{
    // PayRoll and Reports are groups. PayRoll is asked for along with two rights that are not its
    // members, so it counts as empty and is stored as N. Reports has PAYROLLReport beneath it and
    // keeps its Y.
    shell::UserAccount a =
        account("CLERK", "Administrator", {"PayRoll", "PieceEntry", "PayCapture", "Reports", "PAYROLLReport"});
    ASSERT_FALSE(shell::saveUser(conn(), a, true).has_value());
    EXPECT_EQ(stored("CLERK", "PayRoll"), "N") << "Piece Entry and Pay Capture are no members of Payroll";
    EXPECT_EQ(stored("CLERK", "Reports"), "Y");
}

TEST_F(UserRights, ModifyNeverShowsThePasswordAndFollowsTheTypeRules)
{
    // Admin and Holiday are among the rights the type rules switch off for a "User". They are
    // asked for on purpose, so that the window has something to correct when it opens the account.
    shell::UserAccount a = account("CLERK", "User", {"Admin", "Holiday", "Company", "Main"});
    a.payCode = "E07";
    a.description = "Time office";
    ASSERT_FALSE(shell::saveUser(conn(), a, true).has_value());

    edit(false, "CLERK", [&](shell::frmUserPrevilege* w) {
        EXPECT_FALSE(w->txtUser->isEnabled());
        EXPECT_EQ(w->txtUser->text(), "CLERK");
        EXPECT_EQ(w->txtUser_Description->text(), "Time office");
        EXPECT_TRUE(w->txtPassword->text().isEmpty()) << "a stored password is never shown";
        EXPECT_EQ(w->cbousertype->currentText(), "User");
        EXPECT_EQ(w->txtPayCode->text(), "E07");
        EXPECT_TRUE(w->rightBox("ChkCompany")->isChecked());
        EXPECT_TRUE(w->SSTab1->isTabEnabled(1));
        EXPECT_FALSE(w->rightBox("chkAdministration")->isChecked()) << "the type rules decide it";
        w->txtUser_Description->setText("Stores");
        w->CmdOK->click();
    });
    EXPECT_EQ(stored("CLERK", "USERDESCRIPRION"), "Stores");
    // Nobody unticked the box by hand: the window's type rules did, and OK stored the boxes as
    // they then stood.
    EXPECT_EQ(stored("CLERK", "Admin"), "N");
    EXPECT_TRUE(shell::verifyPassword(stored("CLERK", "Password"), "Secret1"));
}

TEST_F(UserRights, ARefusedSaveKeepsTheWindowOpen)
{
    edit(true, QString(), [&](shell::frmUserPrevilege* w) {
        // Typed key by key because the trimming under test is tied to typing; setText would not go
        // through key events.
        QTest::keyClicks(w->txtUser, " CLERK ");
        EXPECT_EQ(w->txtUser->text(), "CLERK") << "blanks at either end vanish as they are typed";
        w->cbousertype->setCurrentIndex(2);
        w->cbousertype_Click();
        // Each refusal leaves the entry as typed; the next OK meets the next rule.
        const std::pair<const char*, QString> steps[] = {
            {"", "Please Enter Password"},
            {"a'b#1", "A password may not contain an apostrophe (')."},
            {"ab#1", "For User Paycode required"},
        };
        // Each password gets one rule further: the empty one stops at the first check, "a'b#1" at
        // the apostrophe, and "ab#1" passes both and stops at the missing pay code. The message is
        // expected before the click because it appears during it, and verified inside the loop so
        // that a missing one is pinned to its step.
        for (const auto& [password, message] : steps) {
            w->txtPassword->setText(password);
            messages->expect(message);
            w->CmdOK->click();
            messages->verify();
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->txtUser->text(), "CLERK");
        }
        w->txtPayCode->setText("E01");
        w->CmdOK->click();
        EXPECT_FALSE(w->isVisible());
    });
    // Three refusals and one success leave a single row, so no refused attempt wrote anything.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblUser").toInt(), 1);
    EXPECT_TRUE(shell::verifyPassword(stored("CLERK", "Password"), "ab#1"));
    EXPECT_EQ(stored("CLERK", "PayCode"), "E01");
    EXPECT_EQ(stored("CLERK", "USERTYPE"), "U");
}

TEST_F(UserRights, ANameWithAnApostropheIsRefusedInTheWindow)
{
    edit(true, QString(), [&](shell::frmUserPrevilege* w) {
        QTest::keyClicks(w->txtUser, "O'Neil");
        w->txtPassword->setText("Secret#1");
        messages->expect("A user name may not contain an apostrophe (').");
        w->CmdOK->click();
        EXPECT_TRUE(w->isVisible());
        // The refusal also puts the cursor back on the offending box. focusWidget reports the
        // window's focus child even when the window is not the active one.
        EXPECT_EQ(w->focusWidget(), w->txtUser);
        // The refused window is still open and modal, so it has to be closed here for edit to come
        // to an end.
        w->CmdCancel->click();
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblUser").toInt(), 0);
}

TEST_F(UserRights, AStoredUserKeepsThePasswordOnlyWhenTheBoxIsLeftEmpty)
{
    shell::UserAccount a = account("CLERK", "Administrator");
    ASSERT_FALSE(shell::saveUser(conn(), a, true).has_value());
    // The second value is the expected refusal, with nullopt for a save that goes through. Three
    // blanks are not the same as an empty box: they count as an attempt to set a password and are
    // refused.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"", std::nullopt},
        {"   ", "Please Enter Password"},
        {"x'y", "A password may not contain an apostrophe (')."},
    };
    for (const auto& [password, refusal] : cases) {
        SCOPED_TRACE(password);
        shell::UserAccount again = account("CLERK", "Administrator");
        again.password = password;
        const auto result = shell::saveUser(conn(), again, false);
        EXPECT_EQ(result ? std::optional(result->text) : std::nullopt, refusal);
        // Checked after the accepted save as well as the refused ones: in all three cases the
        // first password must still verify.
        EXPECT_TRUE(shell::verifyPassword(stored("CLERK", "Password"), "Secret1"));
    }
}

// A user an older database stored has empty Full and Final and Gratuity
// Processing rights, which read as held: the rights window shows them ticked,
// and once an administrator saves the user the boxes decide.
TEST_F(UserRights, RightsAnOlderDatabaseNeverStoredShowAsHeldUntilSaved)
{
    for (const QVariant& empty : {QVariant(), QVariant(QString())}) {
        SCOPED_TRACE(empty.isNull() ? "NULL" : "empty text");
        // The second round stores OLDHAND as a new user again, which would be refused while the
        // first round's row exists.
        conn().execute("DELETE FROM tblUser");
        shell::UserAccount a = account("OLDHAND", "Administrator", {"*"});
        ASSERT_FALSE(shell::saveUser(conn(), a, true).has_value());
        // Written past saveUser, which stores Y or N, to get the empty columns of an older row.
        conn().execute("UPDATE tblUser SET fullfinalEntry = ?, gratuityprocessing = ? WHERE user_r = 'OLDHAND'",
                       {empty, empty});
        edit(false, "OLDHAND", [&](shell::frmUserPrevilege* w) {
            EXPECT_TRUE(w->rightBox("ChkFullFinal")->isChecked());
            EXPECT_TRUE(w->rightBox("ChkGratuityProcessing")->isChecked());
            // One box is cleared and the other left alone, so the save has to turn one empty right
            // into N and the other into Y.
            w->rightBox("ChkGratuityProcessing")->setChecked(false);
            w->CmdOK->click();
        });
        EXPECT_EQ(stored("OLDHAND", "fullfinalEntry"), "Y");
        EXPECT_EQ(stored("OLDHAND", "gratuityprocessing"), "N");
        // The same row seen from the other side: HeldRights is asked by command name, not by
        // column, and must agree with what the boxes stored.
        const shell::HeldRights held(*conn().queryRow("SELECT * FROM tblUser WHERE user_r = 'OLDHAND'"));
        EXPECT_TRUE(held.allows("cmdFullnFinal"));
        EXPECT_TRUE(held.allows("cmdLeaveEncash"));
        EXPECT_FALSE(held.allows("cmdGratuityProc"));
    }
}

TEST_F(UserRights, HeadOfDepartmentPickedThroughThePickerLogsInWithThoseFilters)
{
    conn().execute(
        "INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('C01', 'One'), ('C02', 'Two'), "
        "('C03', 'Three')");
    conn().execute(
        "INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('D01', 'Weaving'), "
        "('D02', 'Dyeing')");
    edit(true, QString(), [&](shell::frmUserPrevilege* w) {
        QTest::keyClicks(w->txtUser, "HOD");
        w->txtPassword->setText("Secret1");
        w->cbousertype->setCurrentIndex(1);
        w->cbousertype_Click();
        windows->onModal("FrmOptionuser", [](QDialog* d) {
            auto* p = qobject_cast<shell::FrmOptionuser*>(d);
            EXPECT_TRUE(p->SSTab1->isTabEnabled(1));
            // Adding an entry takes it out of the source list, so row 0 is C01 the first time and
            // C02 the second. C03 is left behind, which the reopened picker confirms below.
            p->LstCompanySource->setCurrentRow(0);  // C01
            p->CmdAddOneCompany->click();
            p->LstCompanySource->setCurrentRow(0);  // C02
            p->CmdAddOneCompany->click();
            p->LstDepartmentsSource->setCurrentRow(1);  // D02
            p->CmdAddOneDepartment->click();
            p->cmdGenerate->click();
        });
        w->cmdselectction->click();
        // The picker hands its choice back through these globals, as bare codes joined by commas
        // without the names shown in the lists. They are checked before OK, since at this point
        // nothing has been stored yet.
        EXPECT_EQ(shell::g().gstrAuthComp, "C01,C02");
        EXPECT_EQ(shell::g().gstrAuthDept, "D02");
        w->CmdOK->click();
    });
    EXPECT_EQ(stored("HOD", "auth_comp"), "C01,C02");
    EXPECT_EQ(stored("HOD", "USERTYPE"), "H");

    // The name is given in lower case although HOD was stored, so the login must find it
    // regardless of case.
    const auto row = shell::findUser(conn(), "hod", "Secret1");
    ASSERT_TRUE(row.has_value()) << "the login reads what the editor wrote";
    shell::setSessionState(*row);
    const db::Fragment companies = shell::filterFor(shell::LoginFilter::Company, {"tblCompany"});
    // Each code is a bound value of its own. "C01,C02" passed as one value would match no company.
    EXPECT_EQ(companies.params, (db::Params{"C01", "C02"}));
    EXPECT_EQ(shell::filterFor(shell::LoginFilter::Dept, {"tblDepartment"}).params, (db::Params{"D02"}));
    // Running the fragment in a real query proves that its SQL and its parameters fit together:
    // two of the three companies remain.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblCompany WHERE " + companies.sql, companies.params).toInt(), 2);

    // Opened again by the administrator, the picker shows the stored choice.
    shell::resetSession();
    shell::g().gstrUserType = "A";
    shell::g().gstrCompanyFilter = shell::g().gstrDeptFilter = shell::LoginFilterState::all();
    // Emptied so that the value expected below can come from the stored row alone and not be left
    // over from the picking above.
    shell::g().gstrAuthComp.clear();
    edit(false, "HOD", [&](shell::frmUserPrevilege* w) {
        EXPECT_EQ(shell::g().gstrAuthComp, "C01,C02");
        windows->onModal("FrmOptionuser", [](QDialog* d) {
            auto* p = qobject_cast<shell::FrmOptionuser*>(d);
            // An ASSERT, because item(0) in the next check is a null pointer when the list is
            // empty.
            ASSERT_EQ(p->LstCompanyTarget->count(), 2);
            EXPECT_EQ(p->LstCompanyTarget->item(0)->text(), "C01 - One");
            EXPECT_EQ(p->LstCompanySource->count(), 1);
            EXPECT_EQ(p->LstDepartmentsTarget->count(), 1);
            p->cmdCancel->click();
        });
        w->cmdselectction->click();
        w->CmdCancel->click();
    });
}

// A head given codes of one, two or three characters through the picker
// (among them the last entry of a list, which ">" once moved with every entry
// above it) sees, once logged in, the employees of those codes and no other.
TEST_F(UserRights, AHeadGivenCodesOfAnyLengthSeesTheirEmployees)
{
    // Sorted as the lists show them: "9 - Nine", "C03 - Three", "C2 - Two" and
    // "7 - Dyeing", "D03 - Stores", "D2 - Weaving".
    conn().execute(
        "INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES ('9', 'Nine'), ('C2', 'Two'), ('C03', 'Three')");
    conn().execute(
        "INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES ('7', 'Dyeing'), ('D2', 'Weaving'), "
        "('D03', 'Stores')");
    // One head and the one employee he should see. The three cases cover codes of one, two and
    // three characters.
    struct Case {
        const char* user;
        const char* company;
        const char* department;
        const char* employee;  // of that company and department
    };
    const Case cases[] = {{"HOD1", "9", "7", "E1"}, {"HOD2", "C2", "D2", "E2"}, {"HOD3", "C03", "D03", "E3"}};
    for (const Case& c : cases)
        conn().execute("INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE) VALUES (?, ?, ?, ?)",
                       {c.employee, c.employee, c.company, c.department});
    // Of a head's company but another department, and the other way round.
    conn().execute(
        "INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE) VALUES"
        " ('X1', 'X1', '9', 'D2'), ('X2', 'X2', 'C2', '7')");

    // Finds the entry by its code and the separator, so a code cannot match a longer one that
    // begins alike. ClearAndSelect leaves this row as the only selected one before the move.
    const auto pick = [](QListWidget* source, QPushButton* move, const QString& code) {
        for (int i = 0; i < source->count(); ++i)
            if (source->item(i)->text().startsWith(code + " - "))
                source->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
        move->click();
    };
    // Logs the user in and returns which of the five employees his filters admit, in the fixed
    // order of the list. It uses EXPECT and a separate check because ASSERT cannot be used in a
    // function that returns a value. The session stays that of the user afterwards.
    const auto sees = [this](const QString& user) {
        const auto row = shell::findUser(conn(), user, "Secret1");
        EXPECT_TRUE(row.has_value()) << user.toStdString();
        if (row)
            shell::setSessionState(*row);
        QStringList seen;
        for (const char* code : {"E1", "E2", "E3", "X1", "X2"})
            if (shell::employeeWithinLogin(conn(), code))
                seen << code;
        return seen;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // The administrator again, after the last head's login.
        shell::resetSession();
        shell::g().gstrUserType = "A";
        shell::g().gstrCompanyFilter = shell::g().gstrDeptFilter = shell::g().gstrEmpCompanyFilter =
            shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
        edit(true, QString(), [&](shell::frmUserPrevilege* w) {
            QTest::keyClicks(w->txtUser, c.user);
            w->txtPassword->setText("Secret1");
            w->cbousertype->setCurrentIndex(1);
            w->cbousertype_Click();
            windows->onModal("FrmOptionuser", [&](QDialog* d) {
                auto* p = qobject_cast<shell::FrmOptionuser*>(d);
                pick(p->LstCompanySource, p->CmdAddOneCompany, c.company);
                pick(p->LstDepartmentsSource, p->CmdAddOneDepartment, c.department);
                p->cmdGenerate->click();
            });
            w->cmdselectction->click();
            w->CmdOK->click();
        });
        // The whole code and nothing more: "9", not the first three characters "9 -" of "9 -
        // Nine".
        EXPECT_EQ(stored(c.user, "auth_comp"), c.company);
        EXPECT_EQ(stored(c.user, "auth_dept"), c.department);
        // X1 shares company 9 with HOD1 and X2 shares department 7, yet neither may appear: an
        // employee has to match on both company and department.
        EXPECT_EQ(sees(c.user), QStringList{c.employee});
    }

    // A head stored before the pickers kept whole codes holds the first three
    // characters of "7 - Dyeing": he sees department 7 all the same.
    conn().execute("UPDATE tblUser SET auth_dept = '7 -' WHERE user_r = 'HOD1'");
    EXPECT_EQ(sees("HOD1"), QStringList({"E1"}));
    // Old and whole codes mixed in one list. Companies 9 and C2 combine freely with departments 7
    // and D2, so X1 (9, D2) and X2 (C2, 7) now come in beside E1 and E2, while E3 (C03, D03) stays
    // out.
    conn().execute("UPDATE tblUser SET auth_comp = '9,C2', auth_dept = '7 -,D2' WHERE user_r = 'HOD1'");
    EXPECT_EQ(sees("HOD1"), QStringList({"E1", "E2", "X1", "X2"}));
}

}  // namespace
