#pragma once
// The salary structure, salary information, cost-to-company and
// reimbursement reports: a full month's pay of every employee priced from
// his pay master, not from a pay run.
#include "reports/pipeline.h"

namespace reports {

void MasterRep(ReportRun& run);

// Refills pay_temp with one row per pay-master row of the run's book within
// the selection and type (and the login's employees), carrying its rates and
// switches, the days of the month of `today` as its paid days and that
// month's first day as its month, and the setup's head captions.
void fillStructureRows(ReportRun& run, const QDate& today);

}  // namespace reports
