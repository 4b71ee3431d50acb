/*
 * Works out salaries as the base rates of the pay book plus the sums of the increments in force
 * for a pay month. incrementHeads fixes the order of the heads, and every HeadAmounts is indexed
 * by it. Single-employee callers use incrementSums, while monthIncrements reads the sums of all
 * employees in one query for lookup by paycode. Both take their date limit from incrementCutoff,
 * so they agree on which increments count.
 */
#include "paysetup/increments.h"

#include "paybook/heads.h"
#include "paybook/paycode.h"
#include "platform/db/statement.h"
#include "shell/globals.h"

namespace paysetup {

namespace {

// Each sum is given its own column's name as alias, so amountsOf can read a sums row and a
// pay_master row alike.
QString sumList()
{
    QStringList sums;
    for (const QString& h : incrementHeads())
        sums << QStringLiteral("SUM(%1) AS %1").arg(h);
    return sums.join(u',');
}

HeadAmounts amountsOf(const db::Row& row)
{
    HeadAmounts a;
    for (int i = 0; i < kIncrementHeads; ++i)
        a[i] = row.number(incrementHeads().at(i));
    return a;
}

// Returns nothing when the pay book has no row for the paycode. The code is used as given, so both
// callers trim it first.
std::optional<CurrentSalary> salaryThrough(db::Connection& conn, const QString& paycode, const QDate& month)
{
    const QString book = shell::payBookTable(QStringLiteral("pay_master"));
    const auto base =
        conn.queryRow("SELECT " + incrementHeads().join(u',') + " FROM " + book + " WHERE PAYCODE = ?", {paycode});
    if (!base)
        return std::nullopt;
    CurrentSalary s;
    s.rates = amountsOf(*base);
    const HeadAmounts sums = incrementSums(conn, paycode, month);
    // The pay book row holds the rates before increments: a base of 10000 with increments of 500
    // and 700 gives 12200.
    for (int i = 0; i < kIncrementHeads; ++i)
        s.rates[i] += sums[i];
    // Earning captions come first, so deduction n is found at 10 + n below. This relies on there
    // being exactly ten earning captions.
    const QStringList names = paybook::earningCaptions() + paybook::deductionCaptions();
    if (const auto setup = conn.queryRow("SELECT " + names.join(u',') + " FROM pay_setup")) {
        for (int i = 0; i < 10; ++i) {
            s.earningNames[static_cast<std::size_t>(i)] = setup->text(names.at(i));
            s.deductionNames[static_cast<std::size_t>(i)] = setup->text(names.at(10 + i));
        }
    }
    return s;
}

}  // namespace

const QStringList& incrementHeads()
{
    static const QStringList heads = paybook::rateColumns(paybook::incrementedHeads());
    return heads;
}

// Ignores case and surrounding spaces, and gives -1 for a column that is not an incremented head.
// HeadAmounts::value and RatesInForce::value rely on that -1.
int incrementHeadIndex(const QString& column)
{
    for (int i = 0; i < kIncrementHeads; ++i)
        if (incrementHeads().at(i).compare(column.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

double HeadAmounts::value(const QString& column) const
{
    const int i = incrementHeadIndex(column);
    return i < 0 ? 0.0 : (*this)[i];
}

// For any day in May 2024 this is 1 May 2024. An increment applicable from 1 May counts in May,
// one from 2 May first counts in June.
QDate incrementCutoff(const QDate& payMonth)
{
    return QDate(payMonth.year(), payMonth.month(), 1);
}

namespace {

// The increments that count for a pay month: applicable from a day not after
// its first day.
db::Fragment incrementsInForce(const QDate& payMonth)
{
    return db::Fragment::untilDay(QStringLiteral("APPLICABLEFROM"), incrementCutoff(payMonth));
}

}  // namespace

// A SUM without GROUP BY yields a row even when no increment matches, so the result cannot tell
// "none" from a total of zero. hasIncrementInForce answers that question.
HeadAmounts incrementSums(db::Connection& conn, const QString& paycode, const QDate& payMonth)
{
    const db::Fragment inForce = incrementsInForce(payMonth);
    const auto row = conn.queryRow("SELECT " + sumList() + " FROM tblIncrement WHERE PAYCODE = ? AND " + inForce.sql,
                                   db::Params{paycode.trimmed()} + inForce.params);
    return row ? amountsOf(*row) : HeadAmounts{};
}

bool hasIncrementInForce(db::Connection& conn, const QString& paycode, const QDate& payMonth)
{
    const db::Fragment inForce = incrementsInForce(payMonth);
    return conn.exists("SELECT 1 FROM tblIncrement WHERE PAYCODE = ? AND " + inForce.sql,
                       db::Params{paycode.trimmed()} + inForce.params);
}

QString MonthIncrements::key(const QString& paycode)
{
    return paybook::paycodeKey(paycode);
}

// Returns a reference, so a paycode without increments gets a shared static object instead of a
// temporary. Use has() to tell it from sums that are zero.
const HeadAmounts& MonthIncrements::of(const QString& paycode) const
{
    static const HeadAmounts none;
    const auto it = sums_.constFind(key(paycode));
    return it == sums_.constEnd() ? none : it.value();
}

bool MonthIncrements::has(const QString& paycode) const
{
    return sums_.contains(key(paycode));
}

MonthIncrements monthIncrements(db::Connection& conn, const QDate& payMonth)
{
    MonthIncrements m;
    const db::Fragment inForce = incrementsInForce(payMonth);
    const auto rows =
        conn.query("SELECT PAYCODE, " + sumList() + " FROM tblIncrement WHERE " + inForce.sql + " GROUP BY PAYCODE",
                   inForce.params);
    for (const db::Row& r : rows) {
        // Codes that differ only in case are one employee: their sums add up.
        HeadAmounts& sums = m.sums_[MonthIncrements::key(r.text("PAYCODE"))];
        const HeadAmounts add = amountsOf(r);
        for (int i = 0; i < kIncrementHeads; ++i)
            sums[i] += add[i];
    }
    return m;
}

// The sums are read once, here, so later increments are not seen by this object. The master row
// must belong to the same paycode and still hold base rates, or increments would be added twice.
RatesInForce::RatesInForce(db::Connection& conn, const QString& paycode, db::Row master, const QDate& payMonth)
    : master_(std::move(master)), increments_(incrementSums(conn, paycode, payMonth))
{
}

QVariant RatesInForce::value(const QString& column) const
{
    const int head = incrementHeadIndex(column);
    // Incremented heads come back as base plus increments, other columns exactly as the master row
    // holds them.
    return head < 0 ? master_.value(column) : QVariant(master_.number(column) + increments_[head]);
}

std::optional<CurrentSalary> ShowCurrentSalary(db::Connection& conn, const QString& paycode, const QDate& month)
{
    return salaryThrough(conn, paycode.trimmed(), month);
}

// Steps back a month from the cutoff: for May 2024 it counts increments applicable up to 1 April,
// where ShowCurrentSalary counts those up to 1 May.
std::optional<CurrentSalary> GetActualSalary(db::Connection& conn, const QString& paycode, const QDate& month)
{
    return salaryThrough(conn, paycode.trimmed(), incrementCutoff(month).addMonths(-1));
}

}  // namespace paysetup
