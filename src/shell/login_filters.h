#pragma once
// The login's filter clauses are SQL text that lists splice into their WHERE
// clauses. A clause names the table it filters (tblcompany.companycode ...);
// a list that does not join that table leaves the clause out rather than
// failing on it.
#include <QString>
#include <QStringList>

namespace shell {

// The tables a clause names (lower case), quoted text ignored.
QStringList tablesNamedBy(const QString& clause);

// The clause when every table it names is among `joinedTables`; else a clause
// that lets every row through. An empty clause (no login has set it) matches
// nothing.
QString filterFor(const QString& clause, const QStringList& joinedTables);

}  // namespace shell
