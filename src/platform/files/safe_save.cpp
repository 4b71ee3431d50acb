#include "platform/files/safe_save.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace files {

namespace {

QString unfinishedPart()
{
    return QStringLiteral(".unfinished-");
}

QString suffixOf(const QFileInfo& target)
{
    return target.suffix().isEmpty() ? QString() : u'.' + target.suffix();
}

// What a killed run left for this target: its base name, the mark, six
// letters or digits and its suffix.
void removeUnfinished(const QDir& folder, const QFileInfo& target)
{
    const QRegularExpression unfinished(QStringLiteral("^") + QRegularExpression::escape(target.completeBaseName()) +
                                            QRegularExpression::escape(unfinishedPart()) +
                                            QStringLiteral("[A-Za-z0-9]{6}") +
                                            QRegularExpression::escape(suffixOf(target)) + QStringLiteral("$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries)
        if (unfinished.match(entry).hasMatch())
            QFile::remove(folder.filePath(entry));
}

// Asks the system to put the file's bytes on the disk before it takes the
// target's name, so that a power cut cannot leave an empty file in its place.
bool syncToDisk(QFile& file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

}  // namespace

QString SafeSave::failureText(const QString& target, const QString& why)
{
    return QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(target), why);
}

SafeSave::SafeSave(const QString& target) : target_(target)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    removeUnfinished(folder, info);
    QTemporaryFile file(
        folder.filePath(info.completeBaseName() + unfinishedPart() + QStringLiteral("XXXXXX") + suffixOf(info)));
    file.setAutoRemove(false);
    if (!file.open())
        throw Error(failureText(target, file.errorString()));
    temporary_ = file.fileName();
    file.close();
    file_.setFileName(temporary_);
    if (!file_.open(QIODevice::WriteOnly)) {
        const QString why = file_.errorString();
        QFile::remove(temporary_);
        throw Error(failureText(target, why));
    }
}

SafeSave::~SafeSave()
{
    if (file_.isOpen())
        file_.close();
    if (!committed_)
        QFile::remove(temporary_);
}

void SafeSave::fail(const QString& why)
{
    if (file_.isOpen())
        file_.close();
    QFile::remove(temporary_);
    committed_ = false;
    throw Error(failureText(target_, why));
}

void SafeSave::closeDevice()
{
    if (!file_.isOpen())
        return;
    // A write that failed leaves its error on the device until the close,
    // which would clear it: it is read first.
    if (!file_.flush() || file_.error() != QFileDevice::NoError)
        fail(file_.errorString());
    const bool synced = syncToDisk(file_);
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        fail(file_.errorString());
    if (!synced)
        fail(QStringLiteral("the system did not confirm that it is on the disk."));
}

void SafeSave::commit()
{
    if (committed_)
        return;
    if (file_.isOpen()) {
        closeDevice();
    } else {
        // Written by name: its writer closed it.
        QFile written(temporary_);
        if (!written.open(QIODevice::ReadOnly) || !syncToDisk(written))
            fail(written.errorString());
    }
    const QFile::Permissions kept = QFile::exists(target_) ? QFile::permissions(target_)
                                                           : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                 QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(temporary_, kept);
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temporary_.toStdU16String()),
                            std::filesystem::path(target_.toStdU16String()), error);
    if (error)
        fail(QString::fromLocal8Bit(error.message()));
    committed_ = true;
}

void saveWhole(const QString& target, const QByteArray& bytes)
{
    SafeSave save(target);
    if (save.device().write(bytes) != bytes.size())
        throw Error(SafeSave::failureText(target, save.device().errorString()));
    save.commit();
}

}  // namespace files
