#pragma once
// The rules of user accounts: what the rights window saves into tblUser and
// when it refuses, apart from the window so tests can run them directly.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace shell {

// The three user types as the type list shows them.
inline const QStringList kUserTypeEntries = {"Administrator", "Head of Department", "User"};

// A group right and the rights that belong to it: a group with none of its
// members on is cleared when the user is saved.
struct RightGroup {
    const char* column;
    std::vector<const char*> members;
};
const std::vector<RightGroup>& rightGroups();

// The ten payroll rights: those a new user with "Duplicate View" does not
// get, and the only ones the built-in login's row is given.
const QStringList& payrollRights();

// The seven rights the user type decides.
struct TypeRule {
    QStringList checkedAndEnabled;  // checked (and their boxes enabled) for "A"
    QStringList checkedOnly;        // checked for "A", left enabled
};
const TypeRule& typeRule();

struct UserAccount {
    QString name;
    QString description;
    QString password;  // as typed; on Modify an empty box keeps the stored one
    QString typeText;  // an entry of kUserTypeEntries
    QString authComp;  // stored form: three-character codes joined by ","
    QString authDept;
    QString payCode;
    std::map<QString, bool> rights;  // by tblUser column, as rightDefinitions() names them

    bool right(const QString& column) const;
    void setRight(const QString& column, bool on) { rights[column] = on; }
};

// A save the rules refused: the message to show and the box to focus.
struct UserRefusal {
    QString text;
    QString focus;  // objectName of the control ("txtUser", "txtPayCode", ...)
};

// Refusals of names and passwords that could never log in.
inline const QString kUserNameEmpty = QStringLiteral("User name can't be empty");
inline const QString kPasswordEmpty = QStringLiteral("Please Enter Password");
inline const QString kUserNameApostrophe = QStringLiteral("A user name may not contain an apostrophe (').");
inline const QString kPasswordApostrophe = QStringLiteral("A password may not contain an apostrophe (').");

// The checks of a name and password before anything is written: a name, a
// password for a new user (a stored user keeps the stored password when the
// box is left empty), and no apostrophe, which the login refuses.
std::optional<UserRefusal> validateAccount(const UserAccount& account, bool isNew);

// True when no user of this name (trimmed, case ignored) exists; false for an
// empty name. Database errors reach the caller.
bool UserNameIsFree(db::Connection& connection, const QString& name);

// Whether a text is a number in the loose sense the program has always used
// (blanks around, a sign, a decimal point).
bool isNumericName(const QString& name);

// RemoveBlanks (every blank removed) is the shared helper of shell/helpers.h.

// Clears the group rights none of whose members is on.
void clearEmptyGroups(UserAccount& account);

// Checks and writes the account in one statement: a new user (isNew) with
// every right, or the stored user `account.name`. Returns the refusal when the
// rules refuse (a new user, or a password, under the built-in login's names
// among them); database errors reach the caller with nothing written.
// Clears the groups and removes the blanks of a new name first, as the window
// shows them.
std::optional<UserRefusal> saveUser(db::Connection& connection, UserAccount& account, bool isNew);

// The stored account of a user, without its password.
std::optional<UserAccount> loadUser(db::Connection& connection, const QString& name);

// Password change of the logged-in user. The new password and its
// confirmation must match exactly, as the login compares passwords. The
// built-in login's password is a setting, never changed here.
enum class PasswordChange { Changed, EmptyPassword, Apostrophe, Mismatch, WrongOldPassword, NoSuchUser, BuiltIn };
PasswordChange changePassword(db::Connection& connection, const QString& userId, const QString& oldPassword,
                              const QString& newPassword, const QString& confirmedPassword);

}  // namespace shell
