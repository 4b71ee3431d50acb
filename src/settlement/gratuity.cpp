/*
 * Works out each entitled employee's gratuity and stores it in PAY_GRATUITY within one
 * transaction. runGratuity gathers the pay master rows marked for gratuity, adds the increments of
 * the month in which each one's service ends, and passes the rates to GratuityCalculator. The
 * calculator turns the two dates into years, tests them against the setup's minimum and evaluates
 * the formula with the whole years written in. Finished work is kept in maps by days, whole years
 * and month, so setup and increments must not change during a run.
 */
#include "settlement/gratuity.h"

#include "paybook/heads.h"
#include "payrun/salary.h"
#include "paysetup/formula_store.h"
#include "paysetup/increments.h"
#include "platform/db/statement.h"
#include "platform/ui/messages.h"
#include "shell/helpers.h"
#include "shell/login_filters.h"

#include <QSet>
#include <array>
#include <vector>

namespace settlement {

// Without a pay_setup row the minimum stays unset and compute treats nobody as due. A null limit
// differs from 0: with 0, any service of 0 years or more is due.
GratuitySetup readGratuitySetup(db::Connection& conn)
{
    GratuitySetup s;
    const auto row = conn.queryRow("SELECT GRADUTY_FORMULA, GRADUTY_YRLIMIT FROM pay_setup");
    if (!row)
        return s;
    s.formula = row->text(0);
    if (!row->isNull("GRADUTY_YRLIMIT"))
        s.minYears = row->number("GRADUTY_YRLIMIT");
    return s;
}

// Both end days count, hence the + 1, and the divisor stays 365 across leap years: 1 January 2020
// to 31 December 2024 is 1827 days, and 1827 / 365 = 5.005 gives 5.01.
double serviceYears(const QDate& joined, const QDate& end)
{
    return shell::RoundOnServer(double(joined.daysTo(end) + 1) / 365.0, 2);
}

QString gratuityFormulaText(const QString& formula, double wholeYears)
{
    // Blanks at both ends let a token that opens or closes the text count.
    const QString padded = u' ' + formula + u' ';
    // The token needs a blank on each side, so "YEARS" or "(YEAR)" stays as typed.
    if (!padded.contains(QLatin1String(" YEAR ")))
        return formula.trimmed();
    return paysetup::replacePayToken(padded, QStringLiteral(" YEAR "), wholeYears, QStringLiteral("00.00")).trimmed();
}

// The source is held by reference and used by later compute calls, so it must outlive the
// calculator.
GratuityCalculator::GratuityCalculator(GratuitySetup setup, paysetup::FormulaSource& source)
    : setup_(std::move(setup)), source_(source)
{
}

GratuityFigures GratuityCalculator::compute(const QDate& joined, const QDate& end, const paysetup::PayValues& values,
                                            const QString& paycode)
{
    GratuityFigures f;
    // Many employees share a length of service: each is worked out once.
    const qint64 days = joined.daysTo(end);
    auto known = years_.find(days);
    if (known == years_.end())
        known = years_.emplace(days, serviceYears(joined, end)).first;
    f.years = known->second;
    // The minimum is tested before the years are made whole: with a minimum of 5, 4.99 years is
    // refused although it would round to 5.
    if (!setup_.minYears || f.years < *setup_.minYears)
        return f;
    f.due = true;
    f.years = shell::RoundOnServer(f.years, 0);
    const int key = int(f.years);
    // Only the whole years vary the formula text, so they suffice as the key: 6.8 and 7.4 years
    // both use the text prepared for 7.
    auto found = prepared_.find(key);
    try {
        if (found == prepared_.end())
            found = prepared_
                        .emplace(key, paysetup::PreparedFormula::prepare(gratuityFormulaText(setup_.formula, f.years),
                                                                         source_))
                        .first;
        f.amount = shell::RoundOnServer(found->second.evaluate(values), 0);
    } catch (const paysetup::FormulaError& e) {
        // Preparing and evaluating can both raise; either way the caller gets one error type that
        // carries the paycode.
        throw payrun::SalaryFormulaError(e.number(), e.description(), QStringLiteral("Gratuity"), paycode.trimmed());
    } catch (const script::ScriptError& e) {
        throw payrun::SalaryFormulaError(e.number(), e.description(), QStringLiteral("Gratuity"), paycode.trimmed());
    }
    return f;
}

namespace {

// SQLite hands dates over as text: read by hand, they spare a format parse
// for each of many rows.
QDate readDate(const db::RowView& r, int column)
{
    const QVariant v = r.value(column);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        // Only the first ten characters are read, so "2024-03-15 00:00:00" gives 15 March 2024. A
        // part that is not a number becomes 0, and a month or day of 0 makes the date invalid,
        // which the callers test for.
        if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-')
            return QDate(QStringView(s).left(4).toInt(), QStringView(s).mid(5, 2).toInt(),
                         QStringView(s).mid(8, 2).toInt());
    }
    return db::toDate(v);
}

// The rates the formula sees, kept compact while every row is read.
struct Rates {
    double basic, da, hra, conv, med, otRate;
    std::array<double, 10> earn, deduct;
};

struct Entitled {
    QString paycode, name;
    QDate joined, end;
    Rates rates;
};

}  // namespace

int runGratuity(db::Connection& conn, const payrun::PayBook& book, const QDate& asOn, const db::Fragment& employees)
{
    db::Transaction tx(conn);
    paysetup::PayFormulaStore store(conn, paysetup::PayFormulaStore::Unreadable::DatabaseError);
    paysetup::FormulaCache formulas(store);
    GratuityCalculator calculator(readGratuitySetup(conn), formulas);

    QStringList columns = {"A.PAYCODE",    "A.GRADUTY_ALLOWED", "A.VBASIC",    "A.VDA_RATE",
                           "A.VHRA_RATE",  "A.VCONV_RATE",      "A.VMED_RATE", "A.VOT_RATE",
                           "B.DATEOFJOIN", "B.LEAVINGDATE",     "B.EMPNAME"};
    for (int k = 1; k <= 10; ++k)
        columns << "A." + paybook::earningHead(k).rate << "A." + paybook::deductionHead(k).rate;

    const db::Fragment runs = shell::paycodesOf(employees, "A.PAYCODE");
    const QString from = " FROM " + book.payMaster + " A JOIN tblEmployee B ON B.PAYCODE = A.PAYCODE WHERE " + runs.sql;
    // Counted without the GRADUTY_ALLOWED condition, so the number returned can exceed the rows
    // processed below.
    const int read = conn.scalar("SELECT COUNT(*)" + from, runs.params).toInt();
    std::vector<Entitled> entitled;
    conn.each("SELECT " + columns.join(", ") + from + " AND A.GRADUTY_ALLOWED = 'Y' ORDER BY A.PAYCODE", runs.params,
              [&](const db::RowView& r) {
                  // Read by position, in the order of `columns`.
                  Entitled e;
                  e.paycode = r.text(0).trimmed();
                  e.joined = readDate(r, 8);
                  const QDate left = readDate(r, 9);
                  // A leaving date wins even when it is later than asOn; the stored ASONDATE is
                  // asOn either way.
                  e.end = left.isValid() ? left : asOn;
                  if (!e.joined.isValid())
                      e.name = r.text(10).trimmed();
                  Rates& v = e.rates;
                  v.basic = r.number(2);
                  v.da = r.number(3);
                  v.hra = r.number(4);
                  v.conv = r.number(5);
                  v.med = r.number(6);
                  v.otRate = r.number(7);
                  for (int k = 0; k < 10; ++k) {
                      // Eleven fixed columns come first, then earning and deduction rates in turn:
                      // k = 0 reads 11 and 12, k = 9 reads 29 and 30. A column added ahead of them
                      // shifts these offsets.
                      v.earn[k] = r.number(11 + 2 * k);
                      v.deduct[k] = r.number(12 + 2 * k);
                  }
                  entitled.push_back(std::move(e));
              });

    QSet<QString> existing;
    for (const auto& r : conn.query("SELECT PAYCODE FROM PAY_GRATUITY"))
        existing.insert(payrun::paycodeKey(r.text(0)));
    db::BulkInsert insert(conn, "PAY_GRATUITY", {"PAYCODE", "ASONDATE", "GRATUITY_AMT", "PERIOD"});
    db::Statement update(conn, "UPDATE PAY_GRATUITY SET ASONDATE = ?, GRATUITY_AMT = ?, PERIOD = ? WHERE PAYCODE = ?");
    // The rates in force in the month the years end in, as the pay run pays
    // them: the increments that count for that month, read once per month.
    std::map<QDate, paysetup::MonthIncrements> increments;
    for (const Entitled& e : entitled) {
        if (!e.joined.isValid()) {
            ui::msgBox(kNoDateOfJoining + e.name, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
            continue;
        }
        const QDate month = paysetup::incrementCutoff(e.end);
        auto inMonth = increments.find(month);
        if (inMonth == increments.end())
            inMonth = increments.emplace(month, paysetup::monthIncrements(conn, month)).first;
        const paysetup::HeadAmounts& raise = inMonth->second.of(e.paycode);
        paysetup::PayValues values;
        values.basic = e.rates.basic + raise.basic();
        values.da = e.rates.da + raise.value("VDA_RATE");
        values.hra = e.rates.hra + raise.value("VHRA_RATE");
        values.conv = e.rates.conv + raise.value("VCONV_RATE");
        values.med = e.rates.med + raise.value("VMED_RATE");
        // The overtime rate takes no increment, unlike the other heads.
        values.otRate = e.rates.otRate;
        for (int k = 0; k < 10; ++k) {
            values.earn[k] = e.rates.earn[k] + raise.earning(k + 1);
            values.deduct[k] = e.rates.deduct[k] + raise.deduction(k + 1);
        }
        const GratuityFigures f = calculator.compute(e.joined, e.end, values, e.paycode);
        if (!f.due)
            continue;
        if (existing.contains(payrun::paycodeKey(e.paycode))) {
            update.execute({asOn, f.amount, f.years, e.paycode});
        } else {
            insert.add({e.paycode, asOn, f.amount, f.years});
            existing.insert(payrun::paycodeKey(e.paycode));
        }
    }
    // Rows may still be waiting in the bulk insert, so they must be written out before the commit.
    insert.flush();
    tx.commit();
    return read;
}

}  // namespace settlement
