// The login road through the real window, on the run's back end.
#include "masters/frm_browse.h"
#include "shell/error_box.h"
#include "shell/frm_attch_database.h"
#include "shell/frm_login.h"
#include "shell/frm_mdi_main.h"
#include "shell/frm_user_previlege.h"
#include "shell/globals.h"
#include "shell/openers.h"
#include "shell/passwords.h"
#include "shell/session.h"
#include "shell/user_accounts.h"
#include "shell/user_rights.h"
#include "support/file_limit.h"
#include "support/program_test.h"
#include "support/reading_seats.h"
#include "support/users.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSqlField>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <array>
#include <barrier>
#include <thread>

namespace {

const QString kIncorrect = "User Name or Password is incorrect . ";

// Fills the login window's server settings as an operator would for this
// run's back end; the database box too unless `database` is null.
void fillSettings(shell::frmLogin* login, const QString& database, int role = 0)
{
    const db::Settings s = test::testServerSettings(QString());
    login->txtServer->setText(s.port > 0 ? s.host + ":" + QString::number(s.port) : s.host);
    login->txtserverName->setText(s.backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite");
    login->txtuserId->setText(s.user);
    if (!database.isNull())
        login->txtDataBase->setText(database);
    login->cmbSoftwareType->setCurrentIndex(role);
}

// The lines of Config.ini as the program wrote them.
QStringList configLines(const QString& folder)
{
    QFile config(folder + "/Config.ini");
    if (!config.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(config.readAll()).split("\r\n");
}

shell::frmMdiMain* mainWindow()
{
    return qobject_cast<shell::frmMdiMain*>(test::topLevel("frmMdiMain"));
}

class Login : public test::DbTest {
protected:
    void addUser(const QString& name, const QString& password, const QString& type, const QStringList& rightsOn = {},
                 const QString& authComp = QString(), const QString& authDept = QString(),
                 const QString& paycode = QString())
    {
        conn().execute(
            "INSERT INTO tblUser (user_r, Password, USERTYPE, auth_comp, auth_dept, PayCode) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {name, password, type, authComp, authDept, paycode});
        for (const auto& r : shell::rightDefinitions()) {
            const QString column = QString::fromLatin1(r.column);
            conn().execute(
                "UPDATE tblUser SET " + column + " = ? WHERE user_r = ?",
                {rightsOn.contains(column) || (rightsOn.contains("*") && column != "OtCal") ? "Y" : "N", name});
        }
    }

    // From now on the main window's commands note the windows they would
    // open in `opened` instead of opening them.
    void noteOpenings(shell::frmMdiMain* main)
    {
        main->windowOpener = [this](const QString& window, const QString&) {
            opened << window;
            return true;
        };
    }

    // Whether the main window offers a road to a command (a menu entry, a
    // shortcut button or "Toolbar2/" and a toolbar key); then takes it as the
    // operator would, a key or menu entry even where some other hand enabled
    // it again.
    static bool take(shell::frmMdiMain* main, const QString& road)
    {
        if (road.startsWith("Toolbar2/")) {
            const bool offered = main->toolbarKey(main->Toolbar2, road.section('/', 1))->isEnabled();
            main->Toolbar2_ButtonClick(road.section('/', 1));
            return offered;
        }
        if (QPushButton* b = main->button(road)) {
            const bool offered = b->isEnabled();
            b->click();
            return offered;
        }
        QAction* entry = main->menuEntry(road);
        const bool offered = entry->isVisible() && entry->isEnabled();
        entry->setEnabled(true);
        entry->trigger();
        return offered;
    }

    QStringList opened;

    // Types the name and password and presses OK, as a person would.
    shell::frmLogin* login(const QString& user, const QString& password, int role = 0)
    {
        auto* w = new shell::frmLogin;
        w->show();
        fillSettings(w, databaseName(), role);
        QTest::keyClicks(w->txtUser, user);
        QTest::keyClicks(w->txtPassword, password);
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        return w;
    }
};

TEST_F(Login, AGoodLoginOpensTheMainWindowAndSetsTheSession)
{
    addUser("ADMIN", shell::hashPassword("Secret1"), "A", {"*"});
    login("admin", "Secret1");
    shell::frmMdiMain* main = mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(test::topLevel("frmLogin"), nullptr) << "the login window closes after a good login";
    const auto& s = shell::g();
    EXPECT_EQ(s.gstrLoginUserName, "admin");
    EXPECT_EQ(s.gstrUserId, "ADMIN");
    EXPECT_EQ(s.gstrUserType, "A");
    for (auto which : {shell::LoginFilter::Company, shell::LoginFilter::Dept, shell::LoginFilter::EmpCompany,
                       shell::LoginFilter::EmpDept})
        EXPECT_TRUE(shell::filterFor(which, {"tblCompany", "tblDepartment", "tblEmployee"}).isAll());
    EXPECT_TRUE(s.gbFirstPayBook);
    EXPECT_EQ(s.gstrAltDbMode, "");
    EXPECT_EQ(s.gvarLoggedIn, "Y");
    EXPECT_EQ(s.gvarNewEmployee, "N");
    EXPECT_EQ(s.gstrRunTimeMTable, "ADMINRunTimeM");
    EXPECT_TRUE(main->menu("mnuMain")->menuAction()->isVisible());
    EXPECT_TRUE(main->button("cmdpayrollSetup")->isEnabled());
    // Config.ini was written by the OK road, without the password.
    QFile config(folder() + "/Config.ini");
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_EQ(config.readAll().count("\r\n"), 7);
}

TEST_F(Login, RefusalsReturnToAUsableLoginWindow)
{
    addUser("CLERK", shell::hashPassword("pass"), "A", {"*"});
    struct Case {
        const char* user;
        const char* password;
        const char* message;
    };
    const Case cases[] = {
        {"CLERK", "pa'ss", "User Name or password is In-Correct."},
        {"CLERK", "wrong", "User Name or Password is incorrect . "},
        {"CLERK", "PASS", "User Name or Password is incorrect . "},  // passwords compare case-sensitively
        {"NOBODY", "pass", "User Name or Password is incorrect . "},
        {"QVN", "not-the-built-in", "User Name or Password is incorrect . "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user + std::string("/") + c.password);
        messages->expect({c.message, false, ui::Answer::Ok, ui::kPayrollTitle, {}});
        shell::frmLogin* w = login(c.user, c.password);
        messages->verify();
        EXPECT_EQ(mainWindow(), nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->cmdOK->isEnabled());
        EXPECT_EQ(w->windowTitle(), "Login Window");
        EXPECT_EQ(shell::g().gstrAltDbMode, "");
        EXPECT_NE(shell::g().gvarLoggedIn, "Y");
        w->hide();
        w->deleteLater();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblUser").toInt(), 1) << "no built-in row for a wrong password";
}

TEST_F(Login, AfterARefusalEnterInThePasswordBoxTriesAgain)
{
    addUser("CLERK", shell::hashPassword("pass"), "A", {"*"});
    auto* w = new shell::frmLogin;
    w->show();
    fillSettings(w, databaseName());
    QTest::keyClicks(w->txtUser, "CLERK");
    w->txtPassword->setFocus();
    QTest::keyClicks(w->txtPassword, "wrong");
    messages->expect(kIncorrect);
    QTest::keyClick(w->txtPassword, Qt::Key_Return);
    messages->verify();
    ASSERT_TRUE(w->isVisible());
    EXPECT_TRUE(w->cmdOK->isDefault());
    EXPECT_FALSE(w->cmdCancel->isDefault());

    w->txtPassword->setFocus();
    w->txtPassword->selectAll();
    QTest::keyClicks(w->txtPassword, "pass");
    QTest::keyClick(w->txtPassword, Qt::Key_Return);
    EXPECT_FALSE(ended.has_value()) << "Enter must not reach Cancel";
    EXPECT_NE(mainWindow(), nullptr);
    EXPECT_EQ(shell::g().gvarLoggedIn, "Y");
}

TEST_F(Login, AClearTextPasswordIsHashedAtTheNextGoodLogin)
{
    addUser("OLD", "plain", "A", {"*"});
    login("OLD", "plain");
    ASSERT_NE(mainWindow(), nullptr);
    const QString stored = scalar("SELECT Password FROM tblUser WHERE user_r = ?", {"OLD"}).toString();
    EXPECT_TRUE(shell::isPasswordHash(stored));
    EXPECT_TRUE(shell::verifyPassword(stored, "plain"));
}

// Other workstations that only read (reports reading employee by employee)
// hold no write lock, though one of them is always inside a read: a login
// that hashes a password stored in clear goes in beside them, its write on
// its own never waiting in the window that says another workstation writes.
TEST_F(Login, APasswordIsHashedBesideWorkstationsThatOnlyRead)
{
    if (conn().backend() != db::Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL's reads hold back no write";
    addUser("OLD", "plain", "A", {"*"});
    const test::WaitsClosed waits;
    test::ReadingSeats seats(db::sqliteFile(conn().settings(), conn().settings().database),
                             "SELECT user_r FROM tblUser");
    ASSERT_TRUE(seats.failure().isEmpty()) << seats.failure().toStdString();
    login("OLD", "plain");
    EXPECT_NE(mainWindow(), nullptr);
    EXPECT_EQ(waits.shown(), 0) << "waited in the window while no workstation wrote";
    EXPECT_TRUE(shell::isPasswordHash(scalar("SELECT Password FROM tblUser WHERE user_r = ?", {"OLD"}).toString()));
    EXPECT_TRUE(seats.failure().isEmpty()) << seats.failure().toStdString();
}

TEST_F(Login, RightsAreOnOnlyForExactlyY)
{
    addUser("MIXED", shell::hashPassword("x"), "A", {"Main", "Company", "PayCapture", "Form16"});
    conn().execute(
        "UPDATE tblUser SET Department = 'y', Section = NULL, payprocess = 'Yes', PAYROLLReport = NULL "
        "WHERE user_r = 'MIXED'");
    login("MIXED", "x");
    shell::frmMdiMain* main = mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->menu("mnuMain")->menuAction()->isVisible());
    EXPECT_TRUE(main->menuEntry("mnuCompany")->isVisible());
    EXPECT_FALSE(main->menuEntry("mnuDepartment")->isVisible());
    EXPECT_FALSE(main->menuEntry("mnuSection")->isVisible());
    EXPECT_FALSE(main->menuEntry("mnuShift")->isVisible()) << "the Shift right as the other masters";
    EXPECT_TRUE(main->button("CmdCapture")->isEnabled());
    EXPECT_FALSE(main->button("cmdProcessing")->isEnabled());
    EXPECT_FALSE(main->button("cmdReport")->isEnabled());
    EXPECT_TRUE(main->button("cmdTaxSlab")->isEnabled());  // Form16 "Y" leaves them as they are
    EXPECT_FALSE(main->menuEntry("mnuuser")->isVisible());
    EXPECT_TRUE(main->toolbarKey(main->Toolbar1, "Main")->isEnabled());
    EXPECT_FALSE(main->toolbarKey(main->Toolbar1, "Transaction")->isEnabled());
    EXPECT_TRUE(main->toolbarKey(main->Toolbar1, "Admin")->isEnabled());  // never touched
}

// A login holding only the report rights, of every type (the head of
// department of D01 among them): no road offers or runs the settlement, the
// leave encashment, the increment, the professional tax slab, the gratuity
// run or any command of the Administrator menu, while the reports open.
TEST_F(Login, OnlyTheReportRightsReachOnlyTheReports)
{
    const struct {
        const char* name;
        const char* type;
        const char* companies;
        const char* departments;
        const char* paycode;
    } users[] = {
        {"HODD01", "H", "C01", "D01", ""},
        {"CHIEF", "A", "", "", ""},
        {"CLERK", "U", "", "", "E0042"},
    };
    const char* const refused[] = {
        "cmdFullnFinal",
        "Toolbar2/fullnfinal",
        "mnuFullFinal",
        "cmdLeaveEncash",
        "cmdIncrement",
        "Increment",
        "cmdProfessonal",
        "Toolbar2/form16_4",
        "cmdGratuityProc",
        "mnuGratuityProc",
        "Toolbar2/gratuityprocessing",
        "mnuuser",
        "MnuUpdates",
        "mnuClearDeduction",
        "mnuClearEarning",
        "mnuwoLessGrade",
        "mnuImportMasterData",
    };
    for (const auto& u : users) {
        SCOPED_TRACE(u.name);
        addUser(u.name, shell::hashPassword("x"), u.type, {"Reports", "PAYROLLReport"}, u.companies, u.departments,
                u.paycode);
        login(u.name, "x");
        shell::frmMdiMain* main = mainWindow();
        ASSERT_NE(main, nullptr);
        opened.clear();
        noteOpenings(main);
        for (const char* road : refused)
            EXPECT_FALSE(take(main, QString::fromLatin1(road))) << road;
        EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
        EXPECT_FALSE(main->menu("mnuadmin")->menuAction()->isEnabled());

        ASSERT_TRUE(main->button("cmdReport")->isEnabled());
        main->button("cmdReport")->click();
        EXPECT_TRUE(main->reportPanel->isVisible());
        test::closeAllWindows();
    }
}

TEST_F(Login, AClientWorkstationLosesTheServerCommandsWhateverTheRights)
{
    addUser("BOSS", shell::hashPassword("x"), "A", {"*"});
    login("BOSS", "x", /*role Client*/ 1);
    shell::frmMdiMain* main = mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(shell::g().gstrWorkstationRole, "Client");
    for (const char* name :
         {"cmdpayrollSetup", "cmdformula", "CmdCapture", "cmdPerformance", "cmdProcessing", "cmdLoanAdjustment"})
        EXPECT_FALSE(main->button(name)->isEnabled()) << name;
    EXPECT_FALSE(main->menu("mnuadmin")->menuAction()->isEnabled());
    EXPECT_TRUE(main->button("cmdEmpsetup")->isEnabled());
}

TEST_F(Login, SecondPayBookForDuplicateView)
{
    addUser("DUP", shell::hashPassword("x"), "A", {"OtCal"});
    login("DUP", "x");
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_FALSE(shell::g().gbFirstPayBook);
    EXPECT_EQ(shell::payBookTable("pay_master"), "pay_masterd");
}

// With the program folder's disk full a login that changes no setting writes
// no file and goes in. One that changes a setting goes in with it and says
// that it was not kept: the earlier Config.ini stays whole, with no temporary
// beside it.
TEST_F(Login, AFullDiskKeepsNoLoginOut)
{
    addUser("BOSS", shell::hashPassword("Boss#1"), "A", {"*"});
    login("BOSS", "Boss#1", /*role Client*/ 1);
    ASSERT_NE(mainWindow(), nullptr);
    test::closeAllWindows();
    const QString config = folder() + "/Config.ini";
    const QStringList kept = configLines(folder());
    ASSERT_EQ(kept.value(6), "1");

    {
        const test::FileSizeLimit full(8);  // less than any Config.ini
        login("BOSS", "Boss#1", 1);
    }
    EXPECT_NE(mainWindow(), nullptr);
    EXPECT_TRUE(messages->shown().empty()) << messages->shown().front().text.toStdString();
    test::closeAllWindows();

    {
        const test::FileSizeLimit full(8);
        messages->expectContaining("The file " + QDir::toNativeSeparators(config) + " cannot be written: ");
        login("BOSS", "Boss#1", /*role Server*/ 0);
    }
    messages->verify();
    ASSERT_FALSE(messages->shown().empty());
    EXPECT_TRUE(messages->shown().back().text.contains("not kept")) << messages->shown().back().text.toStdString();
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(shell::g().gstrWorkstationRole, "Server") << "the login goes on with the role chosen";
    EXPECT_TRUE(mainWindow()->button("cmdProcessing")->isEnabled());
    EXPECT_EQ(configLines(folder()), kept);
    EXPECT_EQ(QDir(folder()).entryList({"*unfinished*"}, QDir::Files | QDir::Hidden), QStringList());
}

class BuiltInLogin : public Login {
protected:
    // Expects the login to reach "User Rights" and the Administrator menu, or
    // not, on every road: the menus as the login set them (unless `menus` is
    // false: within a session only the roads ask again), the entry run even
    // where some other hand enabled it, and the users' list and the rights
    // window opened as any road would open them.
    void expectReach(bool reaches, bool menus = true)
    {
        shell::frmMdiMain* main = mainWindow();
        ASSERT_NE(main, nullptr);
        if (menus) {
            EXPECT_EQ(main->menu("mnuadmin")->menuAction()->isEnabled(), reaches);
        }
        const auto ownOpener = main->windowOpener;
        opened.clear();
        noteOpenings(main);
        const bool offered = take(main, "mnuuser");
        if (menus) {
            EXPECT_EQ(offered, reaches);
        }
        main->windowOpener = ownOpener;
        EXPECT_EQ(opened, reaches ? QStringList{"frmBrowse"} : QStringList());

        const size_t before = windows->shownNames().size();
        if (reaches) {
            windows->onModal("frmBrowse", [](QDialog* d) { d->reject(); });
            windows->onModal("frmUserPrevilege", [](QDialog* d) { d->reject(); });
        }
        test::openBrowser(13);
        shell::openWindow("frmUserPrevilege");
        windows->verify();
        const std::vector<QString> shown(windows->shownNames().begin() + before, windows->shownNames().end());
        const std::vector<QString> reached = {"frmBrowse", "frmUserPrevilege"};
        EXPECT_EQ(shown, reaches ? reached : std::vector<QString>());
    }

    // Sets Login/<key> in the program folder's Settings.ini, as an office does.
    void setBuiltIn(const QString& key, const QString& value)
    {
        QSettings(folder() + "/Settings.ini", QSettings::IniFormat).setValue("Login/" + key, value);
    }

    // Expects the login to be refused as an unknown pair is.
    void expectRefused(const QString& user, const QString& password)
    {
        SCOPED_TRACE((user + "/" + password).toStdString());
        messages->expect({kIncorrect, false, ui::Answer::Ok, ui::kPayrollTitle, {}});
        shell::frmLogin* w = login(user, password);
        messages->verify();
        EXPECT_EQ(mainWindow(), nullptr);
        EXPECT_EQ(shell::g().gstrAltDbMode, "");
        w->hide();
        w->deleteLater();
    }

    // The rows a start with the published pair left under the built-in name.
    struct StoredRow {
        const char* row;
        std::optional<QString> stored;  // the password; nothing: made by this program's login
    };
    static std::vector<StoredRow> earlierBuiltInRows()
    {
        return {
            {"made by the first start", std::nullopt},
            {"an earlier program's hash", shell::hashPassword("QVN")},
            {"clear text", QString("QVN")},
        };
    }

    // In the order of the rights window.
    static QStringList tenPayrollRights()
    {
        return {"PayRoll", "LoanAdjustment", "PayrollSetup", "PayrollFormula", "Form16Return",
                "Form16",  "Advance_Loan",   "ArearEntry",   "EmployeeSetup",  "PAYROLLReport"};
    }

    QStringList rightsOn(const QString& user)
    {
        QStringList on;
        const auto row = conn().queryRow("SELECT * FROM tblUser WHERE user_r = ?", {user});
        for (const auto& r : shell::rightDefinitions())
            if (row && shell::rightOn(*row, QString::fromLatin1(r.column)))
                on << QString::fromLatin1(r.column);
        return on;
    }
};

// The built-in login sets up a new office and, once the office has its own
// administrator, reaches neither "User Rights" nor the Administrator menu:
// whether its row was made by this login, kept from an earlier one with every
// right, or deleted before it logs in again. Its own row gets the ten payroll
// rights and no other.
TEST_F(BuiltInLogin, ReachesTheUsersOnlyWhileNoOtherUserDoes)
{
    struct Case {
        const char* office;
        bool administrator;  // a user of the office holds User Rights
        bool keptRowWithEveryRight;
        bool reaches;
    };
    const Case cases[] = {
        {"an empty database", false, false, true},
        {"an office with an administrator", true, false, false},
        {"an office with an administrator, the built-in row kept with every right", true, true, false},
    };
    // An office with its own administrator opens the built-in login only with
    // a password of its own.
    setBuiltIn("BuiltInPassword", "Own#Pw1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.office);
        conn().execute("DELETE FROM tblUser");
        if (c.administrator)
            addUser("BOSS", shell::hashPassword("Boss#1"), "A", {"*"});
        if (c.keptRowWithEveryRight)
            addUser("QVN", "QVN", "A", {"*"});
        login("qvn", "Own#Pw1");
        ASSERT_NE(mainWindow(), nullptr);
        EXPECT_EQ(shell::g().gstrAltDbMode, "Y");
        expectReach(c.reaches);
        if (!c.keptRowWithEveryRight) {
            EXPECT_EQ(rightsOn("QVN"), tenPayrollRights());
        }
        test::closeAllWindows();

        // Deleting the row helps nothing: the next login makes it again.
        conn().execute("DELETE FROM tblUser WHERE user_r = 'QVN'");
        login("QVN", "own#pw1");
        ASSERT_NE(mainWindow(), nullptr);
        EXPECT_EQ(rightsOn("QVN"), tenPayrollRights());
        expectReach(c.reaches);
        test::closeAllWindows();
    }
}

// The first start's road: the built-in login adds the real administrator
// through User Rights; from that moment it reaches the users no more, in the
// same session too, while the new administrator does.
TEST_F(BuiltInLogin, TheFirstStartCreatesTheRealAdministrator)
{
    login("QVN", "QVN");
    shell::frmMdiMain* main = mainWindow();
    ASSERT_NE(main, nullptr);
    windows->onModal("frmBrowse", [this](QDialog* d) {
        auto* b = qobject_cast<masters::frmBrowse*>(d);
        ASSERT_NE(b, nullptr);
        windows->onModal("frmUserPrevilege", [](QDialog* w) {
            auto* rights = qobject_cast<shell::frmUserPrevilege*>(w);
            QTest::keyClicks(rights->txtUser, "BOSS");
            rights->txtPassword->setText("Boss#1");
            EXPECT_EQ(rights->cbousertype->currentText(), "Administrator");
            rights->CmdOK->click();
        });
        b->CmdAddnew->click();
        // Saved: a second user is not added by the built-in login.
        b->CmdAddnew->click();
        d->close();
    });
    main->menuEntry("mnuuser")->trigger();
    windows->verify();
    EXPECT_EQ(std::count(windows->shownNames().begin(), windows->shownNames().end(), "frmUserPrevilege"), 1);
    EXPECT_TRUE(rightsOn("BOSS").contains("UserPrevilege"));
    expectReach(false, /*menus*/ false);
    test::closeAllWindows();

    login("BOSS", "Boss#1");
    expectReach(true);
}

// The built-in password is the setting's alone. Whatever row stands under the
// built-in name (one this program's first start made, an earlier program's
// hash of the published password, that password in clear text), once the
// office sets a password of its own the published pair opens nothing, before
// or after the new pair has been in.
TEST_F(BuiltInLogin, ThePasswordSettingAloneOpensIt)
{
    for (const StoredRow& c : earlierBuiltInRows()) {
        SCOPED_TRACE(c.row);
        conn().execute("DELETE FROM tblUser");
        QFile::remove(folder() + "/Settings.ini");
        if (c.stored) {
            addUser("QVN", *c.stored, "A", tenPayrollRights());
        } else {
            login("QVN", "QVN");
            ASSERT_NE(mainWindow(), nullptr);
            test::closeAllWindows();
        }
        setBuiltIn("BuiltInPassword", "Wicket-9");
        expectRefused("QVN", "QVN");
        login("qvn", "WICKET-9");  // trimmed and without regard to case, as the published pair
        ASSERT_NE(mainWindow(), nullptr);
        EXPECT_EQ(shell::g().gstrAltDbMode, "Y");
        EXPECT_EQ(rightsOn("QVN"), tenPayrollRights());
        test::closeAllWindows();
        expectRefused("QVN", "QVN");
    }
}

// A changed name setting leaves the old row behind, where an administrator's
// OK in User Rights gave it every right of its type. The old pair opens it no
// more, whatever password an earlier start stored there, and a row no one can
// log in with keeps no one out of User Rights: the new built-in login still
// reaches them to create the office's administrator.
TEST_F(BuiltInLogin, AChangedNameLeavesNoRowTheOldPairOpens)
{
    for (const StoredRow& c : earlierBuiltInRows()) {
        SCOPED_TRACE(c.row);
        conn().execute("DELETE FROM tblUser");
        QFile::remove(folder() + "/Settings.ini");
        if (c.stored) {
            addUser("QVN", *c.stored, "A", {"*"});
        } else {
            login("QVN", "QVN");
            ASSERT_NE(mainWindow(), nullptr);
            test::closeAllWindows();
            test::grantEveryRight(conn(), "QVN");
        }
        ASSERT_TRUE(rightsOn("QVN").contains("UserPrevilege"));
        setBuiltIn("BuiltInName", "Setup");
        setBuiltIn("BuiltInPassword", "Setup#7");
        expectRefused("QVN", "QVN");

        login("SETUP", "Setup#7");
        expectReach(true);
        EXPECT_EQ(shell::g().gstrUserId, "SETUP");
        test::closeAllWindows();
        expectRefused("QVN", "QVN");
    }
}

// An office that followed the earlier README set its own built-in password,
// and an earlier program stored, under the published name, a hash of that
// password upper-cased (or the oldest release the published one in clear),
// perhaps of a password the office has changed since. Once the name setting
// changes, that row opens with no password (the published one, the setting's
// current or earlier one, in any case), before or after the first login locks
// it; and no new user may take the name where no password would ever open it.
TEST_F(BuiltInLogin, NoRowAnEarlierBuiltInLoginLeftOpensOnceTheNameChanges)
{
    const StoredRow rows[] = {
        {"a hash of the upper-cased setting", shell::hashPassword("OWN#PW1")},
        {"a hash of an earlier setting", shell::hashPassword("FIRST#1")},
        {"the setting in clear", QString("Own#Pw1")},
        {"the published password in clear", QString("QVN")},
    };
    const QString passwords[] = {"QVN", "Own#Pw1", "OWN#PW1", "FIRST#1"};
    for (const StoredRow& r : rows) {
        SCOPED_TRACE(r.row);
        conn().execute("DELETE FROM tblUser");
        QFile::remove(folder() + "/Settings.ini");
        addUser("BOSS", shell::hashPassword("Boss#1"), "A", {"*"});
        addUser("QVN", *r.stored, "A", tenPayrollRights());
        setBuiltIn("BuiltInPassword", "Own#Pw1");
        setBuiltIn("BuiltInName", "Setup");
        for (const QString& password : passwords)
            expectRefused("QVN", password);

        login("BOSS", "Boss#1");
        ASSERT_NE(mainWindow(), nullptr);
        test::closeAllWindows();
        EXPECT_TRUE(shell::isLockedPassword(scalar("SELECT Password FROM tblUser WHERE user_r = 'QVN'").toString()));
        for (const QString& password : passwords)
            expectRefused("QVN", password);
    }

    // User Rights makes no user under either name, and stores no password
    // for the rows that hold them.
    for (const char* name : {"qvn", "SETUP", " Set up"}) {
        SCOPED_TRACE(name);
        shell::UserAccount a;
        a.name = name;
        a.password = "Pass#1";
        a.typeText = shell::kUserTypeEntries[0];
        const auto refusal = shell::saveUser(conn(), a, true);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->focus, "txtUser");
        EXPECT_TRUE(refusal->text.contains(QString(name).remove(' ').trimmed())) << refusal->text.toStdString();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblUser WHERE user_r = ?", {"SETUP"}).toInt(), 0);
    }
    const QString locked = scalar("SELECT Password FROM tblUser WHERE user_r = 'QVN'").toString();
    auto kept = shell::loadUser(conn(), "QVN");
    ASSERT_TRUE(kept.has_value());
    kept->password = "Pass#1";
    const auto refusal = shell::saveUser(conn(), *kept, false);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->focus, "txtPassword");
    EXPECT_EQ(scalar("SELECT Password FROM tblUser WHERE user_r = 'QVN'").toString(), locked);
    kept->password.clear();
    EXPECT_FALSE(shell::saveUser(conn(), *kept, false).has_value()) << "its rights are still kept";

    // A name of the office's own: the first good login locks what an earlier
    // program left under the current name, so renaming it afterwards leaves
    // nothing under the old name that opens.
    conn().execute("DELETE FROM tblUser WHERE user_r <> 'BOSS'");
    addUser("SETUP", shell::hashPassword("OWN#PW1"), "A", tenPayrollRights());
    login("BOSS", "Boss#1");
    ASSERT_NE(mainWindow(), nullptr);
    test::closeAllWindows();
    EXPECT_TRUE(shell::isLockedPassword(scalar("SELECT Password FROM tblUser WHERE user_r = 'SETUP'").toString()));
    setBuiltIn("BuiltInName", "Setup2");
    for (const QString& password : passwords)
        expectRefused("SETUP", password);
}

// Another workstation's writing (its pay run, a save) holds SQLite's one
// write lock. A login that finds nothing to lock reads only, so it neither
// waits nor is refused: the ordinary user's and the built-in one's whose row
// is locked already. The built-in login that must lock a row an earlier
// program left with a password writes, and that write waits in the waiting
// window until the other workstation is done.
TEST_F(BuiltInLogin, ALoginBesideAnotherWorkstationsWritingWaitsOnlyToLockARow)
{
    if (conn().backend() != db::Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL locks rows, not the file";
    addUser("CLERK", shell::hashPassword("Clerk#1"), "A", {"*"});
    setBuiltIn("BuiltInPassword", "Own#Pw1");
    login("QVN", "Own#Pw1");
    ASSERT_NE(mainWindow(), nullptr);
    test::closeAllWindows();

    db::Connection other("second workstation");
    other.open(conn().settings());
    auto theirs = std::make_unique<db::Transaction>(other);
    other.execute("UPDATE tblCalander SET mDate = mDate");
    // Any wait is noted and stopped; `release` lets the other workstation
    // finish instead.
    int waits = 0;
    bool release = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* w = test::topLevel("frmWaiting");
        if (!w || !w->isVisible())
            return;
        ++waits;
        if (release && theirs) {
            theirs->commit();
            theirs.reset();
        } else if (!release) {
            w->findChild<QPushButton*>("cmdClose")->click();
        }
    });
    watch.start();
    for (const auto& [user, password] : {std::pair{"CLERK", "Clerk#1"}, std::pair{"QVN", "Own#Pw1"}}) {
        SCOPED_TRACE(user);
        login(user, password);
        EXPECT_NE(mainWindow(), nullptr);
        EXPECT_EQ(waits, 0);
        test::closeAllWindows();
    }

    // The row as an earlier program stored it: its lock waits for the other.
    theirs->commit();
    conn().execute("UPDATE tblUser SET Password = ? WHERE user_r = 'QVN'", {shell::hashPassword("OWN#PW1")});
    theirs = std::make_unique<db::Transaction>(other);
    other.execute("UPDATE tblCalander SET mDate = mDate");
    release = true;
    login("QVN", "Own#Pw1");
    EXPECT_GT(waits, 0);
    EXPECT_EQ(theirs, nullptr) << "went in before the other workstation was done";
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_TRUE(shell::isLockedPassword(scalar("SELECT Password FROM tblUser WHERE user_r = 'QVN'").toString()));
    other.close();
}

// Two workstations whose first logins come at the same moment both make the
// built-in login's row: the later insert finds the earlier's row (on
// PostgreSQL once the earlier's transaction has ended) and adds nothing, so
// both go in on the one row, with its rights, and neither sees the server's
// words for a key stored twice.
TEST_F(BuiltInLogin, TwoFirstLoginsAtOnceBothGoInOnOneRow)
{
    const db::Settings settings = conn().settings();
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        conn().execute("DELETE FROM tblUser");
        std::barrier lineUp(2);
        std::array<QString, 2> failure;
        std::array<std::optional<db::Row>, 2> row;
        const auto seat = [&](int i) {
            db::Connection own(QStringLiteral("workstation %1").arg(i));
            try {
                own.open(settings);
            } catch (const db::Error& e) {
                failure[size_t(i)] = e.text();
            }
            lineUp.arrive_and_wait();
            if (!failure[size_t(i)].isEmpty())
                return;
            try {
                row[size_t(i)] = shell::builtInUserRow(own);
            } catch (const std::exception& e) {
                failure[size_t(i)] = shell::errorText(e);
            }
        };
        std::thread first(seat, 0);
        std::thread second(seat, 1);
        first.join();
        second.join();
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(failure[size_t(i)].isEmpty())
                << "workstation " << i << ": " << failure[size_t(i)].toStdString();
            EXPECT_TRUE(row[size_t(i)] && row[size_t(i)]->text("user_r") == "QVN") << "workstation " << i;
        }
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblUser").toInt(), 1);
        EXPECT_EQ(rightsOn("QVN"), tenPayrollRights());
        if (HasFailure())
            break;
    }
}

// The published password opens the built-in login on a new office, to set it
// up. Once another user holds User Rights it is refused, under the published
// name or one of the office's own, with a message that says where the
// password is set, and nothing is written; a password of the office's own
// opens it again.
TEST_F(BuiltInLogin, ThePublishedPasswordOpensOnlyANewOffice)
{
    login("QVN", "QVN");
    expectReach(true);
    test::closeAllWindows();

    addUser("BOSS", shell::hashPassword("Boss#1"), "A", {"*"});
    const QString settings = QDir::toNativeSeparators(folder() + "/Settings.ini");
    for (const char* name : {"", "Setup"}) {
        SCOPED_TRACE(name);
        if (*name)
            setBuiltIn("BuiltInName", name);
        const QString user = *name ? QString(name) : QString("QVN");
        messages->expectContaining(settings);
        shell::frmLogin* w = login(user, " qvn");
        messages->verify();
        ASSERT_FALSE(messages->shown().empty());
        EXPECT_TRUE(messages->shown().back().text.contains("BuiltInPassword"))
            << messages->shown().back().text.toStdString();
        EXPECT_EQ(mainWindow(), nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->cmdOK->isEnabled());
        EXPECT_EQ(shell::g().gstrAltDbMode, "");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblUser WHERE user_r = ?", {user}).toInt(), *name ? 0 : 1);
        w->hide();
        w->deleteLater();
    }

    setBuiltIn("BuiltInPassword", "Own#Pw1");
    login("Setup", "Own#Pw1");
    expectReach(false);
}

// A login never deletes the payroll setup: not the built-in one (whose
// alternate mode works on the office's own database), not an ordinary one,
// even where the setup's PF limit was left blank and stored as 0.
TEST_F(Login, NoLoginDeletesThePayrollSetup)
{
    addUser("BOSS", shell::hashPassword("Boss#1"), "A", {"*"});
    QSettings(folder() + "/Settings.ini", QSettings::IniFormat).setValue("Login/BuiltInPassword", "Own#Pw1");
    conn().execute("DELETE FROM pay_setup");
    conn().execute("INSERT INTO pay_setup (PFLIMIT, PF) VALUES (0, 12)");
    for (const auto& [user, password] : {std::pair{"QVN", "Own#Pw1"}, std::pair{"BOSS", "Boss#1"}}) {
        SCOPED_TRACE(user);
        login(user, password);
        ASSERT_NE(mainWindow(), nullptr);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM pay_setup WHERE PFLIMIT = 0 AND PF = 12").toInt(), 1);
        test::closeAllWindows();
    }
}

// A refusal takes one password hash's work whether the name is unknown, known
// with a wrong password, or known with a password still in clear text: how
// long it takes does not tell which.
TEST_F(Login, ARefusalDoesNotTellWhetherTheNameExists)
{
    addUser("CLERK", shell::hashPassword("pass"), "A", {"*"});
    addUser("OLD", "plain", "A", {"*"});
    for (const auto& [user, password] :
         {std::pair{"NOBODY", "pass"}, std::pair{"CLERK", "wrong"}, std::pair{"OLD", "wrong"}}) {
        SCOPED_TRACE(user);
        const quint64 before = shell::hashVerifications();
        messages->expect(kIncorrect);
        shell::frmLogin* w = login(user, password);
        messages->verify();
        EXPECT_EQ(mainWindow(), nullptr);
        EXPECT_EQ(shell::hashVerifications() - before, 1u);
        w->hide();
        w->deleteLater();
    }
}

// A user stored by an older database never got the Full and Final and the
// Gratuity Processing rights (their columns are empty): such a user reaches
// Full and Final, Leave Encash and Gratuity Processing on every road, as
// before (until an administrator saves the user: see the rights window's
// tests).
TEST_F(Login, RightsAnOlderDatabaseNeverStoredReadAsReached)
{
    const char* const settlementRoads[] = {"cmdFullnFinal",   "mnuFullFinal",    "Toolbar2/fullnfinal",
                                           "cmdLeaveEncash",  "mnuLvEncash",     "Toolbar2/leaveencash",
                                           "cmdGratuityProc", "mnuGratuityProc", "Toolbar2/gratuityprocessing"};
    // What the windows' own pre-checks ask for.
    conn().execute("INSERT INTO pay_master (PAYCODE) VALUES ('E001')");
    conn().execute("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode) VALUES ('L01', 'CL')");
    conn().execute("INSERT INTO tblEmployee (PAYCODE, COMPANYCODE, DEPARTMENTCODE) VALUES ('E001', 'C01', 'D01')");
    for (const QVariant& empty : {QVariant(), QVariant(QString())}) {
        SCOPED_TRACE(empty.isNull() ? "NULL" : "empty text");
        conn().execute("DELETE FROM tblUser");
        addUser("OLDHAND", shell::hashPassword("x"), "A", {"*"});
        conn().execute("UPDATE tblUser SET fullfinalEntry = ?, gratuityprocessing = ? WHERE user_r = 'OLDHAND'",
                       {empty, empty});
        login("OLDHAND", "x");
        shell::frmMdiMain* main = mainWindow();
        ASSERT_NE(main, nullptr);
        opened.clear();
        noteOpenings(main);
        for (const char* road : settlementRoads)
            EXPECT_TRUE(take(main, QString::fromLatin1(road))) << road;
        EXPECT_EQ(opened,
                  QStringList({"FrmFullFinal", "FrmFullFinal", "FrmFullFinal", "frmLeaveEncash", "frmLeaveEncash",
                               "frmLeaveEncash", "frmGRATUITY", "frmGRATUITY", "frmGRATUITY"}));
        test::closeAllWindows();
    }
}

class Filters : public Login {};

TEST_F(Filters, HeadOfDepartmentSeesTheStoredCodes)
{
    addUser("HOD", shell::hashPassword("x"), "H", {}, "C01,C02", "D01");
    login("HOD", "x");
    ASSERT_NE(mainWindow(), nullptr);
    const auto& s = shell::g();
    EXPECT_EQ(s.gstrUserType, "H");
    const QStringList all = {"tblCompany", "tblDepartment", "tblEmployee"};
    const struct {
        shell::LoginFilter which;
        QString sql;
        db::Params params;
    } cases[] = {
        {shell::LoginFilter::Company, "tblCompany.CompanyCode IN (?,?)", {"C01", "C02"}},
        {shell::LoginFilter::Dept, "tblDepartment.DepartmentCode IN (?)", {"D01"}},
        {shell::LoginFilter::EmpCompany, "tblEmployee.CompanyCode IN (?,?)", {"C01", "C02"}},
        {shell::LoginFilter::EmpDept, "tblEmployee.DepartmentCode IN (?)", {"D01"}},
    };
    for (const auto& c : cases) {
        const db::Fragment f = shell::filterFor(c.which, all);
        EXPECT_EQ(f.sql, c.sql);
        EXPECT_EQ(f.params, c.params);
    }
    // A list that does not join the filter's table is not limited by it.
    EXPECT_TRUE(shell::filterFor(shell::LoginFilter::Company, {"tblEmployee"}).isAll());
}

TEST_F(Filters, AHeadOfDepartmentWithoutCodesSeesNothingRatherThanBreakingQueries)
{
    addUser("EMPTYHOD", shell::hashPassword("x"), "H");
    conn().execute("UPDATE tblUser SET auth_comp = NULL WHERE user_r = 'EMPTYHOD'");
    login("EMPTYHOD", "x");
    ASSERT_NE(mainWindow(), nullptr);
    conn().execute("INSERT INTO tblcompany (companycode, companyname) VALUES ('C01', 'Acme')");
    const db::Fragment f = shell::filterFor(shell::LoginFilter::Company, {"tblcompany"});
    EXPECT_EQ(conn().query("SELECT companycode FROM tblcompany WHERE " + f.sql, f.params).size(), 0u);
}

TEST_F(Filters, AStoredCodeCannotChangeTheStatement)
{
    db::Row row;
    QSqlRecord r;
    for (const char* f : {"USERTYPE", "auth_comp", "auth_dept", "user_r"})
        r.append(QSqlField(f, QMetaType(QMetaType::QString)));
    r.setValue("USERTYPE", "H");
    r.setValue("auth_comp", "C0',X'Y");
    r.setValue("auth_dept", "");
    r.setValue("user_r", "H1");
    shell::setSessionState(db::Row(r));
    // The codes are values bound to the statement, never part of its text.
    const db::Fragment f = shell::filterFor(shell::LoginFilter::Company, {"tblCompany"});
    EXPECT_EQ(f.sql, "tblCompany.CompanyCode IN (?,?)");
    EXPECT_EQ(f.params, (db::Params{"C0'", "X'Y"}));
    conn().execute("INSERT INTO tblcompany (companycode, companyname) VALUES (?, 'Quote')", {"X'Y"});
    EXPECT_EQ(conn().query("SELECT companycode FROM tblcompany WHERE " + f.sql, f.params).size(), 1u);
    // A two-character code is stored padded by its separator blank.
    r.setValue("auth_comp", "D3 ,C01");
    shell::setSessionState(db::Row(r));
    EXPECT_EQ(shell::filterFor(shell::LoginFilter::Company, {"tblCompany"}).params, (db::Params{"D3", "C01"}));
}

TEST_F(Filters, APlainUserSeesTheOwnPaycode)
{
    addUser("EMP", shell::hashPassword("x"), "U", {}, "", "", "E0042");
    login("EMP", "x");
    ASSERT_NE(mainWindow(), nullptr);
    const QStringList all = {"tblCompany", "tblDepartment", "tblEmployee"};
    EXPECT_TRUE(shell::filterFor(shell::LoginFilter::Company, all).isAll());
    EXPECT_TRUE(shell::filterFor(shell::LoginFilter::EmpCompany, all).isAll());
    EXPECT_TRUE(shell::filterFor(shell::LoginFilter::EmpDept, all).isAll());
    const db::Fragment own = shell::filterFor(shell::LoginFilter::Dept, all);
    EXPECT_EQ(own.sql, "tblEmployee.PayCode IN (?)");
    EXPECT_EQ(own.params, (db::Params{"E0042"}));
}

TEST_F(Login, ADatabaseWithoutTheUsersTableEndsTheProgram)
{
    conn().execute("DROP TABLE tblUser");
    messages->expect("Please Update Your DSN Setting.");
    login("ANY", "x");
    EXPECT_TRUE(ended.has_value());
    EXPECT_EQ(mainWindow(), nullptr);
}

// A brand-new installation: no database yet, the built-in login creates it.
class FirstRun : public test::ProgramTest {
protected:
    void SetUp() override
    {
        test::ProgramTest::SetUp();
        if (test::testBackend() == db::Backend::PostgreSQL && !test::postgresConfigured())
            GTEST_SKIP() << "No PostgreSQL server configured";
        static int n = 0;
        database_ = QString("payroll_first_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
    }
    void TearDown() override
    {
        shell::gcnPayroll().close();
        shell::gcnMaster().close();
        if (!database_.isEmpty() && test::testBackend() == db::Backend::PostgreSQL && test::postgresConfigured()) {
            db::Connection server("drop");
            server.openServer(test::testServerSettings(folder()));
            server.dropDatabase(database_);
        }
        test::ProgramTest::TearDown();
    }
    QString database_;
};

TEST_F(FirstRun, TheBuiltInLoginCreatesTheDatabaseAndOpensAnEmptyMainWindow)
{
    auto* w = new shell::frmLogin;
    w->show();
    fillSettings(w, database_);
    windows->onModal("frmAttchDataBase", [](QDialog* d) {
        auto* dialog = static_cast<shell::frmAttchDataBase*>(d);
        EXPECT_EQ(dialog->windowTitle(), "DataBase Option");
        EXPECT_EQ(dialog->txtPassword->echoMode(), QLineEdit::Password);
        dialog->cmdOK->click();
    });
    messages->expect(
        {"DataBase Attached Successfully", false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    QTest::keyClicks(w->txtUser, "qvn");
    QTest::keyClicks(w->txtPassword, "qvn");
    w->cmdOK->click();
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(shell::g().gstrAltDbMode, "Y");
    EXPECT_EQ(shell::g().gstrUserType, "A");
    const auto row = shell::gcnPayroll().queryRow("SELECT * FROM tblUser WHERE user_r = ?", {"QVN"});
    ASSERT_TRUE(row);
    EXPECT_FALSE(shell::verifyPassword(row->text("Password"), "QVN")) << "the settings hold the password, not the row";
    EXPECT_EQ(row->text("PayrollSetup"), "Y");
    // A new office has no administrator yet: the built-in login reaches the
    // users to create one, though its own row holds the payroll rights only.
    EXPECT_EQ(row->text("UserPrevilege"), "N");
    EXPECT_TRUE(mainWindow()->menuEntry("mnuuser")->isVisible());
    EXPECT_TRUE(mainWindow()->menu("mnuadmin")->menuAction()->isEnabled());
    EXPECT_FALSE(mainWindow()->menu("mnuMain")->menuAction()->isVisible());
    EXPECT_TRUE(shell::g().gbFirstPayBook);
    EXPECT_TRUE(QFile::exists(folder() + "/Config.ini"));
}

TEST_F(FirstRun, CancellingTheDatabaseDialogEndsTheProgram)
{
    auto* w = new shell::frmLogin;
    w->show();
    fillSettings(w, database_);
    windows->onModal("frmAttchDataBase",
                     [](QDialog* d) { static_cast<shell::frmAttchDataBase*>(d)->cmdClose->click(); });
    QTest::keyClicks(w->txtUser, "qvn");
    QTest::keyClicks(w->txtPassword, "qvn");
    w->cmdOK->click();
    EXPECT_TRUE(ended.has_value());
    EXPECT_EQ(mainWindow(), nullptr);
}

TEST_F(FirstRun, AFailedCreationSaysWhyAndStaysInTheDialog)
{
    auto* w = new shell::frmLogin;
    w->show();
    fillSettings(w, database_);
    windows->onModal("frmAttchDataBase", [this](QDialog* d) {
        auto* dialog = static_cast<shell::frmAttchDataBase*>(d);
        for (const char* bad : {"no good name", "", "_hidden", "9lives"}) {
            dialog->txtDatabases->setText(bad);
            messages->expect(shell::kDatabaseNameRule);
            dialog->cmdOK->click();
            messages->verify();
            EXPECT_TRUE(dialog->isVisible());
        }
        dialog->txtDatabases->setText(database_);
        messages->expect("DataBase Attached Successfully");
        dialog->cmdOK->click();
    });
    QTest::keyClicks(w->txtUser, "qvn");
    QTest::keyClicks(w->txtPassword, "qvn");
    w->cmdOK->click();
    EXPECT_NE(mainWindow(), nullptr);
}

// A new clerk's first start: no Config.ini, the proposed name, the built-in
// login, the creation confirmed under a name typed in the attach dialog.
TEST_F(FirstRun, TheProposedNameAndTheNameTypedInTheAttachDialogCarryTheLogin)
{
    const bool sqlite = test::testBackend() == db::Backend::SQLite;
    if (!sqlite) {
        db::Connection server("probe");
        server.openServer(test::testServerSettings(folder()));
        if (server.databaseExists("QVPay"))
            GTEST_SKIP() << "the shared server holds a QVPay database; the attach would not be offered";
    }
    auto* w = new shell::frmLogin;
    EXPECT_EQ(w->txtDataBase->text(), "QVPay");
    w->show();
    fillSettings(w, QString());  // the server of this run; the database as proposed
    QTest::keyClicks(w->txtUser, "QVN");
    QTest::keyClicks(w->txtPassword, "QVN");

    // An empty name is refused before anything is written or created.
    w->txtDataBase->clear();
    messages->expect(shell::kDatabaseNameRule);
    w->cmdOK->click();
    messages->verify();
    EXPECT_FALSE(ended.has_value());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->settingsExpanded()) << "the refused box is shown";
    EXPECT_TRUE(windows->shownNames().empty()) << "no attach dialog";
    EXPECT_TRUE(configLines(folder()).isEmpty());

    QTest::keyClicks(w->txtDataBase, "QVPay");
    windows->onModal("frmAttchDataBase", [this, sqlite](QDialog* d) {
        auto* dialog = static_cast<shell::frmAttchDataBase*>(d);
        EXPECT_EQ(dialog->txtDatabases->text(), "QVPay");
        EXPECT_EQ(dialog->txtLocation->isVisibleTo(dialog), sqlite) << "a server has no file to choose";
        EXPECT_TRUE(QDir::fromNativeSeparators(dialog->txtLocation->text()).endsWith("/DataBase/QVPay.sqlite"));
        dialog->txtDatabases->selectAll();
        QTest::keyClicks(dialog->txtDatabases, database_);
        EXPECT_TRUE(
            QDir::fromNativeSeparators(dialog->txtLocation->text()).endsWith("/DataBase/" + database_ + ".sqlite"))
            << "the location follows the typed name";
        messages->expect("DataBase Attached Successfully");
        dialog->cmdOK->click();
    });
    w->cmdOK->click();
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(shell::g().gstrDatabaseName, database_);
    const QStringList lines = configLines(folder());
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[4], database_) << "Config.ini line 5 keeps the database created";
    EXPECT_EQ(lines[3], "") << "never a password";
    EXPECT_EQ(shell::gcnPayroll().settings().database, database_);
}

TEST_F(FirstRun, ADatabaseThatCannotBeOpenedSaysWhyBeforeTheProgramEnds)
{
    auto* w = new shell::frmLogin;
    w->show();
    fillSettings(w, database_);
    // The attach dialog closed with the close box: nothing is created.
    windows->onModal("frmAttchDataBase", [](QDialog* d) { d->reject(); });
    messages->expect(ui::framed("Database connection failed."));
    messages->expectContaining(database_.toLower());
    QTest::keyClicks(w->txtUser, "QVN");
    QTest::keyClicks(w->txtPassword, "QVN");
    w->cmdOK->click();
    EXPECT_TRUE(ended.has_value());
    EXPECT_EQ(mainWindow(), nullptr);
}

TEST_F(FirstRun, TheSettingsFrameFoldsAndUnfolds)
{
    auto* w = new shell::frmLogin;
    w->show();
    EXPECT_FALSE(w->Frame1->isVisible());
    EXPECT_EQ(w->cmbSoftwareType->count(), 2);
    EXPECT_EQ(w->cmbSoftwareType->currentText(), "Server");
    w->cmdSetting->click();
    EXPECT_EQ(w->cmdSetting->text(), "Setting <<");
    EXPECT_TRUE(w->Frame1->isVisible());
    EXPECT_TRUE(w->Frame1->isEnabled());
    w->cmdSetting->click();
    EXPECT_EQ(w->cmdSetting->text(), "Setting >>");
    EXPECT_FALSE(w->Frame1->isEnabled());
}

}  // namespace
