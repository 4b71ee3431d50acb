#pragma once
// What the master browser lists for each master kind: caption, columns, rows,
// key column, edit window and Find prompt.
#include "platform/db/connection.h"
#include "platform/db/paged_read.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace masters {

// How a listed value is shown.
enum class Display { Text, Date, TimeOfDay, DateTime, Decimal };

struct ListColumn {
    QString expr;    // SQL expression of the column
    QString header;  // the heading, the name Find and edit windows know it by
    Display display = Display::Text;
    int scale = 0;  // decimals of a Decimal column
};

// A listing: bound values only; the filters of the login are spliced as the
// clauses they are (built safely by the login).
struct ListQuery {
    std::vector<ListColumn> columns;
    // Where the rows come from and in what order, which is also how a page
    // read on finds where the last one ended. Its listed expressions are the
    // columns' own, filled in by paged().
    db::PagedQuery rows;

    // The listing as the browser reads it, a page at a time.
    db::PagedQuery paged() const;
};

struct BrowseKind {
    int kind = 0;
    QString caption;
    // Tables the list reads; a table no subsystem declares yet means the list
    // is not part of this version.
    QStringList tables;
    int keyColumn = 0;        // the column edit windows read (-1: none)
    int deleteKeyColumn = 0;  // the column Delete reads
    QString editWindow;       // empty: Append and Modify open nothing
    QString findPrompt;       // empty: Find asks nothing and moves to the first row
    QString findColumn;
    bool findNumeric = false;
    bool hasPaycode = false;  // the pay master save's search criterion applies
};

// The list of users ("User Rights").
inline constexpr int kUserListKind = 13;

// The kind, or nothing for a number that is no kind.
const BrowseKind* browseKind(int kind);
// The kind the command opening the browser now chose: its number travels as
// the request's choice. 0 when it chose none.
int requestedMasterKind();

// Whether every table of the kind is declared.
bool kindBuilt(const BrowseKind& kind);

// The listing of a kind for the logged-in user. Throws db::Error. The leave
// credit list needs the database (its columns come from the leave types) and
// gives nothing when there are no leave types.
std::optional<ListQuery> listQuery(db::Connection& connection, const BrowseKind& kind);

// The text a value is shown with.
QString displayText(const QVariant& value, const ListColumn& column);

}  // namespace masters
