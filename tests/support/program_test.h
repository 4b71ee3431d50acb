#pragma once
// Fixtures every test builds on: a fresh program folder and registry, the
// program's state reset, message boxes and modal windows scripted, and (for
// DbTest) a fresh payroll database on the back end the run is for.
#include "platform/db/connection.h"
#include "support/scripted_messages.h"
#include "support/scripted_windows.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace test {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString folder() const { return dir_->path(); }
    // Exit code of the last endProgram, if the program asked to end.
    std::optional<int> ended;
    std::shared_ptr<ScriptedMessages> messages;
    std::shared_ptr<ScriptedWindows> windows;

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// The back end this run tests: PAYROLL_TEST_BACKEND = sqlite (default) or postgres.
db::Backend testBackend();
// Server settings for the run's back end (PostgreSQL from PAYROLL_TEST_PG*).
db::Settings testServerSettings(const QString& programFolder);
bool postgresConfigured();
// Why a PostgreSQL run without a server fails.
QString noServerText();

// The session's login filters as an administrator's: every company,
// department and employee. Reset with the globals after each test.
void loginAsAdministrator();

class DbTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program's main connection, open on the fresh database.
    db::Connection& conn();
    QString databaseName() const { return database_; }
    // Sets the connection globals (as Config.ini would) for this database.
    void setConnectionGlobals();
    // Runs a query and returns the first column of the first row.
    QVariant scalar(const QString& sql, const db::Params& params = {});

private:
    QString database_;
};

}  // namespace test
