#include "platform/db/bulk_merge.h"

#include "platform/db/copy_text.h"
#include "platform/db/decimal_columns.h"

namespace db {

namespace {

// A temporary table with the columns' types and nothing else, for rows on
// their way to `table`.
QString stagingTable(Connection& connection, const QString& table, const QStringList& columns)
{
    static int counter = 0;
    const QString name = QStringLiteral("payroll_bulk_merge_%1").arg(++counter);
    connection.execute(QStringLiteral("CREATE TEMPORARY TABLE ") + name + QStringLiteral(" AS SELECT ") +
                       columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table +
                       QStringLiteral(" WHERE 1=0"));
    return name;
}

void dropStaging(Connection& connection, const QString& name)
{
    try {
        connection.execute(QStringLiteral("DROP TABLE IF EXISTS ") + name);
    } catch (const Error&) {
        // A failed transaction takes the table with it.
    }
}

bool copies(Connection& connection)
{
    return connection.backend() == Backend::PostgreSQL && connection.nativePg();
}

}  // namespace

BulkUpsert::BulkUpsert(Connection& connection, const QString& table, const QStringList& columns, const QString& key)
    : connection_(connection), table_(table), columns_(columns)
{
    keyIndex_ = int(columns_.indexOf(key));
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
    decimals_ = DecimalTargets::of(single);
    staging_ = stagingTable(connection_, table_, columns_);
    mergeSql_ = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") + list + QStringLiteral(") SELECT ") +
                list + QStringLiteral(" FROM ") + staging_ + conflict;
    // The key goes first, so a refused row is named by it.
    QStringList staged = columns_;
    staged.move(keyIndex_, 0);
    staged_ = std::make_unique<BulkInsert>(connection_, staging_, staged);
}

BulkUpsert::~BulkUpsert()
{
    if (!staging_.isEmpty())
        dropStaging(connection_, staging_);
}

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
    if (batchKeys_.contains(key))
        flush();
    batchKeys_.insert(key);
    Params staged;
    staged.reserve(row.size());
    staged << row.at(keyIndex_);
    for (int i = 0; i < row.size(); ++i) {
        if (i != keyIndex_)
            staged << (decimals_ ? decimals_->fit(i, row.at(i)) : row.at(i));
    }
    try {
        staged_->add(staged);
    } catch (const Error& e) {
        throw namingTarget(e, staging_, table_);
    }
    if (++pending_ >= kRows)
        flush();
}

void BulkUpsert::flush()
{
    if (!staged_ || pending_ == 0)
        return;
    try {
        staged_->flush();
    } catch (const Error& e) {
        throw namingTarget(e, staging_, table_);
    }
    connection_.execute(mergeSql_);
    connection_.execute(QStringLiteral("TRUNCATE ") + staging_);
    pending_ = 0;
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
    const QString staging = stagingTable(connection, table, {key});
    try {
        BulkInsert staged(connection, staging, {key});
        for (const QString& k : keys)
            staged.add({k});
        staged.flush();
        connection.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" USING ") + staging +
                           QStringLiteral(" S WHERE ") + table + QLatin1Char('.') + key + QStringLiteral(" = S.") +
                           key);
    } catch (...) {
        dropStaging(connection, staging);
        throw;
    }
    dropStaging(connection, staging);
}

}  // namespace db
