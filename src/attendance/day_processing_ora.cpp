/*
 * Gathers terminal punches and runs calendar days through the day procedures. GatherPunchesOra
 * moves rows from tempdata into the access, vehicle, canteen or attendance tables;
 * RunDayProcessingOra gathers, then processes a window of tblcalender and marks it;
 * ProcessBackDaysOra repeats chosen days without marking them. The shell globals carry the window
 * between steps as text. The procedures come from setDayProcedures and must be set before a run,
 * or its days are refused. A savepoint around each stored punch and each day, inside one
 * transaction, lets one failure be undone without losing the rest.
 */
#include "attendance/day_processing_ora.h"

#include "attendance/processing_calendar.h"
#include "attendance/punch_gathering.h"
#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "platform/script/rounding.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/time_office_state.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace attendance {
namespace {

QString windowText(const QDate& day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

QDateTime midnight(const QDate& day)
{
    return QDateTime(day, QTime(0, 0));
}

bool allDigits(const QString& s)
{
    // An empty text must not count as digits, or eightDigitCard would turn a missing card into
    // 00000000.
    if (s.isEmpty())
        return false;
    for (QChar ch : s)
        if (!ch.isDigit())
            return false;
    return true;
}

// Where a terminal's punches go, by its purpose letter.
enum class Purpose { Access, Attendance, Canteen, Vehicle, None };

Purpose purposeOf(const QString& letter)
{
    const QString l = letter.trimmed().toUpper();
    if (l == QLatin1String("A"))
        return Purpose::Access;
    if (l == QLatin1String("R"))
        return Purpose::Attendance;
    if (l == QLatin1String("V"))
        return Purpose::Vehicle;
    // The length test matters: contains alone would also accept an empty text or a run such as
    // "LT".
    if (l.size() == 1 && QStringLiteral("LTCSDO").contains(l))
        return Purpose::Canteen;
    return Purpose::None;
}

struct Terminal {
    QString id, purpose, inOut;
};

// Runs last in processDay, so it prices the overtime minutes as the day procedures left them. Only
// rows with overtime minutes are read, each at its employee's own rate.
void recomputeOvertime(db::Connection& c, const QDate& day, bool roundAway)
{
    const db::Fragment onDay = db::Fragment::onDay("a.DATEOFFICE", day);
    const auto rows = c.query(
        "SELECT a.PAYCODE, a.OTDURATION, b.OTRATE FROM tblTimeRegister a, tblEmployeeShiftMaster b "
        "WHERE a.PAYCODE = b.PAYCODE AND a.OTDURATION > 0 AND " +
            onDay.sql,
        onDay.params);
    const db::Fragment registerDay = db::Fragment::onDay("DATEOFFICE", day);
    db::Statement update(c, "UPDATE tblTimeRegister SET OtAmount = ? WHERE PAYCODE = ? AND " + registerDay.sql);
    for (const db::Row& r : rows)
        update.execute(db::Params{overtimeAmount(db::toNumber(r.value(1)), r.text(2), roundAway), r.text(0).trimmed()} +
                       registerDay.params);
}

// One day through the day procedures and the overtime amounts; a refusal or
// a failure undoes what the day wrote and leaves it unprocessed.
bool processDay(db::Connection& c, const QDate& day, bool roundAway)
{
    // Opened inside the caller's transaction: rolling back to it drops this day's writes and keeps
    // those of the days before.
    db::Savepoint step(c);
    try {
        const DayProcedures& p = dayProcedures();
        // Thrown inside the try, so missing procedures take the same path as a database failure:
        // the day is reported as refused and the message goes no further.
        if (!p.nonRoundTheClock || !p.roundTheClock)
            throw db::Error(kDayProcessingUnavailable);
        // The order is fixed: the first procedure runs again over what the second one left.
        p.nonRoundTheClock(c, day);
        p.roundTheClock(c, day);
        p.nonRoundTheClock(c, day);
        recomputeOvertime(c, day, roundAway);
    } catch (const db::Error&) {
        step.rollback();
        return false;
    }
    step.release();
    return true;
}

}  // namespace

void setDayProcedures(DayProcedures procedures)
{
    dayProcedures() = std::move(procedures);
}

// The procedures live in the session state and come back by reference, so setDayProcedures can
// assign straight through it.
DayProcedures& dayProcedures()
{
    return shell::sessionState<DayProcedures>();
}

void RemoveDupli(db::Connection& c, const QDate& day, int minutes)
{
    RemoveDuplicatePunches(c, day, minutes);
}

QString eightDigitCard(const QString& card)
{
    const QString t = card.trimmed();
    // Padding never cuts: "1234" becomes "00001234", and a card of nine digits stays as it is. A
    // card with a letter is only trimmed.
    return allDigits(t) ? t.rightJustified(8, u'0') : t;
}

// Maps a replacement card back to the number it replaced, under which its punches are then stored.
// With N in `smart` both sides are padded first, so "1234" matches "00001234". The first match in
// list order wins and is not followed further: an old number that was itself a replacement is not
// looked up again.
QString registeredCard(const QString& card, const std::vector<CardReplacement>& replacements, const QString& smart)
{
    const bool digits = smart.trimmed() == QLatin1String("N");
    const auto form = [digits](const QString& c) { return digits ? eightDigitCard(c) : c.trimmed(); };
    const QString own = form(card);
    for (const CardReplacement& r : replacements)
        if (form(r.newNumber).compare(own, Qt::CaseInsensitive) == 0)
            return form(r.oldNumber);
    // Without a replacement the card goes back trimmed but not padded.
    return card.trimmed();
}

double overtimeAmount(double minutes, const QString& rate, bool roundAway)
{
    // No sign is accepted, so a negative rate, like an empty or wordy one, finds no match and
    // gives 0. "12.5/h" reads as 12.5.
    static const QRegularExpression leading(QStringLiteral("^\\s*([0-9]*\\.?[0-9]+)"));
    const QRegularExpressionMatch m = leading.match(rate);
    if (!m.hasMatch())
        return 0;
    // 90 minutes at a rate of 50 make 1.5 * 50 = 75.
    const double amount = minutes / 60.0 * m.captured(1).toDouble();
    if (!std::isfinite(amount))
        return 0;
    // On an exact half the half-even branch goes to the even cent: 30 minutes at 0.25 make 0.125,
    // which becomes 0.12.
    return roundAway ? shell::RoundOnServer(amount, 2) : script::roundHalfEven(amount * 100.0) / 100.0;
}

// Moves access punches from before today into accessback; today's stay in accesscur. The three
// statements depend on their order: clear the archive copies of what is about to move, copy it,
// then delete the source. No transaction is opened here, so the caller's must cover them.
void archiveAccessPunches(db::Connection& c, const QDate& today)
{
    const QDateTime before = midnight(today);
    const QString columns = QStringLiteral("Cardno, OfficePunch, mc_no, in_out, door_time, error_code");
    // A punch archived before and still current is archived once.
    c.execute(
        "DELETE FROM accessback WHERE EXISTS (SELECT 1 FROM accesscur a WHERE a.Cardno = accessback.Cardno AND "
        "a.OfficePunch = accessback.OfficePunch AND a.OfficePunch < ?)",
        {before});
    c.execute("INSERT INTO accessback (" + columns + ") SELECT " + columns + " FROM accesscur WHERE OfficePunch < ?",
              {before});
    c.execute("DELETE FROM accesscur WHERE OfficePunch < ?", {before});
}

// An unreadable time, an unknown terminal or a failed insert leaves the row unmarked in tempdata
// for a later gathering; marked rows are deleted at the end. The whole gathering commits at once.
void GatherPunchesOra(db::Connection& c, const QDate& today)
{
    const shell::TimeOfficeState& office = shell::timeOffice();
    db::Transaction tx(c);
    std::vector<CardReplacement> replacements;
    c.each("SELECT OLD_NUMBER, new_number FROM tblcardrepl ORDER BY OLD_NUMBER", {}, [&](const db::RowView& r) {
        replacements.push_back({r.text(0), r.text(1)});
    });
    struct Punch {
        QString card;
        // The card as read (a text reads back as the value it is) and the
        // punch as read exactly, to mark the row gathered.
        QVariant storedCard, stored;
        QDateTime at;
        QString reason, inOut, errorCode, terminal, doorTime;
    };
    std::vector<Punch> punches;
    // The order by time is relied on twice below: the first and last readable punches bound the
    // window, and punches of one day lie next to each other.
    c.each("SELECT CARDNO, officepunch, REASONCODE, INOUT, ERROR_CODE, ID_NO, DOOR_TIME, " +
               db::dialect::readExactly(c.backend(), "officepunch") + " AS punch_read" +
               " FROM tempdata WHERE PROCESS IS NULL OR PROCESS <> 'Y' ORDER BY officepunch",
           {}, [&](const db::RowView& r) {
               punches.push_back({r.text(0), r.value(0), r.value(7), r.isNull(1) ? QDateTime() : r.dateTime(1),
                                  r.text(2), r.text(3), r.text(4), r.text(5), r.text(6)});
           });
    std::vector<QDate> read;
    for (const Punch& p : punches)
        if (p.at.isValid())
            read.push_back(p.at.date());
    // With no readable time the window in the globals is left alone, and neither the duplicate
    // removal nor the archiving runs.
    if (read.empty()) {
        tx.commit();
        return;
    }
    shell::g().gstrProcessDateFrom = windowText(read.front());
    shell::g().gstrProcessDateTo = windowText(read.back());

    QHash<QString, Terminal> terminals;
    c.each("SELECT ID_NO, A_R, IN_OUT FROM tblmachine", {}, [&](const db::RowView& r) {
        // Keys are trimmed and upper-cased, as the lookup below does with the punch's ID_NO, so a
        // difference in case or padding does not lose the terminal.
        terminals.insert(r.text(0).trimmed().toUpper(), {r.text(0).trimmed(), r.text(1), r.text(2)});
    });
    const QString accessColumns = QStringLiteral("(Cardno, OfficePunch, mc_no, in_out, door_time, error_code)");
    db::Statement access(c, "INSERT INTO accesscur " + accessColumns + " VALUES (?, ?, ?, ?, ?, ?)");
    db::Statement vehicle(c, "INSERT INTO tblVehicle " + accessColumns + " VALUES (?, ?, ?, ?, ?, ?)");
    db::Statement canteen(c,
                          "INSERT INTO tblcanteen (Cardno, OfficePunch, Ismanual, Shift, Purpose) "
                          "VALUES (?, ?, 'N', NULL, ?)");
    // A second punch of a card in the same minute is the same punch.
    db::Statement withReason(c,
                             "INSERT INTO MachineRawPunch (Cardno, OfficePunch, Rescd, p_day, inout) "
                             "VALUES (?, ?, ?, NULL, ?) ON CONFLICT DO NOTHING");
    db::Statement withTerminal(c,
                               "INSERT INTO MachineRawPunch (Cardno, OfficePunch, Rescd, p_day, inout, mc_no) "
                               "VALUES (?, ?, NULL, NULL, ?, ?) ON CONFLICT DO NOTHING");
    db::Statement mark(c, "UPDATE tempdata SET PROCESS = 'Y' WHERE officepunch = ? AND CARDNO = ?");

    std::vector<QDate> days;
    for (const Punch& p : punches) {
        if (!p.at.isValid())
            continue;
        // Comparing with the last entry is enough to list a day once, because the punches are
        // sorted. The day is listed before its terminal is looked up, so duplicates are removed on
        // it even if its punches are passed over.
        if (days.empty() || days.back() != p.at.date())
            days.push_back(p.at.date());
        const auto t = terminals.constFind(p.terminal.trimmed().toUpper());
        if (t == terminals.cend())
            continue;
        const QString card = registeredCard(p.card, replacements, office.gstrSmart);
        const QDateTime second = p.at;
        // Attendance punches are cut to the minute, so 08:59:10 and 08:59:50 both become 08:59.
        // The other tables get the time with its seconds.
        const QDateTime minute(p.at.date(), QTime(p.at.time().hour(), p.at.time().minute()));
        db::Savepoint step(c);
        try {
            switch (purposeOf(t->purpose)) {
                case Purpose::Access:
                    access.execute({card, second, t->id, t->inOut, p.doorTime, p.errorCode});
                    break;
                case Purpose::Vehicle:
                    vehicle.execute({card, second, t->id, t->inOut, p.doorTime, p.errorCode});
                    break;
                case Purpose::Canteen:
                    canteen.execute({card, second, t->purpose.trimmed().toUpper()});
                    break;
                case Purpose::Attendance:
                    // A reason code counts only when it is three characters long, and that row
                    // then carries no terminal; otherwise the terminal is stored and the reason is
                    // null.
                    if (p.reason.trimmed().size() == 3)
                        withReason.execute({card, minute, p.reason.trimmed(), p.inOut});
                    else
                        withTerminal.execute({card, minute, p.inOut, t->id});
                    break;
                // Stored nowhere, but still marked below, so the row leaves tempdata.
                case Purpose::None:
                    break;
            }
            // In the same savepoint as the insert, so the two stand or fall together. A punch
            // dropped as a conflict is marked too. Both values are bound as they were read,
            // because the WHERE has to match them exactly.
            mark.execute({db::dialect::boundAsRead(p.stored), db::dialect::boundAsRead(p.storedCard)});
        } catch (const db::Error&) {
            step.rollback();  // passed over: the punch stays to be gathered again
            continue;
        }
        step.release();
    }
    c.execute("DELETE FROM tempdata WHERE PROCESS = 'Y'");
    // Waits until the loop has stored the punches, so that each day is compared as a whole.
    for (const QDate& day : days)
        RemoveDupli(c, day, office.gintDuplicateCheckMin);
    archiveAccessPunches(c, today);
    tx.commit();
}

DayRun RunDayProcessingOra(db::Connection& c, const QDate& today)
{
    shell::Globals& g = shell::g();
    g.gstrProcessDateFrom = g.gstrProcessDateTo = windowText(today);
    DayRun run;
    // The gathering stands on its own: its punches are kept whatever the
    // days' processing comes to.
    GatherPunches(c);
    db::Transaction tx(c);
    // Read back from the globals rather than assumed, so a window changed by the gathering is
    // honoured; a text that gives no date falls back to today.
    QDate from = windowDate(g.gstrProcessDateFrom).value_or(today);
    QDate to = windowDate(g.gstrProcessDateTo).value_or(today);
    std::vector<QDate> open;
    const db::Fragment untilToday = db::Fragment::untilDay("mDate", today);
    c.each("SELECT mDate FROM tblcalender WHERE NRTCProc = 'N' AND " + untilToday.sql + " ORDER BY mDate",
           untilToday.params, [&](const db::RowView& r) { open.push_back(r.date(0)); });
    // A day left open earlier pulls the start back: with a window from the 10th and the 7th still
    // open, the run starts on the 7th. A refused day is not marked, so an N in its NRTCProc brings
    // it round again here.
    if (!open.empty() && open.front() < from)
        from = open.front();
    to = !open.empty() && open.back() > to ? open.back() : today;
    g.gstrProcessDateFrom = windowText(from);
    g.gstrProcessDateTo = windowText(to);

    struct Day {
        QDate day;
        QString flag;
        QVariant stored;  // mDate as read, to mark the day
    };
    std::vector<Day> days;
    const db::Fragment window = db::Fragment::inDays("mDate", from, to);
    c.each("SELECT mDate, Proc, " + db::dialect::readExactly(c.backend(), "mDate") + " AS day_read" +
               " FROM tblcalender WHERE " + window.sql + " ORDER BY mDate",
           window.params, [&](const db::RowView& r) {
               days.push_back({r.date(0), r.text(1).trimmed(), db::dialect::boundAsRead(r.value(2))});
           });
    if (days.empty()) {
        tx.commit();
        return run;
    }
    // A window of one day already closed has nothing to do.
    if (days.size() == 1 && days.front().flag == QLatin1String("X"))
        days.clear();
    // Holds pointers into `days`, which must not be changed from here on or they would dangle.
    std::vector<const Day*> processed;
    for (const Day& d : days) {
        // False selects half-even rounding of the overtime amounts; ProcessBackDaysOra passes
        // true.
        const bool done = processDay(c, d.day, false);
        (done ? run.processed : run.refused).push_back(d.day);
        if (done)
            processed.push_back(&d);
    }

    // Only processed days are marked: the last of the window "Y", the others
    // "X", and the day that was the last before "X" now.
    db::Statement markDay(c, "UPDATE tblcalender SET Proc = ?, NRTCProc = 'Y' WHERE mDate = ?");
    if (!run.processed.empty())
        c.execute("UPDATE tblcalender SET Proc = 'X' WHERE Proc = 'Y' AND mDate < ?", {run.processed.front()});
    // The test is against the window's end, not the last day processed: if the end was refused, no
    // day of this run gets Y.
    for (const Day* d : processed)
        markDay.execute({d->day == to ? QStringLiteral("Y") : QStringLiteral("X"), d->stored});
    archiveAccessPunches(c, today);
    tx.commit();
    return run;
}

// Processes again each calendar day from `from` to today whatever its marks, and writes neither
// Proc nor NRTCProc itself. It gathers no punches first, and a day without a tblcalender row is
// skipped.
DayRun ProcessBackDaysOra(db::Connection& c, const QDate& from, const QDate& today)
{
    shell::g().gstrProcessDateFrom = windowText(from);
    shell::g().gstrProcessDateTo = windowText(today);
    DayRun run;
    db::Transaction tx(c);
    std::vector<QDate> days;
    const db::Fragment window = db::Fragment::inDays("mDate", from, today);
    c.each("SELECT mDate FROM tblcalender WHERE " + window.sql + " ORDER BY mDate", window.params,
           [&](const db::RowView& r) { days.push_back(r.date(0)); });
    if (days.empty()) {
        tx.commit();
        return run;
    }
    for (const QDate& day : days)
        (processDay(c, day, true) ? run.processed : run.refused).push_back(day);
    archiveAccessPunches(c, today);
    tx.commit();
    return run;
}

// Sets the window from the earliest punch without a p_day to the latest punch with or without one,
// counting only cards found in tblEmployeeShiftMaster. When no punch lacks a p_day it returns
// false and leaves the globals as they were.
bool FindPunchWindowOra(db::Connection& c)
{
    const QVariant first = c.scalar(
        "SELECT MIN(m.OfficePunch) FROM MachineRawPunch m, tblEmployeeShiftMaster s "
        "WHERE m.Cardno = LTRIM(s.CARDNO) AND (m.p_day IS NULL OR m.p_day = '')");
    const QDateTime from = db::toDateTime(first);
    // MIN over no rows is NULL, which gives an invalid date here.
    if (!from.isValid())
        return false;
    const QDateTime to = db::toDateTime(c.scalar(
        "SELECT MAX(m.OfficePunch) FROM MachineRawPunch m, tblEmployeeShiftMaster s WHERE m.Cardno = LTRIM(s.CARDNO)"));
    // The C locale keeps the month names English whatever the desktop's language: 5 March 2024 is
    // written 05/Mar/2024, a different form from windowText's 05/03/2024.
    shell::g().gstrProcessDateFrom = QLocale::c().toString(from.date(), QStringLiteral("dd/MMM/yyyy"));
    shell::g().gstrProcessDateTo = QLocale::c().toString(to.date(), QStringLiteral("dd/MMM/yyyy"));
    return true;
}

}  // namespace attendance
