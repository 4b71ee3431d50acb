#include "shell/login_filters.h"

#include "paybook/paycode.h"
#include "platform/ui/messages.h"
#include "shell/globals.h"
#include "shell/login_codes.h"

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

namespace {

// The codes a login's filter on a master table (tblCompany, tblDepartment)
// reaches, on `codeColumn`; a user who sees only himself reaches no more than
// the code his own row holds in `employeeColumn`.
db::Fragment loginCodes(const LoginFilterState& state, const QString& masterTable, const QString& employeeColumn,
                        const QString& codeColumn)
{
    if (state.mode == LoginFilterState::Mode::Unset)
        return db::Fragment::none();
    db::Fragment codes = db::Fragment::all();
    // A filter on another table (his own paycode) says nothing of the codes.
    if (state.mode == LoginFilterState::Mode::Codes && state.table.compare(masterTable, Qt::CaseInsensitive) == 0)
        codes = db::Fragment::in(codeColumn, state.codes);
    const LoginFilterState& dept = g().gstrDeptFilter;
    if (ownPaycodeOnly(dept)) {
        const db::Fragment own = loginEmployeeColumns();
        codes = codes &&
                db::Fragment{codeColumn + " IN (SELECT " + employeeColumn + " FROM tblEmployee WHERE " + own.sql + ")",
                             own.params};
    }
    return codes;
}

// Whether every code is one of `table`'s rows that `reached` finds.
bool allReached(db::Connection& conn, const QString& table, const QString& column, const QStringList& codes,
                const db::Fragment& reached)
{
    if (reached.isAll())
        return true;
    QSet<QString> found;
    const db::Fragment picked = db::Fragment::in(column, codes) && reached;
    conn.each("SELECT " + column + " FROM " + table + " WHERE " + picked.sql, picked.params,
              [&](const db::RowView& r) { found.insert(r.text(0).trimmed().toUpper()); });
    for (const QString& code : codes)
        if (!found.contains(code.trimmed().toUpper()))
            return false;
    return true;
}

}  // namespace

db::Fragment loginCompanyCodes(const QString& codeColumn)
{
    return loginCodes(g().gstrCompanyFilter, QStringLiteral("tblCompany"), QStringLiteral("COMPANYCODE"), codeColumn);
}

db::Fragment loginDepartmentCodes(const QString& codeColumn)
{
    return loginCodes(g().gstrDeptFilter, QStringLiteral("tblDepartment"), QStringLiteral("DEPARTMENTCODE"),
                      codeColumn);
}

bool codesWithinLogin(db::Connection& conn, const QStringList& companies, const QStringList& departments)
{
    // Tables and columns are fixed here; only the codes are bound.
    return allReached(conn, QStringLiteral("tblCompany"), QStringLiteral("CompanyCode"), companies,
                      loginCompanyCodes(QStringLiteral("CompanyCode"))) &&
           allReached(conn, QStringLiteral("tblDepartment"), QStringLiteral("DepartmentCode"), departments,
                      loginDepartmentCodes(QStringLiteral("DepartmentCode")));
}

QString outsideLoginMessage()
{
    return QStringLiteral("This employee is outside your companies and departments.");
}

bool refuseOutsideLogin()
{
    ui::msgBox(outsideLoginMessage(), ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
    return false;
}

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
