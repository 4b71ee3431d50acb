#pragma once
// The month's leave-balance snapshot that the attendance import leaves
// behind, and the attendance incentive rule over three months' rows.
#include "payrun/schema.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <QDate>
#include <QString>
#include <functional>

namespace payrun {

// For every employee of the range employed in the period: the year's CL and
// PL balance (credit less the year's leave days; 0 without a credit, the
// credit without leave days)
// and the period's half-present days, read from the attendance database and
// stored in tblLeaveBalance of the payroll database (one row per employee and
// period start). Nothing is written without a CL or PL leave type. Only
// the `employees` of the payroll's tblEmployee (a condition on its columns,
// the run's) get a row. The import calls it inside its own transaction;
// raises db::Error.
void BuildLeaveBalance(db::Connection& attendance, db::Connection& payroll, const QDate& periodStart,
                       const QDate& periodEnd, const QString& paycodeFrom, const QString& paycodeTo,
                       const std::function<void(const QString& status)>& status, const db::Fragment& employees);

// Sets the month's rate of the earning head named "INCENTIVE" for one
// employee: 75, 200 or 600 by how many of the three months before the pay
// month had attendance (present, weekly offs and holidays) of at least three
// quarters of their days and no late time; 0 otherwise. Without such a head
// nothing is written. Raises db::Error.
void ApplyAttendanceIncentive(db::Connection& conn, const QString& paycode, const QDate& payMonthLastDay,
                              const PayBook& book);

}  // namespace payrun
