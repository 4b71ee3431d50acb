/*
 * Looks up reason cards in tblReasonMaster and applies them to one employee's day. Excusing goes
 * through excusedBy and excuse, which turn the card's flags into minutes taken off the losses.
 * Leave goes through bookLeave, which posts the ledger and hands back what the day must show,
 * while clears decides whether late or early minutes are wiped. The ledger posting and the
 * register update share one transaction, so the two cannot drift apart.
 */
#include "attendance/reason_cards.h"

#include "attendance/leave_accrual.h"
#include "attendance/schema.h"
#include "platform/db/statement.h"

#include <optional>

namespace attendance {
namespace {

std::optional<db::Row> card(db::Connection& c, const QString& reasonCode)
{
    return c.queryRow("SELECT * FROM tblReasonMaster WHERE ReasonCode = ?", {reasonCode.trimmed()});
}

// Flags are yes unless they say "N".
bool yes(const db::Row& card, const QString& flag)
{
    return card.text(flag).trimmed() != QLatin1String("N");
}

// The card's four flags, read once. The first three pick which losses are wiped; worked decides
// whether the wiped minutes are also credited as hours worked.
struct Excused {
    bool late = false, early = false, lunch = false, worked = false;
};

Excused excusedBy(const db::Row& card)
{
    return {yes(card, "Late"), yes(card, "Early"), yes(card, "ExcLunchHours"), yes(card, "HoursWorked")};
}

// Zeroes the excused losses in the caller's variables and returns their sum. With late 20, early
// 10, lunch 5 and only late not excused, it returns 15 and leaves late at 20.
qint64 excuse(const Excused& e, qint64& late, qint64& early, qint64& lunch)
{
    qint64 minutes = 0;
    if (e.late) {
        minutes += late;
        late = 0;
    }
    if (e.early) {
        minutes += early;
        early = 0;
    }
    if (e.lunch) {
        minutes += lunch;
        lunch = 0;
    }
    return minutes;
}

// What a booking leaves for the day's record: the code and type as the leave master spells them,
// and the card's LeaveValue as the part of a day.
struct LeaveBooking {
    QString code;
    QString type;
    double value = 0;
};

// The leave a leave reason books, booked in the ledger; nothing for a card
// without a leave code.
std::optional<LeaveBooking> bookLeave(db::Connection& c, const QString& paycode, const QDate& day,
                                      const QString& leaveReason)
{
    // Opens no transaction of its own: the callers hold one, so a throw from here also undoes
    // whatever they wrote before. An empty reason, an unknown card or an unusable code is simply
    // no booking, whereas a usable code that the leave master lacks is an error.
    if (leaveReason.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<db::Row> reason = card(c, leaveReason);
    if (!reason)
        return std::nullopt;
    const QString code = reason->text("LeaveCode").trimmed();
    if (code.isEmpty() || code.size() > 3)
        return std::nullopt;
    const std::optional<db::Row> leave =
        c.queryRow("SELECT LeaveCode, LeaveType, LeaveField FROM tblLeaveMaster WHERE LeaveCode = ?", {code});
    if (!leave)
        throw db::Error(QStringLiteral("Leave code %1 of reason card %2 is not in the leave master.")
                            .arg(code, reason->text("ReasonCode").trimmed()));
    // The leave type decides which ledger column takes the days. An empty name is refused here
    // because the name is spliced into the UPDATE below, where a column cannot be a bound
    // parameter.
    const QString field = leaveFieldOf(leave->text("LeaveField"));
    if (field.isEmpty())
        throw db::Error(QStringLiteral("The leave type %1 names no leave field of the ledger.").arg(code));
    LeaveBooking b{leave->text("LeaveCode").trimmed(), leave->text("LeaveType").trimmed(),
                   reason->number("LeaveValue")};
    // The day is taken in its own year: that year's row carries it.
    makeLedgerRow(c, paycode.trimmed(), day.year(), false);
    // COALESCE matters because null plus a number is null in SQL: an empty column plus 0.5 gives
    // 0.5, and 2.5 plus 0.5 gives 3.
    c.execute(
        "UPDATE tblleaveledger SET " + field + " = COALESCE(" + field + ", 0) + ? WHERE paycode = ? AND lyear = ?",
        {b.value, paycode.trimmed(), day.year()});
    return b;
}

// An employee's row of the register on one day.
db::Fragment registerDay(const QString& paycode, const QDate& day)
{
    return db::Fragment::eq(QStringLiteral("PAYCODE"), paycode.trimmed()) &&
           db::Fragment::onDay(QStringLiteral("DATEOFFICE"), day);
}

// A late or early reason counts when its card carries a leave code.
bool clears(db::Connection& c, const QString& reason)
{
    if (reason.trimmed().isEmpty())
        return false;
    const std::optional<db::Row> r = card(c, reason);
    // Only the presence of a leave code counts here; the card's Late and Early flags are not
    // consulted, unlike in the excusing routines.
    return r && !r->text("LeaveCode").trimmed().isEmpty();
}

}  // namespace

// The equality tests are exact because 1, 0.75 and 0.5 have exact binary forms. For code "CL", 1
// gives "CL", 0.5 gives "H_CL" and 0.25 gives "Q_CL". A three-character code with its prefix takes
// five characters, within the six of the STATUS column.
QString leaveStatus(const QString& leaveCode, double leaveValue)
{
    if (leaveValue == 1)
        return leaveCode;
    if (leaveValue == 0.75)
        return "T_" + leaveCode;
    if (leaveValue == 0.5)
        return "H_" + leaveCode;
    return "Q_" + leaveCode;
}

void ExcuseByReasonCard(db::Connection& c, ReasonDay& day, const QString& reasonCode)
{
    const std::optional<db::Row> r = card(c, reasonCode);
    if (!r || r->text("ReasonCode").trimmed().isEmpty())
        return;
    const Excused e = excusedBy(*r);
    const qint64 minutes = excuse(e, day.lateArrival, day.earlyDeparture, day.excLunchHours);
    // With 15 minutes excused, 480 worked becomes 495 and a loss of 35 becomes 20. Without the
    // flag the losses are still zeroed, but both totals stay.
    if (e.worked) {
        day.hoursWorked += minutes;
        day.totalLossHrs -= minutes;
    }
}

void ExcuseByReasonCardSecondBook(db::Connection& c, const QString& paycode, const QDate& day,
                                  const QString& reasonCode)
{
    db::Transaction tx(c);
    const std::optional<db::Row> r = card(c, reasonCode);
    const db::Fragment key = registerDay(paycode, day);
    const std::optional<db::Row> d = c.queryRow(
        "SELECT LATEARRIVAL, EARLYDEPARTURE, ExcLunchHours, HOURSWORKED FROM tblTimeRegisterd WHERE " + key.sql,
        key.params);
    // Leaving before the commit is harmless, as only reads have run so far.
    if (!r || !d)
        return;
    const Excused e = excusedBy(*r);
    qint64 late = d->number("LATEARRIVAL"), early = d->number("EARLYDEPARTURE"), lunch = d->number("ExcLunchHours");
    const qint64 minutes = excuse(e, late, early, lunch);
    c.execute("UPDATE tblTimeRegisterd SET LATEARRIVAL = ?, EARLYDEPARTURE = ?, ExcLunchHours = ? WHERE " + key.sql,
              db::Params{late, early, lunch} + key.params);
    // Adds to the hours read before the first UPDATE, which does not touch HOURSWORKED.
    if (e.worked)
        c.execute("UPDATE tblTimeRegisterd SET HOURSWORKED = ? WHERE " + key.sql,
                  db::Params{qint64(d->number("HOURSWORKED")) + minutes} + key.params);
    tx.commit();
}

void ApplyReasonCards(db::Connection& c, const QString& paycode, const QDate& day, const QString& leaveReason,
                      const QString& lateReason, const QString& earlyReason)
{
    db::Transaction tx(c);
    const db::Fragment key = registerDay(paycode, day);
    // bookLeave runs first and posts the ledger; the day is marked only when it returns a booking.
    // The late and early reasons below are judged on their own, with or without leave.
    if (const auto b = bookLeave(c, paycode, day, leaveReason))
        c.execute(
            "UPDATE tblTimeRegister SET STATUS = ?, LeaveType = ?, LeaveCode = ?, LeaveAmount = ? WHERE " + key.sql,
            db::Params{b->code, b->type, b->code, b->value} + key.params);
    if (clears(c, lateReason))
        c.execute("UPDATE tblTimeRegister SET LATEARRIVAL = 0 WHERE " + key.sql, key.params);
    if (clears(c, earlyReason))
        c.execute("UPDATE tblTimeRegister SET EARLYDEPARTURE = 0 WHERE " + key.sql, key.params);
    tx.commit();
}

void ApplyReasonCardsToRecord(db::Connection& c, ReasonDay& day, const QString& leaveReason, const QString& lateReason,
                              const QString& earlyReason)
{
    // The caller's day changes only once the ledger has taken the leave.
    ReasonDay changed = day;
    db::Transaction tx(c);
    // The status is built by leaveStatus, so a part day gets its prefix here, while
    // ApplyReasonCards stores the bare code.
    if (const auto b = bookLeave(c, day.paycode, day.dateOffice, leaveReason)) {
        changed.status = leaveStatus(b->code, b->value);
        changed.leaveType = b->type;
        changed.leaveCode = b->code;
        changed.leaveAmount = b->value;
    }
    if (clears(c, lateReason))
        changed.lateArrival = 0;
    if (clears(c, earlyReason))
        changed.earlyDeparture = 0;
    tx.commit();
    day = changed;
}

}  // namespace attendance
