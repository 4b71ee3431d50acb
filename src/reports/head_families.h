#pragma once
// The head-wise statements (each earning and deduction head, TDS), the piece
// master and piece details, and the loan and advance reports: each key names
// its template, title and, where the report reads its own tables, a dated
// selection over them.
#include "reports/pipeline.h"

namespace reports {

void EarnRep(ReportRun& run);
void DeductionRep(ReportRun& run);
void PieceRep(ReportRun& run);
void LoanRep(ReportRun& run);

// The dialog's selection (followed by " And"), the employee type on the pay
// master of the book (followed by " AND "), then `keyCondition`, which ends
// with "in Date(", and the run's From and To dates.
QString datedSelection(const ReportRun& run, const QString& keyCondition);

}  // namespace reports
