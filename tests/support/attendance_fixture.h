#pragma once
// An attendance product's database for a test: created on the run's back end
// from the declared read-only schema, filled by the test, named in the
// program folder's Settings.ini so that the program finds it, and dropped at
// the end. Each gets a name of its own, so parallel test programs never meet.
#include "platform/db/connection.h"

#include <QString>
#include <QVariantMap>
#include <memory>

namespace test {

class AttendanceDatabase {
public:
    // Creates the database beside the program folder's payroll database and
    // names it in Settings.ini.
    explicit AttendanceDatabase(const QString& programFolder);
    ~AttendanceDatabase();
    AttendanceDatabase(const AttendanceDatabase&) = delete;
    AttendanceDatabase& operator=(const AttendanceDatabase&) = delete;

    QString name() const { return name_; }
    // A writable connection for filling it (the program's own is read-only).
    db::Connection& conn() { return *conn_; }
    // Inserts one row: column names and values.
    void insert(const QString& table, const QVariantMap& values);
    // Removes the database; Settings.ini still names it.
    void drop();

private:
    QString folder_;
    QString name_;
    std::unique_ptr<db::Connection> conn_;
    bool dropped_ = false;
};

}  // namespace test
