#include "platform/db/schema.h"

#include <stdexcept>

namespace db {

const Column* Table::column(const QString& n) const
{
    for (const auto& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

Schema& Schema::instance()
{
    static Schema schema;
    return schema;
}

void Schema::add(Table table)
{
    if (find(table.name))
        throw std::logic_error("The table " + table.name.toStdString() + " is declared twice.");
    tables_.push_back(std::move(table));
}

void Schema::extend(const QString& name, std::vector<Column> columns, std::vector<Index> indexes)
{
    for (auto& t : tables_) {
        if (t.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (auto& c : columns) {
            if (t.column(c.name))
                throw std::logic_error("The column " + name.toStdString() + "." + c.name.toStdString() +
                                       " is declared twice.");
            t.columns.push_back(std::move(c));
        }
        for (auto& i : indexes)
            t.indexes.push_back(std::move(i));
        return;
    }
    throw std::logic_error("The table " + name.toStdString() + " to extend is not declared.");
}

void Schema::add(std::vector<Table> tables)
{
    for (auto& t : tables)
        add(std::move(t));
}

const Table* Schema::find(const QString& name) const
{
    for (const auto& t : tables_)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

namespace {
QString literal(const QVariant& v, Type type)
{
    if (type == Type::Text || type == Type::Date || type == Type::DateTime) {
        QString s = v.toString();
        s.replace("'", "''");
        return "'" + s + "'";
    }
    return QString::number(v.toDouble(), 'g', 15);
}
}  // namespace

QString columnDdl(const Column& c, Backend backend)
{
    QString type;
    const bool pg = backend == Backend::PostgreSQL;
    switch (c.type) {
        case Type::Text:
            type = pg ? "citext" : "TEXT COLLATE NOCASE";
            break;
        case Type::Integer:
            type = "INTEGER";
            break;
        case Type::BigInt:
            type = pg ? "BIGINT" : "INTEGER";
            break;
        case Type::Decimal:
            type = pg ? QString("NUMERIC(%1,%2)").arg(c.size > 0 ? c.size : 18).arg(c.scale) : "NUMERIC";
            break;
        case Type::Real:
            type = pg ? "DOUBLE PRECISION" : "REAL";
            break;
        case Type::Date:
            type = pg ? "DATE" : "TEXT";
            break;
        case Type::DateTime:
            type = pg ? "TIMESTAMP" : "TEXT";
            break;
        case Type::Blob:
            type = pg ? "BYTEA" : "BLOB";
            break;
    }
    QString ddl = c.name + " " + type;
    if (c.notNull)
        ddl += " NOT NULL";
    if (c.defaultValue.isValid())
        ddl += " DEFAULT " + literal(c.defaultValue, c.type);
    return ddl;
}

QStringList createTableDdl(const Table& t, Backend backend)
{
    QStringList parts;
    for (const auto& c : t.columns)
        parts << columnDdl(c, backend);
    if (!t.primaryKey.isEmpty())
        parts << "PRIMARY KEY (" + t.primaryKey.join(", ") + ")";
    QStringList ddl{"CREATE TABLE " + t.name + " (\n  " + parts.join(",\n  ") + "\n)"};
    for (const auto& i : t.indexes)
        ddl << createIndexDdl(t, i);
    return ddl;
}

QString createIndexDdl(const Table& t, const Index& i)
{
    return QString("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
        .arg(i.unique ? "UNIQUE " : "", i.name, t.name, i.columns.join(", "));
}

namespace {
const char* const kVersionTable = "tblSchemaVersion";

void writeVersion(Connection& connection)
{
    if (!connection.tableExists(kVersionTable))
        connection.execute(QString("CREATE TABLE %1 (Version INTEGER NOT NULL)").arg(kVersionTable));
    connection.execute(QString("DELETE FROM %1").arg(kVersionTable));
    connection.execute(QString("INSERT INTO %1 (Version) VALUES (?)").arg(kVersionTable), {kSchemaVersion});
}
}  // namespace

int storedSchemaVersion(Connection& connection)
{
    if (!connection.tableExists(kVersionTable))
        return 0;
    return connection.scalar(QString("SELECT MAX(Version) FROM %1").arg(kVersionTable)).toInt();
}

void createMissing(Connection& connection, const Schema& schema)
{
    if (connection.backend() == Backend::PostgreSQL)
        connection.execute("CREATE EXTENSION IF NOT EXISTS citext");
    Transaction tx(connection);
    for (const auto& t : schema.tables()) {
        if (!connection.tableExists(t.name)) {
            for (const auto& stmt : createTableDdl(t, connection.backend()))
                connection.execute(stmt);
            if (!t.seedRows.empty()) {
                QStringList marks;
                for (int i = 0; i < t.seedColumns.size(); ++i)
                    marks << "?";
                const QString insert =
                    "INSERT INTO " + t.name + " (" + t.seedColumns.join(", ") + ") VALUES (" + marks.join(", ") + ")";
                for (const auto& row : t.seedRows)
                    connection.execute(insert, row);
            }
            continue;
        }
        const QStringList have = connection.columns(t.name);
        for (const auto& c : t.columns) {
            if (!have.contains(c.name, Qt::CaseInsensitive))
                connection.execute("ALTER TABLE " + t.name + " ADD COLUMN " + columnDdl(c, connection.backend()));
        }
        for (const auto& i : t.indexes)
            connection.execute(createIndexDdl(t, i));
    }
    writeVersion(connection);
    tx.commit();
}

}  // namespace db
