#pragma once
// The period's daily attendance summed per employee into this session's
// tblPAYOUT, which the two payroll-interface exports read.
#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <QDate>
#include <functional>

namespace interfaces {

// The day rows of the period: employees with a category, section, company
// and department row who had not left before `from`, narrowed by
// `selection` (when set) and the login, in paycode and day order.
db::Fragment summaryQuery(const QDate& from, const QDate& to, const db::Fragment& selection);

// Called after each day row with the rows read so far and the period's
// rows; the window shows its progress and keeps repainting.
using SummaryProgress = std::function<void(int done, int total)>;

// Empties this session's tblPAYOUT and fills it with one row per employee
// of the period `from` to `to`, in one transaction. Gives the rows written.
// Throws db::Error.
int summarisePeriod(db::Connection& conn, const QDate& from, const QDate& to, const db::Fragment& selection,
                    const SummaryProgress& progress = {});

}  // namespace interfaces
