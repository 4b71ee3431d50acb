#pragma once
// The terminal road of the attendance engine: punches uploaded to tempdata
// sorted by the purpose of the terminal that took them (attendance, access,
// canteen, vehicle), replaced cards mapped back to the registered card, the
// access punches archived day by day, and the day processing run day by day
// through an interface of day procedures. No day procedure exists in this
// program: the interface refuses each day unless a caller installs one.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace attendance {

inline const QString kDayProcessingUnavailable =
    QStringLiteral("The day processing of this back end is not available.");

// What processes one day's punches into the daily time register: the day
// procedure for employees who do not work round the clock, and the one for
// those who do. Empty members refuse the day (kDayProcessingUnavailable).
struct DayProcedures {
    std::function<void(db::Connection&, const QDate&)> nonRoundTheClock;
    std::function<void(db::Connection&, const QDate&)> roundTheClock;
};
void setDayProcedures(DayProcedures procedures);
DayProcedures& dayProcedures();

// The day's repeats of a card within `minutes`, removed as the gathering
// removes them (RemoveDuplicatePunches): what this road's duplicate
// procedure stands for.
void RemoveDupli(db::Connection& connection, const QDate& day, int minutes);

// "00001234" for a card of digits; other text as it stands.
QString eightDigitCard(const QString& card);

// The card a punch is stored under: the registered card (OLD_NUMBER) of a
// replacement whose new card matches, compared as eight digits when `smart`
// is "N" and trimmed otherwise; else the card itself, trimmed.
struct CardReplacement {
    QString oldNumber, newNumber;
};
QString registeredCard(const QString& card, const std::vector<CardReplacement>& replacements, const QString& smart);

// Gathers the punches of tempdata not yet gathered into the tables of their
// terminals' purposes, marks and removes them, removes each day's repeats
// within the duplicate window, and archives the access punches before
// `today`. A punch whose time is no date, or of a terminal tblmachine does
// not know, stays ungathered; one whose store fails is passed over and
// stays too. Sets the processing window ("dd/MM/yyyy") to the first and
// last punch read. One transaction; throws db::Error.
void GatherPunchesOra(db::Connection& connection, const QDate& today = QDate::currentDate());

// Moves the access punches before `today` from accesscur to accessback,
// replacing what an earlier archive kept of the same punches.
void archiveAccessPunches(db::Connection& connection, const QDate& today);

// The overtime amount of a day: minutes / 60 x the rate's leading number
// (0 without one), to 2 places; halves to even, or halves away from zero
// with `roundAway`.
double overtimeAmount(double minutes, const QString& rate, bool roundAway);

// What a day-by-day run did.
struct DayRun {
    std::vector<QDate> processed;
    std::vector<QDate> refused;  // the day procedures refused these days; nothing was written for them
};

// Gathers the punches (GatherPunches, a transaction of its own), widens the
// processing window to the calendar's unprocessed days up to today,
// processes each day of it that is not already closed (the day procedures,
// then the overtime amounts) and marks the days processed: "X" before the
// window's last day, "Y" on it. Days the procedures refuse are left
// unprocessed and unmarked. One transaction; throws db::Error.
DayRun RunDayProcessingOra(db::Connection& connection, const QDate& today = QDate::currentDate());

// Back-date processing on this road: processes each calendar day from
// `from` to `today` again (overtime rounded away from zero) and archives the
// access punches; the calendar's flags stay. One transaction.
DayRun ProcessBackDaysOra(db::Connection& connection, const QDate& from, const QDate& today);

// The processing window from the gathered punches of cards with a
// time-office row, the row's card compared without its leading blanks; no
// 45-day limit.
bool FindPunchWindowOra(db::Connection& connection);

}  // namespace attendance
