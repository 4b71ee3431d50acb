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

}  // namespace shell
