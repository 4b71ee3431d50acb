/*
 * Ties the reports to the shell and to the report pipeline. One function declares the tables; the
 * other binds window names to the functions that open them, and family names to the routines that
 * fill in a ReportRun. No window opens and no report runs here: the openers and routines are only
 * stored, and are called later by name. The name strings are therefore the whole link, and a
 * family left out here makes its keys stop with the not-built message.
 */
#include "reports/registration.h"

#include "platform/print/text_print.h"
#include "reports/arrear_family.h"
#include "reports/esi_family.h"
#include "reports/frm_editor.h"
#include "reports/frm_pay_report.h"
#include "reports/frm_personal_file.h"
#include "reports/frm_pf_details.h"
#include "reports/frm_report_heading.h"
#include "reports/hand_over.h"
#include "reports/head_families.h"
#include "reports/income_tax_family.h"
#include "reports/master_family.h"
#include "reports/personal_file.h"
#include "reports/personnel_family.h"
#include "reports/pf_family.h"
#include "reports/salary_family.h"
#include "reports/schema.h"
#include "reports/separation_family.h"
#include "shell/globals.h"
#include "shell/openers.h"

namespace reports {

void registerSchema()
{
    declareTables();
}

void registerWindows()
{
    // The printing stand-ins sit below the shell; their session values are
    // put back with the reports' own.
    shell::registerStateReset(print::resetPrintState);
    // The choice is taken before the window is opened, so the opener already finds it in place;
    // FrmPFileReport below keeps the same order.
    shell::registerWindow(QStringLiteral("frmPayReport"), [] {
        takeReportChoice();
        openPayReport();
    });
    shell::registerWindow(QStringLiteral("FrmReportHeading"), [] { openReportHeading(); });
    shell::registerWindow(QStringLiteral("frmPFDetails"), [] { openPFDetails(); });
    shell::registerWindow(QStringLiteral("FrmEditor"), [] { openEditor(); });
    // The text must match the family name the pipeline looks up for a key; the routine's own name
    // plays no part in that.
    registerFamilyRoutine(QStringLiteral("SalaryRep"), SalaryRep);
    registerFamilyRoutine(QStringLiteral("PFRep"), PFRep);
    registerFamilyRoutine(QStringLiteral("ESIRep"), ESIRep);
    // Head-wise, piece, loan, arrear and bonus, structure and CTC reports.
    registerFamilyRoutine(QStringLiteral("EarnRep"), EarnRep);
    registerFamilyRoutine(QStringLiteral("DeductionRep"), DeductionRep);
    registerFamilyRoutine(QStringLiteral("PieceRep"), PieceRep);
    registerFamilyRoutine(QStringLiteral("LoanRep"), LoanRep);
    registerFamilyRoutine(QStringLiteral("ArrearRep"), ArrearRep);
    registerFamilyRoutine(QStringLiteral("MasterRep"), MasterRep);
    registerFamilyRoutine(QStringLiteral("StaturyRep"), StaturyRep);
    registerFamilyRoutine(QStringLiteral("YearlyRep"), YearlyRep);
    // The personnel and document reports, the personal file and the
    // salary information window.
    registerFamilyRoutine(QStringLiteral("PersonnelRep"), PersonnelRep);
    registerFamilyRoutine(QStringLiteral("DocumentRep"), DocumentRep);
    registerDateFunctions();
    shell::registerWindow(QStringLiteral("FrmPersonalFileReport"), [] { openPersonalFileReport(); });
    shell::registerWindow(QStringLiteral("FrmPFileReport"), [] {
        takeReportChoice();
        openPFileReport();
    });
    shell::registerWindow(QStringLiteral("FrmSalInformationReport"), [] { openSalInformationReport(); });
    // The function itself is handed over, not called: it runs when the shell resets its state.
    shell::registerStateReset(forgetPersonalFileReport);
}

}  // namespace reports
