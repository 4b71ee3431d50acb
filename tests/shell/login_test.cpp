// The login road through the real window, on the run's back end.
#include "shell/frm_attch_database.h"
#include "shell/frm_login.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/passwords.h"
#include "shell/session.h"
#include "shell/user_rights.h"
#include "support/program_test.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlField>
#include <QTest>
#include <QToolBar>

namespace {

const QString kIncorrect = "User Name or Password is incorrect . ";

// Fills the login window's settings as an operator would for this run's database.
void fillSettings(shell::frmLogin* login, const QString& database, int role = 0)
{
    const db::Settings s = test::testServerSettings(QString());
    login->txtServer->setText(s.port > 0 ? s.host + ":" + QString::number(s.port) : s.host);
    login->txtserverName->setText(s.backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite");
    login->txtuserId->setText(s.user);
    login->txtDataBase->setText(database);
    login->cmbSoftwareType->setCurrentIndex(role);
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
    for (const QString& f : {s.gstrCompanyFilter, s.gstrDeptFilter, s.gstrEmpCompanyFilter, s.gstrEmpDeptFilter})
        EXPECT_EQ(f, " 1=1 ");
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

TEST_F(Login, AClearTextPasswordIsHashedAtTheNextGoodLogin)
{
    addUser("OLD", "plain", "A", {"*"});
    login("OLD", "plain");
    ASSERT_NE(mainWindow(), nullptr);
    const QString stored = scalar("SELECT Password FROM tblUser WHERE user_r = ?", {"OLD"}).toString();
    EXPECT_TRUE(shell::isPasswordHash(stored));
    EXPECT_TRUE(shell::verifyPassword(stored, "plain"));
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
    EXPECT_TRUE(main->button("CmdCapture")->isEnabled());
    EXPECT_FALSE(main->button("cmdProcessing")->isEnabled());
    EXPECT_FALSE(main->button("cmdReport")->isEnabled());
    EXPECT_TRUE(main->button("cmdTaxSlab")->isEnabled());  // Form16 "Y" leaves them as they are
    EXPECT_FALSE(main->menuEntry("mnuuser")->isVisible());
    EXPECT_TRUE(main->toolbarKey(main->Toolbar1, "Main")->isEnabled());
    EXPECT_FALSE(main->toolbarKey(main->Toolbar1, "Transaction")->isEnabled());
    EXPECT_TRUE(main->toolbarKey(main->Toolbar1, "Admin")->isEnabled());  // never touched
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

class Filters : public Login {};

TEST_F(Filters, HeadOfDepartmentSeesTheStoredCodes)
{
    addUser("HOD", shell::hashPassword("x"), "H", {}, "C01,C02", "D01");
    login("HOD", "x");
    ASSERT_NE(mainWindow(), nullptr);
    const auto& s = shell::g();
    EXPECT_EQ(s.gstrUserType, "H");
    EXPECT_EQ(s.gstrCompanyFilter, " tblcompany.companycode in('C01','C02')");
    EXPECT_EQ(s.gstrDeptFilter, " tbldepartment.departmentcode in ('D01')");
    EXPECT_EQ(s.gstrEmpCompanyFilter, " tblemployee.companycode in('C01','C02')");
    EXPECT_EQ(s.gstrEmpDeptFilter, " tblemployee.departmentcode in ('D01')");
}

TEST_F(Filters, AHeadOfDepartmentWithoutCodesSeesNothingRatherThanBreakingQueries)
{
    addUser("EMPTYHOD", shell::hashPassword("x"), "H");
    conn().execute("UPDATE tblUser SET auth_comp = NULL WHERE user_r = 'EMPTYHOD'");
    login("EMPTYHOD", "x");
    ASSERT_NE(mainWindow(), nullptr);
    conn().execute("INSERT INTO tblcompany (companycode, companyname) VALUES ('C01', 'Acme')");
    EXPECT_EQ(conn().query("SELECT companycode FROM tblcompany WHERE " + shell::g().gstrCompanyFilter).size(), 0u);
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
    EXPECT_EQ(shell::g().gstrCompanyFilter, " tblcompany.companycode in('C0''','X''Y')");
    // A two-character code is stored padded by its separator blank.
    r.setValue("auth_comp", "D3 ,C01");
    shell::setSessionState(db::Row(r));
    EXPECT_EQ(shell::g().gstrCompanyFilter, " tblcompany.companycode in('D3','C01')");
}

TEST_F(Filters, APlainUserSeesTheOwnPaycode)
{
    addUser("EMP", shell::hashPassword("x"), "U", {}, "", "", "E0042");
    login("EMP", "x");
    ASSERT_NE(mainWindow(), nullptr);
    const auto& s = shell::g();
    EXPECT_EQ(s.gstrCompanyFilter, "1=1");
    EXPECT_EQ(s.gstrEmpCompanyFilter, "1=1");
    EXPECT_EQ(s.gstrEmpDeptFilter, "1=1");
    EXPECT_EQ(s.gstrDeptFilter, " tblemployee.paycode='E0042' ");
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
    // No Config.ini yet: the login opens with empty settings.
    auto* w = new shell::frmLogin;
    EXPECT_TRUE(w->txtDataBase->text().isEmpty());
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
    EXPECT_TRUE(shell::isPasswordHash(row->text("Password")));
    EXPECT_EQ(row->text("PayrollSetup"), "Y");
    // The first user of a new office can reach the masters and the users.
    EXPECT_EQ(row->text("UserPrevilege"), "Y");
    EXPECT_TRUE(mainWindow()->menuEntry("mnuuser")->isVisible());
    EXPECT_TRUE(mainWindow()->menu("mnuMain")->menuAction()->isVisible());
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
        dialog->txtDatabases->setText("no good name");
        messages->expectContaining("not valid");
        dialog->cmdOK->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->txtDatabases->setText(database_);
        messages->expect("DataBase Attached Successfully");
        dialog->cmdOK->click();
    });
    QTest::keyClicks(w->txtUser, "qvn");
    QTest::keyClicks(w->txtPassword, "qvn");
    w->cmdOK->click();
    EXPECT_NE(mainWindow(), nullptr);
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
