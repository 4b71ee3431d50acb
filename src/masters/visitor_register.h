#pragma once
// The visitor register: each issue of a visitor card, who received it, whom
// the visitor meets and from when until when the card is valid. A card's
// latest issue (greatest ValidFrom) may be corrected or deleted.
#include "platform/db/connection.h"
#include "platform/ui/binding.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace masters {

// The answer of the question window: 1 edit the latest issue, 2 delete it,
// 3 close; anything else means the next save makes a new issue.
inline int gintVisitorAnswer = 0;

// tblVisitor's columns shown in plain boxes; the address and the two times
// are worked out by the save.
const ui::Binding& visitorBinding();

// One address layout for saving and loading: line 1 padded to 50 characters,
// then line 2.
QString joinAddress(const QString& line1, const QString& line2);
std::pair<QString, QString> splitAddress(const QString& stored);

// The card's validity from `day` and the two "HH:MM" texts; a till time
// before the from time falls on the next day.
std::pair<QDateTime, QDateTime> visitorPeriod(const QDate& day, const QString& fromTime, const QString& tillTime);

struct VisitorIssue {
    ui::Entry boxes;  // the plain boxes, the address lines and the two times
    QDateTime validFrom;
    // ValidFrom as read exactly, which finds the issue again: another
    // program may have stored it with a fraction of a second.
    QVariant storedFrom;
};

// The card's latest issue, or nothing when the card has none or more than
// one issue shares the latest ValidFrom. Throws db::Error.
std::optional<VisitorIssue> latestIssue(db::Connection& connection, const QString& card);
// Deletes that one issue; false, and nothing deleted, unless exactly one
// issue of the card has its ValidFrom. Throws db::Error.
bool deleteIssue(db::Connection& connection, const QString& card, const VisitorIssue& issue);
// A new issue of the card valid from `now`'s day and the typed times, or,
// with `correcting`, the issue stored under its ValidFrom rewritten (its day
// kept) when it is the only one there. Throws db::Error.
void saveVisitor(db::Connection& connection, const ui::Entry& boxes, const QDateTime& now,
                 const std::optional<VisitorIssue>& correcting);

// The clock the window reads; tests set their own.
void setVisitorClock(std::function<QDateTime()> clock);
QDateTime visitorNow();

}  // namespace masters
