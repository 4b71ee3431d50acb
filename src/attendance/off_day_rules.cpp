/*
 * Decides which weekly offs and holidays count as absences and writes the result to
 * tblTimeRegister. Each rule walks one employee's days in date order, changes them in place
 * through Changes and returns the changed indexes. applyRule feeds a rule from the register, one
 * employee at a time, and updates just those rows. The MarkOffDays functions run the sandwich rule
 * over the whole register, while reverifyAttendance runs up to three rules over a month's window.
 * There each rule reads the register anew, so it sees what the one before it wrote and their order
 * matters.
 */
#include "attendance/off_day_rules.h"

#include "attendance/register_reading.h"
#include "attendance/time_office_rules.h"
#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "shell/globals.h"

#include <QLocale>
#include <algorithm>
#include <functional>

namespace attendance {
namespace {

bool same(const QString& text, QLatin1String code)
{
    return text.trimmed().compare(code, Qt::CaseInsensitive) == 0;
}
bool provisional(const OffDay& d)
{
    return same(d.status, QLatin1String("A1"));
}
// The values must be exactly 1. markAbsent sets both to 0, so a day turned into an absence no
// longer counts as off in a later rule.
bool offDay(const OffDay& d)
{
    return d.woValue == 1 || d.holidayValue == 1;
}
bool fullAbsence(const OffDay& d)
{
    return d.absentValue == 1;
}

// Alters the caller's days directly and records each index touched, so that a rule cannot change a
// day without it being written back.
class Changes {
public:
    explicit Changes(std::vector<OffDay>& days) : days_(days) {}

    // The day counts again as its shift says: a weekly off on an "OFF" shift,
    // a holiday on any other.
    void giveBack(int i)
    {
        // markAbsent cleared both off-day values, so the shift is what remains to tell a weekly
        // off from a holiday.
        OffDay& d = days_[i];
        if (same(d.shiftAttended, QLatin1String("OFF"))) {
            d.status = QStringLiteral("WO");
            d.woValue = 1;
        } else {
            d.status = QStringLiteral("HLD");
            d.holidayValue = 1;
        }
        d.absentValue = 0;
        changed_.push_back(i);
    }
    void markAbsent(int i)
    {
        OffDay& d = days_[i];
        d.status = QStringLiteral("A1");
        d.absentValue = 1;
        d.woValue = 0;
        d.holidayValue = 0;
        changed_.push_back(i);
    }
    ChangedDays done()
    {
        // Some rules walk a run backwards, so the indexes are sorted here, and a day touched twice
        // is reported once.
        std::sort(changed_.begin(), changed_.end());
        changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
        // Moving empties the member, so done() is the last call on the object.
        return std::move(changed_);
    }

private:
    std::vector<OffDay>& days_;
    ChangedDays changed_;
};

// The end of the run of days from `i` that `inRun` takes.
template <typename Pred>
int runEnd(const std::vector<OffDay>& days, int i, Pred inRun)
{
    const int n = int(days.size());
    while (i < n && inRun(days[i]))
        ++i;
    return i;
}

}  // namespace

// One forward pass in which afterAbsence says whether the days before `i` end in an absence. For
// absent, WO, HLD, absent, the two middle days become A1. For present, WO, absent, the WO stays,
// because nothing opens the sandwich. If a later run finds absent, A1, A1, present, both A1 days
// are given back.
ChangedDays markSandwichedOffDays(std::vector<OffDay>& days)
{
    Changes changes(days);
    const int n = int(days.size());
    bool afterAbsence = true;  // the register's start counts as an absence
    int i = 0;
    while (i < n) {
        // This test has to come before the one for a full absence: markAbsent gives an A1 day an
        // absentValue of 1, so it would otherwise pass for an absence of its own and never be
        // given back.
        if (provisional(days[i])) {
            const int end = runEnd(days, i, provisional);
            if (afterAbsence) {
                // Kept while an absence closes the run; with nothing after
                // it nothing closes it yet either.
                if (end == n)
                    break;
                if (!fullAbsence(days[end]))
                    for (int k = end - 1; k >= i; --k)
                        changes.giveBack(k);
            } else {
                // No absence comes before the run, so it is released whatever follows, even at the
                // end of the days.
                for (int k = i; k < end; ++k)
                    changes.giveBack(k);
                // Without this stop, days[i] below would be read past the end.
                if (end == n)
                    break;
            }
            // The day that ended the run is judged in this same pass; it is not provisional, so it
            // can go straight to the tests below.
            i = end;
        }
        const OffDay& d = days[i];
        if (fullAbsence(d)) {
            afterAbsence = true;
            ++i;
        } else if (offDay(d) && afterAbsence) {
            const int end = runEnd(days, i, offDay);
            // The run is still open at the last day, so its days stay off days until a later run
            // sees what follows them.
            if (end == n)
                break;
            if (fullAbsence(days[end]))
                for (int k = end - 1; k >= i; --k)
                    changes.markAbsent(k);
            afterAbsence = true;
            i = end;
        } else {
            // A half absence also lands here, as do off days that follow no absence.
            afterAbsence = false;
            ++i;
        }
    }
    return changes.done();
}

// Unlike the sandwich rule, this looks only at the day after a run, not at the one before it. A1,
// A1, present gives both days back; A1, A1, absent keeps both.
ChangedDays releaseProvisionalAbsences(std::vector<OffDay>& days)
{
    Changes changes(days);
    const int n = int(days.size());
    int i = 0;
    while (i < n) {
        if (!provisional(days[i])) {
            ++i;
            continue;
        }
        const int end = runEnd(days, i, provisional);
        // A run on the window's last days has no day yet to confirm or
        // release it: it stays as it is.
        if (end == n)
            break;
        if (!fullAbsence(days[end]))
            for (int k = i; k < end; ++k)
                changes.giveBack(k);
        // The day at `end` is known not to be provisional, so it can be skipped.
        i = end + 1;
    }
    return changes.done();
}

// The opening day needs a full absence, but the closing day may be a half one: absentValues of 1,
// then two weekly offs, then 0.5 turn both offs into A1.
ChangedDays markOffDaysAfterAbsence(std::vector<OffDay>& days)
{
    Changes changes(days);
    const int n = int(days.size());
    int i = 0;
    while (i < n) {
        const int next = i + 1;
        if (!fullAbsence(days[i]) || next >= n || days[next].punchedIn || !offDay(days[next])) {
            ++i;
            continue;
        }
        const int end = runEnd(days, next, offDay);
        if (end == n)
            break;
        if (days[end].absentValue != 0)
            for (int k = next; k < end; ++k)
                changes.markAbsent(k);
        // The closing day is looked at again, since a full absence there can open the next run.
        i = end;
    }
    return changes.done();
}

// With presentDays 3, the days P P WO P P P WO P lose the first WO, as 2 is less than 3, and keep
// the second, which has 3 before it.
ChangedDays markUnearnedOffDays(std::vector<OffDay>& days, double presentDays)
{
    Changes changes(days);
    const int n = int(days.size());
    int present = 0;
    int i = 0;
    while (i < n) {
        const OffDay& d = days[i];
        // Any presentValue above 0 counts as one whole day, so a half day adds as much as a full
        // one.
        if (d.presentValue > 0) {
            ++present;
            ++i;
        } else if (offDay(d) && !d.punchedIn) {
            const int end = runEnd(days, i, offDay);
            if (end == n)
                break;
            if (present < presentDays)
                for (int k = i; k < end; ++k)
                    changes.markAbsent(k);
            // The count starts again after each run of off days, whether or not the run was
            // earned.
            present = 0;
            i = end;
        } else {
            ++i;
        }
    }
    return changes.done();
}

namespace {

using Rule = std::function<ChangedDays(std::vector<OffDay>&)>;

// Reads the register's days forward, employee after employee, and writes
// back the days the rule changed.
void applyRule(db::Connection& c, const QString& where, const db::Params& params, const Rule& rule)
{
    db::Statement update(c,
                         "UPDATE tblTimeRegister SET STATUS = ?, ABSENTVALUE = ?, WO_VALUE = ?, HOLIDAY_VALUE = ? "
                         "WHERE PAYCODE = ? AND DATEOFFICE = ?");
    QString paycode, key;
    std::vector<OffDay> days;
    const auto finishEmployee = [&] {
        // The rule has already put the new values into `days`; the indexes only pick the rows to
        // update.
        for (int i : rule(days)) {
            const OffDay& d = days[i];
            update.execute({d.status, d.absentValue, d.woValue, d.holidayValue, paycode, d.stored});
        }
        days.clear();
    };
    c.each("SELECT PAYCODE, " + asText("DATEOFFICE") +
               ", ABSENTVALUE, PRESENTVALUE, WO_VALUE, HOLIDAY_VALUE, STATUS, " + asText("In1") +
               ", ShiftAttended FROM tblTimeRegister" + where + " ORDER BY PAYCODE, DATEOFFICE",
           params, [&](const db::RowView& r) {
               QString code = r.text(0);
               // Codes match as everywhere else: case and trailing blanks aside.
               QString k = code.trimmed().toUpper();
               if (k != key) {
                   // The previous employee is finished before `paycode` changes, because the
                   // update binds it. On the first row there are no days yet and the rule returns
                   // nothing.
                   finishEmployee();
                   key = std::move(k);
                   paycode = std::move(code);
               }
               OffDay d;
               d.date = dayOfText(r.text(1));
               if (!d.date.isValid())
                   d.date = db::toDate(r.value(1));
               d.absentValue = r.number(2);
               d.presentValue = r.number(3);
               d.woValue = r.number(4);
               d.holidayValue = r.number(5);
               d.status = r.text(6).trimmed();
               d.punchedIn = !r.isNull(7);
               d.shiftAttended = r.text(8).trimmed();
               d.stored = db::dialect::boundAsRead(r.value(1));
               days.push_back(std::move(d));
           });
    // No change of code follows the last employee, so that one is finished here.
    finishEmployee();
}

void markOffDaysOfRegister(db::Connection& c)
{
    db::Transaction tx(c);
    applyRule(c, QString(), {}, markSandwichedOffDays);
    tx.commit();
}

QString flag(const db::Row& row, const QString& column)
{
    // A column the setup row does not have reads as empty, which leaves its switch off.
    return row.has(column) ? row.text(column).trimmed() : QString();
}

}  // namespace

void MarkOffDaysBetweenAbsences(db::Connection& c)
{
    markOffDaysOfRegister(c);
}
void MarkOffDaysBetweenAbsencesSql(db::Connection& c)
{
    markOffDaysOfRegister(c);
}
void MarkOffDaysBetweenAbsencesOra(db::Connection& c)
{
    markOffDaysOfRegister(c);
}

// May 2024 runs from Monday 29 April to Monday 27 May, and June 2024 from 27 May to 1 July, since
// 30 June is a Sunday. Each window ends on the Monday where the next month's begins.
std::pair<QDate, QDate> verificationWindow(const QDate& anyDayOfMonth)
{
    const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    const QDate from = first.addDays(1 - first.dayOfWeek());
    const int lastDay = last.dayOfWeek();
    const QDate to = lastDay == Qt::Sunday ? last.addDays(1) : last.addDays(1 - lastDay);
    return {from, to};
}

std::optional<VerificationSwitches> verificationSwitches(db::Connection& c)
{
    const std::optional<db::Row> row = setupInForce(c);
    if (!row)
        return std::nullopt;
    VerificationSwitches s;
    s.autoAbsent = flag(*row, "ISAUTOABSENT") == QLatin1String("Y");
    s.absentAroundOff = flag(*row, "ISAWA") == QLatin1String("Y");
    s.presentBeforeOff = flag(*row, "ISPREWO") == QLatin1String("Y");
    s.presentDays = row->number("PREWO");
    return s;
}

void reverifyAttendance(db::Connection& c, const QDate& month, const db::Fragment& employees)
{
    const auto [from, to] = verificationWindow(month);
    shell::Globals& g = shell::g();
    // The month is written with the C locale's English names, which windowDate reads back in any
    // system language. Both texts are set before the transaction and stay set if it fails.
    g.gstrProcessDateFrom = QLocale::c().toString(from, QStringLiteral("dd/MMM/yyyy"));
    g.gstrProcessDateTo = QLocale::c().toString(to, QStringLiteral("dd/MMM/yyyy"));

    db::Transaction tx(c);
    const std::optional<VerificationSwitches> s = verificationSwitches(c);
    if (s && s->autoAbsent) {
        const db::Fragment days = db::Fragment::inDays("DATEOFFICE", from, to);
        const QString where =
            " WHERE " + days.sql + " AND PAYCODE IN (SELECT PAYCODE FROM tblEmployee WHERE " + employees.sql + ")";
        // The parameters follow the order of the placeholders in `where`: the days first, then the
        // employees.
        const db::Params window = days.params + employees.params;
        // Releasing comes first, so that days given back are off days again when the next two
        // rules judge them.
        applyRule(c, where, window, releaseProvisionalAbsences);
        if (s->absentAroundOff)
            applyRule(c, where, window, markOffDaysAfterAbsence);
        if (s->presentBeforeOff) {
            const double presentDays = s->presentDays;
            applyRule(c, where, window,
                      [presentDays](std::vector<OffDay>& days) { return markUnearnedOffDays(days, presentDays); });
        }
    }
    tx.commit();
}

}  // namespace attendance
