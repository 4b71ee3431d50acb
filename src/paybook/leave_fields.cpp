/*
 * Maps a loosely typed leave field to the matching entry of a fixed list, and that entry, not the
 * caller's text, goes into the column name.
 */
#include "paybook/leave_fields.h"

namespace paybook {

const QStringList& leaveFields()
{
    static const QStringList fields = [] {
        QStringList f;
        for (int k = 1; k <= 20; ++k)
            f << QStringLiteral("L%1").arg(k, 2, 10, QLatin1Char('0'));
        return f;
    }();
    return fields;
}

QString leaveFieldOf(const QString& name)
{
    // So " l03 " finds L03, while "L3" matches nothing.
    const QString wanted = name.trimmed().toUpper();
    for (const QString& field : leaveFields()) {
        if (field == wanted)
            return field;
    }
    return QString();
}

QString leaveColumn(const QString& name, const QString& suffix)
{
    const QString field = leaveFieldOf(name);
    return field.isEmpty() ? QString() : field + suffix;
}

}  // namespace paybook
