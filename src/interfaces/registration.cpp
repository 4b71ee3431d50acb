#include "interfaces/registration.h"

#include "interfaces/frm_datainterface.h"
#include "interfaces/frm_import_master.h"
#include "shell/openers.h"

namespace interfaces {

void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmImportMaster"), [] { openImportMaster(); });
    // Nothing in the menus opens it; it is reached by name.
    shell::registerWindow(QStringLiteral("frmdatainterface"), [] { openDataInterface(); });
}

}  // namespace interfaces
