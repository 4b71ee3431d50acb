#pragma once
// Forcing a database failure in the middle of a write, on either back end: a
// trigger that refuses every insert, update or delete of one table.
#include "platform/db/connection.h"

#include <QString>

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

}  // namespace test
