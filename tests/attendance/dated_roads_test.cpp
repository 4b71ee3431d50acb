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
#include "support/db_faults.h"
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

    // A road over the case's days: what it does, and what it left.
    struct Prepared {
        std::function<QStringList()> road;
        std::function<QStringList()> left;
    };
    struct Road {
        const char* name;
        std::vector<Place> places;
        // Writes the case's days.
        std::function<Prepared(Place, bool timed)> prepare;
        std::function<QStringList(Place)> expected;
        // A failure midway, and what the road then leaves of its last day
        // stored with a time of day.
        std::function<void()> fail;
        QStringList afterFailure;
    };

    std::vector<Road> roads()
    {
        const std::vector<Place> everyPlace{Place::First, Place::Middle, Place::Last, Place::Alone};
        const auto registerStatus = [this](const QString& code) {
            return [this, code] {
                return column("SELECT STATUS FROM tblTimeRegister WHERE PAYCODE = ? ORDER BY DATEOFFICE", {code});
            };
        };
        const auto calendarMarks = [this] { return column("SELECT Proc, NRTCProc FROM tblcalender ORDER BY mDate"); };
        return {
            {"a leave voucher posts every day of its range", everyPlace,
             [this](Place place, bool timed) {
                 const QString code = nextCode("L");
                 timeOfficeEmployee(code);
                 conn().execute("INSERT INTO tblleaveledger (paycode, lyear, L01, L01_Add) VALUES (?, 2021, 0, 5)",
                                {code});
                 const Days d = daysOf({2021, 3, 1}, place, timed);
                 registerDays(conn(), "tblTimeRegister", code, d, "SHIFT", [](int) { return QString("'GEN'"); });
                 Voucher v;
                 v.number = "0000000007";
                 v.paycodeFrom = v.paycodeTo = code;
                 v.from = d.front();
                 v.to = d.back();
                 v.leaveField = "L01";
                 v.approved = QDate(2021, 2, 27);
                 return Prepared{[this, v] {
                                     const PostingResult r = postVoucher(conn(), v);
                                     QStringList out{QString("posted %1").arg(r.daysPosted)};
                                     for (const Notice& n : r.notices)
                                         out << n.text;
                                     return out;
                                 },
                                 [this, code] {
                                     return column(
                                         "SELECT LeaveCode FROM tblTimeRegister WHERE PAYCODE = ? ORDER BY "
                                         "DATEOFFICE",
                                         {code});
                                 }};
             },
             [](Place place) {
                 return place == Place::Alone ? QStringList{"posted 1", "CL"}
                                              : QStringList{"posted 3", "CL", "CL", "CL"};
             },
             [this] { test::refuseWrites(conn(), "tblleaveledger", "UPDATE"); }, QStringList{"failed", "", "", ""}},
            // March 2021 is verified from Monday 1 March to Monday 29 March:
            // an absence, a weekly off and an absence at its start, in its
            // middle and at its end; the weekly off between the absences
            // becomes A1.
            {"verification marks the off day between two absences",
             {Place::First, Place::Middle, Place::Last},
             [this, registerStatus](Place place, bool timed) {
                 const QString code = nextCode("V");
                 timeOfficeEmployee(code);
                 const QDate first = place == Place::First    ? QDate(2021, 3, 1)
                                     : place == Place::Middle ? QDate(2021, 3, 14)
                                                              : QDate(2021, 3, 27);
                 const Days d = daysOf(first, place, timed);
                 registerDays(
                     conn(), "tblTimeRegister", code, d, "STATUS, ABSENTVALUE, WO_VALUE, ShiftAttended",
                     [](int i) { return i == 1 ? QString("'WO', 0, 1, 'OFF'") : QString("'A', 1, 0, 'GEN'"); });
                 return Prepared{[this, code] {
                                     reverifyAttendance(conn(), {2021, 3, 10}, db::Fragment::eq("PAYCODE", code));
                                     return QStringList();
                                 },
                                 registerStatus(code)};
             },
             [](Place) {
                 return QStringList{"A", "A1", "A"};
             },
             [this] { test::refuseWrites(conn(), "tblTimeRegister", "UPDATE"); },
             QStringList{"failed", "A", "WO", "A"}},
            // The failure: the day procedures refuse the last day.
            {"back-date processing processes every day from the day chosen to today", everyPlace,
             [this](Place place, bool timed) {
                 const Days d = daysOf({2024, 3, 8}, place, timed);
                 calendarDays(d);
                 return Prepared{[this, d] {
                                     const DayRun run = ProcessBackDaysOra(conn(), d.front(), d.back());
                                     return dayTexts(run.processed) << "refused" << dayTexts(run.refused);
                                 },
                                 [] { return QStringList(); }};
             },
             [](Place place) {
                 return place == Place::Alone ? QStringList{"08/03", "refused"}
                                              : QStringList{"08/03", "09/03", "10/03", "refused"};
             },
             [] {
                 setDayProcedures({[](db::Connection&, const QDate& day) {
                                       if (day == QDate(2024, 3, 10))
                                           throw db::Error("refused by the test");
                                   },
                                   [](db::Connection&, const QDate&) {}});
             },
             QStringList{"08/03", "09/03", "refused", "10/03"}},
            // The failure: the calendar refuses its marks.
            {"the day processing processes and marks every open day up to today", everyPlace,
             [this, calendarMarks](Place place, bool timed) {
                 const Days d = daysOf({2024, 3, 8}, place, timed);
                 calendarDays(d);
                 return Prepared{[this, d] { return dayTexts(RunDayProcessingOra(conn(), d.back()).processed); },
                                 calendarMarks};
             },
             [](Place place) {
                 return place == Place::Alone ? QStringList{"08/03", "Y Y"}
                                              : QStringList{"08/03", "09/03", "10/03", "X Y", "X Y", "Y Y"};
             },
             [this] { test::refuseWrites(conn(), "tblcalender", "UPDATE"); },
             QStringList{"failed", "N N", "N N", "N N"}},
            // June's 30 days present, or 30 June alone in a range of one
            // day; the employee joined on the range's first day.
            {"the pay run's import counts every present day", everyPlace,
             [this](Place place, bool timed) {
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
                 // Joined on the range's first day, as the other program
                 // wrote it.
                 employee(code, d.front());
                 test::writeElsewhere(source->conn(), {"INSERT INTO tblEmployee (PAYCODE, DATEOFJOIN) VALUES ('" +
                                                       code + "', " + d.literal(0) + ")"});
                 registerDays(source->conn(), timeRegister(), code, d, "PRESENTVALUE",
                              [](int) { return QString("1"); });
                 auto s = june(code, code);
                 s.dateFrom = d.front();
                 s.dateTo = d.back();
                 return Prepared{
                     [this, s] {
                         attendance::importAttendance(source->conn(), conn(), s, attendance::ImportOptions::payRun(),
                                                      today());
                         return QStringList();
                     },
                     [this, code] {
                         return column("SELECT Presentvalue FROM " + book().payRegister + " WHERE Paycode = ?", {code});
                     }};
             },
             [](Place place) { return QStringList{place == Place::Alone ? "1" : "30"}; },
             [this] { test::refuseWrites(conn(), book().payRegister, "INSERT"); }, QStringList{"failed"}},
            // The holiday falls on the case's day: 25, 26 or 27 January among
            // the three, or 25 January alone.
            {"saving a holiday marks its day of the register", everyPlace,
             [this, registerStatus](Place place, bool timed) {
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
                 return Prepared{[this, holiday, company] {
                                     masters::saveHoliday(conn(), {holiday.toString("dd/MM/yyyy"), "HOLIDAY", "", ""},
                                                          {company}, {"D01"});
                                     return QStringList();
                                 },
                                 [this, code, company, registerStatus] {
                                     return registerStatus(code)()
                                            << column("SELECT COUNT(*) FROM Holiday WHERE CompanyCode = ?", {company});
                                 }};
             },
             [](Place place) {
                 switch (place) {
                     case Place::First:
                         return QStringList{"HLD", "A", "A", "1"};
                     case Place::Middle:
                         return QStringList{"A", "HLD", "A", "1"};
                     case Place::Last:
                         return QStringList{"A", "A", "HLD", "1"};
                     case Place::Alone:
                         break;
                 }
                 return QStringList{"HLD", "1"};
             },
             [this] { test::refuseWrites(conn(), "tblTimeRegister", "UPDATE"); },
             QStringList{"failed", "A", "A", "A", "0"}},
        };
    }

    // Drops the refusing triggers a failure left.
    void dropRefusals()
    {
        for (const auto& [table, event] : {std::pair<QString, QString>{"tblleaveledger", "UPDATE"},
                                           {"tblTimeRegister", "UPDATE"},
                                           {"tblcalender", "UPDATE"},
                                           {book().payRegister, "INSERT"}}) {
            const QString trigger = "refuse_" + table.toLower() + "_" + event.toLower();
            conn().execute(conn().backend() == db::Backend::SQLite
                               ? "DROP TRIGGER IF EXISTS " + trigger
                               : "DROP TRIGGER IF EXISTS " + trigger + " ON " + table);
        }
        setDayProcedures({[](db::Connection&, const QDate&) {}, [](db::Connection&, const QDate&) {}});
    }

private:
    int cases_ = 0;
};

TEST_F(DatedRoads, EveryDayOfARangeIsFoundWhetherItWasStoredWithATimeOfDayOrWithout)
{
    for (const Road& road : roads())
        for (const Place place : road.places)
            for (const bool timed : {false, true}) {
                SCOPED_TRACE(std::string(road.name) + ", the day " + placeName(place) +
                             (timed ? ", stored with a time of day" : ", stored without a time"));
                try {
                    const Prepared p = road.prepare(place, timed);
                    QStringList done = p.road();
                    done += p.left();
                    EXPECT_EQ(done.join(" | ").toStdString(), road.expected(place).join(" | ").toStdString());
                } catch (const db::Error& e) {
                    ADD_FAILURE() << e.text().toStdString();
                }
            }
}

// Each road failing midway over a range whose last day was stored with a
// time of day: what it wrote is undone, or the day it could not process is
// said and left open.
TEST_F(DatedRoads, AFailureMidwayLeavesTheDaysAsTheyWere)
{
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        const Prepared p = road.prepare(Place::Last, true);
        road.fail();
        QStringList done;
        try {
            done = p.road();
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.text().contains("refused by the test")) << e.text().toStdString();
            done = {"failed"};
        }
        done += p.left();
        EXPECT_EQ(done.join(" | ").toStdString(), road.afterFailure.join(" | ").toStdString());
        dropRefusals();
    }
}

}  // namespace
