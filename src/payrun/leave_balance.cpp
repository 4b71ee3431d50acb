#include "payrun/leave_balance.h"

#include "paybook/leave_fields.h"
#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "shell/login_filters.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <optional>

namespace payrun {

namespace {

// The leave ledger's credit column of a leave field; nothing for a name
// that is no leave field.
QString creditColumn(const QString& leaveField)
{
    return paybook::leaveColumn(leaveField, QStringLiteral("_ADD"));
}

}  // namespace

void BuildLeaveBalance(db::Connection& attendance, db::Connection& payroll, const QDate& periodStart,
                       const QDate& periodEnd, const QString& paycodeFrom, const QString& paycodeTo,
                       const std::function<void(const QString& status)>& status, const db::Fragment& employees)
{
    const auto types =
        attendance.query("SELECT LeaveCode, LeaveField FROM tblLeaveMaster WHERE LeaveCode = 'CL' OR LeaveCode = 'PL'");
    if (types.empty())
        return;
    const int year = periodStart.year();
    const QDate yearStart(year, 1, 1);
    const QDate nextYear(year + 1, 1, 1);

    // The year's leave days, whatever their code, also after the period
    // (days of no leave add nothing, so they are not grouped at all).
    QHash<QString, double> availed;
    for (const auto& r : attendance.query("SELECT PAYCODE, SUM(LeaveAmount) FROM tblTimeRegister"
                                          " WHERE DateOffice >= ? AND DateOffice < ? AND LeaveAmount <> 0"
                                          " GROUP BY PAYCODE",
                                          {yearStart, nextYear}))
        availed.insert(paycodeKey(r.text(0)), r.value(1).toDouble());
    QHash<QString, double> credit[2];  // CL, PL
    bool known[2] = {false, false};
    for (const auto& t : types) {
        const QString column = creditColumn(t.text("LeaveField"));
        const int kind = t.text("LeaveCode").trimmed().toUpper() == QStringLiteral("CL") ? 0 : 1;
        known[kind] = true;
        if (column.isEmpty())
            continue;
        for (const auto& r :
             attendance.query("SELECT PAYCODE, " + column + " FROM tblLeaveLedger WHERE LYEAR = ?", {year}))
            if (!r.value(1).isNull())
                credit[kind].insert(paycodeKey(r.text(0)), r.value(1).toDouble());
    }
    QHash<QString, int> halfDays;
    const db::Fragment period = db::Fragment::inDays("DateOffice", periodStart, periodEnd);
    for (const auto& r : attendance.query("SELECT PAYCODE, COUNT(PAYCODE) FROM tblTimeRegister WHERE " + period.sql +
                                              " AND PresentValue = 0.5 GROUP BY PAYCODE",
                                          period.params))
        halfDays.insert(paycodeKey(r.text(0)), r.value(1).toInt());

    // Each employee's row of the month is replaced, a batch of employees at
    // a time: their old rows deleted by one statement, the new ones written
    // in bulk.
    constexpr int kBatch = 1000;
    db::BulkInsert insert(payroll, "tblLeaveBalance", {"Paycode", "Mon_Year", "BCL", "BPL", "HDay"});
    QStringList batch;
    std::vector<db::Params> rows;
    auto write = [&] {
        if (batch.isEmpty())
            return;
        const db::Fragment codes = db::Fragment::in("Paycode", batch);
        const db::Fragment month = db::Fragment::onDay("Mon_Year", periodStart);
        payroll.execute("DELETE FROM tblLeaveBalance WHERE " + month.sql + " AND " + codes.sql,
                        month.params + codes.params);
        for (const db::Params& row : rows)
            insert.add(row);
        insert.flush();
        batch.clear();
        rows.clear();
    };
    // The employees are the attendance database's, the run's are the
    // payroll's: those of the range it may touch, when it may not touch all.
    const std::optional<QSet<QString>> runs = shell::paycodeKeysOf(payroll, employees);
    const db::Fragment joined = db::Fragment::untilDay("DATEOFJOIN", periodEnd);
    attendance.each("SELECT PAYCODE FROM tblEmployee WHERE (LEAVINGDATE >= ? OR LEAVINGDATE IS NULL) AND " +
                        joined.sql + " AND PAYCODE BETWEEN ? AND ? ORDER BY PAYCODE",
                    db::Params{periodStart} + joined.params + db::Params{paycodeFrom, paycodeTo},
                    [&](const db::RowView& e) {
                        const QString code = e.text(0).trimmed();
                        const QString k = paycodeKey(code);
                        if (runs && !runs->contains(k))
                            return;
                        if (status)
                            status("Processing Leave of " + code);
                        const double used = availed.value(k);
                        // Without a credit for the year there is no balance to draw on: 0,
                        // never the year's leave days as a debt. A year without leave days
                        // keeps the whole credit.
                        auto balance = [&](int kind) {
                            const auto found = credit[kind].constFind(k);
                            return known[kind] && found != credit[kind].constEnd() ? *found - used : 0.0;
                        };
                        batch << code;
                        rows.push_back({code, periodStart, balance(0), balance(1), halfDays.value(k)});
                        if (batch.size() >= kBatch)
                            write();
                    });
    write();
}

void ApplyAttendanceIncentive(db::Connection& conn, const QString& paycode, const QDate& payMonthLastDay,
                              const PayBook& book)
{
    QString column;
    if (const auto heads = conn.queryRow("SELECT * FROM pay_setup")) {
        for (int n = 1; n <= 10 && column.isEmpty(); ++n) {
            if (heads->text(QStringLiteral("VIES_%1").arg(n)).trimmed().toUpper() == QStringLiteral("INCENTIVE"))
                column = QStringLiteral("VI_%1").arg(n);
        }
    }
    const QDate firstDay(payMonthLastDay.year(), payMonthLastDay.month(), 1);
    double amount = 0;
    for (int k = 3; k >= 1; --k) {
        // Three quarters of the days of the month k months back.
        const double threshold = payMonthLastDay.addMonths(-k).day() * 75.0 / 100.0;
        const auto [start, end] = db::dialect::monthRange(firstDay.addMonths(-k));
        const auto row = conn.queryRow("SELECT VPRE, VWO, VHLD, VT_LATE FROM " + book.payResult +
                                           " WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
                                       {paycode, start, end});
        if (!row || row->number("VPRE") + row->number("VWO") + row->number("VHLD") < threshold)
            continue;
        if (row->number("VT_LATE") == 0)
            amount = amount == 0 ? 75 : amount == 75 ? 200 : 600;
    }
    if (column.isEmpty())
        return;
    const auto [start, end] = db::dialect::monthRange(firstDay);
    conn.execute(
        "UPDATE " + book.payResult + " SET " + column + " = ? WHERE PAYCODE = ? AND MON_YEAR >= ? AND MON_YEAR < ?",
        {amount, paycode, start, end});
}

}  // namespace payrun
