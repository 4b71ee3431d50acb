#pragma once
// Forcing a database failure: in the middle of a write, on either back end,
// a trigger that refuses every insert, update or delete of one table; on
// PostgreSQL, the server out of reach.
#include "platform/db/connection.h"
#include "shell/globals.h"

#include <QString>
#include <QThread>

namespace test {

inline void refuseWrites(db::Connection& c, const QString& table, const QString& event = "DELETE")
{
    const QString trigger = "refuse_" + table.toLower() + "_" + event.toLower();
    if (c.backend() == db::Backend::SQLite) {
        c.execute("CREATE TRIGGER " + trigger + " BEFORE " + event + " ON " + table +
                  " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
        return;
    }
    c.execute(
        "CREATE OR REPLACE FUNCTION refuse_by_test() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
        "'refused by the test'; END $$ LANGUAGE plpgsql");
    c.execute("CREATE TRIGGER " + trigger + " BEFORE " + event + " ON " + table +
              " FOR EACH ROW EXECUTE FUNCTION refuse_by_test()");
}

// The server is out of reach while this lives: this workstation's session
// has been ended, as by a restart, the server takes no connection to the
// test's database, and the program's settings name a port no server listens
// on (the test's own login is the server's superuser, which a database that
// allows no connections still lets in).
class ServerAway {
public:
    explicit ServerAway(db::Connection& mine) : database_(mine.settings().database.toLower())
    {
        shell::g().gstrServerName = "127.0.0.1:1";
        server_.openServer(mine.settings());
        server_.execute("ALTER DATABASE " + database_ + " WITH ALLOW_CONNECTIONS false");
        // Every session on the database ends: the test's and the program's.
        const QString others = "FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()";
        server_.execute("SELECT pg_terminate_backend(pid) " + others, {database_});
        for (int look = 0; look < 500 && server_.exists("SELECT 1 " + others, {database_}); ++look)
            QThread::msleep(10);
    }
    ~ServerAway() { back(); }
    void back()
    {
        shell::g().gstrServerName = server_name_;
        if (server_.isOpen())
            server_.execute("ALTER DATABASE " + database_ + " WITH ALLOW_CONNECTIONS true");
        server_.close();
    }

private:
    db::Connection server_{"server administrator"};
    QString database_;
    QString server_name_ = shell::g().gstrServerName;
};

}  // namespace test
