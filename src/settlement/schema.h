#pragma once
// The tables of the separation settlement: the settlement row of each leaver,
// the gratuity as on a date, and the leave encashed per employee and leave
// year (read by the pay runs and the income-tax computations).
#include "platform/db/schema.h"

#include <QString>

namespace settlement {

db::Table fullFinalTable();
db::Table gratuityTable();
db::Table leaveEncashmentTable();

// "20252026": the leave year and the next one, the key of an encashment row.
QString accYear(int year);

// Declares the tables this subsystem owns in the program's schema.
void declareTables();

}  // namespace settlement
