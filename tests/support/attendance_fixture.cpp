/*
 * Sets up a uniquely named database on the test server and takes it down again. The constructor
 * writes the name to Settings.ini, creates the database and its tables, and leaves conn_ open for
 * insert(). drop() closes conn_ before removing the database, and the destructor calls it if the
 * test has not.
 */
#include "support/attendance_fixture.h"
#include "attendance/attendance_source.h"

#include "platform/db/schema.h"
#include "support/program_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStringList>

namespace test {

namespace {

// PostgreSQL refuses to drop a database with sessions on it, so the others are ended first; the
// pid test spares this one.
void terminateSessions(db::Connection& server, const QString& name)
{
    if (server.backend() != db::Backend::PostgreSQL)
        return;
    server.execute(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()",
        {name.toLower()});
}

}  // namespace

AttendanceDatabase::AttendanceDatabase(const QString& programFolder) : folder_(programFolder)
{
    static int counter = 0;
    // Process 1234 names its first database qv_test_1234_1, its second qv_test_1234_2.
    name_ = QString("qv_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    QSettings settings(QDir(programFolder).filePath("Settings.ini"), QSettings::IniFormat);
    settings.setValue("Attendance/DatabaseName", name_);
    settings.sync();

    db::Settings s = testServerSettings(programFolder);
    db::Connection server("attendance_server");
    server.openServer(s);
    if (server.databaseExists(name_))
        server.dropDatabase(name_);
    server.createDatabase(name_);
    s.database = name_;
    conn_ = std::make_unique<db::Connection>("attendance_fill");
    conn_->open(s);
    db::createMissing(*conn_, attendance::attendanceSourceSchema());
}

AttendanceDatabase::~AttendanceDatabase()
{
    try {
        drop();
    } catch (const db::Error&) {
    }
}

void AttendanceDatabase::insert(const QString& table, const QVariantMap& values)
{
    // The map iterates in key order, as keys() does, so each mark meets its own column.
    QStringList marks;
    db::Params params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        marks << "?";
        params << it.value();
    }
    conn_->execute("INSERT INTO " + table + " (" + values.keys().join(", ") + ") VALUES (" + marks.join(", ") + ")",
                   params);
}

void AttendanceDatabase::drop()
{
    if (dropped_)
        return;
    // Set before the work, so a drop that throws is not tried again by the destructor.
    dropped_ = true;
    conn_->close();
    db::Connection server("attendance_server");
    server.openServer(testServerSettings(folder_));
    terminateSessions(server, name_);
    server.dropDatabase(name_);
}

}  // namespace test
