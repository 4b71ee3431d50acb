#include "platform/db/server_link.h"

#include <QStringList>
#include <string>

namespace db {

namespace {

// The watch, told alike to the workstation's side and the server's.
constexpr const char* kIdleSeconds = "5";
constexpr const char* kIntervalSeconds = "2";
constexpr const char* kCount = "3";
constexpr const char* kUnacknowledgedMilliseconds = "10000";

}  // namespace

const std::vector<LinkSetting>& serverLinkSettings()
{
    // The server's settings of the session, given as it opens: the
    // session's first statement cannot be sent to a server already gone.
    static const std::string serverSide =
        std::string("-c tcp_keepalives_idle=") + kIdleSeconds + " -c tcp_keepalives_interval=" + kIntervalSeconds +
        " -c tcp_keepalives_count=" + kCount + " -c tcp_user_timeout=" + kUnacknowledgedMilliseconds;
    static const std::vector<LinkSetting> settings{
        {"keepalives", "1"},
        {"keepalives_idle", kIdleSeconds},
        {"keepalives_interval", kIntervalSeconds},
        {"keepalives_count", kCount},
        {"tcp_user_timeout", kUnacknowledgedMilliseconds},
        {"connect_timeout", "10"},
        {"options", serverSide.c_str()},
    };
    return settings;
}

QString serverLinkOptions()
{
    QStringList options;
    for (const LinkSetting& s : serverLinkSettings()) {
        // A value with blanks is quoted as libpq reads it; none holds a quote
        // or a backslash.
        const QString value = QLatin1String(s.value);
        options << QLatin1String(s.keyword) + QLatin1Char('=') +
                       (value.contains(QLatin1Char(' ')) ? QLatin1Char('\'') + value + QLatin1Char('\'') : value);
    }
    return options.join(QLatin1Char(';'));
}

}  // namespace db
