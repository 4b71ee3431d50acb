/*
 * Gives each test a fresh program environment and, for database tests, a database in its new
 * state. ProgramTest points the program at a temporary folder through environment variables,
 * resets its globals and installs scripted messages and windows. DbTest adds a database on top:
 * with SQLite a file copied from a template made once per process, with PostgreSQL one database
 * per process that is reset before each test. Both ways end with the program's own global
 * connection open on it, and TearDown undoes the steps, closing the connections before the folder
 * goes.
 */
#include "support/program_test.h"

#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "platform/ui/messages.h"
#include "shell/globals.h"
#include "shell/program.h"
#include "shell/startup.h"
#include "support/xlsx_writer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace test {

void ProgramTest::SetUp()
{
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    // Set before the globals are reset and a test runs, so that what the program looks up through
    // these variables lies in this test's folder.
    qputenv("PAYROLL_HOME", dir_->path().toLocal8Bit());
    qputenv("PAYROLL_REGISTRY", (dir_->path() + "/registry.ini").toLocal8Bit());
    // The single-instance lock lives in the runtime folder: one per test, so
    // test programs running side by side never meet each other's lock.
    qputenv("XDG_RUNTIME_DIR", dir_->path().toLocal8Bit());
    // The report templates, as the build puts them beside the program.
    const QDir reports(sourceFile("../Reports"));
    for (const QString& folder : {QStringLiteral("Reports"), QStringLiteral("Reports_QVN")}) {
        QDir().mkpath(dir_->path() + "/" + folder);
        for (const QString& f : reports.entryList(QDir::Files))
            QFile::copy(reports.filePath(f), dir_->path() + "/" + folder + "/" + f);
    }
    shell::resetGlobals();
    shell::resetProgramEnding();
    ended.reset();
    // `ended` was emptied just above, so it holds a value only once the program has asked to end,
    // and then the exit code.
    shell::setEndHandler([this](int code) { ended = code; });
    messages = ScriptedMessages::install();
    windows = ScriptedWindows::install();
}

void ProgramTest::TearDown()
{
    // Scripts are checked first, while the windows are still as the test left them; closing them
    // comes after.
    messages->verify();
    windows->verify();
    closeAllWindows();
    QApplication::restoreOverrideCursor();
    // Override cursors form a stack and each restore takes off one, so this goes on until none is
    // left over for the next test.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    ui::setResponder(nullptr);
    ui::setWindowHost(nullptr);
    // The handler captured this fixture, so it must be gone before the fixture is destroyed.
    shell::setEndHandler(nullptr);
    shell::resetProgramEnding();
    shell::releaseSingleInstance();
    shell::resetGlobals();
    // Last, because the lock released above and the program's files live in this folder.
    dir_.reset();
}

db::Backend testBackend()
{
    // Only the exact value postgres chooses PostgreSQL; an unset variable or another spelling
    // means SQLite.
    return qgetenv("PAYROLL_TEST_BACKEND") == "postgres" ? db::Backend::PostgreSQL : db::Backend::SQLite;
}

bool postgresConfigured()
{
    return !qgetenv("PAYROLL_TEST_PGHOST").isEmpty();
}

QString noServerText()
{
    return QStringLiteral(
        "This run is for PostgreSQL (PAYROLL_TEST_BACKEND=postgres), but no server is configured "
        "(PAYROLL_TEST_PGHOST, PAYROLL_TEST_PGPORT, PAYROLL_TEST_PGUSER).");
}

void loginAsAdministrator()
{
    // Looks up no user and opens no login: it only sets the four filters to the state that lets
    // everything through.
    shell::Globals& s = shell::g();
    s.gstrCompanyFilter = s.gstrDeptFilter = s.gstrEmpCompanyFilter = s.gstrEmpDeptFilter =
        shell::LoginFilterState::all();
}

db::Settings testServerSettings(const QString& programFolder)
{
    db::Settings s;
    s.backend = testBackend();
    s.sqliteFolder = programFolder;
    if (s.backend == db::Backend::PostgreSQL) {
        s.host = QString::fromLocal8Bit(qgetenv("PAYROLL_TEST_PGHOST"));
        // An unset or non-numeric port becomes 0, which setConnectionGlobals() then leaves out of
        // the server name.
        s.port = qgetenv("PAYROLL_TEST_PGPORT").toInt();
        s.user = QString::fromLocal8Bit(qgetenv("PAYROLL_TEST_PGUSER"));
    }
    return s;
}

namespace {

// Every test starts from a copy of one database that holds the whole schema,
// made once per test program: far quicker than declaring every table anew.
class SchemaTemplate {
public:
    static SchemaTemplate& get(const db::Settings& server)
    {
        // Built on the first call only: the settings passed by later calls are ignored.
        static SchemaTemplate instance(server);
        return instance;
    }

    void copyTo(db::Connection& server, const QString& database) const
    {
        if (server.backend() == db::Backend::PostgreSQL) {
            server.createDatabase(database, name_);
            return;
        }
        const QString target = db::sqliteFile(server.settings(), database);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy() does not overwrite, so a file already at the target ends in this error;
        // the caller drops such a database beforehand.
        if (!QFile::copy(db::sqliteFile(server_, name_), target))
            throw db::Error("Cannot copy the template database to " + target);
    }

    ~SchemaTemplate()
    {
        if (server_.backend != db::Backend::PostgreSQL)
            return;
        // An exception leaving a destructor would end the program, so a failed drop is swallowed.
        try {
            db::Connection master("template_server");
            master.openServer(server_);
            master.dropDatabase(name_);
        } catch (const db::Error&) {
        }
    }

private:
    explicit SchemaTemplate(db::Settings server) : server_(std::move(server))
    {
        // The process id keeps programs running side by side apart. A database left by an earlier
        // process with the same id is dropped below.
        name_ = QString("payroll_tmpl_%1").arg(QCoreApplication::applicationPid());
        // The settings came from the first test, whose folder goes at its TearDown; the template
        // must outlast it, so it gets a folder of its own.
        if (server_.backend == db::Backend::SQLite)
            server_.sqliteFolder = folder_.path();
        db::Connection master("template_server");
        master.openServer(server_);
        if (master.databaseExists(name_))
            master.dropDatabase(name_);
        master.createDatabase(name_);
        db::Settings s = server_;
        s.database = name_;
        db::Connection c("template");
        c.open(s);
        db::createMissing(c);
    }

    db::Settings server_;
    QTemporaryDir folder_;
    QString name_;
};

// The test program's PostgreSQL database: created with the whole schema on
// first use, put back to a new database's state before each test (tables and
// triggers a test made dropped, declared tables emptied and reseeded, a table
// whose columns a test changed made anew), dropped when the program ends.
class SharedPostgresDatabase {
public:
    static SharedPostgresDatabase& get(const db::Settings& settings)
    {
        // Keeps the first caller's settings for the whole process. They stay right because the
        // database name depends on the process id alone.
        static SharedPostgresDatabase instance(settings);
        return instance;
    }

    void reset()
    {
        db::Connection c("test_reset");
        c.open(settings_);
        const db::Schema& schema = db::Schema::instance();
        // Triggers first: a test may have left one that fails every write.
        for (const db::Row& r : c.query("SELECT DISTINCT trigger_name, event_object_table FROM "
                                        "information_schema.triggers WHERE trigger_schema = current_schema()"))
            c.execute("DROP TRIGGER IF EXISTS " + r.text(0) + " ON " + r.text(1));
        // Functions a test made for its triggers (not those of extensions).
        for (const db::Row& r : c.query("SELECT p.oid::regprocedure::text FROM pg_proc p JOIN pg_namespace n ON "
                                        "n.oid = p.pronamespace WHERE n.nspname = current_schema() AND NOT EXISTS "
                                        "(SELECT 1 FROM pg_depend d WHERE d.objid = p.oid AND d.deptype = 'e')"))
            c.execute("DROP FUNCTION IF EXISTS " + r.text(0) + " CASCADE");
        // Table name to column names, in lower case as PostgreSQL folds unquoted names, so they
        // can be compared with the declared ones.
        QMap<QString, QStringList> columns;
        for (const db::Row& r : c.query("SELECT table_name, column_name FROM information_schema.columns WHERE "
                                        "table_schema = current_schema() ORDER BY table_name, ordinal_position"))
            columns[r.text(0).toLower()] << r.text(1).toLower();
        QStringList statements;
        QStringList emptied;
        // The constructor creates the database without tables, so the first reset finds no columns
        // and has createMissing() declare the whole schema.
        bool dropped = columns.isEmpty();
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            if (it.key() == "tblschemaversion")
                continue;
            const db::Table* t = schema.find(it.key());
            // A table the schema does not know is dropped for good; a declared one with other
            // columns is dropped here and made anew below. With four declared columns and a fifth
            // added by a test, the counts differ and the table goes.
            if (!t || !sameColumns(*t, it.value())) {
                statements << "DROP TABLE IF EXISTS " + it.key() + " CASCADE";
                dropped = true;
            } else {
                statements << "DELETE FROM " + it.key();
                emptied << it.key();
            }
        }
        for (const db::Table& t : schema.tables())
            if (!columns.contains(t.name.toLower()))
                dropped = true;  // a test dropped it
        if (!statements.isEmpty())
            c.execute(statements.join(";\n"));
        if (dropped)
            db::createMissing(c);  // seeds the tables it makes
        for (const db::Table& t : schema.tables()) {
            // Only emptied tables are seeded here. One that was dropped got its seed rows from
            // createMissing() and would otherwise hold them twice.
            if (t.seedRows.empty() || !emptied.contains(t.name.toLower()))
                continue;
            QStringList marks;
            // One mark for each seed column: three columns give "?, ?, ?". The statement is
            // prepared once and run for each row.
            for (int i = 0; i < t.seedColumns.size(); ++i)
                marks << "?";
            db::Statement insert(
                c, "INSERT INTO " + t.name + " (" + t.seedColumns.join(", ") + ") VALUES (" + marks.join(", ") + ")");
            for (const auto& row : t.seedRows)
                insert.execute(row);
        }
    }

    ~SharedPostgresDatabase()
    {
        try {
            db::Connection server("test_server");
            server.openServer(settings_);
            // PostgreSQL refuses to drop a database that still has sessions, so the others are
            // ended first; this session's own pid is spared.
            server.execute(
                "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()",
                {settings_.database.toLower()});
            server.dropDatabase(settings_.database);
        } catch (const db::Error&) {
        }
    }

private:
    explicit SharedPostgresDatabase(db::Settings settings) : settings_(std::move(settings))
    {
        db::Connection server("test_server");
        server.openServer(settings_);
        if (server.databaseExists(settings_.database))
            server.dropDatabase(settings_.database);
        server.createDatabase(settings_.database);
    }

    static bool sameColumns(const db::Table& t, const QStringList& have)
    {
        // Column names are unique within a table, so equal counts and every declared name found
        // mean the same set. Order and types are not compared.
        if (have.size() != int(t.columns.size()))
            return false;
        for (const db::Column& col : t.columns)
            if (!have.contains(col.name.toLower()))
                return false;
        return true;
    }

    db::Settings settings_;
};

}  // namespace

void DbTest::SetUp()
{
    ProgramTest::SetUp();
    // A run for PostgreSQL that finds no server has tested nothing: it fails.
    if (testBackend() == db::Backend::PostgreSQL && !postgresConfigured())
        GTEST_FAIL() << noServerText().toStdString();
    db::Settings s = testServerSettings(folder());
    if (s.backend == db::Backend::PostgreSQL) {
        // One database per test program, emptied and reseeded between tests:
        // creating a database per test costs far more than the test.
        database_ = QString("payroll_test_%1").arg(QCoreApplication::applicationPid());
        s.database = database_;
        SharedPostgresDatabase::get(s).reset();
        shell::gcnPayroll().open(s);
        setConnectionGlobals();
        return;
    }
    // The counter gives each SQLite test its own name: the third in process 4711 uses
    // payroll_test_4711_3.
    static int counter = 0;
    database_ = QString("payroll_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    db::Connection server("test_server");
    server.openServer(s);
    if (server.databaseExists(database_))
        server.dropDatabase(database_);
    SchemaTemplate::get(s).copyTo(server, database_);
    s.database = database_;
    shell::gcnPayroll().open(s);
    setConnectionGlobals();
}

void DbTest::setConnectionGlobals()
{
    const db::Settings s = testServerSettings(folder());
    auto& g = shell::g();
    g.gstrDSN = s.backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite";
    // For example localhost with port 5432 gives localhost:5432; without a port the host stands
    // alone.
    g.gstrServerName = s.port > 0 ? s.host + ":" + QString::number(s.port) : s.host;
    g.gstrDbUserId = s.user;
    g.gstrDatabaseName = database_;
}

void DbTest::TearDown()
{
    // Still empty when SetUp failed before choosing a database, and then nothing was opened here.
    if (!database_.isEmpty()) {
        shell::gcnPayroll().close();
        shell::gcnAttendance().close();
        shell::gcnMaster().close();
        // The file goes only after the connections to it are closed. A PostgreSQL database stays
        // for the next test's reset.
        if (testBackend() == db::Backend::SQLite) {
            db::Settings s = testServerSettings(folder());
            QFile::remove(db::sqliteFile(s, database_));
        }
    }
    ProgramTest::TearDown();
}

db::Connection& DbTest::conn()
{
    // The same connection the program uses, so a test's statements run in the program's session
    // and see its uncommitted changes.
    return shell::gcnPayroll();
}

QVariant DbTest::scalar(const QString& sql, const db::Params& params)
{
    return conn().scalar(sql, params);
}

}  // namespace test
