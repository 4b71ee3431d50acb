/*
 * Keeps the table names of the two pay books and picks between them. PayBook::current asks the
 * registered reader on each call, so a change of book in the session takes effect at the next
 * call. The twin lists are derived from the two books, and tableOf searches them to translate a
 * first-book name.
 */
#include "paybook/books.h"

#include <stdexcept>

namespace paybook {

namespace {

// A function-local static exists from its first use, so a reader can be registered even during the
// start-up of other static objects.
std::function<bool()>& currentReader()
{
    static std::function<bool()> reader;
    return reader;
}

}  // namespace

const PayBook& PayBook::firstBook()
{
    static const PayBook b{"tblpayregister", "pay_result", "PAY_REIMURSH", "pay_master", "tblTimeRegister",
                           "Pay_Bonus",      true};
    return b;
}

const PayBook& PayBook::secondBook()
{
    static const PayBook b{"tblpayregisterd", "pay_resultd", "PAY_REIMURSHd", "pay_masterd", "tblTimeRegisterd",
                           "Pay_Bonusd",      false};
    return b;
}

const PayBook& PayBook::of(bool first)
{
    return first ? firstBook() : secondBook();
}

const PayBook& PayBook::current()
{
    const auto& reader = currentReader();
    // With no reader registered the first book is used, and the reader is not called.
    return of(!reader || reader());
}

void PayBook::setCurrentReader(std::function<bool()> firstBookOfSession)
{
    currentReader() = std::move(firstBookOfSession);
}

const std::vector<std::pair<QString, QString>>& twinTables()
{
    static const std::vector<std::pair<QString, QString>> twins = [] {
        const PayBook& a = PayBook::firstBook();
        const PayBook& b = PayBook::secondBook();
        // Pairs the books field by field; a table missing here is refused by tableOf.
        return std::vector<std::pair<QString, QString>>{
            {a.payMaster, b.payMaster},     {a.payResult, b.payResult},       {a.reimbursh, b.reimbursh},
            {a.payRegister, b.payRegister}, {a.timeRegister, b.timeRegister}, {a.payBonus, b.payBonus}};
    }();
    return twins;
}

const QStringList& twinnedTables()
{
    static const QStringList names = [] {
        QStringList n;
        for (const auto& [first, second] : twinTables())
            n << first;
        return n;
    }();
    return names;
}

QString tableOf(const QString& firstBookTable, bool firstBook)
{
    for (const auto& [first, second] : twinTables()) {
        // "PAY_MASTER" matches pay_master and gives pay_masterd for the second book. The name
        // returned is spelled as in the list, not as passed in.
        if (first.compare(firstBookTable, Qt::CaseInsensitive) == 0)
            return firstBook ? first : second;
    }
    throw std::invalid_argument("no second-book twin for table " + firstBookTable.toStdString());
}

}  // namespace paybook
