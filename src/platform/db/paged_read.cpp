#include "platform/db/paged_read.h"

#include "platform/db/waiting.h"

#include <QSqlError>
#include <QSqlQuery>
#include <limits>

namespace db {

namespace {

// The order in full: the key, and where it may tie, the listed columns
// after it, so that every row has a place of its own that a page can start
// after (rows alike in every listed column are alike to the reader too).
std::vector<OrderKey> fullOrder(const PagedQuery& q)
{
    std::vector<OrderKey> order = q.key;
    if (!q.keyUnique && !order.empty())
        for (const QString& c : q.columns)
            order.push_back({c, true});
    return order;
}

QStringList exprsOf(const std::vector<OrderKey>& key)
{
    QStringList exprs;
    for (const OrderKey& k : key)
        exprs << k.expr;
    return exprs;
}

QString orderClause(const std::vector<OrderKey>& order)
{
    return order.empty() ? QString() : QStringLiteral(" ORDER BY ") + exprsOf(order).join(QStringLiteral(", "));
}

// The rows whose key is at or after `values` in the listing's order: each
// part ascending, NULLs where the back end sorts them in an ascending order
// (first on SQLite, last on PostgreSQL), so that the order needs no NULLS
// clause and an index on the key still serves it. The values are bound, in
// the order the text names them.
QString atOrAfter(const std::vector<OrderKey>& key, const QVariantList& values, size_t i, bool nullsFirst,
                  Params& params)
{
    if (i == key.size())
        return QStringLiteral("1=1");
    const QString& k = key[i].expr;
    const QVariant& v = values.at(qsizetype(i));
    if (v.isNull()) {
        Params rest;
        const QString after = atOrAfter(key, values, i + 1, nullsFirst, rest);
        params += rest;
        // NULLs first: every row with a value comes after this one; NULLs
        // last: only the NULLs do.
        if (nullsFirst)
            return QStringLiteral("(%1 IS NOT NULL OR (%1 IS NULL AND %2))").arg(k, after);
        return QStringLiteral("(%1 IS NULL AND %2)").arg(k, after);
    }
    QString s;
    if (i + 1 == key.size()) {
        s = k + QStringLiteral(" >= ?");
        params << v;
    } else {
        // A leading range on the first part keeps the index on it in use.
        params << v << v;
        s = QStringLiteral("(%1 >= ? AND (%1 > ? OR %2))").arg(k, atOrAfter(key, values, i + 1, nullsFirst, params));
    }
    if (key[i].nullable && !nullsFirst)
        s = QStringLiteral("(%1 OR %2 IS NULL)").arg(s, k);
    return s;
}

}  // namespace

QString PagedQuery::sql() const
{
    QString s = QStringLiteral("SELECT ") + (distinct ? QStringLiteral("DISTINCT ") : QString()) +
                columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from;
    if (!where.trimmed().isEmpty())
        s += QStringLiteral(" WHERE ") + where;
    return s + orderClause(fullOrder(*this));
}

PagedRead::PagedRead(Connection& connection, PagedQuery query)
    : connection_(connection), query_(std::move(query)), order_(fullOrder(query_))
{
}

QString PagedRead::pageSql(Params& params) const
{
    // The order's values follow the listed columns under names of their own,
    // so that a name in the order still means one column.
    QStringList select = query_.columns;
    for (size_t k = 0; k < order_.size(); ++k)
        select << order_[k].expr + QStringLiteral(" AS paged_key_") + QString::number(k);
    QString s = QStringLiteral("SELECT ") + (query_.distinct ? QStringLiteral("DISTINCT ") : QString()) +
                select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + query_.from;
    QStringList conditions;
    params = query_.params;
    if (!query_.where.trimmed().isEmpty())
        conditions << QStringLiteral("(") + query_.where + QStringLiteral(")");
    if (started_ && !order_.empty())
        conditions << atOrAfter(order_, last_, 0, connection_.backend() == Backend::SQLite, params);
    if (!conditions.isEmpty())
        s += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return s + orderClause(order_) + QStringLiteral(" LIMIT ?");
}

int PagedRead::fetch(int rows, const RowFn& fn)
{
    if (atEnd_ || rows <= 0)
        return 0;
    const int columns = int(query_.columns.size());
    const int keys = int(order_.size());
    // A page starts at the last row handed over: the rows that hold its key
    // and were handed over already are read again and passed by. Without a
    // key the listing is one page, read whole whatever `rows` asks.
    const int skip = started_ && keys > 0 ? ties_ : 0;
    const qint64 limit = keys > 0 ? qint64(rows) + skip : std::numeric_limits<int>::max();
    Params params;
    const QString sql = pageSql(params);
    params << limit;

    QSqlQuery page = connection_.run(sql, params);
    ColumnIndex index;
    index.reset(page.record());
    const RowView row(page, index);
    qint64 read = 0;
    int skipped = 0;
    int handed = 0;
    QVariantList key;
    key.reserve(keys);
    while (page.next()) {
        ++read;
        // Without a key there is no next page: every row is handed over.
        if (keys > 0 && handed >= rows)
            continue;
        key.clear();
        for (int k = 0; k < keys; ++k)
            key << page.value(columns + k);
        if (skipped < skip && handed == 0 && key == last_) {
            ++skipped;
            continue;
        }
        if (started_ && key == last_) {
            ++ties_;
        } else {
            last_ = key;
            ties_ = 1;
        }
        started_ = true;
        fn(row);
        ++handed;
    }
    if (page.lastError().isValid())
        throw statementError(connection_, page, sql);
    // Ended here, whatever the caller does next.
    page.finish();
    atEnd_ = read < limit;
    return handed;
}

}  // namespace db
