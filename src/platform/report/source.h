#pragma once
// The data source of a template (a main table and joined tables, declared as
// structure, never as SQL) checked against the database, and the one query
// of a run built from it.
#include "platform/db/connection.h"
#include "platform/report/selection.h"

#include <QString>
#include <utility>
#include <vector>

namespace report {

struct JoinSpec {
    QString table;
    QString toTable;  // the table it joins to; empty = the main table
    bool left = false;
    std::vector<std::pair<QString, QString>> columns;  // (column of toTable, column of table)
    int line = 0;
};

struct DataSourceSpec {
    QString mainTable;
    std::vector<JoinSpec> joins;
    int line = 0;
};

// The tables a template names and the tables the run reads instead: the
// second pay book's twins ("pay_master" -> "pay_masterd").
using TableMap = std::vector<std::pair<QString, QString>>;

class SourceTables {
public:
    // Throws SyntaxError(line, ...) for a table or join column the database
    // does not have.
    SourceTables(db::Connection& connection, const DataSourceSpec& spec, const TableMap& map);

    // The table by the template's name, or by the name the map gives it
    // ("PAY_MASTERd" finds pay_master in the second book); -1 when neither.
    int find(const QString& name) const;
    // The column as the database names it; empty when there is none.
    QString column(int table, const QString& name) const;
    // "tN.COLUMN" for the statement; throws SyntaxError(position) otherwise.
    QString sqlColumn(const QString& table, const QString& column, int position) const;
    QString fromClause() const { return from_; }
    int count() const { return int(tables_.size()); }

private:
    struct Table {
        QString declared;
        QString actual;
        QStringList columns;
    };
    std::vector<Table> tables_;
    QString from_;
};

}  // namespace report
