// The roads that compare a stored day with a day or a range of days, over
// days another program wrote as SQL literals: one of them with a time of day
// ("2021-03-03 00:00:00") first, in the middle or last of the road's range,
// or alone in a range of one day; and the same days all written without one.
// Every day is found at either end of its range, whichever way it was stored.
// A road that only compares a stored day with the end of its range has one
// row: that day stored with a time of day, which a plain "<= day" or
// "> day" would take for another day.
#include "attendance/day_processing_ora.h"
#include "attendance/import_fixture.h"
#include "attendance/leave_application.h"
#include "attendance/off_day_rules.h"
#include "masters/holiday_master.h"
#include "payrun/advances.h"
#include "payrun/leave_balance.h"
#include "paysetup/increments.h"
#include "reports/salary_family.h"
#include "settlement/final_month.h"
#include "settlement/full_final.h"
#include "shell/login_filters.h"
#include "shell/report_control.h"
#include "support/db_faults.h"
#include "support/written_elsewhere.h"

#include <gtest/gtest.h>

namespace {

using namespace attendance;
using attendance::testing::ImportTest;

// Where the day stored with a time of day stands among a case's days. Alone also shortens the
// range to one day, so that day is both its first and its last. Some roads use the place for more:
// verification moves its days within the month by it, and the holiday road picks the holiday's day
// by it.
enum class Place { First, Middle, Last, Alone };

// The words go into the trace of a failing case only; no expected result depends on them.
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
    // Reached only by a value outside the enumeration; the switch names all four places and has no
    // default.
    return "";
}

// A day as the other program writes it: with a time of day, or without.
QString dayLiteral(const QDate& day, bool timed)
{
    // The quotes are part of the result, so it can be pasted into a statement as it stands. For 3
    // March 2021 it gives '2021-03-03' or '2021-03-03 00:00:00'. Compared as text, the second
    // sorts after the first but still before '2021-03-04', so ordering by the day holds for a
    // mixture of both.
    return "'" + day.toString("yyyy-MM-dd") + (timed ? " 00:00:00" : "") + "'";
}

// The days of a case: three from `first`, or `first` alone; and which of
// them carries a time of day, if any.
struct Days {
    // In ascending order without gaps, and never empty where the roads use it: front() and back()
    // read it without a test. daysOf fills it with one or three days; the import and
    // continuous-days roads fill it by hand with more.
    std::vector<QDate> days;
    // An index into days. At most one day carries a time; -1 equals no index, so every literal
    // then comes out as a plain day.
    int timed = -1;

    // The two ends are handed to the roads as plain QDate values, with no sign of how the day was
    // stored. The gap between that value and the stored text is what a case tries.
    QDate front() const { return days.front(); }
    QDate back() const { return days.back(); }
    // The index must lie within days; it is not checked.
    QString literal(int i) const { return dayLiteral(days[size_t(i)], i == timed); }
};

// For example, 1 March 2021 with Middle and timed gives 1, 2 and 3 March with timed = 1, so
// literal(1) is '2021-03-02 00:00:00' and the other two are plain. With Alone it gives 1 March by
// itself.
Days daysOf(const QDate& first, Place place, bool timed)
{
    Days d;
    d.days = place == Place::Alone ? std::vector<QDate>{first}
                                   : std::vector<QDate>{first, first.addDays(1), first.addDays(2)};
    // First and Alone both come to index 0. When timed is false the index stays -1, and the place
    // then decides only whether there is one day or three.
    if (timed)
        d.timed = place == Place::Middle ? 1 : place == Place::Last ? 2 : 0;
    return d;
}

// Holds the table of roads and the helpers that write their days. A test runs many cases in one
// database, so most cases keep apart by a paycode of their own, and the roads that read a shared
// calendar empty it before they write to it.
class DatedRoads : public ImportTest {
protected:
    void SetUp() override
    {
        // A skip inside the base SetUp returns from that function only, so it has to be asked for
        // here; without the test, the statements below would run although the base had given up.
        ImportTest::SetUp();
        if (IsSkipped())
            return;
        // With both filters set to all, the login's company and department restrictions leave out
        // no employee of a case. An employee missing from a result is then the work of the road
        // under test.
        shell::g().gstrEmpCompanyFilter = shell::g().gstrEmpDeptFilter = shell::LoginFilterState::all();
        // Casual leave without a limit; sick leave of at most two days on end.
        conn().execute(
            "INSERT INTO tblLeaveMaster (LeaveField, LeaveCode, LeaveDescription, LeaveType, IsOffInclude,"
            " IsHolidayInclude, SMIN, SMAX) VALUES ('L01', 'CL', 'CASUAL LEAVE', 'L', 'N', 'N', 0, 0),"
            " ('L02', 'SL', 'SICK LEAVE', 'L', 'N', 'N', 0, 2)");
        conn().execute(
            "INSERT INTO tblSetup (SETUPID, ISAUTOABSENT, ISAWA, ISPREWO, PREWO) VALUES ('1', 'Y', 'Y', "
            "'N', 0)");
        // The day processing gets two procedures that do nothing, so a day succeeds unless a road
        // puts a refusing pair in their place. What is tested is which days are chosen and how
        // they are marked. dropRefusals sets the same pair again.
        setDayProcedures({[](db::Connection&, const QDate&) {}, [](db::Connection&, const QDate&) {}});
    }

    // A paycode of the case's own.
    QString nextCode(const char* road) { return QString("%1%2").arg(road).arg(++cases_, 3, 10, QChar('0')); }

    // Writes the employee and his shift row, both under the same paycode. The company is a
    // parameter because the holiday road needs one of its own: it saves a holiday for a whole
    // company and then counts that company's holidays.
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
        // All the days go in with one INSERT. The values are asked for by index, so a day can
        // differ from its neighbours, as the weekly off between two absences does. The text is
        // joined in without escaping: the code must hold no quote, and values(i) must match
        // columns in number and order.
        QStringList rows;
        for (int i = 0; i < int(d.days.size()); ++i)
            rows << "('" + code + "', " + d.literal(i) + ", " + values(i) + ")";
        // The day is written as literal SQL and not as a bound parameter, so the stored form is
        // the one the case chose and not the one the program's own binding would give.
        test::writeElsewhere(
            c, {"INSERT INTO " + table + " (PAYCODE, DATEOFFICE, " + columns + ") VALUES " + rows.join(", ")});
    }

    // An employee who joined on `day`, as the other program wrote him.
    static void joinedOn(db::Connection& c, const QString& code, const QString& day)
    {
        // The row holds nothing but the paycode and the joining day, given as a finished SQL
        // literal with its quotes. A road using it can rely on no other column of the employee.
        test::writeElsewhere(c, {"INSERT INTO tblEmployee (PAYCODE, DATEOFJOIN) VALUES ('" + code + "', " + day + ")"});
    }

    // Replaces the whole calendar with the case's days, both marks at 'N', which is how the roads
    // expect to find an open day.
    void calendarDays(const Days& d)
    {
        // The calendar has no paycode to keep cases apart, and RunDayProcessingOra is given only
        // the day to stop at. Days left by an earlier case would be processed too and would appear
        // in the result.
        conn().execute("DELETE FROM tblcalender");
        QStringList rows;
        for (int i = 0; i < int(d.days.size()); ++i)
            rows << "(" + d.literal(i) + ", 'N', 'N')";
        test::writeElsewhere(conn(), {"INSERT INTO tblcalender (mDate, Proc, NRTCProc) VALUES " + rows.join(", ")});
    }

    // Turns a query's answer into one text per row: the values trimmed, so padding does not count,
    // and joined with a space, as in "1 15000 2400". A row whose value is empty still gives an
    // entry, so the number of entries is the number of rows. A query that can return several rows
    // needs an ORDER BY.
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

    // Only day and month are shown; a wrong year would not be seen in the text.
    static QStringList dayTexts(const std::vector<QDate>& days)
    {
        QStringList out;
        for (const QDate& d : days)
            out << d.toString("dd/MM");
        return out;
    }

    // A road over the case's days: what it does, and what it left.
    struct Prepared {
        // Runs the code under test and returns what it reported. It is called after prepare has
        // written the case's rows, and once per case. These functions outlive the locals of
        // prepare, so they capture the code, the days and the voucher by value.
        std::function<QStringList()> road;
        // Reads what the road wrote, so it must be called after it. A road whose own answer says
        // everything returns an empty list here.
        std::function<QStringList()> left;
    };
    // One row of the table both tests walk through. The rows are written as positional lists, so a
    // change in the order of these fields must be followed in roads() and in atTheEnd.
    struct Road {
        const char* name;
        // Verification leaves out Alone because it needs an absence on either side of the off day;
        // the rows made by atTheEnd have Last only.
        std::vector<Place> places;
        // Writes the case's days.
        std::function<Prepared(Place, bool timed)> prepare;
        // What the road returned followed by what it left, as one list. It is not told whether the
        // day was timed: both ways of storing must give the same result.
        std::function<QStringList(Place)> expected;
        // A failure midway, and what the road then leaves of its last day
        // stored with a time of day.
        std::function<void()> fail;
        // "failed" stands for a db::Error that came out of the road, and the entries after it are
        // what left() then reads. For the leave voucher, "failed" and three empty texts mean that
        // the three register rows still have no leave code.
        QStringList afterFailure;
        // Whether the days are stored without a time of day, with one, or
        // both ways.
        std::vector<bool> timings{false, true};
    };

    // A road over a range whose one row stores the day at the range's end
    // with a time of day.
    static Road atTheEnd(const char* name, std::function<Prepared(bool timed)> prepare, const QStringList& expected)
    {
        // The place is dropped, since such a row always puts its day at the end. The two empty
        // braces leave fail and afterFailure unset, which makes the failure test pass the row
        // over, and {true} runs it with the timed day only.
        return {name,
                {Place::Last},
                [prepare](Place, bool timed) { return prepare(timed); },
                [expected](Place) { return expected; },
                {},
                {},
                {true}};
    }

    // Posting the voucher: the days posted and the notices said.
    std::function<QStringList()> posting(const Voucher& v)
    {
        // The voucher is captured by value because it is a local of the prepare function that
        // calls this. The notices follow the count, so a voucher turned down shows its reason, as
        // in "posted 0" and the limit's text.
        return [this, v] {
            const PostingResult r = postVoucher(conn(), v);
            QStringList out{QString("posted %1").arg(r.daysPosted)};
            for (const Notice& n : r.notices)
                out << n.text;
            return out;
        };
    }

    std::vector<Road> roads()
    {
        // With both timings this makes eight cases for a road.
        const std::vector<Place> everyPlace{Place::First, Place::Middle, Place::Last, Place::Alone};
        // Gives back a function and not the rows: the register is read when that function is
        // called, after the road has run. Rows come in the order of their days whichever way one
        // of them was stored.
        const auto registerStatus = [this](const QString& code) {
            return [this, code] {
                return column("SELECT STATUS FROM tblTimeRegister WHERE PAYCODE = ? ORDER BY DATEOFFICE", {code});
            };
        };
        // Also read only when called. A day's two marks come out as one text, such as "X Y".
        const auto calendarMarks = [this] { return column("SELECT Proc, NRTCProc FROM tblcalender ORDER BY mDate"); };
        return {
            {"a leave voucher posts every day of its range", everyPlace,
             [this](Place place, bool timed) {
                 const QString code = nextCode("L");
                 // The employee has to be there with his shift before the voucher is posted, and
                 // the ledger row below credits 5 days, enough for the three that the longest
                 // range takes.
                 timeOfficeEmployee(code);
                 conn().execute("INSERT INTO tblleaveledger (paycode, lyear, L01, L01_Add) VALUES (?, 2021, 0, 5)",
                                {code});
                 const Days d = daysOf({2021, 3, 1}, place, timed);
                 // Only the shift is given, so the leave code starts out empty and a "CL" read
                 // afterwards can only come from the posting.
                 registerDays(conn(), "tblTimeRegister", code, d, "SHIFT", [](int) { return QString("'GEN'"); });
                 Voucher v;
                 v.number = "0000000007";
                 v.paycodeFrom = v.paycodeTo = code;
                 v.from = d.front();
                 v.to = d.back();
                 v.leaveField = "L01";
                 v.approved = QDate(2021, 2, 27);
                 return Prepared{posting(v), [this, code] {
                                     return column(
                                         "SELECT LeaveCode FROM tblTimeRegister WHERE PAYCODE = ? ORDER BY "
                                         "DATEOFFICE",
                                         {code});
                                 }};
             },
             [](Place place) {
                 // The count and the codes are both checked: a last day missed by the range would
                 // give "posted 2" and an empty third code.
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
                 // The place moves the three days and also picks the timed one among them. First
                 // is 1 to 3 March with the 1st timed, Middle is 14 to 16 March with the 15th
                 // timed, and Last is 27 to 29 March with the 29th timed, so First and Last touch
                 // the two ends of the verified range.
                 const QDate first = place == Place::First    ? QDate(2021, 3, 1)
                                     : place == Place::Middle ? QDate(2021, 3, 14)
                                                              : QDate(2021, 3, 27);
                 const Days d = daysOf(first, place, timed);
                 // Index 1 is the weekly off and the days on either side are absences, so the off
                 // day has the two neighbours it needs to become A1.
                 registerDays(
                     conn(), "tblTimeRegister", code, d, "STATUS, ABSENTVALUE, WO_VALUE, ShiftAttended",
                     [](int i) { return i == 1 ? QString("'WO', 0, 1, 'OFF'") : QString("'A', 1, 0, 'GEN'"); });
                 // 10 March is in no case's days. The condition on PAYCODE keeps the run to this
                 // employee, so the registers of earlier cases are not verified again.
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
                 // The last day stands for today, which keeps the case free of the real clock.
                 return Prepared{[this, d] {
                                     const DayRun run = ProcessBackDaysOra(conn(), d.front(), d.back());
                                     // The word "refused" is put in even when nothing was refused.
                                     // It divides the two lists, so a day that moves from one to
                                     // the other changes the text.
                                     return dayTexts(run.processed) << "refused" << dayTexts(run.refused);
                                 },
                                 [] { return QStringList(); }};
             },
             [](Place place) {
                 return place == Place::Alone ? QStringList{"08/03", "refused"}
                                              : QStringList{"08/03", "09/03", "10/03", "refused"};
             },
             [] {
                 // Throws for 10 March, the last of the three days. The road is expected to keep
                 // the error to itself and list that day as refused, with the two before it
                 // processed; so this is the one failing road whose result does not begin with
                 // "failed".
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
                 // Unlike the back-date road this one is given no first day: it has to find the
                 // open days in the calendar itself, up to and including d.back().
                 return Prepared{[this, d] { return dayTexts(RunDayProcessingOra(conn(), d.back()).processed); },
                                 calendarMarks};
             },
             [](Place place) {
                 // The day passed as today ends with 'Y' in Proc, and the open days before it end
                 // with 'X'; NRTCProc becomes 'Y' on both. If the marks cannot be written, all
                 // three days are expected to stay "N N".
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
                     // Alone uses the month's last day, so the range runs from 30 June to 30 June.
                     d = daysOf({2021, 6, 30}, place, timed);
                 } else {
                     // The month is filled by hand because daysOf gives three days at most. The
                     // timed index is 0, 14 or 29, that is 1, 15 or 30 June, and a missed day
                     // would bring the count down to 29.
                     for (int i = 1; i <= 30; ++i)
                         d.days.push_back({2021, 6, i});
                     if (timed)
                         d.timed = place == Place::First ? 0 : place == Place::Middle ? 14 : 29;
                 }
                 // Joined on the range's first day, as the other program
                 // wrote it.
                 employee(code, d.front());
                 // literal(0) carries a time only when the first day is the timed one, at First
                 // and at Alone. In those cases the joining day and the first present day are both
                 // stored with a time, and neither may push the employee or the day out of the
                 // range.
                 joinedOn(source->conn(), code, d.literal(0));
                 registerDays(source->conn(), timeRegister(), code, d, "PRESENTVALUE",
                              [](int) { return QString("1"); });
                 // The selection is narrowed to this employee, and then both ends are set again,
                 // because the Alone case asks for a single day and not the whole month.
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
                         // The imported month has one row for the employee, with the sum of his
                         // present days. When the INSERT is refused no such row may remain, so the
                         // failure's result is "failed" and nothing after it.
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
                 // A company made from the paycode, such as "CH001", has this one employee. The
                 // count of its holidays is then 1, whatever earlier cases saved.
                 const QString company = "C" + code;
                 timeOfficeEmployee(code, company);
                 const Days d = daysOf({2021, 1, 25}, place, timed);
                 registerDays(conn(), "tblTimeRegister", code, d, "SHIFT, ShiftAttended, STATUS, HOLIDAY_VALUE",
                              [](int) { return QString("'G', 'G', 'A', 0"); });
                 // The same choice of index as in daysOf, made again because d.timed is -1 when
                 // the days are stored plain, while the holiday must still fall on the case's day.
                 const QDate holiday = d.days[place == Place::Middle ? 1 : place == Place::Last ? 2 : 0];
                 // This is tblcalander, not the tblcalender that calendarDays fills; the two
                 // differ by one letter. It is emptied so that it holds only the holiday's own
                 // day.
                 conn().execute("DELETE FROM tblcalander");
                 conn().execute("INSERT INTO tblcalander (mDate, nRTCProc) VALUES (?, NULL)",
                                {QDateTime(holiday, QTime(0, 0))});
                 // The holiday is handed over as text in the order day, month, year, unlike the
                 // stored literals. Company and department match those of the employee written
                 // above.
                 return Prepared{[this, holiday, company] {
                                     masters::saveHoliday(conn(), {holiday.toString("dd/MM/yyyy"), "HOLIDAY", "", ""},
                                                          {company}, {"D01"});
                                     return QStringList();
                                 },
                                 [this, code, company, registerStatus] {
                                     // registerStatus(code) builds the reading function and the
                                     // second pair of brackets calls it at once. The count of
                                     // holidays follows the statuses, so a refused register update
                                     // also shows whether the holiday itself was undone: the
                                     // expected count is then 0.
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
                         // Alone leaves the switch for the return below it, since its register has
                         // one day: one status and the count.
                         break;
                 }
                 return QStringList{"HLD", "1"};
             },
             [this] { test::refuseWrites(conn(), "tblTimeRegister", "UPDATE"); },
             QStringList{"failed", "A", "A", "A", "0"}},
            atTheEnd("the leave list lists every day of leave of its range",
                     [this](bool timed) {
                         const QString code = nextCode("E");
                         timeOfficeEmployee(code);
                         const Days d = daysOf({2021, 3, 1}, Place::Last, timed);
                         registerDays(conn(), "tblTimeRegister", code, d, "LeaveCode, LeaveType, LeaveAmount",
                                      [](int) { return QString("'CL', 'L', 1"); });
                         return Prepared{
                             [this, code, d] {
                                 QStringList out;
                                 // Both ends of the employee range are the same code, so only this
                                 // case's leave is listed. A last day missed by the range would
                                 // leave out "03/03 CL".
                                 for (const LeaveDay& l : enteredLeave(conn(), code, code, d.front(), d.back()))
                                     out << l.date.toString("dd/MM") + " " + l.fullDay;
                                 return out;
                             },
                             [] { return QStringList(); }};
                     },
                     {"01/03 CL", "02/03 CL", "03/03 CL"}),
            // Three days of casual leave withdrawn: each day's amount cleared
            // and the three given back to the year's ledger, 3 - 3 = 0.
            atTheEnd("withdrawing leave withdraws every day of its range",
                     [this](bool timed) {
                         const QString code = nextCode("W");
                         timeOfficeEmployee(code);
                         // The ledger starts with 3 days taken, the same three as the register
                         // holds. Had the last day been missed, its amount would stay 1 and the
                         // ledger would end at 3 - 2 = 1.
                         conn().execute(
                             "INSERT INTO tblleaveledger (paycode, lyear, L01, L01_Add) VALUES (?, 2021, 3, 5)",
                             {code});
                         const Days d = daysOf({2021, 3, 1}, Place::Last, timed);
                         registerDays(conn(), "tblTimeRegister", code, d, "LeaveCode, LeaveType, LeaveAmount",
                                      [](int) { return QString("'CL', 'L', 1"); });
                         return Prepared{
                             [this, code, d] {
                                 // withdrawLeave gives a text when it refuses and nothing when it
                                 // succeeds. A refusal would thus show its reason in place of
                                 // "withdrawn".
                                 return QStringList{
                                     withdrawLeave(conn(), code, code, d.front(), d.back()).value_or("withdrawn")};
                             },
                             [this, code] {
                                 return column(
                                            "SELECT LeaveAmount FROM tblTimeRegister WHERE PAYCODE = ? "
                                            "ORDER BY DATEOFFICE",
                                            {code})
                                        << column("SELECT L01 FROM tblleaveledger WHERE paycode = ?", {code});
                             }};
                     },
                     {"withdrawn", "0", "0", "0", "0"}),
            // Sick leave (two days on end at most) asked for 10 March, with
            // sick leave on 9 and 11 March: three days on end. A run around
            // the voucher is judged at the day after it, 12 March, the last
            // of the days read (two either side).
            atTheEnd("the continuous-days limit reads every day around the voucher",
                     [this](bool timed) {
                         const QString code = nextCode("C");
                         timeOfficeEmployee(code);
                         // The 5 days credited leave room for the one day asked for, so the
                         // voucher is turned down for the run of days and not for want of balance.
                         conn().execute(
                             "INSERT INTO tblleaveledger (paycode, lyear, L02, L02_Add) VALUES (?, 2021, 0, 5)",
                             {code});
                         Days d;
                         for (int day = 9; day <= 12; ++day)
                             d.days.push_back({2021, 3, day});
                         // Index 3 is 12 March. It has no leave of its own; it is there because
                         // the run is judged on it, so if it were not read the three days on end
                         // would go unnoticed.
                         d.timed = timed ? 3 : -1;
                         // Indexes 0 and 2 are 9 and 11 March. The voucher's own day, 10 March,
                         // has no leave yet: it joins the two into a run only once the voucher is
                         // counted in.
                         registerDays(conn(), "tblTimeRegister", code, d, "SHIFT, LeaveCode",
                                      [](int i) { return QString(i == 0 || i == 2 ? "'GEN', 'SL'" : "'GEN', NULL"); });
                         Voucher v;
                         v.number = "0000000008";
                         v.paycodeFrom = v.paycodeTo = code;
                         v.from = v.to = QDate(2021, 3, 10);
                         v.leaveField = "L02";
                         v.approved = QDate(2021, 3, 8);
                         return Prepared{posting(v), [] { return QStringList(); }};
                     },
                     {"posted 0", kContinuousLimit}),
            // Joined on the last day of June and took half of it as leave.
            // CL: 8 credited less the half day, 8 - 0.5 = 7.5; no PL type,
            // so no PL balance; one half day in June.
            atTheEnd("the leave balance counts the half days and the joiners of its month",
                     [this](bool timed) {
                         const QString code = nextCode("B");
                         // Alone here gives a single day, although the road's place is Last: the
                         // range is the whole of June and this day is its end. The same literal
                         // serves as the joining day and as the register's day, so both
                         // comparisons are tried at once.
                         const Days d = daysOf({2021, 6, 30}, Place::Alone, timed);
                         joinedOn(conn(), code, d.literal(0));
                         registerDays(conn(), "tblTimeRegister", code, d, "PresentValue, LeaveAmount",
                                      [](int) { return QString("0.5, 0.5"); });
                         conn().execute("INSERT INTO tblleaveledger (paycode, lyear, L01_Add) VALUES (?, 2021, 8)",
                                        {code});
                         return Prepared{
                             [this, code] {
                                 // It takes two connections, and both are given the same database
                                 // here, so the register, the ledger and the balance are all found
                                 // in one place.
                                 payrun::BuildLeaveBalance(conn(), conn(), {2021, 6, 1}, {2021, 6, 30}, code, code, {},
                                                           db::Fragment::all());
                                 return QStringList();
                             },
                             [this, code] {
                                 // The three columns come back as one text, "7.5 0 1": a joiner
                                 // left out would give no row, and a half day left out would
                                 // change the first and last figures.
                                 return column("SELECT BCL, BPL, HDay FROM tblLeaveBalance WHERE Paycode = ?", {code});
                             }};
                     },
                     {"7.5 0 1"}),
            // Leaving on 30 June, present on the 28th, 29th and 30th.
            atTheEnd("a leaver's final month counts every day up to the leaving date",
                     [this](bool timed) {
                         const QString code = nextCode("F");
                         payMaster(code);
                         const Days d = daysOf({2021, 6, 28}, Place::Last, timed);
                         registerDays(conn(), "tblTimeRegister", code, d, "PRESENTVALUE",
                                      [](int) { return QString("1"); });
                         return Prepared{[this, code, d] {
                                             // This is settlement's DATACAPTURE, which takes the
                                             // leaving date; the capture and bonus roads call the
                                             // one in payrun. Were the leaving date itself not
                                             // counted, the present days would come to 2.
                                             return QStringList{settlement::DATACAPTURE(conn(), book(), code, d.back())
                                                                    ? "captured"
                                                                    : "nothing captured"};
                                         },
                                         [this, code] {
                                             return column(
                                                 "SELECT VPRE FROM " + book().payResult + " WHERE PAYCODE = ?", {code});
                                         }};
                     },
                     {"captured", "3"}),
            // Leaving on 1 July: July's advance instalment of 500 is
            // recovered by July's pay; August's 700 is the settlement's.
            atTheEnd("full and final recovers the instalments after the leaving date",
                     [this](bool timed) {
                         const QString code = nextCode("S");
                         // The leaving date is the first of the month, so it equals the day under
                         // which July's instalment is stored. That is what puts the instalment at
                         // the very edge of "after the leaving date".
                         const QDate leaving(2021, 7, 1);
                         employee(code, QDate(2015, 1, 1), leaving);
                         payMaster(code);
                         insert(book().payResult, {{"PAYCODE", code}, {"MON_YEAR", leaving}});
                         // Only July's instalment can carry a time; August's is always plain. If
                         // the timed one were taken for a later day, the advance would come to 500
                         // + 700 = 1200.
                         test::writeElsewhere(
                             conn(), {"INSERT INTO TBLADVANCEDATA (PAYCODE, A_L, IDNO, MON_YEAR, INST_AMT) VALUES ('" +
                                      code + "', 'A', 2021001, " + dayLiteral(leaving, timed) + ", 500), ('" + code +
                                      "', 'A', 2021001, '2021-08-01', 700)"});
                         return Prepared{[this, code, leaving] {
                                             const settlement::ApplyOutcome out = settlement::applySettlement(
                                                 conn(), book(), {code, leaving, leaving, 0, 0, false});
                                             // A refusal is returned as its own text ahead of any
                                             // figure, so that a settlement turned down is not
                                             // read as one with no advance.
                                             if (out.refusal)
                                                 return QStringList{"refused", *out.refusal};
                                             return QStringList{QString("advance %1").arg(out.figures.advance)};
                                         },
                                         [] { return QStringList(); }};
                     },
                     {"advance 700"}),
            // An advance of 3000 in instalments of 1000 from May; 1500 of
            // June's is paid by salary: June opens at 1000 + 1000 = 2000,
            // leaves 2000 - 1500 = 500, and July is rebuilt as one
            // instalment of 500.
            atTheEnd("settling an instalment rewrites its month and rebuilds the later ones",
                     [this](bool timed) {
                         const QString code = nextCode("A");
                         // Must stay the same as the 2021001 written out in the literals below:
                         // settling and reading the schedule both look for the advance by this
                         // number.
                         const qint64 id = 2021001;
                         insert("TBLADVANCE", {{"PAYCODE", code},
                                               {"IDNO", id},
                                               {"A_L", "A"},
                                               {"MON_YEAR", QDate(2021, 5, 1)},
                                               {"ADV_AMT", 3000},
                                               {"INST_AMT", 1000},
                                               {"INSTNO", 3}});
                         // The opening of a row up to its month, shared by the three instalments.
                         // Of these only June's month goes through dayLiteral, since June is the
                         // month being settled.
                         const QString row = "('" + code + "', 'A', 2021001, ";
                         test::writeElsewhere(
                             conn(), {"INSERT INTO TBLADVANCEDATA (PAYCODE, A_L, IDNO, MON_YEAR, "
                                      "INST_AMT, CASH_AMT, BALANCE_AMT) VALUES " +
                                      row + "'2021-05-01', 1000, 0, 2000), " + row + dayLiteral({2021, 6, 1}, timed) +
                                      ", 1000, 0, 1000), " + row + "'2021-07-01', 1000, 0, 0)"});
                         return Prepared{
                             [this, code, id] {
                                 payrun::Settlement s;
                                 s.paycode = code;
                                 s.id = id;
                                 s.month = QDate(2021, 6, 1);
                                 s.by = payrun::SettleBy::Salary;
                                 s.amount = "1500";
                                 return QStringList{payrun::settleAdvance(conn(), s) ? "settled" : "not settled"};
                             },
                             [this, code, id] {
                                 // A schedule row is shown as month, instalment, cash and balance.
                                 // The road's result takes in May as well, which must stay
                                 // untouched at "05/2021 1000 0 2000".
                                 QStringList out;
                                 for (const payrun::ScheduleRow& r :
                                      payrun::advanceSchedule(conn(), code, id, payrun::AdvanceKind::Advance))
                                     out << QString("%1 %2 %3 %4")
                                                .arg(r.month.toString("MM/yyyy"))
                                                .arg(payrun::toRupees(r.instalment))
                                                .arg(payrun::toRupees(r.cash))
                                                .arg(payrun::toRupees(r.balance));
                                 return out;
                             }};
                     },
                     {"settled", "05/2021 1000 0 2000", "06/2021 1500 0 500", "07/2021 500 0 0"}),
            // Joined on the last day of June, present that day.
            atTheEnd("capture takes the employees who joined by the period's last day",
                     [this](bool timed) {
                         const QString code = nextCode("J");
                         payMaster(code);
                         // The joining day is the last day of the period. A comparison that took
                         // the timed text for a later day would leave the employee out, and the
                         // result would be "nothing captured".
                         joinedOn(conn(), code, dayLiteral({2021, 6, 30}, timed));
                         attendance(code, 30, {{"Presentvalue", 1}});
                         return Prepared{
                             [this, code] {
                                 // DATACAPTURE runs inside a transaction that the caller opens and
                                 // commits. The commit here does not depend on its answer, so the
                                 // read that follows sees whatever was written.
                                 db::Transaction tx(conn());
                                 const bool captured = payrun::DATACAPTURE(conn(), june(code, code), false, today());
                                 tx.commit();
                                 return QStringList{captured ? "captured" : "nothing captured"};
                             },
                             [this, code] {
                                 return column("SELECT VPRE FROM " + book().payResult + " WHERE PAYCODE = ?", {code});
                             }};
                     },
                     {"captured", "1"}),
            // June is paid outside the bonus year April 2020 to March 2021,
            // whose 15 present days are March's, stored on its last day: 15
            // reach BONUS_WORKDAYS 15. June's bonus wage 15000 x 0.6 = 9000,
            // capped at 7000: 8.33 % = 583.10 -> 583. (No other row's
            // employee is entitled to a bonus, so the setup it leaves holds
            // no later row's figures.)
            atTheEnd("the bonus counts the present days of every month of the bonus year",
                     [this](bool timed) {
                         const QString code = nextCode("Y");
                         employee(code, QDate(2015, 1, 1));
                         payMaster(code, {{"BONUS_ALLOWED", "Y"}});
                         workedAttendance(code);
                         // The setup row has no paycode, so this changes it for the whole
                         // database. The 15 days asked for are exactly the 15 stored on 31 March:
                         // without that row the employee falls short and the 583 does not come
                         // out.
                         conn().execute("UPDATE pay_setup SET BonusYearFrom = 4, BonusYearTo = 3, BONUS_WORKDAYS = 15");
                         test::writeElsewhere(
                             conn(), {"INSERT INTO " + book().payResult + " (PAYCODE, MON_YEAR, VPRE) VALUES ('" +
                                      code + "', " + dayLiteral({2021, 3, 31}, timed) + ", 15)"});
                         return Prepared{[this, code] {
                                             // June is captured first and then processed, with the
                                             // same selection and in one transaction. The two
                                             // steps return nothing to the test; the bonus is read
                                             // from its table afterwards.
                                             const payrun::RunSelection s = june(code, code);
                                             db::Transaction tx(conn());
                                             payrun::DATACAPTURE(conn(), s, false, today());
                                             payrun::RXDoProcess(conn(), s);
                                             tx.commit();
                                             return QStringList();
                                         },
                                         [this, code] {
                                             return column(
                                                 "SELECT Bonus_Amount FROM " + book().payBonus + " WHERE Paycode = ?",
                                                 {code});
                                         }};
                     },
                     {"583"}),
            // June's row of an employee of a department of his own, and an
            // arrear paid with it (basic 2000 + DA 400 = 2400), both stored
            // on the month's last day.
            atTheEnd(
                "the salary summary sums every month of its range",
                [this](bool timed) {
                    const QString code = nextCode("R");
                    // The digits of the case's number, "057" for a code "R057". No other case has
                    // that department, so its line in the summary covers one employee.
                    const QString department = code.right(3);
                    employee(code, QDate(2015, 1, 1));
                    conn().execute("UPDATE tblEmployee SET DEPARTMENTCODE = ? WHERE PAYCODE = ?", {department, code});
                    payMaster(code);
                    // One literal serves the pay row and the arrear, so both comparisons with the
                    // range's end are tried together. A missed pay row would show in the salary
                    // and a missed arrear in the last figure.
                    const QString day = dayLiteral({2021, 6, 30}, timed);
                    test::writeElsewhere(
                        conn(), {"INSERT INTO " + book().payResult + " (PAYCODE, MON_YEAR, VSALARY) VALUES ('" + code +
                                     "', " + day + ", 15000)",
                                 "INSERT INTO arrear (paycode, mon_year, for_month, arrearbasic_amt, arrearda_amt) "
                                 "VALUES ('" +
                                     code + "', " + day + ", '2021-03-01', 2000, 400)"});
                    // The report is built without a filter on the employee; the reading function
                    // picks out his line by the department.
                    return Prepared{[this] {
                                        reports::RunInputs in;
                                        in.from = QDate(2021, 6, 1);
                                        in.to = QDate(2021, 6, 30);
                                        in.firstPayBook = firstBook;
                                        reports::ReportRun run{conn(), shell::rptPayroll(), in, book(), {}};
                                        reports::buildPaySummary(run, false);
                                        return QStringList();
                                    },
                                    [this, department] {
                                        // The line reads "1 15000 2400": one employee, his salary,
                                        // and the arrear's 2000 + 400 in one sum.
                                        return column(
                                            "SELECT TOTEMPLOYEE, VSALARY, arrear_amt FROM pay_summary WHERE "
                                            "DEPARTMENTCODE = ?",
                                            {department});
                                    }};
                },
                {"1 15000 2400"}),
            // 15000 in the pay master and an increment of 1000 from June's
            // first day: 16000 for June.
            atTheEnd("a month's rates take the increments from its first day",
                     [this](bool timed) {
                         const QString code = nextCode("N");
                         payMaster(code);
                         // The increment applies from the very day asked for. Taken for a later
                         // day because of its time, it would be left out and the rate would stay
                         // at 15000.
                         test::writeElsewhere(
                             conn(), {"INSERT INTO tblIncrement (PAYCODE, APPLICABLEFROM, VBASIC) VALUES ('" + code +
                                      "', " + dayLiteral({2021, 6, 1}, timed) + ", 1000)"});
                         return Prepared{
                             [this, code] {
                                 // payMaster(code) has just written this row, which is why the
                                 // result is used below without asking whether it was found.
                                 const auto master = conn().queryRow(
                                     "SELECT * FROM " + book().payMaster + " WHERE PAYCODE = ?", {code});
                                 return QStringList{QString::number(
                                     paysetup::RatesInForce(conn(), code, *master, {2021, 6, 1}).number("VBASIC"))};
                             },
                             [] { return QStringList(); }};
                     },
                     {"16000"}),
        };
    }

    // Drops the refusing triggers a failure left.
    void dropRefusals()
    {
        // Has to name each table and event that a road's fail refuses; a new failing road with
        // another pair needs a line here, or its trigger stays for the roads after it. The pay
        // register's name comes from the book and is not fixed.
        for (const auto& [table, event] : {std::pair<QString, QString>{"tblleaveledger", "UPDATE"},
                                           {"tblTimeRegister", "UPDATE"},
                                           {"tblcalender", "UPDATE"},
                                           {book().payRegister, "INSERT"}}) {
            // Must be spelled as test::refuseWrites names its triggers, in small letters; with IF
            // EXISTS below, a name that does not match would be passed over in silence.
            const QString trigger = "refuse_" + table.toLower() + "_" + event.toLower();
            // SQLite drops a trigger by its name alone, while the other backend needs the table as
            // well. At most one of the four is there after a failure, hence IF EXISTS.
            conn().execute(conn().backend() == db::Backend::SQLite
                               ? "DROP TRIGGER IF EXISTS " + trigger
                               : "DROP TRIGGER IF EXISTS " + trigger + " ON " + table);
        }
        // The back-date road fails through the procedures and not through a trigger, so they are
        // put back too. The day-processing road that follows it covers the same 8 to 10 March and
        // would otherwise meet the refusal of the 10th.
        setDayProcedures({[](db::Connection&, const QDate&) {}, [](db::Connection&, const QDate&) {}});
    }

private:
    // Raised before it is used, so the first code of a test ends in 001. It runs on over all roads
    // and places, which keeps paycodes apart even when two cases of one road write the same days.
    int cases_ = 0;
};

// All the cases run in one test and one database. They use EXPECT and not ASSERT, so a case that
// fails is reported and the others still run.
TEST_F(DatedRoads, EveryDayOfARangeIsFoundWhetherItWasStoredWithATimeOfDayOrWithout)
{
    for (const Road& road : roads())
        for (const Place place : road.places)
            for (const bool timed : road.timings) {
                // Names the road, the place and the way of storing, since the comparison below has
                // the same line for all of them.
                SCOPED_TRACE(std::string(road.name) + ", the day " + placeName(place) +
                             (timed ? ", stored with a time of day" : ", stored without a time"));
                // An error from the database, in the preparation as well as in the road, fails
                // this case only; uncaught, it would end the test and hide the cases after it.
                try {
                    const Prepared p = road.prepare(place, timed);
                    // The road has to be called in a statement of its own before left(), which
                    // reads what it wrote.
                    QStringList done = p.road();
                    done += p.left();
                    // Joined into one text, a mismatch shows the whole result beside the whole
                    // expectation and not just the first entry that differs.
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
        // The rows made by atTheEnd set no failure.
        if (!road.fail)
            continue;
        SCOPED_TRACE(road.name);
        const Prepared p = road.prepare(Place::Last, true);
        // Set only after the case's rows are written, so that the refusal meets the road's writes
        // and not those of the preparation.
        road.fail();
        QStringList done;
        try {
            done = p.road();
        } catch (const db::Error& e) {
            // Another error would also become "failed" below and could pass for the expected one,
            // so its text is checked here for the words of the refusal.
            EXPECT_TRUE(e.text().contains("refused by the test")) << e.text().toStdString();
            done = {"failed"};
        }
        // Read after the failure as well: for the roads that throw, this is the proof that the
        // days are as they were before the road ran.
        done += p.left();
        EXPECT_EQ(done.join(" | ").toStdString(), road.afterFailure.join(" | ").toStdString());
        // Needed before the next road is prepared, because verification and the holiday road
        // refuse the same updates of the register and others would write to a refused table. A
        // failed EXPECT above does not keep it from running.
        dropRefusals();
    }
}

}  // namespace
