#include "platform/db/paged_read.h"

#include "platform/db/dialect.h"
#include "platform/db/waiting.h"

#include <QSqlError>
#include <QSqlQuery>
#include <limits>

namespace db {

namespace {

QString orderClause(const std::vector<OrderKey>& order)
{
    QStringList exprs;
    for (const OrderKey& k : order)
        exprs << k.expr;
    return exprs.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + exprs.join(QStringLiteral(", "));
}

// The rows strictly after `values` in the listing's order: each part
// ascending, NULLs where the back end sorts them in an ascending order (first
// on SQLite, last on PostgreSQL), so that the order needs no NULLS clause and
// an index on the order still serves it. Each part adds one level, so the
// condition grows with the order, never with the listed columns. The values
// are bound, in the order the text names them.
QString after(const std::vector<OrderKey>& order, const QVariantList& values, size_t i, bool nullsFirst, Params& params)
{
    const QString& k = order[i].expr;
    const QVariant& v = values.at(qsizetype(i));
    const bool last = i + 1 == order.size();
    if (v.isNull()) {
        if (last)
            return nullsFirst ? QStringLiteral("%1 IS NOT NULL").arg(k) : QStringLiteral("1=0");
        Params rest;
        const QString then = after(order, values, i + 1, nullsFirst, rest);
        params += rest;
        // NULLs first: every row with a value comes after this one; NULLs
        // last: only the NULLs may.
        if (nullsFirst)
            return QStringLiteral("(%1 IS NOT NULL OR (%1 IS NULL AND %2))").arg(k, then);
        return QStringLiteral("(%1 IS NULL AND %2)").arg(k, then);
    }
    QString s;
    if (last) {
        s = k + QStringLiteral(" > ?");
        params << dialect::boundAsRead(v);
    } else {
        // A leading range on the first part keeps the index on it in use.
        params << dialect::boundAsRead(v) << dialect::boundAsRead(v);
        s = QStringLiteral("(%1 >= ? AND (%1 > ? OR %2))").arg(k, after(order, values, i + 1, nullsFirst, params));
    }
    if (order[i].nullable && !nullsFirst)
        s = QStringLiteral("(%1 OR %2 IS NULL)").arg(s, k);
    return s;
}

QString selectFrom(const PagedQuery& q, const QStringList& select)
{
    QString s = QStringLiteral("SELECT ") + (q.distinct ? QStringLiteral("DISTINCT ") : QString()) +
                select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + q.from;
    return s;
}

}  // namespace

std::vector<OrderKey> PagedQuery::order(Backend backend) const
{
    std::vector<OrderKey> order = key;
    if (!tiesBy.isEmpty())
        order.push_back({dialect::rowIdentity(backend, tiesBy)});
    return order;
}

QString PagedQuery::sql(Backend backend) const
{
    QString s = selectFrom(*this, columns);
    if (!where.trimmed().isEmpty())
        s += QStringLiteral(" WHERE ") + where;
    return s + orderClause(order(backend));
}

QString PagedQuery::countSql() const
{
    const QString condition = where.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
    if (distinct)
        return QStringLiteral("SELECT COUNT(*) FROM (") + selectFrom(*this, columns) + condition +
               QStringLiteral(") listing");
    return QStringLiteral("SELECT COUNT(*) FROM ") + from + condition;
}

PagedRead::PagedRead(Connection& connection, PagedQuery query)
    : connection_(connection), query_(std::move(query)), order_(query_.order(connection.backend()))
{
}

QString PagedRead::pageSql(Params& params) const
{
    // The order's values follow the listed columns under names of their own,
    // so that a name in the order still means one column.
    QStringList select = query_.columns;
    QStringList keys;
    for (size_t k = 0; k < order_.size(); ++k) {
        keys << QStringLiteral("paged_key_") + QString::number(k);
        select << order_[k].expr + QStringLiteral(" AS ") + keys.last();
    }
    QString s = selectFrom(query_, select);
    QStringList conditions;
    params = query_.params;
    if (!query_.where.trimmed().isEmpty())
        conditions << QStringLiteral("(") + query_.where + QStringLiteral(")");
    if (started_ && !order_.empty())
        conditions << after(order_, last_, 0, connection_.backend() == Backend::SQLite, params);
    if (!conditions.isEmpty())
        s += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    s += orderClause(order_) + QStringLiteral(" LIMIT ?");
    // Where the back end does not hand the values over as it stores them,
    // the place is read as the server's own text of each value of the order
    // (dialect::readExactly): bound back, a place read as the driver reads it
    // would name another value than the row's, and the next page would start
    // before that row (the listing repeats without end) or after rows it has
    // not reached.
    if (keys.isEmpty() || dialect::readsAsStored(connection_.backend()))
        return s;
    // The texts follow the page's own columns. They are made outside the
    // page: a text may tell apart values that the order holds equal (a code
    // in another case, 1.0 and 1.00), and must not split a row of a distinct
    // listing.
    QStringList texts, order;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        texts << dialect::readExactly(connection_.backend(), QStringLiteral("paged_page.") + keys.at(k)) +
                     QStringLiteral(" AS paged_place_") + QString::number(k);
        order << QStringLiteral("paged_page.") + keys.at(k);
    }
    return QStringLiteral("SELECT paged_page.*, ") + texts.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + s +
           QStringLiteral(") paged_page ORDER BY ") + order.join(QStringLiteral(", "));
}

int PagedRead::fetch(int rows, const RowFn& fn)
{
    if (atEnd_ || rows <= 0)
        return 0;
    const int columns = int(query_.columns.size());
    const int keys = int(order_.size());
    // Where the place is read: the order's values, or their texts after them.
    const int placeAt = columns + (dialect::readsAsStored(connection_.backend()) ? 0 : keys);
    // Without an order the listing is one page, read whole whatever `rows`
    // asks: there is no place to go on from.
    const qint64 limit = keys > 0 ? qint64(rows) : std::numeric_limits<int>::max();
    Params params;
    const QString sql = pageSql(params);
    params << limit;

    QSqlQuery page = connection_.run(sql, params);
    ColumnIndex index;
    index.reset(page.record());
    const RowView row(page, index);
    qint64 read = 0;
    QVariantList place;
    while (page.next()) {
        ++read;
        if (keys > 0) {
            place.clear();
            for (int k = 0; k < keys; ++k)
                place << page.value(placeAt + k);
        }
        fn(row);
    }
    if (page.lastError().isValid())
        throw statementError(connection_, page, sql);
    // Ended here, whatever the caller does next.
    page.finish();
    // A page that failed leaves the place where it was.
    if (!place.isEmpty()) {
        last_ = std::move(place);
        started_ = true;
    }
    atEnd_ = read < limit;
    return int(read);
}

qint64 PagedRead::count()
{
    return connection_.scalar(query_.countSql(), query_.params).toLongLong();
}

}  // namespace db
