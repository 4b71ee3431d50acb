#pragma once
// Work tables belong to the session that fills them. A session's work table
// is a temporary table of the declared name, shape and indexes: it hides the
// shared table of that name from this connection's statements (and from the
// report engine's reads through it), so two workstations never mix or see
// each other's rows, and nothing is left behind when a session ends, however
// it ends. Both back ends keep temporary tables per connection.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

namespace db {

// Makes this connection's own copy of `table` where it has none yet;
// otherwise leaves the copy and its rows as they are. The copy goes with the
// session: a run makes it while it holds its session (SameSession) or inside
// its transaction, so that none of its statements reaches the shared table
// of the name on a session opened again.
void useSessionTable(Connection& conn, const Table& table);

}  // namespace db
