#pragma once
// Opening the program's connections from the settings, with the messages the
// program has always shown when a connection fails.
#include "platform/db/connection.h"

#include <QString>

class QWidget;

namespace shell {

// After the program's own words for a connection that failed: the server's
// reason, so a wrong host, login or database can be told apart.
void showServerReason(const db::Error& error);

// Opens gcnPayroll on the payroll database. On failure shows "Database
// connection failed.", ends the program and returns false.
bool OpenPayrollConnection();

// Closes every connection of the program. The driver layer they stand on goes
// with the application object, so they are closed while it still lives: when
// the program ends and before the application object goes.
void closeConnections();

// The attendance product's database name: Attendance/DatabaseName in the
// program folder's Settings.ini, QV when not set.
QString attendanceDatabaseName();

// The settings of the attendance product's database (read-only): the
// configured server, and the given name or attendanceDatabaseName().
db::Settings attendanceSettings(const QString& databaseName = QString());

// Opens gcnAttendance on the attendance product's database (read-only; with "_QVN"
// appended in the alternate-database mode). False after telling the user why,
// in one box: kNoAttendanceData followed by the server's reason.
bool OpenAttendanceConnection();
inline const QString kNoAttendanceData = QStringLiteral("Unable to connect with Attendance Data: ");

// Whether the attendance product's database is on the server. A server that
// cannot be reached throws db::Unreachable, which the command shows before it
// stops, having changed nothing.
bool AttendanceDbExists();

// A yes/no question; `answer` is preset by the caller and receives the reply.
void AskConfirmation(const QString& prompt, const QString& title, bool& answer);

// Centres the form on its parent (or the screen).
void CentreForm(QWidget* form, QWidget* parent);

}  // namespace shell
