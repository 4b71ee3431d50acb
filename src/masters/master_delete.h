#pragma once
// Deleting the browser's current row: for every master kind the usage checks
// that keep codes still in use from disappearing, and the rows deleted with
// it. An employee or a pay master takes the payroll's rows of that paycode
// with it, table by table, in one transaction.
#include "platform/db/connection.h"
#include "platform/ui/messages.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace shell {
class MasterBrowser;
}

namespace masters {

// Which tables of a cascade step a delete touches.
enum class BookRule {
    Single,         // the table as named
    SessionTwin,    // the pay book of the session: "pay_master" or "pay_masterd"
    BothRegisters,  // both attendance registers, whatever the pay book
};

// How a cascade step finds the employee's rows.
enum class CascadeKey { Paycode, Card };

struct CascadeStep {
    QString table;
    QString column;
    CascadeKey key = CascadeKey::Paycode;
    BookRule book = BookRule::Single;
};

// The steps of an employee's delete and of a pay master's delete, in order.
const std::vector<CascadeStep>& employeeCascade();
const std::vector<CascadeStep>& payMasterCascade();

// The tables a step names for the session's pay book.
QStringList stepTables(const CascadeStep& step, bool firstPayBook);

// What the delete reads from the grid's current row.
struct DeleteKeys {
    QString key;     // the kind's key column, trimmed
    QString second;  // the employee's card, the holiday's company
};

struct DeleteRefusal {
    QString text;
    ui::Icon icon = ui::Icon::Information;
    QString title;  // empty: the default title
};

// The first usage check of the kind that refuses the delete, or nothing.
// Checks whose tables the payroll database does not hold are passed over.
// Throws db::Error.
std::optional<DeleteRefusal> checkDelete(db::Connection& connection, int kind, const DeleteKeys& keys);

// Deletes the row and what goes with it, in one transaction; statements on
// tables the payroll database does not hold are passed over. Throws db::Error
// (nothing is deleted then).
void deleteMaster(db::Connection& connection, int kind, const DeleteKeys& keys, bool firstPayBook);

// The keys of the browser's current row for a kind.
DeleteKeys deleteKeys(const shell::MasterBrowser& browser, int kind);

// Deletes the browser's current row as the Delete button does: asks, checks,
// deletes. False when a delete failed (the error has been shown and the list
// is not read again); true when the browser should list its kind again.
bool deleteSelectedMaster(shell::MasterBrowser& browser, int kind);

// The kinds whose Delete deletes something.
std::vector<int> deletableKinds();

}  // namespace masters
