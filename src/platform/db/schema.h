#pragma once
// The base schema, declared in code table by table by the subsystem that owns
// each table, and turned into DDL for each back end.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {

enum class Type { Text, Integer, BigInt, Decimal, Real, Date, DateTime, Blob };

struct Column {
    QString name;
    Type type = Type::Text;
    int size = 0;   // text length or decimal precision
    int scale = 0;  // decimal places
    QVariant defaultValue;
    bool notNull = false;

    Column& withDefault(QVariant v)
    {
        defaultValue = std::move(v);
        return *this;
    }
    Column& required()
    {
        notNull = true;
        return *this;
    }
};

inline Column text(const QString& name, int size = 0)
{
    return Column{name, Type::Text, size, 0, {}, false};
}
inline Column integer(const QString& name)
{
    return Column{name, Type::Integer, 0, 0, {}, false};
}
inline Column bigint(const QString& name)
{
    return Column{name, Type::BigInt, 0, 0, {}, false};
}
inline Column decimal(const QString& name, int precision = 18, int scale = 2)
{
    return Column{name, Type::Decimal, precision, scale, {}, false};
}
inline Column real(const QString& name)
{
    return Column{name, Type::Real, 0, 0, {}, false};
}
inline Column date(const QString& name)
{
    return Column{name, Type::Date, 0, 0, {}, false};
}
inline Column dateTime(const QString& name)
{
    return Column{name, Type::DateTime, 0, 0, {}, false};
}
inline Column blob(const QString& name)
{
    return Column{name, Type::Blob, 0, 0, {}, false};
}

// An index of a table; a unique one also stands for a unique constraint.
struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct Table {
    QString name;
    std::vector<Column> columns;
    QStringList primaryKey;
    std::vector<Index> indexes;
    // Rows every new database starts with: column names and values.
    QStringList seedColumns;
    std::vector<QVariantList> seedRows;

    const Column* column(const QString& name) const;
};

// The schema's version, written by the attach into tblSchemaVersion and read
// by the updater. Raise it whenever a declaration changes.
constexpr int kSchemaVersion = 1;

// The registry of every table of the program.
class Schema {
public:
    static Schema& instance();
    // Adds a table; a table of the same name declared already is a fault of
    // the program (std::logic_error): a subsystem that widens another's table
    // says so with extend().
    void add(Table table);
    void add(std::vector<Table> tables);
    // Adds columns (and indexes) to a declared table.
    void extend(const QString& table, std::vector<Column> columns, std::vector<Index> indexes = {});
    const std::vector<Table>& tables() const { return tables_; }
    const Table* find(const QString& name) const;

private:
    std::vector<Table> tables_;
};

QString columnDdl(const Column& column, Backend backend);
// CREATE TABLE, then CREATE INDEX for each declared index.
QStringList createTableDdl(const Table& table, Backend backend);
QString createIndexDdl(const Table& table, const Index& index);

// The version stored in the database; 0 when none is stored.
int storedSchemaVersion(Connection& connection);

// Creates every declared table the database lacks and seeds the new ones;
// adds declared columns and indexes that an existing table lacks; records the
// schema version. One transaction.
void createMissing(Connection& connection, const Schema& schema = Schema::instance());

}  // namespace db
