#include "platform/db/server_link.h"

#include <QStringList>

namespace db {

const std::vector<LinkSetting>& serverLinkSettings()
{
    static const std::vector<LinkSetting> settings{
        {"keepalives", "1"},       {"keepalives_idle", "5"},      {"keepalives_interval", "2"},
        {"keepalives_count", "3"}, {"tcp_user_timeout", "10000"}, {"connect_timeout", "10"},
    };
    return settings;
}

QString serverLinkOptions()
{
    QStringList options;
    for (const LinkSetting& s : serverLinkSettings())
        options << QLatin1String(s.keyword) + QLatin1Char('=') + QLatin1String(s.value);
    return options.join(QLatin1Char(';'));
}

}  // namespace db
