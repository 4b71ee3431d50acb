/*
 * Writes or deletes many rows by key in one of two ways, chosen by copies(). With a native
 * PostgreSQL handle, add() stages rows and flush() merges the batch with one INSERT ... ON
 * CONFLICT; otherwise add() runs a prepared statement at once and flush() has nothing to do. A
 * constructed BulkUpsert holds either single_ or staged_, not both, and its methods branch on
 * that. deleteByKeys makes the same choice for a single call.
 */
#include "platform/db/bulk_merge.h"

#include "platform/db/decimal_columns.h"
#include "platform/db/staged_rows.h"

namespace db {

namespace {

// A PostgreSQL connection whose native handle was not found answers false too, and its rows then
// go one by one.
bool copies(Connection& connection)
{
    return connection.backend() == Backend::PostgreSQL && connection.nativePg();
}

}  // namespace

BulkUpsert::BulkUpsert(Connection& connection, const QString& table, const QStringList& columns, const QString& key)
    : connection_(connection), table_(table), columns_(columns)
{
    keyIndex_ = int(columns_.indexOf(key));
    // The match is case-sensitive, so the key must be spelt as it is in the column list.
    if (keyIndex_ < 0)
        throw Error(QStringLiteral("The key %1 is not among the columns written to %2.").arg(key, table));
    QStringList marks, updates;
    for (const QString& c : columns_) {
        marks << QStringLiteral("?");
        updates << c + QStringLiteral(" = excluded.") + c;
    }
    const QString list = columns_.join(QStringLiteral(", "));
    const QString conflict = QStringLiteral(" ON CONFLICT (") + key + QStringLiteral(") DO UPDATE SET ") +
                             updates.join(QStringLiteral(", "));
    const QString single = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") + list +
                           QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')') +
                           conflict;
    if (!copies(connection_)) {
        single_ = std::make_unique<Statement>(connection_, single);
        return;
    }
    // Read from the single-row INSERT, so positions follow columns_, the order add() gets its
    // values in, not the staged order.
    decimals_ = DecimalTargets::of(single);
    // The key goes first, so a refused row is named by it.
    QStringList staged = columns_;
    staged.move(keyIndex_, 0);
    // The conflict is found through the key's unique index, never by a join.
    staged_ =
        std::make_unique<StagedRows>(connection_, QStringLiteral("payroll_bulk_merge"), table_, staged, QStringList{});
    mergeSql_ = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") + list + QStringLiteral(") SELECT ") +
                list + QStringLiteral(" FROM ") + staged_->name() + conflict;
}

BulkUpsert::~BulkUpsert() = default;

void BulkUpsert::add(const Params& row)
{
    if (row.size() != columns_.size())
        throw Error(
            QStringLiteral("%1 values given for %2 columns of %3.").arg(row.size()).arg(columns_.size()).arg(table_));
    if (single_) {
        single_->execute(row);
        return;
    }
    // A key given again in the batch: the earlier row goes first, so the
    // later one wins as it would row by row.
    const QString key = toText(row.at(keyIndex_)).trimmed().toUpper();
    // PostgreSQL refuses an INSERT ... ON CONFLICT DO UPDATE that touches one row twice, so "ab"
    // and "AB" may not share a batch. The new key is inserted after the flush, which empties the
    // set.
    if (batchKeys_.contains(key))
        flush();
    batchKeys_.insert(key);
    Params staged;
    staged.reserve(row.size());
    // With columns A, K, B and key K, a row (1, x, 2) is staged as (x, 1, 2).
    staged << row.at(keyIndex_);
    for (int i = 0; i < row.size(); ++i) {
        if (i != keyIndex_)
            staged << (decimals_ ? decimals_->fit(i, row.at(i)) : row.at(i));
    }
    staged_->add(staged);
    if (staged_->pending() >= kRows)
        flush();
}

void BulkUpsert::flush()
{
    if (!staged_)
        return;
    staged_->apply(mergeSql_);
    batchKeys_.clear();
}

void deleteByKeys(Connection& connection, const QString& table, const QString& key, const QStringList& keys)
{
    if (keys.isEmpty())
        return;
    if (!copies(connection)) {
        Statement remove(connection, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + key +
                                         QStringLiteral(" = ?"));
        for (const QString& k : keys)
            remove.execute({k});
        return;
    }
    // The delete joins on the key, so the key is also given in the last list, which the upsert
    // leaves empty.
    StagedRows staged(connection, QStringLiteral("payroll_bulk_merge"), table, {key}, {key});
    for (const QString& k : keys)
        staged.add({k});
    staged.apply(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" USING ") + staged.name() +
                 QStringLiteral(" S WHERE ") + table + QLatin1Char('.') + key + QStringLiteral(" = S.") + key);
}

}  // namespace db
