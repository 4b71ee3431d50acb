#pragma once
// What a database holds, read from the back end's own catalogue: its tables,
// their columns with types and defaults, keys and indexes. The schema updater
// compares it with the declaration; names match without regard to case.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace db {

struct StoredColumn {
    QString name;
    QString type;       // as the back end names it: "NUMERIC", "citext", "numeric", ...
    int precision = 0;  // PostgreSQL numeric only; 0 when the column has none
    int scale = 0;
    bool notNull = false;
    QString defaultValue;  // the default's text as the back end keeps it; empty when none
};

struct StoredIndex {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct StoredTable {
    QString name;
    std::vector<StoredColumn> columns;
    QStringList primaryKey;
    std::vector<StoredIndex> indexes;  // the primary key's own index not among them

    const StoredColumn* column(const QString& name) const;
    // Whether the primary key or a unique index covers exactly these columns.
    bool hasKey(const QStringList& columns) const;
    const StoredIndex* index(const QString& name) const;
};

class Catalogue {
public:
    const StoredTable* find(const QString& table) const;
    // By lower-case name.
    const std::map<QString, StoredTable>& tables() const { return tables_; }
    std::map<QString, StoredTable>& tables() { return tables_; }

private:
    std::map<QString, StoredTable> tables_;
};

Catalogue readCatalogue(Connection& connection);

}  // namespace db
