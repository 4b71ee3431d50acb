#pragma once
// The shift master's rules: computing the shift hours and the lunch end from
// "HH:MM" texts, the checks before a save, and reading and writing a shift.
// Times of day are stored on the fixed date; durations as whole minutes.
#include "masters/code_masters.h"
#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace masters {

// What the shift window's boxes hold, as "HH:MM" texts (the code and the
// position as typed and chosen).
struct ShiftEntry {
    QString code;
    QString startTime = "00:00";
    QString endTime = "00:00";
    QString shiftHours = "00:00";
    QString lunchStart = "00:00";
    QString lunchDuration = "00:00";
    QString lunchEnd = "00:00";
    QString lunchDeduction = "00:00";
    QString otStartAfter = "00:00";
    QString otDeductAfter = "00:00";
    QString otDeduction = "00:00";
    QString position = "DAY";
};

// A minute count as its box shows it: 90 -> "01:30".
QString minutesText(double minutes);
// Whether a box's text is a time of day ("HH:MM", hours below 24).
bool isValidTime(const QString& text);
// Whether a masked time box was left empty ("  :  ").
bool isEmptyTimeBox(const QString& text);
// A point lies inside a shift: after the start and before the end, or, for a
// shift over midnight, after the start or before the end (as "HH:MM" texts).
bool insideShift(const QString& point, const QString& start, const QString& end);

// Recomputes the shift hours from start and end and, for "Lunch", the lunch
// end and the hours less the lunch.
void Calculate_Hrs(ShiftEntry& shift, const QString& option);

// The first check before a save that fails (focus by control name), or
// nothing. `checkDuplicate`: a new shift or the code was typed. Database
// errors reach the caller.
std::optional<CodeRefusal> ShiftValidate(db::Connection& connection, const ShiftEntry& shift, bool checkDuplicate);

// Inserts the shift (isNew) or updates the shift of `key`. Throws db::Error,
// or std::invalid_argument for a box that holds no time.
void saveShift(db::Connection& connection, const ShiftEntry& shift, bool isNew, const QString& key = QString());

// The stored shift as its boxes show it, or nothing.
std::optional<ShiftEntry> loadShift(db::Connection& connection, const QString& key);

}  // namespace masters
