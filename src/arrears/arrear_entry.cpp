/*
 * Recomputes one past month of one employee and keeps the result as an arrear. applyArrear()
 * clears the session's work rows, lets capture() build a new one from the request and the pay
 * master, has recompute() price it with the salary engine, and reads the amounts back.
 * storeArrear() later copies that same row into the arrear table, so it depends on an earlier
 * applyArrear() with the same session, paycode and month. The work table is the one link between
 * the two steps. Column lists are matched by position throughout, so their order matters.
 */
#include "arrears/arrear_entry.h"

#include "arrears/schema.h"
#include "paybook/heads.h"
#include "paybook/month_row.h"
#include "payrun/engine.h"
#include "payrun/salary.h"
#include "payrun/schema.h"
#include "paysetup/increments.h"
#include "platform/db/dialect.h"
#include "platform/db/work_table.h"

namespace arrears {

namespace {

// The rates of the fifteen heads, in the work row and in tblIncrement.
QStringList rateColumns()
{
    return paybook::rateColumns(paybook::wageHeads());
}

// The earned amounts of the fifteen heads in the work row.
QStringList amountColumns()
{
    return paybook::amountColumns(paybook::wageHeads());
}

// The codes of the heads that have one (all but basic), in the work row and
// the pay master.
QStringList codeColumns()
{
    QStringList c = paybook::codeColumns(paybook::wageHeads());
    // Heads without a code come back as empty names, which would break the SQL. After this the
    // list is shorter than the fifteen heads and must not be indexed by head number.
    c.removeAll(QString());
    return c;
}

// The same in the arrear table.
QStringList storedRateColumns()
{
    return paybook::arrearRateColumns();
}

QStringList storedAmountColumns()
{
    return paybook::arrearAmountColumns();
}

// Each arrear column with the work-row column it is copied from.
const std::vector<std::pair<QString, QString>>& storedFromWork()
{
    // Built once, at the first call: 4 key columns, 2 x 15 head columns and 10 statutory ones, 44
    // pairs in all.
    static const std::vector<std::pair<QString, QString>> pairs = [] {
        std::vector<std::pair<QString, QString>> p = {
            {"paycode", "PAYCODE"}, {"mon_year", "mon_year"}, {"for_month", "for_month"}, {"paiddays", "VTDAYS"}};
        const QStringList rates = rateColumns(), amounts = amountColumns();
        const QStringList storedRates = storedRateColumns(), storedAmounts = storedAmountColumns();
        // Position i must mean the same head in all four lists, or a rate would be stored under
        // another head.
        for (int i = 0; i < kArrearHeads; ++i) {
            p.emplace_back(storedRates.at(i), rates.at(i));
            p.emplace_back(storedAmounts.at(i), amounts.at(i));
        }
        const std::pair<const char*, const char*> statutory[] = {
            {"arrearpf", "VPF_AMT"},        {"arrearvpf", "VVPF_AMT"},      {"arrearepf_amt", "VEPF_AMT"},
            {"arrearfpf_amt", "VFPF_AMT"},  {"arrearesi", "VESI_AMT"},      {"arrearpfonamt", "AMTONPF"},
            {"arrearVpfonamt", "AMTONVPF"}, {"ARREARESIONAMT", "AMTONESI"}, {"AmtOnEPF", "AmtOnEPF"},
            {"AmtOnFPF", "AMTonFpf"}};
        for (const auto& [stored, work] : statutory)
            p.emplace_back(QString::fromLatin1(stored), QString::fromLatin1(work));
        return p;
    }();
    return pairs;
}

// Months are keyed by their first day: 17 March 2021 becomes 1 March 2021.
QDate firstDay(const QDate& month)
{
    return QDate(month.year(), month.month(), 1);
}

// The three placeholders are filled by workKey() in this order. In the UPDATE they follow the SET
// values, so the key goes last there.
const QString kWorkRow = QStringLiteral(" WHERE SESSIONKEY = ? AND PAYCODE = ? AND for_month = ?");

db::Params workKey(const QString& session, const QString& paycode, const QDate& forMonth)
{
    return {session, paycode.trimmed(), firstDay(forMonth)};
}

// Reads fifteen numbers by name into head order; `columns` must hold at least that many.
ArrearRates numbers(const db::Row& row, const QStringList& columns)
{
    ArrearRates values{};
    for (int i = 0; i < kArrearHeads; ++i)
        values[static_cast<std::size_t>(i)] = row.number(columns.at(i));
    return values;
}

// DATACAPTURE: the work row of the employee and month, with the rates given,
// the pay master's codes and switches and the paid days.
QString capture(db::Connection& conn, const ArrearRequest& q)
{
    const payrun::PayBook& book = payrun::PayBook::current();
    const auto master = conn.queryRow("SELECT * FROM " + book.payMaster + " WHERE PAYCODE = ?", {q.paycode.trimmed()});
    // An empty paycode is how applyArrear() learns that the pay master has no such employee.
    if (!master)
        return {};
    const QString paycode = master->text("PAYCODE").trimmed();
    // The range takes in its start and leaves out its end. The start is also stored as for_month,
    // and workKey() looks for the first day of the month, so the two must be the same date.
    const auto [start, end] = db::dialect::monthRange(q.forMonth);
    // Paid days given in the request win, even when they are 0; otherwise the month's pay row
    // supplies them, and without one they stay 0.
    double days = 0;
    if (q.paidDays) {
        days = *q.paidDays;
    } else if (const auto month = conn.queryRow(
                   "SELECT VTDAYS FROM " + book.payResult + " WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
                   {paycode, start, end})) {
        days = month->number("VTDAYS");
    }
    // A null that still has the date type, so an employee without a birth date is bound as an
    // empty date.
    QVariant birth{QMetaType::fromType<QDate>()};
    if (const auto employee = conn.queryRow("SELECT DATEOFBIRTH FROM tblEmployee WHERE PAYCODE = ?", {paycode});
        employee && !employee->isNull("DATEOFBIRTH"))
        birth = employee->date("DATEOFBIRTH");

    QStringList columns = {"SESSIONKEY", "PAYCODE", "mon_year", "for_month", "VTDAYS", "DateOfBirth"};
    db::Params values = {q.session, paycode, firstDay(q.payableMonth), start, days, birth};
    const QStringList rates = rateColumns();
    for (int i = 0; i < kArrearHeads; ++i) {
        columns << rates.at(i);
        values << q.rates[static_cast<std::size_t>(i)];
    }
    const QStringList copied = codeColumns() + QStringList{"PF_ALLOWED", "VPF_ALLOWED", "ESI_ALLOWED"};
    for (const QString& c : copied) {
        columns << c;
        values << master->text(c);
    }
    columns << "VPF_Per"
            << "FlatVPF";
    values << master->number("VPF_Per") << master->number("FlatVPF");
    // The placeholders are counted from the columns, so each column added above needs its value
    // added at the same place in the other list.
    conn.execute("INSERT INTO arreartemp (" + columns.join(u',') + ") VALUES (" +
                     QStringList(columns.size(), QStringLiteral("?")).join(u',') + ")",
                 values);
    return paycode;
}

// RXDoProcess: the work row priced by the salary engine's arrear variant and
// its amounts written back.
void recompute(db::Connection& conn, const db::Params& key)
{
    const auto row = conn.queryRow("SELECT * FROM arreartemp" + kWorkRow, key);
    if (!row)
        return;
    // Where no salary setup can be read, the engine works with a default one.
    const payrun::SalarySetup setup = payrun::readSalarySetup(conn).value_or(payrun::SalarySetup{});
    payrun::MonthInputs month;
    // The engine prices the month being recomputed, not the month in which the arrear is paid.
    month.payMonth = row->date("for_month");
    // The work row as the salary engine takes a month row: the rates and
    // codes captured, no attendance.
    const payrun::MonthRow priced = paybook::MonthRowReader(*row).read(*row);
    // The variant takes the length of that month and the paid days: 28 and 14 for half of February
    // 2021.
    const payrun::SalaryVariant variant =
        payrun::SalaryVariant::arrear(month.payMonth.daysInMonth(), row->number("VTDAYS"));
    const payrun::FormulaBook formulas = payrun::prepareRunFormulas(conn, {priced}, setup, variant);
    const payrun::SalaryResult r = payrun::computeSalary(priced, month, setup, formulas, {}, variant);

    const QStringList columns = QStringList{"AMTONPF",  "VPF_AMT",  "VEPF_AMT", "VFPF_AMT", "VVPF_AMT",
                                            "AMTONESI", "VESI_AMT", "AmtOnEPF", "AMTonFpf"} +
                                amountColumns();
    // The same column list makes both the assignments and the values, which keeps them in step;
    // the three key values follow for the WHERE.
    conn.execute("UPDATE arreartemp SET " + payrun::assignments(columns) + kWorkRow,
                 paybook::storedValues(r, columns) + key);
}

}  // namespace

std::optional<IncrementRates> latestIncrement(db::Connection& conn, const QString& paycode)
{
    // Newest first, so the row taken is the employee's last increment, even if it applies from a
    // future month.
    const auto row =
        conn.queryRow("SELECT * FROM tblIncrement WHERE PAYCODE = ? ORDER BY APPLICABLEFROM DESC", {paycode.trimmed()});
    if (!row)
        return std::nullopt;
    return IncrementRates{row->date("APPLICABLEFROM"), numbers(*row, rateColumns())};
}

std::optional<ArrearRates> currentRates(db::Connection& conn, const QString& paycode, const QDate& fromMonth)
{
    const auto salary = paysetup::ShowCurrentSalary(conn, paycode, fromMonth);
    if (!salary)
        return std::nullopt;
    ArrearRates rates{};
    // The salary has more heads than an arrear; its first fifteen are basic to earning head 10 in
    // the same order, and the deductions and TDS after them are left out.
    for (int i = 0; i < kArrearHeads; ++i)
        rates[static_cast<std::size_t>(i)] = salary->rates[i];
    return rates;
}

std::optional<StoredArrear> storedArrear(db::Connection& conn, const QString& paycode, const QDate& forMonth)
{
    // A month range instead of an exact date, so any day of the month finds the arrear.
    const auto [start, end] = db::dialect::monthRange(forMonth);
    const auto row = conn.queryRow("SELECT * FROM arrear WHERE paycode = ? AND for_month >= ? AND for_month < ?",
                                   {paycode.trimmed(), start, end});
    if (!row)
        return std::nullopt;
    StoredArrear s;
    s.rates = numbers(*row, storedRateColumns());
    s.amounts.earned = numbers(*row, storedAmountColumns());
    s.amounts.pf = row->number("arrearpf");
    s.amounts.vpf = row->number("arrearvpf");
    s.amounts.esi = row->number("arrearesi");
    return s;
}

void deleteArrears(db::Connection& conn, const QString& paycode, const QDate& forMonth)
{
    const auto [start, end] = db::dialect::monthRange(forMonth);
    // storeArrear() calls this inside its own transaction, so db::Transaction has to allow one
    // within another.
    db::Transaction tx(conn);
    conn.execute("DELETE FROM arrear WHERE paycode = ? AND for_month >= ? AND for_month < ?",
                 {paycode.trimmed(), start, end});
    tx.commit();
}

std::optional<ArrearAmounts> applyArrear(db::Connection& conn, const ArrearRequest& request)
{
    db::Transaction tx(conn);
    clearWorkRows(conn, request.session);
    const QString paycode = capture(conn, request);
    // Leaving without a commit also undoes the clearing above, so the session's earlier work row
    // survives an unknown paycode.
    if (paycode.isEmpty())
        return std::nullopt;
    const db::Params key = workKey(request.session, paycode, request.forMonth);
    recompute(conn, key);
    // Read again because recompute() changes the table and returns nothing. capture() has just
    // inserted the row under this key, so it is there.
    const auto row = conn.queryRow("SELECT * FROM arreartemp" + kWorkRow, key);
    tx.commit();
    ArrearAmounts a;
    a.earned = numbers(*row, amountColumns());
    a.pf = row->number("VPF_AMT");
    a.vpf = row->number("VVPF_AMT");
    a.esi = row->number("VESI_AMT");
    return a;
}

bool storeArrear(db::Connection& conn, const QString& session, const QString& paycode, const QDate& forMonth)
{
    const db::Params key = workKey(session, paycode, forMonth);
    db::Transaction tx(conn);
    // The session's table is made ready before it is queried, as the window may not have applied
    // anything yet.
    db::useSessionTable(conn, arrearWorkTable());
    if (!conn.exists("SELECT 1 FROM arreartemp" + kWorkRow, key))
        return false;
    // The old arrears go in the same transaction that inserts the new one; if the insert fails,
    // neither change is kept.
    deleteArrears(conn, paycode, forMonth);
    QStringList stored, work;
    for (const auto& [s, w] : storedFromWork()) {
        stored << s;
        work << w;
    }
    // The database copies the row itself, so the stored figures are exactly those of the work row.
    conn.execute(
        "INSERT INTO arrear (" + stored.join(u',') + ") SELECT " + work.join(u',') + " FROM arreartemp" + kWorkRow,
        key);
    tx.commit();
    return true;
}

void clearWorkRows(db::Connection& conn, const QString& session)
{
    // applyArrear() starts with this call and so relies on it to prepare the table as well. The
    // rows go for the whole session, whatever the employee or month.
    db::useSessionTable(conn, arrearWorkTable());
    conn.execute("DELETE FROM arreartemp WHERE SESSIONKEY = ?", {session});
}

}  // namespace arrears
