#include "reports/work_tables.h"

#include "reports/schema.h"

namespace reports {

void useSessionWorkTables(db::Connection& conn)
{
    useSessionWorkTables(conn, workTables());
}

void useSessionWorkTables(db::Connection& conn, const std::vector<db::Table>& tables)
{
    for (const db::Table& table : tables) {
        const QStringList ddl = db::createTableDdl(table, conn.backend());
        QString create = ddl.first();
        create.replace(0, QStringLiteral("CREATE TABLE").size(),
                       QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS"));
        conn.execute(create);
        // Named apart from the shared table's indexes, which live beside it.
        for (const db::Index& index : table.indexes)
            conn.execute("CREATE INDEX IF NOT EXISTS session_" + index.name + " ON " + table.name + " (" +
                         index.columns.join(", ") + ")");
    }
}

}  // namespace reports
