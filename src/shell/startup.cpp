/*
 * Decides at start whether this copy may run: Main takes the lock, then tests the date format,
 * then shows the splash, and returns false at the first of the two checks that fails. The lock
 * outlives the call that took it in file-scope state, and the date setting is left in the globals.
 */
#include "shell/startup.h"

#include "platform/registry/registry_reader.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_splashlic.h"
#include "shell/globals.h"
#include "shell/program.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace shell {

namespace {
std::unique_ptr<QLockFile> held;
QString heldPath;
}  // namespace

void releaseSingleInstance()
{
    held.reset();
    heldPath.clear();
}

bool acquireSingleInstance(const QString& lockPath)
{
    QString path = lockPath;
    if (path.isEmpty()) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (folder.isEmpty())
            folder = QDir::tempPath();
        path = QDir(folder).filePath("carrowby-payroll.lock");
    }
    // A second QLockFile on the same path would fail even within this process, so a repeated call
    // is answered from the stored path.
    if (held && heldPath == path)
        return true;  // this copy holds it already
    auto lock = std::make_unique<QLockFile>(path);
    // Zero turns off staleness by age (30 seconds by default), since the lock is held for the
    // whole run.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    held = std::move(lock);
    heldPath = path;
    return true;
}

bool checkShortDateFormat()
{
    platform::RegistryReader reader;
    QString value;
    g().gbShortDateFound =
        reader.ReadValue(platform::RootKey::CurrentUser, "Control Panel\\international", "sShortDate", value);
    g().gstrShortDate = value;
    // Case does not count: dd/MM/yyyy passes, d/M/yyyy does not.
    if (g().gbShortDateFound && value.toUpper() == QStringLiteral("DD/MM/YYYY"))
        return true;
    ui::msgBox("System date format is not set as dd/mm/yyyy. Please rectify the format ...", ui::Buttons::Ok,
               ui::Icon::Critical, ui::kPayrollTitle);
    return false;
}

void ShowSplashScreen()
{
    try {
        auto splash = std::make_unique<frmSplashlic>();
        splash->setAttribute(Qt::WA_DeleteOnClose);
        ui::showModeless(splash.get());
        // From here WA_DeleteOnClose frees the window; until here the unique_ptr does if something
        // throws.
        splash.release();
    } catch (const std::exception& e) {
        ui::msgBox("Software Verification" + errorText(e));
        endProgram(1);
    }
}

bool Main()
{
    g().gstrCaptureMode = "True";
    if (!acquireSingleInstance()) {
        ui::msgBox("Sorry Application is already open", ui::Buttons::Ok, ui::Icon::Information);
        endProgram(0);
        return false;
    }
    if (!checkShortDateFormat()) {
        endProgram(0);
        return false;
    }
    frmSplashlic splash;
    ui::showModal(&splash);
    // The program may have been told to end while the splash was up.
    return !programEnding();
}

}  // namespace shell
