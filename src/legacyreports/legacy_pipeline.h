#pragma once
// Generate of "Report Generation": the checks, the month's rows, the work
// table of the chosen report, and the report run through the window's own
// report control. The fills are the report runner's, called with this
// window's differences.
#include "legacyreports/options.h"
#include "platform/db/connection.h"
#include "platform/report/report_control.h"
#include "reports/pipeline.h"

namespace legacyreports {

struct LegacyOutcome {
    bool ran = false;  // the report was handed to the control and run
    reports::RunFocus focus = reports::RunFocus::None;
    // The selection text the run started from, for the window to show.
    QString shownSelection;
};

// Gives the control the connection and the pay book's tables, then runs the
// selected report. Every message goes through the message service.
LegacyOutcome generateLegacyReport(db::Connection& conn, report::ReportControl& control, const LegacyInputs& in);

// The work-table steps, each within the login's employees.
// pay_summary by department; returns the texts of slots 1 to 3.
std::array<QString, 3> departmentSummary(reports::ReportRun& run);
// form6 with the Form 6A rows of the period: PF members, arrears added.
void form6ARows(reports::ReportRun& run);
// pay_temp with every pay-master row of the book priced for `today`'s month.
void pricedStructure(reports::ReportRun& run, const QDate& today);

}  // namespace legacyreports
