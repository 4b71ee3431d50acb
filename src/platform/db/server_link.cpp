#include "platform/db/server_link.h"

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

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
    // The server's settings of the session, given as it opens: the
    // session's first statement cannot be sent to a server already gone.
    // libpq takes PGOPTIONS only when no options are given, so the site's
    // come first here, read afresh at each opening as libpq reads them; the
    // watch comes after them, and the server takes the last of two values.
    QByteArray serverSide = qgetenv("PGOPTIONS");
    if (!serverSide.isEmpty())
        serverSide += ' ';
    serverSide += QByteArray("-c tcp_keepalives_idle=") + kIdleSeconds +
                  " -c tcp_keepalives_interval=" + kIntervalSeconds + " -c tcp_keepalives_count=" + kCount +
                  " -c tcp_user_timeout=" + kUnacknowledgedMilliseconds;
    return {
        {"keepalives", "1"},
        {"keepalives_idle", kIdleSeconds},
        {"keepalives_interval", kIntervalSeconds},
        {"keepalives_count", kCount},
        {"tcp_user_timeout", kUnacknowledgedMilliseconds},
        {"connect_timeout", "10"},
        {"options", serverSide.toStdString()},
    };
}

QString serverLinkOptions()
{
    QStringList options;
    for (const LinkSetting& s : serverLinkSettings()) {
        // Quoted as libpq reads a value, its quotes and backslashes escaped:
        // the site's options may hold both (a backslash keeps a blank inside
        // one of them).
        QString value = QString::fromLocal8Bit(s.value);
        if (value.contains(QLatin1Char(' ')) || value.contains(QLatin1Char('\'')) ||
            value.contains(QLatin1Char('\\'))) {
            value.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
            value = QLatin1Char('\'') + value + QLatin1Char('\'');
        }
        options << QLatin1String(s.keyword) + QLatin1Char('=') + value;
    }
    return options.join(QLatin1Char(';'));
}

}  // namespace db
