#pragma once
// tblUser: one row per user with one "Y"/"N" column per right, and the table
// of rights as the rights window lays them out on its tabs.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QString>
#include <vector>

namespace shell {

struct RightDef {
    int tab;  // tab of SSTab1 the check box sits on
    const char* checkBox;
    const char* caption;
    const char* column;
};

// Every right in the order of the rights window's tabs.
const std::vector<RightDef>& rightDefinitions();

// A right is on only when its column holds exactly "Y".
bool rightOn(const db::Row& row, const QString& column);

// Whether a user holds a right: rightOn, except for the rights that an older
// database never stored. Users it kept reached Full and Final, Leave Encash
// and Gratuity Processing; until a user is saved here those columns stay
// empty, and empty reads as reached. Once saved, what was ticked governs.
bool rightHeld(const db::Row& row, const QString& column);

}  // namespace shell
