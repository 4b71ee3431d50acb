#include "masters/registration.h"

#include "masters/browse_kinds.h"
#include "masters/code_masters.h"
#include "masters/copy_masters.h"
#include "masters/employee_search.h"
#include "masters/frm_browse.h"
#include "masters/frm_code_masters.h"
#include "masters/frm_employee.h"
#include "masters/frm_employee_information.h"
#include "masters/frm_shift.h"
#include "masters/schema.h"
#include "platform/ui/window_host.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/openers.h"
#include "shell/paycode_box.h"

#include <QPointer>

namespace masters {

void registerSchema()
{
    declareTables();
}

void registerWindows()
{
    // Every paycode box of the later windows opens this search with F2.
    shell::registerEmployeeSearch(
        [](QLineEdit* box, int searchCaller) { wireEmployeeSearch(box, searchCaller, {box}); });
    // The browser is modal, owned by the main window.
    // A list that is not part of this version opens no browser at all.
    shell::registerWindow(
        "frmBrowse",
        [] {
            QPointer<frmBrowse> browser = new frmBrowse(shell::frmMdiMain::instance());
            ui::showModal(browser);
            delete browser.data();
        },
        [] {
            const BrowseKind* kind = browseKind(shell::g().gintMasterKind);
            return kind && kindBuilt(*kind);
        });
    for (const CodeMasterDef& def : codeMasters()) {
        const QString name = def.windowName;
        shell::registerWindow(name, [name] { openCodeMaster(name); });
    }
    shell::registerWindow("frmShift", [] { openShiftMaster(); });
    shell::registerWindow("CopyMastersFromAttendance", [] { CopyMastersFromAttendance(); });
    shell::registerWindow("frmEmployee", [] { openEmployeeMaster(); });
    shell::registerWindow("frmEmployeeAdditional", [] { openEmployeeInformation(); });
}

}  // namespace masters
