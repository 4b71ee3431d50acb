/*
 * Stores advances and loans with their monthly schedules, and the daily entries of piece work.
 * Advance money is calculated in whole paise and turned into rupees when written to the database.
 * Granting builds a schedule and writes a header with its monthly rows; settling changes one month
 * and rebuilds the months after it from the new balance, through the same buildSchedule. Input
 * that cannot be accepted is thrown as Refused, often with the name of a field. Piece entries are
 * identified by paycode, piece code and day, and saving one either updates or inserts.
 */
#include "payrun/advances.h"

#include "platform/db/statement.h"
#include "platform/script/rounding.h"

#include <cmath>

namespace payrun {

namespace {

const QString kEmptyTotal = QStringLiteral("Total Advance/Loan should not be empty");
const QString kEmptyCount = QStringLiteral("Installment No. should not be empty");
const QString kEmptyInstalment = QStringLiteral("Installment amount should not be empty");
const QString kInvalidPaycode = QStringLiteral("Invalid Paycode");

QVariant rupees(Paise p)
{
    return toRupees(p);
}

}  // namespace

Paise toPaise(double rupees)
{
    // The product may fall just beside a whole number: 1.15 * 100.0 gives 114.99999999999999,
    // which a plain cast would cut to 114. llround makes it 115.
    return static_cast<Paise>(std::llround(script::roundHalfAway(rupees, 2) * 100.0));
}

double toRupees(Paise paise)
{
    return static_cast<double>(paise) / 100.0;
}

std::optional<Paise> paiseOf(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return toPaise(v);
}

QDate firstOfMonth(const QDate& day)
{
    // Months are stored and looked up as their first day, so any day of a month leads to the same
    // schedule row.
    return QDate(day.year(), day.month(), 1);
}

std::optional<AdvanceEmployee> findAdvanceEmployee(db::Connection& conn, const QString& paycode)
{
    // The joins are inner: an employee whose company, category or department code has no matching
    // row is not found at all.
    const auto row = conn.queryRow(
        "SELECT a.PresentCardNo, a.Paycode, a.EmpName, b.CatagoryName, c.CompanyName, d.DepartmentName "
        "FROM tblEmployee a, tblCatagory b, tblCompany c, tblDepartment d "
        "WHERE a.Paycode = ? AND a.CompanyCode = c.CompanyCode AND a.Cat = b.Cat "
        "AND a.DepartmentCode = d.DepartmentCode",
        {paycode.trimmed()});
    if (!row)
        return std::nullopt;
    return AdvanceEmployee{row->text("Paycode"),        row->text("PresentCardNo"), row->text("EmpName"),
                           row->text("DepartmentName"), row->text("CompanyName"),   row->text("CatagoryName")};
}

QString kindCode(AdvanceKind kind)
{
    return kind == AdvanceKind::Advance ? QStringLiteral("A") : QStringLiteral("L");
}

int instalmentCount(Paise total, Paise instalment)
{
    // Avoids a division by zero; buildSchedule then returns no rows.
    if (instalment == 0)
        return 0;
    // Rounds up, so a remainder gets a month of its own: 100000 paise at 30000 is 3 full
    // instalments and 10000 left, giving 4.
    return static_cast<int>(total / instalment + (total % instalment != 0 ? 1 : 0));
}

// Pays the total down month by month, the last row taking what is left. 1000.00 at 300.00 gives
// instalments of 300, 300, 300 and 100 with balances of 700, 400, 100 and 0. In each row
// instalment plus cash plus balance equals what was owed before that month, which settleSchedule
// relies on.
std::vector<ScheduleRow> buildSchedule(Paise total, Paise instalment, const QDate& firstMonth)
{
    std::vector<ScheduleRow> rows;
    const int n = instalmentCount(total, instalment);
    Paise balance = total;
    const QDate start = firstOfMonth(firstMonth);
    for (int i = 0; i < n; ++i) {
        const Paise paid = balance < instalment ? balance : instalment;
        balance -= paid;
        rows.push_back({start.addMonths(i), paid, 0, balance});
    }
    return rows;
}

// Numbers are the year times 1000 plus a sequence, so after 2024007 comes 2024008. The maximum is
// taken over advances and loans together, so the two kinds draw on one sequence per employee and
// year; deleteAdvance depends on that, as it deletes by paycode and number without the kind.
qint64 nextAdvanceId(db::Connection& conn, const QString& paycode, int year)
{
    const QVariant max =
        conn.scalar("SELECT MAX(IDNO) FROM TBLADVANCE WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
                    {paycode.trimmed(), QDate(year, 1, 1), QDate(year + 1, 1, 1)});
    const qint64 base = static_cast<qint64>(year) * 1000;
    // MAX over no rows is null: the first grant of the year gets sequence 1.
    if (!max.isValid() || max.isNull())
        return base + 1;
    const qint64 sequence = max.toLongLong() % 1000 + 1;
    // A sequence of 1000 would run into the next year's range: 2024000 + 1000 is 2025000.
    if (sequence > 999)
        throw Refused(QStringLiteral("This employee already has 999 advances and loans in %1.").arg(year));
    return base + sequence;
}

namespace {

// Opens no transaction of its own; both callers run it inside theirs, so the rows are committed
// together with the header or the settled month.
void insertScheduleRows(db::Connection& conn, const QString& paycode, AdvanceKind kind, qint64 id,
                        const std::vector<ScheduleRow>& rows)
{
    for (const auto& r : rows)
        conn.execute(
            "INSERT INTO TBLADVANCEDATA (PAYCODE, A_L, IDNO, MON_YEAR, INST_AMT, CASH_AMT, BALANCE_AMT) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {paycode, kindCode(kind), id, r.month, rupees(r.instalment), rupees(r.cash), rupees(r.balance)});
}

}  // namespace

// Checks the entry field by field, then writes header and schedule in one transaction and returns
// the new number. The typed count only has to be present: INSTNO gets the number of rows the
// schedule really has, such as 4 for 1000.00 at 300.00.
qint64 grantAdvance(db::Connection& conn, const GrantEntry& e, BuiltMonths* built)
{
    const QString total = e.total.trimmed();
    const auto totalPaise = paiseOf(total);
    if (total.isEmpty() || total == QLatin1String("00000.00") || !totalPaise || *totalPaise <= 0)
        throw Refused(kEmptyTotal, QStringLiteral("txtAdTotAdvance"));
    const QString count = e.count.trimmed();
    if (count.isEmpty() || count == QLatin1String("000"))
        throw Refused(kEmptyCount, QStringLiteral("txtAdInstallemtTimes"));
    const auto instalment = paiseOf(e.instalment);
    if (!instalment || *instalment <= 0)
        throw Refused(kEmptyInstalment, QStringLiteral("txtAdInstallmentAmt"));
    const auto employee = findAdvanceEmployee(conn, e.paycode);
    if (!employee)
        throw Refused(kInvalidPaycode, QStringLiteral("txtPayCode"));

    const auto schedule = buildSchedule(*totalPaise, *instalment, e.transactionMonth);
    db::Transaction tx(conn);
    // From here on the paycode is the one read from the employee's row, not the typed one. The
    // year comes from advanceMonth, which is also the MON_YEAR that nextAdvanceId searches by.
    const qint64 id = nextAdvanceId(conn, employee->paycode, e.advanceMonth.year());
    conn.execute(
        "INSERT INTO TBLADVANCE (PAYCODE, IDNO, MON_YEAR, ENTRY_DATE, TRAN_MONTH, ADV_AMT, INST_AMT, INSTNO, "
        "A_L) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {employee->paycode, id, firstOfMonth(e.advanceMonth), e.entryDate, firstOfMonth(e.transactionMonth),
         rupees(*totalPaise), rupees(*instalment), static_cast<int>(schedule.size()), kindCode(e.kind)});
    insertScheduleRows(conn, employee->paycode, e.kind, id, schedule);
    tx.commit();
    // Filled after the commit, so a failed grant leaves the caller's object untouched.
    if (built)
        *built = BuiltMonths{schedule, *instalment};
    return id;
}

std::vector<qint64> advanceIds(db::Connection& conn, const QString& paycode, AdvanceKind kind)
{
    std::vector<qint64> ids;
    for (const auto& r :
         conn.query("SELECT IDNO FROM TBLADVANCE WHERE PAYCODE = ? AND A_L = ?", {paycode.trimmed(), kindCode(kind)}))
        ids.push_back(r.value(0).toLongLong());
    return ids;
}

std::vector<ScheduleRow> advanceSchedule(db::Connection& conn, const QString& paycode, qint64 id, AdvanceKind kind)
{
    std::vector<ScheduleRow> rows;
    // Ordered by month, so each balance follows from the row before it.
    for (const auto& r : conn.query("SELECT MON_YEAR, INST_AMT, CASH_AMT, BALANCE_AMT FROM TBLADVANCEDATA "
                                    "WHERE PAYCODE = ? AND IDNO = ? AND A_L = ? ORDER BY MON_YEAR",
                                    {paycode.trimmed(), id, kindCode(kind)}))
        rows.push_back({r.date("MON_YEAR"), toPaise(r.number("INST_AMT")), toPaise(r.number("CASH_AMT")),
                        toPaise(r.number("BALANCE_AMT"))});
    return rows;
}

bool deleteAdvance(db::Connection& conn, const QString& paycode, qint64 id)
{
    db::Transaction tx(conn);
    const int headers = conn.execute("DELETE FROM TBLADVANCE WHERE PAYCODE = ? AND IDNO = ?", {paycode.trimmed(), id});
    conn.execute("DELETE FROM TBLADVANCEDATA WHERE PAYCODE = ? AND IDNO = ?", {paycode.trimmed(), id});
    tx.commit();
    // Only the header decides the answer; schedule rows are deleted even when there was no header.
    return headers > 0;
}

// Returns the settled month first, then the rebuilt months. Take a row with instalment 300, cash 0
// and balance 400, and a standard of 300. Settling 500 by salary leaves 700 - 500 = 200, paid in
// one row the next month. Settling 100 in cash keeps the instalment and leaves 300, again one row.
std::vector<ScheduleRow> settleSchedule(const ScheduleRow& row, SettleBy by, Paise amount, Paise standard)
{
    // What was owed before this month, recovered from the row itself. It must be taken before
    // either amount is replaced.
    const Paise opening = row.instalment + row.cash + row.balance;
    ScheduleRow settled = row;
    // The amount replaces the old figure of its side and is not added to it; the other side stays
    // as it was.
    if (by == SettleBy::Salary)
        settled.instalment = amount;
    else
        settled.cash = amount;
    settled.balance = opening - settled.instalment - settled.cash;
    std::vector<ScheduleRow> rows{settled};
    // With nothing left to pay the schedule ends at this month.
    if (settled.balance > 0 && standard > 0) {
        for (auto& later : buildSchedule(settled.balance, standard, settled.month.addMonths(1)))
            rows.push_back(later);
    }
    return rows;
}

// Returns false when there is not exactly one header or the month has no row. Otherwise it writes
// the settled month and replaces all later ones.
bool settleAdvance(db::Connection& conn, const Settlement& s, BuiltMonths* rebuilt)
{
    const QString text = s.amount.trimmed();
    // A blank amount means zero, not an error. By salary this skips the month: an opening 700
    // stays owed and is spread again from the next month.
    const auto amount = text.isEmpty() ? std::optional<Paise>(0) : paiseOf(text);
    if (!amount)
        throw Refused(QStringLiteral("Adjustment Amount should be a number"), QStringLiteral("txtAdInstallmentAmt"));
    const QString paycode = s.paycode.trimmed();
    // The order matches the placeholders PAYCODE, A_L, IDNO in the statements below; the month's
    // parameters always follow it.
    const db::Params key{paycode, kindCode(s.kind), s.id};
    const auto headers = conn.query("SELECT INST_AMT FROM TBLADVANCE WHERE PAYCODE = ? AND A_L = ? AND IDNO = ?", key);
    if (headers.size() != 1)
        return false;
    const Paise standard = toPaise(headers.front().number("INST_AMT"));
    // Without a positive instalment the remaining balance could not be spread over months.
    if (standard <= 0)
        throw Refused(QStringLiteral("The installment amount of this Advance/Loan is 0. It cannot be settled."));
    const QDate month = firstOfMonth(s.month);
    const db::Fragment thisMonth = db::Fragment::onDay("MON_YEAR", month);
    const auto row = conn.queryRow(
        "SELECT INST_AMT, CASH_AMT, BALANCE_AMT FROM TBLADVANCEDATA WHERE PAYCODE = ? AND A_L = ? AND IDNO = ? AND " +
            thisMonth.sql,
        key + thisMonth.params);
    if (!row)
        return false;
    const ScheduleRow current{month, toPaise(row->number("INST_AMT")), toPaise(row->number("CASH_AMT")),
                              toPaise(row->number("BALANCE_AMT"))};
    const auto rows = settleSchedule(current, s.by, *amount, standard);

    db::Transaction tx(conn);
    const ScheduleRow& settled = rows.front();
    conn.execute(
        "UPDATE TBLADVANCEDATA SET INST_AMT = ?, CASH_AMT = ?, BALANCE_AMT = ? "
        "WHERE PAYCODE = ? AND A_L = ? AND IDNO = ? AND " +
            thisMonth.sql,
        db::Params{rupees(settled.instalment), rupees(settled.cash), rupees(settled.balance)} + key + thisMonth.params);
    const db::Fragment afterMonth = db::Fragment::afterDay("MON_YEAR", month);
    // Must run before the insert below: the condition covers every later month and would delete
    // the rebuilt rows too.
    conn.execute("DELETE FROM TBLADVANCEDATA WHERE PAYCODE = ? AND A_L = ? AND IDNO = ? AND " + afterMonth.sql,
                 key + afterMonth.params);
    // The first row is the settled month, already updated above, so it must not be inserted again.
    const std::vector<ScheduleRow> later(rows.begin() + 1, rows.end());
    insertScheduleRows(conn, paycode, s.kind, s.id, later);
    tx.commit();
    if (rebuilt)
        *rebuilt = BuiltMonths{later, standard};
    return true;
}

std::vector<PieceType> pieceTypes(db::Connection& conn)
{
    std::vector<PieceType> types;
    for (const auto& r : conn.query("SELECT Pcode, PName, Prate FROM tblpiece"))
        types.push_back({r.text("Pcode"), r.text("PName"), r.number("Prate")});
    return types;
}

bool isPieceRated(db::Connection& conn, const PayBook& book, const QString& paycode)
{
    // The book's table name comes from the fixed pair, never from input.
    const QVariant type =
        conn.scalar("SELECT VEmployeeType FROM " + book.payMaster + " WHERE PAYCODE = ?", {paycode.trimmed()});
    // Blanks and case are ignored; an empty type is not piece rated.
    return type.toString().trimmed().compare(QLatin1String("P"), Qt::CaseInsensitive) == 0;
}

// Looks for the employee first, so an unknown paycode and an employee who is not on piece rate get
// different messages.
AdvanceEmployee checkPieceEmployee(db::Connection& conn, const PayBook& book, const QString& paycode)
{
    const auto employee = findAdvanceEmployee(conn, paycode);
    if (!employee)
        throw Refused(QStringLiteral("Invalid Paycode. Please check with Master..."), QStringLiteral("txtPayCode"));
    if (!isPieceRated(conn, book, paycode))
        throw Refused(QStringLiteral("This Employee is not in Piece Rate. Please check with Master..."),
                      QStringLiteral("txtPayCode"));
    return *employee;
}

double pieceAmount(double rate, double count)
{
    return script::roundHalfAway(rate * count, 2);
}

std::vector<PieceRow> pieceDay(db::Connection& conn, const QString& paycode, const QDate& day)
{
    std::vector<PieceRow> rows;
    const db::Fragment on = db::Fragment::onDay("entry_date", day);
    for (const auto& r :
         conn.query("SELECT paycode, pcode, prate, pno, pamount, entry_date, mon_year FROM tblpiecedata "
                    "WHERE paycode = ? AND " +
                        on.sql + " ORDER BY pcode",
                    db::Params{paycode.trimmed()} + on.params))
        rows.push_back({r.text("paycode"), r.text("pcode"), r.number("prate"), r.number("pno"), r.number("pamount"),
                        r.date("entry_date"), r.date("mon_year")});
    return rows;
}

bool deletePiece(db::Connection& conn, const QString& paycode, const QString& pcode, const QDate& day)
{
    const db::Fragment on = db::Fragment::onDay("entry_date", day);
    return conn.execute("DELETE FROM tblpiecedata WHERE paycode = ? AND pcode = ? AND " + on.sql,
                        db::Params{paycode.trimmed(), pcode.trimmed()} + on.params) > 0;
}

// Saves one day's count of one piece code. confirmUpdate is asked only when that entry exists
// already, and a refusal leaves it unchanged.
PieceSaved savePiece(db::Connection& conn, const PieceEntry& e, const std::function<bool()>& confirmUpdate)
{
    // Written as a negation so that NaN is turned away along with zero and negative counts.
    if (!(e.count > 0))
        return PieceSaved::Nothing;
    const QString paycode = e.paycode.trimmed();
    const QString pcode = e.pcode.trimmed();
    // Rate and count are rounded before multiplying, so the amount agrees with the stored figures:
    // a rate of 2.504 for 100 pieces pays 250.00, not 250.40.
    const double rate = script::roundHalfAway(e.rate, 2);
    const double count = script::roundHalfAway(e.count, 2);
    const double amount = pieceAmount(rate, count);
    const db::Fragment on = db::Fragment::onDay("entry_date", e.day);
    const db::Params key = db::Params{paycode, pcode} + on.params;
    const QString where = " WHERE paycode = ? AND pcode = ? AND " + on.sql;
    if (conn.exists("SELECT 1 FROM tblpiecedata" + where, key)) {
        if (!confirmUpdate())
            return PieceSaved::Nothing;
        conn.execute("UPDATE tblpiecedata SET pno = ?, pamount = ?, prate = ?" + where,
                     db::Params{count, amount, rate} + key);
        return PieceSaved::Updated;
    }
    // The row can appear between the check above and this insert. On an error the key is looked up
    // again: if it is there now the user gets the duplicate message.
    try {
        conn.execute(
            "INSERT INTO tblpiecedata (paycode, pcode, prate, pno, pamount, entry_date, mon_year) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {paycode, pcode, rate, count, amount, e.day, firstOfMonth(e.day)});
    } catch (const db::Error&) {
        // Another workstation saved the same day meanwhile.
        if (conn.exists("SELECT 1 FROM tblpiecedata" + where, key))
            throw Refused(QStringLiteral("Duplicate entry. Please check."));
        // Any other database error goes on to the caller unchanged.
        throw;
    }
    return PieceSaved::Inserted;
}

}  // namespace payrun
