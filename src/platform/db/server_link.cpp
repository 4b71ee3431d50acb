#include "platform/db/server_link.h"

#include <libpq-fe.h>

#include <QStringList>
#include <memory>

namespace db {

namespace {

// The watch, told alike to the workstation's side and the server's.
constexpr const char* kIdleSeconds = "5";
constexpr const char* kIntervalSeconds = "2";
constexpr const char* kCount = "3";
constexpr const char* kUnacknowledgedMilliseconds = "10000";

}  // namespace

std::vector<LinkSetting> serverLinkSettings()
{
    return {
        {"keepalives", "1"},
        {"keepalives_idle", kIdleSeconds},
        {"keepalives_interval", kIntervalSeconds},
        {"keepalives_count", kCount},
        {"tcp_user_timeout", kUnacknowledgedMilliseconds},
        {"connect_timeout", "10"},
    };
}

QString serverLinkOptions()
{
    QStringList options;
    for (const LinkSetting& s : serverLinkSettings())
        options << QLatin1String(s.keyword) + QLatin1Char('=') + QString::fromStdString(s.value);
    return options.join(QLatin1Char(';'));
}

const char* serverWatchStatement()
{
    // Named in the server's own schema: the site's search path may put
    // another set_config before it. Held for good, as a connection held by
    // the program's statics may still open after every other static has gone.
    static const auto* statement = new std::string(
        std::string("SELECT pg_catalog.set_config('tcp_keepalives_idle', '") + kIdleSeconds +
        "', false), pg_catalog.set_config('tcp_keepalives_interval', '" + kIntervalSeconds +
        "', false), pg_catalog.set_config('tcp_keepalives_count', '" + kCount +
        "', false), pg_catalog.set_config('tcp_user_timeout', '" + kUnacknowledgedMilliseconds + "', false)");
    return statement->c_str();
}

std::string watchTheServerSide(pg_conn* session)
{
    const std::unique_ptr<PGresult, void (*)(PGresult*)> r(PQexec(session, serverWatchStatement()), PQclear);
    if (PQresultStatus(r.get()) == PGRES_TUPLES_OK)
        return {};
    const char* said = r ? PQresultErrorMessage(r.get()) : PQerrorMessage(session);
    return *said ? said : PQerrorMessage(session);
}

}  // namespace db
