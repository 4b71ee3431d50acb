/*
 * Marks calendar days as processed and works out the end-of-day date from the first day still
 * open. The processing window and the end-of-day date travel as texts in the shell's shared state,
 * and windowDate turns them back into dates. The window must be set before MarkDatesProcessed, and
 * the end-of-day date before SetEndOfDayFlagOra, or they throw. Two tables are involved:
 * tblcalander with nRTCProc, and tblcalender with Proc.
 */
#include "attendance/processing_calendar.h"

#include "platform/db/statement.h"
#include "platform/ui/messages.h"
#include "shell/day_end.h"
#include "shell/globals.h"

#include <QLocale>

namespace attendance {
namespace {

// With a minimum year of 2024, a first open day of 10 March 2024 gives 09/03/2024. For 1 January
// 2024 the day before lies in 2023, so the result is 31/12/2024.
QString endOfDayText(const QVariant& firstUnprocessed)
{
    const QString lastDay = QStringLiteral("31/12/%1").arg(shell::g().gintCalendarMinYear);
    const QDate first = db::toDate(firstUnprocessed);
    if (!first.isValid())
        return lastDay;
    const QDate before = first.addDays(-1);
    return before.year() == shell::g().gintCalendarMinYear ? before.toString(QStringLiteral("dd/MM/yyyy")) : lastDay;
}

QDate endOfDayDate()
{
    const std::optional<QDate> day = windowDate(shell::dayEnd().gstrEndOfDayDate);
    if (!day)
        throw db::Error(QStringLiteral("The end-of-day date is not set."));
    return *day;
}

}  // namespace

std::optional<QDate> windowDate(const QString& text)
{
    const QString t = text.trimmed();
    // The numeric form is tried first, then a form such as 05/Mar/2024, whose month name is read
    // in English whatever the system's language.
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QLocale::c().toDate(t, QStringLiteral("dd/MMM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

void MarkDatesProcessed(db::Connection& c, const QString& code)
{
    Q_UNUSED(code);  // every caller marks the same way
    const std::optional<QDate> from = windowDate(shell::g().gstrProcessDateFrom);
    const std::optional<QDate> to = windowDate(shell::g().gstrProcessDateTo);
    // One missing end is enough to refuse, before any day is touched.
    if (!from || !to)
        throw db::Error(kWindowNotSet);
    db::Transaction tx(c);
    // Days are stored at midnight; a time of day still counts as its day.
    const db::Fragment window = db::Fragment::inDays("mDate", *from, *to);
    c.execute("UPDATE tblcalander SET Process = 'X', nRTCProc = 'Y' WHERE " + window.sql, window.params);
    tx.commit();
}

QString FindEndOfDayDate(db::Connection& c)
{
    // MIN over no rows is NULL, which endOfDayText answers with 31 December.
    const QString text =
        endOfDayText(c.scalar("SELECT MIN(mDate) FROM tblcalander WHERE nRTCProc IS NULL OR nRTCProc = ''"));
    shell::dayEnd().gstrEndOfDayDate = text;
    return text;
}

QString FindEndOfDayDateOra(db::Connection& c)
{
    const QString text = endOfDayText(c.scalar("SELECT MIN(mDate) FROM tblcalender WHERE Proc = 'N'"));
    // SetEndOfDayFlagOra reads this text to find its day; any code but N then takes that day out
    // of this search.
    shell::dayEnd().gstrEndOfDayDate = text;
    return text;
}

void SetEndOfDayFlagOra(db::Connection& c, const QString& code)
{
    const db::Fragment day = db::Fragment::onDay("mDate", endOfDayDate());
    c.execute("UPDATE tblcalender SET Proc = ? WHERE " + day.sql, db::Params{code.trimmed()} + day.params);
}

bool IsDateProcessed(db::Connection& c, const QDate& day)
{
    const db::Fragment on = db::Fragment::onDay("mDate", day);
    const std::optional<db::Row> row = c.queryRow("SELECT Proc, NRTCProc FROM tblcalender WHERE " + on.sql, on.params);
    if (!row)
        throw db::Error(
            QStringLiteral("The calendar holds no day %1.").arg(day.toString(QStringLiteral("dd/MM/yyyy"))));
    // A single flag other than N is enough for the day to count as processed.
    if (row->text(0).trimmed() == QLatin1String("N") && row->text(1).trimmed() == QLatin1String("N")) {
        ui::msgBox(QStringLiteral("Records are not Processed"), ui::Buttons::Ok, ui::Icon::None,
                   QStringLiteral("Error"));
        return false;
    }
    return true;
}

void FillCalendarYearOra(db::Connection& c, int year)
{
    db::Transaction tx(c);
    db::Statement insert(c, "INSERT INTO tblcalender (mDate) VALUES (?) ON CONFLICT DO NOTHING");
    // The loop ends when the year changes, so leap years get their 366 days.
    for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1))
        insert.execute({day});
    tx.commit();
}

}  // namespace attendance
