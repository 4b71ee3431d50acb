#include "shell/login_filters.h"

#include "paybook/paycode.h"
#include "platform/ui/messages.h"
#include "shell/globals.h"

namespace shell {

db::Fragment filterFor(const LoginFilterState& state, const QStringList& joinedTables)
{
    switch (state.mode) {
        case LoginFilterState::Mode::Unset:
            return db::Fragment::none();
        case LoginFilterState::Mode::All:
            return db::Fragment::all();
        case LoginFilterState::Mode::Codes:
            break;
    }
    if (!joinedTables.contains(state.table, Qt::CaseInsensitive))
        return db::Fragment::all();
    return db::Fragment::in(state.table + "." + state.column, state.codes);
}

db::Fragment filterFor(LoginFilter which, const QStringList& joinedTables)
{
    const Globals& s = g();
    switch (which) {
        case LoginFilter::Company:
            return filterFor(s.gstrCompanyFilter, joinedTables);
        case LoginFilter::Dept:
            return filterFor(s.gstrDeptFilter, joinedTables);
        case LoginFilter::EmpCompany:
            return filterFor(s.gstrEmpCompanyFilter, joinedTables);
        case LoginFilter::EmpDept:
            return filterFor(s.gstrEmpDeptFilter, joinedTables);
    }
    return db::Fragment::none();
}

namespace {

// The department filter of a user who sees only himself names his paycode on
// tblEmployee; a head's names tblDepartment and plays no part for employees.
bool ownPaycodeOnly(const LoginFilterState& dept)
{
    return dept.mode == LoginFilterState::Mode::Codes && dept.table.compare("tblEmployee", Qt::CaseInsensitive) == 0;
}

// A state's condition with its table renamed to the alias a query gives it.
db::Fragment onTable(LoginFilterState state, const QString& employeeTable)
{
    if (state.mode == LoginFilterState::Mode::Codes)
        state.table = employeeTable;
    return filterFor(state, {employeeTable});
}

}  // namespace

std::vector<const LoginFilterState*> loginEmployeeStates()
{
    const Globals& s = g();
    std::vector<const LoginFilterState*> states = {&s.gstrEmpCompanyFilter, &s.gstrEmpDeptFilter};
    if (ownPaycodeOnly(s.gstrDeptFilter))
        states.push_back(&s.gstrDeptFilter);
    return states;
}

db::Fragment loginEmployeeColumns(const QString& employeeTable)
{
    db::Fragment filters = db::Fragment::all();
    for (const LoginFilterState* state : loginEmployeeStates())
        filters = filters && onTable(*state, employeeTable);
    return filters;
}

db::Fragment loginEmployees(const QString& paycodeColumn)
{
    return paycodesOf(loginEmployeeColumns(), paycodeColumn);
}

db::Fragment paycodesOf(const db::Fragment& employees, const QString& paycodeColumn)
{
    if (employees.isAll())
        return employees;
    return {paycodeColumn + " IN (SELECT PAYCODE FROM tblEmployee WHERE " + employees.sql + ")", employees.params};
}

std::optional<QSet<QString>> paycodeKeysOf(db::Connection& conn, const db::Fragment& employees)
{
    if (employees.isAll())
        return std::nullopt;
    QSet<QString> keys;
    conn.each("SELECT PAYCODE FROM tblEmployee WHERE " + employees.sql, employees.params,
              [&](const db::RowView& r) { keys.insert(paybook::paycodeKey(r.text(0))); });
    return keys;
}

bool employeeWithinLogin(db::Connection& conn, const QString& paycode)
{
    const db::Fragment filters = loginEmployeeColumns();
    // A login that reaches everyone leaves an unknown paycode to the window's
    // own message; a narrower one is told nothing of what lies outside it.
    if (filters.isAll())
        return true;
    db::Params params{paycode.trimmed()};
    params += filters.params;
    return conn.scalar("SELECT COUNT(*) FROM tblEmployee WHERE PAYCODE = ? AND " + filters.sql, params).toInt() > 0;
}

QString outsideLoginMessage()
{
    return QStringLiteral("This employee is outside your companies and departments.");
}

namespace {

bool refuseOutsideLogin()
{
    ui::msgBox(outsideLoginMessage(), ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
    return false;
}

}  // namespace

bool checkEmployeeWithinLogin(db::Connection& conn, const QString& paycode)
{
    if (paycode.trimmed().isEmpty() || employeeWithinLogin(conn, paycode))
        return true;
    return refuseOutsideLogin();
}

bool checkRangeWithinLogin(db::Connection& conn, const QString& from, const QString& to)
{
    const db::Fragment filters = loginEmployeeColumns();
    if (filters.isAll() || conn.exists("SELECT 1 FROM tblEmployee WHERE PAYCODE BETWEEN ? AND ? AND " + filters.sql,
                                       db::Params{from.trimmed(), to.trimmed()} + filters.params))
        return true;
    return refuseOutsideLogin();
}

}  // namespace shell
