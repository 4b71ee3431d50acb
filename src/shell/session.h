#pragma once
// Turning a user's tblUser row into the logged-in state.
#include "platform/db/connection.h"
#include "shell/command_rights.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace shell {

// The built-in login (name and password) is a setting of the program folder's
// Settings.ini, defaulting to the published pair the README gives. Its row in
// tblUser holds rights only: the name and password typed are checked against
// the settings alone.
QString builtInLoginName();
QString builtInLoginPassword();
QString builtInLoginSettingsFile();
bool isBuiltInLogin(const QString& userName, const QString& password);
// Whether a tblUser row is the built-in login's (by its name; case and
// blanks at the ends do not count).
bool isBuiltInUser(const QString& userName);

// Whether a tblUser row is the one the built-in login kept under its
// published name before an office changed the name setting: earlier programs
// stored a password there that logged in. No password opens it.
bool isEarlierBuiltInUser(const QString& userName);
// Whether no ordinary user may be made under the name: the built-in login's,
// or its published one once the name setting changed; and what to say then.
bool isReservedUserName(const QString& userName);
QString reservedUserNameText(const QString& userName);
// Where the built-in login's password is set.
QString builtInPasswordSettingText();

// The built-in login with the published password opens a new office only:
// once another user holds "User Rights", anyone who read the README could use
// it. Asked before anything is written; the text says where the password is
// set.
bool publishedBuiltInIsClosed(db::Connection& connection, const QString& userName, const QString& password);
QString publishedBuiltInClosedText();

// The row of the user whose name matches and whose password verifies, or
// nothing. A clear-text password that verifies is replaced by its hash.
std::optional<db::Row> findUser(db::Connection& connection, const QString& userName, const QString& password);

// Whether the name and password may log in, read from the two columns every
// version of tblUser has, so that it can be asked before an older database is
// brought up; nothing is written. The built-in name takes the built-in
// password only, whatever its row holds; the published name, once the name
// setting changed, takes none (an earlier start may have stored a password
// there). A refusal costs the same work as a wrong password, so it does not
// tell whether the name exists.
bool acceptsLogin(db::Connection& connection, const QString& userName, const QString& password);

// Adds the built-in user's row when it is missing: type "A" with the ten
// payroll rights and no other (User Rights comes to it from HeldRights), and
// no password that can log in.
void insertBuiltInUser(db::Connection& connection);
// After a good login: the rows the built-in login stored keep no password
// that can log in. Its own row, stored with its password by an earlier
// program, and the row its published name kept once a changed name setting
// left it behind, whatever password an earlier program stored there. Reads
// first and writes, in a transaction of its own (which on SQLite waits for
// another workstation's writing in the waiting window), only a row that still
// holds a password.
void lockBuiltInPasswords(db::Connection& connection);
// The built-in login's row, added when missing.
std::optional<db::Row> builtInUserRow(db::Connection& connection);

// The codes of a stored list (auth_comp, auth_dept): the texts between the
// commas, trimmed, so that codes of one to three characters are whole.
QStringList storedCodes(const QString& stored);

// The user type, the four filter clauses, the rights, the user id, the pay
// book and the run-time table name.
void setSessionState(const db::Row& userRow);

// Whether the login may run the command of a main-window control (a menu
// entry or shortcut button, by name), or holds a right (a tblUser column):
// what a window asks before it opens or stores beyond what its command
// allowed. Before any login nothing is refused, as in the main window.
bool sessionAllows(const QString& control);
bool sessionHolds(const QString& column);
// Forgets the login's rights (the program's state put back as at start).
void resetSession();
// Whether the login reaches "User Rights": its menu entry, the users' list
// and the rights window all ask this.
bool reachesUserRights();

// A key made at each login, different for every seat and login: rows of a
// work table that a window empties and refills are kept under it, so that
// two seats never mix them. Made on first use when no login made one.
QString sessionKey();

// Applies the rights of the row to the main window's menus, buttons and
// toolbar keys (found by name), then the workstation role over them.
void applyRights(QObject* mainWindow, const db::Row& userRow);
void applyWorkstationRole(QObject* mainWindow);

}  // namespace shell
