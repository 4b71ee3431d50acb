/*
 * Sets up and tears down what a benchmark program runs on: a Qt application, the registered tables
 * and throwaway databases. run() calls start() first, lets the caller register its benchmarks, and
 * then hands over to Google Benchmark. A FreshDatabase makes its database through a separate
 * server connection, keeps a second connection to it, and drops it in its destructor.
 */
#include "support/bench_db.h"

#include "app/wiring.h"
#include "platform/db/schema.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace bench {

std::vector<db::Backend> backends()
{
    std::vector<db::Backend> list{db::Backend::SQLite};
    if (!qgetenv("PAYROLL_TEST_PGHOST").isEmpty())
        list.push_back(db::Backend::PostgreSQL);
    return list;
}

const char* backendName(db::Backend backend)
{
    return backend == db::Backend::SQLite ? "SQLite" : "PostgreSQL";
}

namespace {
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}
}  // namespace

FreshDatabase::FreshDatabase(db::Backend backend, const QString& name, bool schema)
{
    settings_.backend = backend;
    settings_.sqliteFolder = folder().path();
    if (backend == db::Backend::PostgreSQL) {
        settings_.host = QString::fromLocal8Bit(qgetenv("PAYROLL_TEST_PGHOST"));
        // An unset or non-numeric variable gives 0, which openPg() in floor.cpp leaves out so that
        // libpq picks the port.
        settings_.port = qgetenv("PAYROLL_TEST_PGPORT").toInt();
        settings_.user = QString::fromLocal8Bit(qgetenv("PAYROLL_TEST_PGUSER"));
    }
    // The process id keeps two runs on one server apart: name pay in process 4711 gives pay_4711.
    settings_.database = QString("%1_%2").arg(name).arg(QCoreApplication::applicationPid());
    db::Connection server("bench_server");
    server.openServer(settings_);
    if (server.databaseExists(settings_.database))
        server.dropDatabase(settings_.database);
    server.createDatabase(settings_.database);
    connection_ = std::make_unique<db::Connection>("bench");
    connection_->open(settings_);
    if (schema)
        db::createMissing(*connection_);
}

FreshDatabase::~FreshDatabase()
{
    // PostgreSQL refuses to drop a database that still has a session, so our own is closed first.
    connection_.reset();
    // An exception leaving a destructor would end the program, so a failed drop is ignored.
    try {
        db::Connection server("bench_server");
        server.openServer(settings_);
        server.dropDatabase(settings_.database);
    } catch (const db::Error&) {
    }
}

void start(int& argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left to the end of the process: destroyed among the static objects,
    // the application would run Qt's clean-up after the database driver's
    // own statics are gone, and crash on exit.
    new QApplication(argc, argv);
    app::registerSubsystems();
}

int run(int& argc, char** argv, const std::function<void(int argc, char** argv)>& registerRuns)
{
    start(argc, argv);
    if (registerRuns)
        registerRuns(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

}  // namespace bench
