#pragma once
// What a connection still holds open on the database between a user's
// actions: on SQLite a statement not yet run to its end or reset (its read
// lock keeps every other workstation from writing) or a transaction; on
// PostgreSQL a transaction or a cursor of its own, or a session of the same
// database left idle inside a transaction (a connection of the program's
// own that a window opened beside the main one).
#include "platform/db/connection.h"

#include <string>

namespace test {

// Empty when nothing is held; else what is, in words.
std::string heldOpen(db::Connection& connection);

}  // namespace test
