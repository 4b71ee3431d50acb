// The roads that compare a stored day with a day or a range of days, over
// days another program wrote as SQL literals: one of them with a time of day
// ("2021-03-03 00:00:00") first, in the middle or last of the road's range,
// or alone in a range of one day; and the same days all written without one.
// Every day is found at either end of its range, whichever way it was stored.
#include "attendance/day_processing_ora.h"
#include "attendance/import_fixture.h"
#include "attendance/leave_application.h"
#include "attendance/off_day_rules.h"
#include "masters/holiday_master.h"
#include "shell/login_filters.h"
#include "support/written_elsewhere.h"

#include <gtest/gtest.h>

namespace {

using namespace attendance;
using attendance::testing::ImportTest;

enum class Place { First, Middle, Last, Alone };

const char* placeName(Place p)
{
    switch (p) {
        case Place::First:
            return "first";
        case Place::Middle:
            return "in the middle";
        case Place::Last:
            return "last";
        case Place::Alone:
            return "alone";
    }
    return "";
}

// The days of a case: three from `first`, or `first` alone; and which of
// them carries a time of day, if any.
struct Days {
    std::vector<QDate> days;
    int timed = -1;

    QDate front() const { return days.front(); }
    QDate back() const { return days.back(); }
    // The day as the other program writes it.
    QString literal(int i) const
    {
        return "'" + days[size_t(i)].toString("yyyy-MM-dd") + (i == timed ? " 00:00:00" : "") + "'";
    }
};

Days daysOf(const QDate& first, Place place, bool timed)
{
    Days d;
    d.days = place == Place::Alone ? std::vector<QDate>{first}
                                   : std::vector<QDate>{first, first.addDays(1), first.addDays(2)};
    if (timed)
        d.timed = place == Place::Middle ? 1 : place == Place::Last ? 2 : 0;
    return d;
}

class DatedRoads : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        if (IsSkipped())
            return;
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
        conn().execute(
            "INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveDescription, LeaveType, IsOffInclude,"
            " IsHolidayInclude, SMIN, SMAX) VALUES ('L01', 'CL', 'CASUAL LEAVE', 'L', 'N', 'N', 0, 0)");
        conn().execute(
            "INSERT INTO tblSetup (SETUPID, ISAUTOABSENT, ISAWA, ISPREWO, PREWO) VALUES ('1', 'Y', 'Y', "
            "'N', 0)");
        setDayProcedures({[](db::Connection&, const QDate&) {}, [](db::Connection&, const QDate&) {}});
    }

    // A paycode of the case's own.
    QString nextCode(const char* road) { return QString("%1%2").arg(road).arg(++cases_, 3, 10, QChar('0')); }

    void timeOfficeEmployee(const QString& code, const QString& company = "C01")
    {
        conn().execute(
            "INSERT INTO tblEmployee (PAYCODE, EMPNAME, COMPANYCODE, DEPARTMENTCODE, ACTIVE) VALUES "
            "(?, ?, ?, 'D01', 'Y')",
            {code, code, company});
        conn().execute("INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT) VALUES (?, 'GEN')", {code});
    }

    // The register's days of an employee, written by the other program with
    // the values given as SQL.
    void registerDays(db::Connection& c, const QString& table, const QString& code, const Days& d,
                      const QString& columns, const std::function<QString(int)>& values)
    {
        QStringList rows;
        for (int i = 0; i < int(d.days.size()); ++i)
            rows << "('" + code + "', " + d.literal(i) + ", " + values(i) + ")";
        test::writeElsewhere(
            c, {"INSERT INTO " + table + " (PAYCODE, DATEOFFICE, " + columns + ") VALUES " + rows.join(", ")});
    }

    void calendarDays(const Days& d)
    {
        conn().execute("DELETE FROM tblcalender");
        QStringList rows;
        for (int i = 0; i < int(d.days.size()); ++i)
            rows << "(" + d.literal(i) + ", 'N', 'N')";
        test::writeElsewhere(conn(), {"INSERT INTO tblcalender (mDate, Proc, NRTCProc) VALUES " + rows.join(", ")});
    }

    QStringList column(const QString& sql, const db::Params& params = {})
    {
        QStringList out;
        for (const db::Row& r : conn().query(sql, params)) {
            QStringList values;
            for (int i = 0; i < r.count(); ++i)
                values << r.text(i).trimmed();
            out << values.join(' ');
        }
        return out;
    }

    static QStringList dayTexts(const std::vector<QDate>& days)
    {
        QStringList out;
        for (const QDate& d : days)
            out << d.toString("dd/MM");
        return out;
    }

private:
    int cases_ = 0;
};

TEST_F(DatedRoads, EveryDayOfARangeIsFoundWhetherItWasStoredWithATimeOfDayOrWithout)
{
    struct Road {
        const char* name;
        std::vector<Place> places;
        // Writes the case's days, runs the road and says what it left.
        std::function<QStringList(Place, bool timed)> run;
        std::function<QStringList(Place)> expected;
    };
    const std::vector<Place> everyPlace{Place::First, Place::Middle, Place::Last, Place::Alone};
    const Road roads[] = {
        {"a leave voucher posts every day of its range", everyPlace,
         [&](Place place, bool timed) {
             const QString code = nextCode("L");
             timeOfficeEmployee(code);
             conn().execute("INSERT INTO tblleaveledger (paycode, lyear, L01, L01_Add) VALUES (?, 2021, 0, 5)", {code});
             const Days d = daysOf({2021, 3, 1}, place, timed);
             registerDays(conn(), "tblTimeRegister", code, d, "SHIFT", [](int) { return QString("'GEN'"); });
             Voucher v;
             v.number = "0000000007";
             v.paycodeFrom = v.paycodeTo = code;
             v.from = d.front();
             v.to = d.back();
             v.leaveField = "L01";
             v.approved = QDate(2021, 2, 27);
             const PostingResult r = postVoucher(conn(), v);
             QStringList out{QString("posted %1").arg(r.daysPosted)};
             for (const Notice& n : r.notices)
                 out << n.text;
             return out + column("SELECT LeaveCode FROM tblTimeRegister WHERE PAYCODE = ? ORDER BY DATEOFFICE", {code});
         },
         [](Place place) {
             return place == Place::Alone ? QStringList{"posted 1", "CL"} : QStringList{"posted 3", "CL", "CL", "CL"};
         }},
        // March 2021 is verified from Monday 1 March to Monday 29 March: an
        // absence, a weekly off and an absence at its start, in its middle
        // and at its end; the weekly off between the absences becomes A1.
        {"verification marks the off day between two absences",
         {Place::First, Place::Middle, Place::Last},
         [&](Place place, bool timed) {
             const QString code = nextCode("V");
             timeOfficeEmployee(code);
             const QDate first = place == Place::First    ? QDate(2021, 3, 1)
                                 : place == Place::Middle ? QDate(2021, 3, 14)
                                                          : QDate(2021, 3, 27);
             const Days d = daysOf(first, place, timed);
             registerDays(conn(), "tblTimeRegister", code, d, "STATUS, ABSENTVALUE, WO_VALUE, ShiftAttended",
                          [](int i) { return i == 1 ? QString("'WO', 0, 1, 'OFF'") : QString("'A', 1, 0, 'GEN'"); });
             reverifyAttendance(conn(), {2021, 3, 10}, db::Fragment::eq("PAYCODE", code));
             return column("SELECT STATUS FROM tblTimeRegister WHERE PAYCODE = ? ORDER BY DATEOFFICE", {code});
         },
         [](Place) {
             return QStringList{"A", "A1", "A"};
         }},
        {"back-date processing processes every day from the day chosen to today", everyPlace,
         [&](Place place, bool timed) {
             const Days d = daysOf({2024, 3, 8}, place, timed);
             calendarDays(d);
             return dayTexts(ProcessBackDaysOra(conn(), d.front(), d.back()).processed);
         },
         [](Place place) {
             return place == Place::Alone ? QStringList{"08/03"} : QStringList{"08/03", "09/03", "10/03"};
         }},
        {"the day processing processes and marks every open day up to today", everyPlace,
         [&](Place place, bool timed) {
             const Days d = daysOf({2024, 3, 8}, place, timed);
             calendarDays(d);
             const DayRun run = RunDayProcessingOra(conn(), d.back());
             return dayTexts(run.processed)
                    << "marked" << column("SELECT Proc, NRTCProc FROM tblcalender ORDER BY mDate");
         },
         [](Place place) {
             return place == Place::Alone ? QStringList{"08/03", "marked", "Y Y"}
                                          : QStringList{"08/03", "09/03", "10/03", "marked", "X Y", "X Y", "Y Y"};
         }},
        // June's 30 days present, or 30 June alone in a range of one day; the
        // employee joined on the range's first day.
        {"the pay run's import counts every present day", everyPlace,
         [&](Place place, bool timed) {
             const QString code = nextCode("I");
             payMaster(code);
             monthRowOf(code);
             Days d;
             if (place == Place::Alone) {
                 d = daysOf({2021, 6, 30}, place, timed);
             } else {
                 for (int i = 1; i <= 30; ++i)
                     d.days.push_back({2021, 6, i});
                 if (timed)
                     d.timed = place == Place::First ? 0 : place == Place::Middle ? 14 : 29;
             }
             // Joined on the range's first day, as the other program wrote it.
             employee(code, d.front());
             test::writeElsewhere(source->conn(), {"INSERT INTO tblEmployee (PAYCODE, DATEOFJOIN) VALUES ('" + code +
                                                   "', " + d.literal(0) + ")"});
             registerDays(source->conn(), timeRegister(), code, d, "PRESENTVALUE", [](int) { return QString("1"); });
             auto s = june(code, code);
             s.dateFrom = d.front();
             s.dateTo = d.back();
             attendance::importAttendance(source->conn(), conn(), s, attendance::ImportOptions::payRun(), today());
             return column("SELECT Presentvalue FROM " + book().payRegister + " WHERE Paycode = ?", {code});
         },
         [](Place place) { return QStringList{place == Place::Alone ? "1" : "30"}; }},
        // The holiday falls on the case's day: 25, 26 or 27 January among
        // the three, or 25 January alone.
        {"saving a holiday marks its day of the register", everyPlace,
         [&](Place place, bool timed) {
             const QString code = nextCode("H");
             const QString company = "C" + code;
             timeOfficeEmployee(code, company);
             const Days d = daysOf({2021, 1, 25}, place, timed);
             registerDays(conn(), "tblTimeRegister", code, d, "SHIFT, ShiftAttended, STATUS, HOLIDAY_VALUE",
                          [](int) { return QString("'G', 'G', 'A', 0"); });
             const QDate holiday = d.days[place == Place::Middle ? 1 : place == Place::Last ? 2 : 0];
             conn().execute("DELETE FROM tblcalander");
             conn().execute("INSERT INTO tblcalander (mDate, nRTCProc) VALUES (?, NULL)",
                            {QDateTime(holiday, QTime(0, 0))});
             masters::saveHoliday(conn(), {holiday.toString("dd/MM/yyyy"), "HOLIDAY", "", ""}, {company}, {"D01"});
             return column("SELECT STATUS FROM tblTimeRegister WHERE PAYCODE = ? ORDER BY DATEOFFICE", {code});
         },
         [](Place place) {
             switch (place) {
                 case Place::First:
                     return QStringList{"HLD", "A", "A"};
                 case Place::Middle:
                     return QStringList{"A", "HLD", "A"};
                 case Place::Last:
                     return QStringList{"A", "A", "HLD"};
                 case Place::Alone:
                     break;
             }
             return QStringList{"HLD"};
         }},
    };
    for (const Road& road : roads)
        for (const Place place : road.places)
            for (const bool timed : {false, true}) {
                SCOPED_TRACE(std::string(road.name) + ", the day " + placeName(place) +
                             (timed ? ", stored with a time of day" : ", stored without a time"));
                try {
                    EXPECT_EQ(road.run(place, timed).join(" | ").toStdString(),
                              road.expected(place).join(" | ").toStdString());
                } catch (const db::Error& e) {
                    ADD_FAILURE() << e.text().toStdString();
                }
            }
}

}  // namespace
