#pragma once
// One database connection of the program (gcnPayroll, gcnAttendance, gcnMaster)
// over QtSql, with bound values only and errors that carry the driver's text.
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace db {

enum class Backend { SQLite, PostgreSQL };

// Where a connection goes. Host, port, user, password and database reach the
// driver one by one; nothing is ever spliced into a connection string.
struct Settings {
    Backend backend = Backend::SQLite;
    QString host;  // PostgreSQL only; empty = the client library's default
    int port = 0;  // 0 = default
    QString user;
    QString password;  // never written anywhere
    QString database;  // SQLite: the file DataBase/NAME.sqlite under sqliteFolder
    QString sqliteFolder;
    // Opened for reading only: a SQLite file opened read-only, a PostgreSQL
    // session whose transactions are read-only. Writing through it fails.
    bool readOnly = false;
};

// A database failure with the driver's own text, which windows show where the
// program shows "the error description".
class Error : public std::runtime_error {
public:
    explicit Error(const QString& driverText, const QString& statement = QString());
    QString text() const { return text_; }
    QString statement() const { return statement_; }

private:
    QString text_;
    QString statement_;
};

using Params = QVariantList;

class RowView;

// One row of a result. Column names match without regard to case.
class Row {
public:
    Row() = default;
    explicit Row(QSqlRecord record) : record_(std::move(record)) {}

    bool has(const QString& column) const { return record_.indexOf(column) >= 0; }
    QVariant value(const QString& column) const;
    QVariant value(int index) const { return record_.value(index); }
    bool isNull(const QString& column) const;
    // Text of the column; NULL gives "".
    QString text(const QString& column) const;
    QString text(int index) const;
    double number(const QString& column) const;
    int integer(const QString& column) const;
    QDate date(const QString& column) const;
    QDateTime dateTime(const QString& column) const;
    int count() const { return record_.count(); }
    QString columnName(int index) const { return record_.fieldName(index); }
    const QSqlRecord& record() const { return record_; }

private:
    QSqlRecord record_;
};

// Reads date and date-time values as both back ends return them.
// A value as text: NULL gives "", dates as yyyy-MM-dd (and HH:mm:ss).
QString toText(const QVariant& v);
// A value as a number: NULL gives 0, a text its number.
double toNumber(const QVariant& v);
QDate toDate(const QVariant& v);
QDateTime toDateTime(const QVariant& v);

class Connection {
public:
    explicit Connection(const QString& name);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& name() const { return name_; }

    // Opens the named database; throws Error with the driver's text.
    void open(const Settings& settings);
    // Opens the server itself rather than one database: PostgreSQL's
    // maintenance database; for SQLite only the folder is remembered.
    void openServer(const Settings& settings);
    void close();
    bool isOpen() const;
    bool hasSettings() const { return hasSettings_; }
    Backend backend() const { return settings_.backend; }
    const Settings& settings() const { return settings_; }

    // Runs a statement with bound values; returns the rows it changed.
    int execute(const QString& sql, const Params& params = {});
    // Copies every row: for short results. Long reads go through each().
    std::vector<Row> query(const QString& sql, const Params& params = {});
    // Reads forward only and hands each row to `fn` without copying it
    // (statement.h).
    void each(const QString& sql, const Params& params, const std::function<void(const RowView&)>& fn);
    std::optional<Row> queryRow(const QString& sql, const Params& params = {});
    // First column of the first row; an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const Params& params = {});
    bool exists(const QString& sql, const Params& params = {});
    // A live query for models and long reads.
    QSqlQuery run(const QString& sql, const Params& params = {});
    QSqlDatabase database() const;

    // Server-level operations (connection opened with openServer, or any
    // open connection for SQLite).
    bool databaseExists(const QString& databaseName);
    // A new database; as a copy of `templateName` when one is given.
    void createDatabase(const QString& databaseName, const QString& templateName = QString());
    void dropDatabase(const QString& databaseName);

    bool tableExists(const QString& table);
    QStringList columns(const QString& table);

    // Transaction depth; used by Transaction so inner scopes join outer ones.
    int& transactionDepth() { return depth_; }
    // Set when an inner transaction scope ended without committing: the
    // outermost scope can then only roll back.
    bool& rollbackOnly() { return rollbackOnly_; }

private:
    void ensureOpen() const;
    void eachByCursor(const QString& sql, const Params& params, const std::function<void(const RowView&)>& fn);
    static constexpr int kCursorBatch = 2000;
    QString name_;
    Settings settings_;
    bool hasSettings_ = false;
    bool serverOnly_ = false;
    int depth_ = 0;
    bool rollbackOnly_ = false;
};

// All or nothing: rolled back unless commit() is called. Nested scopes on the
// same connection join the outermost one; an inner scope that ends without
// committing fails the whole transaction, so the outermost commit() then
// rolls back and throws.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& connection_;
    bool outermost_ = false;
    bool done_ = false;
};

// The value as it is bound: text right-trimmed, dates as YYYY-MM-DD text,
// date-times as YYYY-MM-DD HH:MM:SS text.
QVariant bindable(const QVariant& v);

// Database names are chosen by the operator and cannot be bound; only
// letters, digits and underscores are taken.
bool isValidDatabaseName(const QString& name);
QString sqliteFile(const Settings& settings, const QString& databaseName);

}  // namespace db
