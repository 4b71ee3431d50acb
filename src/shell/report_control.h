#pragma once
// The main window's report control rptPayroll: one for the program's life,
// reading through gcnPayroll and naming the login's pay book tables.
#include "platform/report/report_control.h"

namespace shell {

// The control, bound to gcnPayroll and to the pay book of the login (the
// second book's twins stand in for the tables templates name).
report::ReportControl& rptPayroll();
// The program's own functions of report expressions (AmountInWords), for
// any control of the program.
void registerReportFunctions();
// Back to a new control, as at program start (with the other globals).
void resetReportControl();

}  // namespace shell
