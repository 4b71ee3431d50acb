#pragma once
// The tables the attendance subsystem owns: the time-office policy versions
// and the leave types.
#include "platform/db/schema.h"

namespace attendance {

db::Table tblSetupTable();
db::Table tblLeaveMasterTable();

// Declares the tables this subsystem owns in the program's schema.
void declareTables();

}  // namespace attendance
