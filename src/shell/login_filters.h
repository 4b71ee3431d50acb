#pragma once
// The login's company and department filters. Each is a condition on one
// column of one table, built from the codes stored with the user and carried
// as a piece of SQL with bound values. A list that does not join the
// filter's table leaves the filter out rather than failing on it.
#include "platform/db/statement.h"

#include <QString>
#include <QStringList>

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

}  // namespace shell
