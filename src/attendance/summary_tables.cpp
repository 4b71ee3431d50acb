/*
 * Fills the session's attendance work tables from the daily register and the raw punches. Each
 * operation runs inside shown, which turns a db::Error into a message and false, and writes in one
 * transaction that an error leaves uncommitted. The source rows arrive ordered by employee, so
 * each builder keeps one open group or record, writes it when the key changes and once more after
 * the last row; without that order an employee would be split over several records.
 * CreateRunTimeTable has to run before FillRunTimePunches, which only adds rows.
 */
#include "attendance/summary_tables.h"

#include "attendance/day_format.h"
#include "attendance/register_reading.h"
#include "attendance/schema.h"
#include "platform/db/same_session.h"
#include "platform/db/statement.h"
#include "platform/db/work_table.h"
#include "platform/ui/messages.h"
#include "shell/globals.h"
#include "shell/helpers.h"

#include <QHash>
#include <QLocale>
#include <functional>
#include <optional>

namespace attendance {
namespace {

// Paycodes are compared and looked up in this form, so " a12 " and "A12" count as one employee.
QString key(const QString& code)
{
    return code.trimmed().toUpper();
}

bool same(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The bulk inserts take their column list from here, so the values of a record must follow the
// order in which the schema declares the columns.
QStringList columnNames(const db::Table& t)
{
    QStringList names;
    for (const db::Column& c : t.columns)
        names << c.name;
    return names;
}

// Runs one operation: a database failure is shown with the driver's text.
bool shown(const std::function<bool()>& operation)
{
    try {
        return operation();
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        return false;
    }
}

bool noData()
{
    ui::msgBox(kNoData);
    return false;
}

// The register days of a period, forward, in the columns the grid reads;
// dates and times as text (register_reading.h).
QString gridColumns()
{
    return "PAYCODE, " + asText("DATEOFFICE") + ", SHIFT, ShiftAttended, " + asText("ShiftStartTime") + ", " +
           asText("ShiftEndTime") + ", " + asText("In1") + ", " + asText("Out1") + ", " + asText("In2") + ", " +
           asText("Out2") +
           ", HOURSWORKED, OTDURATION, OSDuration, OtAmount, LATEARRIVAL, EARLYDEPARTURE, LunchLateArrival, "
           "LunchEarlyDeparture, ExcLunchHours, PRESENTVALUE, ABSENTVALUE, HOLIDAY_VALUE, WO_VALUE, LEAVEVALUE, "
           "STATUS, LeaveCode, LeaveAmount";
}
// Positions of the columns selected by gridColumns(), in the same order. Rows are read by these
// indexes, so a column added or moved there has to be added or moved here as well, or the later
// fields are read from the wrong column.
enum GridColumn {
    cPaycode,
    cDate,
    cShift,
    cShiftAttended,
    cShiftStart,
    cShiftEnd,
    cIn1,
    cOut1,
    cIn2,
    cOut2,
    cWorked,
    cOt,
    cOs,
    cOtAmount,
    cLate,
    cEarly,
    cLunchLate,
    cLunchEarly,
    cExcLunch,
    cPresent,
    cAbsent,
    cHoliday,
    cWo,
    cLeaveValue,
    cStatus,
    cLeaveCode,
    cLeaveAmount
};

// The text is read first; only when it does not give a valid stamp is the driver's own value
// converted. Null gives an empty Stamp.
Stamp timeOrNone(const db::RowView& r, int i)
{
    if (r.isNull(i))
        return {};
    const QString text = r.text(i);
    const Stamp t{dayOfText(text), secondOfText(text)};
    return t.valid() ? t : Stamp::of(db::toDateTime(r.value(i)));
}

// Null stays an empty QVariant, which keeps a duration that was never stored apart from a stored
// 0.
QVariant minutesAsStored(const db::RowView& r, int i)
{
    return r.isNull(i) ? QVariant() : QVariant(r.integer64(i));
}

GridDay gridDay(const db::RowView& r)
{
    GridDay d;
    const QString day = r.text(cDate);
    d.dateOffice = dayOfText(day);
    if (!d.dateOffice.isValid())
        d.dateOffice = db::toDate(r.value(cDate));
    d.shift = r.text(cShift);
    d.shiftAttended = r.text(cShiftAttended);
    d.shiftStart = timeOrNone(r, cShiftStart);
    d.shiftEnd = timeOrNone(r, cShiftEnd);
    d.in1 = timeOrNone(r, cIn1);
    d.out1 = timeOrNone(r, cOut1);
    d.in2 = timeOrNone(r, cIn2);
    d.out2 = timeOrNone(r, cOut2);
    d.hoursWorked = minutesAsStored(r, cWorked);
    d.otDuration = minutesAsStored(r, cOt);
    d.osDuration = minutesAsStored(r, cOs);
    d.status = r.text(cStatus);
    d.lateArrival = minutesAsStored(r, cLate);
    d.earlyDeparture = minutesAsStored(r, cEarly);
    d.lunchLateArrival = minutesAsStored(r, cLunchLate);
    d.lunchEarlyDeparture = minutesAsStored(r, cLunchEarly);
    d.presentValue = r.number(cPresent);
    d.absentValue = r.number(cAbsent);
    d.holidayValue = r.number(cHoliday);
    d.leaveAmount = r.number(cLeaveAmount);
    d.leaveCode = r.text(cLeaveCode);
    return d;
}

// One employee's two grid records and the period's totals.
class GridEmployee {
public:
    // The two widths are the column counts of mGen1 and mGen2. The fixed indexes used below need
    // at least 288 columns in the first record and 296 in the second.
    GridEmployee(int columns1, int columns2) : first_(columns1), second_(columns2) {}

    // Has to be called before the first add for an employee. Both records are cleared, so the days
    // after the employee's last register day stay null and nothing of the previous employee
    // remains.
    void start(const QString& paycode)
    {
        std::fill(first_.begin(), first_.end(), QVariant());
        std::fill(second_.begin(), second_.end(), QVariant());
        first_[0] = second_[0] = paycode;
        next_ = 1;
        t_ = Totals{};
    }

    // Takes the employee's rows in date order. The slot is chosen by the day of the month alone,
    // so the period should stay within one month: 5 March and 5 April would share a slot, the
    // later one overwriting the earlier, while the totals would count both.
    void add(const db::RowView& r)
    {
        const GridDay d = gridDay(r);
        const int day = d.dateOffice.day();
        ++t_.days;
        // The days without a register row carry their number alone.
        for (; next_ < day; ++next_)
            slot(next_)[0] = QString::number(next_);
        const DayValues values = FormatAttendanceDay(d, day);
        QVariant* target = slot(day);
        for (int i = 0; i < int(values.size()); ++i)
            target[i] = values[i];

        t_.present += d.presentValue;
        t_.absent += d.absentValue;
        t_.leave += r.number(cLeaveValue);
        // Holidays and weekly offs share one total.
        t_.off += d.holidayValue + r.number(cWo);
        const qint64 late = r.integer64(cLate), early = r.integer64(cEarly);
        const qint64 lunchLate = r.integer64(cLunchLate), lunchEarly = r.integer64(cLunchEarly);
        const qint64 excess = r.integer64(cExcLunch);
        t_.late += late;
        t_.early += early;
        t_.lunchLate += lunchLate;
        t_.lunchEarly += lunchEarly;
        t_.excess += excess;
        // The comparison adds 1 for a day with minutes above zero, so lateDays counts days where
        // late sums minutes. Late minutes of 10, 0 and 5 give late 15 and lateDays 2.
        t_.lateDays += late > 0;
        t_.earlyDays += early > 0;
        t_.lunchLateDays += lunchLate > 0;
        t_.lunchEarlyDays += lunchEarly > 0;
        t_.excessDays += excess > 0;
        t_.ot += r.integer64(cOt);
        t_.os += r.integer64(cOs);
        t_.otAmount += r.number(cOtAmount);
        // These four totals add up LeaveAmount by leave code. Leave under another code appears in
        // none of them, but its LEAVEVALUE is still part of the leave total above.
        const QString code = d.leaveCode.trimmed().toUpper();
        if (code == QLatin1String("CL"))
            t_.cl += d.leaveAmount;
        else if (code == QLatin1String("EL"))
            t_.el += d.leaveAmount;
        else if (code == QLatin1String("ML"))
            t_.ml += d.leaveAmount;
        else if (code == QLatin1String("PL"))
            t_.pl += d.leaveAmount;
    }

    void finish(db::BulkInsert& first, db::BulkInsert& second, const QString& from, const QString& to)
    {
        // The paycode and fifteen days of eighteen columns fill indexes 0 to 270, so the totals
        // start at 271 and the seventeenth value, the end of the period, lands at 287. The list
        // has to keep the order of the columns in mGenTable(1).
        int i = 1 + 15 * 18;
        for (const QVariant& v :
             {QVariant(t_.present), QVariant(t_.absent), QVariant(t_.leave), QVariant(t_.off), QVariant(t_.days),
              QVariant(t_.late), QVariant(t_.early), QVariant(t_.lunchLate), QVariant(t_.lunchEarly),
              QVariant(t_.excess), QVariant(t_.lateDays), QVariant(t_.earlyDays), QVariant(t_.lunchLateDays),
              QVariant(t_.lunchEarlyDays), QVariant(t_.excessDays), QVariant(from), QVariant(to)})
            first_[i++] = v;
        // The second record has room for sixteen days, so its seven totals run from index 289 to
        // 295.
        i = 1 + 16 * 18;
        for (const QVariant& v : {QVariant(t_.ot), QVariant(t_.os), QVariant(t_.otAmount), QVariant(t_.cl),
                                  QVariant(t_.el), QVariant(t_.ml), QVariant(t_.pl)})
            second_[i++] = v;
        first.add(first_);
        second.add(second_);
    }

private:
    // The first of the day's eighteen columns.
    QVariant* slot(int day) { return day < 16 ? &first_[1 + (day - 1) * 18] : &second_[1 + (day - 16) * 18]; }

    struct Totals {
        double present = 0, absent = 0, leave = 0, off = 0, otAmount = 0, cl = 0, el = 0, ml = 0, pl = 0;
        qint64 days = 0, late = 0, early = 0, lunchLate = 0, lunchEarly = 0, excess = 0, ot = 0, os = 0;
        qint64 lateDays = 0, earlyDays = 0, lunchLateDays = 0, lunchEarlyDays = 0, excessDays = 0;
    };
    db::Params first_, second_;
    int next_ = 1;
    Totals t_;
};

// Joins the manual mark and the first letter of the direction with a dash, a space standing for
// either one that is absent: "y" and "In" give "M-I", "N" and an empty direction give " - ".
QString punchMark(const QString& manual, const QString& inOut)
{
    const QString direction = inOut.trimmed();
    return QString(same(manual, QStringLiteral("Y")) ? u'M' : u' ') + u'-' +
           (direction.isEmpty() ? QChar(u' ') : direction.at(0));
}

}  // namespace

QString periodText(const QDate& day)
{
    // The C locale keeps the month names in English whatever language the workstation is set to.
    return QLocale::c().toString(day, QStringLiteral("dd/MMM/yyyy"));
}

bool BuildShiftAttendance(db::Connection& c, const QDate& from, const QDate& to)
{
    // The outcome is kept outside the operation and its message shown after it returns, so the
    // transaction has already ended while the message box waits for the user.
    enum Outcome { Filled, NoDays, NotEmpty };
    Outcome outcome = Filled;
    const bool done = shown([&] {
        const db::Table table = mShiftAttendanceTable();
        // Declared before the transaction and therefore released after it. The work table belongs
        // to one database session, so the emptying, filling and committing all have to happen on
        // that session.
        const db::SameSession sameSession(c);
        db::useSessionTable(c, table);
        db::Transaction tx(c);
        c.execute("DELETE FROM mShiftAttendance");
        // Makes sure the delete really emptied the table. If a row is left, the return leaves the
        // transaction uncommitted and kWorkTableFailed is shown below.
        if (c.exists("SELECT 1 FROM mShiftAttendance")) {
            outcome = NotEmpty;
            return false;
        }
        const QString fromText = periodText(from), toText = periodText(to);
        db::BulkInsert insert(c, table.name, columnNames(table));
        // The output row being summed. shift is the text written out and stays as first read; key
        // is what the following rows are matched against and can change to OFF.
        struct Group {
            QString paycode, key, shift;
            double present = 0, absent = 0, leave = 0, off = 0, otAmount = 0;
            qint64 ot = 0;
        };
        // Empty until the first register row arrives, which is also how a period without days is
        // recognised after the query.
        std::optional<Group> group;
        const auto finishGroup = [&] {
            if (!group)
                return;
            // Overtime is added up as a plain number and converted to its text form once, when the
            // group is complete.
            insert.add({group->paycode, fromText, toText, group->shift, group->present, group->absent, group->leave,
                        group->off, shell::MinutesToHourMin(QString::number(group->ot)), group->otAmount});
        };
        const db::Fragment period = db::Fragment::inDays("DATEOFFICE", from, to);
        c.each(
            "SELECT PAYCODE, ShiftAttended, PRESENTVALUE, ABSENTVALUE, LEAVEVALUE, HOLIDAY_VALUE, WO_VALUE, "
            "OTDURATION, OtAmount FROM tblTimeRegister WHERE " +
                period.sql + " ORDER BY PAYCODE, ShiftAttended, DATEOFFICE",
            period.params, [&](const db::RowView& r) {
                const QString paycode = r.text(0), shift = r.text(1).trimmed();
                bool joins = false;
                // For one employee's rows A, G, OFF, OFF, S the first OFF turns the key of G into
                // OFF and joins it, the second matches that key, and S opens a new group, giving
                // the rows A, G and S. An employee whose first row is OFF gets a row named OFF,
                // because the open group then belongs to someone else.
                if (group && key(group->paycode) == key(paycode)) {
                    // The weekly offs that follow a shift in this order
                    // count in that shift's row.
                    if (same(shift, QStringLiteral("OFF")))
                        group->key = QStringLiteral("OFF");
                    joins = same(shift, group->key);
                }
                if (!joins) {
                    finishGroup();
                    group = Group{paycode, shift, shift};
                }
                group->present += r.number(2);
                group->absent += r.number(3);
                group->leave += r.number(4);
                group->off += r.number(5) + r.number(6);
                group->ot += r.integer64(7);
                group->otAmount += r.number(8);
            });
        if (!group) {
            tx.commit();  // the table stays emptied
            outcome = NoDays;
            return false;
        }
        finishGroup();
        // Rows still held by the bulk insert have to reach the table before the commit, or they
        // would not be part of this transaction.
        insert.flush();
        tx.commit();
        return true;
    });
    if (outcome == NoDays)
        noData();
    else if (outcome == NotEmpty)
        ui::msgBox(kWorkTableFailed, ui::Buttons::Ok, ui::Icon::Critical, ui::kPayrollTitle);
    return done;
}

bool BuildAttendanceGrid(db::Connection& c, const QDate& from, const QDate& to)
{
    bool none = false;
    const bool done = shown([&] {
        const db::Fragment period = db::Fragment::inDays("DATEOFFICE", from, to);
        // Asked before anything is deleted, so an empty period keeps the previous grid, whereas
        // BuildShiftAttendance commits its emptied table in that case.
        if (!c.exists("SELECT 1 FROM tblTimeRegister WHERE " + period.sql, period.params)) {
            none = true;
            return false;
        }
        const db::Table first = mGenTable(1), second = mGenTable(2);
        const db::SameSession sameSession(c);
        db::useSessionTable(c, first);
        db::useSessionTable(c, second);
        db::Transaction tx(c);
        c.execute("DELETE FROM mGen1");
        c.execute("DELETE FROM mGen2");
        db::BulkInsert insertFirst(c, first.name, columnNames(first));
        db::BulkInsert insertSecond(c, second.name, columnNames(second));
        const QString fromText = periodText(from), toText = periodText(to);
        // One object serves all employees in turn: start, an add for each day, then finish.
        // Calling start again without finish would lose the employee just gathered.
        GridEmployee employee(int(first.columns.size()), int(second.columns.size()));
        QString current;
        // Tells "no employee yet" apart from an employee with an empty paycode, whose key would
        // equal the initial value of current.
        bool started = false;
        c.each(
            "SELECT " + gridColumns() + " FROM tblTimeRegister WHERE " + period.sql + " ORDER BY PAYCODE, DATEOFFICE",
            period.params, [&](const db::RowView& r) {
                const QString paycode = r.text(cPaycode);
                QString k = key(paycode);
                if (!started || k != current) {
                    if (started)
                        employee.finish(insertFirst, insertSecond, fromText, toText);
                    employee.start(paycode);
                    current = std::move(k);
                    started = true;
                }
                employee.add(r);
            });
        if (started)
            employee.finish(insertFirst, insertSecond, fromText, toText);
        insertFirst.flush();
        insertSecond.flush();
        tx.commit();
        return true;
    });
    if (none)
        noData();
    return done;
}

bool CreateRunTimeTable(db::Connection& c)
{
    return shown([&] {
        // A table name cannot be a bound parameter, so it is joined into the SQL text below.
        // runTimePunchTable checks it first, and a name it refuses ends the operation before any
        // statement has run.
        const db::Table table = runTimePunchTable(shell::g().gstrRunTimeMTable);
        db::Transaction tx(c);
        // Only this session's own table goes, never a shared one of the name.
        const QString own =
            c.backend() == db::Backend::PostgreSQL ? QStringLiteral("pg_temp.") : QStringLiteral("temp.");
        c.execute("DROP TABLE IF EXISTS " + own + table.name);
        // Has to follow the drop; in the other order the newly made table would be the one
        // removed.
        db::useSessionTable(c, table);
        tx.commit();
        return true;
    });
}

// The period runs from midnight of the first day up to, but not including, midnight after the
// last, so a punch at 23:59:59 on the last day counts. Nothing is deleted here: a second run over
// the same days adds their records again.
bool FillRunTimePunches(db::Connection& c, const QDate& from, const QDate& to)
{
    return shown([&] {
        const db::Table table = runTimePunchTable(shell::g().gstrRunTimeMTable);
        struct Employee {
            QString paycode, card, name, company, department, category;
        };
        db::Transaction tx(c);
        // Holds the employees in memory by key, so the punches need one query and no lookup in the
        // database for each punch. If two employee rows share a key, the one read later replaces
        // the earlier.
        QHash<QString, Employee> employees;
        c.each("SELECT PAYCODE, PRESENTCARDNO, EMPNAME, COMPANYCODE, DEPARTMENTCODE, CAT FROM tblEmployee", {},
               [&](const db::RowView& r) {
                   employees.insert(key(r.text(0)), {r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5)});
               });
        db::BulkInsert insert(c, table.name,
                              {"PAYCODE", "CARDNO", "EMPNAME", "PUNCH1", "PUNCH2", "PUNCH3", "PUNCH4", "DATEOFFICE",
                               "PUNCH1M", "PUNCH2M", "PUNCH3M", "PUNCH4M", "COMPANYCODE", "DEPARTMENTCODE", "CAT"});
        db::Params record;
        int filled = 0;
        QString currentKey;
        QDate currentDay;
        // Writes the open record only if it holds a punch, so the call made before the very first
        // record adds nothing.
        const auto save = [&] {
            if (filled > 0)
                insert.add(record);
            filled = 0;
        };
        // The period's punches once, in the order of the employees and
        // their days.
        c.each(
            "SELECT PAYCODE, OfficePunch, IsManual, inout FROM MachineRawPunch WHERE OfficePunch >= ? AND "
            "OfficePunch < ? ORDER BY PAYCODE, OfficePunch",
            {QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))}, [&](const db::RowView& r) {
                QString k = key(r.text(0));
                // Punches whose paycode is not in tblEmployee are passed over and leave the open
                // record as it is.
                const auto e = employees.constFind(k);
                if (e == employees.cend())
                    return;
                const QDateTime punch = r.dateTime(1);
                // Six punches of one employee on one day give a record of four and a second record
                // of two, both with the same date.
                if (k != currentKey || punch.date() != currentDay || filled == 4) {
                    save();
                    currentKey = std::move(k);
                    currentDay = punch.date();
                    // The order is that of the insert's column list: the times take indexes 3 to
                    // 6, the day index 7 and the marks 8 to 11. Punch places that are not filled
                    // stay null.
                    record = {e->paycode, e->card,       e->name,    QVariant(),
                              QVariant(), QVariant(),    QVariant(), QDateTime(currentDay, QTime(0, 0)),
                              QVariant(), QVariant(),    QVariant(), QVariant(),
                              e->company, e->department, e->category};
                }
                // For the third punch of a record filled is 2, so its time goes to index 5,
                // PUNCH3, and its mark to index 10, PUNCH3M.
                record[3 + filled] = punch.toString(QStringLiteral("HH:mm"));
                record[8 + filled] = punchMark(r.text(2), r.text(3));
                ++filled;
            });
        save();
        insert.flush();
        tx.commit();
        return true;
    });
}

}  // namespace attendance
