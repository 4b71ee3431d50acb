#pragma once
// Rows written by another program or workstation: each statement runs on a
// connection of its own to the test's database, its values SQL literals, so
// they are stored as that program stores them (a date-time with a fraction of
// a second, a day with a time of day) and not as this program binds them.
#include "platform/db/connection.h"

#include <QStringList>

namespace test {

inline void writeElsewhere(const db::Connection& mine, const QStringList& statements)
{
    db::Connection other("another program");
    other.open(mine.settings());
    for (const QString& sql : statements)
        other.execute(sql);
}

}  // namespace test
