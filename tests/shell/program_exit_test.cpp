// The built program run as a process, as an operator runs it: it starts,
// logs in, and leaves through each way out with status 0 and its database as
// it found it. An operator put into it at start-up (tests/support/hook) logs
// in, answers the boxes and presses the exit command.
#include "platform/db/schema.h"
#include "shell/config_file.h"
#include "shell/globals.h"
#include "shell/passwords.h"
#include "shell/startup.h"
#include "shell/user_rights.h"
#include "support/program_test.h"

#include <QFile>
#include <QProcess>
#include <algorithm>

namespace {

struct ProgramRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QStringList log;  // what the operator saw and did, a line each
    QString errors;   // the program's standard error
};

// Starts the program in the test's program folder and waits for it to end.
ProgramRun runProgram(const QString& folder, const QString& user, const QString& password, const QString& exitCommand)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString log = folder + "/operator.log";
    QFile::remove(log);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LD_PRELOAD", PAYROLL_TEST_HOOK);
    env.insert("PAYROLL_TEST_HOOK_LOG", log);
    env.insert("PAYROLL_TEST_HOOK_USER", user);
    env.insert("PAYROLL_TEST_HOOK_PASSWORD", password);
    env.insert("PAYROLL_TEST_HOOK_EXIT", exitCommand);
    // The program folder, the registry and the single-instance lock are the
    // test's (the fixture points the variables at its folder).
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(folder);
    program.start(PAYROLL_PROGRAM, {});
    ProgramRun run;
    if (!program.waitForStarted(10000) || !program.waitForFinished(90000)) {
        program.kill();
        program.waitForFinished(5000);
        run.errors = "the program did not end";
        return run;
    }
    run.status = program.exitStatus();
    run.code = program.exitCode();
    run.errors = QString::fromLocal8Bit(program.readAllStandardError());
    QFile file(log);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        run.log = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    return run;
}

std::string describe(const ProgramRun& run)
{
    return ("operator: " + run.log.join(" | ") + "\nstderr: " + run.errors).toStdString();
}

class ProgramExit : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // An administrator with every right, as the rights window stores one.
        conn().execute("INSERT INTO tblUser (user_r, Password, USERTYPE) VALUES (?, ?, ?)",
                       {"CLERK", shell::hashPassword("Secret#1"), "A"});
        for (const auto& r : shell::rightDefinitions())
            conn().execute("UPDATE tblUser SET " + QString::fromLatin1(r.column) + " = ? WHERE user_r = ?",
                           {QString::fromLatin1(r.column) == "OtCal" ? "N" : "Y", "CLERK"});
        const db::Settings s = test::testServerSettings(folder());
        shell::WriteConfigFile({s.port > 0 ? s.host + ":" + QString::number(s.port) : s.host,
                                s.backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite", s.user, QString(),
                                databaseName(), 0});
    }

    // Every row of every declared table, as text, a line each in a stable order.
    std::string contents()
    {
        QStringList rows;
        for (const db::Table& t : db::Schema::instance().tables()) {
            if (!conn().tableExists(t.name))
                continue;
            for (const db::Row& r : conn().query("SELECT * FROM " + t.name)) {
                QStringList values;
                for (int i = 0; i < r.count(); ++i)
                    values << r.text(i);
                rows << t.name + ": " + values.join('|');
            }
        }
        std::sort(rows.begin(), rows.end());
        return rows.join('\n').toStdString();
    }
};

// Each of the main window's ways out asks the quit question; Yes ends the
// program with status 0 (no crash while the connections close) and leaves
// the database as the login left it. The first login fills the year's
// calendar; every later start and exit must change nothing.
TEST_F(ProgramExit, EachExitCommandEndsTheProgramCleanly)
{
    const db::Settings settings = conn().settings();
    std::string before;
    // LogOut / Exit on the command bar, Exit on the group bar, the Exit menu.
    for (const QString command : {"logout", "Exit", "X", "logout"}) {
        SCOPED_TRACE(command.toStdString());
        conn().close();  // the program is the database's only user meanwhile
        const ProgramRun run = runProgram(folder(), "CLERK", "Secret#1", command);
        conn().open(settings);
        EXPECT_EQ(run.status, QProcess::NormalExit) << describe(run);
        EXPECT_EQ(run.code, 0) << describe(run);
        EXPECT_TRUE(run.log.contains("login: CLERK")) << describe(run);
        EXPECT_TRUE(run.log.contains("exit: " + command)) << describe(run);
        EXPECT_TRUE(run.log.contains("box: Do you realy want to quit")) << describe(run);
        EXPECT_TRUE(run.log.contains("answer: Yes")) << describe(run);
        if (before.empty())
            before = contents();
        else
            EXPECT_EQ(contents(), before);
    }
}

// The login window's close box, before anyone has logged in.
TEST_F(ProgramExit, TheLoginWindowsCloseBoxEndsTheProgramCleanly)
{
    const std::string before = contents();
    const db::Settings settings = conn().settings();
    conn().close();
    const ProgramRun run = runProgram(folder(), QString(), QString(), "close-box");
    conn().open(settings);
    EXPECT_EQ(run.status, QProcess::NormalExit) << describe(run);
    EXPECT_EQ(run.code, 0) << describe(run);
    EXPECT_TRUE(run.log.contains("close box: frmLogin")) << describe(run);
    EXPECT_EQ(contents(), before);
    // A file that meets the process's size limit fails like one on a full
    // disk, and is refused; the program goes on.
    EXPECT_TRUE(run.log.contains("hook: SIGXFSZ ignored")) << describe(run);
}

// A second copy started while one runs says so and ends cleanly. The test
// holds the lock a running copy holds.
class SecondCopy : public test::ProgramTest {};

TEST_F(SecondCopy, SaysTheProgramIsOpenAndEndsCleanly)
{
    ASSERT_TRUE(shell::acquireSingleInstance());
    const ProgramRun run = runProgram(folder(), QString(), QString(), QString());
    EXPECT_EQ(run.status, QProcess::NormalExit) << describe(run);
    EXPECT_EQ(run.code, 0) << describe(run);
    EXPECT_EQ(run.log.filter("box: ").join(" | "), "box: Sorry Application is already open") << describe(run);
    EXPECT_FALSE(run.log.contains("hook: gave up waiting")) << describe(run);
}

}  // namespace
