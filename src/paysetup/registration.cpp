#include "paysetup/registration.h"

#include "paysetup/frm_formula.h"
#include "paysetup/frm_setup.h"
#include "paysetup/increments.h"
#include "paysetup/schema.h"
#include "shell/openers.h"

namespace paysetup {

void registerSchema()
{
    declareTables();
    declareIncrementTables();
}

void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmSetup"), [] { openPayrollSetup(); });
    shell::registerWindow(QStringLiteral("frmFormula"), [] { openFormulaEditor(); });
}

}  // namespace paysetup
