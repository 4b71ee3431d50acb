#pragma once
// A full month's pay for every row of pay_temp from the rates and switches
// the row carries (the salary structure reports copy the pay master there),
// written back into the same rows, with the salary engine's rules in their
// reduced form for these reports.
#include "payrun/salary.h"
#include "platform/db/connection.h"

#include <QDate>

namespace reports {

// The month row of a pay_temp row and its pay month.
payrun::MonthRow reportPayRow(const db::RowView& row);

// Where a caller prices differently: the older report window rounds in the
// program, halves to even, and gives the formulas of earning heads 1 to 4
// the month's days less the row's weekly offs and SL days.
struct ReportPayRules {
    bool roundHalfToEven = false;
    bool firstEarningsLessWoAndSl = false;
};

// The variant of the salary engine these reports price with: the days of
// the month of `today`, the row's own paid days.
payrun::SalaryVariant reportPayVariant(const QDate& today, double paidDays, const ReportPayRules& rules = {});

// Prices every pay_temp row and writes the amounts into every row of its
// paycode. A value that cannot be read or computed is 0 for that row; each
// kind of fault is shown once per run. Returns the rows priced.
int ComputeReportPay(db::Connection& conn, const QDate& today, const ReportPayRules& rules = {});

}  // namespace reports
