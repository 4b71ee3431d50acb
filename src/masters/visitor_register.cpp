/*
 * Stores each issue of a visitor card as a row of tblVisitor, and finds the latest one again for
 * correction or deletion. latestIssue returns a VisitorIssue whose storedFrom, together with the
 * card number, identifies the row; deleteIssue and a correcting saveVisitor pass it back through
 * one shared condition. Without an issue to correct, saveVisitor inserts a new row. Both kinds of
 * save build the address with joinAddress and the validity with visitorPeriod.
 */
#include "masters/visitor_register.h"

#include "platform/db/dialect.h"

namespace masters {
namespace {

// Holds the replacement clock; it is empty until setVisitorClock fills it, and visitorNow then
// falls back to the system time.
std::function<QDateTime()>& clock()
{
    static std::function<QDateTime()> c;
    return c;
}

QTime typedTime(const QString& text)
{
    // A text that does not match gives an invalid QTime, not an exception.
    return QTime::fromString(text.trimmed(), "HH:mm");
}

}  // namespace

const ui::Binding& visitorBinding()
{
    static const ui::Binding binding("tblVisitor", {
                                                       ui::text("CardNo", "txtCardIssued", 8),
                                                       ui::text("VisitorName", "txtName", 30),
                                                       ui::text("Purpose", "txtPurpose", 30),
                                                       ui::text("PersonToMeet", "txtPersonToMeet", 30),
                                                       ui::text("Department", "txtDepartment", 25),
                                                   });
    return binding;
}

QString joinAddress(const QString& line1, const QString& line2)
{
    return line1.leftJustified(50, u' ') + line2;
}

std::pair<QString, QString> splitAddress(const QString& stored)
{
    return {stored.left(50).trimmed(), stored.mid(50).trimmed()};
}

std::pair<QDateTime, QDateTime> visitorPeriod(const QDate& day, const QString& fromTime, const QString& tillTime)
{
    const QDateTime from(day, typedTime(fromTime));
    QDateTime till(day, typedTime(tillTime));
    // From 22:00 till 06:00 ends on the following day. Equal times are not moved, so the period
    // then has no length.
    if (till < from)
        till = till.addDays(1);
    return {from, till};
}

namespace {

// One issue of the card under that ValidFrom, and only one: two issues made
// in the same minute cannot be told apart, so neither is touched.
const QString kOnlyIssue = QStringLiteral(
    "CardNo = ? AND ValidFrom = ? AND (SELECT COUNT(*) FROM tblVisitor WHERE CardNo = ? AND ValidFrom = ?) = 1");

}  // namespace

std::optional<VisitorIssue> latestIssue(db::Connection& c, const QString& card)
{
    // ValidFrom is read twice: as the ordinary column for display, and as ValidFrom_Read for
    // finding the row again. The card is bound twice because the inner MAX must cover the same
    // card as the outer query.
    const std::vector<db::Row> rows =
        c.query("SELECT *, " + db::dialect::readExactly(c.backend(), "ValidFrom") +
                    " AS ValidFrom_Read FROM tblVisitor WHERE CardNo = ? AND "
                    "ValidFrom = (SELECT MAX(ValidFrom) FROM tblVisitor WHERE CardNo = ?)",
                {card, card});
    // Two rows here mean a tie on the greatest ValidFrom, where no single issue can be chosen.
    if (rows.size() != 1)
        return std::nullopt;
    const db::Row& row = rows.front();
    VisitorIssue issue;
    issue.boxes = visitorBinding().shown(row);
    // The address and the times have no plain box in the binding, so they are added after it has
    // filled its own.
    const auto [line1, line2] = splitAddress(row.text("Address"));
    issue.boxes["txtAddress1"] = line1;
    issue.boxes["txtAddress2"] = line2;
    issue.validFrom = row.dateTime("ValidFrom");
    issue.storedFrom = db::dialect::boundAsRead(row.value("ValidFrom_Read"));
    issue.boxes["txtValidFromTime"] = issue.validFrom.toString("HH:mm");
    issue.boxes["txtValidTillTime"] = row.dateTime("ValidTo").toString("HH:mm");
    return issue;
}

bool deleteIssue(db::Connection& c, const QString& card, const VisitorIssue& issue)
{
    const QVariant& from = issue.storedFrom;
    // The card and its start are bound twice, once for the row and once for the count inside the
    // condition. If that count is not 1, no row matches and the result is false.
    return c.execute("DELETE FROM tblVisitor WHERE " + kOnlyIssue, {card, from, card, from}) == 1;
}

void saveVisitor(db::Connection& c, const ui::Entry& boxes, const QDateTime& now,
                 const std::optional<VisitorIssue>& correcting)
{
    const QString address = joinAddress(boxes.value("txtAddress1"), boxes.value("txtAddress2"));
    if (correcting) {
        const QDateTime& validFrom = correcting->validFrom;
        // A correction takes its start from the stored issue and ignores the from box. The start
        // only serves to place the new till time: with 22:10 stored, a till time of 02:00 falls on
        // the next day.
        const auto [from, till] =
            visitorPeriod(validFrom.date(), validFrom.toString("HH:mm"), boxes.value("txtValidTillTime"));
        const QString card = boxes.value("txtCardIssued");
        const QVariant& stored = correcting->storedFrom;
        // ValidFrom is not among the values written, so the issue can still be found under the
        // same start afterwards.
        visitorBinding().update(c, boxes, kOnlyIssue, {card, stored, card, stored},
                                {{"Address", address}, {"ValidTo", till}}, {"CardNo"});
        return;
    }
    // A new issue takes only the day from the clock; both times come from the boxes.
    const auto [from, till] =
        visitorPeriod(now.date(), boxes.value("txtValidFromTime"), boxes.value("txtValidTillTime"));
    visitorBinding().insert(c, boxes, {{"Address", address}, {"ValidFrom", from}, {"ValidTo", till}});
}

void setVisitorClock(std::function<QDateTime()> clock_)
{
    clock() = std::move(clock_);
}

QDateTime visitorNow()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

}  // namespace masters
