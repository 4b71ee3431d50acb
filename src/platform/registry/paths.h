#pragma once
#include <QString>

namespace platform {

// The program folder: where Config.ini, DataBase/, Reports/ and the help live.
// The executable's folder, or the folder named by PAYROLL_HOME.
QString programFolder();
QString programFile(const QString& relative);

}  // namespace platform
