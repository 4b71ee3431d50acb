#pragma once
// The tables the shell owns: the users with their rights, and the
// processing calendar.
#include "platform/db/schema.h"

namespace shell {

// One column per right of rightDefinitions().
db::Table tblUserTable();
db::Table tblCalanderTable();

// Declares the tables this subsystem owns in the program's schema.
void declareTables();

}  // namespace shell
