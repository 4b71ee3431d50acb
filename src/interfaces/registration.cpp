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
    shell::registerWindow(QStringLiteral("frmImportMaster"), [] { openImportMaster(); });
    // Nothing in the menus opens it; it is reached by name.
    shell::registerWindow(QStringLiteral("frmdatainterface"), [] { openDataInterface(); });
    // Reached by its name from the node dispatcher, like the export above.
    shell::registerWindow(QStringLiteral("frmUtility"), [] { openUtility(); });
}

}  // namespace interfaces
