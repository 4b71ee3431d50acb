#pragma once
// What the main window prepares when it first loads: the calendar of the
// current year, the default time-office policy and the calendar's years.
#include "platform/db/connection.h"

#include <QDateTime>
#include <QString>
#include <utility>

namespace shell {

// Fills an empty tblcalander with every day of `year`, all or nothing; a
// table holding any row is left alone. Returns the number of days written.
int seedCalendar(db::Connection& connection, int year);

// Inserts the default time-office policy when tblSetup holds no row; true
// when it did.
bool insertDefaultTimeOfficePolicy(db::Connection& connection);

// The years of the earliest and latest day of tblcalander; 0 when empty.
std::pair<int, int> calendarYears(db::Connection& connection);

// The three status lines: "December 2026", the user as typed,
// "12 Dec 2026 17:38".
QString monthYearLine(const QDate& today);
QString loginTimeLine(const QDateTime& now);

// The start folders of the employee photo and signature pickers.
QString photoFolder();
QString signatureFolder();

}  // namespace shell
