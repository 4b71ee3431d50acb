#include "shell/frm_login.h"

#include "platform/db/waiting.h"
#include "platform/files/safe_save.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/config_file.h"
#include "shell/connections.h"
#include "shell/error_box.h"
#include "shell/frm_attch_database.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/openers.h"
#include "shell/program.h"
#include "shell/session.h"
#include "shell/updater.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmLogin");
    setWindowTitle(ui::kPayrollTitle);
    setAttribute(Qt::WA_DeleteOnClose);

    lblLogin = new QLabel("Login", this);
    lblPassword = new QLabel("Password", this);
    txtUser = new QLineEdit(this);
    txtUser->setObjectName("txtUser");
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->installEventFilter(this);
    cmdOK = new QPushButton("O&K", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdSetting = new QPushButton("Setting >>", this);
    cmdSetting->setObjectName("cmdSetting");

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    auto field = [this](const char* name) {
        auto* e = new QLineEdit(Frame1);
        e->setObjectName(name);
        return e;
    };
    txtServer = field("txtServer");
    txtserverName = field("txtserverName");
    txtserverName->setToolTip("SQLite or PostgreSQL");
    txtuserId = field("txtuserId");
    txtgPassword = field("txtgPassword");
    txtgPassword->setEchoMode(QLineEdit::Password);
    txtDataBase = field("txtDataBase");
    cmbSoftwareType = new QComboBox(Frame1);
    cmbSoftwareType->setObjectName("cmbSoftwareType");
    auto* settings = new QFormLayout(Frame1);
    settings->addRow("Server Name", txtServer);
    settings->addRow("DSN Name", txtserverName);
    settings->addRow("User ID", txtuserId);
    settings->addRow("Password", txtgPassword);
    settings->addRow("Database", txtDataBase);
    settings->addRow("SW Type", cmbSoftwareType);

    auto* form = new QFormLayout;
    form->addRow(lblLogin, txtUser);
    form->addRow(lblPassword, txtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSetting);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(Frame1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    connect(cmdSetting, &QPushButton::clicked, this, &frmLogin::cmdSetting_Click);

    // Form_Load: settings hidden, roles filled, splash gone, settings read.
    Frame1->setEnabled(false);
    Frame1->setVisible(false);
    FillWorkstationRoles();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmSplashlic")
            w->close();
    ConnectionFields f;
    // A first start has no settings yet: the name of the database the attach
    // offers to create is proposed, so the built-in login works at once.
    if (ReadConfigFile(f) == 0 && f.database.trimmed().isEmpty())
        f.database = kProposedDatabaseName;
    txtServer->setText(f.server);
    txtserverName->setText(f.dsn);
    txtuserId->setText(f.userId);
    txtgPassword->setText(f.password);
    txtDataBase->setText(f.database);
    cmbSoftwareType->setCurrentIndex(f.roleIndex);
}

void frmLogin::FillWorkstationRoles()
{
    cmbSoftwareType->clear();
    cmbSoftwareType->addItems({"Server", "Client"});
    cmbSoftwareType->setCurrentIndex(0);
}

bool frmLogin::settingsExpanded() const
{
    return cmdSetting->text() == "Setting <<";
}

void frmLogin::cmdSetting_Click()
{
    const bool expand = cmdSetting->text() == "Setting >>";
    cmdSetting->setText(expand ? "Setting <<" : "Setting >>");
    Frame1->setEnabled(expand);
    Frame1->setVisible(expand);
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPassword && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtPassword, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void frmLogin::closeEvent(QCloseEvent* event)
{
    // The close box of the login ends the program unless a user got in.
    if (g().gvarLoggedIn != "Y" && !programEnding()) {
        event->accept();
        endProgram(0);
        return;
    }
    QDialog::closeEvent(event);
}

void frmLogin::cmdCancel_Click()
{
    endProgram(0);
}

void frmLogin::keepSettings()
{
    ConnectionFields f{txtServer->text(),    txtserverName->text(), txtuserId->text(),
                       txtgPassword->text(), txtDataBase->text(),   cmbSoftwareType->currentIndex()};
    try {
        WriteConfigFile(f);
        ReadConfigFile(f);
    } catch (const files::Error& e) {
        // A full disk costs the next start these settings, not this login.
        TakeConnectionFields(f);
        ui::msgBox(
            "These connection settings were not kept for the next start; this login goes on with them.\n\n" + e.text(),
            ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
    }
    txtServer->setText(f.server);
    txtserverName->setText(f.dsn);
    txtuserId->setText(f.userId);
    txtgPassword->setText(f.password);
    txtDataBase->setText(f.database);
    cmbSoftwareType->setCurrentIndex(f.roleIndex);
}

void frmLogin::LoginDelay()
{
    QCoreApplication::processEvents();
}

void frmLogin::cmdOK_Click()
{
    // A name the server could never hold is refused before it is written to
    // the settings or offered to the attach.
    if (!isAcceptableDatabaseName(txtDataBase->text().trimmed())) {
        ui::msgBox(kDatabaseNameRule, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
        if (!settingsExpanded())
            cmdSetting_Click();
        txtDataBase->setFocus();
        txtDataBase->selectAll();
        return;
    }
    keepSettings();
    if (!CheckPayrollDatabase())
        return;
    // The attach may have created the database under another name: the login
    // goes on with that one, and the settings keep it.
    if (g().gstrDatabaseName.trimmed() != txtDataBase->text().trimmed()) {
        txtDataBase->setText(g().gstrDatabaseName.trimmed());
        keepSettings();
    }
    if (!OpenPayrollConnection())
        return;
    cmdOK->setEnabled(false);
    LoginDelay();
    cmdOk_Sql();
}

void frmLogin::leaveAltDbMode()
{
    Globals& s = g();
    if (s.gstrAltDbMode != "Y")
        return;
    s.gstrAltDbMode.clear();
    OpenPayrollConnection();
}

void frmLogin::returnToLogin()
{
    cmdOK->setEnabled(true);
    // While OK was disabled another button may have taken the default; Enter
    // in the boxes must try the login again, never end the program.
    cmdOK->setDefault(true);
    QApplication::restoreOverrideCursor();
    setWindowTitle("Login Window");
    ui::showModeless(this);
    txtUser->setFocus();
}

bool frmLogin::cmdOk_Sql()
{
    Globals& s = g();
    s.gbPunchesGathered = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    hide();
    setWindowTitle("Authenticating User. Please Wait...");
    QCoreApplication::processEvents();

    frmMdiMain* mainWindow = nullptr;
    try {
        const QString user = txtUser->text();
        const QString password = txtPassword->text();
        if (password.trimmed().contains('\'')) {
            ui::msgBox("User Name or password is In-Correct.", ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
            returnToLogin();
            return false;
        }
        // The alternate mode opens the database of the settings, which is the
        // office's own: the login clears nothing in it.
        if (isBuiltInLogin(user, password)) {
            s.gstrAltDbMode = "Y";
            if (!OpenPayrollConnection())
                return false;
        }
        if (!gcnPayroll().tableExists("tblUser")) {
            ui::msgBox("Please Update Your DSN Setting.", ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
            endProgram(1);
            return false;
        }
        s.gstrLoginUserName = user;
        if (publishedBuiltInIsClosed(gcnPayroll(), user, password)) {
            leaveAltDbMode();
            ui::msgBox(publishedBuiltInClosedText(), ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
            returnToLogin();
            return false;
        }
        // The user is checked before the database is brought up: a refused
        // name and password change nothing, not even an older database's
        // version.
        std::optional<db::Row> row;
        if (acceptsLogin(gcnPayroll(), user, password)) {
            if (!bringUpAtLogin(gcnPayroll())) {
                leaveAltDbMode();
                returnToLogin();
                return false;
            }
            lockBuiltInPasswords(gcnPayroll());
            row =
                isBuiltInLogin(user, password) ? builtInUserRow(gcnPayroll()) : findUser(gcnPayroll(), user, password);
        }
        if (!row) {
            leaveAltDbMode();
            ui::msgBox("User Name or Password is incorrect . ", ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
            returnToLogin();
            return false;
        }
        s.gvarLoggedIn = "Y";
        s.gvarNewEmployee = "N";

        mainWindow = new frmMdiMain;
        // The rights are on the window before it shows: not even while it
        // loads does it offer a command the user may not run.
        applyRights(mainWindow, *row);
        applyWorkstationRole(mainWindow);
        ui::showModeless(mainWindow);
        mainWindow->Form_Load();

        setSessionState(*row);
    } catch (const std::exception& e) {
        // A database error, or any other (the password hashing's): back to a
        // usable login window, nothing half-opened stays behind.
        if (mainWindow) {
            mainWindow->setAttribute(Qt::WA_DeleteOnClose);
            mainWindow->forceClose();
        }
        s.gvarLoggedIn.clear();
        ui::msgBox(errorText(e), ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
        returnToLogin();
        return false;
    }
    // After a good login only: the attendance product's codes, shifts and
    // employees, when its database is on the server.
    try {
        if (hasWindow(QStringLiteral("CopyMastersFromAttendance")) && AttendanceDbExists())
            openWindow(QStringLiteral("CopyMastersFromAttendance"));
    } catch (const db::Unreachable& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Critical, ui::kPayrollTitle);
    }
    QApplication::restoreOverrideCursor();
    close();
    return true;
}

}  // namespace shell
