/*
 * Defines the groups of rights and moves user accounts between tblUser and UserAccount. saveUser
 * validates and tidies the account, then builds parallel lists of columns and values that become
 * one INSERT or UPDATE; loadUser is the way back. Expected refusals are returned as a message with
 * the name of a control, while a row missing at update raises db::Error. Passwords are hashed
 * before they are stored, and changePassword writes that column alone.
 */
#include "shell/user_accounts.h"

#include "shell/helpers.h"
#include "shell/passwords.h"
#include "shell/session.h"
#include "shell/user_rights.h"

namespace shell {

const std::vector<RightGroup>& rightGroups()
{
    // The first text of an entry is the group's own right, the list its members. clearEmptyGroups
    // looks them up by name, so a misspelt member counts as not held.
    static const std::vector<RightGroup> groups = {
        {"Reports", {"TIMEOFFICEReport", "PAYROLLReport", "VISITORReport"}},
        {"Main",
         {"Company", "Department", "Category", "Shift", "Grade", "Section", "Reason_Card", "Employee", "Visitor"}},
        {"V_Transaction", {"Manual_Attendance", "OstoOt", "ShiftChange", "Holiday"}},
        {"DataProcess", {"RegisterCreation", "RegisterUpdation", "BackDateProcess", "Reprocess"}},
        {"LEAVE", {"LeaveMaster", "LeaveApplication", "LeaveAccural", "LeaveAccuralAuto"}},
        {"PayRoll",
         {"EmployeeSetup", "ArearEntry", "Advance_Loan", "Form16", "Form16Return", "PayrollFormula", "PayrollSetup",
          "LoanAdjustment"}},
        {"Admin", {"TimeOfficeSetup", "UserPrevilege", "Verification", "OtCal"}},
    };
    return groups;
}

const QStringList& payrollRights()
{
    // The PayRoll group with its eight members, plus PAYROLLReport, which rightGroups() keeps
    // under Reports; a new payroll right has to be added to both lists.
    static const QStringList rights = {"PayRoll",        "EmployeeSetup", "ArearEntry",     "Advance_Loan",
                                       "Form16",         "Form16Return",  "PayrollFormula", "PayrollSetup",
                                       "LoanAdjustment", "PAYROLLReport"};
    return rights;
}

const TypeRule& typeRule()
{
    static const TypeRule rule{{"Admin", "Holiday", "LeaveAccural", "LeaveAccuralAuto"},
                               {"TimeOfficeSetup", "UserPrevilege", "Verification"}};
    return rule;
}

bool UserAccount::right(const QString& column) const
{
    // Searches name by name because case must not count; a right that is absent counts as not
    // held.
    for (const auto& [name, on] : rights)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return on;
    return false;
}

bool isNumericName(const QString& name)
{
    bool ok = false;
    name.trimmed().toDouble(&ok);
    return ok;
}

bool UserNameIsFree(db::Connection& c, const QString& name)
{
    const QString trimmed = name.trimmed();
    // An empty name is reported as not free, so a caller that needs the reason must tell the cases
    // apart, as saveUser does.
    if (trimmed.isEmpty())
        return false;
    // user_r compares without regard to case on both back ends.
    return !c.exists("SELECT user_r FROM tblUser WHERE user_r = ?", {trimmed});
}

void clearEmptyGroups(UserAccount& account)
{
    // Only turns a group's right off, never on. With LeaveMaster, LeaveApplication, LeaveAccural
    // and LeaveAccuralAuto all off, LEAVE goes off too.
    for (const RightGroup& group : rightGroups()) {
        bool any = false;
        for (const char* member : group.members)
            any = any || account.right(QString::fromLatin1(member));
        if (!any)
            account.setRight(QString::fromLatin1(group.column), false);
    }
}

namespace {

QChar typeLetter(const QString& typeText)
{
    // An empty text gives a null QChar, which matches none of the letters tested; at(0) needs at
    // least one character.
    return typeText.isEmpty() ? QChar() : typeText.at(0).toUpper();
}

// The type columns by the first letter of the type list's text.
void typeColumns(const UserAccount& a, QStringList& columns, db::Params& values)
{
    const QChar t = typeLetter(a.typeText);
    // U is the fallback for other letters. Columns that do not belong to the type stay empty but
    // are still written, so turning a department head into an administrator clears the old company
    // and department lists.
    QString type = "U", comp, dept, paycode;
    if (t == QLatin1Char('A')) {
        type = "A";
    } else if (t == QLatin1Char('H')) {
        type = "H";
        comp = a.authComp;
        dept = a.authDept;
    } else {
        paycode = a.payCode.trimmed();
    }
    columns << "USERTYPE"
            << "auth_comp"
            << "auth_dept"
            << "PayCode";
    values << type << comp << dept << paycode;
}

void rightColumns(const UserAccount& a, bool newWithDuplicateView, QStringList& columns, db::Params& values)
{
    // Writes a column for each defined right, held or not, so that an update also withdraws
    // rights.
    for (const RightDef& r : rightDefinitions()) {
        const QString column = QString::fromLatin1(r.column);
        bool on = a.right(column);
        // Stored as N whatever the account holds.
        if (column.compare("VISITORReport", Qt::CaseInsensitive) == 0)
            on = false;
        // A new account holding OtCal gets N in the payroll rights; an edited one keeps them as
        // set. Only the written values change, not the account object.
        if (newWithDuplicateView && payrollRights().contains(column, Qt::CaseInsensitive))
            on = false;
        columns << column;
        values << QString(on ? "Y" : "N");
    }
}

}  // namespace

std::optional<UserRefusal> validateAccount(const UserAccount& a, bool isNew)
{
    if (a.name.trimmed().isEmpty())
        return UserRefusal{kUserNameEmpty, "txtUser"};
    // A stored name cannot change here; only a new one is held to the rule.
    if (isNew && a.name.contains(u'\''))
        return UserRefusal{kUserNameApostrophe, "txtUser"};
    // On an edit an empty password means the stored one stays. A password made only of blanks is
    // not empty in this sense and is refused by the next test.
    const bool keepsStored = !isNew && a.password.isEmpty();
    if (!keepsStored && a.password.trimmed().isEmpty())
        return UserRefusal{kPasswordEmpty, "txtPassword"};
    if (a.password.contains(u'\''))
        return UserRefusal{kPasswordApostrophe, "txtPassword"};
    return std::nullopt;
}

std::optional<UserRefusal> saveUser(db::Connection& c, UserAccount& a, bool isNew)
{
    // The steps after this change the caller's account: cleared groups, and a new user's name as
    // RemoveBlanks returns it, stay changed even when a later check refuses.
    if (auto refusal = validateAccount(a, isNew))
        return refusal;
    clearEmptyGroups(a);
    if (isNew)
        a.name = RemoveBlanks(a.name);
    // No password stored under the built-in login's names ever opens them.
    if (isReservedUserName(a.name) && (isNew || !a.password.isEmpty()))
        return UserRefusal{reservedUserNameText(a.name), isNew ? "txtUser" : "txtPassword"};
    const QChar t = typeLetter(a.typeText);
    if (t == QLatin1Char('H') && (a.authComp.isEmpty() || a.authDept.isEmpty()))
        return UserRefusal{"For Department Head Company and Department both selections required", "cmdselectction"};
    if (t == QLatin1Char('U') && a.payCode.trimmed().isEmpty())
        return UserRefusal{"For User Paycode required", "txtPayCode"};

    QStringList columns;
    db::Params values;
    // Both lists must grow in step from here on, since position alone ties a value to its mark.
    columns << "USERDESCRIPRION";
    values << a.description;
    // Leaving the column out is what keeps the stored password on an edit.
    if (isNew || !a.password.isEmpty()) {
        columns << "Password";
        values << hashPassword(a.password);
    }
    rightColumns(a, isNew && a.right("OtCal"), columns, values);
    typeColumns(a, columns, values);

    // The name check and the INSERT share one transaction; a refusal in between returns before
    // anything is written.
    db::Transaction tx(c);
    if (isNew) {
        if (!UserNameIsFree(c, a.name)) {
            if (a.name.trimmed().isEmpty())
                return UserRefusal{"User name not valid", "txtUser"};
            if (isNumericName(a.name))
                return UserRefusal{"UserName cannot be number", "txtUser"};
            return UserRefusal{"UserName already exists", "txtUser"};
        }
        // Put at the front of both lists, which keeps them in step.
        columns.prepend("user_r");
        values.prepend(a.name.trimmed());
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << "?";
        c.execute("INSERT INTO tblUser (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")", values);
    } else {
        QStringList sets;
        for (const QString& col : columns)
            sets << col + " = ?";
        // The name goes last because the WHERE mark follows all the SET marks.
        values << a.name.trimmed();
        // Any count but one raises the error before the commit, for instance when the user was
        // deleted while being edited.
        if (c.execute("UPDATE tblUser SET " + sets.join(", ") + " WHERE user_r = ?", values) != 1)
            throw db::Error("The user " + a.name.trimmed() + " no longer exists.");
    }
    tx.commit();
    return std::nullopt;
}

std::optional<UserAccount> loadUser(db::Connection& c, const QString& name)
{
    const auto row = c.queryRow("SELECT * FROM tblUser WHERE user_r = ?", {name.trimmed()});
    if (!row)
        return std::nullopt;
    UserAccount a;
    a.name = row->text("user_r");
    a.description = row->text("USERDESCRIPRION");
    const QString type = row->text("USERTYPE").trimmed();
    // Types other than A and H are shown as the third entry, matching the fallback to U when
    // saving.
    a.typeText = type == "A" ? kUserTypeEntries[0] : type == "H" ? kUserTypeEntries[1] : kUserTypeEntries[2];
    a.authComp = row->text("auth_comp");
    a.authDept = row->text("auth_dept");
    a.payCode = row->text("PayCode");
    for (const RightDef& r : rightDefinitions()) {
        const QString column = QString::fromLatin1(r.column);
        a.rights[column] = rightHeld(*row, column);
    }
    return a;
}

PasswordChange changePassword(db::Connection& c, const QString& userId, const QString& oldPassword,
                              const QString& newPassword, const QString& confirmedPassword)
{
    // The first check that fails decides the answer. Those on the new password come before the row
    // is read, and the old password must verify before the new hash is written.
    if (isBuiltInUser(userId))
        return PasswordChange::BuiltIn;
    if (newPassword.trimmed().isEmpty())
        return PasswordChange::EmptyPassword;
    if (newPassword.contains(u'\''))
        return PasswordChange::Apostrophe;
    if (newPassword != confirmedPassword)
        return PasswordChange::Mismatch;
    const auto row = c.queryRow("SELECT Password FROM tblUser WHERE user_r = ?", {userId});
    if (!row)
        return PasswordChange::NoSuchUser;
    if (!verifyPassword(row->text("Password"), oldPassword))
        return PasswordChange::WrongOldPassword;
    c.execute("UPDATE tblUser SET Password = ? WHERE user_r = ?", {hashPassword(newPassword), userId});
    return PasswordChange::Changed;
}

}  // namespace shell
