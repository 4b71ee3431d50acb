/*
 * Looks up an employee, reads or replaces the increment row of one month, and supplies limits and
 * captions for its heads. All amounts are held by head index, in the order of incrementHeads(),
 * which also builds the column lists. SaveIncrement does not check sizes itself, so oversizedDelta
 * has to be asked first; both round through storedDelta and so judge the same numbers.
 */
#include "arrears/increment_entry.h"

#include "payrun/schema.h"
#include "platform/db/dialect.h"
#include "shell/helpers.h"

#include <cmath>

namespace arrears {

using paysetup::HeadAmounts;
using paysetup::incrementHeads;
using paysetup::kIncrementHeads;

// An employee without a pay master row is not found either, because of the join. A blank code
// returns without a query.
std::optional<IncrementEmployee> findIncrementEmployee(db::Connection& conn, const QString& paycode)
{
    const QString code = paycode.trimmed();
    if (code.isEmpty())
        return std::nullopt;
    const auto row =
        conn.queryRow("SELECT A.EMPNAME, A.DESIGNATION FROM tblEmployee A JOIN " +
                          payrun::PayBook::current().payMaster + " B ON B.PAYCODE = A.PAYCODE WHERE A.PAYCODE = ?",
                      {code});
    if (!row)
        return std::nullopt;
    return IncrementEmployee{row->text("EMPNAME"), row->text("DESIGNATION")};
}

bool IsSalaryProcessed(db::Connection& conn, const QString& paycode, const QDate& month)
{
    const auto [start, end] = db::dialect::monthRange(month);
    // The end of the range is left out, so neighbouring months do not overlap.
    return conn.exists("SELECT 1 FROM " + payrun::PayBook::current().payResult +
                           " WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
                       {paycode.trimmed(), start, end});
}

std::optional<HeadAmounts> monthIncrement(db::Connection& conn, const QString& paycode, const QDate& month)
{
    const auto [start, end] = db::dialect::monthRange(month);
    const auto row = conn.queryRow("SELECT " + incrementHeads().join(u',') +
                                       " FROM tblIncrement WHERE PAYCODE = ? AND APPLICABLEFROM >= ?"
                                       " AND APPLICABLEFROM < ?",
                                   {paycode.trimmed(), start, end});
    // No row is told apart from a row of zeros.
    if (!row)
        return std::nullopt;
    HeadAmounts a;
    for (int i = 0; i < kIncrementHeads; ++i)
        a[i] = row->number(incrementHeads().at(i));
    return a;
}

// The limit itself is allowed: 100000 fits VBASIC but is too large for a head with the limit
// 99999.
double incrementLimit(int head)
{
    const QString& column = incrementHeads().at(head);
    const bool wide = column == QLatin1String("VBASIC") || column == QLatin1String("VDA_RATE") ||
                      column == QLatin1String("VHRA_RATE") || column == QLatin1String("VTDS_RATE");
    return wide ? 999999999.0 : 99999.0;
}

double storedDelta(double delta)
{
    return shell::RoundOnServer(delta, 0);
}

std::optional<int> oversizedDelta(const HeadAmounts& deltas)
{
    for (int i = 0; i < kIncrementHeads; ++i) {
        // Rounding comes first: 99999.4 is stored as 99999 and passes, 99999.6 becomes 100000 and
        // does not. fabs holds decreases to the same limit.
        if (std::fabs(storedDelta(deltas[i])) > incrementLimit(i))
            return i;
    }
    return std::nullopt;
}

QString incrementHeadCaption(db::Connection& conn, int head)
{
    static const QStringList fixed = {"Basic", "D.A", "H.R.A", "Conveyance", "Medical"};
    if (head < fixed.size())
        return fixed.at(head);
    if (head >= 25)
        return QStringLiteral("TDS");
    const bool earning = head < 15;
    // Heads 5 to 14 become earnings 1 to 10 and heads 15 to 24 deductions 1 to 10, so head 15
    // reads VDES_1, or shows "Deduction 1" if that is blank.
    const int n = earning ? head - 4 : head - 14;
    const QString column = QString::fromLatin1(earning ? "VIES_" : "VDES_") + QString::number(n);
    QString name;
    if (const auto setup = conn.queryRow("SELECT " + column + " FROM pay_setup"))
        name = setup->text(column).trimmed();
    if (!name.isEmpty())
        return name;
    return QString::fromLatin1(earning ? "Earning " : "Deduction ") + QString::number(n);
}

void SaveIncrement(db::Connection& conn, const QString& paycode, const QDate& month, const HeadAmounts& deltas)
{
    const QString code = paycode.trimmed();
    const auto [start, end] = db::dialect::monthRange(month);
    // Delete and insert share one transaction, so the old row is not given up without the new one.
    db::Transaction tx(conn);
    conn.execute("DELETE FROM tblIncrement WHERE PAYCODE = ? AND APPLICABLEFROM >= ? AND APPLICABLEFROM < ?",
                 {code, start, end});
    db::Params values{code};
    for (int i = 0; i < kIncrementHeads; ++i)
        values << storedDelta(deltas[i]);
    // The values must follow the column list: code, heads, then month. Storing the start of the
    // range lets monthIncrement find the row again.
    values << start;
    conn.execute("INSERT INTO tblIncrement (PAYCODE," + incrementHeads().join(u',') + ",APPLICABLEFROM) VALUES (" +
                     QStringList(kIncrementHeads + 2, QStringLiteral("?")).join(u',') + ")",
                 values);
    tx.commit();
}

}  // namespace arrears
