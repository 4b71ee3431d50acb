#include "masters/registration.h"

#include "masters/browse_kinds.h"
#include "masters/code_masters.h"
#include "masters/copy_masters.h"
#include "masters/employee_search.h"
#include "masters/frm_browse.h"
#include "masters/frm_code_masters.h"
#include "masters/frm_employee.h"
#include "masters/frm_employee_information.h"
#include "masters/frm_holiday.h"
#include "masters/frm_machine.h"
#include "masters/frm_reason_card.h"
#include "masters/frm_shift.h"
#include "masters/frm_visitor.h"
#include "masters/schema.h"
#include "platform/ui/window_host.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/openers.h"
#include "shell/paycode_box.h"
#include "shell/session.h"
#include "shell/show_request.h"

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
    // The browser is modal, owned by the main window, unless the command asks
    // for it modeless (and perhaps without the owner) or with Delete off.
    // A list that is not part of this version opens no browser at all.
    shell::registerWindow(
        "frmBrowse",
        [] {
            const shell::ShowRequest request = shell::requestedShow();
            // The list of users is the "User Rights" window itself.
            if (requestedMasterKind() == kUserListKind && !shell::reachesUserRights())
                return;
            QWidget* owner = request.mode == shell::ShowMode::ModelessNoOwner ? nullptr : shell::frmMdiMain::instance();
            QPointer<frmBrowse> browser = new frmBrowse(requestedMasterKind(), owner);
            browser->setDeleteLocked(request.deleteOff);
            if (!browser->listBeforeShowing()) {
                delete browser.data();
                return;
            }
            if (request.mode != shell::ShowMode::Modal) {
                browser->setAttribute(Qt::WA_DeleteOnClose);
                ui::showModeless(browser);
                return;
            }
            ui::showModal(browser);
            delete browser.data();
        },
        [] {
            const BrowseKind* kind = browseKind(requestedMasterKind());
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
    shell::registerWindow("FrmReasonCard", [] { openReasonCard(); });
    shell::registerWindow("frmmachine", [] { openMachineMaster(); });
    shell::registerWindow("frmHoliday", [] { openHolidayMaster(); });
    shell::registerWindow("frmVisitor", [] { openVisitorRegister(); });
}

}  // namespace masters
