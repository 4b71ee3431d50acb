/*
 * Opens, closes and probes the program's database connections with the settings held in the
 * globals, and adds two small window helpers. The program cannot go on without payroll, so a
 * failure there ends it, while an attendance failure is shown and returned as false, or thrown to
 * the calling command. The globals must hold the settings before anything is opened.
 */
#include "shell/connections.h"

#include "platform/db/waiting.h"
#include "platform/registry/paths.h"
#include "platform/ui/messages.h"
#include "shell/config_file.h"
#include "shell/globals.h"
#include "shell/program.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace shell {

void showServerReason(const db::Error& e)
{
    ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Critical, ui::kPayrollTitle);
}

bool OpenPayrollConnection()
{
    try {
        gcnPayroll().close();
        gcnPayroll().open(connectionSettings(g().gstrDatabaseName));
        return true;
    } catch (const db::Error& e) {
        ui::Message m{ui::framed("Database connection failed."),
                      ui::kPayrollTitle,
                      ui::Buttons::Ok,
                      ui::Icon::None,
                      true,
                      std::nullopt};
        ui::show(m);
        showServerReason(e);
        endProgram(1);
        return false;
    }
}

void closeConnections()
{
    gcnPayroll().close();
    gcnAttendance().close();
    gcnMaster().close();
}

QString attendanceDatabaseName()
{
    const QSettings settings(platform::programFile(QStringLiteral("Settings.ini")), QSettings::IniFormat);
    const QString name = settings.value("Attendance/DatabaseName").toString().trimmed();
    return name.isEmpty() ? QStringLiteral("QV") : name;
}

db::Settings attendanceSettings(const QString& databaseName)
{
    // Host, login and password are those of payroll; only the database name and the read-only mark
    // differ.
    db::Settings s = connectionSettings(databaseName.isEmpty() ? attendanceDatabaseName() : databaseName);
    s.readOnly = true;
    return s;
}

bool OpenAttendanceConnection()
{
    // With no name set and the alternate mode on, this gives "QV_QVN".
    const QString database = attendanceDatabaseName() + (g().gstrAltDbMode == "Y" ? QStringLiteral("_QVN") : QString());
    try {
        gcnAttendance().close();
        gcnAttendance().open(attendanceSettings(database));
        return true;
    } catch (const db::Error& e) {
        // One box that gives the cause with the failure.
        ui::msgBox(kNoAttendanceData + e.text(), ui::Buttons::Ok, ui::Icon::Critical, ui::kPayrollTitle);
        return false;
    }
}

bool AttendanceDbExists()
{
    try {
        // Connects to the server without naming a database, so a missing attendance database is an
        // answer of false and not a failed connection. The connection is local, which leaves
        // gcnAttendance as it was.
        db::Connection server(QStringLiteral("AttendanceDbExists"));
        server.openServer(connectionSettings(QString()));
        return server.databaseExists(attendanceDatabaseName());
    } catch (const db::Error& e) {
        // The command asking stops here; the program stays for the next one.
        throw db::Unreachable(e.text(), e.code());
    }
}

void AskConfirmation(const QString& prompt, const QString& title, bool& answer)
{
    answer = ui::msgBox(prompt, ui::Buttons::YesNo, ui::Icon::Question, title) == ui::Answer::Yes;
}

void CentreForm(QWidget* form, QWidget* parent)
{
    QRect area;
    if (parent)
        area = parent->geometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With neither a parent nor a screen there is nothing to centre on, and the form stays where
    // it is.
    if (area.isEmpty())
        return;
    // A form 400 wide on a parent 1000 wide at left 100 goes to 100 + 300 = 400. A larger form
    // gets a negative offset and sticks out equally on both sides.
    form->move(area.left() + (area.width() - form->width()) / 2, area.top() + (area.height() - form->height()) / 2);
}

}  // namespace shell
