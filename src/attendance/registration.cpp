/*
 * Connects the attendance code to the rest of the program at start-up. One function declares the
 * tables, the other gives the shell a function to call for each window name or command. The
 * registered functions capture nothing and do their work only when called.
 */
#include "attendance/registration.h"

#include "attendance/attendance_import.h"
#include "attendance/frm_auto_leave.h"
#include "attendance/frm_corporate_policy.h"
#include "attendance/frm_data_maintenance.h"
#include "attendance/frm_form25.h"
#include "attendance/frm_import.h"
#include "attendance/frm_leave.h"
#include "attendance/frm_leave_accural.h"
#include "attendance/frm_leave_application.h"
#include "attendance/frm_rtc_back_day_process.h"
#include "attendance/frm_verification.h"
#include "attendance/processing_calendar.h"
#include "attendance/schema.h"
#include "attendance/time_office_rules.h"
#include "shell/day_end.h"
#include "shell/globals.h"
#include "shell/openers.h"

namespace attendance {

// Hands the table descriptions and the ledger repair to db::Schema. No connection is passed, so
// this call by itself names no database to change.
void registerSchema()
{
    declareTables();
}

// The payroll connection is fetched inside the last registered function, so marking dates uses the
// connection held when the command runs, not one from registration time.
void registerWindows()
{
    registerTimeOfficeLoaders();
    registerPayRunImport();
    // The string is the key the window is registered under. Capitals vary between keys, as in
    // "frmLeave" and "FrmForm25", so keep each spelling as it stands.
    shell::registerWindow(QStringLiteral("frmLeave"), [] { openLeaveMaster(); });
    shell::registerWindow(QStringLiteral("frmAutoLeave"), [] { openAutoLeave(); });
    shell::registerWindow(QStringLiteral("frmDataMaintenance"), [] { openDataMaintenance(); });
    shell::registerWindow(QStringLiteral("FrmForm25"), [] { openForm25(); });
    shell::registerWindow(QStringLiteral("FrmImport"), [] { openImport(); });
    shell::registerWindow(QStringLiteral("frmLeaveAccural"), [] { openLeaveAccural(); });
    shell::registerWindow(QStringLiteral("frmLeaveApplication"), [] { openLeaveApplication(); });
    shell::registerWindow(QStringLiteral("frmCorporatePolicy"), [] { openCorporatePolicy(); });
    shell::registerWindow(QStringLiteral("frmVerification"), [] { openVerification(); });
    shell::registerWindow(QStringLiteral("frmRTCBackDayProcess"), [] { openBackDayProcess(); });
    // The main window's yearly accrual command runs this without a window.
    shell::registerWindow(shell::kAccrueLeaveForYear, [] { AccrueLeaveForYear(); });
    // The day-end steps mark the processing window's days; a failure reaches
    // the command's own box.
    shell::registerWindow(shell::kMarkDatesProcessed,
                          [] { MarkDatesProcessed(shell::gcnPayroll(), QStringLiteral("Y")); });
}

}  // namespace attendance
