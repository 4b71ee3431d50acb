#pragma once
// Small procedures that windows of every subsystem share: rounding of
// amounts, time texts and minute counts, amounts in words, the user's company
// names for report headings, help pages, the calculator and grid refreshes.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QComboBox;
class QDate;
class QLineEdit;
class QListWidget;
class QObject;

namespace shell {

// Rounds the value's 15-significant-digit decimal text to `digits` places
// (negative: to tens, hundreds, ...), halves away from zero: 2.675 -> 2.68.
double RoundOnServer(double value, int digits);

// 90 -> 1.3 (hours.minutes); negative counts give the negated result. A text
// that is not a number throws std::invalid_argument.
double MinutesToHourMin(const QString& minutes);
// "8.30", "8:30", "8.3" -> "08:30"; "10" -> "10:00".
QString FormatTimeText(const QString& text);
// "08:30" -> 510. A part that is not a whole number throws std::invalid_argument.
double TimeToMinutes(const QString& text);
// Tells the operator when a time box is empty or holds no valid time and puts
// the focus back into it; true when the time is valid.
bool ValidateTimeBox(QLineEdit* box);
// "thu " -> "THURSDAY"; anything but the seven day abbreviations -> "NONE".
QString FullDayName(const QString& day);
int DaysInMonth(const QDate& date);
// Rupees and paise in words with Indian grouping (Crore, Lac, Thousand,
// Hundred) of the amount rounded to the paisa; nothing is "Zero Only.", a
// negative amount "Minus " and the words of its size. An amount that is not
// a number or reaches 10^15 throws std::invalid_argument.
QString AmountInWords(double amount);
// Sets the company names of the logged-in user (mainState().gstrCompanyName).
void LoadUserCompanyNames();
// Opens a page of the program's help (the Help folder of the program folder)
// in the desktop's browser; a page that is not there is reported.
void ShowHelpTopic(const QString& topic);
// Re-reads the rows behind a grid: a QSqlTableModel, a QSqlQueryModel or any
// object with a Refresh() slot.
void RefreshDataControl(QObject* control);
QString RemoveBlanks(const QString& text);

// Starts the desktop's calculator when one is installed; silent otherwise.
void StartCalculator();

// Procedures kept for the windows that use month lists and fixed-width texts.
void FillMonthList(QComboBox* list);
void FillMonthList(QListWidget* list);
QString MonthNameOf(int month);
QString MonthNumberOf(const QString& monthName);
long long CentringOffset(long long a, long long b);
void DropRunTimeTable();
QString FormatAmount5(double amount);
QString FormatAmount7(double amount);
QString FormatAmount10(double amount);
QString FormatAmountAligned(double amount);
QString ShiftTextUp(const QString& text, int shift);
QString ShiftTextDown(const QString& text, int shift);
QString EncodeDigitsHex(const QString& text);

// What the program asks of the desktop; tests replace the members so that
// nothing is started for real.
struct Desktop {
    // Full path of an installed program, or empty.
    std::function<QString(const QString& program)> findProgram;
    // Starts a program detached, without a shell; false when it could not start.
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
    // Opens a file or address with the desktop's default program.
    std::function<bool(const QUrl& url)> openUrl;
};
Desktop& desktop();
void resetDesktop();

}  // namespace shell
