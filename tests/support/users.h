#pragma once
// Users as an office sets them up, written straight into tblUser.
#include "platform/db/connection.h"

#include <QString>

namespace test {

// Stores every right but Duplicate View for the user.
void grantEveryRight(db::Connection& connection, const QString& name);

// An administrator (type "A") holding every right but Duplicate View, with
// the password hashed as the rights window stores it.
void addAdministrator(db::Connection& connection, const QString& name, const QString& password);

}  // namespace test
