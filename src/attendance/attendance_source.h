#pragma once
// What the attendance imports read from the attendance product's database:
// its time registers, leave types and leave ledger. Each is this program's own
// declaration of the table narrowed to the columns the other product holds, so
// a table has one declaration whichever database holds it. The database
// belongs to the other product and is only ever read.
#include "platform/db/schema.h"

#include <QStringList>

namespace attendance {

// The 22 columns of a day of the attendance product's time registers
// (tblTimeRegister, tblTimeRegisterd), in the order the import reads them.
QStringList sourceTimeRegisterColumns();

// Every table and column read from the attendance database, as that database
// holds them: the masters the copy of masters takes over, then the time
// registers and the leave tables.
const db::Schema& attendanceSourceSchema();

}  // namespace attendance
