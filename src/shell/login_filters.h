#pragma once
// The login's company and department filters. Each is a condition on one
// column of one table, built from the codes stored with the user and carried
// as a piece of SQL with bound values. A list that does not join the
// filter's table leaves the filter out rather than failing on it.
#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace shell {

enum class LoginFilter {
    Company,     // companies of the company lists
    Dept,        // departments of the department lists (a "U" user: his own paycode)
    EmpCompany,  // employees by company
    EmpDept      // employees by department
};

struct LoginFilterState {
    enum class Mode {
        Unset,  // no login has set it: matches nothing
        All,    // every row
        Codes   // table.column IN (codes); no codes matches nothing
    };
    Mode mode = Mode::Unset;
    QString table;
    QString column;
    QStringList codes;

    static LoginFilterState all() { return {Mode::All, {}, {}, {}}; }
    static LoginFilterState of(const QString& table, const QString& column, const QStringList& codes)
    {
        return {Mode::Codes, table, column, codes};
    }
};

// The filter of the logged-in user for a query that joins `joinedTables`
// (table names, or the aliases it gives them, without regard to case).
db::Fragment filterFor(LoginFilter which, const QStringList& joinedTables);
// The same for a given state.
db::Fragment filterFor(const LoginFilterState& state, const QStringList& joinedTables);

// The employees the login may see: its companies, its departments and, for a
// user who sees only himself, his own paycode. This is the one place the
// three are put together; every report fill, work table, export and
// employee window asks it rather than combining the filters itself.
// The filters that make up those employees, each on a column of tblEmployee.
std::vector<const LoginFilterState*> loginEmployeeStates();
// As a condition on tblEmployee's own columns, for a query that joins it
// (under its name or the alias given):
db::Fragment loginEmployeeColumns(const QString& employeeTable = QStringLiteral("tblEmployee"));
// As a condition on the paycode column of a query that does not join it.
db::Fragment loginEmployees(const QString& paycodeColumn);
// The employees a condition on tblEmployee's own columns finds (such as
// loginEmployeeColumns() handed to a run), as a condition on a paycode column.
db::Fragment paycodesOf(const db::Fragment& employees, const QString& paycodeColumn);
// The same employees read into a set of paycode keys (paybook::paycodeKey),
// for rows a condition cannot reach (another database's, a sheet's); nothing
// when `employees` are every employee.
std::optional<QSet<QString>> paycodeKeysOf(db::Connection& conn, const db::Fragment& employees);
// Whether one paycode lies within the login. For a login that reaches every
// employee, yes; for a narrower one, an unknown paycode does not.
bool employeeWithinLogin(db::Connection& conn, const QString& paycode);
// The refusal an employee window shows for a paycode outside the login.
QString outsideLoginMessage();
// Shows that refusal and answers false when the paycode is outside the login;
// an empty paycode is left to the window's own checks.
bool checkEmployeeWithinLogin(db::Connection& conn, const QString& paycode);
// The same for a range of paycodes: refused when the login is narrowed and
// the range holds none of its employees.
bool checkRangeWithinLogin(db::Connection& conn, const QString& from, const QString& to);

}  // namespace shell
