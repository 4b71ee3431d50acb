#pragma once
// The arrear slip and register of the arrears paid in a month (built into
// arrearreg), the bonus statement and payment form over a bonus period (the
// wages and days of each employee built into form6) and the bonus register,
// Form C.
#include "reports/pipeline.h"

namespace reports {

void ArrearRep(ReportRun& run);

// A number of the run's setup row as a slot carries it bare ("10000",
// "8.33"); nothing when the setup leaves it empty.
QString setupValue(const ReportRun& run, const QString& column);

// Refills arrearreg with the arrear rows paid in the month of To, of the
// run's employee type and the login's employees, with the setup's earning
// captions; the reimbursed heads' arrears cleared.
void fillArrearRegister(ReportRun& run);

// Refills form6 with one row per employee paid in the period: the basic
// earned (VSALARY) and the days paid (VTDAYS) of the months whose basic rate
// is within the bonus wage limit, and with BONUS_ARRIER "Y" the basic arrears
// and their days paid in the period. An empty limit is no limit.
void buildBonusWages(ReportRun& run);

}  // namespace reports
