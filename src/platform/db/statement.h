#pragma once
// Statements prepared once and run many times, forward-only reads that never
// copy a record per row, multi-row inserts, and pieces of SQL that carry their
// bound values with them.
#include "platform/db/connection.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3_stmt;
struct pg_result;

namespace db {

class DecimalTargets;
class StagedRows;
struct Fragment;

// Room for a short text bound to one placeholder of SQLite's own statement,
// kept until the statement is next bound.
using BindSlot = std::array<char, 16>;

// Column names of a result resolved to their positions once per statement,
// without regard to case.
class ColumnIndex {
public:
    void reset(const QSqlRecord& record);
    void reset(const QStringList& names);
    int indexOf(const QString& column) const { return byName_.value(column.toLower(), -1); }
    // The same for a name written in the code ("VSALARY"): found without
    // building a text, starting after the column found last, since a row is
    // mostly read in the order of its columns.
    int indexOf(const char* column) const;
    int count() const { return names_.size(); }
    const QString& name(int i) const { return names_.at(i); }

private:
    QHash<QString, int> byName_;
    QStringList names_;
    std::vector<QByteArray> latin_;  // the names as Latin-1, for indexOf(const char*)
    std::vector<int> first_;         // per column, the first column of its name
    mutable int next_ = 0;
};

// The current row of a forward read; valid only inside the callback that
// receives it. Reads by position are the fast path; reads by name look the
// position up in the statement's index. The row is QtSql's, or on SQLite the
// engine's own statement, read without building a QVariant per value.
class RowView {
public:
    RowView(const QSqlQuery& query, const ColumnIndex& index) : query_(&query), index_(index) {}
    RowView(sqlite3_stmt* native, const ColumnIndex& index) : native_(native), index_(index) {}
    RowView(const pg_result* result, int row, const ColumnIndex& index) : pg_(result), pgRow_(row), index_(index) {}

    int indexOf(const QString& column) const { return index_.indexOf(column); }
    int indexOf(const char* column) const { return index_.indexOf(column); }
    int count() const { return index_.count(); }
    QString columnName(int i) const { return index_.name(i); }

    QVariant value(int i) const;
    QVariant value(const QString& column) const;
    QVariant value(const char* column) const { return value(indexOf(column)); }
    bool isNull(int i) const;
    bool isNull(const QString& column) const { return isNull(indexOf(column)); }
    bool isNull(const char* column) const { return isNull(indexOf(column)); }
    // Text of the column; NULL gives "".
    QString text(int i) const;
    QString text(const QString& column) const { return text(indexOf(column)); }
    QString text(const char* column) const { return text(indexOf(column)); }
    // NULL gives 0.
    double number(int i) const;
    double number(const QString& column) const { return number(indexOf(column)); }
    double number(const char* column) const { return number(indexOf(column)); }
    int integer(int i) const;
    int integer(const QString& column) const { return integer(indexOf(column)); }
    int integer(const char* column) const { return integer(indexOf(column)); }
    qint64 integer64(int i) const;
    QDate date(int i) const { return toDate(value(i)); }
    QDate date(const QString& column) const { return toDate(value(column)); }
    QDate date(const char* column) const { return toDate(value(column)); }
    QDateTime dateTime(int i) const { return toDateTime(value(i)); }
    QDateTime dateTime(const QString& column) const { return toDateTime(value(column)); }
    QDateTime dateTime(const char* column) const { return toDateTime(value(column)); }
    // A full copy, for the rare row that must outlive the read.
    Row toRow() const;

private:
    const QSqlQuery* query_ = nullptr;
    sqlite3_stmt* native_ = nullptr;
    const pg_result* pg_ = nullptr;
    int pgRow_ = 0;
    const ColumnIndex& index_;
};

using RowFn = std::function<void(const RowView&)>;

// A statement prepared once on a connection and executed many times with
// values bound by position.
class Statement {
public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Runs the statement; returns the rows it changed.
    int execute(const Params& params = {});
    // The same with the values of several rows, one row's after another's
    // (a statement that writes many rows).
    int executeRows(const std::vector<Params>& rows);
    // Runs a query and hands each row to `fn`, reading forward only.
    void each(const Params& params, const RowFn& fn);
    // First column of the first row; an invalid QVariant when there is none.
    QVariant scalar(const Params& params = {});
    const QString& sql() const { return sql_; }

private:
    // A statement that `writes` and fails once sent is said as
    // sentWriteError says it.
    void run(const Params& params, bool writes = false);
    // QtSql's statement, prepared on the connection's session.
    void prepare();
    // Before the statement goes: a session the server ended while it sat
    // prepared is opened again (outside a transaction) and the statement
    // prepared again on the connection's session, inside a transaction or
    // not (or the server said out of reach, nothing sent).
    void onTheSession();
    // The engine's own statement: bound and stepped; true when a row is ready.
    bool runNative(const Params& params);
    bool runNative(const Params* rows, std::size_t count);
    Connection& connection_;
    QString sql_;
    QSqlQuery query_;
    quint64 session_ = 0;  // the session query_ was prepared on
    sqlite3_stmt* native_ = nullptr;
    // Per placeholder: the short texts bound without SQLite copying them.
    std::vector<BindSlot> slots_;
    ColumnIndex index_;
    bool indexed_ = false;
    std::shared_ptr<const DecimalTargets> decimals_;
};

// Inserts rows into one table, many rows per statement (as many as the
// driver's limit on bound values allows, at most kMaxRows), each statement
// prepared once; on PostgreSQL through COPY ... FROM STDIN on the
// connection's own session, kCopyRows rows per COPY. Declared decimals are
// fitted as an INSERT fits them. Rows are written when a statement is full
// and on flush(); rows still held when the object goes are dropped, so call
// flush() before committing. A row the database refuses fails with its text
// and the first value (the code) of the row.
class BulkInsert {
public:
    static constexpr int kMaxRows = 250;
    static constexpr int kCopyRows = 5000;
    static constexpr qsizetype kCopyBytes = 8 << 20;

    BulkInsert(Connection& connection, const QString& table, const QStringList& columns);
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    void add(const Params& row);
    // As add(), taking the row's values over rather than copying them.
    void add(Params&& row);
    void flush();
    // Rows written so far.
    qint64 written() const { return written_; }
    int rowsPerStatement() const { return rowsPerStatement_; }

private:
    void write(int rows);
    void copy();
    QString insertSql(int rows) const;
    Connection& connection_;
    QString table_;
    QStringList columns_;
    int rowsPerStatement_ = 1;
    std::vector<Params> pending_;  // each row's values, as given
    int pendingRows_ = 0;
    qint64 written_ = 0;
    std::unique_ptr<Statement> full_;
    std::unique_ptr<Statement> single_;
    // COPY: the rows' text, and each row's first value for messages.
    bool copying_ = false;
    QByteArray copyText_;
    QStringList copyKeys_;
    std::shared_ptr<const DecimalTargets> decimals_;
};

// Updates many rows of one table, each found by its key columns and a
// condition shared by all (`condition`, with its values, on columns of the
// table that are neither updated nor keys). On PostgreSQL the new values go by COPY into a temporary table of
// the same columns and reach the table by one UPDATE ... FROM per batch of
// kRows; elsewhere one prepared UPDATE per row. Each key is to be given once
// per batch. Declared decimals are fitted as the UPDATE's own values would
// be. Rows are written when a batch is full and on flush(); call flush()
// before anything reads the table again, and before committing.
class BulkUpdate {
public:
    static constexpr int kRows = 5000;

    // `conditionColumns`: the columns `condition` names, which with `keys`
    // find the rows to change.
    BulkUpdate(Connection& connection, const QString& table, const QStringList& columns, const QStringList& keys,
               const Fragment& condition, const QStringList& conditionColumns);
    ~BulkUpdate();
    BulkUpdate(const BulkUpdate&) = delete;
    BulkUpdate& operator=(const BulkUpdate&) = delete;

    // The new values of `columns`, then the values of `keys`.
    void add(const Params& row);
    void flush();

private:
    Connection& connection_;
    QString table_;
    QStringList columns_, keys_;
    Params conditionValues_;
    QString updateSql_;  // the one-row statement
    std::unique_ptr<Statement> single_;
    std::unique_ptr<StagedRows> staged_;
    QString fromSql_;
    std::shared_ptr<const DecimalTargets> decimals_;
};

// A piece of SQL (a condition) with the values its placeholders take, in
// order. Pieces compose without any value ever becoming SQL text.
struct Fragment {
    QString sql;
    Params params;

    // Every row / no row.
    static Fragment all();
    static Fragment none();
    // "column = ?".
    static Fragment eq(const QString& column, const QVariant& value);
    // The one way a stored day is compared with a day or a range of days.
    // A day another program stored with its time of day ("2026-01-26
    // 00:00:00") is that day too: "column = ?", "column <= ?" and
    // "column > ?" compare it on SQLite as the longer text it is, so every
    // bound is a day's own text, the least of that day's date-times.
    // The rows from `first` to `last`: "column >= ? AND column < ?" with the
    // day after `last`.
    static Fragment inDays(const QString& column, const QDate& first, const QDate& last);
    // The rows whose `column` falls on `day`.
    static Fragment onDay(const QString& column, const QDate& day);
    // The rows on or before `day`: "column < ?" with the day after.
    static Fragment untilDay(const QString& column, const QDate& day);
    // The rows after `day`: "column >= ?" with the day after.
    static Fragment afterDay(const QString& column, const QDate& day);
    // "column IN (?,?,...)"; an empty list matches nothing.
    static Fragment in(const QString& column, const QVariantList& values);
    static Fragment in(const QString& column, const QStringList& values);

    bool isAll() const { return sql == QLatin1String("1=1"); }
    bool isNone() const { return sql == QLatin1String("1=0"); }
};

Fragment operator&&(const Fragment& a, const Fragment& b);
Fragment operator||(const Fragment& a, const Fragment& b);
Fragment operator!(const Fragment& a);

}  // namespace db
