#pragma once
// A listing read a page at a time for a reader that waits for its user
// between pages (a grid read on as it scrolls, a search that goes on from
// where it stopped). Each page is one statement, read whole and let go before
// the page is handed over: nothing stays open on the connection between
// pages. On SQLite a read left open keeps every other workstation from
// writing, and on PostgreSQL a cursor holds a transaction (and the locks of
// the tables it reads) for as long as it is open.
//
// A page starts right after the last row handed over, found again by that
// row's place in the listing's order, so the rows another workstation adds or
// removes between pages are neither handed over twice nor make the listing
// skip a row it has not yet reached.
#include "platform/db/statement.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {

// One expression of a listing's order, ascending. `nullable`: whether it can
// be NULL, which the seek for the next page must then allow for.
struct OrderKey {
    QString expr;
    bool nullable = false;
};

struct PagedQuery {
    QStringList columns;  // the listed expressions, handed over in this order
    bool distinct = false;
    QString from;
    QString where;  // without "WHERE"; may be empty
    Params params;  // the values of `where`
    // The listing's order. It tells every listed row apart, or `tiesBy` names
    // the one table of `from` whose rows it may not tell apart: the order then
    // goes on by that table's row identity, so that the place where a page
    // ends is one row, as the database compares it, whatever the rows hold.
    std::vector<OrderKey> key;
    QString tiesBy;

    // The order in full on a back end.
    std::vector<OrderKey> order(Backend backend) const;
    // The whole listing as one statement, in its order.
    QString sql(Backend backend) const;
    // The number of rows the whole listing holds, as one statement.
    QString countSql() const;
};

class PagedRead {
public:
    PagedRead(Connection& connection, PagedQuery query);

    // Hands up to `rows` further rows to `fn` (a listing without a key, all
    // of them), read by one statement that has ended before this returns;
    // gives how many there were. The row holds the listed columns first (the
    // order's values follow them). `fn` runs while the statement reads, so it
    // takes what it needs and never waits for the user. Throws Error.
    int fetch(int rows, const RowFn& fn);
    bool atEnd() const { return atEnd_; }
    // The rows the whole listing holds now, counted by one statement that has
    // ended before this returns. Throws Error.
    qint64 count();

private:
    QString pageSql(Params& params) const;
    Connection& connection_;
    PagedQuery query_;
    std::vector<OrderKey> order_;
    bool atEnd_ = false;
    bool started_ = false;
    // The place in the order of the last row handed over.
    QVariantList last_;
};

}  // namespace db
