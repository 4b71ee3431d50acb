#pragma once
// The report work tables a session fills are its own (db::useSessionTable).
#include "platform/db/connection.h"

namespace reports {

// Creates this session's work tables where it has none yet.
void useSessionWorkTables(db::Connection& conn);

}  // namespace reports
