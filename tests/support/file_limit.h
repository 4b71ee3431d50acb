#pragma once
// Limits that stop a file midway: a limit on how far this process's files
// may grow, and a small disk of a test's own, filled up.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>

namespace test {

// Stops this process's files from growing past a size, as a full disk stops
// a write midway: a write past the limit fails (EFBIG), since the test
// programs, as the program, ignore SIGXFSZ from their start. The limit is
// restored when it is dropped.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lower = previous_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
};

// A disk of `bytes` (a tmpfs) mounted on `folder`, made for the test and
// taken away when dropped. Mounting needs the right to (root, in a place that
// allows it); without it made() is false and whyNot() says why, and the test
// skips what needs the disk.
class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes) : folder_(folder)
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0)
            mounted_ = true;
        else
            whyNot_ =
                QStringLiteral("a small disk cannot be mounted here: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool made() const { return mounted_; }
    const QString& whyNot() const { return whyNot_; }
    QString path(const QString& name) const { return QDir(folder_).filePath(name); }

    // Fills the disk with a file of its own, then gives back `room` bytes of
    // it: what is left is all a later write finds.
    bool fill(qint64 room)
    {
        const QByteArray filler = QFile::encodeName(path(QStringLiteral("filler")));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(64 * 1024, 'f');
        qint64 size = 0;
        for (ssize_t n; (n = ::write(fd, block.constData(), size_t(block.size()))) > 0;)
            size += n;
        const bool full = errno == ENOSPC && size >= room && ::ftruncate(fd, off_t(size - room)) == 0;
        ::close(fd);
        return full;
    }

private:
    QString folder_;
    bool mounted_ = false;
    QString whyNot_;
};

}  // namespace test
