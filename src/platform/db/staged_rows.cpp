#include "platform/db/staged_rows.h"

#include "platform/db/copy_text.h"

#include <atomic>

namespace db {

StagedRows::StagedRows(Connection& connection, const QString& prefix, const QString& table, const QStringList& columns,
                       const QStringList& matchColumns)
    : connection_(connection), table_(table), matchColumns_(matchColumns)
{
    static std::atomic<int> counter{0};
    name_ = prefix + QStringLiteral("_%1").arg(++counter);
    connection_.execute(QStringLiteral("CREATE TEMPORARY TABLE ") + name_ + QStringLiteral(" AS SELECT ") +
                        columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table_ +
                        QStringLiteral(" WHERE 1=0"));
    rows_ = std::make_unique<BulkInsert>(connection_, name_, columns);
}

StagedRows::~StagedRows()
{
    rows_.reset();
    try {
        connection_.execute(QStringLiteral("DROP TABLE IF EXISTS ") + name_);
    } catch (const Error&) {
        // A failed transaction takes the table with it.
    }
}

void StagedRows::add(const Params& row)
{
    try {
        rows_->add(row);
    } catch (const Error& e) {
        throw namingTarget(e, name_, table_);
    }
    ++pending_;
}

void StagedRows::apply(const QString& sql, const Params& params)
{
    if (pending_ == 0)
        return;
    try {
        rows_->flush();
    } catch (const Error& e) {
        throw namingTarget(e, name_, table_);
    }
    // The target is often filled a moment ago in this very transaction (the
    // month captured, then priced), while its statistics may still describe
    // it as it stood before: a month of no rows. Planned on those, the join
    // scans every staged row for every row of the month, comparing texts
    // without regard to case: minutes per batch at a hundred thousand rows,
    // and only when the server happened to analyse the table while it was
    // empty. Fresh figures make it a hash join or an index probe per row.
    // When they cannot be had without waiting for another workstation, the
    // statement is kept from nested loops instead: a hash or merge join
    // reads each side once whatever the figures say.
    if (!planned_) {
        planned_ = true;
        statisticsFresh_ = matchColumns_.isEmpty() || connection_.refreshStatistics(table_, matchColumns_);
    }
    {
        const WithoutNestedLoops planned(connection_, !statisticsFresh_);
        connection_.execute(sql, params);
    }
    connection_.execute(QStringLiteral("TRUNCATE ") + name_);
    pending_ = 0;
}

}  // namespace db
