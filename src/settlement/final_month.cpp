/*
 * Prepares the last month of a leaver in the pay book's result table. DATACAPTURE fills the
 * month's row from the time register and the rates in force; DoFinalMonthProcess then prices that
 * row and works out the net salary and the gratuity. The row has to be there before pricing, so
 * the capture comes first unless an earlier run made it. Each of the two works in its own
 * transaction and commits as its last step. finalMonthErrorText turns an exception into the text
 * to show.
 */
#include "settlement/final_month.h"

#include "payrun/capture.h"
#include "payrun/engine.h"
#include "paysetup/formula_store.h"
#include "paysetup/increments.h"
#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "settlement/gratuity.h"
#include "shell/helpers.h"

namespace settlement {

namespace {

bool yes(const db::Row& r, const QString& column)
{
    return r.text(column).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

QString timeRegister(const payrun::PayBook& book)
{
    return book.first ? QStringLiteral("tblTimeRegister") : QStringLiteral("tblTimeRegisterd");
}

}  // namespace

// Returns nothing when the month has no result row or the pricing gives no result; both exits come
// before the commit.
std::optional<FinalMonthFigures> DoFinalMonthProcess(db::Connection& conn, const payrun::PayBook& book,
                                                     const QString& paycode, const QDate& leavingDate)
{
    const QString code = paycode.trimmed();
    // The month is used half open, from start up to but not including end, so a date with a time
    // on the last day still matches.
    const auto [start, end] = db::dialect::monthRange(leavingDate);
    db::Transaction tx(conn);
    const auto row =
        conn.queryRow("SELECT * FROM " + book.payResult + " WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
                      {code, start, end});
    if (!row)
        return std::nullopt;
    const double leave = row->number("VCL") + row->number("VSL") + row->number("VPL_EL") + row->number("VOTHER_LV");
    // Only VWO is rounded before the sum. With VPRE 20, VHLD 1, VWO 4 and leave 1, the paid days
    // are 26.
    const double paid = row->number("VPRE") + row->number("VHLD") + payrun::roundHalfEven(row->number("VWO")) + leave;
    FinalMonthFigures f;
    const auto priced = payrun::processEmployeeMonth(
        conn, book, code, leavingDate, payrun::SalaryVariant::finalMonthProcess(shell::DaysInMonth(leavingDate), paid));
    if (!priced)
        return std::nullopt;
    f.pay = *priced;
    const payrun::SalaryResult& r = f.pay;
    double deductions = 0;
    for (double d : r.ded)
        deductions += d;
    // Everything in the brackets is taken off the gross. A gross of 20000 with 500 in ded and 1700
    // in the other items leaves 17800.
    f.netSalary = r.gross - (deductions + r.fine + r.advance + r.esi + r.pf + r.tds + r.profTax);

    const auto master = conn.queryRow("SELECT GRADUTY_ALLOWED FROM " + book.payMaster + " WHERE PAYCODE = ?", {code});
    // Without a Y in GRADUTY_ALLOWED, in either case, the gratuity figures keep their initial
    // values.
    if (master && yes(*master, "GRADUTY_ALLOWED")) {
        const auto employee =
            conn.queryRow("SELECT EMPNAME, DATEOFJOIN, LEAVINGDATE FROM tblEmployee WHERE PAYCODE = ?", {code});
        if (employee && !employee->date("DATEOFJOIN").isValid()) {
            // Without a joining date there is no service to count, so the employee's name is
            // handed back in place of a gratuity. The pay figures stand and are still committed.
            f.noDateOfJoining = employee->text("EMPNAME").trimmed();
        } else if (employee) {
            const QDate left = employee->date("LEAVINGDATE");
            paysetup::PayFormulaStore store(conn);
            paysetup::FormulaCache formulas(store);
            GratuityCalculator calculator(readGratuitySetup(conn), formulas);
            // The row is read again after the pricing, so the gratuity is worked out from its
            // present values and not from the copy read at the top.
            const auto month = conn.queryRow(
                "SELECT * FROM " + book.payResult + " WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
                {code, start, end});
            // The leaving date on the employee's record wins over the one passed in, which serves
            // only when the record has none.
            const GratuityFigures g = calculator.compute(
                employee->date("DATEOFJOIN"), left.isValid() ? left : leavingDate, gratuityValues(*month), code);
            f.gratuityAmount = g.amount;
            f.gratuityYears = g.years;
        }
    }
    tx.commit();
    return f;
}

QString finalMonthErrorText(const std::exception& error)
{
    // The types with a text of their own are tried first; the rest fall through to what().
    if (const auto* fault = dynamic_cast<const payrun::SalaryFormulaError*>(&error))
        return fault->boxText();
    if (const auto* db = dynamic_cast<const db::Error*>(&error))
        return QStringLiteral(" --> RXDoProcess \r") + db->text();
    return QStringLiteral(" --> RXDoProcess \r") + QString::fromLocal8Bit(error.what());
}

// The result tells whether the register has days for the employee, not whether a row was written:
// with days but no pay master record it is still true and nothing is captured. The clean-up at the
// end runs in each case.
bool DATACAPTURE(db::Connection& conn, const payrun::PayBook& book, const QString& paycode, const QDate& date)
{
    const QString code = paycode.trimmed();
    const QDate month(date.year(), date.month(), 1);
    const auto [start, end] = db::dialect::monthRange(month);
    db::Transaction tx(conn);
    // Takes the register from the first of the month to the given date, so days after the leaving
    // date stay out.
    const db::Fragment worked = db::Fragment::inDays("a.DATEOFFICE", month, date);
    const auto rows =
        conn.query("SELECT a.*, b.VEMPLOYEETYPE FROM " + timeRegister(book) + " a JOIN " + book.payMaster +
                       " b ON b.PAYCODE = a.PAYCODE WHERE a.PAYCODE = ? AND " + worked.sql + " ORDER BY a.DATEOFFICE",
                   db::Params{code} + worked.params);
    const bool found = !rows.empty();
    const auto master = conn.queryRow("SELECT * FROM " + book.payMaster + " WHERE PAYCODE = ?", {code});
    if (found && master) {
        std::vector<payrun::RegisterRow> days;
        for (const db::Row& r : rows)
            days.push_back(payrun::registerRow(r));
        const payrun::AttendanceSummary summary = payrun::summariseAttendance(days, QDate());
        // The rates in force for the month: the pay master's and the
        // increments that count for it, for a new row as for one there.
        const paysetup::RatesInForce inForce(conn, code, *master, month);
        const QStringList& rates = payrun::rateColumns();
        db::Params rateValues;
        for (const QString& c : rates)
            rateValues << inForce.value(c);
        const bool exists =
            conn.exists("SELECT 1 FROM " + book.payResult + " WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
                        {code, start, end});
        if (exists) {
            // The values follow the question marks: rates, attendance, then the key. An existing
            // row keeps its leave-kind columns, which only the insert fills.
            conn.execute("UPDATE " + book.payResult + " SET " + payrun::assignments(rates) + ", " +
                             payrun::assignments(payrun::kAttendanceColumns) +
                             " WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
                         rateValues + payrun::attendanceValues(summary) + db::Params{code, start, end});
        } else {
            QStringList columns =
                QStringList{"PAYCODE", "MON_YEAR"} + rates + payrun::kAttendanceColumns + payrun::kLeaveKindColumns;
            // One mark for each column. The values below must keep the order of the column list,
            // ending with the four leave kinds.
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << "?";
            conn.execute(
                "INSERT INTO " + book.payResult + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                db::Params{code, month} + rateValues + payrun::attendanceValues(summary) +
                    db::Params{summary.cl, summary.sl, summary.plEl, summary.otherLv});
            // The reimbursement row is added only if the month has none, so a second capture makes
            // no duplicate.
            if (!conn.exists(
                    "SELECT 1 FROM " + book.reimbursh + " WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
                    {code, start, end}))
                conn.execute("INSERT INTO " + book.reimbursh + " (PAYCODE, MON_YEAR) VALUES (?, ?)", {code, month});
        }
        if (master->text("VEMPLOYEETYPE").trimmed().compare(QLatin1String("P"), Qt::CaseInsensitive) == 0) {
            const QVariant pieces = conn.scalar(
                "SELECT SUM(pamount) FROM tblpiecedata WHERE paycode = ? AND mon_year >= ? AND mon_year < ?",
                {code, start, end});
            // SUM over no rows gives null, and VBASIC then keeps its value. Otherwise the month's
            // piece amounts replace it, which needs the row written above.
            if (pieces.isValid() && !pieces.isNull())
                conn.execute(
                    "UPDATE " + book.payResult + " SET VBASIC = ? WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
                    {pieces.toDouble(), code, start, end});
        }
    }
    // Clears the month for the whole pay book, not just this employee: rows whose PAYCODE is not
    // in the pay master are removed from both tables.
    for (const QString& table : {book.payResult, book.reimbursh})
        conn.execute("DELETE FROM " + table +
                         " WHERE MON_YEAR >= ? AND MON_YEAR < ? AND PAYCODE NOT IN (SELECT PAYCODE FROM " +
                         book.payMaster + ")",
                     {start, end});
    tx.commit();
    return found;
}

}  // namespace settlement
