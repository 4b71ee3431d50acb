#include "platform/files/safe_save.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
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

// The file a save replaces: a link is followed to the file it names, even
// one not made yet, as a plain open follows it, so the link stays a link.
QString realPath(const QString& target)
{
    namespace fs = std::filesystem;
    fs::path path(target.toStdU16String());
    std::error_code error;
    for (int hops = 0; hops < 40 && fs::is_symlink(path, error); ++hops) {
        const fs::path next = fs::read_symlink(path, error);
        if (error)
            break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return QString::fromStdU16String(path.u16string());
}

}  // namespace

QString SafeSave::failureText(const QString& target, const QString& why)
{
    return QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(target), why);
}

SafeSave::SafeSave(const QString& target) : target_(target)
{
    const QFileInfo info(realPath(target));
    // Marked read-only, which an administrator's account could write all
    // the same, or not ours to write.
    const QFileDevice::Permissions writable =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (info.exists() && (!info.isWritable() || !(info.permissions() & writable)))
        throw Error(failureText(target, QStringLiteral("it is read-only.")));
    real_ = info.absoluteFilePath();
    const QDir folder = info.absoluteDir();
    removeUnfinished(folder, info);
    // Made by a plain open, so that a new file gets what the umask allows,
    // as any other file the operator saves; the name is tried again only
    // when another file has it already.
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    for (int tries = 0;; ++tries) {
        QString mark;
        for (int i = 0; i < 6; ++i)
            mark += letters.at(int(QRandomGenerator::global()->bounded(letters.size())));
        temporary_ = folder.filePath(info.completeBaseName() + unfinishedPart() + mark + suffixOf(info));
        file_.setFileName(temporary_);
        if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (!QFileInfo::exists(temporary_) || tries == 100)
            throw Error(failureText(target, file_.errorString()));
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
    const QString reason = why.isEmpty() ? systemReason() : why;
    if (file_.isOpen())
        file_.close();
    QFile::remove(temporary_);
    committed_ = false;
    throw Error(failureText(target_, reason));
}

// Why the system refused the file's bytes. A write it took in part is
// reported without a reason ("Unknown error"); one byte more at the end of
// the temporary file, which is dropped anyway, is refused outright and says
// why: the disk is full, the file too large.
QString SafeSave::systemReason()
{
    const QString reported = file_.errorString();
    if (reported != QFile().errorString())
        return reported;
    if (!file_.isOpen() && !file_.open(QIODevice::WriteOnly | QIODevice::Append))
        return file_.errorString();
    file_.unsetError();
    if (file_.seek(file_.size()) && file_.write("\n", 1) == 1 && file_.flush())
        return reported;
    return file_.errorString();
}

void SafeSave::write(const QByteArray& bytes)
{
    if (file_.write(bytes) != bytes.size())
        fail({});
}

void SafeSave::closeDevice()
{
    if (!file_.isOpen())
        return;
    // A write that failed leaves its error on the device until the close,
    // which would clear it: it is read first.
    if (!file_.flush() || file_.error() != QFileDevice::NoError)
        fail({});
    const bool synced = syncToDisk(file_);
    file_.close();
    if (file_.error() != QFileDevice::NoError)
        fail({});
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
    namespace fs = std::filesystem;
    const fs::path real(real_.toStdU16String());
    std::error_code error;
    // A replaced file keeps who may read it; a new one has the umask's mode
    // from its open.
    const fs::file_status earlier = fs::status(real, error);
    if (!error && fs::exists(earlier)) {
        fs::permissions(fs::path(temporary_.toStdU16String()), earlier.permissions(), error);
        if (error)
            fail(QString::fromLocal8Bit(error.message()));
    }
    fs::rename(fs::path(temporary_.toStdU16String()), real, error);
    if (error)
        fail(QString::fromLocal8Bit(error.message()));
    committed_ = true;
}

void saveWhole(const QString& target, const QByteArray& bytes)
{
    SafeSave save(target);
    save.write(bytes);
    save.commit();
}

}  // namespace files
