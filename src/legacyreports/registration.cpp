/*
 * Registers frmPayReport1 with the shell so that opening that name calls openPayReport1.
 */
#include "legacyreports/registration.h"

#include "legacyreports/frm_pay_report1.h"
#include "shell/openers.h"

namespace legacyreports {

void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmPayReport1"), [] { openPayReport1(); });
}

}  // namespace legacyreports
