/*
 * Checks an employee code against tblEmployee and tblEmployeeShiftMaster, trimming it first, and
 * puts the processing window into the shared shell globals as text, overwriting the window held
 * there.
 */
#include "attendance/back_date.h"

#include "shell/globals.h"

namespace attendance {

bool backDatePaycodeValid(db::Connection& c, const QString& paycode)
{
    return c.exists(
        "SELECT 1 FROM tblEmployeeShiftMaster WHERE PAYCODE IN (SELECT PAYCODE FROM tblEmployee) AND "
        "PAYCODE = ?",
        {paycode.trimmed()});
}

void setBackDateWindow(const QDate& from, const QDate& today)
{
    shell::g().gstrProcessDateFrom = from.toString(QStringLiteral("dd/MM/yyyy"));
    shell::g().gstrProcessDateTo = today.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace attendance
