#include "app/wiring.h"
#include "shell/program.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Carrowby Payroll");
    QApplication::setOrganizationName("Carrowby");
    QApplication::setQuitOnLastWindowClosed(false);
    app::registerSubsystems();
    if (!shell::Main())
        return 0;
    if (shell::programEnding())
        return 0;
    return app.exec();
}
