#include "shell/login_filters.h"

#include <QRegularExpression>

namespace shell {

QStringList tablesNamedBy(const QString& clause)
{
    // Codes may hold a full stop, so quoted text is taken out before looking
    // for "table." qualifiers.
    static const QRegularExpression quoted("'(?:[^']|'')*'");
    static const QRegularExpression qualifier("\\b([A-Za-z_][A-Za-z0-9_]*)\\s*\\.");
    QString bare = clause;
    bare.replace(quoted, "''");
    QStringList tables;
    auto it = qualifier.globalMatch(bare);
    while (it.hasNext()) {
        const QString t = it.next().captured(1).toLower();
        if (!tables.contains(t))
            tables << t;
    }
    return tables;
}

QString filterFor(const QString& clause, const QStringList& joinedTables)
{
    if (clause.trimmed().isEmpty())
        return " 1=0 ";
    QStringList joined;
    for (const QString& t : joinedTables)
        joined << t.toLower();
    for (const QString& t : tablesNamedBy(clause))
        if (!joined.contains(t))
            return " 1=1 ";
    return clause;
}

}  // namespace shell
