#pragma once
// The processing calendar: marking the processing window's days processed,
// the end-of-day date, and the calendar of the terminal road (tblcalender),
// its day flags and its yearly fill.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <optional>

namespace attendance {

// A date of the processing window or the end-of-day date as the program
// writes them: "dd/MM/yyyy" or "dd/MMM/yyyy"; none for anything else.
std::optional<QDate> windowDate(const QString& text);

inline const QString kWindowNotSet = QStringLiteral("The processing window is not set.");

// Marks every tblcalander day from gstrProcessDateFrom to gstrProcessDateTo,
// both included, processed (Process "X", nRTCProc "Y"), whatever the code
// the caller passes. Throws db::Error (kWindowNotSet without a window).
void MarkDatesProcessed(db::Connection& connection, const QString& code);

// Sets the end-of-day date (shell::dayEnd().gstrEndOfDayDate, "dd/MM/yyyy")
// to the day before the first unprocessed tblcalander day (nRTCProc empty),
// or to 31 December of gintCalendarMinYear when there is none or that day
// falls in another year; returns it.
QString FindEndOfDayDate(db::Connection& connection);
// The same from tblcalender (Proc "N").
QString FindEndOfDayDateOra(db::Connection& connection);
// Sets the tblcalender flag Proc of the end-of-day date to the code.
void SetEndOfDayFlagOra(db::Connection& connection, const QString& code);
// False, after "Records are not Processed", when both flags of the day are
// "N". A day the calendar does not hold throws db::Error.
bool IsDateProcessed(db::Connection& connection, const QDate& day);
// Puts every day of the year into tblcalender; days already there stay as
// they are. One transaction.
void FillCalendarYearOra(db::Connection& connection, int year = QDate::currentDate().year());

}  // namespace attendance
