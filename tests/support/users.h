#pragma once
// Users as an office sets them up, written straight into tblUser.
#include "platform/db/connection.h"

#include <QString>

namespace test {

// An administrator (type "A") holding every right but Duplicate View, with
// the password hashed as the rights window stores it.
void addAdministrator(db::Connection& connection, const QString& name, const QString& password);

}  // namespace test
