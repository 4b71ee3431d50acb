// A register day as the attendance grid keeps it: the shift's middle and the
// code of each half of the day.
#include "attendance/day_format.h"
#include "attendance/schema.h"

#include <gtest/gtest.h>

namespace {

using namespace attendance;

const QDate kDay{2021, 3, 10};

Stamp at(const char* hhmm)
{
    return Stamp::of(QDateTime(kDay, QTime::fromString(hhmm, "HH:mm")));
}

// A 09:00 to 17:00 shift: 480 minutes, middle 09:00 + 240 = 13:00.
GridDay shiftDay()
{
    GridDay d;
    d.dateOffice = kDay;
    d.shift = d.shiftAttended = "G";
    d.shiftStart = at("09:00");
    d.shiftEnd = at("17:00");
    return d;
}

TEST(DayFormat, TheShiftsMiddle)
{
    GridDay d = shiftDay();
    EXPECT_EQ(shiftMiddle(d), at("13:00"));
    // 511 minutes: 255.5 after the start, on the half minute.
    d.shiftEnd = at("17:31");
    EXPECT_EQ(shiftMiddle(d), Stamp::of(QDateTime(kDay, QTime(13, 15, 30))));
    // A night shift kept as times of day: 21:00 to 05:00 is 480 minutes,
    // middle 01:00 of the next day.
    d.shiftStart = Stamp::of(QDateTime({1900, 1, 1}, QTime(21, 0)));
    d.shiftEnd = Stamp::of(QDateTime({1900, 1, 1}, QTime(5, 0)));
    EXPECT_EQ(shiftMiddle(d), Stamp::of(QDateTime(kDay.addDays(1), QTime(1, 0))));
    // Holidays and the off and ignored shifts split at 13:00 of the day.
    d.holidayValue = 1;
    EXPECT_EQ(shiftMiddle(d), at("13:00"));
    d.holidayValue = 0;
    d.shift = "OFF";
    EXPECT_EQ(shiftMiddle(d), at("13:00"));
    d.shift = "IGN";
    EXPECT_EQ(shiftMiddle(d), at("13:00"));
}

TEST(DayFormat, TheHalvesOfTheDay)
{
    struct Case {
        const char* name;
        const char* status;
        double present, leave;
        const char* in1;
        const char* out2;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"half present in the morning", "HLF", 0.5, 0, "09:10", "", "P", "A"},
        {"half present in the afternoon", "HLF", 0.5, 0, "13:30", "", "A", "P"},
        {"in exactly at the middle", "HLF", 0.5, 0, "13:00", "", "A", "P"},
        {"missing punch after the middle", "MIS", 0, 0, "14:00", "", "MIS", "P"},
        {"missing punch before it", "MIS", 0, 0, "08:55", "", "P", "MIS"},
        // Worked 09:00 to 12:30: its middle 09:00 + 105 = 10:45, before 13:00.
        {"part-day leave worked in the morning", "H_CL", 1, 0.5, "09:00", "12:30", "P", "CL"},
        // Worked 11:00 to 17:00: middle 11:00 + 180 = 14:00.
        {"part-day leave worked in the afternoon", "H_CL", 1, 0.5, "11:00", "17:00", "CL", "P"},
        {"part-day leave with one punch after the middle", "H_CL", 1, 0.5, "14:00", "", "CL", "P"},
        {"part-day leave without punches", "H_CL", 0, 0.5, "", "", "CL", "A"},
        {"a long status without leave", "ABCDE", 1, 0, "09:00", "17:00", "ABC", "ABC"},
        {"a whole day's leave", "CL", 0, 1, "", "", "CL", "CL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridDay d = shiftDay();
        d.status = c.status;
        d.presentValue = c.present;
        d.leaveAmount = c.leave;
        d.leaveCode = c.leave > 0 ? "CL" : "";
        if (*c.in1)
            d.in1 = at(c.in1);
        if (*c.out2)
            d.out2 = at(c.out2);
        const auto [first, second] = dayHalves(d);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

TEST(DayFormat, TheDaysEighteenColumns)
{
    GridDay d = shiftDay();
    d.in1 = at("08:58");
    d.out1 = at("13:02");
    d.in2 = at("13:31");
    d.out2 = at("18:05");
    d.hoursWorked = 496;
    d.otDuration = 65;
    d.osDuration = 0;
    d.status = "P";
    d.lateArrival = 0;
    d.earlyDeparture = 0;
    d.lunchLateArrival = 29;
    d.lunchEarlyDeparture = 0;
    d.presentValue = 1;
    d.shiftAttended = "G";
    const DayValues v = FormatAttendanceDay(d, 5);
    const QStringList names = dayColumnNames(5);
    ASSERT_EQ(names.size(), 18);
    EXPECT_EQ(names.first(), "D5");
    EXPECT_EQ(names.last(), "SHIFT5");
    QStringList text;
    for (const QVariant& value : v)
        text << value.toString();
    // In the columns' order: D, IN (In1), OUT (Out2), LIN (In2), LOUT (Out1),
    // WORK, OT, OS, STATUS, the halves, LATE, EARLYDEP, LunchLate,
    // LunchEarly, PRE, ABS, SHIFT.
    EXPECT_EQ(text, QStringList({"5", "08:58", "18:05", "13:31", "13:02", "496", "65", "0", "P", "P", "P", "0", "0",
                                 "29", "0", "1", "0", "G"}));
    d.in1 = {};
    EXPECT_EQ(FormatAttendanceDay(d, 5)[1].toString(), "") << "no punch, an empty time";
}

}  // namespace
