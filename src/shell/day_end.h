#pragma once
// The main window's day-end steps and the commands of later subsystems they
// run. The time office marks days processed and accrues leave; the report
// viewer loads a text report. Those subsystems hand their commands over here
// (as the time-office loaders are), so the shell depends on none of them; a
// command not handed over shows the not-built box.
#include "platform/db/connection.h"

#include <QString>
#include <functional>

namespace shell {

// The day the day-end steps chose ("dd/Mmm/yyyy"), which marking the days
// processed reads; empty when the operator declined.
struct DayEndState {
    QString gstrEndOfDayDate;
    // False once a text report has been loaded into the viewer from a file.
    bool gbTextReportOpen = false;
};
DayEndState& dayEnd();
void resetDayEnd();

using Command = std::function<void()>;
using FileLoader = std::function<void(const QString& path)>;

// The names under which the time office registers its two commands with the
// window openers.
inline const QString kMarkDatesProcessed = QStringLiteral("MarkDatesProcessed");
inline const QString kAccrueLeaveForYear = QStringLiteral("AccrueLeaveForYear");

// Loads a file into the text viewer without showing it.
void setTextViewerLoader(FileLoader loader);
// False (after the not-built box) when no viewer has been handed over.
bool loadIntoTextViewer(const QString& path);

// "dd/Mmm/yyyy": two-digit day, the month's three letters, four-digit year.
QString dayEndDateText(const QDate& day);

// The first day waiting for the end-of-day clearance (Process "Y"), or none.
std::optional<QDate> dayAwaitingClearance(db::Connection& connection);
// The first day not yet closed (Process empty or other than "X"); none when
// every day is closed.
std::optional<QDate> nextDayToProcess(db::Connection& connection);

// The file chooser OpenTextReport uses; tests replace it. Answers the chosen
// file or empty text.
using FileChooser = std::function<QString(const QString& title, const QString& folder, const QString& filter)>;
void setFileChooser(FileChooser chooser);
QString chooseFile(const QString& title, const QString& folder, const QString& filter);

}  // namespace shell
