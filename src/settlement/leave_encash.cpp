/*
 * Prices and stores one employee's leave encashment for a year, and can undo it. storeEncashment
 * makes its checks and works out the figures before it opens a transaction, then writes the
 * PAY_LEAVEENCASHMENT row and the same days into the leave ledger. undoEncashment takes the booked
 * days from that row, subtracts them from the ledger and deletes the row. The two tables must
 * change together, since the row is the record of what the undo gives back.
 */
#include "settlement/leave_encash.h"

#include "attendance/schema.h"
#include "paysetup/increments.h"
#include "settlement/schema.h"

namespace settlement {

namespace {

bool yes(const db::Row& r, const QString& column)
{
    return r.text(column).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

// Builds the SET text and appends its values to params in the same order. The caller must add the
// WHERE values after them, because the placeholders are matched by position.
QString cashAssignments(const std::vector<LeaveDays>& days, db::Params& params)
{
    QStringList set;
    for (const LeaveDays& d : days) {
        const QString field = attendance::leaveFieldOf(d.field);
        // Column names cannot be bound as parameters, so the name comes from leaveFieldOf, and a
        // field it returns empty is left out along with its value.
        if (field.isEmpty())
            continue;
        set << field + "_CASH = ?";
        params << d.days;
    }
    return set.join(", ");
}

}  // namespace

bool hasSettlement(db::Connection& conn, const QString& paycode)
{
    return conn.exists("SELECT 1 FROM pay_fullfinal WHERE PAYCODE = ?", {paycode.trimmed()});
}

bool hasEncashment(db::Connection& conn, const QString& paycode, int year)
{
    return conn.exists("SELECT 1 FROM PAY_LEAVEENCASHMENT WHERE PAYCODE = ? AND ACC_YEAR = ?",
                       {paycode.trimmed(), accYear(year)});
}

std::optional<EncashEmployee> activeEmployee(db::Connection& conn, const QString& paycode)
{
    const auto r = conn.queryRow(
        "SELECT E.PresentCardNo, E.EmpName, E.Designation, C.CompanyName, D.DepartmentName, G.CatagoryName"
        " FROM tblEmployee E JOIN tblCompany C ON C.CompanyCode = E.CompanyCode"
        " JOIN tblDepartment D ON D.DepartmentCode = E.DepartmentCode JOIN tblCatagory G ON G.Cat = E.Cat"
        " WHERE E.PAYCODE = ? AND E.ACTIVE = 'Y'",
        {paycode.trimmed()});
    if (!r)
        return std::nullopt;
    // The values follow both the SELECT order and the member order of EncashEmployee; change all
    // three together.
    return EncashEmployee{r->text(0).trimmed(), r->text(1).trimmed(), r->text(2).trimmed(),
                          r->text(3).trimmed(), r->text(4).trimmed(), r->text(5).trimmed()};
}

void undoEncashment(db::Connection& conn, const QString& paycode, int year)
{
    db::Transaction tx(conn);
    const QString code = paycode.trimmed();
    const auto row =
        conn.queryRow("SELECT * FROM PAY_LEAVEENCASHMENT WHERE PAYCODE = ? AND ACC_YEAR = ?", {code, accYear(year)});
    // With no row there is nothing to give back, so a second undo leaves the ledger alone.
    if (row) {
        QStringList set;
        db::Params params;
        for (const QString& field : attendance::leaveFields()) {
            // COALESCE matters because null minus a number is null in SQL. A ledger value of 7
            // with 5 booked becomes 2.
            set << field + "_CASH = COALESCE(" + field + "_CASH, 0) - ?";
            params << row->number(field + "_CASH");
        }
        conn.execute("UPDATE tblLeaveLedger SET " + set.join(", ") + " WHERE paycode = ? AND lyear = ?",
                     params + db::Params{code, year});
        conn.execute("DELETE FROM PAY_LEAVEENCASHMENT WHERE PAYCODE = ? AND ACC_YEAR = ?", {code, accYear(year)});
    }
    tx.commit();
}

EncashOutcome storeEncashment(db::Connection& conn, const payrun::PayBook& book, const EncashRequest& q)
{
    EncashOutcome out;
    // Stored, an encashment of no days would stand as the year's encashment
    // done.
    if (totalDays(q.days) <= 0) {
        out.refusal = kNoEncashDays;
        return out;
    }
    const QString code = q.paycode.trimmed();
    const LeaveSetup setup = readLeaveSetup(conn);
    const auto master = conn.queryRow("SELECT * FROM " + book.payMaster + " WHERE PAYCODE = ?", {code});
    if (!master) {
        out.refusal = kNoPayStructure;
        return out;
    }
    // The days that divide the rate are those of the month whose rates are
    // priced, so the same days cost the same whatever day they are typed.
    const auto divisor = leaveDivisor(setup, q.payableMonth);
    if (!divisor) {
        out.refusal = kNoLeaveDivisor;
        return out;
    }
    EncashFigures& f = out.figures;
    // Priced on the rates the payable month's run pays, increments included.
    const paysetup::RatesInForce rates(conn, code, *master, q.payableMonth);
    // For example, marked rates of 15000 with a divisor of 30 and 4 days in all give 2000.
    f.amount = leaveAmount(leaveRate(rates, setup.leaveRel), *divisor, totalDays(q.days));
    f.deductions = leaveDeductions(f.amount, setup, yes(*master, "PF_ALLOWED"), yes(*master, "ESI_ALLOWED"));

    // The refusals have all returned by now, so none of them leaves a partly written encashment.
    db::Transaction tx(conn);
    const QString year = accYear(q.year);
    // Makes sure a row exists, so that the one UPDATE below serves both a first and a repeated
    // store.
    if (!conn.exists("SELECT 1 FROM PAY_LEAVEENCASHMENT WHERE PAYCODE = ? AND ACC_YEAR = ?", {code, year}))
        conn.execute(
            "INSERT INTO PAY_LEAVEENCASHMENT (PAYCODE, ACC_YEAR, ENCASHMENT_AMT, ESIONLEAVE) VALUES (?, ?, 0, 0)",
            {code, year});
    // The amount replaces the row's: none of it has been paid by an earlier
    // month's run.
    const LeaveDeductions& d = f.deductions;
    conn.execute(
        "UPDATE PAY_LEAVEENCASHMENT SET ENCASHMENT_AMT = ?, PAYED_date = ?, VPF_AMT = ?, VEPF_AMT = ?,"
        " VFPF_AMT = ?, ESIONLEAVE = ?, AmtOnEsi = ?, PaidEarlier_Amt = 0, PaidEarlier_Days = 0"
        " WHERE PAYCODE = ? AND ACC_YEAR = ?",
        {f.amount, q.payableMonth, d.pf, d.epf, d.fpf, d.esi, d.amtOnEsi, code, year});
    db::Params params;
    const QString set = cashAssignments(q.days, params);
    if (!set.isEmpty()) {
        // The days are set, not added: storing 3 after 5 leaves 3 in the ledger. A kind passed
        // with 0 days is set to 0, while a kind not passed keeps its value.
        conn.execute("UPDATE tblLeaveLedger SET " + set + " WHERE paycode = ? AND lyear = ?",
                     params + db::Params{code, q.year});
        // Both tables name their columns alike, so the same SET text and values serve again;
        // params + ... makes a new list and leaves params unchanged. The ledger is keyed by the
        // plain year, this table by accYear's text.
        conn.execute("UPDATE PAY_LEAVEENCASHMENT SET " + set + " WHERE PAYCODE = ? AND ACC_YEAR = ?",
                     params + db::Params{code, year});
    }
    tx.commit();
    return out;
}

}  // namespace settlement
