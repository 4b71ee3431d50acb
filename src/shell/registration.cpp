#include "shell/registration.h"

#include "platform/db/schema.h"
#include "shell/schema.h"
#include "shell/user_rights.h"

#include "platform/ui/progress_window.h"
#include "platform/ui/window_host.h"
#include "shell/frm_mdi_main.h"
#include "shell/frm_password_change.h"
#include "shell/frm_report_selection.h"
#include "shell/frm_user_previlege.h"
#include "shell/master_browser.h"
#include "shell/openers.h"
#include "shell/session.h"
#include "shell/show_request.h"
#include "shell/updater.h"

#include <QPointer>

namespace shell {

void registerSchema()
{
    declareTables();
}

void registerWindows()
{
    // Every write that finds SQLite's one write lock held by another
    // workstation says so, and can be stopped.
    ui::registerWaitingWindow();
    // Administrator > Updates.
    registerWindow("SchemaUpdater", [] { runUpdates(); });
    // Shown modeless beside the main window (or on its own when the command
    // asks for no owner); it closes itself.
    registerWindow("FrmPasswordChange", [] {
        QWidget* owner = requestedShow().mode == ShowMode::ModelessNoOwner ? nullptr : frmMdiMain::instance();
        auto* w = new FrmPasswordChange(owner);
        w->setAttribute(Qt::WA_DeleteOnClose);
        ui::showModeless(w);
    });
    // The export screens' selection, modal over the main window; its choice
    // stays in the shared state.
    registerWindow("frmReportSelection", [] {
        QPointer<frmReportSelection> w = new frmReportSelection(frmMdiMain::instance());
        ui::showModal(w);
        if (w)
            w->deleteLater();
    });
    // The edit window of the user list, owned by the master browser; only
    // for a login that reaches "User Rights", whatever opened it.
    registerWindow("frmUserPrevilege", [] {
        if (!reachesUserRights())
            return;
        MasterBrowser* browser = activeBrowser();
        QPointer<frmUserPrevilege> w = new frmUserPrevilege(browser ? browser->browserWindow() : nullptr);
        ui::showModal(w);
        if (w)
            w->deleteLater();
    });
}

}  // namespace shell
