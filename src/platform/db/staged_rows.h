#pragma once
// Rows on their way to a table through a temporary table of the same column
// types, written there by COPY and moved on by one statement per batch: the
// PostgreSQL road of the bulk updates and merges.
#include "platform/db/statement.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace db {

class StagedRows {
public:
    // A temporary table named `prefix`_N with the types of `columns` of
    // `table`, and nothing else: no key, no constraint, no default.
    // `matchColumns` are the columns of `table` the statements find its rows
    // by; their statistics are brought up to date before the first statement
    // where that needs no wait (Connection::refreshStatistics), and where it
    // would, every statement is planned without nested loops.
    StagedRows(Connection& connection, const QString& prefix, const QString& table, const QStringList& columns,
               const QStringList& matchColumns);
    // Drops the temporary table (a failed transaction has taken it already).
    ~StagedRows();
    StagedRows(const StagedRows&) = delete;
    StagedRows& operator=(const StagedRows&) = delete;

    const QString& name() const { return name_; }
    int pending() const { return pending_; }

    // One row for `columns`. A refusal names `table`, never the staging
    // table the operator never saw.
    void add(const Params& row);
    // Writes what is held, runs `sql` (which reads the staging table) with
    // `params`, and empties the staging table. Nothing held: nothing runs.
    void apply(const QString& sql, const Params& params = {});

private:
    Connection& connection_;
    QString table_, name_;
    QStringList matchColumns_;
    std::unique_ptr<BulkInsert> rows_;
    int pending_ = 0;
    bool planned_ = false;  // whether the statistics were seen to
    bool statisticsFresh_ = false;
};

}  // namespace db
