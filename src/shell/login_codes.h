#pragma once
// The companies and departments a login reaches, for the windows that act on
// them rather than on employees (the holidays). They are made from the
// login's filters, beside which they live (login_filters.cpp).
#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <QString>
#include <QStringList>

namespace shell {

// The companies and the departments the login reaches, each as a condition on
// a column holding their codes: every one for a login that reaches everyone,
// a head's own, and for a user who sees only himself the company and the
// department of his own paycode. No login set reaches none.
db::Fragment loginCompanyCodes(const QString& codeColumn);
db::Fragment loginDepartmentCodes(const QString& codeColumn);
// Whether every one of `companies` and `departments` is a company (of
// tblCompany) and a department (of tblDepartment) the login reaches. A login
// that reaches everyone is never asked.
bool codesWithinLogin(db::Connection& conn, const QStringList& companies, const QStringList& departments);
// Shows the refusal of something outside the login (outsideLoginMessage());
// answers false.
bool refuseOutsideLogin();

}  // namespace shell
