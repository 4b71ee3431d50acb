// The set-up tools: the registry hive by key handles, a database of the
// session's back end made, attached, filled and removed, the installer's INI
// file and log, and running a program without a shell.
#include "shell/server_tools.h"
#include "platform/db/connection.h"
#include "shell/config_file.h"
#include "shell/globals.h"
#include "support/program_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

namespace {

using platform::RootKey;

class ServerTools : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        shell::resetServerTools();
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(folder());
    }
    void TearDown() override
    {
        QDir::setCurrent(previousDir_);
        if (shell::gcnMaster().isOpen() && shell::gcnMaster().databaseExists(localName()))
            shell::gcnMaster().dropDatabase(localName());
        shell::resetServerTools();
        DbTest::TearDown();
    }
    // One name per test program, so programs running side by side on one
    // server never meet.
    static QString localName() { return QString("kqddb_test_%1").arg(QCoreApplication::applicationPid()); }
    void writeLog(const QByteArray& bytes)
    {
        QFile f(folder() + "/LOG.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QString previousDir_;
};

TEST_F(ServerTools, RegistryValuesRoundTripThroughHandlesAndWithout)
{
    shell::RegAccess reg;
    const QString key = "SOFTWARE\\Carrowby\\Payroll";
    EXPECT_EQ(reg.GetRegSetting("Folder", 0, RootKey::LocalMachine, key, 0, "none").toString(), "none");
    EXPECT_FALSE(reg.GetRegSetting("Folder", 0, RootKey::LocalMachine, key).isValid());

    EXPECT_EQ(reg.SetRegSetting("Folder", "  C:\\Pay  ", 0, RootKey::LocalMachine, key), 0);
    // Read back trimmed, through a handle and without one; another root is another key.
    const long handle = reg.OpenRegKey(RootKey::LocalMachine, key);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(reg.GetRegSetting("Folder", handle).toString(), "C:\\Pay");
    EXPECT_EQ(reg.CloseRegKey(handle), 0);
    EXPECT_EQ(reg.GetRegSetting("Folder", 0, RootKey::LocalMachine, key).toString(), "C:\\Pay");
    EXPECT_FALSE(reg.GetRegSetting("Folder", 0, RootKey::CurrentUser, key).isValid());

    const long writer = reg.OpenRegKey(RootKey::CurrentUser, key, shell::RegAccess::kKeyWrite);
    EXPECT_EQ(reg.SetRegSetting("Folder", "D:\\Pay", writer), 0);
    reg.CloseRegKey(writer);
    EXPECT_EQ(reg.GetRegSetting("Folder", 0, RootKey::CurrentUser, key).toString(), "D:\\Pay");
    // A closed handle writes nothing.
    EXPECT_NE(reg.SetRegSetting("Folder", "E:\\Pay", writer), 0);
    EXPECT_EQ(reg.GetRegSetting("Folder", 0, RootKey::CurrentUser, key).toString(), "D:\\Pay");

    shell::IsLocalServerInstalled();
    EXPECT_FALSE(shell::serverTools().gbLocalServerInstalled);
    reg.SetRegSetting("CurrentVersion", "8.00.194", 0, RootKey::LocalMachine,
                      "SOFTWARE\\Microsoft\\MSSQLServer\\MSSQLServer\\CurrentVersion");
    shell::IsLocalServerInstalled();
    EXPECT_TRUE(shell::serverTools().gbLocalServerInstalled);
}

TEST_F(ServerTools, LocalDatabaseIsMadeAttachedFilledAndRemoved)
{
    const QString name = localName();
    ASSERT_TRUE(shell::StartLocalServer());
    ASSERT_FALSE(shell::gcnMaster().databaseExists(name));

    // Missing: made with every declared table. The paths are not the program's concern.
    QString data = "C:\\KqdDB.mdf", log = "C:\\KqdDB.ldf";
    ASSERT_TRUE(shell::AttachLocalDatabase(name, data, log));
    ASSERT_TRUE(shell::gcnMaster().databaseExists(name));
    {
        db::Connection c("kqd_check");
        c.open(shell::connectionSettings(name));
        EXPECT_TRUE(c.tableExists("tblEmployee"));
        EXPECT_TRUE(c.tableExists("tblcalander"));
        c.execute("INSERT INTO tblcalander (mDate) VALUES (?)", {QDateTime(QDate(2026, 4, 1), QTime(0, 0))});
    }
    // There already: answered True and left as it was.
    ASSERT_TRUE(shell::AttachLocalDatabase(name, data, log));
    {
        db::Connection c("kqd_check");
        c.open(shell::connectionSettings(name));
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM tblcalander").toInt(), 1);
    }

    // The sample table numbers its rows itself from 1.
    ASSERT_TRUE(shell::CreateSampleTable(name));
    {
        db::Connection c("kqd_check");
        c.open(shell::connectionSettings(name));
        c.execute("INSERT INTO Categories (CategoryName, Description) VALUES ('Beverages', 'Tea')");
        c.execute("INSERT INTO Categories (CategoryName) VALUES ('Grains')");
        const auto rows = c.query("SELECT CategoryID, CategoryName FROM Categories ORDER BY CategoryID");
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].integer("CategoryID"), 1);
        EXPECT_EQ(rows[1].integer("CategoryID"), 2);
        EXPECT_THROW(c.execute("INSERT INTO Categories (Description) VALUES ('no name')"), db::Error);
    }
    // A second time the table is there: the failure says so and answers False.
    messages->expectContaining("Create Tables failed.  ");
    EXPECT_FALSE(shell::CreateSampleTable(name));

    // Detach closes the program's own connection to it; remove drops it.
    db::Settings s = shell::connectionSettings(name);
    shell::gcnAttendance().open(s);
    ASSERT_TRUE(shell::DetachLocalDatabase(name));
    EXPECT_FALSE(shell::gcnAttendance().isOpen());
    EXPECT_TRUE(shell::gcnPayroll().isOpen());
    ASSERT_TRUE(shell::RemoveLocalDatabase(name));
    EXPECT_FALSE(shell::gcnMaster().databaseExists(name));

    // Created empty: no declared table in it.
    ASSERT_TRUE(shell::CreateLocalDatabase(name, "C:\\Data"));
    {
        db::Connection c("kqd_check");
        c.open(shell::connectionSettings(name));
        EXPECT_FALSE(c.tableExists("tblEmployee"));
    }
    ASSERT_TRUE(shell::RemoveLocalDatabase(name));
}

TEST_F(ServerTools, DatabaseNamesAreCheckedBeforeAnyStatement)
{
    QString data, log;
    const QString bad = "kqd; DROP TABLE tblEmployee";
    messages->expectContaining("Database failed to attach.  ");
    EXPECT_FALSE(shell::AttachLocalDatabase(bad, data, log));
    messages->expectContaining("Device creation failed.  ");
    EXPECT_FALSE(shell::CreateLocalDatabase(bad, ""));
    messages->expectContaining("Remove failed.  ");
    EXPECT_FALSE(shell::RemoveLocalDatabase(bad));
    messages->expectContaining("Create Tables failed.  ");
    EXPECT_FALSE(shell::CreateSampleTable(bad));
    EXPECT_TRUE(conn().tableExists("tblEmployee"));
}

TEST_F(ServerTools, SetupFileValuesAndTheirMessages)
{
    messages->expect("Can't find setup.iss in current directory");
    EXPECT_EQ(shell::ReadSetupValue("Paths", "Target"), "");
    messages->verify();
    EXPECT_FALSE(ended.has_value());

    shell::WriteSetupValue("Paths", "Target", "/opt/payroll");
    shell::WriteSetupValue("Paths", "Data", "/var/payroll");
    EXPECT_TRUE(QFile::exists(folder() + "/setup.iss"));
    EXPECT_EQ(shell::ReadSetupValue("Paths", "Target"), "/opt/payroll");
    EXPECT_EQ(shell::ReadSetupValue("Paths", "Data"), "/var/payroll");
    // A key of another section is not this one.
    messages->expect("Can't find setup.iss in current directory");
    EXPECT_EQ(shell::ReadSetupValue("Other", "Target"), "");
}

TEST_F(ServerTools, LogFieldIsTheFourthOfTheColonSeparatedText)
{
    const struct {
        QByteArray log;
        QString field;
    } cases[] = {
        {"a\nb\nc", ""},                // three fields: there is no fourth
        {"a\nb\nc\n", ""},              // the line feed after c opens an empty fourth field
        {"a\r\nb\r\nc\r\nd\r\n", "d"},  // carriage returns dropped
        {"one:two:three:four:five", "four"},
        {"user:pc\n2026-04-01:09:30", "09"},  // line feeds and colons alike separate
        {"", ""},
    };
    for (const auto& c : cases) {
        writeLog(c.log);
        EXPECT_EQ(shell::ReadLogField(), c.field) << c.log.toStdString();
    }
    QFile::remove(folder() + "/LOG.txt");
    EXPECT_EQ(shell::ReadLogField(), "");
}

TEST_F(ServerTools, RunAndWaitRunsAProgramWithoutAShellAndStopsOneThatHangs)
{
    const QString touch = QStandardPaths::findExecutable("touch");
    const QString sleep = QStandardPaths::findExecutable("sleep");
    ASSERT_FALSE(touch.isEmpty());
    ASSERT_FALSE(sleep.isEmpty());

    // The argument is one file name, not a command line: no second file appears.
    // (The test runs in the program folder, where a shell would make "b".)
    shell::RunAndWait(touch, {"a; touch b"});
    EXPECT_TRUE(QFile::exists(folder() + "/a; touch b"));
    EXPECT_FALSE(QFile::exists(folder() + "/b"));

    // Events keep being delivered while it waits.
    bool ticked = false;
    QTimer::singleShot(50, [&] { ticked = true; });
    shell::RunAndWait(sleep, {"0.3"});
    EXPECT_TRUE(ticked);

    messages->expect({shell::kNoResponseText, false, ui::Answer::Ok, QString(), ui::Icon::Critical});
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(shell::RunAndWait(sleep, {"30"}, 300), std::runtime_error);
    EXPECT_LT(clock.elapsed(), 10000);

    EXPECT_THROW(shell::RunAndWait(folder() + "/no-such-program"), std::runtime_error);
}

}  // namespace
