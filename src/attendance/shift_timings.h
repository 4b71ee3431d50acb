#pragma once
// The shift timing lines: one text line per shift of the shift master with
// its times, position letter, lunch deduction and overtime parameters,
// rebuilt at start and whenever the shift master changes.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace attendance {

// "G 09:00 17:30 13:00 13:30 D 30 015 0240 030" for one tblShiftMaster row;
// throws db::Error for a missing column or a value the line cannot take.
QString shiftTimingLine(const db::Row& shift);

// Rebuilds shell::timeOffice().shiftTimingLines from tblShiftMaster; the lines
// formed before a failing row stay. Errors are thrown.
void readShiftTimings(db::Connection& connection);

// The same on the main connection; an error is shown and the loading goes on.
void LoadShiftTimings();

}  // namespace attendance
