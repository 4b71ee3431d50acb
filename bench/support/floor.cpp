/*
 * Times the same kind of work done straight through SQLite, libpq or QPdfWriter, and gathers
 * timings and memory figures for the benchmark report. snapshot() turns a table into plain values
 * beforehand, so that floorWrite() times only sending them into a twin table whose name ends in
 * _floor. floorWrite() and floorRead() pick the SQLite or PostgreSQL path by the connection's
 * backend, and each path opens a connection of its own from the same settings before its clock
 * starts. Rounds condenses repeated measurements to a median and a maximum, while PeakGrowth uses
 * Linux's /proc to tell how far memory rose.
 */
#include "support/floor.h"

#include "platform/db/copy_text.h"
#include "platform/db/server_link.h"
#include "platform/db/statement.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <algorithm>

#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

// Turns a QVariant into one of the kinds the writers switch on. A null or invalid value returns
// the untouched default FloorValue; types with no case of their own, such as strings and dates, go
// through db::toText() and are kept as UTF-8.
FloorValue floorValue(const QVariant& v)
{
    FloorValue f;
    if (v.isNull() || !v.isValid())
        return f;
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            f.kind = FloorValue::Integer;
            f.integer = v.toLongLong();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            f.kind = FloorValue::Real;
            f.real = v.toDouble();
            break;
        case QMetaType::QByteArray:
            f.kind = FloorValue::Bytes;
            f.text = v.toByteArray();
            break;
        default:
            f.kind = FloorValue::Text;
            f.text = db::toText(v).toUtf8();
    }
    return f;
}

// ---------------------------------------------------------------- SQLite

struct SqliteCloser {
    void operator()(sqlite3* d) const { sqlite3_close_v2(d); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

// Opens a second handle on the connection's database file. SQLITE_OPEN_CREATE is not given, so a
// missing file is an error instead of a new empty database.
SqliteHandle openSqlite(const db::Connection& c)
{
    const QByteArray file = QFile::encodeName(db::sqliteFile(c.settings(), c.settings().database));
    sqlite3* d = nullptr;
    if (sqlite3_open_v2(file.constData(), &d, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It carries the message and
        // still has to be closed; closing null does nothing.
        const QString why = d ? QString::fromUtf8(sqlite3_errmsg(d)) : QStringLiteral("out of memory");
        sqlite3_close_v2(d);
        throw std::runtime_error(("floor: cannot open " + file + ": ").toStdString() + why.toStdString());
    }
    // Another connection may hold a lock on the same file, so a statement may wait up to 10
    // seconds before it fails as busy.
    sqlite3_busy_timeout(d, 10000);
    return SqliteHandle(d);
}

void sqliteExec(sqlite3* d, const QByteArray& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(d, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is SQLite's own allocation, so it is copied and then freed before the throw.
        const std::string why = error ? error : "unknown";
        sqlite3_free(error);
        throw std::runtime_error("floor: " + why + " in " + sql.toStdString());
    }
}

// Owns one prepared statement and finalizes it at the end of its scope, also when a later step
// throws. If preparing fails, the constructor throws and the destructor does not run, but SQLite
// leaves s null then, so nothing leaks.
struct SqliteStatement {
    sqlite3_stmt* s = nullptr;
    SqliteStatement(sqlite3* d, const QByteArray& sql)
    {
        if (sqlite3_prepare_v2(d, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK)
            throw std::runtime_error("floor: " + std::string(sqlite3_errmsg(d)) + " in " + sql.toStdString());
    }
    ~SqliteStatement() { sqlite3_finalize(s); }
};

// The floor's copy of a table: the table's own DDL and indexes under new
// names, so keys and indexes cost what they cost the program.
QString floorName(const QString& table)
{
    return table + "_floor";
}

// Rebuilds the table's schema under floor names by editing the DDL text kept in sqlite_master.
// Indexes SQLite makes by itself for a key have a null sql and are skipped; they come back with
// the CREATE TABLE. Descending type order puts the table before its indexes, which need it to
// exist.
void makeSqliteShape(sqlite3* d, const QString& table)
{
    SqliteStatement ddl(d,
                        "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ?1 COLLATE NOCASE AND sql IS "
                        "NOT NULL ORDER BY type DESC");
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(ddl.s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    // Collected first and executed after the loop, so that the schema does not change under the
    // query that reads it.
    QList<QByteArray> statements;
    while (sqlite3_step(ddl.s) == SQLITE_ROW) {
        const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(ddl.s, 0)));
        const QString object = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(ddl.s, 1)));
        QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(ddl.s, 2)));
        // The first occurrence of each name is the object's own name in its DDL.
        if (type == "table") {
            sql.replace(sql.indexOf(object, 0, Qt::CaseInsensitive), object.size(), floorName(table));
        } else {
            sql.replace(sql.indexOf(object, 0, Qt::CaseInsensitive), object.size(), floorName(object));
            // An index name may contain the table's name, so the search for the table starts at
            // ON: CREATE INDEX ix_pay ON pay (day) becomes CREATE INDEX ix_pay_floor ON pay_floor
            // (day).
            const int on = sql.indexOf(" ON ", 0, Qt::CaseInsensitive);
            const int at = sql.indexOf(table, on, Qt::CaseInsensitive);
            sql.replace(at, table.size(), floorName(table));
        }
        statements << sql.toUtf8();
    }
    if (statements.isEmpty())
        throw std::runtime_error("floor: no table " + table.toStdString());
    for (const QByteArray& s : statements)
        sqliteExec(d, s);
}

// Returns the seconds for inserting all rows in one transaction. Making and dropping the tables
// stay outside the clock; preparing each INSERT and the COMMIT are inside it.
double sqliteWrite(db::Connection& c, const std::vector<TableRows>& tables)
{
    SqliteHandle d = openSqlite(c);
    for (const TableRows& t : tables) {
        // A run that threw before its final DROP leaves its table behind.
        sqliteExec(d.get(), ("DROP TABLE IF EXISTS " + floorName(t.table)).toUtf8());
        makeSqliteShape(d.get(), t.table);
    }
    QElapsedTimer timer;
    timer.start();
    sqliteExec(d.get(), "BEGIN");
    for (const TableRows& t : tables) {
        QStringList marks;
        // SQLite numbers parameters from 1: three columns give ?1, ?2, ?3, and the binds below use
        // i + 1 to match.
        for (int i = 0; i < t.columns.size(); ++i)
            marks << QStringLiteral("?%1").arg(i + 1);
        SqliteStatement insert(d.get(), QString("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(floorName(t.table), t.columns.join(", "), marks.join(", "))
                                            .toUtf8());
        for (const auto& row : t.rows) {
            for (int i = 0; i < int(row.size()); ++i) {
                const FloorValue& v = row[size_t(i)];
                switch (v.kind) {
                    case FloorValue::Null:
                        sqlite3_bind_null(insert.s, i + 1);
                        break;
                    case FloorValue::Integer:
                        sqlite3_bind_int64(insert.s, i + 1, v.integer);
                        break;
                    case FloorValue::Real:
                        sqlite3_bind_double(insert.s, i + 1, v.real);
                        break;
                    case FloorValue::Text:
                        // SQLITE_STATIC spares SQLite a copy. The bytes belong to tables, which
                        // outlives the statement.
                        sqlite3_bind_text(insert.s, i + 1, v.text.constData(), int(v.text.size()), SQLITE_STATIC);
                        break;
                    case FloorValue::Bytes:
                        sqlite3_bind_blob(insert.s, i + 1, v.text.constData(), int(v.text.size()), SQLITE_STATIC);
                        break;
                }
            }
            if (sqlite3_step(insert.s) != SQLITE_DONE)
                throw std::runtime_error("floor: " + std::string(sqlite3_errmsg(d.get())));
            // A stepped statement must be reset before new values can be bound. Old bindings
            // survive the reset, so each row has to supply a value for every column.
            sqlite3_reset(insert.s);
        }
    }
    sqliteExec(d.get(), "COMMIT");
    const double seconds = timer.nsecsElapsed() / 1e9;
    for (const TableRows& t : tables)
        sqliteExec(d.get(), ("DROP TABLE " + floorName(t.table)).toUtf8());
    return seconds;
}

// Runs each query to its last row and looks at each column, so the time covers fetching values as
// well as stepping. For text and blobs only the byte length is asked for.
double sqliteRead(db::Connection& c, const QStringList& queries)
{
    SqliteHandle d = openSqlite(c);
    QElapsedTimer timer;
    timer.start();
    std::int64_t touched = 0;
    for (const QString& q : queries) {
        SqliteStatement s(d.get(), q.toUtf8());
        const int columns = sqlite3_column_count(s.s);
        while (sqlite3_step(s.s) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(s.s, i)) {
                    case SQLITE_INTEGER:
                        touched += sqlite3_column_int64(s.s, i);
                        break;
                    case SQLITE_FLOAT:
                        touched += std::int64_t(sqlite3_column_double(s.s, i));
                        break;
                    case SQLITE_NULL:
                        break;
                    default:
                        touched += sqlite3_column_bytes(s.s, i);
                }
            }
        }
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (touched == -1)
        throw std::runtime_error("unreachable");
    return seconds;
}

// ---------------------------------------------------------------- PostgreSQL

struct PgCloser {
    void operator()(PGconn* p) const { PQfinish(p); }
};
using PgHandle = std::unique_ptr<PGconn, PgCloser>;

PgHandle openPg(const db::Connection& c)
{
    const db::Settings& s = c.settings();
    const QByteArray host = s.host.toUtf8(), port = QByteArray::number(s.port), user = s.user.toUtf8(),
                     password = s.password.toUtf8(), database = s.database.toUtf8();
    std::vector<const char*> keys, values;
    // Stores pointers into the byte arrays above, which therefore have to live until
    // PQconnectdbParams returns. An empty value or "0" is left out, and libpq falls back on its
    // environment variables and defaults.
    auto add = [&](const char* k, const QByteArray& v) {
        if (!v.isEmpty() && v != "0") {
            keys.push_back(k);
            values.push_back(v.constData());
        }
    };
    add("host", host);
    add("port", port);
    add("user", user);
    add("password", password);
    add("dbname", database);
    // Needs a name of its own because the c_str() pointers below point into it.
    const std::vector<db::LinkSetting> links = db::serverLinkSettings();
    for (const db::LinkSetting& link : links) {
        keys.push_back(link.keyword);
        values.push_back(link.value.c_str());
    }
    // libpq reads both arrays up to a null keyword.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The handle takes over even a failed connection, since libpq wants PQfinish in that case too.
    PgHandle p(PQconnectdbParams(keys.data(), values.data(), 0));
    if (PQstatus(p.get()) != CONNECTION_OK)
        throw std::runtime_error("floor: " + std::string(PQerrorMessage(p.get())));
    if (const std::string failed = db::watchTheServerSide(p.get()); !failed.empty())
        throw std::runtime_error("floor: " + failed);
    return p;
}

void pgExec(PGconn* p, const QByteArray& sql)
{
    PGresult* r = PQexec(p, sql.constData());
    const auto status = PQresultStatus(r);
    // The text belongs to the result, so it is copied before PQclear.
    const std::string why = PQresultErrorMessage(r);
    PQclear(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error("floor: " + why + " in " + sql.toStdString());
}

// Loads the rows with one COPY per table, all in one transaction. On a throw the handle closes the
// connection and the server rolls the rows back; the floor tables, created before BEGIN, stay
// until the next call drops them.
double pgWrite(db::Connection& c, const std::vector<TableRows>& tables)
{
    PgHandle p = openPg(c);
    for (const TableRows& t : tables) {
        pgExec(p.get(), ("DROP TABLE IF EXISTS " + floorName(t.table)).toUtf8());
        pgExec(p.get(), QString("CREATE TABLE %1 (LIKE %2 INCLUDING ALL)").arg(floorName(t.table), t.table).toUtf8());
    }
    QElapsedTimer timer;
    timer.start();
    pgExec(p.get(), "BEGIN");
    QByteArray buffer;
    buffer.reserve(1 << 20);
    for (const TableRows& t : tables) {
        {
            const QByteArray copy =
                QString("COPY %1 (%2) FROM STDIN").arg(floorName(t.table), t.columns.join(", ")).toUtf8();
            PGresult* r = PQexec(p.get(), copy.constData());
            const bool ready = PQresultStatus(r) == PGRES_COPY_IN;
            const std::string why = PQresultErrorMessage(r);
            PQclear(r);
            if (!ready)
                throw std::runtime_error("floor: " + why + " in " + copy.toStdString());
        }
        auto send = [&] {
            if (PQputCopyData(p.get(), buffer.constData(), int(buffer.size())) != 1)
                throw std::runtime_error("floor: " + std::string(PQerrorMessage(p.get())));
            buffer.clear();
        };
        for (const auto& row : t.rows) {
            for (size_t i = 0; i < row.size(); ++i) {
                if (i)
                    buffer.append('\t');
                appendCopyText(buffer, row[i]);
            }
            buffer.append('\n');
            // Checked after whole rows, at more than 1,044,480 bytes (1 MiB less 4096), so a row
            // of up to 4096 bytes cannot push the buffer past 1 MiB; a longer one makes it grow.
            if (buffer.size() > (1 << 20) - 4096)
                send();
        }
        if (!buffer.isEmpty())
            send();
        // A null message ends the COPY normally. Whether the server accepted the rows is known
        // only from the result fetched next.
        if (PQputCopyEnd(p.get(), nullptr) != 1)
            throw std::runtime_error("floor: " + std::string(PQerrorMessage(p.get())));
        PGresult* r = PQgetResult(p.get());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const std::string why = PQresultErrorMessage(r);
        PQclear(r);
        // A command is finished only when PQgetResult returns null, so the rest is drained before
        // the error is raised or the next table starts.
        while ((r = PQgetResult(p.get())))
            PQclear(r);
        if (!ok)
            throw std::runtime_error("floor: " + why);
    }
    pgExec(p.get(), "COMMIT");
    const double seconds = timer.nsecsElapsed() / 1e9;
    for (const TableRows& t : tables)
        pgExec(p.get(), ("DROP TABLE " + floorName(t.table)).toUtf8());
    return seconds;
}

// Reads through a cursor so that the client holds at most 2000 rows at a time; such a cursor lives
// only inside a transaction. A query with 4500 rows takes four fetches: 2000, 2000, 500 and an
// empty one that ends the loop.
double pgRead(db::Connection& c, const QStringList& queries)
{
    PgHandle p = openPg(c);
    QElapsedTimer timer;
    timer.start();
    std::int64_t touched = 0;
    pgExec(p.get(), "BEGIN");
    for (const QString& q : queries) {
        pgExec(p.get(), ("DECLARE floor_read NO SCROLL CURSOR FOR " + q).toUtf8());
        for (;;) {
            PGresult* r = PQexec(p.get(), "FETCH 2000 FROM floor_read");
            if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                const std::string why = PQresultErrorMessage(r);
                PQclear(r);
                throw std::runtime_error("floor: " + why);
            }
            const int rows = PQntuples(r), columns = PQnfields(r);
            // For a null field PQgetvalue returns an empty string, not a null pointer, so its
            // first byte can be read.
            for (int i = 0; i < rows; ++i)
                for (int k = 0; k < columns; ++k)
                    touched += PQgetlength(r, i, k) + (PQgetvalue(r, i, k)[0] != 0);
            PQclear(r);
            if (rows == 0)
                break;
        }
        // The next query declares a cursor of the same name, so this one has to go first.
        pgExec(p.get(), "CLOSE floor_read");
    }
    pgExec(p.get(), "COMMIT");
    const double seconds = timer.nsecsElapsed() / 1e9;
    // Lengths and 0-or-1 flags do not add up to a negative number, so this does not throw; it only
    // makes the sum count as used.
    if (touched == -1)
        throw std::runtime_error("unreachable");
    return seconds;
}

// Returns what follows the field name on the first line that starts with it, or an empty array
// when the file or the line is absent. Callers include the colon, so that a longer name with the
// same beginning does not match.
QByteArray statusField(const char* field)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed();
    return {};
}

// A value of 20480 kB gives 20480 / 1024 = 20; a missing field gives 0.
double statusMB(const char* field)
{
    // "12345 kB"
    return statusField(field).split(' ').value(0).toDouble() / 1024.0;
}

}  // namespace

TableRows snapshot(db::Connection& connection, const QString& table)
{
    TableRows t;
    t.table = table;
    connection.each("SELECT * FROM " + table, {}, [&](const db::RowView& row) {
        if (t.columns.isEmpty())
            for (int i = 0; i < row.count(); ++i)
                t.columns << row.columnName(i);
        std::vector<FloorValue> values;
        values.reserve(size_t(row.count()));
        for (int i = 0; i < row.count(); ++i)
            values.push_back(floorValue(row.value(i)));
        t.rows.push_back(std::move(values));
    });
    // Without rows the callback never ran, so the names come from the connection; the writers need
    // them for their column lists.
    if (t.columns.isEmpty())
        t.columns = connection.columns(table);
    return t;
}

double floorWrite(db::Connection& connection, const std::vector<TableRows>& tables)
{
    return connection.backend() == db::Backend::SQLite ? sqliteWrite(connection, tables) : pgWrite(connection, tables);
}

double floorRead(db::Connection& connection, const QStringList& queries)
{
    return connection.backend() == db::Backend::SQLite ? sqliteRead(connection, queries) : pgRead(connection, queries);
}

// Appends one field in the text format of COPY. The tabs and newlines between fields and rows are
// pgWrite()'s part.
void appendCopyText(QByteArray& out, const FloorValue& value)
{
    switch (value.kind) {
        case FloorValue::Null:
            out.append("\\N");
            return;
        case FloorValue::Integer:
            out.append(QByteArray::number(qlonglong(value.integer)));
            return;
        case FloorValue::Real:
            // 17 significant digits are enough for any double to read back as the same value; 0.1
            // is written as 0.10000000000000001.
            out.append(QByteArray::number(value.real, 'g', 17));
            return;
        case FloorValue::Text:
            break;
        case FloorValue::Bytes:
            // COPY takes one backslash away as an escape, so two are written. The bytes 01 FF go
            // out as \\x01ff and reach the column as \x01ff, PostgreSQL's hex form for bytea.
            out.append("\\\\x", 3);
            out.append(value.text.toHex());
            return;
    }
    db::appendCopyEscaped(out, value.text.constData(), value.text.size());
}

// Draws the items with a bare QPainter and returns the seconds from creating the writer to closing
// the document. Item positions are in millimetres and font sizes in points.
double floorPdf(const std::vector<std::vector<FloorItem>>& pages, const QSizeF& paperMm, bool landscape,
                const QString& file)
{
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(paperMm, QPageSize::Millimeter),
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    QPainter painter(&writer);
    // At 600 dots per inch this is 600 / 25.4, about 23.6 dots per millimetre, so the 0.2 mm pen
    // below is about 4.7 dots wide.
    const double perMm = writer.logicalDpiX() / 25.4;
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, 0.2 * perMm));
    painter.setPen(pen);
    QFont current;
    bool first = true;
    for (const auto& page : pages) {
        // The painter starts with a page already open, so newPage() belongs only between pages;
        // calling it for the first would leave a blank sheet in front.
        if (!first)
            writer.newPage();
        first = false;
        for (const FloorItem& item : page) {
            const QRectF r(item.rect.x() * perMm, item.rect.y() * perMm, item.rect.width() * perMm,
                           item.rect.height() * perMm);
            // An item without text is a line across its rectangle, corner to corner; zero height
            // makes it horizontal, zero width vertical.
            if (item.text.isEmpty()) {
                painter.drawLine(r.topLeft(), r.bottomRight());
                continue;
            }
            // The font is built and set only when it differs from the last one used, so a run of
            // items in one font pays for it once.
            if (current.family() != item.font || current.pointSizeF() != item.size || current.bold() != item.bold) {
                current = QFont(item.font);
                current.setPointSizeF(item.size);
                current.setBold(item.bold);
                painter.setFont(current);
            }
            // A rectangle without width or height gives just a starting point, so the text gets a
            // huge box in which it is neither wrapped nor cut off.
            const QRectF box = r.width() > 0 && r.height() > 0 ? r : QRectF(r.topLeft(), QSizeF(1e6, 1e6));
            painter.drawText(box, (item.align ? item.align : int(Qt::AlignLeft)) | Qt::AlignTop, item.text);
        }
    }
    // Ending the painter writes the rest of the PDF, so it has to come before the clock is read.
    painter.end();
    return timer.nsecsElapsed() / 1e9;
}

double residentMB()
{
    return statusMB("VmRSS:");
}

// Acts on the whole process. If the file cannot be opened, nothing happens and the old peak
// stands.
void resetPeak()
{
    // Writing 5 to clear_refs starts the peak (VmHWM) again at today's size.
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double peakMB()
{
    return statusMB("VmHWM:");
}

// Takes its argument by value because it sorts it. An even count averages the two middle values:
// 10, 1, 3, 2 sorts to 1, 2, 3, 10 and gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Records a time together with its ratio to a baseline: 0.6 s against 0.2 s adds a ratio of 3. A
// baseline of zero or less adds 0 instead of dividing.
void Rounds::add(const std::string& name, double seconds, const std::string& ratioName, double baseline)
{
    add(name, seconds);
    add(ratioName, baseline > 0 ? seconds / baseline : 0);
}

const std::vector<double>& Rounds::values(const std::string& name) const
{
    // An unknown name needs something lasting to refer to, hence the static empty vector.
    static const std::vector<double> none;
    const auto it = values_.find(name);
    return it == values_.end() ? none : it->second;
}

void Rounds::report(benchmark::State& state) const
{
    for (const auto& [name, values] : values_) {
        state.counters[name] = median(values);
        // The unit suffix stays at the end of the derived name: write_s gets write_max_s, while
        // ratio gets ratio_max.
        const bool seconds = name.size() > 2 && name.compare(name.size() - 2, 2, "_s") == 0;
        const std::string slowest = seconds ? name.substr(0, name.size() - 2) + "_max_s" : name + "_max";
        state.counters[slowest] = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    }
}

// The peak is reset before the starting size is read, so the growth counts from here. The peak
// belongs to the process, so a second PeakGrowth made meanwhile restarts it for the first one too.
PeakGrowth::PeakGrowth()
{
    resetPeak();
    start_ = residentMB();
}

// Started at 120 MB with a peak of 150 MB, this gives 30. A peak read below the start counts as no
// growth.
double PeakGrowth::megabytes() const
{
    return std::max(0.0, peakMB() - start_);
}

}  // namespace bench
