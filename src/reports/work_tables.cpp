#include "reports/work_tables.h"

#include "reports/schema.h"

namespace reports {

void useSessionWorkTables(db::Connection& conn)
{
    for (const db::Table& table : workTables()) {
        const QStringList ddl = db::createTableDdl(table, conn.backend());
        QString create = ddl.first();
        create.replace(0, QStringLiteral("CREATE TABLE").size(),
                       QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS"));
        conn.execute(create);
    }
}

}  // namespace reports
