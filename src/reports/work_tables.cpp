#include "reports/work_tables.h"

#include "platform/db/work_table.h"
#include "reports/schema.h"

namespace reports {

void useSessionWorkTables(db::Connection& conn)
{
    useSessionWorkTables(conn, workTables());
}

void useSessionWorkTables(db::Connection& conn, const std::vector<db::Table>& tables)
{
    for (const db::Table& table : tables)
        db::useSessionTable(conn, table);
}

}  // namespace reports
