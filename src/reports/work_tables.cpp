/*
 * Passes each table of workTables() to db::useSessionTable on the caller's connection.
 */
#include "reports/work_tables.h"

#include "platform/db/work_table.h"
#include "reports/schema.h"

namespace reports {

void useSessionWorkTables(db::Connection& conn)
{
    for (const db::Table& table : workTables())
        db::useSessionTable(conn, table);
}

}  // namespace reports
