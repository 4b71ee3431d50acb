#pragma once
// Makes many rows of one table equal to given rows by their key: rows
// written over or added, and rows removed by key. On PostgreSQL the values go
// by COPY into a temporary table of the same columns and reach the table by
// one statement per batch; elsewhere through one prepared statement per row.
#include "platform/db/statement.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {

class DecimalTargets;
class StagedRows;

// Writes rows by their key: a row whose key the table holds (as codes match,
// without regard to case) is written over in `columns`, the key's spelling
// included; another is added, with the table's defaults in the other
// columns; a key given twice is written twice, the later row winning. Declared decimals are fitted as an
// INSERT fits them. Rows are written when a batch is full and on flush();
// call flush() before anything reads the table again, and before committing.
// A row the database refuses fails with its text, the table and the row's
// key.
class BulkUpsert {
public:
    static constexpr int kRows = 5000;

    // `key` is one of `columns` and has a unique index of its own.
    BulkUpsert(Connection& connection, const QString& table, const QStringList& columns, const QString& key);
    ~BulkUpsert();
    BulkUpsert(const BulkUpsert&) = delete;
    BulkUpsert& operator=(const BulkUpsert&) = delete;

    void add(const Params& row);
    void flush();

private:
    Connection& connection_;
    QString table_;
    QStringList columns_;
    int keyIndex_ = 0;
    std::unique_ptr<Statement> single_;
    std::unique_ptr<StagedRows> staged_;
    QString mergeSql_;
    QSet<QString> batchKeys_;
    std::shared_ptr<const DecimalTargets> decimals_;
};

// Deletes the rows of `table` whose `key` column holds one of `keys` (as
// codes match).
void deleteByKeys(Connection& connection, const QString& table, const QString& key, const QStringList& keys);

}  // namespace db
