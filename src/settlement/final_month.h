#pragma once
// A leaver's final month worked out apart from the settlement window: the
// month priced on the reduced rules with its net salary and gratuity, and
// the month's attendance captured from the time register up to the leaving
// date.
#include "payrun/salary.h"
#include "payrun/schema.h"

#include <QDate>
#include <QString>
#include <optional>

namespace settlement {

struct FinalMonthFigures {
    payrun::SalaryResult pay;
    // Gross less the deductions, the instalments, ESI, PF with VPF, TDS and
    // professional tax.
    double netSalary = 0;
    double gratuityAmount = 0;
    std::optional<double> gratuityYears;  // none: not worked out
    std::optional<QString> noDateOfJoining;
};

// The leaving month of one paycode priced and stored by the salary engine
// on the reduced rules: the month's days, present + holidays + weekly offs +
// leave paid. Nothing when the month has no row. One transaction; raises
// db::Error and payrun::SalaryFormulaError after the rollback.
std::optional<FinalMonthFigures> DoFinalMonthProcess(db::Connection& conn, const payrun::PayBook& book,
                                                     const QString& paycode, const QDate& leavingDate);

// The box a failure of that computation shows.
QString finalMonthErrorText(const std::exception& error);

// The daily rows of the time register from the first of the settlement
// date's month to that date, summarised into the month row: updated with
// the rates and attendance, or created (with its reimbursement row and the
// leave kinds) when missing; a piece worker's basic is the month's piece
// amount. Month rows without a pay master row go. False when there is no
// daily row. One transaction.
bool DATACAPTURE(db::Connection& conn, const payrun::PayBook& book, const QString& paycode, const QDate& date);

}  // namespace settlement
