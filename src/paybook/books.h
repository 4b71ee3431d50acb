#pragma once
// The two pay books. The second book keeps the same tables under the names
// with a trailing "d"; which one a statement reads comes from this fixed
// list, never from text typed or read from the database.
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace paybook {

struct PayBook {
    QString payRegister;   // tblpayregister / tblpayregisterd
    QString payResult;     // pay_result / pay_resultd
    QString reimbursh;     // PAY_REIMURSH / PAY_REIMURSHd
    QString payMaster;     // pay_master / pay_masterd
    QString timeRegister;  // tblTimeRegister / tblTimeRegisterd
    QString payBonus;      // Pay_Bonus / Pay_Bonusd
    bool first = true;

    // 1 or 2: the book as a row that records one (a settlement's) names it.
    int number() const { return first ? 1 : 2; }

    static const PayBook& firstBook();
    static const PayBook& secondBook();
    static const PayBook& of(bool firstBook);
    // The book of the session; the first until the session says otherwise.
    static const PayBook& current();
    // The session tells which book it works in (the shell registers this
    // once; tests that change books go through the session's own switch).
    static void setCurrentReader(std::function<bool()> firstBookOfSession);
};

// Each table that has a second-book twin, as (first book, second book).
const std::vector<std::pair<QString, QString>>& twinTables();
// The first-book names of those tables.
const QStringList& twinnedTables();
// The table of `book` for the first book's name of a twinned table (the
// name matched without regard to case). Throws std::invalid_argument for a
// table without a twin.
QString tableOf(const QString& firstBookTable, bool firstBook);

}  // namespace paybook
