/*
 * Checks the declared tables and join columns against the database and builds the FROM clause as
 * it goes. A table's index in tables_ is also its alias: the main table is t0 and the joins are
 * t1, t2 and so on in declared order. sqlColumn later writes those same aliases, so the order of
 * tables_ must not change once from_ is built. The connection is used only during construction.
 */
#include "platform/report/source.h"

#include "platform/report/errors.h"

namespace report {

namespace {

// The first entry that matches in any case wins; a table the map does not name is read under its
// own name.
QString mapped(const QString& table, const TableMap& map)
{
    for (const auto& [first, actual] : map) {
        if (first.compare(table, Qt::CaseInsensitive) == 0)
            return actual;
    }
    return table;
}

}  // namespace

SourceTables::SourceTables(db::Connection& connection, const DataSourceSpec& spec, const TableMap& map)
{
    auto add = [&](const QString& declared, int line) {
        const QString actual = mapped(declared, map);
        // Checks the mapped name, the one the SQL will use, and does so before asking for the
        // table's columns.
        if (!connection.tableExists(actual))
            throw SyntaxError(line, QStringLiteral("The table %1 is not in the database").arg(actual));
        tables_.push_back({declared, actual, connection.columns(actual)});
    };
    add(spec.mainTable, spec.line);
    from_ = tables_[0].actual + " t0";
    for (const JoinSpec& join : spec.joins) {
        if (find(join.table) >= 0)
            throw SyntaxError(join.line, QStringLiteral("The table %1 is joined twice").arg(join.table));
        // Looked up before the new table is added, so a join can reach back only to the main table
        // or an earlier join, not to itself.
        const int to = join.toTable.isEmpty() ? 0 : find(join.toTable);
        if (to < 0)
            throw SyntaxError(join.line, QStringLiteral("The table %1 is not joined before").arg(join.toTable));
        add(join.table, join.line);
        const int self = int(tables_.size()) - 1;
        QStringList on;
        for (const auto& [left, right] : join.columns) {
            // column() gives back the database's own spelling, so the template's text for a column
            // does not enter the SQL.
            const QString a = column(to, left), b = column(self, right);
            if (a.isEmpty() || b.isEmpty())
                throw SyntaxError(join.line, QStringLiteral("The join column %1 is not in the table %2")
                                                 .arg(a.isEmpty() ? left : right,
                                                      a.isEmpty() ? tables_[size_t(to)].actual : join.table));
            // For a first join to the main table on dept=code this gives t0.DEPT = t1.CODE, if the
            // database spells them in capitals.
            on << QStringLiteral("t%1.%2 = t%3.%4").arg(to).arg(a).arg(self).arg(b);
        }
        if (on.isEmpty())
            throw SyntaxError(join.line, QStringLiteral("The join to %1 names no columns").arg(join.table));
        from_ += QStringLiteral(" %1 JOIN %2 t%3 ON ")
                     .arg(join.left ? QStringLiteral("LEFT") : QStringLiteral("INNER"), tables_.back().actual)
                     .arg(self) +
                 on.join(QStringLiteral(" AND "));
    }
}

int SourceTables::find(const QString& name) const
{
    // Declared and actual names both count, and the earliest table wins. The index returned is the
    // number of the alias.
    for (size_t i = 0; i < tables_.size(); ++i) {
        if (tables_[i].declared.compare(name, Qt::CaseInsensitive) == 0 ||
            tables_[i].actual.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// table must be an index that find() gave, not its -1; it is not checked here.
QString SourceTables::column(int table, const QString& name) const
{
    for (const QString& c : tables_[size_t(table)].columns) {
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return {};
}

QString SourceTables::sqlColumn(const QString& table, const QString& name, int position) const
{
    const int t = find(table);
    if (t < 0)
        throw SyntaxError(position, QStringLiteral("The table %1 is not in the report's data").arg(table));
    const QString c = column(t, name);
    if (c.isEmpty())
        throw SyntaxError(
            position,
            QStringLiteral("The field {%1.%2} is not in the table %3").arg(table, name, tables_[size_t(t)].actual));
    return QStringLiteral("t%1.%2").arg(t).arg(c);
}

}  // namespace report
