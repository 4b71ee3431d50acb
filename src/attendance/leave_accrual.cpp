/*
 * Fills the credited side of tblleaveledger, by an accrual run or by hand. openingAccrual and
 * yearlyAccrual only set parameters; accrueLeave does the work in one transaction, reading the
 * leave types, last year's ledger and the days present before it goes through the employees. For
 * manual entry, creditBoxes fixes an order of types that startingCredits and writeManualCredits
 * match by index, so one list must serve all three. A type's plain column holds days availed and
 * its "_Add" column days credited, so a balance is the second less the first.
 */
#include "attendance/leave_accrual.h"

#include "attendance/schema.h"
#include "platform/db/dialect.h"
#include "shell/helpers.h"
#include "shell/login_filters.h"

#include <QHash>
#include <vector>

namespace attendance {

namespace {

struct AccruingType {
    QString field;  // L01 .. L20
    // True only when FIXED is "N"; a blank or other value makes the type a fixed one.
    bool carried;
    double present, leave, limit;
};

QString zeroColumns()
{
    // Lists the plain columns first, then the "_Add" ones. Both INSERTs pair this list with
    // zeros(40), so the two counts must change together.
    QStringList c;
    for (const QString& suffix : {QString(), QStringLiteral("_Add")})
        for (const QString& f : leaveFields())
            c << f + suffix;
    return c.join(", ");
}

QString zeros(int n)
{
    QStringList z;
    for (int i = 0; i < n; ++i)
        z << "0";
    return z.join(", ");
}

}  // namespace

void makeLedgerRow(db::Connection& conn, const QString& paycode, int year, bool accrued)
{
    // An existing row is left as it is, acc_flag included, even when accrued is true.
    if (conn.exists("SELECT 1 FROM tblleaveledger WHERE paycode = ? AND lyear = ?", {paycode, year}))
        return;
    // Other writers leave acc_flag null.
    conn.execute("INSERT INTO tblleaveledger (paycode, lyear, " + zeroColumns() + (accrued ? ", acc_flag" : "") +
                     ") VALUES (?, ?, " + zeros(40) + (accrued ? ", 'Y'" : "") + ")",
                 {paycode, year});
}

double carriedCredit(double daysPresent, double present, double leave, double limit, double carry)
{
    // With 100 days present, PRESENT 20 and LEAVE 1, 5 days are earned; a carry of 3 makes 8, and
    // a limit of 6 cuts that to 6. Without days present nothing is earned, but the carry still
    // counts.
    const double earned =
        daysPresent > 0 ? shell::RoundOnServer(daysPresent / (present == 0 ? 1 : present) * leave, 0) : 0;
    const double credit = earned + carry;
    return credit > limit ? limit : credit;
}

AccrualRun openingAccrual(int year)
{
    // refuseWhenDone stays false, so this run can be repeated. A repeat does not add up, because
    // accrueLeave works from last year's row and overwrites the credit.
    AccrualRun run(shell::loginEmployeeColumns());
    run.year = year;
    run.presenceYear = year;
    return run;
}

AccrualRun yearlyAccrual(int year)
{
    AccrualRun run(db::Fragment::all());
    run.year = year;
    // A run for 2024 counts the days present of 2023, the same year whose ledger rows supply the
    // carry.
    run.presenceYear = year - 1;
    run.refuseWhenDone = true;
    return run;
}

AccrualOutcome accrueLeave(db::Connection& conn, const AccrualRun& run, const std::function<void(int)>& progress)
{
    db::Transaction tx(conn);
    // One marked row is enough to refuse the run, whichever employee it belongs to.
    if (run.refuseWhenDone &&
        conn.exists("SELECT 1 FROM tblleaveledger WHERE lyear = ? AND acc_flag = 'Y'", {run.year}))
        return AccrualOutcome::AlreadyDone;

    std::vector<AccruingType> types;
    for (const auto& r : conn.query("SELECT * FROM tblLeaveMaster ORDER BY LeaveField")) {
        const QString field = leaveFieldOf(r.text("LeaveField"));
        // The field name is later joined into SQL as a column name, so a row without a recognised
        // field must not get through.
        if (field.isEmpty() || r.text("IsLeaveAccrual").trimmed().toUpper() != QStringLiteral("Y"))
            continue;
        types.push_back({field, r.text("FIXED").trimmed().toUpper() == QStringLiteral("N"), r.number("PRESENT"),
                         r.number("LEAVE"), r.number("LEAVELIMIT")});
    }

    // Last year's rows and the days present, read once.
    QHash<QString, db::Row> lastYear;
    // Keyed by trimmed upper-case paycode, as the presence table and the lookups below are, so
    // that case and padding cannot separate an employee from his figures.
    for (auto& r : conn.query("SELECT * FROM tblleaveledger WHERE lyear = ?", {run.year - 1}))
        lastYear.insert(r.text("paycode").trimmed().toUpper(), r);
    QHash<QString, double> presence;
    // The upper bound is the next 1 January, exclusive, so a DATEOFFICE with a time on 31 December
    // is still counted.
    for (const auto& r : conn.query("SELECT PAYCODE, SUM(PRESENTVALUE) FROM tblTimeRegister WHERE DATEOFFICE >= ?"
                                    " AND DATEOFFICE < ? GROUP BY PAYCODE",
                                    {QDate(run.presenceYear, 1, 1), QDate(run.presenceYear + 1, 1, 1)}))
        presence.insert(r.text(0).trimmed().toUpper(), r.value(1).toDouble());

    const auto employees =
        conn.query("SELECT PAYCODE FROM tblEmployee WHERE ACTIVE = 'Y' AND " + run.employees.sql + " ORDER BY PAYCODE",
                   run.employees.params);
    db::Statement has(conn, "SELECT 1 FROM tblleaveledger WHERE paycode = ? AND lyear = ?");
    db::Statement make(conn, "INSERT INTO tblleaveledger (paycode, lyear, " + zeroColumns() +
                                 ", acc_flag) VALUES (?, ?, " + zeros(40) + ", 'Y')");
    db::Statement mark(conn, "UPDATE tblleaveledger SET acc_flag = 'Y' WHERE paycode = ? AND lyear = ?");
    // A column name cannot be a bound parameter, so each type has its own statement; credit[k]
    // belongs to types[k].
    std::vector<std::unique_ptr<db::Statement>> credit;
    for (const AccruingType& t : types)
        credit.push_back(std::make_unique<db::Statement>(
            conn, "UPDATE tblleaveledger SET " + t.field + "_Add = ? WHERE paycode = ? AND lyear = ?"));

    for (std::size_t i = 0; i < employees.size(); ++i) {
        const QString code = employees[i].text(0).trimmed();
        const QString key = code.toUpper();
        // The row must exist before the credits are written, since those are plain UPDATEs.
        if (has.scalar({code, run.year}).isValid())
            mark.execute({code, run.year});
        else
            make.execute({code, run.year});
        const auto last = lastYear.constFind(key);
        const bool hasLast = last != lastYear.constEnd();
        for (std::size_t k = 0; k < types.size(); ++k) {
            const AccruingType& t = types[k];
            double c = 0;
            if (t.carried) {
                // Negative when last year was overdrawn: 12 credited and 14.5 availed carry -2.5.
                // Without a row last year the carry is 0.
                const double carry = hasLast ? last->number(t.field + "_Add") - last->number(t.field) : 0;
                c = carriedCredit(presence.value(key), t.present, t.leave, t.limit, carry);
            } else if (hasLast) {
                // A fixed type repeats last year's credit.
                c = last->number(t.field + "_Add");
            }
            // Replaces the credit instead of adding to it. A fixed type without a row last year is
            // set to 0, whatever stood there.
            credit[k]->execute({c, code, run.year});
        }
        if (progress)
            progress(int((i + 1) * 100 / employees.size()));
    }
    tx.commit();
    return AccrualOutcome::Completed;
}

std::vector<CreditBox> creditBoxes(db::Connection& conn)
{
    std::vector<CreditBox> boxes;
    for (const auto& r : conn.query("SELECT LeaveField, LeaveDescription FROM tblLeaveMaster ORDER BY LeaveField")) {
        const QString field = leaveFieldOf(r.text(0));
        if (!field.isEmpty())
            boxes.push_back({field, r.text(1).trimmed().left(19)});
    }
    return boxes;
}

std::vector<double> startingCredits(db::Connection& conn, const QString& paycodeFrom, const QString& paycodeTo,
                                    int year, const std::vector<CreditBox>& boxes, const db::Fragment& employees)
{
    std::vector<double> credits(boxes.size(), 0.0);
    const db::Fragment ledgers = shell::paycodesOf(employees, "paycode");
    // The parameters follow the order of the placeholders: range, year, then the filter's own.
    const auto first = conn.queryRow("SELECT * FROM tblleaveledger WHERE paycode BETWEEN ? AND ? AND lyear = ? AND " +
                                         ledgers.sql + " ORDER BY paycode" + db::dialect::limit(1),
                                     db::Params{paycodeFrom, paycodeTo, year} + ledgers.params);
    if (first)
        for (std::size_t i = 0; i < boxes.size(); ++i)
            credits[i] = first->number(boxes[i].field + "_Add");
    return credits;
}

int writeManualCredits(db::Connection& conn, const QString& paycodeFrom, const QString& paycodeTo, int year,
                       const std::vector<CreditBox>& boxes, const std::vector<double>& credits,
                       const db::Fragment& within)
{
    db::Transaction tx(conn);
    const QString active =
        QStringLiteral("SELECT PAYCODE FROM tblEmployee WHERE PAYCODE BETWEEN ? AND ? AND ACTIVE = 'Y'");
    const auto employees = conn.query(active + " AND " + within.sql + " ORDER BY PAYCODE",
                                      db::Params{paycodeFrom, paycodeTo} + within.params);
    QStringList set;
    for (const CreditBox& b : boxes)
        set << b.field + "_Add = ?";
    // Stays null when there are no boxes, as an UPDATE with an empty SET list is invalid. The
    // employees still get their ledger rows and are counted.
    std::unique_ptr<db::Statement> write;
    if (!set.isEmpty())
        write = std::make_unique<db::Statement>(
            conn, "UPDATE tblleaveledger SET " + set.join(", ") + " WHERE paycode = ? AND lyear = ?");
    for (const auto& e : employees) {
        const QString code = e.text(0).trimmed();
        // Made unmarked, so a row created here does not make a later yearly run refuse.
        makeLedgerRow(conn, code, year, false);
        if (!write)
            continue;
        db::Params values;
        // A credits list shorter than boxes writes 0 for the rest, replacing what those columns
        // held.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            values << (i < credits.size() ? credits[i] : 0.0);
        write->execute(values + db::Params{code, year});
    }
    tx.commit();
    return int(employees.size());
}

}  // namespace attendance
