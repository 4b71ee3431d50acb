#pragma once
// Pay increments: each row of tblIncrement raises an employee's rates from a
// pay month on, by one delta per rate head. The pay master keeps the base
// rates; whoever needs the rate in force for a month adds the deltas that
// count for that month. Every reader of increments (pay master window, pay
// run, increment window, arrears, reports) goes through this module.
//
// Which rows count: a row counts for pay month M when its APPLICABLEFROM is
// not after the first day of M. One date comparison, so an increment of
// November 2020 counts for every month from November 2020 on.
//
// API:
//   incrementHeads()             the 26 delta columns, in table order
//   incrementSums(conn, p, M)    the 26 sums of paycode p for month M
//   monthIncrements(conn, M)     the same for every paycode, one grouped query
//   hasIncrementInForce(conn, p, M)  whether any row of p counts for M
//   RatesInForce(conn, p, row, M)    a pay master row read with those sums
//   ShowCurrentSalary(conn, p, M)    base rates of the login's pay book plus
//                                    the sums through M, with head names
//   GetActualSalary(conn, p, M)      the same through the month before M
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace paysetup {

// The number of rate heads an increment can raise.
inline constexpr int kIncrementHeads = 26;

// VBASIC, VDA_RATE, VHRA_RATE, VCONV_RATE, VMED_RATE, VI_1 .. VI_10,
// VD_1 .. VD_10, VTDS_RATE: the order of every array below.
const QStringList& incrementHeads();
// Index of a head in that list (case-insensitive), or -1.
int incrementHeadIndex(const QString& column);

// One amount per rate head. Missing sums (no row counts) are 0.
struct HeadAmounts {
    std::array<double, kIncrementHeads> values{};

    double operator[](int i) const { return values[static_cast<std::size_t>(i)]; }
    double& operator[](int i) { return values[static_cast<std::size_t>(i)]; }
    // By column name, e.g. "VBASIC", "VI_3"; 0 for a name that is no head.
    double value(const QString& column) const;
    double basic() const { return values[0]; }
    double earning(int n) const { return values[static_cast<std::size_t>(4 + n)]; }     // n = 1..10
    double deduction(int n) const { return values[static_cast<std::size_t>(14 + n)]; }  // n = 1..10
};

// The first day of the pay month of any date in it: rows whose
// APPLICABLEFROM is not after it count.
QDate incrementCutoff(const QDate& payMonth);

// Sums of one paycode's rows that count for the pay month.
HeadAmounts incrementSums(db::Connection& conn, const QString& paycode, const QDate& payMonth);
// Whether the paycode has any row that counts for the pay month (the pay
// master refuses changes then).
bool hasIncrementInForce(db::Connection& conn, const QString& paycode, const QDate& payMonth);

// Sums of every paycode for one pay month, read by one grouped query.
// Paycodes match without regard to case and trailing blanks.
class MonthIncrements {
public:
    // The sums of the paycode; all zero when it has no row that counts.
    const HeadAmounts& of(const QString& paycode) const;
    bool has(const QString& paycode) const;
    int size() const { return static_cast<int>(sums_.size()); }

private:
    friend MonthIncrements monthIncrements(db::Connection&, const QDate&);
    static QString key(const QString& paycode);
    QHash<QString, HeadAmounts> sums_;
};
MonthIncrements monthIncrements(db::Connection& conn, const QDate& payMonth);

// A pay master row at the rates in force for a pay month, read like the row
// itself: a rate that increments raise carries the increments that count for
// the month, as capture writes it into the month row; any other column reads
// as stored. Whatever prices a month row's rates prices it the same way.
class RatesInForce {
public:
    // `master` with the paycode's increments that count for the pay month.
    RatesInForce(db::Connection& conn, const QString& paycode, db::Row master, const QDate& payMonth);

    double number(const QString& column) const { return master_.number(column) + increments_.value(column); }
    // The column's value: a raised rate as its number.
    QVariant value(const QString& column) const;

private:
    db::Row master_;
    HeadAmounts increments_;
};

// Rates in force: the base row of the login's pay book plus the increments,
// with the payroll setup's head names (empty when the setup has no row).
struct CurrentSalary {
    HeadAmounts rates;
    std::array<QString, 10> earningNames;
    std::array<QString, 10> deductionNames;
};
// Through the chosen month. Nothing when the book has no row for the paycode.
std::optional<CurrentSalary> ShowCurrentSalary(db::Connection& conn, const QString& paycode, const QDate& month);
// Through the month before the chosen one: the base against which the
// month's own increment is shown.
std::optional<CurrentSalary> GetActualSalary(db::Connection& conn, const QString& paycode, const QDate& month);

}  // namespace paysetup
