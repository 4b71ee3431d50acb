#pragma once
// Punch gathering: the terminals' raw punches (RAWDATA) become punches per
// employee (MachineRawPunch), and the punches a card repeats within the
// policy's duplicate window are dropped day by day.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>

namespace attendance {

// Moves every raw punch not yet gathered (PROCESS other than "Y", or null)
// into MachineRawPunch for the employee who held the card on the punch's day,
// removes the raw rows it handled, then drops the duplicates of each day read.
// A punch whose time is no date is left in RAWDATA untouched. One
// transaction: a failure leaves both tables as they were and throws db::Error.
// Sets gbPunchesGathered and the processing window (gstrProcessDateFrom/To,
// "dd/MM/yyyy", the first and last punch read) when punches were read.
void GatherPunches(db::Connection& connection);

// Drops, per card and in time order, each punch of `day` that comes at most
// `windowMinutes` after the card's last kept punch. Throws db::Error.
void RemoveDuplicatePunches(db::Connection& connection, const QDate& day, int windowMinutes);

// The processing window from the gathered punches of cards with a time-office
// row: from the earliest punch not yet day-processed to the latest punch, at
// most 45 days long ("dd/MMM/yyyy" into gstrProcessDateFrom/To). False, and
// nothing set, when there is no such punch.
bool FindPunchWindow(db::Connection& connection);

}  // namespace attendance
