#pragma once
// One day of the daily time register as the monthly attendance grid keeps
// it: the day's times, minutes, status and the code of each half of the day.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <utility>

namespace attendance {

// A moment of the register: its day and its second of the day. Kept apart
// from QDateTime, which works each value out against the desktop's time
// zone; the register's times are plain wall-clock times.
struct Stamp {
    QDate day;
    int second = -1;  // -1: no time

    static Stamp of(const QDateTime& t)
    {
        return t.isValid() ? Stamp{t.date(), t.time().msecsSinceStartOfDay() / 1000} : Stamp{};
    }
    bool valid() const { return day.isValid() && second >= 0; }
    // Seconds from a fixed origin, to compare and subtract.
    qint64 seconds() const { return day.toJulianDay() * 86400 + second; }
    static Stamp fromSeconds(qint64 s) { return {QDate::fromJulianDay(s / 86400), int(s % 86400)}; }
    QDateTime toDateTime() const
    {
        return valid() ? QDateTime(day, QTime::fromMSecsSinceStartOfDay(second * 1000)) : QDateTime();
    }
    bool operator==(const Stamp& o) const { return day == o.day && second == o.second; }
};

// The register columns a day of the grid reads. Times are invalid when the
// register holds none.
struct GridDay {
    QDate dateOffice;
    QString shift;          // Shift
    QString shiftAttended;  // ShiftAttended
    Stamp shiftStart, shiftEnd;
    Stamp in1, out1, in2, out2;
    QVariant hoursWorked, otDuration, osDuration;  // as stored
    QString status;
    QVariant lateArrival, earlyDeparture, lunchLateArrival, lunchEarlyDeparture;
    double presentValue = 0;
    double absentValue = 0;
    double holidayValue = 0;
    double leaveAmount = 0;
    QString leaveCode;
};

// The middle of the day's shift: 13:00 of the day on a holiday or an "OFF"
// or "IGN" shift, else the shift's start plus half its length, to the
// second. None when the shift's times are missing.
std::optional<Stamp> shiftMiddle(const GridDay& day);

// The codes of the first and the second half of the day.
std::pair<QString, QString> dayHalves(const GridDay& day);

// The eighteen values of the day's columns (dayColumnNames in schema.h):
// D, IN, OUT, LIN, LOUT, WORK, OT, OS, STATUS, FIRSTHALF, SECONDHALF, LATE,
// EARLYDEP, LunchLate, LunchEarly, PRE, ABS, SHIFT.
using DayValues = std::array<QVariant, 18>;
DayValues FormatAttendanceDay(const GridDay& day, int dayOfMonth);

}  // namespace attendance
