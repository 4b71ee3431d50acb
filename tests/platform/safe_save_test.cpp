#include "platform/files/safe_save.h"

#include "support/dbf_files.h"
#include "support/file_limit.h"
#include "support/program_test.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The process's umask for one test, the earlier one restored after.
class Umask {
public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t previous_;
};

mode_t modeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

class SafeSaveTest : public test::ProgramTest {
protected:
    QString path(const QString& name) const { return QDir(folder()).filePath(name); }
    QStringList unfinished(const QString& in) const
    {
        return QDir(in).entryList({"*unfinished*"}, QDir::Files | QDir::Hidden);
    }
};

// A new file gets what the umask allows of rw-rw-rw-, as a plain open gives
// it: an office with umask 077 keeps its salary register to its own account.
// A file replaced keeps its own mode whatever the umask.
TEST_F(SafeSaveTest, ModesAreThoseAPlainWriteWouldLeave)
{
    struct Case {
        mode_t umask;
        mode_t created;  // 0666 & ~umask
    };
    const Case cases[] = {{077, 0600}, {027, 0640}, {022, 0644}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.umask);
        const QString file = path(QStringLiteral("register%1.pdf").arg(c.umask, 3, 8, QLatin1Char('0')));
        {
            const Umask mask(c.umask);
            files::saveWhole(file, "first");
        }
        EXPECT_EQ(modeOf(file), c.created);
        EXPECT_EQ(test::readFile(file), "first");
    }

    // 0640 kept under umask 000 (which would give 0666), 0666 under 077.
    const std::pair<mode_t, mode_t> kept[] = {{0640, 000}, {0666, 077}};
    for (const auto& [mode, umask] : kept) {
        SCOPED_TRACE(mode);
        const QString file = path("kept.txt");
        test::writeFile(file, "earlier");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
        {
            const Umask mask(umask);
            files::saveWhole(file, "later");
        }
        EXPECT_EQ(modeOf(file), mode);
        EXPECT_EQ(test::readFile(file), "later");
    }
}

// The temporary file of a rewrite has the finished file's mode before its
// first byte and while it is written, whether the file is named directly or
// through a link: under umask 022 a plain open would make it rw-r--r-- and
// let everyone read a private register while it is rewritten. A new file's
// temporary file has the umask's mode.
TEST_F(SafeSaveTest, TheTemporaryFileHasTheFinishedModeFromItsFirstByte)
{
    ASSERT_TRUE(QDir(folder()).mkpath("shared"));
    struct Case {
        mode_t earlier;  // 0 when there is no earlier file
        mode_t umask;
        bool link;
        mode_t mode;  // of the temporary file and of the finished file
    };
    const Case cases[] = {
        {0600, 022, false, 0600}, {0640, 022, false, 0640}, {0600, 022, true, 0600},
        {0640, 022, true, 0640},  {0666, 077, false, 0666}, {0, 027, false, 0640},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << "mode " << c.earlier << ", umask " << c.umask
                                        << (c.link ? ", through a link" : ""));
        const QString real = path(QStringLiteral("shared/REGISTER%1.TXT").arg(++n));
        if (c.earlier != 0) {
            test::writeFile(real, "earlier");
            ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), c.earlier), 0);
        }
        QString target = real;
        if (c.link) {
            target = path(QStringLiteral("register%1.txt").arg(n));
            ASSERT_TRUE(QFile::link(real, target));
        }
        const Umask mask(c.umask);
        files::SafeSave save(target);
        EXPECT_EQ(modeOf(save.temporaryPath()), c.mode) << "before the first byte";
        ASSERT_EQ(save.device().write(QByteArray(100000, 'x')), 100000);
        EXPECT_EQ(modeOf(save.temporaryPath()), c.mode) << "while written";
        save.commit();
        EXPECT_EQ(modeOf(real), c.mode);
        EXPECT_EQ(test::readFile(real).size(), 100000);
    }
}

std::pair<uid_t, gid_t> ownerOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return {st.st_uid, st.st_gid};
}

// A group of this account's other than the one its files are made with.
std::optional<gid_t> anotherGroupOfOurs()
{
    std::vector<gid_t> groups(std::size_t(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(std::size_t(std::max(::getgroups(int(groups.size()), groups.data()), 0)));
    for (const gid_t g : groups)
        if (g != ::getegid())
            return g;
    return std::nullopt;
}

// A rewritten file keeps its group, and its owner where this account may
// give it (an administrator's may), from the temporary file's first byte,
// whether the file is named directly or through a link: a register of
// another group kept rw-r----- for a payroll group stays that group's,
// instead of becoming readable by the writer's own group.
TEST_F(SafeSaveTest, ARewrittenFileKeepsItsGroupAndOwner)
{
    std::pair<uid_t, gid_t> kept{65534, 65534};
    if (::geteuid() != 0) {
        const std::optional<gid_t> group = anotherGroupOfOurs();
        if (!group)
            GTEST_SKIP() << "this account has no group but its own and cannot give a file another owner";
        kept = {::geteuid(), *group};
    }
    ASSERT_TRUE(QDir(folder()).mkpath("shared"));
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "through a link" : "directly");
        const QString real = path(QStringLiteral("shared/REGISTER%1.TXT").arg(link));
        test::writeFile(real, "earlier");
        ASSERT_EQ(::chown(QFile::encodeName(real).constData(), kept.first, kept.second), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
        QString target = real;
        if (link) {
            target = path("register.txt");
            ASSERT_TRUE(QFile::link(real, target));
        }
        const Umask mask(022);
        files::SafeSave save(target);
        EXPECT_EQ(ownerOf(save.temporaryPath()), kept) << "before the first byte";
        EXPECT_EQ(modeOf(save.temporaryPath()), 0640u);
        save.write(QByteArray(100000, 'x'));
        save.commit();
        EXPECT_EQ(ownerOf(real), kept);
        EXPECT_EQ(modeOf(real), 0640u);
        EXPECT_EQ(test::readFile(real).size(), 100000);
    }
}

// Where the system lets the writer give neither the owner nor the group (a
// file of another account and group that the writer may write), the
// rewrite goes on as a plain one: the writer's, and of the file's group
// where the writer is in it. The writer is another account, in a process of
// its own.
TEST_F(SafeSaveTest, ARewriteTheSystemLetsKeepNeitherOwnerNorGroupGoesOn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another account to write as needs the administrator's";
    constexpr uid_t kWriter = 65534;
    constexpr gid_t kWritersGroup = 65534;
    constexpr gid_t kPayroll = 65533;  // a group of the writer's besides its own
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0711), 0);
    ASSERT_TRUE(QDir(folder()).mkpath("shared"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared")).constData(), 0777), 0);
    struct Case {
        gid_t group;  // of the earlier file, whose owner is root
        mode_t mode;
        gid_t after;
    };
    const Case cases[] = {{kPayroll, 0664, kPayroll}, {0, 0666, kWritersGroup}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        const QString file = path(QStringLiteral("shared/REGISTER%1.TXT").arg(c.group));
        test::writeFile(file, "earlier");
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 0, c.group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const gid_t groups[] = {kPayroll};
            if (::setgroups(1, groups) != 0 || ::setgid(kWritersGroup) != 0 || ::setuid(kWriter) != 0)
                ::_exit(2);
            try {
                files::saveWhole(file, "later");
            } catch (const files::Error&) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save was refused; 2: the account could not be taken";
        EXPECT_EQ(ownerOf(file), (std::pair<uid_t, gid_t>{kWriter, c.after}));
        EXPECT_EQ(modeOf(file), c.mode);
        EXPECT_EQ(test::readFile(file), "later");
    }
}

// A save through a link replaces the file the link names, in that file's
// folder, and the link stays a link; a link to a file not made yet makes
// it, as a plain open does.
TEST_F(SafeSaveTest, ALinkIsFollowedToTheFileItNames)
{
    ASSERT_TRUE(QDir(folder()).mkpath("shared"));
    const QString real = path("shared/REGISTER.TXT");
    test::writeFile(real, "earlier");
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    // A relative link, and a link to that link.
    ASSERT_EQ(::symlink("shared/REGISTER.TXT", QFile::encodeName(path("register.txt")).constData()), 0);
    ASSERT_TRUE(QFile::link(path("register.txt"), path("again.txt")));

    files::saveWhole(path("register.txt"), "through the link");
    EXPECT_TRUE(QFileInfo(path("register.txt")).isSymLink());
    EXPECT_EQ(test::readFile(real), "through the link");
    EXPECT_EQ(modeOf(real), 0640u);

    files::saveWhole(path("again.txt"), "through two links");
    EXPECT_TRUE(QFileInfo(path("again.txt")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("register.txt")).isSymLink());
    EXPECT_EQ(test::readFile(real), "through two links");

    ASSERT_EQ(::symlink("shared/NEW.TXT", QFile::encodeName(path("new.txt")).constData()), 0);
    files::saveWhole(path("new.txt"), "made");
    EXPECT_TRUE(QFileInfo(path("new.txt")).isSymLink());
    EXPECT_EQ(test::readFile(path("shared/NEW.TXT")), "made");

    EXPECT_EQ(unfinished(folder()), QStringList());
    EXPECT_EQ(unfinished(path("shared")), QStringList());
}

// A read-only file is refused, naming it, and left as it was; so is a file
// reached through a link.
TEST_F(SafeSaveTest, AReadOnlyFileIsRefused)
{
    const QString file = path("locked.txt");
    test::writeFile(file, "earlier");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    ASSERT_TRUE(QFile::link(file, path("link.txt")));
    for (const QString& target : {file, path("link.txt")}) {
        SCOPED_TRACE(target.toStdString());
        try {
            files::saveWhole(target, "later");
            ADD_FAILURE() << "a read-only file was replaced";
        } catch (const files::Error& e) {
            EXPECT_EQ(e.text(),
                      "The file " + QDir::toNativeSeparators(target) + " cannot be written: it is read-only.");
        }
        EXPECT_EQ(test::readFile(file), "earlier");
        EXPECT_EQ(modeOf(file), 0444u);
    }
    EXPECT_TRUE(QFileInfo(path("link.txt")).isSymLink());
    EXPECT_EQ(unfinished(folder()), QStringList());
}

// A write the system takes only in part (a full disk, here a limit on how
// far a file may grow) gives the system's reason, not "Unknown error".
TEST_F(SafeSaveTest, AWriteCutShortGivesTheSystemsReason)
{
    const QString file = path("big.txt");
    test::writeFile(file, "earlier");
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    // One write larger than the limit, and a device written in small pieces
    // whose buffer the system takes in part.
    const std::function<void(files::SafeSave&)> writers[] = {
        [](files::SafeSave& s) { s.write(QByteArray(128000, 'x')); },
        [](files::SafeSave& s) {
            for (int i = 0; i < 130; ++i)
                s.device().write(QByteArray(1000, 'x'));
        },
    };
    for (const auto& write : writers) {
        try {
            const test::FileSizeLimit limit(64 * 1024);
            files::SafeSave save(file);
            write(save);
            save.commit();
            ADD_FAILURE() << "written past the limit";
        } catch (const files::Error& e) {
            EXPECT_EQ(e.text(), "The file " + QDir::toNativeSeparators(file) + " cannot be written: " + tooLarge);
        }
        EXPECT_EQ(test::readFile(file), "earlier");
        EXPECT_EQ(unfinished(folder()), QStringList());
    }
}

}  // namespace
