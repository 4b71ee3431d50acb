#include "platform/db/statement.h"

#include "platform/db/copy_text.h"
#include "platform/db/decimal_columns.h"
#include "platform/db/staged_rows.h"
#include "platform/db/waiting.h"

#include <libpq-fe.h>

#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace db {

namespace {

// The most values one statement may bind: SQLite's default limit since 3.32
// and PostgreSQL's protocol limit.
int maxBoundValues(Backend backend)
{
    return backend == Backend::SQLite ? 32766 : 65535;
}

}  // namespace

void ColumnIndex::reset(const QSqlRecord& record)
{
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    reset(names);
}

void ColumnIndex::reset(const QStringList& names)
{
    byName_.clear();
    names_.clear();
    latin_.clear();
    first_.clear();
    next_ = 0;
    for (const QString& name : names) {
        names_ << name;
        // The first of two columns with one name wins, as a record lookup does.
        const QString key = name.toLower();
        if (!byName_.contains(key))
            byName_.insert(key, int(names_.size()) - 1);
        latin_.push_back(name.toLatin1());
        first_.push_back(byName_.value(key));
    }
}

int ColumnIndex::indexOf(const char* column) const
{
    const int n = int(latin_.size());
    for (int k = 0; k < n; ++k) {
        const int i = (next_ + k) % n;
        if (qstricmp(latin_[size_t(i)].constData(), column) == 0) {
            next_ = (i + 1) % n;
            return first_[size_t(i)];
        }
    }
    // A name beyond Latin-1 is looked up as text.
    return indexOf(QString::fromUtf8(column));
}

namespace {

// The text of a column of the engine's own statement. Flags and kinds of
// one letter ("Y", "F", "P") fill most text columns of a month's rows: they
// share one string each rather than each allocating its own.
QString nativeTextOf(sqlite3_stmt* st, int i)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    const int bytes = sqlite3_column_bytes(st, i);
    if (bytes == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
        static const std::array<QString, 128> letters = [] {
            std::array<QString, 128> all;
            for (int c = 0; c < 128; ++c)
                all[std::size_t(c)] = QString(QChar(c));
            return all;
        }();
        return letters[static_cast<unsigned char>(text[0])];
    }
    return QString::fromUtf8(text, bytes);
}

// A value of the engine's own statement as the Qt driver gives it: integers
// as qint64, reals as double, text as QString, NULL as a null text.
QVariant nativeValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(st, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(st, i));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
        default:
            return nativeTextOf(st, i);
    }
}

QString nativeText(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL:
            return QString("");
        case SQLITE_TEXT:
            return nativeTextOf(st, i);
        default:
            return toText(nativeValue(st, i));
    }
}

}  // namespace

namespace {

// PostgreSQL's type of a result column as the Qt driver decodes it, for the
// types a forward read hands over without the driver; 0 for the others.
enum PgOid : unsigned {
    kBool = 16,
    kInt8 = 20,
    kInt2 = 21,
    kRegproc = 24,
    kInt4 = 23,
    kOid = 26,
    kXid = 28,
    kCid = 29,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kNumeric = 1700,
    kBytea = 17,
    kAbstime = 702,
    kReltime = 703,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestamptz = 1184,
    kTimetz = 1266
};

int pgMetaType(unsigned oid)
{
    switch (oid) {
        case kBool:
            return QMetaType::Bool;
        case kInt8:
            return QMetaType::LongLong;
        case kInt2:
        case kInt4:
        case kOid:
        case kRegproc:
        case kXid:
        case kCid:
            return QMetaType::Int;
        case kNumeric:
        case kFloat4:
        case kFloat8:
            return QMetaType::Double;
        case kDate:
            return QMetaType::QDate;
        case kBytea:
        case kAbstime:
        case kReltime:
        case kTime:
        case kTimetz:
        case kTimestamp:
        case kTimestamptz:
            return 0;
        default:
            return QMetaType::QString;
    }
}

// A number column's value as pgValue() reads it, without a QVariant: the
// bulk reads take most of their values this way.
double pgNumber(const char* val, int type)
{
    if (type == QMetaType::Int)
        return atoi(val);
    const QByteArray text = QByteArray::fromRawData(val, qstrlen(val));
    if (type == QMetaType::LongLong)
        return val[0] == '-' ? double(text.toLongLong()) : double(text.toULongLong());
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (ok)
        return d;
    if (qstricmp(val, "NaN") == 0)
        return qQNaN();
    if (qstricmp(val, "Infinity") == 0)
        return qInf();
    if (qstricmp(val, "-Infinity") == 0)
        return -qInf();
    return 0.0;
}

QVariant pgValue(const PGresult* r, int row, int i)
{
    const int type = pgMetaType(PQftype(r, i));
    if (PQgetisnull(r, row, i))
        return QVariant(QMetaType(type), nullptr);
    const char* val = PQgetvalue(r, row, i);
    switch (type) {
        case QMetaType::Bool:
            return QVariant(bool(val[0] == 't'));
        case QMetaType::LongLong:
            return val[0] == '-' ? QVariant(QByteArray::fromRawData(val, qstrlen(val)).toLongLong())
                                 : QVariant(QByteArray::fromRawData(val, qstrlen(val)).toULongLong());
        case QMetaType::Int:
            return QVariant(atoi(val));
        case QMetaType::Double: {
            bool ok = false;
            double d = QByteArray::fromRawData(val, qstrlen(val)).toDouble(&ok);
            if (!ok) {
                if (qstricmp(val, "NaN") == 0)
                    d = qQNaN();
                else if (qstricmp(val, "Infinity") == 0)
                    d = qInf();
                else if (qstricmp(val, "-Infinity") == 0)
                    d = -qInf();
                else
                    return QVariant();
            }
            return QVariant(d);
        }
        case QMetaType::QDate:
            return QVariant(QDate::fromString(QString::fromLatin1(val), Qt::ISODate));
        default:
            return QString::fromUtf8(val, PQgetlength(r, row, i));
    }
}

}  // namespace

QVariant RowView::value(int i) const
{
    if (pg_)
        return i < 0 || i >= index_.count() ? QVariant() : pgValue(pg_, pgRow_, i);
    if (native_)
        return i < 0 || i >= index_.count() ? QVariant() : nativeValue(native_, i);
    return query_->value(i);
}

bool RowView::isNull(int i) const
{
    if (i < 0)
        return true;
    if (pg_)
        return i >= index_.count() || PQgetisnull(pg_, pgRow_, i);
    if (native_)
        return i >= index_.count() || sqlite3_column_type(native_, i) == SQLITE_NULL;
    return query_->isNull(i);
}

Row RowView::toRow() const
{
    if (!native_ && !pg_)
        return Row(query_->record());
    QSqlRecord record;
    for (int i = 0; i < index_.count(); ++i) {
        const QVariant v = value(i);
        QSqlField field(index_.name(i), v.metaType());
        field.setValue(v);
        record.append(field);
    }
    return Row(record);
}

QVariant RowView::value(const QString& column) const
{
    const int i = indexOf(column);
    return i < 0 ? QVariant() : value(i);
}

QString RowView::text(int i) const
{
    if (i < 0)
        return QString("");
    if (pg_) {
        if (i >= index_.count() || PQgetisnull(pg_, pgRow_, i))
            return QString("");
        if (pgMetaType(PQftype(pg_, i)) == QMetaType::QString)
            return QString::fromUtf8(PQgetvalue(pg_, pgRow_, i), PQgetlength(pg_, pgRow_, i));
        return toText(pgValue(pg_, pgRow_, i));
    }
    if (native_)
        return i >= index_.count() ? QString("") : nativeText(native_, i);
    return toText(query_->value(i));
}

double RowView::number(int i) const
{
    if (i < 0)
        return 0.0;
    if (pg_) {
        if (i >= index_.count() || PQgetisnull(pg_, pgRow_, i))
            return 0.0;
        const int type = pgMetaType(PQftype(pg_, i));
        if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong)
            return pgNumber(PQgetvalue(pg_, pgRow_, i), type);
        return toNumber(pgValue(pg_, pgRow_, i));
    }
    if (native_) {
        if (i >= index_.count())
            return 0.0;
        switch (sqlite3_column_type(native_, i)) {
            case SQLITE_NULL:
                return 0.0;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                return sqlite3_column_double(native_, i);
            default:
                return toNumber(nativeValue(native_, i));
        }
    }
    return toNumber(query_->value(i));
}

int RowView::integer(int i) const
{
    return static_cast<int>(integer64(i));
}

qint64 RowView::integer64(int i) const
{
    if (i < 0)
        return 0;
    if (native_ && i < index_.count() && sqlite3_column_type(native_, i) == SQLITE_INTEGER)
        return sqlite3_column_int64(native_, i);
    const QVariant v = value(i);
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : static_cast<qint64>(v.toString().trimmed().toDouble());
}

namespace {

// The statement with each placeholder replaced by its value as the driver
// writes a literal: the same quoting the PostgreSQL driver applies to every
// value of its prepared statements. Only a cursor needs it: a cursor's query
// cannot be a prepared statement.
QString withLiterals(const QSqlDriver* driver, const QString& sql, const Params& params)
{
    QString out;
    out.reserve(sql.size() + params.size() * 8);
    int next = 0;
    QChar quote;
    for (const QChar ch : sql) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            out += ch;
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
            out += ch;
        } else if (ch == QLatin1Char('?')) {
            if (next >= params.size())
                throw Error(QStringLiteral("The statement has more placeholders than values."), sql);
            const QVariant v = bindable(params.at(next++));
            QSqlField field(QString(), v.isValid() ? v.metaType() : QMetaType(QMetaType::QString));
            field.setValue(v);
            out += driver->formatValue(field);
        } else {
            out += ch;
        }
    }
    if (next != params.size())
        throw Error(QStringLiteral("The statement has fewer placeholders than values."), sql);
    return out;
}

}  // namespace

namespace {

// The open cursor's column names when every column is of a type read
// straight from libpq as the driver reads it; nothing when the driver must
// decode one.
std::optional<QStringList> plainColumns(PGconn* pg, const QString& cursor)
{
    PGresult* d = PQdescribePortal(pg, cursor.toUtf8().constData());
    bool simple = PQresultStatus(d) == PGRES_COMMAND_OK;
    QStringList names;
    for (int i = 0; simple && i < PQnfields(d); ++i) {
        simple = pgMetaType(PQftype(d, i)) != 0;
        names << QString::fromUtf8(PQfname(d, i));
    }
    PQclear(d);
    if (!simple)
        return std::nullopt;
    return names;
}

// The error of a read that failed, in the server's words and with its code;
// the result is freed.
Error readError(Connection& c, PGresult* r, PGconn* pg, const QString& sql)
{
    const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    const QString text = QString::fromUtf8(primary ? primary : PQerrorMessage(pg)).trimmed();
    const QString code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    PQclear(r);
    return statementError(c, text, sql, code);
}

}  // namespace

void Connection::each(const QString& sql, const Params& params, const std::function<void(const RowView&)>& fn)
{
    if (backend() == Backend::PostgreSQL) {
        eachByCursor(sql, params, fn);
        return;
    }
    Statement(*this, sql).each(params, fn);
}

// PostgreSQL's driver reads a forward-only result row by row from the
// server, and any other statement on the connection meanwhile discards the
// rest of it. A read that hands rows to a caller who may run statements of
// his own therefore goes through a cursor, fetched in batches: memory stays
// flat and the caller may do what he likes between rows.
void Connection::eachByCursor(const QString& sql, const Params& params, const std::function<void(const RowView&)>& fn)
{
    ensureOpen();
    static int counter = 0;
    const QString cursor = QStringLiteral("payroll_read_%1").arg(++counter);
    // Outside a transaction the cursor must outlive the statement that opens it.
    const bool hold = depth_ == 0;
    // A read: sent again should the server have ended the connection.
    run(QStringLiteral("DECLARE ") + cursor + QStringLiteral(" NO SCROLL CURSOR ") +
        (hold ? QStringLiteral("WITH HOLD ") : QString()) + QStringLiteral("FOR ") +
        withLiterals(database().driver(), sql, params));
    const QString fetch = QStringLiteral("FETCH FORWARD %1 FROM ").arg(kCursorBatch) + cursor;
    try {
        ColumnIndex index;
        bool indexed = false;
        // The rows straight from libpq when every column is of a type read
        // here as the driver reads it; else through the driver.
        PGconn* pg = nativePg();
        if (pg) {
            if (const auto names = plainColumns(pg, cursor))
                index.reset(*names);
            else
                pg = nullptr;
        }
        const QByteArray fetchText = fetch.toUtf8();
        while (pg) {
            PGresult* r = PQexec(pg, fetchText.constData());
            if (PQresultStatus(r) != PGRES_TUPLES_OK)
                throw readError(*this, r, pg, sql);
            const std::unique_ptr<PGresult, void (*)(PGresult*)> batch(r, PQclear);
            const int rows = PQntuples(r);
            for (int k = 0; k < rows; ++k)
                fn(RowView(r, k, index));
            if (rows < kCursorBatch)
                break;
        }
        for (; !pg;) {
            QSqlQuery q(database());
            q.setForwardOnly(false);  // the whole batch is read at once
            if (!q.exec(fetch))
                throw statementError(*this, q, sql);
            if (!indexed) {
                index.reset(q.record());
                indexed = true;
            }
            const RowView row(q, index);
            int rows = 0;
            while (q.next()) {
                ++rows;
                fn(row);
            }
            if (rows < kCursorBatch)
                break;
        }
    } catch (...) {
        try {
            execute(QStringLiteral("CLOSE ") + cursor);
        } catch (const Error&) {
            // An aborted transaction has closed it already.
        }
        throw;
    }
    execute(QStringLiteral("CLOSE ") + cursor);
}

namespace {

// Every result of the statement sent last, so that the session is idle
// again and nothing the server sent is left on the link.
PGresult* readWhole(PGconn* pg)
{
    PGresult* r = PQgetResult(pg);
    while (PGresult* rest = PQgetResult(pg))
        PQclear(rest);
    return r;
}

// The batch a read ahead has asked for and not yet taken. The server sends
// it while the rows of the batch before are handled, and it waits in the
// buffers until it is taken: read then, on the reading thread, it costs no
// more than any read. A handler that keeps it waiting longer than
// kLeftUnread (one that waits for another workstation's lock) has it read
// off the link by a watch of its own instead, before the buffers fill and
// the server, its data left unacknowledged, ends the session as one whose
// workstation went dark.
class AheadBatch {
public:
    explicit AheadBatch(PGconn* pg) : pg_(pg), watch_([this] { watch(); }) {}
    ~AheadBatch()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_one();
        watch_.join();
        PQclear(early_);
    }
    AheadBatch(const AheadBatch&) = delete;
    AheadBatch& operator=(const AheadBatch&) = delete;

    // Asks for the next batch: the client library's words when the request
    // could not be sent, else nothing.
    QByteArray send(const QByteArray& fetch)
    {
        const std::lock_guard lock(mutex_);
        if (PQsendQuery(pg_, fetch.constData()) != 1)
            return QByteArray(PQerrorMessage(pg_)).trimmed();
        inFlight_ = true;
        ++sent_;
        sentAt_ = std::chrono::steady_clock::now();
        changed_.notify_one();
        return {};
    }
    bool inFlight() const { return inFlight_; }
    // The batch asked for last, from the watch when it read it already.
    PGresult* take()
    {
        const std::lock_guard lock(mutex_);
        PGresult* r = early_ ? std::exchange(early_, nullptr) : readWhole(pg_);
        inFlight_ = false;
        return r;
    }

private:
    static constexpr std::chrono::milliseconds kLeftUnread{1000};

    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (!inFlight_ || early_) {
                changed_.wait(lock);
                continue;
            }
            const quint64 batch = sent_;
            const bool taken =
                changed_.wait_until(lock, sentAt_ + kLeftUnread, [&] { return stop_ || !inFlight_ || sent_ != batch; });
            if (!taken)
                early_ = readWhole(pg_);
        }
    }

    PGconn* const pg_;
    // Held whenever the session is used: by the reading thread to send and
    // take a batch, by the watch to read one.
    std::mutex mutex_;
    std::condition_variable changed_;
    bool inFlight_ = false;
    bool stop_ = false;
    // The batches asked for so far, and when the last was.
    quint64 sent_ = 0;
    std::chrono::steady_clock::time_point sentAt_;
    PGresult* early_ = nullptr;
    std::thread watch_;
};

}  // namespace

void Connection::eachReadAhead(const QString& sql, const Params& params, const std::function<void(const RowView&)>& fn)
{
    ensureOpen();
    PGconn* pg = backend() == Backend::PostgreSQL ? nativePg() : nullptr;
    if (!pg) {
        each(sql, params, fn);
        return;
    }
    ensureOpen();
    static int counter = 0;
    const QString cursor = QStringLiteral("payroll_ahead_%1").arg(++counter);
    const bool hold = depth_ == 0;
    execute(QStringLiteral("DECLARE ") + cursor + QStringLiteral(" NO SCROLL CURSOR ") +
            (hold ? QStringLiteral("WITH HOLD ") : QString()) + QStringLiteral("FOR ") +
            withLiterals(database().driver(), sql, params));
    ColumnIndex index;
    if (const auto names = plainColumns(pg, cursor)) {
        index.reset(*names);
    } else {
        // Types the driver decodes: the ordinary read.
        execute(QStringLiteral("CLOSE ") + cursor);
        each(sql, params, fn);
        return;
    }
    const QByteArray fetch = QStringLiteral("FETCH FORWARD %1 FROM ").arg(kCursorBatch).toUtf8() + cursor.toUtf8();
    // The server sends the next batch while `fn` handles this one. No
    // statement of this thread may touch the session until the read has
    // ended: the watch may be reading it.
    struct Reading {
        bool& flag;
        explicit Reading(bool& f) : flag(f) { flag = true; }
        ~Reading() { flag = false; }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
    };
    std::optional<Reading> reading(std::in_place, readingAhead_);
    std::optional<AheadBatch> ahead(std::in_place, pg);
    auto send = [&] {
        if (const QByteArray unsent = ahead->send(fetch); !unsent.isEmpty())
            throw Error(QString::fromUtf8(unsent), sql);
    };
    auto take = [&] {
        PGresult* r = ahead->take();
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            throw readError(*this, r, pg, sql);
        return std::unique_ptr<PGresult, void (*)(PGresult*)>(r, PQclear);
    };
    try {
        send();
        for (;;) {
            const auto batch = take();
            const int rows = PQntuples(batch.get());
            const bool more = rows == kCursorBatch;
            if (more)
                send();
            for (int k = 0; k < rows; ++k)
                fn(RowView(batch.get(), k, index));
            if (!more)
                break;
        }
        ahead.reset();
        reading.reset();
    } catch (...) {
        if (ahead->inFlight())
            PQclear(ahead->take());
        ahead.reset();
        reading.reset();
        try {
            execute(QStringLiteral("CLOSE ") + cursor);
        } catch (const Error&) {
            // An aborted transaction has closed it already.
        }
        throw;
    }
    execute(QStringLiteral("CLOSE ") + cursor);
}

namespace {

Error nativeError(sqlite3_stmt* st, const QString& sql)
{
    sqlite3* handle = sqlite3_db_handle(st);
    return Error(QString::fromUtf8(sqlite3_errmsg(handle)).trimmed(), sql, QString::number(sqlite3_errcode(handle)));
}

// The engine's own statement for `sql`, or nullptr when QtSql is to run it:
// named placeholders bind by name there and by position here.
sqlite3_stmt* prepareNative(sqlite3* d, const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(d, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        const Error e(QString::fromUtf8(sqlite3_errmsg(d)).trimmed(), sql);
        sqlite3_finalize(st);
        throw e;
    }
    for (int k = 1; st && k <= sqlite3_bind_parameter_count(st); ++k) {
        if (sqlite3_bind_parameter_name(st, k)) {
            sqlite3_finalize(st);
            return nullptr;
        }
    }
    return st;
}

// A null text read from a row binds as the empty text bindable() makes of
// it; done here it skips the variant and the UTF-16 text the general path
// takes, which a month row's many empty flags paid for value by value.
// std::nullopt for a null of any other kind.
std::optional<int> nullTextAsEmpty(sqlite3_stmt* st, int position, const QVariant& v)
{
    if (!v.isValid() || v.typeId() != QMetaType::QString)
        return std::nullopt;
    return sqlite3_bind_text(st, position, "", 0, SQLITE_STATIC);
}

// The kinds of value a bulk write binds most (amounts, counts, codes and
// dates), bound as bindNative() binds them but without making the variant
// bindable() would; std::nullopt for any other value. A code's ASCII text
// goes as UTF-8, the database's own encoding, so it needs no translation.
std::optional<int> bindPlain(sqlite3_stmt* st, int position, const QVariant& v, BindSlot& slot)
{
    // The variant's own record: no library call per value for its null flag
    // and its type.
    const QVariant::Private& d = v.data_ptr();
    if (d.is_null)
        return nullTextAsEmpty(st, position, v);
    switch (d.type().id()) {
        case QMetaType::Double:
            return sqlite3_bind_double(st, position, *static_cast<const double*>(v.constData()));
        case QMetaType::Int:
            return sqlite3_bind_int64(st, position, *static_cast<const int*>(v.constData()));
        case QMetaType::LongLong:
            return sqlite3_bind_int64(st, position, *static_cast<const qlonglong*>(v.constData()));
        case QMetaType::QString: {
            const QString& text = *static_cast<const QString*>(v.constData());
            if (text.isNull())
                return std::nullopt;
            const qsizetype end = boundLength(text);
            char ascii[64];
            if (end > qsizetype(sizeof ascii))
                return std::nullopt;
            // A code or flag fits the statement's own slot for the value,
            // which outlives the step: SQLite then keeps no copy of its own.
            const bool inSlot = end <= qsizetype(slot.size());
            char* out = inSlot ? slot.data() : ascii;
            const QChar* chars = text.constData();
            for (qsizetype i = 0; i < end; ++i) {
                if (chars[i].unicode() >= 0x80)
                    return std::nullopt;
                out[i] = char(chars[i].unicode());
            }
            return sqlite3_bind_text(st, position, out, int(end), inSlot ? SQLITE_STATIC : SQLITE_TRANSIENT);
        }
        case QMetaType::QDate: {
            const QDate& date = *static_cast<const QDate*>(v.constData());
            int y = 0, m = 0, d = 0;
            date.getDate(&y, &m, &d);
            if (!date.isValid() || y < 1000 || y > 9999)
                return std::nullopt;
            static_assert(std::tuple_size_v<BindSlot> >= 10);
            char* text = slot.data();
            const char digits[10] = {char('0' + y / 1000),
                                     char('0' + y / 100 % 10),
                                     char('0' + y / 10 % 10),
                                     char('0' + y % 10),
                                     '-',
                                     char('0' + m / 10),
                                     char('0' + m % 10),
                                     '-',
                                     char('0' + d / 10),
                                     char('0' + d % 10)};
            std::memcpy(text, digits, sizeof digits);
            return sqlite3_bind_text(st, position, text, 10, SQLITE_STATIC);
        }
        default:
            return std::nullopt;
    }
}

// Binds as the Qt driver binds the same value: integers as integers, reals
// as reals, everything else as its text.
int bindNative(sqlite3_stmt* st, int position, const QVariant& given, BindSlot& slot)
{
    if (const auto bound = bindPlain(st, position, given, slot))
        return *bound;
    const QVariant v = bindable(given);
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(st, position);
    if (holdsWholeNumber(v))
        return sqlite3_bind_int64(st, position, v.toLongLong());
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return sqlite3_bind_double(st, position, v.toDouble());
        case QMetaType::QByteArray: {
            // A null byte array or text is NULL, as QtSql binds it.
            const QByteArray b = v.toByteArray();
            if (b.isNull())
                return sqlite3_bind_null(st, position);
            return sqlite3_bind_blob(st, position, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        default: {
            const QString text = v.toString();
            if (text.isNull())
                return sqlite3_bind_null(st, position);
            return sqlite3_bind_text16(st, position, text.utf16(), int(text.size() * sizeof(char16_t)),
                                       SQLITE_TRANSIENT);
        }
    }
}

struct NativeReset {
    sqlite3_stmt* st;
    ~NativeReset() { sqlite3_reset(st); }
};

// A read opens again a connection that the server ended (or says why it
// cannot, or that the connection is closed). True when it was read.
bool reopened(Connection& c)
{
    if (c.inTransaction())
        return false;
    c.readWhatArrived();
    if (c.isOpen() && !c.sessionGone())
        return false;
    c.scalar(QStringLiteral("SELECT 1"));
    return true;
}

}  // namespace

Statement::Statement(Connection& connection, const QString& sql) : connection_(connection), sql_(sql)
{
    reopened(connection_);
    if (sqlite3* d = connection_.nativeSqlite())
        native_ = prepareNative(d, sql_);
    if (native_)
        slots_.resize(size_t(sqlite3_bind_parameter_count(native_)));
    if (!native_)
        prepare();
    decimals_ = DecimalTargets::of(sql_);
}

void Statement::prepare()
{
    query_ = QSqlQuery(connection_.database());
    query_.setForwardOnly(true);
    if (!query_.prepare(sql_)) {
        // Preparing changes nothing: once more, should it have found the
        // connection ended by the server.
        const Error failed = statementError(connection_, query_, sql_);
        query_ = QSqlQuery();
        connection_.letGoIfLost(failed.code());
        if (!reopened(connection_))
            throw failed;
        query_ = QSqlQuery(connection_.database());
        query_.setForwardOnly(true);
        if (!query_.prepare(sql_))
            throw statementError(connection_, query_, sql_);
    }
    session_ = connection_.session();
}

Statement::~Statement()
{
    sqlite3_finalize(native_);
}

void Statement::run(const Params& params, bool writes)
{
    for (int i = 0; i < params.size(); ++i)
        query_.bindValue(i, bindable(decimals_ ? decimals_->fit(i, params.at(i)) : params.at(i)));
    if (!query_.exec())
        throw writes ? sentWriteError(connection_, query_, sql_) : statementError(connection_, query_, sql_);
}

bool Statement::runNative(const Params& params)
{
    return runNative(&params, 1);
}

bool Statement::runNative(const Params* rows, std::size_t count)
{
    sqlite3_reset(native_);
    qsizetype given = 0;
    for (std::size_t r = 0; r < count; ++r)
        given += rows[r].size();
    if (given != sqlite3_bind_parameter_count(native_))
        throw Error(QStringLiteral("Parameter count mismatch"), sql_);
    int i = 0;
    for (std::size_t r = 0; r < count; ++r) {
        for (const QVariant& v : rows[r]) {
            double amount = 0;
            // An amount, what a bulk write binds most, is fitted and bound as
            // the double it is; only another value bound for a decimal column
            // is copied to be fitted.
            const int rc =
                heldAmount(v, amount)
                    ? sqlite3_bind_double(native_, i + 1, decimals_ ? decimals_->fitNumber(i, amount) : amount)
                : decimals_ && decimals_->fills(i) ? bindNative(native_, i + 1, decimals_->fit(i, v), slots_[size_t(i)])
                                                   : bindNative(native_, i + 1, v, slots_[size_t(i)]);
            if (rc != SQLITE_OK)
                throw nativeError(native_, sql_);
            ++i;
        }
    }
    const int rc = sqlite3_step(native_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const Error e = nativeError(native_, sql_);
    sqlite3_reset(native_);
    throw e;
}

int Statement::executeRows(const std::vector<Params>& rows)
{
    if (native_) {
        int changed = 0;
        runAlone(connection_, [&] {
            const NativeReset reset{native_};
            runNative(rows.data(), rows.size());
            changed = sqlite3_changes(sqlite3_db_handle(native_));
        });
        return changed;
    }
    Params all;
    for (const Params& row : rows)
        all += row;
    return execute(all);
}

void Statement::onTheSession()
{
    // Inside a transaction the session is never changed, so one that differs
    // from the statement's was opened before the transaction began: the
    // transaction has nothing of the lost session to keep, and the statement
    // is prepared again there as anywhere else.
    if (!native_ && connection_.backend() == Backend::PostgreSQL && connection_.readyToSend() != session_)
        prepare();
}

int Statement::execute(const Params& params)
{
    onTheSession();
    int changed = 0;
    runAlone(connection_, [&] {
        if (native_) {
            const NativeReset reset{native_};
            runNative(params);
            changed = sqlite3_changes(sqlite3_db_handle(native_));
            return;
        }
        run(params, true);
        changed = query_.numRowsAffected();
        query_.finish();
    });
    return changed;
}

void Statement::each(const Params& params, const RowFn& fn)
{
    if (connection_.backend() == Backend::PostgreSQL) {
        connection_.each(sql_, params, fn);
        return;
    }
    if (native_) {
        const NativeReset reset{native_};
        bool more = runNative(params);
        if (!indexed_) {
            QStringList names;
            for (int i = 0; i < sqlite3_column_count(native_); ++i)
                names << QString::fromUtf8(sqlite3_column_name(native_, i)).remove(QLatin1Char('"'));
            index_.reset(names);
            indexed_ = true;
        }
        const RowView row(native_, index_);
        while (more) {
            fn(row);
            const int rc = sqlite3_step(native_);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                throw nativeError(native_, sql_);
            more = rc == SQLITE_ROW;
        }
        return;
    }
    run(params);
    if (!indexed_) {
        index_.reset(query_.record());
        indexed_ = true;
    }
    const RowView row(query_, index_);
    while (query_.next())
        fn(row);
    query_.finish();
}

QVariant Statement::scalar(const Params& params)
{
    if (native_) {
        const NativeReset reset{native_};
        return runNative(params) ? nativeValue(native_, 0) : QVariant();
    }
    onTheSession();
    run(params);
    QVariant v;
    if (query_.next())
        v = query_.value(0);
    query_.finish();
    return v;
}

BulkInsert::BulkInsert(Connection& connection, const QString& table, const QStringList& columns)
    : connection_(connection), table_(table), columns_(columns)
{
    if (columns_.isEmpty())
        throw Error(QStringLiteral("No columns to insert into %1.").arg(table));
    rowsPerStatement_ = std::max(1, std::min<int>(kMaxRows, maxBoundValues(connection.backend()) / columns_.size()));
    copying_ = connection_.backend() == Backend::PostgreSQL && connection_.nativePg();
    if (copying_) {
        rowsPerStatement_ = kCopyRows;
        decimals_ = DecimalTargets::of(insertSql(1));
        copyText_.reserve(1 << 20);
    } else {
        pending_.reserve(std::size_t(rowsPerStatement_));
    }
}

BulkInsert::~BulkInsert() = default;

QString BulkInsert::insertSql(int rows) const
{
    QString one = QStringLiteral("(");
    for (int c = 0; c < columns_.size(); ++c)
        one += c == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    one += QLatin1Char(')');
    QString sql = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") + columns_.join(QLatin1Char(',')) +
                  QStringLiteral(") VALUES ");
    sql.reserve(sql.size() + rows * (one.size() + 1));
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            sql += QLatin1Char(',');
        sql += one;
    }
    return sql;
}

void BulkInsert::add(const Params& row)
{
    if (row.size() != columns_.size())
        throw Error(
            QStringLiteral("%1 values given for %2 columns of %3.").arg(row.size()).arg(columns_.size()).arg(table_));
    if (copying_) {
        for (int i = 0; i < row.size(); ++i) {
            if (i > 0)
                copyText_.append('\t');
            double amount = 0;
            if (heldAmount(row.at(i), amount))
                appendCopyNumber(copyText_, decimals_ ? decimals_->fitNumber(i, amount) : amount);
            else
                appendCopyValue(copyText_, decimals_ ? decimals_->fit(i, row.at(i)) : row.at(i));
        }
        copyText_.append('\n');
        copyKeys_ << toText(row.at(0)).trimmed();
        // Wide rows (photos) go sooner, so the text held stays small.
        if (++pendingRows_ == rowsPerStatement_ || copyText_.size() >= kCopyBytes)
            copy();
        return;
    }
    pending_.push_back(row);
    if (++pendingRows_ == rowsPerStatement_)
        write(pendingRows_);
}

void BulkInsert::add(Params&& row)
{
    // COPY turns the values into text at once, so only the statement's own
    // batch gains from keeping them.
    if (copying_ || row.size() != columns_.size()) {
        add(std::as_const(row));
        return;
    }
    pending_.push_back(std::move(row));
    if (++pendingRows_ == rowsPerStatement_)
        write(pendingRows_);
}

namespace {

// The server's text of a failed COPY: its message and where it stopped, the
// table, line and column. The server quotes there the row it stopped at, or
// the column's value: an employee's pay figures, which no box shows (the
// caller names the row by its key instead). The COPY's own line is the last
// of the context, after a trigger's, and what follows its position is the
// data's, however many lines that holds.
QString copyErrorText(PGresult* r, PGconn* pg)
{
    auto withoutData = [](const QString& text) {
        QStringList kept;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const qsizetype number = line.indexOf(QLatin1String(", line "));
            if (number < 0 ||
                !(line.startsWith(QLatin1String("COPY ")) || line.startsWith(QLatin1String("CONTEXT:  COPY ")))) {
                kept << line;
                continue;
            }
            const qsizetype data = line.indexOf(QLatin1String(": "), number);
            kept << (data < 0 ? line : line.left(data));
            break;
        }
        return kept.join(QLatin1Char('\n')).trimmed();
    };
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString text = withoutData(QString::fromUtf8(primary ? primary : PQerrorMessage(pg)));
    if (const char* context = r ? PQresultErrorField(r, PG_DIAG_CONTEXT) : nullptr)
        text += QStringLiteral(" (") + withoutData(QString::fromUtf8(context)) + QLatin1Char(')');
    return text;
}

}  // namespace

void BulkInsert::copy()
{
    // The COPY takes the look every command takes first: a session the
    // server ended while the connection sat idle is opened again, or the
    // server said out of reach, before anything goes.
    connection_.readyToSend();
    PGconn* pg = connection_.nativePg();
    const QString sql = QStringLiteral("COPY ") + table_ + QStringLiteral(" (") + columns_.join(QLatin1Char(',')) +
                        QStringLiteral(") FROM STDIN");
    if (!pg)
        throw Error(QStringLiteral("The connection to the database is not open."), sql);
    // Whether the end of the rows was sent: outside a transaction the server
    // stores them as it takes it.
    bool ended = false;
    auto fail = [&](PGresult* r) {
        QString text = copyErrorText(r, pg);
        // The context names the line; the row's code makes it findable.
        const char* context = r ? PQresultErrorField(r, PG_DIAG_CONTEXT) : nullptr;
        if (context) {
            // The COPY's own line: a trigger's context comes before it.
            const QString c = QString::fromUtf8(context);
            const qsizetype copyAt = c.lastIndexOf(QStringLiteral("COPY "));
            const qsizetype at = c.indexOf(QStringLiteral(", line "), copyAt < 0 ? 0 : copyAt);
            int line = 0;
            for (qsizetype i = at < 0 ? c.size() : at + 7; i < c.size() && c.at(i).isDigit(); ++i)
                line = line * 10 + c.at(i).digitValue();
            if (line >= 1 && line <= copyKeys_.size())
                text += QStringLiteral(" ") + columns_.first() + QStringLiteral(" ") + copyKeys_.at(line - 1);
        }
        const QString code = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
        if (r)
            PQclear(r);
        while (PGresult* rest = PQgetResult(pg))
            PQclear(rest);
        copyText_.clear();
        copyKeys_.clear();
        pendingRows_ = 0;
        return ended ? sentWriteError(connection_, text, sql, code) : statementError(connection_, text, sql, code);
    };
    PGresult* r = PQexec(pg, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_COPY_IN)
        throw fail(r);
    PQclear(r);
    if (PQputCopyData(pg, copyText_.constData(), int(copyText_.size())) != 1)
        throw fail(nullptr);
    ended = true;
    if (PQputCopyEnd(pg, nullptr) != 1)
        throw fail(nullptr);
    r = PQgetResult(pg);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        throw fail(r);
    PQclear(r);
    while (PGresult* rest = PQgetResult(pg))
        PQclear(rest);
    written_ += pendingRows_;
    copyText_.clear();
    copyKeys_.clear();
    pendingRows_ = 0;
}

void BulkInsert::write(int rows)
{
    if (rows == rowsPerStatement_) {
        if (!full_)
            full_ = std::make_unique<Statement>(connection_, insertSql(rowsPerStatement_));
        full_->executeRows(pending_);
    } else {
        // The remainder goes row by row through one prepared statement, so no
        // statement of an odd size is ever prepared.
        if (!single_)
            single_ = std::make_unique<Statement>(connection_, insertSql(1));
        for (int r = 0; r < rows; ++r)
            single_->execute(pending_[std::size_t(r)]);
    }
    written_ += rows;
    pending_.clear();
    pendingRows_ = 0;
}

void BulkInsert::flush()
{
    if (pendingRows_ > 0 && copying_)
        copy();
    else if (pendingRows_ > 0)
        write(pendingRows_);
}

BulkUpdate::BulkUpdate(Connection& connection, const QString& table, const QStringList& columns,
                       const QStringList& keys, const Fragment& condition, const QStringList& conditionColumns)
    : connection_(connection), table_(table), columns_(columns), keys_(keys), conditionValues_(condition.params)
{
    QStringList set, where;
    for (const QString& c : columns_)
        set << c + QStringLiteral(" = ?");
    for (const QString& k : keys_)
        where << k + QStringLiteral(" = ?");
    updateSql_ = QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") + set.join(QStringLiteral(", ")) +
                 QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!condition.isAll())
        updateSql_ += QStringLiteral(" AND (") + condition.sql + QLatin1Char(')');
    if (connection_.backend() != Backend::PostgreSQL || !connection_.nativePg()) {
        single_ = std::make_unique<Statement>(connection_, updateSql_);
        return;
    }
    // The keys go first, so a refused row is named by its key, never by a figure.
    staged_ = std::make_unique<StagedRows>(connection_, QStringLiteral("payroll_bulk_update"), table_, keys_ + columns_,
                                           keys_ + conditionColumns);
    QStringList assign, match;
    for (const QString& c : columns_)
        assign << c + QStringLiteral(" = S.") + c;
    for (const QString& k : keys_)
        match << table_ + QLatin1Char('.') + k + QStringLiteral(" = S.") + k;
    fromSql_ = QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") + assign.join(QStringLiteral(", ")) +
               QStringLiteral(" FROM ") + staged_->name() + QStringLiteral(" S WHERE ") +
               match.join(QStringLiteral(" AND "));
    if (!condition.isAll())
        fromSql_ += QStringLiteral(" AND (") + condition.sql + QLatin1Char(')');
    decimals_ = DecimalTargets::of(updateSql_);
}

BulkUpdate::~BulkUpdate() = default;

void BulkUpdate::add(const Params& row)
{
    if (row.size() != columns_.size() + keys_.size())
        throw Error(QStringLiteral("%1 values given for %2 columns of %3.")
                        .arg(row.size())
                        .arg(columns_.size() + keys_.size())
                        .arg(table_));
    if (single_) {
        single_->execute(row + conditionValues_);
        return;
    }
    // The keys, then the values fitted as the one-row UPDATE fits them (they
    // come first there).
    Params staged;
    staged.reserve(row.size());
    for (qsizetype k = columns_.size(); k < row.size(); ++k)
        staged << row.at(k);
    for (int i = 0; i < columns_.size(); ++i)
        staged << (decimals_ ? decimals_->fit(i, row.at(i)) : row.at(i));
    staged_->add(staged);
    if (staged_->pending() >= kRows)
        flush();
}

void BulkUpdate::flush()
{
    if (staged_)
        staged_->apply(fromSql_, conditionValues_);
}

Fragment Fragment::all()
{
    return {QStringLiteral("1=1"), {}};
}
Fragment Fragment::none()
{
    return {QStringLiteral("1=0"), {}};
}

Fragment Fragment::eq(const QString& column, const QVariant& value)
{
    return {column + QStringLiteral(" = ?"), {value}};
}

Fragment Fragment::inDays(const QString& column, const QDate& first, const QDate& last)
{
    return {QStringLiteral("%1 >= ? AND %1 < ?").arg(column), {first, last.addDays(1)}};
}

Fragment Fragment::onDay(const QString& column, const QDate& day)
{
    return inDays(column, day, day);
}

Fragment Fragment::untilDay(const QString& column, const QDate& day)
{
    return {column + QStringLiteral(" < ?"), {day.addDays(1)}};
}

Fragment Fragment::afterDay(const QString& column, const QDate& day)
{
    return {column + QStringLiteral(" >= ?"), {day.addDays(1)}};
}

Fragment Fragment::in(const QString& column, const QVariantList& values)
{
    if (values.isEmpty())
        return none();
    QString marks;
    for (int i = 0; i < values.size(); ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return {column + QStringLiteral(" IN (") + marks + QLatin1Char(')'), values};
}

Fragment Fragment::in(const QString& column, const QStringList& values)
{
    QVariantList list;
    for (const QString& v : values)
        list << v;
    return in(column, list);
}

Fragment operator&&(const Fragment& a, const Fragment& b)
{
    if (a.isAll())
        return b;
    if (b.isAll())
        return a;
    if (a.isNone() || b.isNone())
        return Fragment::none();
    return {QLatin1Char('(') + a.sql + QStringLiteral(") AND (") + b.sql + QLatin1Char(')'), a.params + b.params};
}

Fragment operator||(const Fragment& a, const Fragment& b)
{
    if (a.isNone())
        return b;
    if (b.isNone())
        return a;
    if (a.isAll() || b.isAll())
        return Fragment::all();
    return {QLatin1Char('(') + a.sql + QStringLiteral(") OR (") + b.sql + QLatin1Char(')'), a.params + b.params};
}

Fragment operator!(const Fragment& a)
{
    if (a.isAll())
        return Fragment::none();
    if (a.isNone())
        return Fragment::all();
    return {QStringLiteral("NOT (") + a.sql + QLatin1Char(')'), a.params};
}

}  // namespace db
