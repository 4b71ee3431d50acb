#pragma once
// What the copy of masters reads from the attendance product's database: its
// code masters, shifts and employees, copied into the payroll masters. (Its
// time registers, leave types and leave ledger, which the attendance imports
// read, are the attendance subsystem's: attendance/attendance_source.h.)
// The database belongs to the other product: it is opened read-only and these
// tables are never created in the payroll database.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace masters {

// One table the copy of masters takes over: the payroll columns it writes, in
// order (a source column has the same name), and the key rows are matched by.
struct CopiedTable {
    QString name;
    QStringList columns;
    QString key;
};

// The eight tables in the order they are copied.
const std::vector<CopiedTable>& copiedTables();

// The columns of `t` that the source database's table holds, in the copy's
// order, asked of that database: a column the payroll adds (the shift
// master's position) or one an older attendance product lacks is left out.
// The key is always named, so a source without it fails the read with the
// driver's own text. Raises db::Error.
QStringList sourceColumns(db::Connection& source, const CopiedTable& t);

// The copied tables as the attendance database holds them.
const db::Schema& copiedSourceSchema();

// A payroll table's declaration narrowed to the columns the other product
// shares with it, in the given order: the other product's shape of the same
// table, never declared a second time.
db::Table narrowed(const db::Table& payroll, const QStringList& columns);

}  // namespace masters
