#pragma once
// Back-date processing: the paycode check of its selective mode and the
// processing window it sets.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>

namespace attendance {

// Whether the code names an employee with a time-office (employee-shift)
// row. The window asks the login first (shell::paycodeWithinLogin).
bool backDatePaycodeValid(db::Connection& connection, const QString& paycode);

// The processing window from the chosen day to today ("dd/MM/yyyy").
void setBackDateWindow(const QDate& from, const QDate& today);

}  // namespace attendance
