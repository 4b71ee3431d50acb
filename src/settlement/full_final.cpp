/*
 * Prices, stores and reverses the final settlement of one employee, and reads leave balances and a
 * bonus wage base from the database. Preview and store share one pricing routine, which has the
 * salary engine rewrite the leaving month's pay row and therefore needs a transaction already
 * open. The preview rolls that write back to a savepoint, while the store keeps it and goes on
 * only if the new figures equal the ones it was handed. The stored settlement row also carries the
 * earlier contents of the year's encashment row, and the undo reads them back before deleting it,
 * so both sides must name the same columns.
 */
#include "settlement/full_final.h"

#include "attendance/schema.h"
#include "paybook/heads.h"
#include "payrun/engine.h"
#include "paysetup/formula_engine.h"
#include "paysetup/formula_store.h"
#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "settlement/gratuity.h"
#include "settlement/leave_encash.h"
#include "settlement/schema.h"
#include "shell/helpers.h"

namespace settlement {

namespace {

// Reads a flag column leniently: blanks around the letter and its case do not matter, so " y "
// counts as set, while any other text counts as not set.
bool yes(const db::Row& r, const QString& column)
{
    return r.text(column).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

// Payment months are stored and compared as their first day, so 17 March becomes 1 March and two
// days of one month compare equal.
QDate firstOfMonth(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

std::optional<db::Row> monthRow(db::Connection& conn, const payrun::PayBook& book, const QString& paycode,
                                const QDate& month)
{
    // The range is half open, the end being excluded by the query. Callers pass the leaving date
    // itself, not a month start.
    const auto [start, end] = db::dialect::monthRange(month);
    return conn.queryRow("SELECT * FROM " + book.payResult + " WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
                         {paycode, start, end});
}

// The employee's settlement as the gratuity rule gives it; the name when the
// date of joining is missing.
void gratuity(db::Connection& conn, const QString& paycode, const QDate& leavingDate, const db::Row& month,
              ApplyOutcome& out)
{
    const auto employee =
        conn.queryRow("SELECT EMPNAME, DATEOFJOIN, LEAVINGDATE FROM tblEmployee WHERE PAYCODE = ?", {paycode});
    // With no employee row the figures keep their zeros and no name is reported.
    if (!employee)
        return;
    const QDate joined = employee->date("DATEOFJOIN");
    // Length of service cannot be reckoned without a joining date. The gratuity stays zero and the
    // name goes out for the message, but the caller carries on with the other figures.
    if (!joined.isValid()) {
        out.noDateOfJoining = employee->text("EMPNAME").trimmed();
        return;
    }
    // A leaving date already on the employee's row takes precedence over the requested one, which
    // is only the fallback.
    const QDate left = employee->date("LEAVINGDATE");
    paysetup::PayFormulaStore store(conn);
    paysetup::FormulaCache formulas(store);
    GratuityCalculator calculator(readGratuitySetup(conn), formulas);
    const GratuityFigures f =
        calculator.compute(joined, left.isValid() ? left : leavingDate, gratuityValues(month), paycode);
    out.figures.gratuityAmount = f.amount;
    out.figures.gratuityYears = f.years;
}

// Adds the chosen days to the cash columns of a table's row.
void addCashDays(db::Connection& conn, const QString& table, const QString& where, const db::Params& key,
                 const std::vector<LeaveDays>& set, double sign)
{
    // Table, condition and field names go into the SQL text, the numbers are bound. The days must
    // come before the key in the parameters, because the marks of SET stand before those of WHERE.
    QStringList assignments;
    db::Params params;
    for (const LeaveDays& d : set) {
        const QString field = attendance::leaveFieldOf(d.field);
        // Entries without a matching leave field are passed over. If none is left, no UPDATE is
        // sent, as an empty SET list would not be valid SQL.
        if (field.isEmpty())
            continue;
        // COALESCE lets a NULL column count as zero; without it the sum would stay NULL. A sign of
        // 1 books the days and -1 takes them off, so 3 days with -1 add -3.
        assignments << field + "_CASH = COALESCE(" + field + "_CASH, 0) + ?";
        params << sign * d.days;
    }
    if (!assignments.isEmpty())
        conn.execute("UPDATE " + table + " SET " + assignments.join(", ") + " WHERE " + where, params + key);
}

double cashDaysOf(const db::Row& row)
{
    double days = 0;
    for (const QString& field : attendance::leaveFields())
        days += row.number(field + "_CASH");
    return days;
}

}  // namespace

std::optional<double> monthNetSalary(db::Connection& conn, const payrun::PayBook& book, const QString& paycode,
                                     const QDate& month)
{
    // An absent row is reported as no value, which keeps it apart from a month whose net is really
    // zero.
    const auto row = monthRow(conn, book, paycode, month);
    if (!row)
        return std::nullopt;
    double earnings = 0, deductions = 0;
    for (const char* c : {"VSALARY", "VDA_AMT", "VHRA_AMT", "VOT_AMT", "VCONV_AMT", "VMED_AMT", "Arrear_Amt",
                          "LeaveEncashment_Amt", "Bonus_Amt"})
        earnings += row->number(c);
    for (const char* c : {"VFINE", "VADVANCE", "VESI_AMT", "VPF_AMT", "VTDS_AMT", "PROF_TAX_AMT"})
        deductions += row->number(c);
    // The ten configurable earning and deduction heads are numbered from 1, and their column names
    // come from the head tables.
    for (int k = 1; k <= 10; ++k) {
        earnings += row->number(paybook::earningHead(k).amount);
        deductions += row->number(paybook::deductionHead(k).amount);
    }
    return earnings - deductions;
}

namespace {

// The settlement as APPLY shows it and "&Ok" stores it: the final month
// recomputed and written inside the caller's transaction, and the figures
// read around it.
ApplyOutcome priceSettlement(db::Connection& conn, const payrun::PayBook& book, const SettlementRequest& q)
{
    ApplyOutcome out;
    const QString code = q.paycode.trimmed();
    // This check precedes the recomputation, so a settled employee's month is not priced a second
    // time.
    if (hasSettlement(conn, code)) {
        out.refusal = kAlreadySettled;
        return out;
    }
    const auto master = conn.queryRow("SELECT * FROM " + book.payMaster + " WHERE PAYCODE = ?", {code});
    if (!master) {
        // The refusal is set but holds an empty text, which is different from no refusal at all.
        // Callers must test for its presence first: the store answers this case with
        // kFiguresChanged.
        out.refusal = QString();
        return out;
    }
    // Read before the engine runs, this row both proves that the month exists and supplies the
    // rates on which the leave is priced.
    const auto before = monthRow(conn, book, code, q.leavingDate);
    if (!before) {
        out.refusal = kNoPayResult;
        return out;
    }
    const LeaveSetup leave = readLeaveSetup(conn);
    const auto divisor = leaveDivisor(leave, q.leavingDate);
    if (!divisor) {
        out.refusal = kNoLeaveDivisor;
        return out;
    }
    SettlementFigures& f = out.figures;
    // The leave is priced on the month's rates, which the recomputation
    // leaves as they are; the month is then priced once, seeing the leave.
    f.leaveInCash = leaveAmount(leaveRate(*before, leave.leaveRel), *divisor, q.leaveDays);

    // This writes to the pay result table, so the caller decides by rollback or commit whether the
    // new month remains. The leave amount has to be worked out by now, since it is an input here.
    payrun::processEmployeeMonth(conn, book, code, q.leavingDate, payrun::SalaryVariant::settlement(), f.leaveInCash);
    // The row is fetched again because the copy in "before" still holds the values from ahead of
    // the recomputation. Notice pay and gratuity rest on the new one.
    const auto month = monthRow(conn, book, code, q.leavingDate);
    if (!month) {
        out.refusal = kNoPayResult;
        return out;
    }
    // Without this flag on the pay master the gratuity amount and years both stay zero.
    if (yes(*master, "GRADUTY_ALLOWED"))
        gratuity(conn, code, q.leavingDate, *month, out);
    // A month's notice is reckoned on 26 working days.
    f.noticePay = shell::RoundOnServer(q.noticeDays * (month->number("VBASIC") / 26.0), 0);
    // Instalments dated after the leaving day are totalled as what is still pending.
    const db::Fragment afterLeaving = db::Fragment::afterDay("MON_YEAR", q.leavingDate);
    for (const auto& r : conn.query("SELECT A_L, SUM(INST_AMT) FROM TBLADVANCEDATA WHERE PAYCODE = ? AND " +
                                        afterLeaving.sql + " GROUP BY A_L",
                                    db::Params{code} + afterLeaving.params)) {
        // The kind is normalised after the grouping, so groups that differ only in case or blanks
        // are added together here. Kinds other than A and L are ignored.
        const QString kind = r.text(0).trimmed().toUpper();
        if (kind == QStringLiteral("A"))
            f.advance += r.value(1).toDouble();
        else if (kind == QStringLiteral("L"))
            f.loan += r.value(1).toDouble();
    }
    // The net is summed from the recomputed row, so this must follow the engine's run.
    f.netSalary = monthNetSalary(conn, book, code, q.leavingDate).value_or(0);
    // Stepping back from 31 March gives the last day of February, which still lies in the previous
    // month. A previous month without a pay row adds nothing.
    if (q.previousMonth)
        f.netSalary += monthNetSalary(conn, book, code, q.leavingDate.addMonths(-1)).value_or(0);
    return out;
}

}  // namespace

ApplyOutcome applySettlement(db::Connection& conn, const payrun::PayBook& book, const SettlementRequest& q)
{
    // The month is recomputed only to read the figures off it, and undone
    // again: a settlement that is never confirmed must leave the pay as it
    // was.
    db::Transaction tx(conn);
    db::Savepoint preview(conn);
    ApplyOutcome out = priceSettlement(conn, book, q);
    // The outcome is already held in memory, so its figures outlive the rollback. The commit after
    // it then has no pricing writes left to keep.
    preview.rollback();
    tx.commit();
    return out;
}

std::optional<QString> storeSettlement(db::Connection& conn, const payrun::PayBook& book, const SettlementEntry& e)
{
    const QString code = e.request.paycode.trimmed();
    const QDate leaving = e.request.leavingDate;
    const QDate payable = firstOfMonth(e.request.payableMonth);
    const SettlementFigures& f = e.figures;
    db::Transaction tx(conn);

    // The final month is stored with the settlement that pays it, priced as
    // APPLY priced it. Should anything it rests on have changed since (a
    // pay run, an instalment, the setup), the figures shown are no longer
    // the ones that would be stored.
    const ApplyOutcome priced = priceSettlement(conn, book, e.request);
    // Returning before the commit leaves the recomputed month unstored, both here and in the next
    // check.
    if (priced.refusal && !priced.refusal->isEmpty())
        return priced.refusal;
    // The comparison is exact on every figure, with no tolerance. The entry must therefore carry
    // the figures as applySettlement returned them, not values rounded for display or read back
    // from text.
    if (priced.refusal || priced.figures != f)
        return kFiguresChanged;

    // This must come after the pricing, which reads LEAVINGDATE from the same row and prefers it
    // to the requested date. Writing it earlier could change the gratuity.
    conn.execute("UPDATE tblEmployee SET ACTIVE = 'N', LEAVINGDATE = ?, LEAVINGREASON = ? WHERE PAYCODE = ?",
                 {leaving, kLeavingReason, code});

    // The row is written even when the gratuity is zero. An existing one is overwritten and its
    // former values are not kept.
    if (conn.exists("SELECT 1 FROM PAY_GRATUITY WHERE PAYCODE = ?", {code}))
        conn.execute("UPDATE PAY_GRATUITY SET ASONDATE = ?, GRATUITY_AMT = ?, PERIOD = ? WHERE PAYCODE = ?",
                     {leaving, f.gratuityAmount, f.gratuityYears, code});
    else
        conn.execute("INSERT INTO PAY_GRATUITY (PAYCODE, ASONDATE, GRATUITY_AMT, PERIOD) VALUES (?, ?, ?, ?)",
                     {code, leaving, f.gratuityAmount, f.gratuityYears});

    // The year's encashment row, as it stood, for the undo.
    const QString year = accYear(leaving.year());
    // This copy is taken before the row is inserted or changed, and everything below that speaks
    // of the earlier state relies on it.
    const auto old =
        conn.queryRow("SELECT * FROM PAY_LEAVEENCASHMENT WHERE PAYCODE = ? AND ACC_YEAR = ?", {code, year});
    // A zero row is created so that the updates below have something to add to. ENC_NEW_ROW
    // records this for the undo.
    if (!old)
        conn.execute(
            "INSERT INTO PAY_LEAVEENCASHMENT (PAYCODE, ACC_YEAR, ENCASHMENT_AMT, ESIONLEAVE) VALUES (?, ?, 0, 0)",
            {code, year});
    // What of the row an earlier month's run has paid stays paid: the
    // payable month pays only the rest.
    double paidEarlierAmt = old ? old->number("PaidEarlier_Amt") : 0;
    double paidEarlierDays = old ? old->number("PaidEarlier_Days") : 0;
    if (old) {
        // Suppose the row holds 5000 paid with April, and 2000 is now payable in June:
        // PaidEarlier_Amt becomes 5000 and the total 7000, leaving 2000 to pay. If the recorded
        // month is the payable month or later, the earlier-paid figures already there are kept.
        // The days are counted before this settlement's own are added.
        const QDate paidWith = old->date("PAYED_date");
        if (paidWith.isValid() && firstOfMonth(paidWith) < payable) {
            paidEarlierAmt = old->number("ENCASHMENT_AMT");
            paidEarlierDays = cashDaysOf(*old);
        }
    }
    const auto master =
        conn.queryRow("SELECT PF_ALLOWED, ESI_ALLOWED FROM " + book.payMaster + " WHERE PAYCODE = ?", {code});
    const LeaveSetup setup = readLeaveSetup(conn);
    const LeaveDeductions d =
        master ? leaveDeductions(f.leaveInCash, setup, yes(*master, "PF_ALLOWED"), yes(*master, "ESI_ALLOWED"))
               : LeaveDeductions{};
    // The leave's ESI is in the final month's ESI already (the leave joins
    // its ESI wage): the row carries none, so no month takes it again.
    conn.execute(
        "UPDATE PAY_LEAVEENCASHMENT SET ENCASHMENT_AMT = COALESCE(ENCASHMENT_AMT, 0) + ?, PAYED_date = ?,"
        " ESIONLEAVE = 0, AmtOnEsi = 0, VPF_AMT = ?, VEPF_AMT = ?, VFPF_AMT = ?, PaidEarlier_Amt = ?,"
        " PaidEarlier_Days = ? WHERE PAYCODE = ? AND ACC_YEAR = ?",
        {f.leaveInCash, payable, d.pf, d.epf, d.fpf, paidEarlierAmt, paidEarlierDays, code, year});
    // The two tables use different keys: the ledger goes by the calendar year of leaving, the
    // encashment row by the text accYear makes of it.
    addCashDays(conn, "tblLeaveLedger", "paycode = ? AND lyear = ?", {code, leaving.year()}, e.leaveSet, 1);
    addCashDays(conn, "PAY_LEAVEENCASHMENT", "PAYCODE = ? AND ACC_YEAR = ?", {code, year}, e.leaveSet, 1);

    // Columns and values are built as parallel lists, so whatever is appended to one needs its
    // counterpart at the same position in the other.
    QStringList columns = {"PAYCODE", "VCONV_AMT", "VMED_AMT"};
    db::Params values = {code, e.conv, e.med};
    for (int k = 1; k <= 10; ++k) {
        columns << paybook::earningHead(k).amount;
        // Heads count from 1 and the array from 0, so head 1 takes earn[0] and head 10 takes
        // earn[9].
        values << e.earn[k - 1];
    }
    columns << "VNETSALARY"
            << "LEAVING_DATE"
            << "ESIONLEAVE"
            << "VLEAVE"
            << "VLEAVE_INCASH"
            << "VGRATUITY_DUR"
            << "VGRATUITY_AMT"
            << "VNOTICE_MONTH"
            << "vNOTICE_AMT"
            << "loan_AMT"
            << "Advance_AMT"
            << "mon_year"
            << "OtherDeduction"
            << "PAY_BOOK";
    // Notice pay is stored with its sign: 3000 stays 3000 when paid to the employee and becomes
    // -3000 when deducted. The leave's ESI is kept here, although the encashment row is given
    // zero.
    values << f.netSalary << leaving << d.esi << e.request.leaveDays << f.leaveInCash << f.gratuityYears
           << f.gratuityAmount << e.request.noticeDays << (e.plus ? f.noticePay : -f.noticePay) << f.loan << f.advance
           << firstOfMonth(leaving) << e.otherDeduction << book.number();
    for (const LeaveDays& l : e.leaveSet) {
        const QString field = attendance::leaveFieldOf(l.field);
        // An INSERT may name a column only once, so a second entry for the same leave field is
        // passed over.
        if (field.isEmpty() || columns.contains(field + "_CASH"))
            continue;
        columns << field + "_CASH";
        values << l.days;
    }
    columns << "ENC_ACC_YEAR"
            << "ENC_NEW_ROW"
            << "ENC_PRV_PAYED_DATE"
            << "ENC_PRV_VPF_AMT"
            << "ENC_PRV_VEPF_AMT"
            << "ENC_PRV_VFPF_AMT"
            << "ENC_PRV_ESIONLEAVE"
            << "ENC_PRV_AMTONESI"
            << "ENC_PRV_PAIDEARLIER_AMT"
            << "ENC_PRV_PAIDEARLIER_DAYS";
    // Takes the column's stored value as it stands, for the undo to write back, or zero when there
    // was no row before.
    const auto prior = [&old](const char* column) { return old ? old->value(column) : QVariant(0.0); };
    // Without an earlier row the previous payment date is a null that still has the date type.
    values << year << (old ? 0 : 1) << (old ? old->value("PAYED_date") : QVariant(QMetaType::fromType<QDate>()))
           << prior("VPF_AMT") << prior("VEPF_AMT") << prior("VFPF_AMT") << prior("ESIONLEAVE") << prior("AmtOnEsi")
           << prior("PaidEarlier_Amt") << prior("PaidEarlier_Days");
    // One mark is made per column, so the statement fits only if the values list has the same
    // length.
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << "?";
    conn.execute("INSERT INTO pay_fullfinal (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")", values);
    tx.commit();
    return std::nullopt;
}

void undoSettlement(db::Connection& conn, const QString& paycode)
{
    undoSettlement(conn, payrun::PayBook::current(), paycode);
}

void undoSettlement(db::Connection& conn, const payrun::PayBook& book, const QString& paycode)
{
    const QString code = paycode.trimmed();
    db::Transaction tx(conn);
    // Stays invalid when no settlement row is found, and then no month is priced again at the end.
    QDate leavingMonth;
    const payrun::PayBook* settledBook = &book;
    // This update and the deletion of the gratuity row run whether or not a settlement row exists.
    conn.execute("UPDATE tblEmployee SET ACTIVE = 'Y', LEAVINGDATE = NULL, LEAVINGREASON = NULL WHERE PAYCODE = ?",
                 {code});
    conn.execute("DELETE FROM PAY_GRATUITY WHERE PAYCODE = ?", {code});
    if (const auto s = conn.queryRow("SELECT * FROM pay_fullfinal WHERE PAYCODE = ?", {code})) {
        // The days to give back are rebuilt from the settlement row's own cash columns, not from
        // the encashment row, which may also hold days booked by others.
        std::vector<LeaveDays> booked;
        for (const QString& field : attendance::leaveFields())
            if (s->number(field + "_CASH") != 0)
                booked.push_back({field, s->number(field + "_CASH")});
        const QDate leaving = s->date("LEAVING_DATE");
        // The settlement's mon_year, the first day of the leaving month, serves when the leaving
        // date is absent.
        leavingMonth = leaving.isValid() ? leaving : s->date("mon_year");
        // A stored number equal to the first book's selects that book, and a different one selects
        // the other. A NULL leaves the caller's book in place.
        if (!s->isNull("PAY_BOOK"))
            settledBook = &payrun::PayBook::of(s->integer("PAY_BOOK") == payrun::PayBook::firstBook().number());
        // A settlement stored before the row kept its encashment year (and
        // the encashment row as it stood) was folded into the leaving year's
        // row: its amount and days come off that row, the rest stays.
        QString year = s->text("ENC_ACC_YEAR").trimmed();
        // A kept year is the sign that the ENC_PRV columns were filled too, and so decides between
        // the two ways of reversing below.
        const bool priorKept = !year.isEmpty();
        if (!priorKept && leaving.isValid())
            year = accYear(leaving.year());
        // The settlement created this encashment row itself, so the whole row goes and there is
        // nothing to subtract.
        if (s->integer("ENC_NEW_ROW") != 0) {
            conn.execute("DELETE FROM PAY_LEAVEENCASHMENT WHERE PAYCODE = ? AND ACC_YEAR = ?", {code, year});
        } else if (!priorKept) {
            conn.execute(
                "UPDATE PAY_LEAVEENCASHMENT SET ENCASHMENT_AMT = COALESCE(ENCASHMENT_AMT, 0) - ?"
                " WHERE PAYCODE = ? AND ACC_YEAR = ?",
                {s->number("VLEAVE_INCASH"), code, year});
            addCashDays(conn, "PAY_LEAVEENCASHMENT", "PAYCODE = ? AND ACC_YEAR = ?", {code, year}, booked, -1);
        } else {
            // The amount is reduced, not reset, so anything added to the row since stays: 7000
            // less a settlement of 2000 leaves 5000. The other columns were overwritten by the
            // store and get their kept values back.
            conn.execute(
                "UPDATE PAY_LEAVEENCASHMENT SET ENCASHMENT_AMT = COALESCE(ENCASHMENT_AMT, 0) - ?,"
                " PAYED_date = ?, VPF_AMT = ?, VEPF_AMT = ?, VFPF_AMT = ?, ESIONLEAVE = ?, AmtOnEsi = ?,"
                " PaidEarlier_Amt = ?, PaidEarlier_Days = ? WHERE PAYCODE = ? AND ACC_YEAR = ?",
                {s->number("VLEAVE_INCASH"), s->value("ENC_PRV_PAYED_DATE"), s->value("ENC_PRV_VPF_AMT"),
                 s->value("ENC_PRV_VEPF_AMT"), s->value("ENC_PRV_VFPF_AMT"), s->value("ENC_PRV_ESIONLEAVE"),
                 s->value("ENC_PRV_AMTONESI"), s->value("ENC_PRV_PAIDEARLIER_AMT"),
                 s->value("ENC_PRV_PAIDEARLIER_DAYS"), code, year});
            addCashDays(conn, "PAY_LEAVEENCASHMENT", "PAYCODE = ? AND ACC_YEAR = ?", {code, year}, booked, -1);
        }
        if (leaving.isValid())
            addCashDays(conn, "tblLeaveLedger", "paycode = ? AND lyear = ?", {code, leaving.year()}, booked, -1);
    }
    // The settlement row has to be gone before the month is processed again, because pay runs keep
    // the settled month for as long as it stands.
    conn.execute("DELETE FROM pay_fullfinal WHERE PAYCODE = ?", {code});
    // The month the settlement priced and stored, in the book it was made
    // in, goes back to the pay run's figures at once, not at the month's
    // next processing: a register or a slip printed in between pays what
    // the pay run pays.
    if (leavingMonth.isValid())
        payrun::processEmployeeMonth(conn, *settledBook, code, leavingMonth, payrun::SalaryVariant{}, 0);
    tx.commit();
}

std::optional<std::vector<LeaveBalance>> leaveBalances(db::Connection& conn, const QString& paycode, int year)
{
    const auto ledger = ledgerRow(conn, paycode, year);
    // No ledger row gives no value, whereas a ledger without encashable kinds gives an empty list.
    if (!ledger)
        return std::nullopt;
    const LeaveSetup setup = readLeaveSetup(conn);
    std::vector<LeaveBalance> balances;
    for (const LeaveKind& k : leaveKinds(conn)) {
        if (!encashable(k, setup))
            continue;
        // With 12 days credited, 3 taken and 2 encashed, the balance is 12 - (3 + 2) = 7. It is
        // not held at zero, so overdrawn leave comes out negative.
        balances.push_back(
            {k.field, k.code,
             ledger->number(k.field + "_Add") - (ledger->number(k.field) + ledger->number(k.field + "_CASH"))});
    }
    return balances;
}

QString balanceEntry(const LeaveBalance& b)
{
    // The code is cut or padded to exactly three characters so that the list entries line up: "EL"
    // gains one blank.
    return b.field + " - " + b.code.left(3).leftJustified(3, u' ') + " - " +
           paysetup::formatMasked(b.balance, QStringLiteral("00.00"));
}

double bonusBase(db::Connection& conn, const payrun::PayBook& book, const QString& paycode, const QDate& fromMonth,
                 const QDate& toMonth)
{
    const auto setup = conn.queryRow("SELECT BONUS_WAGELIMIT, BONUS_ARRIER FROM pay_setup");
    const QDate start = firstOfMonth(fromMonth);
    // The end is the first day after the span and is excluded, so the whole of the last month
    // counts: April to June runs from 1 April up to, but not including, 1 July.
    const QDate end = firstOfMonth(toMonth).addMonths(1);
    QString sql =
        "SELECT SUM(VSALARY) FROM " + book.payResult + " WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?";
    db::Params params{paycode.trimmed(), start, end};
    // A NULL limit means no limit at all, whereas a stored zero would still be applied as one.
    if (setup && !setup->isNull("BONUS_WAGELIMIT")) {
        sql += " AND VBASIC <= ?";
        params << setup->number("BONUS_WAGELIMIT");
    }
    // SUM over no rows yields NULL, which converts to 0 here.
    double base = conn.scalar(sql, params).toDouble();
    // The wage limit is not applied to arrears: arrears count even for months whose salary the
    // limit left out. The parameters are listed afresh because the first list may end with the
    // limit.
    if (setup && yes(*setup, "BONUS_ARRIER"))
        base += conn.scalar(
                        "SELECT SUM(arrearbasic_amt) FROM arrear WHERE paycode = ? AND mon_year >= ? AND"
                        " mon_year < ?",
                        {paycode.trimmed(), start, end})
                    .toDouble();
    return base;
}

}  // namespace settlement
