#pragma once
// The salary family: registers, pay slips (English and Hindi), the
// employee-wise summary, the statements by cheque, cash and bank, the
// reimbursement and overtime statements, and the summaries by department and
// by section, which it builds into pay_summary.
#include "reports/pipeline.h"

namespace reports {

// Chooses the template and the formulas of a salary key.
void SalaryRep(ReportRun& run);

// The report-wide figures of a summary walk.
struct SummaryTotals {
    int groups = 0;
    double pfAboveLimit = 0;   // amtpfmember1
    double pfWithinLimit = 0;  // amtpfmember2
    double esiWages = 0;       // esiamount
};
// Where the older report window's summary differs: each department's
// arrears go into its salary, PF, VPF, ESI, EPF and FPF totals instead of
// the arrear amount.
struct SummaryRules {
    bool arrearsIntoTotals = false;
};
// Refills pay_summary by department (or by section, with PF members only)
// from the period's pay rows of the selection and the login.
SummaryTotals buildPaySummary(ReportRun& run, bool bySection, const SummaryRules& rules = {});

// "0020000.00".
QString summaryAmount(double value);

}  // namespace reports
