#pragma once
// The report work tables a session fills are its own: each is a temporary
// table of the declared name and shape, which hides the shared table from
// this session's statements and the report engine's reads alike. Two
// workstations never mix or see each other's rows.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <vector>

namespace reports {

// Creates this session's work tables where it has none yet.
void useSessionWorkTables(db::Connection& conn);
// The same for another subsystem's work tables.
void useSessionWorkTables(db::Connection& conn, const std::vector<db::Table>& tables);

}  // namespace reports
