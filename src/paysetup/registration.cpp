/*
 * Connects payroll setup to the program: one function declares its tables and upgrade repairs in
 * the shared schema, the other ties window names to the functions that open them.
 */
#include "paysetup/registration.h"

#include "paysetup/frm_formula.h"
#include "paysetup/frm_head_clearing.h"
#include "paysetup/frm_master_maintenance.h"
#include "paysetup/frm_setup.h"
#include "paysetup/frm_wo_less_grade.h"
#include "paysetup/increments.h"
#include "paysetup/schema.h"
#include "shell/openers.h"

namespace paysetup {

void registerSchema()
{
    // Goes to the one db::Schema instance, the repairs ahead of the tables they fill.
    declareTables();
}

void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmSetup"), [] { openPayrollSetup(); });
    shell::registerWindow(QStringLiteral("frmFormula"), [] { openFormulaEditor(); });
    shell::registerWindow(QStringLiteral("frmClearEarning"), [] { openClearEarning(); });
    shell::registerWindow(QStringLiteral("frmClearDeduction"), [] { openClearDeduction(); });
    shell::registerWindow(QStringLiteral("frmwoLessGrade"), [] { openWoLessGrade(); });
    shell::registerWindow(QStringLiteral("frmMasterMaintenance"), [] { openPayMasterWindow(); });
}

}  // namespace paysetup
