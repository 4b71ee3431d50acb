/*
 * Connects the settlement code to the program: one function adds its tables to the shared schema,
 * the other hands the shell an opener for each of its three windows.
 */
#include "settlement/registration.h"

#include "settlement/frm_full_final.h"
#include "settlement/frm_gratuity.h"
#include "settlement/frm_leave_encash.h"
#include "settlement/schema.h"
#include "shell/openers.h"

namespace settlement {

void registerSchema()
{
    declareTables();
}

void registerWindows()
{
    shell::registerWindow(QStringLiteral("FrmFullFinal"), [] { openFullFinal(); });
    shell::registerWindow(QStringLiteral("frmGRATUITY"), [] { openGratuity(); });
    shell::registerWindow(QStringLiteral("frmLeaveEncash"), [] { openLeaveEncash(); });
}

}  // namespace settlement
