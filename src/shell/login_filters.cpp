#include "shell/login_filters.h"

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

}  // namespace shell
