#include "platform/db/work_table.h"

namespace db {

void useSessionTable(Connection& conn, const Table& table)
{
    // The declaration's own statement, made temporary: the name and every
    // column come from the declaration, never from input.
    QString create = createTableDdl(table, conn.backend()).first();
    const QString plain = QStringLiteral("CREATE TABLE");
    if (!create.startsWith(plain))
        throw Error(QStringLiteral("The work table %1 cannot be made for this session.").arg(table.name));
    create.replace(0, plain.size(), QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS"));
    conn.execute(create);
    // Named apart from the shared table's indexes, which live beside it.
    for (const Index& index : table.indexes)
        conn.execute("CREATE INDEX IF NOT EXISTS session_" + index.name + " ON " + table.name + " (" +
                     index.columns.join(", ") + ")");
}

}  // namespace db
