#include "shell/session.h"

#include "platform/db/statement.h"
#include "platform/registry/paths.h"
#include "shell/command_rights.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/passwords.h"
#include "shell/user_accounts.h"
#include "shell/user_rights.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>
#include <QToolBar>
#include <QUuid>

namespace shell {
namespace {
// The pair the README publishes for a first start, and the settings' defaults.
const QString kPublishedName = QStringLiteral("QVN");
const QString kPublishedPassword = QStringLiteral("QVN");

QSettings programSettings()
{
    return QSettings(builtInLoginSettingsFile(), QSettings::IniFormat);
}

// The built-in pair is compared trimmed and without regard to case.
bool sameText(const QString& typed, const QString& expected)
{
    return typed.trimmed().toUpper() == expected.trimmed().toUpper();
}

}  // namespace

QString builtInLoginSettingsFile()
{
    return platform::programFile(QStringLiteral("Settings.ini"));
}

QString builtInLoginName()
{
    return programSettings().value("Login/BuiltInName", kPublishedName).toString();
}
QString builtInLoginPassword()
{
    return programSettings().value("Login/BuiltInPassword", kPublishedPassword).toString();
}

bool isBuiltInLogin(const QString& userName, const QString& password)
{
    return sameText(userName, builtInLoginName()) && sameText(password, builtInLoginPassword());
}

bool isBuiltInUser(const QString& userName)
{
    return userName.trimmed().compare(builtInLoginName().trimmed(), Qt::CaseInsensitive) == 0;
}

bool isEarlierBuiltInUser(const QString& userName)
{
    return userName.trimmed().compare(kPublishedName, Qt::CaseInsensitive) == 0 && !isBuiltInUser(kPublishedName);
}

bool isReservedUserName(const QString& userName)
{
    return isBuiltInUser(userName) || isEarlierBuiltInUser(userName);
}

QString builtInPasswordSettingText()
{
    return "Its password is the setting BuiltInPassword under [Login] in " +
           QDir::toNativeSeparators(builtInLoginSettingsFile()) + ".";
}

QString reservedUserNameText(const QString& userName)
{
    if (isBuiltInUser(userName))
        return userName.trimmed() + " is the name of the built-in login, which no user's password opens. " +
               builtInPasswordSettingText() + " Give this user another name.";
    return userName.trimmed() +
           " is the name the built-in login had before its name was changed in the settings: no password opens it. "
           "Give this user another name.";
}

bool publishedBuiltInIsClosed(db::Connection& c, const QString& userName, const QString& password)
{
    return isBuiltInLogin(userName, password) && sameText(password, kPublishedPassword) &&
           anotherUserHoldsUserRights(c);
}

QString publishedBuiltInClosedText()
{
    return "This office has its own administrator: the built-in login no longer opens with the password the "
           "README gives. " +
           builtInPasswordSettingText();
}

std::optional<db::Row> findUser(db::Connection& c, const QString& userName, const QString& password)
{
    const auto row = c.queryRow("SELECT * FROM tblUser WHERE user_r = ?", {userName});
    if (!row)
        return std::nullopt;
    const QString stored = row->text("Password");
    if (!verifyPassword(stored, password))
        return std::nullopt;
    if (!isPasswordHash(stored))
        c.execute("UPDATE tblUser SET Password = ? WHERE user_r = ?", {hashPassword(password), row->text("user_r")});
    return row;
}

bool acceptsLogin(db::Connection& c, const QString& userName, const QString& password)
{
    if (isBuiltInUser(userName)) {
        verifyUserPassword(std::nullopt, password);
        return isBuiltInLogin(userName, password);
    }
    // Whatever an earlier program stored under the built-in login's old name
    // (a hash of the password setting of that time, upper-cased, or the
    // published password in clear), it opens nothing.
    if (isEarlierBuiltInUser(userName)) {
        verifyUserPassword(std::nullopt, password);
        return false;
    }
    const auto row = c.queryRow("SELECT Password FROM tblUser WHERE user_r = ?", {userName});
    const bool verified = verifyUserPassword(row ? std::optional(row->text("Password")) : std::nullopt, password);
    return row && verified;
}

void insertBuiltInUser(db::Connection& c)
{
    const QString name = builtInLoginName().trimmed().toUpper();
    // Asked before the transaction too: a login that finds the row writes
    // nothing, so it does not wait for another workstation's writing.
    const auto missing = [&] { return !c.exists("SELECT user_r FROM tblUser WHERE user_r = ?", {name}); };
    if (!missing())
        return;
    db::Transaction tx(c);
    // Another workstation's first login may make the row at the same moment:
    // its insert, committed or not yet, is the one row, and this one adds
    // nothing (PostgreSQL waits for the other's transaction to end).
    if (missing() &&
        c.execute("INSERT INTO tblUser (user_r, Password, USERTYPE) VALUES (?, ?, 'A') ON CONFLICT DO NOTHING",
                  {name, lockedPassword()}) == 1) {
        // Every right is stored, so none reads as never set; Duplicate View
        // stays off, so the run works on the first pay book.
        QStringList columns;
        db::Params values;
        for (const auto& r : rightDefinitions()) {
            const QString column = QString::fromLatin1(r.column);
            columns << column + " = ?";
            values << QString(payrollRights().contains(column, Qt::CaseInsensitive) ? "Y" : "N");
        }
        values << name;
        c.execute("UPDATE tblUser SET " + columns.join(", ") + " WHERE user_r = ?", values);
    }
    tx.commit();
}

void lockBuiltInPasswords(db::Connection& c)
{
    const QString locked = lockedPassword();
    QStringList names = {builtInLoginName().trimmed()};
    if (!isBuiltInUser(kPublishedName))
        names << kPublishedName;
    // Read first: a login beside another workstation's writing writes
    // nothing, and so waits for nothing, once the rows are locked.
    const db::Fragment named = db::Fragment::in(QStringLiteral("user_r"), names);
    const auto unlocked = [&] {
        QStringList found;
        c.each("SELECT user_r, Password FROM tblUser WHERE " + named.sql, named.params, [&](const db::RowView& r) {
            if (!isLockedPassword(r.text(1)))
                found << r.text(0);
        });
        return found;
    };
    if (unlocked().isEmpty())
        return;
    db::Transaction tx(c);
    for (const QString& name : unlocked())
        c.execute("UPDATE tblUser SET Password = ? WHERE user_r = ?", {locked, name});
    tx.commit();
}

std::optional<db::Row> builtInUserRow(db::Connection& c)
{
    insertBuiltInUser(c);
    return c.queryRow("SELECT * FROM tblUser WHERE user_r = ?", {builtInLoginName().trimmed()});
}

QStringList storedCodes(const QString& stored)
{
    QStringList codes;
    if (stored.trimmed().isEmpty())
        return codes;
    for (const QString& piece : stored.split(u',')) {
        QString code = piece.trimmed();
        // A one-character code picked before the picker kept whole codes was
        // stored as the first three characters of its entry, "7 - Dyeing".
        if (code.size() == 3 && code.endsWith(QLatin1String(" -")))
            code.truncate(1);
        codes << code;
    }
    return codes;
}

namespace {

QString& currentSessionKey()
{
    static QString key;
    return key;
}

std::optional<HeldRights>& currentRights()
{
    static std::optional<HeldRights> rights;
    return rights;
}

QString newSessionKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

}  // namespace

QString sessionKey()
{
    QString& key = currentSessionKey();
    if (key.isEmpty())
        key = newSessionKey();
    return key;
}

void setSessionState(const db::Row& row)
{
    currentSessionKey() = newSessionKey();
    Globals& s = g();
    s.gstrUserType = row.text("USERTYPE").trimmed();
    if (s.gstrUserType.isEmpty())
        s.gstrUserType = "A";
    const QString type = s.gstrUserType;
    // A type the program does not know sees nothing.
    s.gstrCompanyFilter = s.gstrDeptFilter = s.gstrEmpCompanyFilter = s.gstrEmpDeptFilter = LoginFilterState();
    if (type == "A") {
        s.gstrCompanyFilter = s.gstrDeptFilter = s.gstrEmpCompanyFilter = s.gstrEmpDeptFilter = LoginFilterState::all();
    } else if (type == "H") {
        const QStringList companies = storedCodes(row.text("auth_comp"));
        const QStringList departments = storedCodes(row.text("auth_dept"));
        s.gstrCompanyFilter = LoginFilterState::of("tblCompany", "CompanyCode", companies);
        s.gstrDeptFilter = LoginFilterState::of("tblDepartment", "DepartmentCode", departments);
        s.gstrEmpCompanyFilter = LoginFilterState::of("tblEmployee", "CompanyCode", companies);
        s.gstrEmpDeptFilter = LoginFilterState::of("tblEmployee", "DepartmentCode", departments);
    } else if (type == "U") {
        s.gstrCompanyFilter = s.gstrEmpCompanyFilter = s.gstrEmpDeptFilter = LoginFilterState::all();
        s.gstrDeptFilter = LoginFilterState::of("tblEmployee", "PayCode", {row.text("PayCode").trimmed()});
    }
    currentRights() = HeldRights(row);
    s.gstrUserId = row.text("user_r");
    s.gbFirstPayBook = !rightOn(row, "OtCal");
    s.gstrAutoProcess = row.text("AutoProcess");
    s.gstrRunTimeMTable = s.gstrUserId.trimmed() + "RunTimeM";
}

void resetSession()
{
    currentRights().reset();
}

bool sessionAllows(const QString& control)
{
    const auto& held = currentRights();
    return !held || held->allows(control);
}

bool sessionHolds(const QString& column)
{
    const auto& held = currentRights();
    return !held || held->has(column);
}

bool reachesUserRights()
{
    return sessionAllows(QStringLiteral("mnuuser"));
}

namespace {

enum class Prop { Visible, Enabled };

QObject* control(QObject* window, const QString& name)
{
    if (name.contains('/')) {
        const QString toolbar = name.section('/', 0, 0);
        const QString key = name.section('/', 1);
        if (auto* tb = window->findChild<QToolBar*>(toolbar))
            return tb->findChild<QAction*>(key);
        return nullptr;
    }
    return window->findChild<QObject*>(name);
}

void setProp(QObject* window, const QString& name, Prop prop, bool on)
{
    QObject* o = control(window, name);
    if (!o)
        return;
    if (auto* menu = qobject_cast<QMenu*>(o)) {
        if (prop == Prop::Visible)
            menu->menuAction()->setVisible(on);
        else
            menu->menuAction()->setEnabled(on);
    } else if (auto* action = qobject_cast<QAction*>(o)) {
        if (prop == Prop::Visible)
            action->setVisible(on);
        else
            action->setEnabled(on);
    } else if (auto* widget = qobject_cast<QWidget*>(o)) {
        if (prop == Prop::Visible)
            widget->setVisible(on);
        else
            widget->setEnabled(on);
    }
}

// The group keys and panels a right sets besides its commands.
struct RightControl {
    const char* column;
    const char* control;
    Prop prop;
};

}  // namespace

void applyRights(QObject* w, const db::Row& row)
{
    const HeldRights held(row);
    static const RightControl groups[] = {
        {"Main", "mnuMain", Prop::Visible},
        {"Main", "Toolbar1/Main", Prop::Enabled},
        {"V_Transaction", "Toolbar1/Transaction", Prop::Enabled},
        {"DataProcess", "Toolbar1/Data Process", Prop::Enabled},
        {"LEAVE", "Toolbar1/Leave Management", Prop::Enabled},
        {"Admin", "Toolbar1/Reports", Prop::Enabled},
        // A menu whose every command needs its group's right.
        {"LEAVE", "mnuleavemain", Prop::Enabled},
        {"Admin", "mnuadmin", Prop::Enabled},
        {"Form16", "cmdform16", Prop::Enabled},
    };
    for (const auto& r : groups)
        setProp(w, QString::fromLatin1(r.control), r.prop, held.has(QString::fromLatin1(r.column)));
    // Every road to a command follows its rights; the toolbar keys follow the
    // buttons they stand for.
    for (const CommandRight& c : commandRights()) {
        const bool allowed = held.allows(QString::fromLatin1(c.command));
        setProp(w, QString::fromLatin1(c.command), c.hideEntry ? Prop::Visible : Prop::Enabled, allowed);
        if (*c.button)
            setProp(w, QString::fromLatin1(c.button), Prop::Enabled, allowed);
    }
    // And the window asks again before it runs one, whatever enabled it.
    if (auto* main = qobject_cast<frmMdiMain*>(w))
        main->setRights(held);
}

void applyWorkstationRole(QObject* w)
{
    // Every road to a command that needs the server closes on a client, as
    // the Administrator menu does; the toolbar keys follow their buttons.
    for (const CommandRight& c : commandRights()) {
        if (workstationRuns(QString::fromLatin1(c.command)))
            continue;
        setProp(w, QString::fromLatin1(c.command), Prop::Enabled, false);
        if (*c.button)
            setProp(w, QString::fromLatin1(c.button), Prop::Enabled, false);
    }
    if (g().gstrWorkstationRole != "Server")
        setProp(w, "mnuadmin", Prop::Enabled, false);
}

}  // namespace shell
