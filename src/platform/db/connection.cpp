#include "platform/db/connection.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include "platform/db/decimal_columns.h"
#include "platform/db/same_session.h"
#include "platform/db/server_link.h"
#include "platform/db/waiting.h"

#include <poll.h>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <optional>

namespace db {

namespace {

// Whether `text` is one of the program's own texts of a server gone: out of
// reach, or gone while a change was on its way.
bool saysTheServerWent(const QString& text)
{
    return text.startsWith(unreachableText(QString())) || text.startsWith(lostWhileSavingText(QString())) ||
           text.startsWith(lostWhileWritingText(QString()));
}

// SQLite's own words for a lock another connection holds, and PostgreSQL's
// for a session the server ended, which reach here from every road a
// statement takes: the program says what they mean. A session the server
// ended has had its transaction undone there, so nothing was changed, and
// the next command connects again.
QString operatorText(const QString& driverText, const QString& code)
{
    for (const int busy : {SQLITE_BUSY, SQLITE_LOCKED})
        if (driverText.startsWith(QLatin1String(sqlite3_errstr(busy))))
            return lockedText();
    if (endedByTheServer(code) && !saysTheServerWent(driverText))
        return unreachableText(driverText);
    return driverText;
}

}  // namespace

bool endedByTheServer(const QString& code)
{
    // PostgreSQL's codes for a session ended by an administrator, a
    // shutdown or a crash of another session.
    return code.startsWith(QLatin1String("57P0"));
}

Error::Error(const QString& driverText, const QString& statement, const QString& code)
    : std::runtime_error(operatorText(driverText, code).toStdString()),
      text_(operatorText(driverText, code)),
      statement_(statement),
      code_(code)
{
}

bool isDuplicateKey(const Error& e)
{
    // PostgreSQL's unique_violation; SQLite's result code for a constraint,
    // told from the other constraints by its words.
    if (e.code() == QLatin1String("23505"))
        return true;
    return (e.code() == QString::number(SQLITE_CONSTRAINT) ||
            e.code() == QString::number(SQLITE_CONSTRAINT_PRIMARYKEY) ||
            e.code() == QString::number(SQLITE_CONSTRAINT_UNIQUE)) &&
           e.text().startsWith(QLatin1String("UNIQUE constraint failed"));
}

QString lockedText()
{
    return QStringLiteral("The database is busy on another workstation. Try again in a moment.");
}

bool inProgramWords(const Error& e)
{
    return dynamic_cast<const WaitStopped*>(&e) || e.text() == lockedText() || saysTheServerWent(e.text());
}

QString unreachableText(const QString& reason)
{
    return QStringLiteral(
               "The database server cannot be reached, so nothing has been changed. Check that the server is "
               "running and that this workstation's network reaches it, then try again: the program connects "
               "again by itself.\n\nThe server reported: ") +
           reason;
}

QString lostWhileSavingText(const QString& reason)
{
    return QStringLiteral(
               "The database server could not be reached while the changes were being saved, so they may not "
               "have been saved. Once the server is running again, look whether they were before entering them "
               "again: the program connects again by itself.\n\nThe server reported: ") +
           reason;
}

QString lostWhileWritingText(const QString& reason)
{
    return QStringLiteral(
               "The database server could not be reached while the change was being saved, so it may not have "
               "been saved. Once the server is running again, look whether it was before entering it again: the "
               "program connects again by itself.\n\nThe server reported: ") +
           reason;
}

QVariant Row::value(const QString& column) const
{
    const int i = record_.indexOf(column);
    return i < 0 ? QVariant() : record_.value(i);
}

bool Row::isNull(const QString& column) const
{
    const int i = record_.indexOf(column);
    return i < 0 || record_.isNull(i);
}

QString Row::text(const QString& column) const
{
    return toText(value(column));
}
QString Row::text(int index) const
{
    return toText(record_.value(index));
}

double Row::number(const QString& column) const
{
    return toNumber(value(column));
}

int Row::integer(const QString& column) const
{
    const QVariant v = value(column);
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? i : int(v.toString().trimmed().toDouble());
}

QDate Row::date(const QString& column) const
{
    return toDate(value(column));
}
QDateTime Row::dateTime(const QString& column) const
{
    return toDateTime(value(column));
}

QString toText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString("");
    switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString("yyyy-MM-dd");
        case QMetaType::QDateTime:
            return v.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
        case QMetaType::QByteArray:
            return QString::fromUtf8(v.toByteArray());
        default:
            return v.toString();
    }
}

bool sameColumns(const Row& a, const Row& b, const QStringList& columns)
{
    for (const QString& c : columns)
        if (a.isNull(c) != b.isNull(c) || toText(a.value(c)) != toText(b.value(c)))
            return false;
    return true;
}

double toNumber(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0.0;
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return v.toDouble();
        default:
            return v.toString().trimmed().toDouble();
    }
}

namespace {

// "yyyy-MM-dd" read without the general date parser, which a run would
// otherwise call for every dated row it reads; nothing for another shape.
std::optional<QDate> isoDate(const QString& text)
{
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

}  // namespace

QDate toDate(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString text = v.toString();
    if (const auto date = isoDate(text))
        return *date;
    return QDate::fromString(text.left(10), "yyyy-MM-dd");
}

namespace {

// The digits of `text` from `at`, at least `least` and at most `most` of
// them, as a number; `at` moves past them. -1 when there are too few.
int digitsAt(const QString& text, qsizetype& at, int least, int most)
{
    int n = 0, count = 0;
    while (count < most && at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        n = n * 10 + (text[at].unicode() - u'0');
        ++at;
        ++count;
    }
    return count < least ? -1 : n;
}

// "H:mm", "HH:mm", "HH:mm:ss" and "HH:mm:ss.zzz" from `at` to the end;
// an invalid time for anything else.
QTime isoTime(const QString& text, qsizetype at)
{
    const int hour = digitsAt(text, at, 1, 2);
    if (hour < 0 || at >= text.size() || text[at] != u':')
        return {};
    const int minute = digitsAt(text, ++at, 2, 2);
    if (minute < 0)
        return {};
    int second = 0, msec = 0;
    if (at < text.size() && text[at] == u':') {
        second = digitsAt(text, ++at, 2, 2);
        if (second < 0)
            return {};
        if (at < text.size() && text[at] == u'.') {
            const qsizetype from = ++at;
            const int fraction = digitsAt(text, at, 1, 3);
            if (fraction < 0)
                return {};
            const qsizetype places = at - from;
            msec = fraction * (places == 1 ? 100 : places == 2 ? 10 : 1);
            digitsAt(text, at, 0, 9);  // finer than a millisecond
        }
    }
    if (at != text.size() || !QTime::isValid(hour, minute, second, msec))
        return {};
    return QTime(hour, minute, second, msec);
}

}  // namespace

DayTime toDayTime(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime t = v.toDateTime();
        return {t.date(), t.time()};
    }
    if (v.typeId() == QMetaType::QDate)
        return {v.toDate(), QTime(0, 0)};
    // SQLite hands back whatever text a terminal or an import wrote. A text
    // read only in part would put a punch at midnight, so a shape not read
    // whole is no date at all.
    const QString s = v.toString().trimmed();
    const std::optional<QDate> date = isoDate(s);
    if (!date || !date->isValid())
        return {};
    if (s.size() == 10)
        return {*date, QTime(0, 0)};
    if (s[10] != u' ' && s[10] != u'T')
        return {};
    const QTime time = isoTime(s, 11);
    return time.isValid() ? DayTime{*date, time} : DayTime{};
}

QDateTime toDateTime(const QVariant& v)
{
    if (v.isValid() && !v.isNull() && v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const DayTime t = toDayTime(v);
    return t.isValid() ? QDateTime(t.day, t.time) : QDateTime();
}

bool holdsWholeNumber(const QVariant& v)
{
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            return true;
        default:
            return false;
    }
}

QVariant exactText(const QString& text)
{
    return QVariant::fromValue(ExactText{text});
}

QVariant bindable(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<ExactText>())
        return static_cast<const ExactText*>(v.constData())->text;
    if (!v.isValid() || v.isNull())
        return v.isValid() && v.typeId() == QMetaType::QString ? QVariant(QString("")) : QVariant();
    switch (v.typeId()) {
        case QMetaType::QString:
            return boundText(*static_cast<const QString*>(v.constData()));
        case QMetaType::QDate:
            return v.toDate().toString("yyyy-MM-dd");
        case QMetaType::QDateTime:
            return v.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
        case QMetaType::Bool:
            return v.toBool() ? 1 : 0;
        default:
            return v;
    }
}

bool isValidDatabaseName(const QString& name)
{
    static const QRegularExpression re("^[A-Za-z_][A-Za-z0-9_]{0,62}$");
    return re.match(name).hasMatch();
}

QString sqliteFile(const Settings& settings, const QString& databaseName)
{
    return QDir(settings.sqliteFolder).filePath(QStringLiteral("DataBase/") + databaseName + QStringLiteral(".sqlite"));
}

namespace {

template <typename T>
T* handleOf(const QSqlDatabase& d, const char* typeName)
{
    const QVariant h = d.driver() ? d.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<T* const*>(h.constData());
}

// Connections the server ended whose opening again failed: still wanted
// open, so the next command tries again. Whatever closes a connection
// forgets it. Never destroyed: connections held by the program's statics
// close after every other static has gone.
struct Retried {
    QMutex mutex;
    QSet<const Connection*> connections;
};
Retried& retried()
{
    static auto* r = new Retried;
    return *r;
}

bool toRetry(const Connection* c)
{
    QMutexLocker lock(&retried().mutex);
    return retried().connections.contains(c);
}

void setToRetry(const Connection* c, bool retry)
{
    QMutexLocker lock(&retried().mutex);
    if (retry)
        retried().connections.insert(c);
    else
        retried().connections.remove(c);
}

// The runs that hold a connection's session (SameSession), and what the
// client library said of that session once the server ended it. Kept beside
// the connection, as the retried ones are: looked at only when a session
// has been lost.
struct Held {
    int runs = 0;
    QString lost;
};
struct Holds {
    QMutex mutex;
    QHash<const Connection*, Held> held;
};
Holds& holds()
{
    static auto* h = new Holds;
    return *h;
}

void noteLost(const Connection* c, const QString& reason)
{
    const QMutexLocker lock(&holds().mutex);
    const auto held = holds().held.find(c);
    if (held != holds().held.end())
        held->lost = reason;
}

// What the held session said as it went; nothing when no run holds it.
std::optional<QString> heldLost(const Connection* c)
{
    const QMutexLocker lock(&holds().mutex);
    const auto held = holds().held.constFind(c);
    if (held == holds().held.constEnd())
        return std::nullopt;
    return held->lost;
}

// The server ended the connection that the program opened and still holds
// (a restart, a terminated session), and no transaction of it runs: it can
// be opened again with nothing lost.
bool endedByServer(const Connection& c)
{
    return !c.inTransaction() && c.hasSettings() && QSqlDatabase::contains(c.name()) && !c.database().isOpen();
}

}  // namespace

pg_conn* Connection::pgHandle()
{
    if (settings_.backend != Backend::PostgreSQL || !registered_)
        return nullptr;
    // The handle kept since the connection was opened, looked up afresh only
    // for a server's own connection.
    if (!serverOnly_)
        return nativePg();
    if (!database().isOpen())
        return nullptr;
    pg_conn* pg = handleOf<pg_conn>(database(), "pg_conn*");
    return pg ? pg : handleOf<pg_conn>(database(), "PGconn*");
}

void Connection::readWhatArrived()
{
    PGconn* pg = pgHandle();
    for (int look = 0; pg && look < 8 && PQstatus(pg) == CONNECTION_OK && PQsocket(pg) >= 0; ++look) {
        pollfd socket{PQsocket(pg), POLLIN, 0};
        if (::poll(&socket, 1, 0) <= 0 || !PQconsumeInput(pg))
            break;
    }
}

bool Connection::sessionGone()
{
    PGconn* pg = pgHandle();
    return pg && (PQstatus(pg) == CONNECTION_BAD || PQsocket(pg) < 0);
}

quint64 Connection::readyToSend()
{
    ensureOpen();
    return sessions_;
}

bool Connection::endedWhileIdle()
{
    PGconn* pg = pgHandle();
    if (!pg || PQsocket(pg) < 0)
        return false;
    pollfd look{PQsocket(pg), POLLIN, 0};
    if (::poll(&look, 1, 0) <= 0)
        return false;
    QSqlQuery probe(database());
    if (probe.exec(QStringLiteral("SELECT 1")))
        return false;
    const QString code = probe.lastError().nativeErrorCode();
    probe = QSqlQuery();
    return letGoIfLost(code);
}

bool Connection::letGoIfLost(const QString& code)
{
    if (depth_ == 0)
        readWhatArrived();
    if (depth_ == 0 && (endedByTheServer(code) || sessionGone())) {
        if (PGconn* pg = pgHandle())
            noteLost(this, QString::fromLocal8Bit(PQerrorMessage(pg)).trimmed());
        {
            QSqlDatabase d = database();
            if (d.isOpen())
                d.close();
        }
        // The handles went with the session.
        sqlite_ = nullptr;
        pg_ = nullptr;
        handleChecked_ = false;
    }
    return endedByServer(*this);
}

namespace {

// Whether a search path names the session's temporary schema after another
// one: the server searches it first only where the path names it first or
// not at all.
bool temporarySchemaNotFirst(const QString& path)
{
    const QStringList schemas = path.split(u',');
    for (qsizetype i = 1; i < schemas.size(); ++i) {
        QString schema = schemas.at(i).trimmed();
        if (schema.startsWith(u'"') && schema.endsWith(u'"') && schema.size() >= 2)
            schema = schema.mid(1, schema.size() - 2);
        else
            schema = schema.toLower();
        if (schema == u"pg_temp" || schema.startsWith(u"pg_temp_"))
            return true;
    }
    return false;
}

}  // namespace

Connection::Connection(const QString& name) : name_(name + "_" + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

// A closed connection touches nothing of the driver layer on its way out, so
// one held until the program's statics go after Qt's own is harmless.
Connection::~Connection()
{
    close();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(name_, false);
}

void Connection::open(const Settings& settings)
{
    close();
    settings_ = settings;
    hasSettings_ = true;
    serverOnly_ = false;
    if (!isValidDatabaseName(settings.database))
        throw Error(QStringLiteral("The database name \"%1\" is not valid.").arg(settings.database));
    QSqlDatabase d;
    if (settings.backend == Backend::SQLite) {
        const QString file = sqliteFile(settings, settings.database);
        if (!QFile::exists(file))
            throw Error(QStringLiteral("Cannot open database \"%1\": the file %2 does not exist.")
                            .arg(settings.database, QDir::toNativeSeparators(file)));
        d = QSqlDatabase::addDatabase("QSQLITE", name_);
        registered_ = true;
        d.setDatabaseName(file);
        d.setConnectOptions(settings.readOnly ? "QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY"
                                              : "QSQLITE_BUSY_TIMEOUT=10000");
    } else {
        d = serverDriver(settings.database.toLower());
    }
    d.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    startSession(d);
    if (settings.backend == Backend::PostgreSQL) {
        execute("SET client_min_messages TO warning");
        if (settings.readOnly)
            execute("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    }
}

void Connection::openServer(const Settings& settings)
{
    close();
    settings_ = settings;
    hasSettings_ = true;
    serverOnly_ = true;
    if (settings.backend == Backend::SQLite)
        return;
    QSqlDatabase d = serverDriver(QStringLiteral("postgres"));
    try {
        startSession(d);
    } catch (const Error&) {
        hasSettings_ = false;
        throw;
    }
}

QSqlDatabase Connection::serverDriver(const QString& database)
{
    QSqlDatabase d = QSqlDatabase::addDatabase("QPSQL", name_);
    registered_ = true;
    d.setHostName(settings_.host);
    if (settings_.port > 0)
        d.setPort(settings_.port);
    d.setUserName(settings_.user);
    d.setPassword(settings_.password);
    d.setDatabaseName(database);
    d.setConnectOptions(serverLinkOptions());
    return d;
}

void Connection::startSession(QSqlDatabase& d)
{
    std::optional<QString> failed;
    if (!d.open()) {
        failed = d.lastError().text();
    } else if (settings_.backend == Backend::PostgreSQL) {
        // The watch, and the search path the session opened with, in one
        // round trip.
        QSqlQuery q(d);
        if (!q.exec(QString::fromLatin1(serverWatchStatement()) +
                    QStringLiteral(", pg_catalog.current_setting('search_path')")))
            failed = q.lastError().text();
        else if (q.next() && temporarySchemaNotFirst(q.value(4).toString()))
            pathMovedIn_ = sessions_;
    }
    if (!failed)
        return;
    d = QSqlDatabase();
    close();
    throw Error(*failed);
}

void Connection::close()
{
    setToRetry(this, false);
    if (registered_) {
        {
            QSqlDatabase d = QSqlDatabase::database(name_, false);
            if (d.isOpen())
                d.close();
        }
        QSqlDatabase::removeDatabase(name_);
        registered_ = false;
    }
    sqlite_ = nullptr;
    pg_ = nullptr;
    handleChecked_ = false;
    // Temporary tables go with their session.
    sessionTables_.clear();
    madeInTransaction_.clear();
    // Guards of a transaction that was running are left with nothing to
    // end: the next transaction begins afresh.
    depth_ = 0;
    rollbackOnly_ = false;
    owner_ = 0;
    ++epoch_;
    ++sessions_;
}

sqlite3* Connection::nativeSqlite()
{
    if (!handleChecked_ && isOpen() && !serverOnly_) {
        handleChecked_ = true;
        if (settings_.backend == Backend::SQLite) {
            sqlite3* d = handleOf<sqlite3>(database(), "sqlite3*");
            // A handle of another build of the engine must never reach this
            // one's functions: the two must be the very same source.
            QSqlQuery q(database());
            if (d && q.exec(QStringLiteral("SELECT sqlite_source_id()")) && q.next() &&
                q.value(0).toString() == QLatin1String(sqlite3_sourceid()))
                sqlite_ = d;
        } else {
            pg_ = handleOf<pg_conn>(database(), "pg_conn*");
            if (!pg_)
                pg_ = handleOf<pg_conn>(database(), "PGconn*");
        }
    }
    return sqlite_;
}

pg_conn* Connection::nativePg()
{
    nativeSqlite();
    return pg_;
}

bool Connection::outOfReach() const
{
    return toRetry(this);
}

bool Connection::isOpen() const
{
    if (serverOnly_ && settings_.backend == Backend::SQLite)
        return hasSettings_;
    return registered_ && database().isOpen();
}

// A connection the server ended is opened again here, as it was opened,
// before the next command uses it: the session's login, rights and filters
// live in the program and are kept.
void Connection::ensureOpen() const
{
    if (readingAhead_)
        throw Error(QStringLiteral("The connection is reading ahead: no statement can run on it until the read ends."));
    auto& self = const_cast<Connection&>(*this);
    const bool ended = depth_ == 0 && (endedByServer(*this) || toRetry(this) || self.endedWhileIdle());
    // A run's work tables went with its session, found gone here or let go
    // inside the run's transaction: nothing of the run goes on in another
    // (SameSession).
    if (ended || !isOpen()) {
        if (const std::optional<QString> lost = heldLost(this))
            throw Unreachable(*lost);
    }
    if (ended) {
        const Settings settings = settings_;
        const bool server = serverOnly_;
        try {
            if (server)
                self.openServer(settings);
            else
                self.open(settings);
        } catch (const Error& e) {
            self.settings_ = settings;
            self.hasSettings_ = true;
            self.serverOnly_ = server;
            setToRetry(this, true);
            throw Unreachable(e.text(), e.code());
        }
    }
    if (!isOpen() || (serverOnly_ && settings_.backend == Backend::SQLite))
        throw Error(QStringLiteral("The connection to the database is not open."));
}

SameSession::SameSession(Connection& connection) : connection_(connection), session_(connection.readyToSend())
{
    const QMutexLocker lock(&holds().mutex);
    ++holds().held[&connection_].runs;
}

SameSession::~SameSession()
{
    const QMutexLocker lock(&holds().mutex);
    const auto held = holds().held.find(&connection_);
    if (--held->runs == 0)
        holds().held.erase(held);
}

bool SameSession::lost() const
{
    if (connection_.session() != session_ || !connection_.isOpen())
        return true;
    connection_.readWhatArrived();
    return connection_.sessionGone();
}

namespace {

// How far a statement went.
enum class Went {
    Done,
    // Failed as it was being prepared: the statement itself was never sent.
    NotSent,
    // Failed once sent.
    Failed
};

// Runs a statement, the query's error kept in `q` when it failed.
Went runOnce(Connection& c, QSqlQuery& q, const QString& sql, const Params& params)
{
    q = QSqlQuery(c.database());
    q.setForwardOnly(true);
    if (params.isEmpty())
        return q.exec(sql) ? Went::Done : Went::Failed;
    if (!q.prepare(sql))
        return Went::NotSent;
    const auto decimals = DecimalTargets::of(sql);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(decimals ? decimals->fit(i, params.at(i)) : params.at(i)));
    return q.exec() ? Went::Done : Went::Failed;
}

// The driver's text of a query's failure: the server's words where it gave
// some.
QString failureText(const QSqlQuery& q)
{
    const QString text = q.lastError().databaseText();
    return (text.trimmed().isEmpty() ? q.lastError().text() : text).trimmed();
}

// The statements a string holds, as PostgreSQL reads it: a `;` outside
// quoted names, literals, dollar-quoted texts and comments ends one, and a
// comment counts as a blank, so that the patterns below read what the
// server runs. Nothing when the string cannot be read for sure: a quote or
// comment left open, or a backslash in a plain literal, which a server that
// reads backslashes as escapes (standard_conforming_strings off) ends
// elsewhere.
std::optional<QStringList> statementsOf(const QString& sql)
{
    // Most strings hold neither a `;` nor a comment: one statement, as it is.
    if (!sql.contains(u';') && !sql.contains(u"--") && !sql.contains(u"/*"))
        return QStringList{sql};
    const QStringView text(sql);
    const qsizetype n = text.size();
    const auto wordPart = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    const auto at = [&](qsizetype i) { return i < n ? text.at(i) : QChar(); };
    QStringList statements;
    QString current;
    qsizetype kept = 0;  // where the text not yet copied into `current` begins
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        qsizetype end = -1;  // past a quoted part, which is kept as it is
        if (c == u'-' && at(i + 1) == u'-') {
            current += text.mid(kept, i - kept);
            current += u' ';
            const qsizetype line = text.indexOf(u'\n', i);
            i = kept = line < 0 ? n : line;
            continue;
        }
        if (c == u'/' && at(i + 1) == u'*') {
            // Comments nest.
            int depth = 1;
            qsizetype j = i + 2;
            while (depth > 0 && j < n) {
                if (text.at(j) == u'/' && at(j + 1) == u'*') {
                    ++depth;
                    j += 2;
                } else if (text.at(j) == u'*' && at(j + 1) == u'/') {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            if (depth > 0)
                return std::nullopt;
            current += text.mid(kept, i - kept);
            current += u' ';
            i = kept = j;
            continue;
        }
        if (c == u'\'') {
            // E'...' reads a backslash as an escape; elsewhere one is in doubt.
            const bool escapes =
                i > 0 && (text.at(i - 1) == u'E' || text.at(i - 1) == u'e') && (i < 2 || !wordPart(text.at(i - 2)));
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return std::nullopt;
                if (text.at(j) == u'\\') {
                    if (!escapes)
                        return std::nullopt;
                    ++j;
                } else if (text.at(j) == u'\'') {
                    if (at(j + 1) != u'\'')
                        break;
                    ++j;
                }
            }
            end = j + 1;
        } else if (c == u'"') {
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return std::nullopt;
                if (text.at(j) == u'"') {
                    if (at(j + 1) != u'"')
                        break;
                    ++j;
                }
            }
            end = j + 1;
        } else if (c == u'$' && (i == 0 || !wordPart(text.at(i - 1)))) {
            // $tag$...$tag$, the tag a name or nothing; $1 is a parameter.
            qsizetype j = i + 1;
            if (at(j).isLetter() || at(j) == u'_') {
                while (at(j).isLetterOrNumber() || at(j) == u'_')
                    ++j;
            }
            if (at(j) == u'$') {
                const QStringView tag = text.mid(i, j + 1 - i);
                const qsizetype closing = text.indexOf(tag, j + 1);
                if (closing < 0)
                    return std::nullopt;
                end = closing + tag.size();
            }
        } else if (c == u';') {
            current += text.mid(kept, i - kept);
            statements << current;
            current.clear();
            i = kept = i + 1;
            continue;
        }
        i = end > i ? end : i + 1;
    }
    current += text.mid(kept);
    statements << current;
    // What follows a last `;` is no statement while it holds only blanks.
    statements.removeIf([](const QString& s) { return s.trimmed().isEmpty(); });
    return statements;
}

// Whether `sql` is one statement, read for sure.
bool isOneStatement(const QString& sql)
{
    const std::optional<QStringList> statements = statementsOf(sql);
    return statements && statements->size() == 1;
}

// Whether a statement can change what is stored: anything but a read, a
// cursor's step or a setting of the session. A string of several
// statements may hold a change behind a read.
bool mayChange(const QString& sql)
{
    // Held for good, as the patterns below: a connection held by the
    // program's statics may still run a statement after every other static
    // has gone.
    static const auto* reads = new QRegularExpression(QStringLiteral("^\\s*(SELECT|SHOW|SET|DECLARE|FETCH|CLOSE)\\b"),
                                                      QRegularExpression::CaseInsensitiveOption);
    return !reads->match(sql).hasMatch() || !isOneStatement(sql);
}

// The one table a write names as its target, lower-cased: what an INSERT,
// UPDATE, DELETE, TRUNCATE, COPY or DROP writes, or what an index is made
// on; empty for a statement that names none, or several.
QString targetTable(const QString& sql)
{
    static const auto* target = new QRegularExpression(
        QStringLiteral("^\\s*(?:INSERT\\s+INTO|DELETE\\s+FROM|UPDATE|TRUNCATE(?:\\s+TABLE)?|COPY|"
                       "DROP\\s+TABLE(?:\\s+IF\\s+EXISTS)?|"
                       "CREATE\\s+(?:UNIQUE\\s+)?INDEX(?:\\s+IF\\s+NOT\\s+EXISTS)?\\s+\\w+\\s+ON)"
                       "\\s+(?:ONLY\\s+)?(\\w+)(?!\\w)(?!\\s*[,.])"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = target->match(sql);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// Whether `sql` makes a temporary table, whatever it names.
bool makesTemporaryTable(const QString& sql)
{
    static const auto* create =
        new QRegularExpression(QStringLiteral("^\\s*CREATE\\s+(?:(?:GLOBAL|LOCAL)\\s+)?TEMP(?:ORARY)?\\s+TABLE\\b"),
                               QRegularExpression::CaseInsensitiveOption);
    return create->match(sql).hasMatch();
}

// A table's name as a statement gives it, plain or after its schema
// ("pg_temp.a", "temp.a"): its own name, lower-cased; empty for a name not
// read here (a quoted one).
QString ownName(const QString& name)
{
    static const auto* plain = new QRegularExpression(QStringLiteral("^\\s*(?:\\w+\\s*\\.\\s*)*(\\w+)\\s*$"));
    const QRegularExpressionMatch m = plain->match(name);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// How a transaction's changes of the session's tables are written down: a
// table made by its name, one gone after kGone, every one gone as kAllGone.
constexpr QLatin1Char kGone('-');
constexpr QLatin1String kAllGone("*");

// What a statement that went in did to the session's temporary tables, as
// far as its words tell.
struct TablesChanged {
    // A table it made that stays until the session ends.
    QString made;
    // Tables it may have dropped or renamed, or made to go at a commit.
    QStringList gone;
    // It may have dropped tables it does not name, or names them in a way
    // not read here.
    bool unknown = false;
};

TablesChanged tablesChanged(const QString& sql)
{
    static const QRegularExpression::PatternOptions options =
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    // A name, plain or qualified, ended where the statement goes on.
    static constexpr char name[] = "((?:\\w+\\s*\\.\\s*)*\\w+)(?!\\w)(?!\\s*[.\"])";
    static const auto* create = new QRegularExpression(
        QStringLiteral(
            "^\\s*CREATE\\s+(?:(?:GLOBAL|LOCAL)\\s+)?TEMP(?:ORARY)?\\s+TABLE(?:\\s+IF\\s+NOT\\s+EXISTS)?\\s+") +
            QLatin1String(name),
        options);
    // Dropped at the commit (or at once, outside a transaction), or emptied
    // then: anything but the rows kept.
    static const auto* onCommit = new QRegularExpression(QStringLiteral("\\bON\\s+COMMIT\\s+(?!PRESERVE\\b)"), options);
    static const auto* dropTables = new QRegularExpression(
        QStringLiteral("^\\s*DROP\\s+TABLE(?:\\s+IF\\s+EXISTS)?\\s+([^;]*?)(?:\\s+(?:CASCADE|RESTRICT))?\\s*;?\\s*$"),
        options);
    // Drops that take tables with them without naming them.
    static const auto* dropAll = new QRegularExpression(QStringLiteral("^\\s*DROP\\s+(?:SCHEMA|OWNED)\\b"), options);
    static const auto* rename = new QRegularExpression(QStringLiteral("^\\s*ALTER\\b.*\\bRENAME\\b"), options);
    static const auto* alterTable = new QRegularExpression(
        QStringLiteral("^\\s*ALTER\\s+TABLE(?:\\s+IF\\s+EXISTS)?(?:\\s+ONLY)?\\s+") + QLatin1String(name), options);
    static const auto* discard = new QRegularExpression(QStringLiteral("^\\s*DISCARD\\b"), options);

    TablesChanged changed;
    if (makesTemporaryTable(sql)) {
        // A table named in a way not read here is simply not counted.
        const QRegularExpressionMatch m = create->match(sql);
        if (!m.hasMatch())
            return changed;
        const QString table = m.captured(1);
        if (table.contains(u'.') || onCommit->match(sql).hasMatch())
            changed.gone << ownName(table);
        else
            changed.made = table.toLower();
        return changed;
    }
    if (const QRegularExpressionMatch m = dropTables->match(sql); m.hasMatch()) {
        for (const QString& listed : m.captured(1).split(u',')) {
            const QString table = ownName(listed);
            if (table.isEmpty()) {
                changed.unknown = true;
                return changed;
            }
            changed.gone << table;
        }
        return changed;
    }
    if (dropAll->match(sql).hasMatch() || discard->match(sql).hasMatch()) {
        changed.unknown = true;
        return changed;
    }
    if (rename->match(sql).hasMatch()) {
        // A table renamed is gone from its name; a relation of another kind
        // renamed may be a table too.
        const QRegularExpressionMatch m = alterTable->match(sql);
        if (m.hasMatch())
            changed.gone << ownName(m.captured(1));
        else
            changed.unknown = true;
    }
    return changed;
}

// Whether one statement is SET SCHEMA (the search path by another name),
// RESET ALL, DISCARD ALL, or code run on the server (DO, CALL), which may do
// anything to the path and the tables without naming either.
bool resetsSearchPath(const QString& statement)
{
    static const auto* resets = new QRegularExpression(
        QStringLiteral("^\\s*(?:SET\\s+(?:(?:SESSION|LOCAL)\\s+)?SCHEMA|RESET\\s+ALL|DISCARD\\s+ALL|DO|CALL)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return resets->match(statement).hasMatch();
}

// Whether `sql` may move the session's search path, after which a name may
// reach a shared table before the session's temporary one of that name:
// anything that names the path (SET, SET LOCAL, RESET, set_config), a
// set_config of a setting not named by a plain literal, a name spelt with
// Unicode escapes (U&"..."), what resetsSearchPath tells, and a string not
// read for sure. `statements` as statementsOf read `sql`.
bool movesSearchPath(const QString& sql, const std::optional<QStringList>& statements)
{
    if (!statements || sql.contains(u"search_path", Qt::CaseInsensitive) || sql.contains(u"&\""))
        return true;
    static const auto* unnamedSetting = new QRegularExpression(QStringLiteral("set_config(?!\\s*\\(\\s*'\\w+'\\s*,)"),
                                                               QRegularExpression::CaseInsensitiveOption);
    if (unnamedSetting->match(sql).hasMatch())
        return true;
    return std::any_of(statements->cbegin(), statements->cend(), resetsSearchPath);
}

// Whether `sql` holds nothing the list must read closely: no `;`, no
// comment, no name spelt with Unicode escapes, and neither search_path nor
// set_config. Told in one pass over its characters, since every statement
// sent is looked at, most of them plain.
bool plainStatement(QStringView sql)
{
    const char16_t* text = sql.utf16();
    const qsizetype n = sql.size();
    // Names are matched without regard to case, as the server matches
    // settings' names.
    const auto spells = [&](qsizetype at, QLatin1StringView word) {
        if (at < 0 || at + word.size() > n)
            return false;
        for (qsizetype k = 0; k < word.size(); ++k) {
            const char16_t c = text[at + k];
            if ((c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c) != word[k].unicode())
                return false;
        }
        return true;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t next = i + 1 < n ? text[i + 1] : u'\0';
        switch (text[i]) {
            case u';':
                return false;
            case u'-':
                if (next == u'-')
                    return false;
                break;
            case u'/':
                if (next == u'*')
                    return false;
                break;
            case u'&':
                if (next == u'"')
                    return false;
                break;
            case u'_':
                if (spells(i - 6, QLatin1StringView("search_path")) || spells(i - 3, QLatin1StringView("set_config")))
                    return false;
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace

bool Connection::writesOnlyTheSession(const QString& sql) const
{
    // A string of several statements may write anything after its first.
    const std::optional<QStringList> statements = statementsOf(sql);
    if (!statements || statements->size() != 1)
        return false;
    const QString& statement = statements->front();
    if (makesTemporaryTable(statement))
        return true;
    // The search path moved, a name may reach a shared table before the
    // session's own.
    if (pathMovedIn_ == sessions_)
        return false;
    const QString table = targetTable(statement);
    return !table.isEmpty() && sessionTables_.contains(table);
}

void Connection::noteSessionTables(const QString& sql)
{
    // Only a server's session can be lost under a write, and every statement
    // comes here: SQLite's statements, the quickest, pay nothing for a list
    // that would tell nothing.
    if (settings_.backend != Backend::PostgreSQL)
        return;
    // Where the search path stands once it moved the list cannot follow (a
    // SET LOCAL goes back as its transaction ends, a RESET to whatever the
    // site's role or database gives, a step undone takes a SET back), and a
    // table made after it is the session's own but may be reached only after
    // a shared one: the list believes none until the session is opened
    // again. The program itself never moves the path; telling it back where
    // the session opened it would cost a look at the server after each
    // setting.
    bool pathMoved = false;
    TablesChanged changed;
    if (plainStatement(sql)) {
        // Most statements neither make, drop nor rename a table, nor set
        // anything: told by their first word, they cost nothing more.
        const QStringView head = QStringView(sql).trimmed();
        const auto begins = [&](QStringView word) { return head.startsWith(word, Qt::CaseInsensitive); };
        if (!begins(u"CREATE") && !begins(u"DROP") && !begins(u"ALTER") && !begins(u"DISCARD") && !begins(u"SET") &&
            !begins(u"RESET") && !begins(u"DO") && !begins(u"CALL"))
            return;
        pathMoved = resetsSearchPath(sql);
        if (!pathMoved)
            changed = tablesChanged(sql);
    } else {
        const std::optional<QStringList> statements = statementsOf(sql);
        if (statements && statements->isEmpty())
            return;
        pathMoved = movesSearchPath(sql, statements);
        // The patterns read one statement: what a string of several did to
        // the tables is not followed, and the list believes none until one
        // is made.
        if (!pathMoved && statements->size() == 1)
            changed = tablesChanged(statements->front());
        else
            changed.unknown = true;
    }
    if (pathMoved) {
        pathMovedIn_ = sessions_;
        changed.unknown = true;
    }
    // The list is believed only where it is sure: a table the statement may
    // have taken away is forgotten at once, even inside a transaction that
    // is undone later and gives it back, since forgetting a table only ever
    // says that a write to it may have been saved.
    // Inside a transaction the changes are written down in their order, and
    // only ever added to, so that a step undone (Savepoint) takes back
    // exactly what came after it, and the commit applies the rest.
    if (changed.unknown) {
        sessionTables_.clear();
        if (depth_ > 0)
            madeInTransaction_ << kAllGone;
        return;
    }
    for (const QString& table : changed.gone) {
        sessionTables_.remove(table);
        if (depth_ > 0)
            madeInTransaction_ << kGone + table;
    }
    if (changed.made.isEmpty())
        return;
    if (depth_ > 0)
        madeInTransaction_ << changed.made;
    else
        sessionTables_.insert(changed.made);
}

Error statementError(Connection& c, const QString& driverText, const QString& sql, const QString& code)
{
    // A session the server dropped, whichever way it went, is said as a
    // server out of reach, whatever words the client library found: a
    // transaction running on it has been undone whole by the server.
    c.readWhatArrived();
    if (c.sessionGone() && !driverText.startsWith(unreachableText(QString())))
        return Error(unreachableText(driverText), sql, code);
    return Error(driverText, sql, code);
}

Error statementError(Connection& c, const QSqlQuery& q, const QString& sql)
{
    return statementError(c, failureText(q), sql, q.lastError().nativeErrorCode());
}

Error sentWriteError(Connection& c, const QString& driverText, const QString& sql, const QString& code)
{
    // Outside a transaction the server commits a statement as it ends it,
    // before its answer goes: a session gone while the answer was awaited
    // may have stored the change. The server's own refusal, or a session
    // found gone before the statement went, changed nothing; nor did a write
    // of the session's own temporary tables, which went with the session.
    if (!c.inTransaction() && mayChange(sql) && !c.writesOnlyTheSession(sql)) {
        c.readWhatArrived();
        if ((c.sessionGone() || endedByTheServer(code)) && !driverText.startsWith(lostWhileWritingText(QString())))
            return Error(lostWhileWritingText(driverText), sql, code);
    }
    return statementError(c, driverText, sql, code);
}

Error sentWriteError(Connection& c, const QSqlQuery& q, const QString& sql)
{
    return sentWriteError(c, failureText(q), sql, q.lastError().nativeErrorCode());
}

QSqlQuery Connection::run(const QString& sql, const Params& params)
{
    ensureOpen();
    QSqlQuery q;
    if (runOnce(*this, q, sql, params) == Went::Done) {
        noteSessionTables(sql);
        return q;
    }
    // A read found the connection ended by the server: it changes nothing,
    // so it is sent once more on the connection opened again.
    if (!letGoIfLost(q.lastError().nativeErrorCode()))
        throw statementError(*this, q, sql);
    q = QSqlQuery();
    ensureOpen();
    if (runOnce(*this, q, sql, params) != Went::Done)
        throw statementError(*this, q, sql);
    noteSessionTables(sql);
    return q;
}

int Connection::execute(const QString& sql, const Params& params)
{
    // A session the server ended while the connection sat idle is found
    // before the write goes (ensureOpen), so the write is sent once, on the
    // session opened again.
    ensureOpen();
    int changed = 0;
    runAlone(*this, [&] {
        QSqlQuery q;
        const Went went = runOnce(*this, q, sql, params);
        // A write is never sent twice: the server may have done it before
        // the connection went. The next command finds the connection opened
        // again.
        if (went != Went::Done) {
            const Error failed = went == Went::NotSent ? statementError(*this, q, sql) : sentWriteError(*this, q, sql);
            q = QSqlQuery();
            letGoIfLost(failed.code());
            throw failed;
        }
        changed = q.numRowsAffected();
        noteSessionTables(sql);
    });
    return changed;
}

std::vector<Row> Connection::query(const QString& sql, const Params& params)
{
    QSqlQuery q = run(sql, params);
    std::vector<Row> rows;
    while (q.next())
        rows.emplace_back(q.record());
    // PostgreSQL's driver reads the rows one by one as they are asked for: a
    // session lost midway ends the rows early, and that is no answer.
    if (q.lastError().isValid())
        throw statementError(*this, q, sql);
    return rows;
}

std::optional<Row> Connection::queryRow(const QString& sql, const Params& params)
{
    QSqlQuery q = run(sql, params);
    if (q.next())
        return Row(q.record());
    return std::nullopt;
}

QVariant Connection::scalar(const QString& sql, const Params& params)
{
    QSqlQuery q = run(sql, params);
    if (q.next())
        return q.value(0);
    return {};
}

bool Connection::exists(const QString& sql, const Params& params)
{
    QSqlQuery q = run(sql, params);
    return q.next();
}

bool Connection::refreshStatistics(const QString& table, const QStringList& columns)
{
    if (backend() != Backend::PostgreSQL || settings_.readOnly)
        return true;
    // Outside a transaction the refresh is one of its own, so its lock goes
    // at once.
    Transaction tx(*this);
    Savepoint step(*this);
    // The lock ANALYZE would wait for, asked for without waiting: refused,
    // the step is undone and the transaction goes on.
    try {
        execute(QStringLiteral("LOCK TABLE ") + table + QStringLiteral(" IN SHARE UPDATE EXCLUSIVE MODE NOWAIT"));
    } catch (const Error& e) {
        if (e.code() != kLockNotAvailable)
            throw;
        step.rollback();
        tx.commit();
        return false;
    }
    execute(QStringLiteral("ANALYZE ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
            QLatin1Char(')'));
    step.release();
    tx.commit();
    return true;
}

bool Connection::databaseExists(const QString& databaseName)
{
    if (!hasSettings_)
        throw Error(QStringLiteral("The connection to the server is not open."));
    if (!isValidDatabaseName(databaseName))
        return false;
    if (settings_.backend == Backend::SQLite)
        return QFile::exists(sqliteFile(settings_, databaseName));
    QSqlQuery q(database());
    q.prepare("SELECT datname FROM pg_database WHERE datname = ?");
    q.addBindValue(databaseName.toLower());
    if (!q.exec())
        throw Error(q.lastError().text());
    return q.next();
}

void Connection::createDatabase(const QString& databaseName, const QString& templateName)
{
    if (!isValidDatabaseName(databaseName))
        throw Error(QStringLiteral("The database name \"%1\" is not valid.").arg(databaseName));
    if (!templateName.isEmpty() && !isValidDatabaseName(templateName))
        throw Error(QStringLiteral("The database name \"%1\" is not valid.").arg(templateName));
    if (settings_.backend == Backend::SQLite) {
        const QString file = sqliteFile(settings_, databaseName);
        if (!QDir().mkpath(QFileInfo(file).absolutePath()))
            throw Error(QStringLiteral("Cannot create the folder %1.").arg(QFileInfo(file).absolutePath()));
        if (QFile::exists(file))
            throw Error(QStringLiteral("The database \"%1\" already exists.").arg(databaseName));
        if (!templateName.isEmpty()) {
            if (!QFile::copy(sqliteFile(settings_, templateName), file))
                throw Error(QStringLiteral("Cannot copy the database \"%1\".").arg(templateName));
            return;
        }
        const QString tmp = name_ + "_create";
        {
            QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", tmp);
            d.setDatabaseName(file);
            if (!d.open()) {
                const QString text = d.lastError().text();
                d = QSqlDatabase();
                QSqlDatabase::removeDatabase(tmp);
                throw Error(text);
            }
            d.close();
        }
        QSqlDatabase::removeDatabase(tmp);
        return;
    }
    ensureOpen();
    // The name was checked above; an identifier cannot be bound.
    QSqlQuery q(database());
    QString statement = QStringLiteral("CREATE DATABASE ") + databaseName.toLower();
    if (!templateName.isEmpty())
        statement += QStringLiteral(" TEMPLATE ") + templateName.toLower();
    if (!q.exec(statement))
        throw Error(q.lastError().databaseText().trimmed().isEmpty() ? q.lastError().text()
                                                                     : q.lastError().databaseText().trimmed());
}

void Connection::dropDatabase(const QString& databaseName)
{
    if (!isValidDatabaseName(databaseName))
        throw Error(QStringLiteral("The database name \"%1\" is not valid.").arg(databaseName));
    if (settings_.backend == Backend::SQLite) {
        QFile::remove(sqliteFile(settings_, databaseName));
        return;
    }
    ensureOpen();
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + databaseName.toLower()))
        throw Error(q.lastError().text());
}

bool Connection::tableExists(const QString& table)
{
    if (backend() == Backend::SQLite)
        return exists("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)", {table});
    return exists(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
        "AND table_name = lower(?)",
        {table});
}

QStringList Connection::columns(const QString& table)
{
    // Read as any other read, not through the driver's own look at the
    // catalogue, which answers a table with no columns when the read fails
    // (a lock held past the wait, a server out of reach): the failure is
    // said, and a session the server ended is opened again for it. The table
    // is the one a statement of this connection names: the session's work
    // table before the shared table of its name.
    const QString sql = backend() == Backend::SQLite
                            ? QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid")
                            : QStringLiteral(
                                  "SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                  "WHERE c.relname = lower(?) AND pg_table_is_visible(c.oid) AND a.attnum > 0 "
                                  "AND NOT a.attisdropped ORDER BY a.attnum");
    QStringList names;
    for (const Row& r : query(sql, {table}))
        names << r.text(0);
    return names;
}

namespace {
thread_local quint64 currentOwner = 0;
std::atomic<quint64> lastOwner{0};

QString closedText()
{
    return QStringLiteral("The connection to the database was closed before the changes were saved.");
}
}  // namespace

OwnerScope::OwnerScope() : previous_(currentOwner)
{
    currentOwner = ++lastOwner;
}

OwnerScope::~OwnerScope()
{
    currentOwner = previous_;
}

QString busyText()
{
    return QStringLiteral("Another task is writing to the database. Wait until it has ended, then try again.");
}

namespace {

bool sqliteBusy(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED);
}

}  // namespace

bool waitInTries(const std::function<bool()>& attempt, const std::function<bool()>& keepWaiting)
{
    while (!attempt()) {
        if (keepWaiting && !keepWaiting())
            return false;
        QThread::msleep(kWaitPollMs);
    }
    return true;
}

namespace {

std::function<std::unique_ptr<Waiting>()>& waitingShown()
{
    static std::function<std::unique_ptr<Waiting>()> show;
    return show;
}

// SQLite's busy wait of the connection, off while this lives (or until
// restore()): a statement that meets another connection's lock fails at once
// rather than waiting where nothing can stop the wait or say what it is for.
class BusyWaitOff {
public:
    explicit BusyWaitOff(Connection& c) : pragma_(c.database())
    {
        if (pragma_.exec(QStringLiteral("PRAGMA busy_timeout")) && pragma_.next())
            busyWait_ = pragma_.value(0).toInt();
        pragma_.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    }
    ~BusyWaitOff() { restore(); }
    BusyWaitOff(const BusyWaitOff&) = delete;
    BusyWaitOff& operator=(const BusyWaitOff&) = delete;
    void restore()
    {
        if (restored_)
            return;
        restored_ = true;
        pragma_.exec(QStringLiteral("PRAGMA busy_timeout = ") + QString::number(busyWait_));
    }

private:
    QSqlQuery pragma_;
    int busyWait_ = 0;
    bool restored_ = false;
};

// Tries `attempt` until it no longer finds SQLite's write lock held by
// another workstation (it answers false while it does). The waiting is done
// here, in short tries with the connection's busy wait off, rather than by
// the busy wait, which cannot be stopped and says nothing: between tries
// `keepWaiting` is asked, or else the registered waiting window. Only where
// nothing can show the wait is one last try left to the busy wait; what that
// try found stands. Throws WaitStopped when the wait was given up.
void waitForWriteLock(Connection& c, const std::function<bool()>& attempt, const std::function<bool()>& keepWaiting)
{
    BusyWaitOff busyWait(c);
    const auto restore = [&] { busyWait.restore(); };
    std::unique_ptr<Waiting> shown;
    bool unseen = false;  // nothing can show the wait
    const auto wait = [&] {
        if (keepWaiting)
            return keepWaiting();
        if (!shown && waitingShown())
            shown = waitingShown()();
        if (!shown) {
            unseen = true;
            return false;
        }
        return shown->keepWaiting();
    };
    bool stopped = false;
    try {
        stopped = !waitInTries(attempt, wait);
        shown.reset();
        restore();
        if (unseen) {
            stopped = false;
            attempt();
        }
    } catch (...) {
        shown.reset();
        restore();
        throw;
    }
    if (stopped)
        throw WaitStopped();
}

// Takes SQLite's write lock for a transaction.
void beginImmediate(Connection& c, const std::function<bool()>& keepWaiting)
{
    QSqlQuery begin(c.database());
    bool begun = false;
    waitForWriteLock(
        c,
        [&] {
            begun = begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
            return begun || !sqliteBusy(begin.lastError());
        },
        keepWaiting);
    if (!begun)
        throw Error(begin.lastError().databaseText().isEmpty() ? begin.lastError().text()
                                                               : begin.lastError().databaseText());
}

}  // namespace

void registerWaiting(std::function<std::unique_ptr<Waiting>()> show)
{
    waitingShown() = std::move(show);
}

std::function<bool()> waitingWindow()
{
    auto shown = std::make_shared<std::unique_ptr<Waiting>>();
    return [shown] {
        if (!*shown && waitingShown())
            *shown = waitingShown()();
        return !*shown || (*shown)->keepWaiting();
    };
}

void runAlone(Connection& c, const std::function<void()>& statement)
{
    if (c.backend() != Backend::SQLite || c.settings().readOnly || c.inTransaction()) {
        statement();
        return;
    }
    // Sent as it stands first: a statement that meets no other workstation's
    // lock, or needs none (a work table's rows), goes at once.
    {
        const BusyWaitOff tryOnce(c);
        try {
            statement();
            return;
        } catch (const Error& e) {
            bool numbered = false;
            const int code = e.code().toInt(&numbered);
            if (!numbered || (code & 0xff) != SQLITE_BUSY)
                throw;
        }
    }
    // It met another workstation and has done nothing. Sent again on its
    // own it would lose its turn to every newer read for as long as other
    // workstations read in turn, since a statement that fails lets go of
    // every lock. As a transaction it takes the write lock first, waiting in
    // the waiting window only while another workstation holds it, and its
    // commit keeps newer reads out while the reads under way end.
    Transaction alone(c);
    statement();
    alone.commit();
}

Transaction::Transaction(Connection& connection, const std::function<bool()>& keepWaiting) : connection_(connection)
{
    Connection& c = connection_;
    if (c.depth_ > 0) {
        if (c.owner_ != currentOwner)
            throw Error(busyText());
        ++c.depth_;
        epoch_ = c.epoch_;
        return;
    }
    c.ensureOpen();
    // SQLite takes the write lock at the start: a transaction that read
    // first and wrote later could not wait for another workstation's lock
    // (SQLite refuses at once rather than risk a deadlock).
    if (c.backend() == Backend::SQLite && !c.settings().readOnly) {
        beginImmediate(c, keepWaiting);
    } else if (!c.database().transaction()) {
        const QString text = c.database().lastError().text();
        // Nothing was begun, so a BEGIN that found the connection ended by
        // the server is simply sent again on the connection opened again.
        if (!c.letGoIfLost(c.database().lastError().nativeErrorCode()))
            throw Error(text);
        c.ensureOpen();
        if (!c.database().transaction())
            throw Error(c.database().lastError().text());
    }
    epoch_ = ++c.epoch_;
    c.depth_ = 1;
    c.owner_ = currentOwner;
    c.rollbackOnly_ = false;
    outermost_ = true;
}

Transaction::~Transaction()
{
    if (done_ || !alive())
        return;
    Connection& c = connection_;
    --c.depth_;
    if (outermost_) {
        c.database().rollback();
        c.rollbackOnly_ = false;
        c.owner_ = 0;
        c.madeInTransaction_.clear();
    } else {
        // Whatever the inner scope wrote may be half done: the outermost
        // scope must not commit it.
        c.rollbackOnly_ = true;
    }
}

void Transaction::commit()
{
    if (done_)
        return;
    done_ = true;
    if (!alive())
        throw Error(closedText());
    Connection& c = connection_;
    --c.depth_;
    if (!outermost_)
        return;
    c.owner_ = 0;
    // Whatever way the commit ends, the transaction's tables are settled
    // here: kept only once it went in.
    QStringList made;
    made.swap(c.madeInTransaction_);
    if (c.rollbackOnly_) {
        c.database().rollback();
        c.rollbackOnly_ = false;
        throw Error(QStringLiteral("The changes were not saved: a step of this work failed, so all of it was undone."));
    }
    // A session the server dropped before the commit went has had its
    // transaction undone there: nothing was saved. One that goes while the
    // commit is on its way may have saved it.
    c.readWhatArrived();
    if (c.sessionGone())
        throw Unreachable(QString::fromLocal8Bit(PQerrorMessage(c.pgHandle())).trimmed());
    if (!c.database().commit()) {
        const QSqlError failed = c.database().lastError();
        c.database().rollback();
        c.readWhatArrived();
        if (c.sessionGone() || endedByTheServer(failed.nativeErrorCode())) {
            const QString reason = failed.databaseText().trimmed();
            throw Error(lostWhileSavingText(reason.isEmpty() ? failed.text().trimmed() : reason));
        }
        throw Error(failed.text());
    }
    for (const QString& change : made) {
        if (change == kAllGone)
            c.sessionTables_.clear();
        else if (change.startsWith(kGone))
            c.sessionTables_.remove(change.mid(1));
        else
            c.sessionTables_.insert(change);
    }
}

WithoutNestedLoops::WithoutNestedLoops(Connection& connection, bool needed) : connection_(connection)
{
    if (!needed || connection_.backend() != Backend::PostgreSQL)
        return;
    before_ = connection_.scalar(QStringLiteral("SELECT current_setting('enable_nestloop')"));
    // Local to the transaction: a failed transaction, or step, takes it back
    // with everything else.
    connection_.execute(QStringLiteral("SELECT set_config('enable_nestloop', 'off', true)"));
}

WithoutNestedLoops::~WithoutNestedLoops()
{
    if (before_.isNull())
        return;
    try {
        connection_.execute(QStringLiteral("SELECT set_config('enable_nestloop', ?, true)"), {before_});
    } catch (const Error&) {
        // The transaction failed, and took the setting back already.
    }
}

Savepoint::Savepoint(Connection& connection) : connection_(connection)
{
    Connection& c = connection_;
    if (c.depth_ == 0)
        throw Error(QStringLiteral("A step of this work was started outside its transaction."));
    if (c.owner_ != currentOwner)
        throw Error(busyText());
    name_ = QStringLiteral("payroll_step_%1").arg(++c.savepoints_);
    c.execute(QStringLiteral("SAVEPOINT ") + name_);
    epoch_ = c.epoch_;
    rollbackOnly_ = c.rollbackOnly_;
    tablesMade_ = c.madeInTransaction_.size();
}

Savepoint::~Savepoint()
{
    try {
        rollback();
    } catch (const Error&) {
        // The transaction is marked to fail; its own scope reports it.
    }
}

void Savepoint::release()
{
    if (done_)
        return;
    done_ = true;
    if (connection_.epoch_ != epoch_)
        throw Error(closedText());
    connection_.execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
}

void Savepoint::rollback()
{
    if (done_)
        return;
    done_ = true;
    if (connection_.epoch_ != epoch_)
        return;  // the transaction, and the step with it, is gone already
    try {
        connection_.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
        connection_.execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
        // Inner scopes that failed inside the step failed only the step.
        connection_.rollbackOnly_ = rollbackOnly_;
        connection_.madeInTransaction_.resize(std::min(tablesMade_, connection_.madeInTransaction_.size()));
    } catch (const Error&) {
        connection_.rollbackOnly_ = true;
        throw;
    }
}

}  // namespace db
