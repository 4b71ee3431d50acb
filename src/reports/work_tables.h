#pragma once
// The report work tables a session fills are its own (db::useSessionTable).
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <vector>

namespace reports {

// Creates this session's work tables where it has none yet.
void useSessionWorkTables(db::Connection& conn);
// The same for another subsystem's work tables.
void useSessionWorkTables(db::Connection& conn, const std::vector<db::Table>& tables);

}  // namespace reports
