#pragma once
// What the selection dialog leaves for the next report run: the selection as
// a record-selection formula for the report, the same as an SQL condition on
// the employee (alias b) with bound values, and the employee-type condition
// on the pay master (alias c).
#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <QString>
#include <QStringList>

namespace reports {

// A condition to append to a WHERE clause: it starts with " and" (or is
// empty) and carries its values.
struct SqlClause {
    QString sql;
    db::Params params;

    bool isEmpty() const { return sql.isEmpty(); }
    SqlClause& operator+=(const SqlClause& other)
    {
        sql += other.sql;
        params += other.params;
        return *this;
    }
};

struct SelectionState {
    QString mstrSqlWhereClause;      // formula text
    SqlClause gstrPaySqlFilter;      // " and b.paycode between ? and ? And b.Companycode In (?,?)"
    SqlClause mstrSqlEmpTypeClause;  // " and c.VEmployeeType=?" or empty
    QString empTypeLetter;           // the letter of that condition, for formulas
    QStringList companies;           // the codes of the companies it names
};

// The one selection of the program: it outlives the dialog until a report
// run empties it.
SelectionState& selection();
void clearSelection();

// What the dialog holds when OK is pressed.
struct SelectionInput {
    QString reportKey;
    bool firstPayBook = true;
    QString fromPaycode, toPaycode;                            // as typed
    QStringList companies, departments, categories, sections;  // selected list items ("C01 - NAME")
    QString employeeType;                                      // "All", "OnRoll", "Dailly Wages", "Piece Rate"
};

// The three texts of a selection (the dialog's BuildSelection).
SelectionState buildSelection(const SelectionInput& input);

// The company a report is headed with: its name and its address in three
// lines of 50 characters.
struct CompanyHeading {
    QString name, address1, address2, address3;
};
CompanyHeading headingOf(const QString& name, const QString& address);

// The heading of a selection that names no company: the login's only
// company, else the default company, else the first by code. Empty when the
// login may see no company.
CompanyHeading loginCompanyHeading(db::Connection& conn);

// The employee-type condition the selection formulas of a pay book carry:
// " {PAY_MASTER.VEmployeeType} ='R'", empty without a type.
QString empTypeFormula(const QString& letter, bool firstPayBook);

}  // namespace reports
