#include "attendance/day_format.h"

#include "platform/db/dialect.h"

namespace attendance {
namespace {

bool same(const QString& text, QLatin1String code)
{
    return text.trimmed().compare(code, Qt::CaseInsensitive) == 0;
}

// Shift times kept as times of day are placed on the register's day.
Stamp onDay(const Stamp& t, const QDate& day)
{
    if (t.valid() && t.day == db::dialect::kTimeOfDayDate)
        return {day, t.second};
    return t;
}

QString clock(const Stamp& t)
{
    if (!t.valid())
        return QString();
    const int minutes = t.second / 60;
    const char16_t text[] = {char16_t(u'0' + minutes / 600), char16_t(u'0' + minutes / 60 % 10), u':',
                             char16_t(u'0' + minutes % 60 / 10), char16_t(u'0' + minutes % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 5);
}

}  // namespace

std::optional<Stamp> shiftMiddle(const GridDay& d)
{
    if (d.holidayValue > 0 || same(d.shift, QLatin1String("OFF")) || same(d.shift, QLatin1String("IGN")))
        return Stamp{d.dateOffice, 13 * 3600};
    const Stamp start = onDay(d.shiftStart, d.dateOffice);
    const Stamp end = onDay(d.shiftEnd, d.dateOffice);
    if (!start.valid() || !end.valid())
        return std::nullopt;
    qint64 length = end.seconds() - start.seconds();
    if (length < 0 && d.shiftEnd.day == db::dialect::kTimeOfDayDate)
        length += 86400;  // a night shift ends the next day
    // Whole minutes of the shift, half of them in seconds: an odd count
    // leaves the middle on the half minute.
    const qint64 minutes = length / 60;
    return Stamp::fromSeconds(start.seconds() + minutes * 30);
}

std::pair<QString, QString> dayHalves(const GridDay& d)
{
    const QString s = d.status.trimmed();
    const QString whole = s.left(3);
    const std::optional<Stamp> middle = shiftMiddle(d);
    // A time exactly at the middle belongs to the second half.
    const auto firstHalf = [&](const Stamp& t) { return middle && t.valid() && t.seconds() < middle->seconds(); };
    const Stamp in1 = onDay(d.in1, d.dateOffice), out2 = onDay(d.out2, d.dateOffice);
    using Halves = std::pair<QString, QString>;
    if (d.leaveAmount <= 0) {
        if (s.compare(QLatin1String("MIS"), Qt::CaseInsensitive) == 0)
            return firstHalf(in1) ? Halves{"P", "MIS"} : Halves{"MIS", "P"};
        if (d.presentValue == 0.5)
            return firstHalf(in1) ? Halves{"P", "A"} : Halves{"A", "P"};
        return {whole, whole};
    }
    if (s.size() < 2 || s.at(1) != u'_')
        return {whole, whole};
    const QString leave = d.leaveCode.trimmed();
    if (!in1.valid())
        return {leave, "A"};
    // With both punches the middle of the hours worked decides.
    const Stamp at = out2.valid() ? Stamp::fromSeconds(in1.seconds() + (out2.seconds() - in1.seconds()) / 2) : in1;
    return firstHalf(at) ? Halves{"P", leave} : Halves{leave, "P"};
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
