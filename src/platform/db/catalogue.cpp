/*
 * Reads a database's tables, columns, keys and indexes from the back end's own catalogue into one
 * Catalogue value. readCatalogue picks the reader by the connection's backend; both readers file a
 * table under its lower-case name, which find() relies on, and keep the primary key's index out of
 * the index list. SQLite is asked table by table, PostgreSQL once for each kind of fact over the
 * whole schema. The result is a snapshot: later changes to the database show only in another read.
 */
#include "platform/db/catalogue.h"

#include <QSet>

namespace db {

namespace {

// Order and repeats are lost, which lets hasKey compare column lists as sets.
QSet<QString> lowered(const QStringList& names)
{
    QSet<QString> set;
    for (const QString& n : names)
        set.insert(n.toLower());
    return set;
}

void readSqlite(Connection& c, Catalogue& catalogue)
{
    for (const Row& t : c.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")) {
        StoredTable table;
        table.name = t.text(0);
        // SQLite's pk is a column's place in the primary key, counted from 1, or 0 outside it.
        // Columns arrive in table order, so the map sorts them by that place: A with pk 2 and B
        // with pk 1 give the key B, A.
        std::map<int, QString> key;
        for (const Row& r :
             c.query("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)", {table.name})) {
            StoredColumn col;
            col.name = r.text(0);
            col.type = r.text(1).toUpper();
            col.notNull = r.integer("notnull") != 0;
            col.defaultValue = r.text(3);
            if (r.integer("pk") > 0)
                key[r.integer("pk")] = col.name;
            table.columns.push_back(col);
        }
        for (const auto& [position, name] : key)
            table.primaryKey << name;
        for (const Row& r : c.query("SELECT name, \"unique\", origin FROM pragma_index_list(?)", {table.name})) {
            // The primary key was read from the columns above; indexes made by a UNIQUE constraint
            // or by CREATE INDEX have another origin and are kept.
            if (r.text(2) == "pk")
                continue;
            StoredIndex index;
            index.name = r.text(0);
            index.unique = r.integer("unique") != 0;
            for (const Row& k : c.query("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {index.name}))
                index.columns << k.text(0);
            table.indexes.push_back(index);
        }
        catalogue.tables()[table.name.toLower()] = std::move(table);
    }
}

// The order of the three reads matters: the columns create the tables, the second read drops the
// views, and the indexes are then attached only to what is left.
void readPostgres(Connection& c, Catalogue& catalogue)
{
    for (const Row& r : c.query(
             "SELECT table_name, column_name, udt_name, numeric_precision, numeric_scale, is_nullable, column_default "
             "FROM information_schema.columns WHERE table_schema = current_schema() "
             "ORDER BY table_name, ordinal_position")) {
        StoredTable& table = catalogue.tables()[r.text(0).toLower()];
        table.name = r.text(0);
        StoredColumn col;
        col.name = r.text(1);
        col.type = r.text(2);
        // A numeric declared without a precision has null here and keeps 0 and 0; NUMERIC(12,2)
        // gives 12 and 2.
        if (col.type == "numeric" && !r.isNull("numeric_precision")) {
            col.precision = r.integer("numeric_precision");
            col.scale = r.integer("numeric_scale");
        }
        col.notNull = r.text(5) == "NO";
        col.defaultValue = r.text(6);
        table.columns.push_back(col);
    }
    // Views have columns too; only tables are kept.
    const QSet<QString> tables = [&] {
        QSet<QString> set;
        for (const Row& r : c.query("SELECT table_name FROM information_schema.tables "
                                    "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'"))
            set.insert(r.text(0).toLower());
        return set;
    }();
    for (auto it = catalogue.tables().begin(); it != catalogue.tables().end();)
        it = tables.contains(it->first) ? std::next(it) : catalogue.tables().erase(it);

    QString lastIndex;
    // Points into the current table's index vector. A push_back may move that vector's elements,
    // so the pointer is taken again right after each one.
    StoredIndex* index = nullptr;
    for (const Row& r : c.query("SELECT t.relname, i.relname, ix.indisunique, ix.indisprimary, a.attname "
                                "FROM pg_index ix "
                                "JOIN pg_class t ON t.oid = ix.indrelid "
                                "JOIN pg_class i ON i.oid = ix.indexrelid "
                                "JOIN pg_namespace n ON n.oid = t.relnamespace "
                                "CROSS JOIN LATERAL unnest(ix.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord) "
                                "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum "
                                "WHERE n.nspname = current_schema() "
                                "ORDER BY t.relname, i.relname, k.ord")) {
        auto table = catalogue.tables().find(r.text(0).toLower());
        // An index can belong to a relation that was not kept, such as a materialized view.
        if (table == catalogue.tables().end())
            continue;
        const bool primary = r.value(3).toBool();
        if (primary) {
            table->second.primaryKey << r.text(4);
            continue;
        }
        const QString name = r.text(0) + "." + r.text(1);
        // The query gives one row for each indexed column, sorted so that an index's rows are
        // adjacent: rows (t, ix, a) and (t, ix, b) make one index ix with columns a, b.
        if (name != lastIndex) {
            lastIndex = name;
            table->second.indexes.push_back(StoredIndex{r.text(1), {}, r.value(2).toBool()});
            index = &table->second.indexes.back();
        }
        index->columns << r.text(4);
    }
}

}  // namespace

// The pointer returned leads into this table's own vector and holds only while that vector is
// unchanged.
const StoredColumn* StoredTable::column(const QString& n) const
{
    for (const auto& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const StoredIndex* StoredTable::index(const QString& n) const
{
    for (const auto& i : indexes)
        if (i.name.compare(n, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

bool StoredTable::hasKey(const QStringList& wanted) const
{
    const QSet<QString> set = lowered(wanted);
    // Without the emptiness test, an empty list would match a table that has no primary key. Order
    // does not count: a key on (A, B) answers for (b, a).
    if (!primaryKey.isEmpty() && lowered(primaryKey) == set)
        return true;
    for (const auto& i : indexes)
        if (i.unique && lowered(i.columns) == set)
            return true;
    return false;
}

const StoredTable* Catalogue::find(const QString& table) const
{
    const auto it = tables_.find(table.toLower());
    return it == tables_.end() ? nullptr : &it->second;
}

Catalogue readCatalogue(Connection& connection)
{
    Catalogue catalogue;
    if (connection.backend() == Backend::SQLite)
        readSqlite(connection, catalogue);
    else
        readPostgres(connection, catalogue);
    return catalogue;
}

}  // namespace db
