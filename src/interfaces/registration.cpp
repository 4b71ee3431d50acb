#include "interfaces/registration.h"

#include "interfaces/frm_datainterface.h"
#include "interfaces/frm_import_master.h"
#include "interfaces/frm_utility.h"
#include "interfaces/payout_schema.h"
#include "shell/openers.h"

namespace interfaces {

void registerSchema()
{
    declareTables();
}

void registerWindows()
{
    // The pay master's import, or the leave import, as the command chose.
    shell::registerWindow(QStringLiteral("frmImportMaster"), [] { openImportMaster(); });
    // Utility > "Daily Punch Export" and "Payroll Interface".
    shell::registerWindow(QStringLiteral("frmdatainterface"), [] { openDataInterface(); });
    shell::registerWindow(QStringLiteral("frmUtility"), [] { openUtility(); });
}

}  // namespace interfaces
