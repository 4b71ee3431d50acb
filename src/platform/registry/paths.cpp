/*
 * Finds the program folder afresh on each call and joins file names onto it; a relative
 * PAYROLL_HOME is resolved against the current directory.
 */
#include "platform/registry/paths.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

QString programFolder()
{
    const QByteArray home = qgetenv("PAYROLL_HOME");
    if (!home.isEmpty())
        return QDir(QString::fromLocal8Bit(home)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString programFile(const QString& relative)
{
    return QDir(programFolder()).filePath(relative);
}

}  // namespace platform
