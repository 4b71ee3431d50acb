/*
 * Checks a link file's name and rebuilds that file from a pristine copy. The first run makes the
 * copy from the operator's file; that run and later ones delete the link file and copy the
 * pristine one back, so records from an earlier export do not pile up. A failed copy or removal
 * comes back as an outcome with its text.
 */
#include "interfaces/link_file.h"

#include "platform/dbf/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace interfaces {

namespace {

LinkFileStep failed(const QFile& file, const QString& what)
{
    LinkFileStep step;
    step.outcome = file.error() == QFileDevice::PermissionsError ? LinkFileStep::Outcome::PermissionDenied
                                                                 : LinkFileStep::Outcome::Failed;
    step.text = what + QStringLiteral(": ") + file.errorString();
    return step;
}

}  // namespace

bool isLinkFileName(const QString& name)
{
    const QString n = name.trimmed();
    // More than four characters, so a bare ".dbf" is refused. pristineName cuts four characters
    // off unchecked and relies on this test.
    if (n.size() <= 4 || n.right(4).compare(QLatin1String(".DBF"), Qt::CaseInsensitive) != 0)
        return false;
    // A path would let restoreLinkFile delete and write outside the program folder.
    if (n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')) || n.contains(QLatin1Char(':')) ||
        n.contains(QLatin1String("..")))
        return false;
    return QFileInfo(n).fileName() == n;
}

QString pristineName(const QString& linkFile)
{
    return linkFile.trimmed().chopped(4) + QStringLiteral("s.dbf");
}

LinkFileStep restoreLinkFile(const QString& folder, const QString& linkFile)
{
    const QDir dir(folder);
    const QString name = linkFile.trimmed();
    QString pristine = dbf::findFile(folder, pristineName(name));
    if (pristine.isEmpty()) {
        const QString original = dbf::findFile(folder, name);
        if (original.isEmpty())
            return {LinkFileStep::Outcome::Missing,
                    QStringLiteral("The link file %1 is not in the program folder.").arg(name)};
        pristine = dir.filePath(pristineName(name));
        QFile source(original);
        if (!source.copy(pristine))
            return failed(source, pristine);
    }
    QString target = dbf::findFile(folder, name);
    if (!target.isEmpty()) {
        // QFile::copy does not overwrite an existing file, so the old one has to go first.
        QFile old(target);
        if (!old.remove())
            return failed(old, target);
    } else {
        target = dir.filePath(name);
    }
    QFile copy(pristine);
    if (!copy.copy(target))
        return failed(copy, target);
    // A copy keeps the pristine file's permissions; the link file is written.
    QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
    return {};
}

}  // namespace interfaces
