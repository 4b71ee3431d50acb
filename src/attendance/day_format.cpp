#include "attendance/day_format.h"

#include "platform/db/dialect.h"

namespace attendance {
namespace {

bool same(const QString& text, QLatin1String code)
{
    return text.trimmed().compare(code, Qt::CaseInsensitive) == 0;
}

// Shift times kept as times of day are placed on the register's day.
QDateTime onDay(const QDateTime& t, const QDate& day)
{
    if (t.isValid() && t.date() == db::dialect::kTimeOfDayDate)
        return QDateTime(day, t.time());
    return t;
}

QString clock(const QDateTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

}  // namespace

std::optional<QDateTime> shiftMiddle(const GridDay& d)
{
    if (d.holidayValue > 0 || same(d.shift, QLatin1String("OFF")) || same(d.shift, QLatin1String("IGN")))
        return QDateTime(d.dateOffice, QTime(13, 0));
    const QDateTime start = onDay(d.shiftStart, d.dateOffice);
    QDateTime end = onDay(d.shiftEnd, d.dateOffice);
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    if (end < start && d.shiftEnd.date() == db::dialect::kTimeOfDayDate)
        end = end.addDays(1);  // a night shift ends the next day
    // Whole minutes of the shift, half of them in seconds: an odd count
    // leaves the middle on the half minute.
    const qint64 minutes = start.secsTo(end) / 60;
    return start.addSecs(minutes * 30);
}

std::pair<QString, QString> dayHalves(const GridDay& d)
{
    const QString s = d.status.trimmed();
    const QString whole = s.left(3);
    const std::optional<QDateTime> middle = shiftMiddle(d);
    // A time exactly at the middle belongs to the second half.
    const auto firstHalf = [&](const QDateTime& t) { return middle && t.isValid() && t < *middle; };
    const QDateTime in1 = onDay(d.in1, d.dateOffice), out2 = onDay(d.out2, d.dateOffice);
    if (d.leaveAmount <= 0) {
        if (s.compare(QLatin1String("MIS"), Qt::CaseInsensitive) == 0)
            return firstHalf(in1) ? std::pair<QString, QString>{"P", "MIS"} : std::pair<QString, QString>{"MIS", "P"};
        if (d.presentValue == 0.5)
            return firstHalf(in1) ? std::pair<QString, QString>{"P", "A"} : std::pair<QString, QString>{"A", "P"};
        return {whole, whole};
    }
    if (s.size() < 2 || s.at(1) != u'_')
        return {whole, whole};
    const QString leave = d.leaveCode.trimmed();
    if (!in1.isValid())
        return {leave, "A"};
    // With both punches the middle of the hours worked decides.
    const QDateTime at = out2.isValid() ? in1.addSecs(in1.secsTo(out2) / 2) : in1;
    return firstHalf(at) ? std::pair<QString, QString>{"P", leave} : std::pair<QString, QString>{leave, "P"};
}

DayValues FormatAttendanceDay(const GridDay& d, int dayOfMonth)
{
    const auto [first, second] = dayHalves(d);
    return {QString::number(dayOfMonth),
            clock(d.in1),
            clock(d.out2),
            clock(d.in2),
            clock(d.out1),
            d.hoursWorked,
            d.otDuration,
            d.osDuration,
            d.status,
            first,
            second,
            d.lateArrival,
            d.earlyDeparture,
            d.lunchLateArrival,
            d.lunchEarlyDeparture,
            d.presentValue,
            d.absentValue,
            d.shiftAttended};
}

}  // namespace attendance
