#pragma once
// The tables the arrears own: the work table of the arrear window. Each
// session works in its own copy of it (db::useSessionTable); the shared
// table of the declaration stays empty.
#include "platform/db/schema.h"

namespace arrears {

db::Table arrearWorkTable();

// Declares the tables this subsystem owns in the program's schema.
void declareTables();

}  // namespace arrears
