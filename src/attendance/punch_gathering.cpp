#include "attendance/punch_gathering.h"

#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "shell/globals.h"
#include "shell/time_office_state.h"

#include <QHash>
#include <optional>
#include <vector>

namespace attendance {
namespace {

// Cards match as the rest of the program matches codes: case and trailing
// blanks aside.
QString cardKey(const QString& card)
{
    QString key = card.toUpper();
    while (!key.isEmpty() && key.back().isSpace())
        key.chop(1);
    return key;
}

struct Holder {
    QString paycode;
    QDate joined;
    QDate left;  // null: still in service
};

// Every employee with a card, read once, by card.
QHash<QString, std::vector<Holder>> cardHolders(db::Connection& c)
{
    QHash<QString, std::vector<Holder>> holders;
    c.each(
        "SELECT PAYCODE, PRESENTCARDNO, DATEOFJOIN, LEAVINGDATE FROM tblEmployee "
        "WHERE PRESENTCARDNO IS NOT NULL ORDER BY PAYCODE",
        {}, [&](const db::RowView& r) {
            holders[cardKey(r.text(1))].push_back({r.text(0), r.date(2), r.isNull(3) ? QDate() : r.date(3)});
        });
    return holders;
}

// In service by date: a punch on the joining day and one on the leaving day
// both count.
const Holder* holderOn(const std::vector<Holder>* holders, const QDate& day)
{
    if (!holders)
        return nullptr;
    for (const Holder& h : *holders)
        if (h.joined.isValid() && h.joined <= day && (!h.left.isValid() || h.left >= day))
            return &h;
    return nullptr;
}

// A punch as its day and its second of the day, read whole through the
// database layer's one reader: a time it cannot read is no punch.
struct Stamp {
    QDate day;
    int second = -1;

    bool valid() const { return day.isValid() && second >= 0; }
    int minute() const { return second / 60; }
    // The punch to the minute, as the database layer binds date-times.
    QString minuteText() const
    {
        return day.toString(Qt::ISODate) + QStringLiteral(" %1:%2:00")
                                               .arg(minute() / 60, 2, 10, QChar(u'0'))
                                               .arg(minute() % 60, 2, 10, QChar(u'0'));
    }
};

Stamp stampOf(const QVariant& v)
{
    const db::DayTime t = db::toDayTime(v);
    if (!t.isValid())
        return {};
    return {t.day, t.time.msecsSinceStartOfDay() / 1000};
}

struct RawPunch {
    QString card;
    Stamp punch;
    QString reason;
    QString inOut;
    // The card as read (a text reads back as the value it is) and the punch
    // as read exactly, to find the raw row again.
    QVariant storedCard;
    QVariant stored;
};

}  // namespace

void GatherPunches(db::Connection& c)
{
    shell::Globals& g = shell::g();
    g.gbPunchesGathered = false;

    db::Transaction tx(c);
    // No terminal upload may slip in between the read and the delete below.
    if (c.backend() == db::Backend::PostgreSQL)
        c.execute("LOCK TABLE RAWDATA IN EXCLUSIVE MODE");

    std::vector<RawPunch> raw;
    bool skipped = false;
    c.each("SELECT CARDNO, officepunch, REASONCODE, INOUT, " + db::dialect::readExactly(c.backend(), "officepunch") +
               " AS punch_read" + " FROM RAWDATA WHERE PROCESS IS NULL OR PROCESS <> 'Y' ORDER BY officepunch",
           {}, [&](const db::RowView& r) {
               RawPunch p{r.text(0), stampOf(r.value(1)), r.text(2), r.text(3), r.value(0), r.value(4)};
               if (!p.punch.valid()) {
                   skipped = true;
                   return;
               }
               raw.push_back(std::move(p));
           });
    if (raw.empty())
        return;

    const QHash<QString, std::vector<Holder>> holders = cardHolders(c);
    // A second punch of a card in the same minute is the same punch.
    db::Statement insert(c,
                         "INSERT INTO MachineRawPunch (Cardno, OfficePunch, ReasonCode, IsManual, inout, PAYCODE, "
                         "p_day) VALUES (?, ?, ?, 'N', ?, ?, 'N') ON CONFLICT DO NOTHING");
    std::vector<QDate> days;
    for (const RawPunch& p : raw) {
        const QDate day = p.punch.day;
        if (days.empty() || days.back() != day)
            days.push_back(day);
        const auto found = holders.constFind(cardKey(p.card));
        const Holder* h = holderOn(found == holders.cend() ? nullptr : &found.value(), day);
        if (!h)
            continue;  // no employee held the card that day: the punch is discarded
        insert.execute({p.card, p.punch.minuteText(), p.reason, p.inOut, h->paycode});
    }

    // Every ungathered row with a date was handled. Rows whose time is no
    // date stay, so with any of them present the handled rows go one by one.
    if (!skipped) {
        c.execute("DELETE FROM RAWDATA WHERE (PROCESS IS NULL OR PROCESS <> 'Y') AND officepunch IS NOT NULL");
    } else {
        db::Statement remove(c,
                             "DELETE FROM RAWDATA WHERE CARDNO = ? AND officepunch = ? "
                             "AND (PROCESS IS NULL OR PROCESS <> 'Y')");
        for (const RawPunch& p : raw)
            remove.execute({db::dialect::boundAsRead(p.storedCard), db::dialect::boundAsRead(p.stored)});
    }

    const int window = shell::timeOffice().gintDuplicateCheckMin;
    for (const QDate& day : days)
        RemoveDuplicatePunches(c, day, window);
    tx.commit();

    g.gstrProcessDateFrom = raw.front().punch.day.toString("dd/MM/yyyy");
    g.gstrProcessDateTo = raw.back().punch.day.toString("dd/MM/yyyy");
    g.gbPunchesGathered = true;
}

void RemoveDuplicatePunches(db::Connection& c, const QDate& day, int windowMinutes)
{
    struct Punch {
        QString card;
        int minute;
        // The card as read (a text reads back as the value it is) and the
        // punch as read exactly, to find the row again.
        QVariant storedCard;
        QVariant stored;
    };
    std::vector<Punch> punches;
    c.each("SELECT Cardno, OfficePunch, " + db::dialect::readExactly(c.backend(), "OfficePunch") + " AS punch_read" +
               " FROM MachineRawPunch WHERE OfficePunch >= ? AND OfficePunch < ? ORDER BY Cardno, OfficePunch",
           {QDateTime(day, QTime(0, 0)), QDateTime(day.addDays(1), QTime(0, 0))}, [&](const db::RowView& r) {
               punches.push_back({r.text(0), stampOf(r.value(1)).minute(), r.value(0), r.value(2)});
           });

    std::optional<db::Statement> remove;
    QString card;
    int reference = 0;
    for (const Punch& p : punches) {
        const QString key = cardKey(p.card);
        if (key != card) {
            card = key;
            reference = p.minute;
            continue;
        }
        // Stored punches are whole minutes, so seconds never round a gap.
        if (p.minute - reference <= windowMinutes) {
            if (!remove)
                remove.emplace(c, "DELETE FROM MachineRawPunch WHERE Cardno = ? AND OfficePunch = ?");
            remove->execute({db::dialect::boundAsRead(p.storedCard), db::dialect::boundAsRead(p.stored)});
        } else {
            reference = p.minute;
        }
    }
}

bool FindPunchWindow(db::Connection& c)
{
    // The gathering writes "N" for a punch no day processing has taken yet.
    const QDateTime first =
        db::toDateTime(c.scalar("SELECT MIN(m.OfficePunch) FROM MachineRawPunch m, tblEmployeeShiftMaster s "
                                "WHERE m.Cardno = s.CARDNO AND (m.p_day IS NULL OR m.p_day = '' OR m.p_day = 'N')"));
    if (!first.isValid())
        return false;
    const QDateTime last =
        db::toDateTime(c.scalar("SELECT MAX(m.OfficePunch) FROM MachineRawPunch m, tblEmployeeShiftMaster s "
                                "WHERE m.Cardno = s.CARDNO"));
    QDate from = first.date();
    const QDate to = last.date();
    if (from.daysTo(to) > 45)
        from = to.addDays(-45);
    shell::g().gstrProcessDateFrom = from.toString("dd/MMM/yyyy");
    shell::g().gstrProcessDateTo = to.toString("dd/MMM/yyyy");
    return true;
}

}  // namespace attendance
