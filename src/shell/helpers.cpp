/*
 * Turns numbers, times and amounts into the text that screens and challans carry, and runs small
 * errands for the windows around them. Conversions that refuse their input throw
 * std::invalid_argument to the caller, while the routines that reach the database or the help
 * folder report in a message box and return normally. LoadUserCompanyNames and DropRunTimeTable
 * read the login values in g(), so those must be set first. Help pages and the calculator are
 * opened through the replaceable functions held by desktop().
 */
#include "shell/helpers.h"

#include "platform/db/connection.h"
#include "platform/db/query_model.h"
#include "platform/registry/paths.h"
#include "platform/script/rounding.h"
#include "platform/ui/messages.h"
#include "shell/globals.h"
#include "shell/main_state.h"
#include "shell/session.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QSqlTableModel>
#include <QStandardPaths>
#include <QTime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace shell {
namespace {

// Marked noreturn so that a caller can end a failing branch with it and go on to use the value it
// has checked.
[[noreturn]] void typeMismatch()
{
    throw std::invalid_argument("Type mismatch");
}

// The script language's integer conversions round halves to even, which
// these helpers keep.
using script::roundHalfEven;

double toNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        typeMismatch();
    return v;
}

const QStringList& monthNames()
{
    static const QStringList names = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
    return names;
}

// The words of 0 to 99 as the challans have always printed them, spellings
// included ("Fourty" alone, "Forty One" and so on, "Ninty").
QString numberWord(int n)
{
    // The first twenty words are irregular and are looked up whole. Zero is an empty word, so
    // callers that can meet it must decide for themselves what to print.
    static const char* const units[] = {
        "",    "One",    "Two",    "Three",    "Four",     "Five",    "Six",     "Seven",     "Eight",    "Nine",
        "Ten", "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
    static const char* const tens[] = {"",      "",      "Twenty",  "Thirty", "Forty",
                                       "Fifty", "Sixty", "Seventy", "Eighty", "Ninty"};
    if (n < 0 || n > 99)
        throw std::invalid_argument("Subscript out of range");
    if (n < 20)
        return QString::fromLatin1(units[n]);
    if (n == 40)
        return QStringLiteral("Fourty");
    // From 20 up the word is put together from its digits: 47 takes tens[4] and units[7] and gives
    // "Forty Seven", while 60 stops after "Sixty".
    QString word = QString::fromLatin1(tens[n / 10]);
    if (n % 10)
        word += ' ' + QString::fromLatin1(units[n % 10]);
    return word;
}

// Rounds before printing, so the text follows the half-away rule of RoundOnServer and not the
// rounding of QString::number.
QString formatTwoPlaces(double amount)
{
    return QString::number(RoundOnServer(amount, 2), 'f', 2);
}

// The result has exactly width characters: longer text loses its right end, shorter text is filled
// with blanks on the right.
QString fitLeft(const QString& text, int width)
{
    return text.left(width).leftJustified(width, ' ');
}

}  // namespace

// Halves go away from zero here, so 2.5 at no digits becomes 3, where the roundHalfEven used by
// the time helpers gives 2. The two are not interchangeable.
double RoundOnServer(double value, int digits)
{
    return script::roundHalfAway(value, digits);
}

// The result is a decimal whose first two places are minutes, not a fraction of an hour: "135"
// gives 2 + 15 / 100 = 2.15. Such values cannot be added or multiplied as hours; TimeToMinutes
// turns their text back into minutes.
double MinutesToHourMin(const QString& minutes)
{
    const double m = toNumber(minutes);
    // The split works on the absolute value and the sign is put back at the end, so -90 becomes
    // -1.30; floor on the negative value would have given -2 hours.
    const double a = std::fabs(m);
    const double hours = std::floor(a / 60.0);
    const double rest = std::fmod(roundHalfEven(a), 60.0);
    const double result = hours + rest / 100.0;
    return m < 0 ? -result : result;
}

QString FormatTimeText(const QString& text)
{
    // A point is looked for first and a colon only if no point follows at least one character, so
    // both "8.30" and "8:30" become "08:30".
    int pos = text.indexOf('.');
    if (pos < 1)
        pos = text.indexOf(':');
    QString hours;
    QString minutes;
    if (pos >= 1) {
        hours = text.left(pos);
        bool ok = false;
        const double h = hours.trimmed().toDouble(&ok);
        // Hours that are not a number are left as typed, not refused; TimeToMinutes later rejects
        // them when it parses the result.
        if (ok)
            hours = QString::number(static_cast<long long>(roundHalfEven(h))).rightJustified(2, '0');
        // Minutes are filled on the right because a decimal loses its last zero: 8.5 stands for 8
        // hours 50 and becomes "08:50", the same as 8.50.
        minutes = text.mid(pos + 1).trimmed().leftJustified(2, '0');
    } else {
        hours = text.trimmed();
        if (hours.size() == 1)
            hours.prepend('0');
        minutes = QStringLiteral("00");
    }
    return hours + ':' + minutes;
}

// Normalises the text through FormatTimeText first, so the colon is there to split on and a bare
// hour counts as full hours: "8" becomes "08:00" and gives 480, and "8.5" gives 60 * 8 + 50 = 530.
double TimeToMinutes(const QString& text)
{
    const QString t = FormatTimeText(text);
    const QString hours = t.left(t.indexOf(':'));
    const QString minutes = t.right(2);
    bool okHours = false;
    bool okMinutes = false;
    const double h = hours.trimmed().toDouble(&okHours);
    const double m = minutes.trimmed().toDouble(&okMinutes);
    if (!okHours || !okMinutes)
        typeMismatch();
    return 60.0 * roundHalfEven(h) + roundHalfEven(m);
}

bool ValidateTimeBox(QLineEdit* box)
{
    const QString text = box->text().trimmed();
    static const QRegularExpression time(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(:(\\d{1,2}))?$"));
    bool valid = false;
    const auto match = time.match(text);
    // The pattern checks only the shape, so the ranges are tested here: "23:59" passes and "24:00"
    // does not. Group 4 is empty when no seconds were typed, which counts as valid.
    if (match.hasMatch())
        valid = match.captured(1).toInt() < 24 && match.captured(2).toInt() < 60 &&
                (match.captured(4).isEmpty() || match.captured(4).toInt() < 60);
    if (text.size() == 1) {
        ui::msgBox("Time should not be empty, format is HH:MM ", ui::Buttons::Ok, ui::Icon::Exclamation,
                   ui::kPayrollTitle);
    } else if (valid) {
        return true;
    } else {
        ui::msgBox("Time is not valid, format is HH:MM ", ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
    }
    box->setFocus();
    return false;
}

QString FullDayName(const QString& day)
{
    static const QStringList shortNames = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    static const QStringList fullNames = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
    // The two lists run in parallel, so a position in one serves the other. Case and outer blanks
    // do not matter, and anything but the seven short names gives "NONE".
    const int i = shortNames.indexOf(day.trimmed().toUpper());
    return i < 0 ? QStringLiteral("NONE") : fullNames.at(i);
}

// February follows the year of the date, and an invalid date gives 0.
int DaysInMonth(const QDate& date)
{
    return date.daysInMonth();
}

namespace {

// Indian grouping below a crore; an empty group leaves its blank behind, as
// the challans have always printed it.
QString wordsBelowCrore(long long r)
{
    // Each group is cut out by division and remainder, which keeps it within the 0 to 99 that
    // numberWord accepts. 1234567 splits into 12 lac, 34 thousand, 5 hundred and 67. This holds
    // only for r below a crore; a larger value would make the lac group too big and throw.
    const int lastTwo = static_cast<int>(r % 100);
    const int hundreds = static_cast<int>(r / 100 % 10);
    const QString hundredsPart = hundreds ? numberWord(hundreds) + " Hundred " : QString();
    if (r <= 99)
        return numberWord(lastTwo);
    if (r <= 999)
        return numberWord(hundreds) + " Hundred " + numberWord(lastTwo);
    if (r <= 99999)
        return numberWord(static_cast<int>(r / 1000)) + " Thousand " + hundredsPart + numberWord(lastTwo);
    const int thousands = static_cast<int>(r / 1000 % 100);
    return numberWord(static_cast<int>(r / 100000)) + " Lac " +
           (thousands ? numberWord(thousands) + " Thousand " : QString()) + hundredsPart + numberWord(lastTwo);
}

// Crores count in the same grouping, so a hundred crore reads "One Hundred
// Crore" and a thousand crore "One Thousand Crore".
QString wholeRupeeWords(long long r)
{
    constexpr long long crore = 10000000;
    if (r < crore)
        return wordsBelowCrore(r);
    // The crore count is itself worded by this function, so it may exceed 99. Each call divides by
    // a crore, which ends the recursion.
    return wholeRupeeWords(r / crore) + " Crore " + wordsBelowCrore(r % crore);
}

}  // namespace

QString AmountInWords(double amount)
{
    // The finite check must come before the conversion to whole paise, which has no meaning for
    // infinity or NaN.
    if (!std::isfinite(amount) || std::fabs(amount) >= 1e15)
        throw std::invalid_argument("Invalid procedure call or argument");
    // Spelled as the amount reads to the paisa: heads summed in floating
    // point arrive as 41999.99999999999 and read as 42,000, 99.995 reads as
    // 100 (a half paisa to the even neighbour), never as 100 paise.
    const double rounded = script::roundHalfEven(amount, 2);
    if (rounded < 0) {
        // The sign is split off after rounding, so an amount that rounds to nothing is never
        // "Minus". An amount under one rupee has no rupee words and starts with a blank; it is
        // removed here so that -0.50 reads "Minus And Paise Fifty Only." with single blanks.
        const QString size = AmountInWords(-rounded);
        return QStringLiteral("Minus ") + (size.startsWith(u' ') ? size.mid(1) : size);
    }
    // From here on the arithmetic is in whole paise, so rupees and paise split exactly: 1234.50 is
    // 123450 paise, giving 1234 and 50.
    const long long inPaise = script::roundedDigits(rounded, 2).toLongLong();
    const long long whole = inPaise / 100;
    const int paise = static_cast<int>(inPaise % 100);
    QString words = wholeRupeeWords(whole);
    if (paise > 0)
        words += " And Paise " + numberWord(paise);
    // No rupees and no paise read as a word too, never as a blank before
    // "Only.".
    if (whole == 0 && paise == 0)
        return QStringLiteral("Zero Only.");
    return words + " Only.";
}

void LoadUserCompanyNames()
{
    const Globals& s = g();
    try {
        db::Connection& c = gcnPayroll();
        std::vector<db::Row> rows;
        if (s.gstrUserType != "A") {
            const auto user = c.queryRow("SELECT auth_comp FROM tblUser WHERE USER_R = ? AND USERTYPE = ?",
                                         {s.gstrLoginUserName, s.gstrUserType});
            if (!user) {
                rows = c.query("SELECT CompanyCode, CompanyName FROM tblCompany ORDER BY CompanyCode");
            } else {
                const QString stored = user->text("auth_comp").trimmed();
                // The exception is caught at the end of this same function, so the user sees the
                // message and gstrCompanyName keeps its earlier value.
                if (stored.isEmpty())
                    throw db::Error(QStringLiteral("No company is assigned to the user %1.").arg(s.gstrLoginUserName));
                QStringList marks;
                db::Params codes;
                for (const QString& code : storedCodes(stored)) {
                    // One mark is added for each code, so the list in the statement and the bound
                    // values always have the same length: two codes give "IN (?,?)".
                    marks << QStringLiteral("?");
                    codes << code;
                }
                rows = c.query("SELECT CompanyCode, CompanyName FROM tblCompany WHERE CompanyCode IN (" +
                                   marks.join(',') + ") ORDER BY CompanyCode",
                               codes);
            }
        } else {
            rows = c.query("SELECT CompanyCode, CompanyName FROM tblCompany ORDER BY CompanyCode");
        }
        QStringList names;
        for (const db::Row& row : rows)
            names << row.text("CompanyName").trimmed();
        mainState().gstrCompanyName = names.join(", ");
    } catch (const db::Error& e) {
        ui::msgBox(e.text());
        QApplication::restoreOverrideCursor();
    }
}

void ShowHelpTopic(const QString& topic)
{
    const QString page = topic.trimmed();
    // Only a page name of the help folder is opened, never a path elsewhere.
    const bool plainName =
        !page.isEmpty() && !page.contains('/') && !page.contains('\\') && page != ".." && page != ".";
    const QString file = platform::programFile(QStringLiteral("Help/") + page);
    if (!plainName || !QFileInfo(file).isFile()) {
        ui::msgBox(QStringLiteral("The help page \"%1\" is not installed.").arg(page), ui::Buttons::Ok,
                   ui::Icon::Information, ui::kPayrollTitle);
        return;
    }
    // A browser that fails to start is not the operator's problem to solve here.
    desktop().openUrl(QUrl::fromLocalFile(file));
}

void RefreshDataControl(QObject* control)
{
    if (!control)
        return;
    // QSqlTableModel derives from QSqlQueryModel, so it must be tested first or the second branch
    // would take it. Its select() rebuilds the query from the table, filter and sort order.
    if (auto* table = qobject_cast<QSqlTableModel*>(control)) {
        table->select();
    } else if (auto* model = qobject_cast<QSqlQueryModel*>(control)) {
        db::rerun(*model);
    } else {
        // Any other object is refreshed by name, which works only if its class has a slot or
        // invokable method called Refresh. The result is not checked, so an object without one
        // stays as it is.
        QMetaObject::invokeMethod(control, "Refresh");
    }
}

// Removes blanks inside the text as well as around it, but only the space character; tabs and line
// breaks stay.
QString RemoveBlanks(const QString& text)
{
    QString s = text;
    s.remove(' ');
    return s;
}

void StartCalculator()
{
    static const char* const candidates[] = {
#ifdef Q_OS_WIN
        "calc.exe",
#endif
        "gnome-calculator", "kcalc",         "mate-calc",   "galculator",
        "qalculate-qt",     "qalculate-gtk", "speedcrunch", "xcalc"};
    // The order of the names is the order of preference, and the first program found is started.
    // When none is installed nothing happens and no message is shown.
    for (const char* name : candidates) {
        const QString path = desktop().findProgram(QString::fromLatin1(name));
        if (!path.isEmpty()) {
            desktop().startProgram(path, {});
            return;
        }
    }
}

void FillMonthList(QComboBox* list)
{
    // Months go in at positions 0 to 11, ahead of entries already there, so a row number plus one
    // is the month number. The list is not cleared first, so a second call would add the months
    // again.
    for (int i = 0; i < 12; ++i)
        list->insertItem(i, MonthNameOf(i + 1));
}

void FillMonthList(QListWidget* list)
{
    for (int i = 0; i < 12; ++i)
        list->insertItem(i, MonthNameOf(i + 1));
}

QString MonthNameOf(int month)
{
    return month >= 1 && month <= 12 ? monthNames().at(month - 1) : QString();
}

// The match is exact, capitals included: "April" gives "4" without a leading zero, and "april"
// gives an empty string.
QString MonthNumberOf(const QString& monthName)
{
    const int i = monthNames().indexOf(monthName);
    return i < 0 ? QString() : QString::number(i + 1);
}

long long CentringOffset(long long a, long long b)
{
    // An exact half goes to the even neighbour: a width of 10 in 15 gives 2.5 and so 2, in 17 it
    // gives 3.5 and so 4. An item as wide as its space, or wider, starts at 0.
    return a < b ? static_cast<long long>(roundHalfEven(static_cast<double>(b - a) / 2.0)) : 0;
}

void DropRunTimeTable()
{
    // The name is the user id plus "RunTimeM"; a user id with anything but
    // letters, digits and underscores never reaches the statement.
    const QString table = g().gstrRunTimeMTable;
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_]+RunTimeM$"));
    try {
        // A refused name is thrown into the handler below, so it is reported in the same way as a
        // failed DROP.
        if (!safe.match(table).hasMatch())
            throw db::Error(QStringLiteral("\"%1\" is not a run-time table of this program.").arg(table));
        gcnPayroll().execute("DROP TABLE " + table);
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
    }
}

QString FormatAmount5(double amount)
{
    return fitLeft(formatTwoPlaces(amount), 5);
}
QString FormatAmount7(double amount)
{
    return fitLeft(formatTwoPlaces(amount), 7);
}

QString FormatAmount10(double amount)
{
    const QString text = formatTwoPlaces(amount);
    // An amount too long for the column is refused here, not cut: 9999999.99 just fits in ten
    // characters, 10000000.00 throws.
    if (text.size() > 10)
        throw std::invalid_argument("Invalid procedure call or argument");
    return text.leftJustified(10, ' ');
}

QString FormatAmountAligned(double amount)
{
    const QString text = formatTwoPlaces(amount).left(7);
    if (text == "0.00")
        return QString(7, ' ');
    const QString trimmed = text.trimmed();
    // The number of blanks is looked up by the length of the text, so "5.00" is followed by six
    // and "125.00" by two. The cut to seven characters above keeps the index inside the table's
    // eight entries; widening the cut means extending the table.
    static const int blanks[] = {6, 6, 5, 4, 6, 4, 2, 0};
    return trimmed + QString(blanks[trimmed.size()], ' ');
}

QString ShiftTextUp(const QString& text, int shift)
{
    const int n = static_cast<int>(text.trimmed().size());
    QString out;
    // Each UTF-16 unit moves by shift: "AB1" with 2 becomes "CD3". ShiftTextDown calls this with
    // the sign reversed and turns "CD3" with 2 back into "AB1".
    for (int i = 0; i < n; ++i)
        out += QChar(static_cast<char16_t>(text.at(i).unicode() + shift));
    return out;
}

QString ShiftTextDown(const QString& text, int shift)
{
    return ShiftTextUp(text, -shift);
}

QString EncodeDigitsHex(const QString& text)
{
    constexpr int offset = 7;
    QString out;
    for (const QChar ch : text) {
        if (!ch.isDigit())
            typeMismatch();
        // The digit plus 7 is written in hexadecimal, so 0 to 8 give one character, "7" to "F",
        // and 9 gives two, "10". "29" becomes "910", so the result can be longer than the input.
        out += QString::number(ch.digitValue() + offset, 16).toUpper();
    }
    return out;
}

namespace {
Desktop realDesktop()
{
    Desktop d;
    d.findProgram = [](const QString& program) { return QStandardPaths::findExecutable(program); };
    // The program is started detached, so it keeps running after this application closes.
    d.startProgram = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    d.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return d;
}
}  // namespace

// Returns the one shared set by reference, so a function assigned to it takes effect for every
// later caller until resetDesktop restores the real ones.
Desktop& desktop()
{
    static Desktop d = realDesktop();
    return d;
}

void resetDesktop()
{
    desktop() = realDesktop();
}

}  // namespace shell
