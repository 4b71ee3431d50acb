/*
 * Turns leave vouchers into leave days in tblTimeRegister and availed days in tblleaveledger, and
 * takes them back again. nextVoucherNumber and leaveLines supply what a voucher is filled in from.
 * postVoucher tests the whole voucher first, using exceedsContinuousDays for each employee when
 * the type has a limit, and collects the days that pass; only then does it write the number, the
 * days and the ledger in one transaction. withdrawLeave likewise gathers everything before it
 * writes. Both depend on the same reading of the half-day columns, so a change to how halves are
 * stored must be made in both.
 */
#include "attendance/leave_application.h"

#include "attendance/leave_accrual.h"
#include "attendance/schema.h"
#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "platform/script/rounding.h"
#include "shell/login_filters.h"

#include <QHash>
#include <QLocale>
#include <cmath>

namespace attendance {

namespace {

// A half's code that holds leave: not null, not blank, not the text "NULL".
bool taken(const QString& code)
{
    const QString c = code.trimmed();
    return !c.isEmpty() && c.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) != 0;
}

QString dayText(const QDate& d)
{
    // The C locale keeps the month name in English on any machine, as in 05/Mar/2024.
    return QLocale::c().toString(d, QStringLiteral("dd/MMM/yyyy"));
}

bool same(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The employees of a range: those with a shift row, within the login filters.
std::vector<QString> rangeEmployees(db::Connection& conn, const QString& from, const QString& to)
{
    // The filter is a condition on tblEmployee's own columns, so that table keeps its full name in
    // the query while the shift table has an alias.
    const db::Fragment filter = shell::loginEmployeeColumns();
    std::vector<QString> codes;
    for (const auto& r : conn.query("SELECT s.PAYCODE FROM tblEmployeeShiftMaster s, tblEmployee WHERE s.PAYCODE ="
                                    " tblEmployee.PAYCODE AND s.PAYCODE BETWEEN ? AND ? AND " +
                                        filter.sql + " ORDER BY s.PAYCODE",
                                    db::Params{from, to} + filter.params))
        codes.push_back(r.text(0).trimmed());
    return codes;
}

}  // namespace

QString nextVoucherNumber(db::Connection& conn)
{
    // MAX picks the highest number even if the column is compared as text, as long as the stored
    // numbers keep their ten-digit zero padding.
    QString last = conn.scalar("SELECT MAX(VoucherNo) FROM tblVoucherNo").toString().trimmed();
    if (last.isEmpty()) {
        last = QStringLiteral("0000000001");
        conn.execute("INSERT INTO tblVoucherNo (VoucherNo) VALUES (?)", {last});
    }
    // The number is only offered here: "0000000041" gives "0000000042" while the counter stays at
    // 41 until postVoucher raises it. A counter just set to 1 therefore offers 2.
    return QString::number(last.toLongLong() + 1).rightJustified(10, u'0');
}

QString balanceText(double balance)
{
    // lineHasBalance reads the balance back from the last six characters of a line, so a change of
    // width here must be matched there.
    return script::fixedText(balance, 2, 2);
}

QStringList leaveLines(db::Connection& conn, const QString& paycode, int year)
{
    // Showing the list can itself write: a missing ledger row is made, unmarked, and read back in
    // the same transaction.
    db::Transaction tx(conn);
    makeLedgerRow(conn, paycode.trimmed(), year, false);
    const auto ledger =
        conn.queryRow("SELECT * FROM tblleaveledger WHERE paycode = ? AND lyear = ?", {paycode.trimmed(), year});
    tx.commit();
    QStringList lines;
    for (const auto& t : conn.query("SELECT LeaveField, LeaveDescription FROM tblLeaveMaster ORDER BY LeaveField")) {
        const QString field = leaveFieldOf(t.text(0));
        // With 12 days credited and 9.5 availed the line ends in "02.50". A type whose field is
        // not recognised shows a balance of 0.
        const double balance = ledger && !field.isEmpty() ? ledger->number(field + "_Add") - ledger->number(field) : 0;
        // The line must begin with the field, because a voucher takes its leaveField from the
        // first three characters.
        lines << t.text(0).trimmed() + " - " + t.text(1).trimmed().left(22) + " - " + balanceText(balance);
    }
    return lines;
}

QStringList leaveLines(db::Connection& conn)
{
    QStringList lines;
    for (const auto& t : conn.query("SELECT LeaveField, LeaveDescription FROM tblLeaveMaster ORDER BY LeaveField"))
        lines << t.text(0).trimmed() + " - " + t.text(1).trimmed().left(22);
    return lines;
}

bool lineHasBalance(const QString& line)
{
    // So short a line has no room for a field, its separators and a balance.
    if (line.size() <= 9)
        return false;
    bool ok = false;
    // A line listed for a range ends in its description, which normally fails to convert, so it
    // counts as having no balance.
    const double balance = line.right(6).trimmed().toDouble(&ok);
    // A balance of 0.50 rounds to 0 and does not count, while 0.75 rounds to 1 and does.
    return ok && std::nearbyint(balance) > 0;
}

double amountOf(Duration d)
{
    switch (d) {
        case Duration::Quarter:
            return 0.25;
        case Duration::HalfDay:
            return 0.5;
        case Duration::ThreeFourth:
            return 0.75;
        case Duration::FullDay:
            // A full day leaves the switch and takes the final return, which also gives a result
            // for a value outside the enum.
            break;
    }
    return 1;
}

bool exceedsContinuousDays(db::Connection& conn, const QString& paycode, const QString& leaveCode, double smax,
                           const QDate& from, const QDate& to)
{
    const int span = int(smax);
    double counter = 0;
    bool exceeded = false;
    // Reaches far enough on each side for a run to pass the limit. With a limit of 3 and an
    // application for the 10th and 11th, the window is the 8th to the 13th. If the 8th and 9th
    // carry the code, the counter is 2 there and 4 after the 11th, and the row of the 12th finds
    // it over 3.
    const db::Fragment around = db::Fragment::inDays("DATEOFFICE", to.addDays(-span), from.addDays(span));
    conn.each("SELECT DATEOFFICE, LeaveCode FROM tblTimeRegister WHERE PAYCODE = ? AND " + around.sql +
                  " ORDER BY DATEOFFICE",
              db::Params{paycode} + around.params, [&](const db::RowView& r) {
                  // The callback cannot end the reading, so once the limit is passed the remaining
                  // rows are ignored and the result stands.
                  if (exceeded)
                      return;
                  const QDate day = r.date(0);
                  // Days of the application count whatever code they hold now, since they are
                  // judged as if already posted.
                  if (day >= from && day <= to) {
                      counter += 1;
                      return;
                  }
                  // Around the application a run is judged before each day.
                  if (counter > smax) {
                      exceeded = true;
                      return;
                  }
                  // A day with another code or none breaks the run, so only leave that adjoins the
                  // application counts. A half day counts as a whole one, because only LeaveCode
                  // is compared.
                  counter = same(r.text(1), leaveCode) ? counter + 1 : 0;
              });
    return exceeded;
}

PostingResult postVoucher(db::Connection& conn, const Voucher& v)
{
    PostingResult result;
    const QString field = leaveFieldOf(v.leaveField);
    const auto type = conn.queryRow("SELECT * FROM tblLeaveMaster WHERE LeaveField = ?", {field});
    // The field becomes a column name in the ledger UPDATE below, so an unrecognised one must stop
    // here.
    if (field.isEmpty() || !type) {
        result.stopped = true;
        result.notices.push_back({"Invalid leavecode", ui::Icon::Exclamation, ui::kPayrollTitle});
        return result;
    }
    const QString code = type->text("LeaveCode").trimmed();
    const QString letter = type->text("LeaveType").trimmed();
    const double smax = type->number("SMAX"), smin = type->number("SMIN");
    const bool offIncluded = type->text("IsOffInclude").trimmed().toUpper() == QStringLiteral("Y");
    const bool holidayIncluded = type->text("IsHolidayInclude").trimmed().toUpper() == QStringLiteral("Y");
    const Notice limit{kContinuousLimit, ui::Icon::Information, ui::kPayrollTitle};
    // Both ends count: the 10th to the 12th is 3 days. Weekly offs and holidays in between are
    // included, and the voucher's duration plays no part.
    const double days = v.from.daysTo(v.to) + 1;
    // An SMAX of 0 means no limit, and it switches off the SMIN test as well.
    if (smax != 0 && (days > smax || days < smin)) {
        result.stopped = true;
        result.notices.push_back(limit);
        return result;
    }
    const std::vector<QString> employees = rangeEmployees(conn, v.paycodeFrom, v.paycodeTo);
    if (smax != 0) {
        // One employee over the limit stops the voucher for the whole range.
        for (const QString& e : employees) {
            if (exceedsContinuousDays(conn, e, code, smax, v.from, v.to)) {
                result.stopped = true;
                result.notices.push_back(limit);
                return result;
            }
        }
    }

    // Every day is tested before anything is written.
    struct Posting {
        QString paycode;
        QVariant day;  // DATEOFFICE as read
        // The day's new LeaveAmount, which can differ from what the ledger is charged.
        double amount;
    };
    std::vector<Posting> postings;
    const double a = amountOf(v.duration);
    const bool half = v.duration == Duration::HalfDay;
    const int year = v.to.year();
    bool anyDay = false;
    db::Statement ledger(conn, "SELECT 1 FROM tblleaveledger WHERE paycode = ? AND lyear = ?");
    const db::Fragment voucherDays = db::Fragment::inDays("DATEOFFICE", v.from, v.to);
    for (const QString& e : employees) {
        // The ledger UPDATE at the end makes no row, so without this test a day could be marked as
        // leave with nothing availed for it.
        const bool hasLedger = ledger.scalar({e, year}).isValid();
        for (const auto& d : conn.query("SELECT *, " + db::dialect::readExactly(conn.backend(), "DATEOFFICE") +
                                            " AS DATEOFFICE_READ FROM tblTimeRegister WHERE PAYCODE = ? AND " +
                                            voucherDays.sql + " ORDER BY DATEOFFICE",
                                        db::Params{e} + voucherDays.params)) {
            // Set for a register row even if the day is then skipped, so the closing notice
            // appears only when there were no rows at all.
            anyDay = true;
            const QDate day = d.date("DATEOFFICE");
            const double leaveValue = d.number("LeaveValue");
            // Leaves out this one day and records why; the other days go on, so a voucher can be
            // posted in part.
            auto skip = [&](const QString& text, ui::Icon icon = ui::Icon::None, const QString& title = QString()) {
                result.notices.push_back({text, icon, title});
            };
            // The first matching test decides the message. This one comes before the LeaveAmount
            // test so that a half day gets its own wording instead of the general one.
            if (!half && leaveValue == 0.5) {
                skip("Half Day leave already assigned. Only Half day Leave can be assigned again ...");
            } else if (!half && d.number("LeaveAmount") > 0) {
                skip("Some Leaves have already been assigned. Proceeding further ...");
            } else if (half && leaveValue > 0 && leaveValue != 0.5) {
                skip("Some Leave other than Half Day already assigned. Proceeding further ...");
            } else if (half && d.number("LeaveAmount") > 0 && !taken(d.text("FIRSTHALFLEAVECODE")) &&
                       !taken(d.text("SECONDHALFLEAVECODE"))) {
                // A full, quarter or three-quarter day leaves both halves
                // blank: a half posted over it would replace its code and
                // amount while its ledger days stayed availed.
                skip("Some Leaves have already been assigned. Proceeding further ...");
            } else if (half && !v.secondHalf && taken(d.text("FIRSTHALFLEAVECODE"))) {
                skip("First Half Leave already assigned", ui::Icon::Information, "Half Part selection Information");
            } else if (half && v.secondHalf && taken(d.text("SECONDHALFLEAVECODE"))) {
                skip("Second Half Leave already assigned", ui::Icon::Information, "Half Part selection Information");
            } else if ((same(d.text("SHIFT"), "OFF") && !offIncluded) ||
                       (d.number("HOLIDAY_VALUE") == 1 && !holidayIncluded)) {
                skip("WO / Holiday declared on " + dayText(day) + " Can't assign leave");
            } else if (!hasLedger) {
                skip("Accrual Not found for Paycode='" + e + "' and year=" + QString::number(v.from.year()),
                     ui::Icon::Exclamation, ui::kPayrollTitle);
            } else {
                double amount = a;
                if (half) {
                    // Two halves of the same kind of leave make a whole day.
                    const QString other = d.text(v.secondHalf ? "FIRSTHALFLEAVECODE" : "SECONDHALFLEAVECODE");
                    const QString otherLetter = d.text(v.secondHalf ? "LeaveType1" : "LeaveType2");
                    // The letters are compared, not the codes, so two codes with the same letter
                    // also make 1. Halves with different letters leave LeaveAmount at 0.5 although
                    // both are taken.
                    amount = taken(other) && same(otherLetter, letter) ? 1 : 0.5;
                }
                postings.push_back({e, db::dialect::boundAsRead(d.value("DATEOFFICE_READ")), amount});
            }
        }
    }
    if (!anyDay)
        result.notices.push_back({kNothingPosted, ui::Icon::Information, ui::kPayrollTitle});
    // Returning before the transaction leaves the voucher counter alone when no day passed.
    if (postings.empty())
        return result;

    db::Transaction tx(conn);
    // The condition only lets the counter rise, so posting under an older number does not set it
    // back.
    conn.execute("UPDATE tblVoucherNo SET VoucherNo = ? WHERE VoucherNo < ?", {v.number, v.number});
    const QString common =
        "LeaveAmount = ?, LeaveAprDate = ?, Voucher_No = ?, Reason = ? WHERE PAYCODE = ? AND"
        " DATEOFFICE = ?";
    // The placeholders must match the order of codes below: code, code, letter, letter for a half
    // day, code and letter otherwise. A half day also writes LeaveCode and LeaveType, so these
    // show the half posted last.
    const QString set = !half          ? "LeaveCode = ?, LeaveType = ?, "
                        : v.secondHalf ? "SECONDHALFLEAVECODE = ?, LeaveCode = ?, LeaveType2 = ?, LeaveType = ?,"
                                         " LeaveAmount2 = 0.5, "
                                       : "FIRSTHALFLEAVECODE = ?, LeaveCode = ?, LeaveType1 = ?, LeaveType = ?,"
                                         " LeaveAmount1 = 0.5, ";
    db::Statement writeDay(conn, "UPDATE tblTimeRegister SET " + set + common);
    db::Statement addAvailed(conn, "UPDATE tblleaveledger SET " + field + " = COALESCE(" + field +
                                       ", 0) + ? WHERE paycode = ? AND lyear = ?");
    const db::Params codes = half ? db::Params{code, code, letter, letter} : db::Params{code, letter};
    for (const Posting& p : postings) {
        writeDay.execute(codes + db::Params{p.amount, v.approved, v.number, v.reason, p.paycode, p.day});
        // The ledger is charged the voucher's own amount, not p.amount. A second half that
        // completes a day sets LeaveAmount to 1 but adds 0.5; adding p.amount would charge 1.5 for
        // one day.
        addAvailed.execute({a, p.paycode, year});
    }
    tx.commit();
    // Counts one for each employee and day: two days for three employees give 6 if none is
    // skipped.
    result.daysPosted = int(postings.size());
    return result;
}

std::vector<LeaveDay> enteredLeave(db::Connection& conn, const QString& paycodeFrom, const QString& paycodeTo,
                                   const QDate& from, const QDate& to)
{
    std::vector<LeaveDay> days;
    // The leave of the range's employees within the login filters only.
    const db::Fragment login = shell::loginEmployees("t.PAYCODE");
    const db::Fragment range = db::Fragment::inDays("t.DATEOFFICE", from, to);
    // The join on LeaveCode drops days whose code belongs to no leave type, so a day can be
    // missing here and still make withdrawLeave refuse.
    for (const auto& r :
         conn.query("SELECT DISTINCT t.PAYCODE, t.DATEOFFICE, t.LeaveCode, t.FIRSTHALFLEAVECODE, t.SECONDHALFLEAVECODE,"
                    " m.LeaveType, t.LeaveAmount, t.Voucher_No, m.LeaveField FROM tblTimeRegister t, tblLeaveMaster m"
                    " WHERE t.LeaveCode = m.LeaveCode AND t.PAYCODE BETWEEN ? AND ? AND " +
                        range.sql + " AND " + login.sql + " ORDER BY t.PAYCODE, t.DATEOFFICE",
                    db::Params{paycodeFrom, paycodeTo} + range.params + login.params)) {
        LeaveDay d;
        d.paycode = r.text(0).trimmed();
        d.date = r.date("DATEOFFICE");
        const QString first = r.text(3), second = r.text(4);
        d.firstHalf = taken(first) ? first.trimmed() : QString();
        d.secondHalf = taken(second) ? second.trimmed() : QString();
        // LeaveCode is filled for half days too, so it is taken as a full-day code only when both
        // halves are empty.
        d.fullDay = !taken(first) && !taken(second) ? r.text(2).trimmed() : QString();
        // This is the letter the leave type has now, not the one stored with the day.
        d.type = r.text(5).trimmed();
        d.amount = r.number("LeaveAmount");
        d.voucher = r.text(7).trimmed();
        d.leaveField = r.text(8).trimmed();
        days.push_back(d);
    }
    return days;
}

std::optional<QString> withdrawLeave(db::Connection& conn, const QString& paycodeFrom, const QString& paycodeTo,
                                     const QDate& from, const QDate& to)
{
    // Keyed by trimmed upper-case code. An unknown code and a type without a recognised field both
    // look up as empty, and both refuse the withdrawal below.
    QHash<QString, QString> fieldOfCode;
    for (const auto& t : conn.query("SELECT LeaveCode, LeaveField FROM tblLeaveMaster"))
        fieldOfCode.insert(t.text(0).trimmed().toUpper(), leaveFieldOf(t.text(1)));
    struct GiveBack {
        QString paycode;
        QDate day;
        QString field;
        double amount;
    };
    std::vector<GiveBack> backs;
    // Each day by its DATEOFFICE as read.
    std::vector<std::pair<QString, QVariant>> cleared;
    const db::Fragment range = db::Fragment::inDays("DATEOFFICE", from, to);
    // Everything is gathered before the transaction opens, so a refusal halfway through the range
    // has nothing to undo.
    for (const QString& e : rangeEmployees(conn, paycodeFrom, paycodeTo)) {
        for (const auto& d : conn.query("SELECT DATEOFFICE, LeaveCode, FIRSTHALFLEAVECODE, SECONDHALFLEAVECODE,"
                                        " LeaveAmount, " +
                                            db::dialect::readExactly(conn.backend(), "DATEOFFICE") +
                                            " AS DATEOFFICE_READ FROM tblTimeRegister WHERE PAYCODE = ? AND " +
                                            range.sql + " AND LeaveAmount > 0 ORDER BY DATEOFFICE",
                                        db::Params{e} + range.params)) {
            const QDate day = d.date("DATEOFFICE");
            const QString first = d.text("FIRSTHALFLEAVECODE"), second = d.text("SECONDHALFLEAVECODE");
            std::vector<std::pair<QString, double>> parts;
            // Two halves give back 0.5 each, to the field of their own code. LeaveAmount is not
            // used here, because it is 1 or 0.5 depending on whether the letters matched.
            if (taken(first) && taken(second))
                parts = {{first, 0.5}, {second, 0.5}};
            else if (taken(first) || taken(second))
                parts = {{taken(first) ? first : second, d.number("LeaveAmount")}};
            else
                parts = {{d.text("LeaveCode"), d.number("LeaveAmount")}};
            for (const auto& [code, amount] : parts) {
                const QString field = fieldOfCode.value(code.trimmed().toUpper());
                if (field.isEmpty())
                    return "Leave code " + code.trimmed() + " of paycode " + e + " on " + dayText(day) +
                           " is in no leave type; nothing was withdrawn.";
                backs.push_back({e, day, field, amount});
            }
            // Added once for each day, although a day with two halves has two amounts to give
            // back.
            cleared.push_back({e, db::dialect::boundAsRead(d.value("DATEOFFICE_READ"))});
        }
    }
    db::Transaction tx(conn);
    // Subtracts from the days availed, which raises the balance; the credited column is not
    // touched.
    for (const GiveBack& b : backs)
        conn.execute("UPDATE tblleaveledger SET " + b.field + " = COALESCE(" + b.field +
                         ", 0) - ? WHERE paycode = ? AND lyear = ?",
                     {b.amount, b.paycode, b.day.year()});
    // Clears the half columns along with the day's own, since postVoucher would otherwise still
    // find a half taken and skip the day.
    db::Statement clear(conn,
                        "UPDATE tblTimeRegister SET LeaveCode = NULL, LeaveType = NULL, Voucher_No = NULL, LeaveType1 ="
                        " NULL, LeaveType2 = NULL, FIRSTHALFLEAVECODE = NULL, SECONDHALFLEAVECODE = NULL, LeaveAmount"
                        " = 0, LeaveAmount1 = 0, LeaveAmount2 = 0 WHERE PAYCODE = ? AND DATEOFFICE = ?");
    for (const auto& [paycode, day] : cleared)
        clear.execute({paycode, day});
    tx.commit();
    // An empty result means no refusal; it also comes back when the range held no leave at all.
    return std::nullopt;
}

}  // namespace attendance
