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
// The older report window takes the month's arrears of employees without a
// pay-master row too.
struct ArrearRegisterRules {
    bool payMasterEmployeesOnly = true;
};
void fillArrearRegister(ReportRun& run, const ArrearRegisterRules& rules = {});

// Refills form6 with one row per employee paid in the period: the basic
// earned (VSALARY) and the days paid (VTDAYS) of the months whose basic rate
// is within the bonus wage limit, and with BONUS_ARRIER "Y" the basic arrears
// and their days paid in the period. An empty limit is no limit.
// The older report window pays bonus to PF members with PF deducted alone.
struct BonusRules {
    bool pfMembersWithPf = false;
};
void buildBonusWages(ReportRun& run, const BonusRules& rules = {});

}  // namespace reports
