#pragma once
// The tables the shell owns besides the users: the processing calendar.
#include "platform/db/schema.h"

namespace shell {

db::Table tblCalanderTable();

// Declares the tables this subsystem owns in the program's schema.
void declareTables();

}  // namespace shell
