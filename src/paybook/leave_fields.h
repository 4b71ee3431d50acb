#pragma once
// The twenty leave fields L01 to L20: the only names a leave column of the
// ledger, the encashment or the credits is ever built from.
#include <QString>
#include <QStringList>

namespace paybook {

// L01 to L20 in order.
const QStringList& leaveFields();
// The field `name` stands for (blanks and case aside), or "" when it is
// none of them: a stored or typed field reaches SQL only through this.
QString leaveFieldOf(const QString& name);
// A leave field's column with a suffix: "L03_ADD", "L03_CASH"; "" for a
// name that is no leave field.
QString leaveColumn(const QString& name, const QString& suffix);

}  // namespace paybook
