/*
 * Starts the payroll program: the application object and the subsystems come first, then a guarded
 * start, and the event loop is entered just when that start succeeded and the program is not
 * already ending.
 */
#include "app/wiring.h"
#include "platform/files/safe_save.h"
#include "shell/last_resort.h"
#include "shell/program.h"
#include "shell/startup.h"

int main(int argc, char* argv[])
{
    files::refuseWritesPastTheSizeLimit();
    shell::PayrollApplication app(argc, argv);
    const shell::ProgramScope scope;
    QApplication::setApplicationName("Carrowby Payroll");
    QApplication::setOrganizationName("Carrowby");
    // Closing the last window does not leave the event loop; something must quit explicitly.
    QApplication::setQuitOnLastWindowClosed(false);
    app::registerSubsystems();
    bool started = false;
    const bool startFinished = shell::runGuarded([&] {
        started = shell::Main();
        return true;
    });
    if (!startFinished)
        return 1;  // the reason has been shown
    if (!started || shell::programEnding())
        return 0;
    return app.exec();
}
