#include "interfaces/registration.h"

#include "interfaces/frm_import_master.h"
#include "shell/openers.h"

namespace interfaces {

void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmImportMaster"), [] { openImportMaster(); });
}

}  // namespace interfaces
