#include "platform/db/schema.h"

#include "platform/db/catalogue.h"
#include "platform/db/waiting.h"
#include "platform/db/work_lock.h"

#include <algorithm>
#include <stdexcept>

namespace db {

Table makeTable(const QString& name, std::vector<Column> columns, QStringList primaryKey)
{
    Table t;
    t.name = name;
    t.columns = std::move(columns);
    t.primaryKey = std::move(primaryKey);
    return t;
}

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

void Schema::repair(int version, const QString& what, RepairFn apply)
{
    if (version < 1 || version > kSchemaVersion)
        throw std::logic_error("The repair \"" + what.toStdString() + "\" names a version the program does not have.");
    repairs_.push_back(Repair{version, what, std::move(apply)});
}

namespace {
void writeVersion(Connection& connection)
{
    if (!connection.tableExists(kSchemaVersionTable))
        connection.execute(QString("CREATE TABLE %1 (Version INTEGER NOT NULL)").arg(kSchemaVersionTable));
    connection.execute(QString("DELETE FROM %1").arg(kSchemaVersionTable));
    connection.execute(QString("INSERT INTO %1 (Version) VALUES (?)").arg(kSchemaVersionTable), {kSchemaVersion});
}

void seed(Connection& connection, const Table& t)
{
    if (t.seedRows.empty())
        return;
    QStringList marks;
    for (int i = 0; i < t.seedColumns.size(); ++i)
        marks << "?";
    const QString insert =
        "INSERT INTO " + t.name + " (" + t.seedColumns.join(", ") + ") VALUES (" + marks.join(", ") + ")";
    for (const auto& row : t.seedRows)
        connection.execute(insert, row);
}

// A column added to a table that may hold rows: a required column with no
// default could not take a value for them, so it comes without NOT NULL.
QString addedColumnDdl(const Column& c, Backend backend)
{
    if (!c.notNull || c.defaultValue.isValid())
        return columnDdl(c, backend);
    Column loose = c;
    loose.notNull = false;
    return columnDdl(loose, backend);
}

// What brings one existing table to its declaration: nothing when it is as
// declared. Every name comes from the declaration.
QStringList alignment(const Table& t, const StoredTable& stored, Backend backend)
{
    QStringList statements;
    for (const auto& c : t.columns) {
        const StoredColumn* have = stored.column(c.name);
        if (!have) {
            statements << "ALTER TABLE " + t.name + " ADD COLUMN " + addedColumnDdl(c, backend);
            continue;
        }
        // A decimal narrower than declared is widened, never narrowed: the
        // digits on either side of the point are each the larger of the two.
        if (backend == Backend::PostgreSQL && c.type == Type::Decimal && have->precision > 0) {
            const int declaredPrecision = c.size > 0 ? c.size : 18;
            const int whole = std::max(declaredPrecision - c.scale, have->precision - have->scale);
            const int scale = std::max(c.scale, have->scale);
            if (whole + scale != have->precision || scale != have->scale)
                statements << QString("ALTER TABLE %1 ALTER COLUMN %2 TYPE NUMERIC(%3,%4)")
                                  .arg(t.name, c.name)
                                  .arg(whole + scale)
                                  .arg(scale);
        }
    }
    if (!t.primaryKey.isEmpty() && !stored.hasKey(t.primaryKey)) {
        if (backend == Backend::PostgreSQL && stored.primaryKey.isEmpty())
            statements << "ALTER TABLE " + t.name + " ADD PRIMARY KEY (" + t.primaryKey.join(", ") + ")";
        else if (!stored.index(t.name + "_key"))
            statements << createIndexDdl(t, Index{t.name + "_key", t.primaryKey, true});
    }
    // Building an index, even one that exists, holds the table against
    // every writer until the run commits: only a missing one is built.
    for (const auto& i : t.indexes)
        if (!stored.index(i.name))
            statements << createIndexDdl(t, i);
    return statements;
}

// Whether the database holds every declared table as declared.
bool asDeclared(const Catalogue& catalogue, const Schema& schema, Backend backend)
{
    for (const auto& t : schema.tables()) {
        const StoredTable* stored = catalogue.find(t.name);
        if (!stored || !alignment(t, *stored, backend).isEmpty())
            return false;
    }
    return true;
}

// Runs one step of the run (a table brought to its declaration, a repair).
// On PostgreSQL a lock that another session holds (a run on another
// workstation writing the table) is waited for in short tries: the step is
// undone after each and `keepWaiting` asked before the next, so that the
// operator sees the wait and can stop it. On SQLite the database's write
// lock, taken first in the run, has done the waiting.
void runStep(Connection& connection, const std::function<void()>& step, const std::function<bool()>& keepWaiting)
{
    if (connection.backend() != Backend::PostgreSQL) {
        step();
        return;
    }
    const QString tryFor = QString::number(kWaitPollMs) + QStringLiteral("ms");
    const bool done = waitInTries(
        [&] {
            Savepoint attempt(connection);
            const QVariant before = connection.scalar(QStringLiteral("SELECT current_setting('lock_timeout')"));
            connection.execute(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"), {tryFor});
            try {
                step();
            } catch (const Error& e) {
                if (e.code() != kLockNotAvailable)
                    throw;
                attempt.rollback();
                return false;
            }
            connection.execute(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"), {before});
            attempt.release();
            return true;
        },
        keepWaiting);
    if (!done)
        throw UpgradeStopped();
}

}  // namespace

WorkLock schemaLock(LockMode mode)
{
    return WorkLock{QStringLiteral("schema update"), 0, mode};
}

int storedSchemaVersion(Connection& connection)
{
    if (!connection.tableExists(kSchemaVersionTable))
        return 0;
    return connection.scalar(QString("SELECT MAX(Version) FROM %1").arg(kSchemaVersionTable)).toInt();
}

UpgradeRun upgrade(Connection& connection, const Schema& schema, const UpgradeOptions& options)
{
    UpgradeRun run;
    run.fromVersion = storedSchemaVersion(connection);
    if (run.fromVersion > kSchemaVersion)
        throw NewerDatabase();
    const Backend backend = connection.backend();
    // A database of this version that holds every table as declared is left
    // as it is: not a statement that changes or locks a table, so that
    // "Updates" beside another workstation's run neither waits for it nor
    // holds up a third workstation's writes.
    int total = 0;
    int done = 0;
    const std::function<bool()> keepWaiting =
        options.waiting ? options.waiting
                        : std::function<bool()>([&] { return !options.progress || options.progress(done, total); });
    // What a transaction of the run asks while it waits to begin (SQLite's
    // write lock held by another workstation).
    const auto waitOrStop = [&] {
        if (!keepWaiting())
            throw UpgradeStopped();
        return true;
    };
    if (run.fromVersion == kSchemaVersion && asDeclared(readCatalogue(connection), schema, backend)) {
        if (options.finish) {
            Transaction tx(connection, waitOrStop);
            options.finish(connection, run);
            tx.commit();
        }
        return run;
    }
    if (backend == Backend::PostgreSQL &&
        !connection.exists(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'citext'")))
        connection.execute("CREATE EXTENSION IF NOT EXISTS citext");

    std::vector<const Repair*> repairs;
    Transaction tx(connection, waitOrStop);
    // Before any table is touched: two runs of the updater on one database
    // go one after the other, and no run is inside while tables change (on
    // SQLite the transaction's write lock has seen to both).
    if (!takeWorkLock(connection, schemaLock(LockMode::Exclusive), keepWaiting))
        throw UpgradeStopped();
    // So that a run waiting for SQLite's lock can say what it waits for.
    const UpdatingMark updating(connection);
    const Catalogue catalogue = readCatalogue(connection);
    run.fresh = true;
    for (const auto& t : schema.tables())
        if (catalogue.find(t.name))
            run.fresh = false;
    if (!run.fresh) {
        for (const auto& r : schema.repairs())
            if (r.version > run.fromVersion)
                repairs.push_back(&r);
        std::stable_sort(repairs.begin(), repairs.end(),
                         [](const Repair* a, const Repair* b) { return a->version < b->version; });
    }
    total = int(schema.tables().size() + repairs.size());
    auto step = [&] {
        ++done;
        if (options.progress && !options.progress(done, total))
            throw UpgradeStopped();
    };

    for (const auto& t : schema.tables()) {
        if (const StoredTable* stored = catalogue.find(t.name)) {
            const QStringList statements = alignment(t, *stored, backend);
            if (!statements.isEmpty())
                runStep(
                    connection,
                    [&] {
                        for (const QString& statement : statements)
                            connection.execute(statement);
                    },
                    keepWaiting);
        } else {
            runStep(
                connection,
                [&] {
                    for (const auto& stmt : createTableDdl(t, backend))
                        connection.execute(stmt);
                    seed(connection, t);
                },
                keepWaiting);
            run.createdTables << t.name;
        }
        step();
    }
    for (const Repair* r : repairs) {
        runStep(
            connection, [&] { r->apply(connection, run); }, keepWaiting);
        step();
    }
    if (options.finish)
        options.finish(connection, run);
    if (run.fromVersion != kSchemaVersion)
        writeVersion(connection);
    tx.commit();
    return run;
}

void createMissing(Connection& connection, const Schema& schema)
{
    upgrade(connection, schema);
}

void fillWhereNull(Connection& connection, const QString& table, const QList<QPair<QString, QVariant>>& values)
{
    if (values.isEmpty())
        return;
    QStringList set;
    Params params;
    for (const auto& [column, value] : values) {
        set << column + " = ?";
        params << value;
    }
    connection.execute("UPDATE " + table + " SET " + set.join(", ") + " WHERE " + values.first().first + " IS NULL",
                       params);
}

}  // namespace db
