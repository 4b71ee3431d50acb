#include "platform/files/safe_save.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <csignal>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <sys/stat.h>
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

// Gives the temporary file the owner and group of the file it replaces, as
// far as the system lets this account: a register kept for a payroll group
// stays that group's, not the writer's. Giving a file to another owner is an
// administrator's right, and a group one of the writer's own; where neither
// is allowed the file is the writer's, as a plain rewrite by a new file
// leaves it.
void keepOwnerAndGroup([[maybe_unused]] QFile& file, [[maybe_unused]] const QString& replaced)
{
#ifndef Q_OS_WIN
    struct stat earlier {};
    if (::stat(QFile::encodeName(replaced).constData(), &earlier) != 0)
        return;
    if (::fchown(file.handle(), earlier.st_uid, earlier.st_gid) != 0)
        (void)::fchown(file.handle(), uid_t(-1), earlier.st_gid);
#endif
}

}  // namespace

QString SafeSave::failureText(const QString& target, const QString& why)
{
    return QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(target), why);
}

CheckedDevice::CheckedDevice(QFile& file) : file_(file) {}

bool CheckedDevice::seek(qint64 pos)
{
    if (!failure_.isEmpty())
        return false;
    return QIODevice::seek(pos) && file_.seek(pos);
}

qint64 CheckedDevice::writeData(const char* data, qint64 length)
{
    if (!failure_.isEmpty())
        return -1;
    if (file_.write(data, length) == length)
        return length;
    failure_ = systemReason();
    setErrorString(failure_);
    return -1;
}

void CheckedDevice::check(bool ok)
{
    if (!ok && failure_.isEmpty()) {
        failure_ = systemReason();
        setErrorString(failure_);
    }
}

// Why the system refused the file's bytes. A write it took in part is
// reported without a reason ("Unknown error"); the bytes it left, or one byte
// more at the end of the file, which is dropped anyway, are refused outright
// and say why: the disk is full, the file too large.
QString CheckedDevice::systemReason()
{
    const QString unknown = QFile().errorString();
    auto known = [&] { return file_.error() != QFileDevice::NoError && file_.errorString() != unknown; };
    if (known())
        return file_.errorString();
    if (!file_.isOpen() && !file_.open(QIODevice::WriteOnly | QIODevice::Append))
        return file_.errorString();
    file_.unsetError();
    if (!file_.flush() && known())
        return file_.errorString();
    file_.unsetError();
    if ((file_.write("\n", 1) != 1 || !file_.flush()) && known())
        return file_.errorString();
    return QStringLiteral("the system took only part of its bytes.");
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
    // A replaced file's mode is the temporary file's from its creation, which
    // the umask can only narrow, and exactly so, with its owner and group,
    // before the first byte: a private file is never readable by others
    // while it is rewritten. A new
    // file gets what the umask allows, as a plain open gives any other file
    // the operator saves. The name is tried again only when another file has
    // it already.
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status earlier = fs::status(fs::path(real_.toStdU16String()), error);
    const bool replacing = !error && fs::exists(earlier);
    const QFileDevice::Permissions mode = replacing ? info.permissions() : QFileDevice::Permissions();
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    for (int tries = 0;; ++tries) {
        QString mark;
        for (int i = 0; i < 6; ++i)
            mark += letters.at(int(QRandomGenerator::global()->bounded(letters.size())));
        temporary_ = folder.filePath(info.completeBaseName() + unfinishedPart() + mark + suffixOf(info));
        file_.setFileName(temporary_);
        const QIODevice::OpenMode flags = QIODevice::WriteOnly | QIODevice::NewOnly;
        if (replacing ? file_.open(flags, mode) : file_.open(flags))
            break;
        if (!QFileInfo::exists(temporary_) || tries == 100)
            throw Error(failureText(target, file_.errorString()));
    }
    if (replacing) {
        // The owner first: a change of owner clears the set-id bits the
        // mode then gives back.
        keepOwnerAndGroup(file_, real_);
        fs::permissions(fs::path(temporary_.toStdU16String()), earlier.permissions(), error);
        if (error)
            fail(QString::fromLocal8Bit(error.message()));
    }
    checked_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

SafeSave::~SafeSave()
{
    checked_.close();
    if (file_.isOpen())
        file_.close();
    if (!committed_)
        QFile::remove(temporary_);
}

void SafeSave::fail(const QString& why)
{
    const QString reason = why.isEmpty() ? checked_.failure() : why;
    checked_.close();
    if (file_.isOpen())
        file_.close();
    QFile::remove(temporary_);
    committed_ = false;
    throw Error(failureText(target_, reason));
}

void SafeSave::abandon(const QString& why)
{
    fail(checked_.failure().isEmpty() ? why : QString());
}

void SafeSave::write(const QByteArray& bytes)
{
    if (checked_.write(bytes) != bytes.size())
        fail({});
}

void SafeSave::closeDevice()
{
    checked_.close();
    if (file_.isOpen()) {
        // A write that failed leaves its error on the file until the close,
        // which would clear it: the flush is checked first.
        if (checked_.failure().isEmpty())
            checked_.check(file_.flush() && file_.error() == QFileDevice::NoError);
        const bool synced = checked_.failure().isEmpty() && syncToDisk(file_);
        if (checked_.failure().isEmpty()) {
            file_.close();
            checked_.check(file_.error() == QFileDevice::NoError);
        }
        if (checked_.failure().isEmpty() && !synced)
            fail(QStringLiteral("the system did not confirm that it is on the disk."));
    }
    if (!checked_.failure().isEmpty())
        fail({});
}

void SafeSave::commit()
{
    if (committed_)
        return;
    if (file_.isOpen() || !checked_.failure().isEmpty()) {
        closeDevice();
    } else {
        // Written by name: its writer closed it.
        QFile written(temporary_);
        if (!written.open(QIODevice::ReadOnly) || !syncToDisk(written))
            fail(written.errorString());
    }
    namespace fs = std::filesystem;
    std::error_code error;
    fs::rename(fs::path(temporary_.toStdU16String()), fs::path(real_.toStdU16String()), error);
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

void refuseWritesPastTheSizeLimit()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace files
