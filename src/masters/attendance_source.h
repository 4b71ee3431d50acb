#pragma once
// What this program reads from the attendance product's database: its code
// masters, shifts and employees (copied into the payroll masters), its time
// registers, leave types and leave ledger (read by the attendance imports).
// The database belongs to the other product: it is opened read-only and these
// tables are never created in the payroll database.
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace masters {

// One table the copy of masters takes over: the columns copied, in order (the
// same names in both databases), and the key rows are matched by.
struct CopiedTable {
    QString name;
    QStringList columns;
    QString key;
};

// The eight tables in the order they are copied.
const std::vector<CopiedTable>& copiedTables();

// Every table and column read from the attendance database, as that database
// holds them.
const db::Schema& attendanceSourceSchema();

// The 22 columns of a day of the attendance product's time registers
// (tblTimeRegister, tblTimeRegisterd).
QStringList timeRegisterColumns();

}  // namespace masters
