#pragma once
// What this program reads from the attendance product's database: its code
// masters, shifts and employees (copied into the payroll masters), its time
// registers, leave types and leave ledger (read by the attendance imports).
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

// Every table and column read from the attendance database, as that database
// holds them.
const db::Schema& attendanceSourceSchema();

// The 22 columns of a day of the attendance product's time registers
// (tblTimeRegister, tblTimeRegisterd).
QStringList timeRegisterColumns();

}  // namespace masters
