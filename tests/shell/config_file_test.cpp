// Config.ini: written whole as seven CR LF lines, read back line by line.
#include "shell/config_file.h"
#include "shell/globals.h"
#include "support/program_test.h"

#include <QFile>

namespace {

// Checks what the program writes to Config.ini and what it takes from it, comparing bytes on disk,
// the connection fields and the shared settings in shell::g(). writeRaw and readRaw go to the file
// directly, so each direction is tested without leaning on the other. Values that a reading must
// replace or leave alone are set beforehand, which makes a skipped or surplus assignment visible.
class ConfigFile : public test::ProgramTest {
protected:
    // The QFile closes on return, which flushes the bytes before ReadConfigFile opens the same
    // path. A failed ASSERT leaves this helper only, and the calling test runs on.
    void writeRaw(const QByteArray& bytes)
    {
        QFile f(shell::configFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this method returns
    // one.
    QByteArray readRaw()
    {
        QFile f(shell::configFilePath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

TEST_F(ConfigFile, WritesSevenLinesWithoutThePassword)
{
    shell::WriteConfigFile({"dbhost:5433", "PostgreSQL", "payroll", "se;cret'pw", "QVPay", 1});
    EXPECT_EQ(readRaw(), QByteArray("dbhost:5433\r\nPostgreSQL\r\npayroll\r\n\r\nQVPay\r\n0\r\n1\r\n"));
    EXPECT_EQ(shell::g().gintLinesPerPage, 58);

    shell::ConnectionFields f;
    f.password = "se;cret'pw";  // typed in the login window for this run
    EXPECT_EQ(shell::ReadConfigFile(f), 7);
    EXPECT_EQ(f.server, "dbhost:5433");
    EXPECT_EQ(shell::g().gstrDSN, "PostgreSQL");
    EXPECT_EQ(shell::g().gstrDbUserId, "payroll");
    EXPECT_EQ(shell::g().gstrDbPassword, "se;cret'pw");
    EXPECT_EQ(shell::g().gstrDatabaseName, "QVPay");
    EXPECT_EQ(shell::g().gstrWorkstationRole, "Client");

    // The password reaches the driver as it was typed, on its own.
    const db::Settings s = shell::connectionSettings("QVPay");
    EXPECT_EQ(s.backend, db::Backend::PostgreSQL);
    EXPECT_EQ(s.host, "dbhost");
    EXPECT_EQ(s.port, 5433);
    EXPECT_EQ(s.password, "se;cret'pw");
}

TEST_F(ConfigFile, LineSevenGivesTheWorkstationRole)
{
    struct Case {
        const char* line7;
        int index;
        const char* role;
    };
    const Case cases[] = {{"0", 0, "Server"},  {"1", 1, "Client"},   {"2", 0, "Server"},
                          {"-1", 0, "Server"}, {"abc", 0, "Server"}, {"", 0, "Server"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line7);
        writeRaw(QByteArray("h\r\nSQLite\r\nu\r\n\r\nQVPay\r\n0\r\n") + c.line7 + "\r\n");
        shell::g().gstrWorkstationRole = "unset";
        shell::ConnectionFields f;
        f.roleIndex = 1;
        shell::ReadConfigFile(f);
        EXPECT_EQ(f.roleIndex, c.index);
        EXPECT_EQ(shell::g().gstrWorkstationRole, c.role);
    }
}

TEST_F(ConfigFile, AShortFileStopsTheReadingAndKeepsWhatWasNotRead)
{
    writeRaw("server1\r\nSQLite\r\nuser1\r\n\r\nPayDb\r\n");
    shell::ConnectionFields f;
    shell::g().gstrWorkstationRole = "Client";
    EXPECT_EQ(shell::ReadConfigFile(f), 5);
    EXPECT_EQ(f.database, "PayDb");
    EXPECT_EQ(shell::g().gstrWorkstationRole, "Client");  // line 7 never read

    // The next OK writes all seven lines back.
    shell::WriteConfigFile(f);
    EXPECT_EQ(readRaw(), QByteArray("server1\r\nSQLite\r\nuser1\r\n\r\nPayDb\r\n0\r\n0\r\n"));
}

TEST_F(ConfigFile, AMissingFileReadsNothingAndIsCreatedByTheNextWrite)
{
    shell::ConnectionFields f{"keep", "", "", "", "", 0};
    EXPECT_EQ(shell::ReadConfigFile(f), 0);
    EXPECT_EQ(f.server, "keep");
    shell::WriteConfigFile(f);
    EXPECT_TRUE(QFile::exists(shell::configFilePath()));
}

TEST_F(ConfigFile, AnOlderFileHoldingAPasswordIsReadOnce)
{
    writeRaw("h\r\nPostgreSQL\r\nu\r\nold-secret\r\nQVPay\r\n0\r\n0\r\n");
    shell::ConnectionFields f;
    shell::ReadConfigFile(f);
    EXPECT_EQ(shell::g().gstrDbPassword, "old-secret");
    shell::WriteConfigFile(f);
    EXPECT_FALSE(readRaw().contains("old-secret"));
}

TEST_F(ConfigFile, AnEmptyOrUnknownDataSourceMeansSQLite)
{
    for (const char* dsn : {"", "SQLite", "sqlite", "QV"}) {
        shell::g().gstrDSN = dsn;
        EXPECT_EQ(shell::configuredBackend(), db::Backend::SQLite) << dsn;
    }
    // The name matches after trimming and without regard to case.
    shell::g().gstrDSN = " postgresql ";
    EXPECT_EQ(shell::configuredBackend(), db::Backend::PostgreSQL);
}

}  // namespace
