/*
 * Reads the setup's names of the pay heads and zeroes chosen heads in the login's pay book with a
 * single UPDATE.
 */
#include "paysetup/head_clearing.h"

#include "shell/globals.h"
#include "shell/login_filters.h"

#include <stdexcept>

namespace paysetup {

namespace {

QString headColumn(HeadKind kind, int head)
{
    // Column names cannot be bound as parameters, so the number is checked before it becomes SQL
    // text. Earning head 3 gives VI_3, deduction head 3 gives VD_3.
    if (head < 1 || head > 10)
        throw std::invalid_argument("no pay head " + std::to_string(head));
    return (kind == HeadKind::Earning ? QStringLiteral("VI_") : QStringLiteral("VD_")) + QString::number(head);
}

}  // namespace

std::array<QString, 10> headNames(db::Connection& conn, HeadKind kind)
{
    std::array<QString, 10> names;
    const QString prefix = kind == HeadKind::Earning ? QStringLiteral("VIES_") : QStringLiteral("VDES_");
    QStringList columns;
    for (int i = 1; i <= 10; ++i)
        columns << prefix + QString::number(i);
    // Without a setup row the ten names stay empty.
    if (const auto row = conn.queryRow("SELECT " + columns.join(u',') + " FROM pay_setup"))
        for (int i = 0; i < 10; ++i)
            names[static_cast<std::size_t>(i)] = row->text(columns.at(i));
    return names;
}

void clearHeads(db::Connection& conn, HeadKind kind, const std::vector<int>& heads, const db::Fragment& employees)
{
    QStringList sets;
    // Earning heads 2 and 5 become "VI_2 = 0,VI_5 = 0". A bad number throws here, before the
    // transaction opens.
    for (int h : heads)
        sets << headColumn(kind, h) + " = 0";
    // An UPDATE with no assignments is not valid SQL.
    if (sets.isEmpty())
        return;
    const QString book = shell::payBookTable(QStringLiteral("pay_master"));
    const db::Fragment rows = shell::paycodesOf(employees, QStringLiteral("PAYCODE"));
    db::Transaction tx(conn);
    conn.execute("UPDATE " + book + " SET " + sets.join(u',') + " WHERE " + rows.sql, rows.params);
    tx.commit();
}

}  // namespace paysetup
