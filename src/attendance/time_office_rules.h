#pragma once
// The time-office policy in force: the tblSetup version with the highest
// SETUPID, loaded into shell::timeOffice() at start and after the policy
// editor saves.
#include "platform/db/connection.h"

#include <optional>

namespace attendance {

// A tblSetup row's SETUPID as the whole number it numbers its version by;
// one that is not a whole number throws db::Error.
long long setupNumber(const db::Row& row);

// The tblSetup row in force: the highest SETUPID as a whole number; nothing
// when the table is empty. A SETUPID that is not a whole number throws
// db::Error.
std::optional<db::Row> setupInForce(db::Connection& connection);

// Loads the policy in force; false (and the values unchanged) when tblSetup
// holds no row. A SETUPID that is not a whole number, a missing column or a
// null minute count throws db::Error; the values copied before it stay set.
bool readSetupRules(db::Connection& connection);

// The same on the main connection; an error is shown.
void LoadSetupRules();

// Hands LoadShiftTimings and LoadSetupRules to the main window's loading.
void registerTimeOfficeLoaders();

}  // namespace attendance
