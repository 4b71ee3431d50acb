#pragma once
// A listing read a page at a time for a reader that waits for its user
// between pages (a grid read on as it scrolls, a search that goes on from
// where it stopped). Each page is one statement, read whole and let go before
// the page is handed over: nothing stays open on the connection between
// pages. On SQLite a read left open keeps every other workstation from
// writing, and on PostgreSQL a cursor holds a transaction (and the locks of
// the tables it reads) for as long as it is open.
//
// A page starts after the last row handed over, found again by the values of
// the listing's key, so the rows another workstation adds or removes between
// pages are neither handed over twice nor make the listing skip a row it has
// not yet reached.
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
    // The listing's order. When `keyUnique` is false, rows whose key values
    // tie are ordered further by the listed columns.
    std::vector<OrderKey> key;
    bool keyUnique = true;

    // The whole listing as one statement, in its order.
    QString sql() const;
};

class PagedRead {
public:
    PagedRead(Connection& connection, PagedQuery query);

    // Hands up to `rows` further rows to `fn` (a listing without a key, all
    // of them), read by one statement that has
    // ended before this returns; gives how many there were. The row holds
    // the listed columns first (the key's values follow them). `fn` runs
    // while the statement reads, so it takes what it needs and never waits
    // for the user. Throws Error.
    int fetch(int rows, const RowFn& fn);
    bool atEnd() const { return atEnd_; }
    // Stops reading: nothing is held, so this only ends the listing.
    void close() { atEnd_ = true; }

private:
    QString pageSql(Params& params) const;
    Connection& connection_;
    PagedQuery query_;
    std::vector<OrderKey> order_;  // the key, with the listed columns where it may tie
    bool atEnd_ = false;
    bool started_ = false;
    // The place in the order of the last row handed over, and how many rows
    // handed over last hold the same (only rows alike in every listed
    // column share one).
    QVariantList last_;
    int ties_ = 0;
};

}  // namespace db
