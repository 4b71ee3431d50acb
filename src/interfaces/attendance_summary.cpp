/*
 * Rebuilds tblPAYOUT with one row of totals per employee for a period. summaryQuery() selects the
 * daily register rows sorted by paycode, and summarisePeriod() reads them in one pass, adding each
 * row to the current employee and writing that employee out when the paycode changes. Columns are
 * read by position, so the column arrays, the enums and the select list must stay in step. The
 * delete and the inserts share one transaction, so the old summary is replaced only at the commit.
 */
#include "interfaces/attendance_summary.h"

#include "attendance/schema.h"
#include "interfaces/payout_schema.h"
#include "platform/db/same_session.h"
#include "shell/helpers.h"
#include "shell/login_filters.h"

#include <QHash>
#include <array>

namespace interfaces {

namespace {

// The day values summed as they are, and the minute columns summed and
// shown as hours.minutes, in the order the insert names them.
constexpr std::array<const char*, 5> kDayColumns = {"PRESENTVALUE", "ABSENTVALUE", "HOLIDAY_VALUE", "WO_VALUE",
                                                    "LEAVEVALUE"};
// These values index kDayColumns and Employee::days, so a column added or moved there needs the
// same change here. Minute pairs with kMinuteColumns in the same way.
enum Day { Present, Absent, Holiday, WeeklyOff, Leave };
constexpr std::array<const char*, 6> kMinuteColumns = {"TOTALLOSSHRS", "HOURSWORKED",    "OTDURATION",
                                                       "OSDURATION",   "EARLYDEPARTURE", "LATEARRIVAL"};
enum Minute { Loss, Worked, Overtime, OutStation, Early, Late };

// Running totals for one employee. The minutes stay plain minutes until the row is written,
// because hours.minutes figures cannot be added: 0.40 and 0.40 would give 0.80 instead of 1.20.
struct Employee {
    QString paycode, name, card, company, department, cat;
    std::array<double, 5> days{};
    std::array<double, 6> minutes{};
    int lateDays = 0;
    int earlyDays = 0;
    std::array<double, 20> leave{};
};

// The leave kinds' ledger slotOfCode (0 for L01 ... 19 for L20) by code, read
// once; a kind whose field is not one of L01 to L20 has none.
QHash<QString, int> leaveSlots(db::Connection& conn)
{
    QHash<QString, int> slotOfCode;
    const QStringList fields = attendance::leaveFields();
    for (const db::Row& row : conn.query(QStringLiteral("SELECT LeaveCode, LeaveField FROM tblLeaveMaster"))) {
        // indexOf() gives -1 for a field outside the list, and the test below then skips that
        // leave kind.
        const int slot = int(fields.indexOf(attendance::leaveFieldOf(row.text(QStringLiteral("LeaveField")))));
        const QString code = row.text(QStringLiteral("LeaveCode")).trimmed().toUpper();
        // The first row of a repeated code wins. Codes are kept trimmed and in upper case, the
        // form in which addLeave looks them up.
        if (slot >= 0 && !code.isEmpty() && !slotOfCode.contains(code))
            slotOfCode.insert(code, slot);
    }
    return slotOfCode;
}

// A minute value as the sum takes it: to two places first.
double twoPlaces(double v)
{
    return shell::RoundOnServer(v, 2);
}

QString minutesText(double minutes)
{
    return QString::number(minutes, 'f', 2);
}

}  // namespace

// Returns the SQL with its parameters, which must be passed on together. Employees who left before
// the first day are dropped; those who left during the period, or have no leaving date, are kept.
db::Fragment summaryQuery(const QDate& from, const QDate& to, const db::Fragment& selection)
{
    db::Fragment where =
        db::Fragment::inDays(QStringLiteral("tblTimeRegister.DATEOFFICE"), from, to) &&
        db::Fragment{QStringLiteral("tblEmployee.LEAVINGDATE >= ? OR tblEmployee.LEAVINGDATE IS NULL"), {from}};
    if (!selection.sql.trimmed().isEmpty())
        where = where && selection;
    // A login sums only the employees it reaches (a "U" user himself alone).
    where = where && shell::loginEmployeeColumns();
    QString sql = QStringLiteral(
        "SELECT tblTimeRegister.PAYCODE, tblEmployee.EMPNAME, tblEmployee.PRESENTCARDNO, "
        "tblEmployee.COMPANYCODE, tblEmployee.DEPARTMENTCODE, tblEmployee.CAT");
    // Fixes the positions the reader relies on: 0 to 5 for the employee, 6 to 10 for the day
    // values, 11 to 16 for the minutes and 17 to 22 for the leave columns.
    for (const char* c : kDayColumns)
        sql += QStringLiteral(", tblTimeRegister.") + QLatin1String(c);
    for (const char* c : kMinuteColumns)
        sql += QStringLiteral(", tblTimeRegister.") + QLatin1String(c);
    // The inner joins also filter: a register row is left out when its employee's category,
    // division, company or department has no matching row.
    sql += QStringLiteral(
        ", tblTimeRegister.LEAVECODE, tblTimeRegister.LEAVEAMOUNT, tblTimeRegister.FIRSTHALFLEAVECODE, "
        "tblTimeRegister.LEAVEAMOUNT1, tblTimeRegister.SECONDHALFLEAVECODE, tblTimeRegister.LEAVEAMOUNT2 "
        "FROM tblTimeRegister "
        "INNER JOIN tblEmployee ON tblTimeRegister.PAYCODE = tblEmployee.PAYCODE "
        "INNER JOIN tblCatagory ON tblCatagory.CAT = tblEmployee.CAT "
        "INNER JOIN tblDivision ON tblDivision.DivisionCode = tblEmployee.DivisionCode "
        "INNER JOIN tblCompany ON tblCompany.COMPANYCODE = tblEmployee.COMPANYCODE "
        "INNER JOIN tblDepartment ON tblDepartment.DEPARTMENTCODE = tblEmployee.DEPARTMENTCODE WHERE ");
    // The grouping depends on this order. Without it an employee's rows could be scattered and
    // give several summary rows.
    sql += where.sql + QStringLiteral(" ORDER BY tblTimeRegister.PAYCODE, tblTimeRegister.DATEOFFICE");
    return {sql, where.params};
}

int summarisePeriod(db::Connection& conn, const QDate& from, const QDate& to, const db::Fragment& selection,
                    const SummaryProgress& progress)
{
    // The summary is this session's until it is written.
    const db::SameSession sameSession(conn);
    useSessionPayout(conn);
    const QHash<QString, int> slotOfCode = leaveSlots(conn);
    const db::Fragment query = summaryQuery(from, to, selection);
    // Both end days count, so the 1st to the 30th is 29 + 1 = 30 days.
    const double monthDays = double(from.daysTo(to) + 1);
    const QDateTime fromDate(from, QTime(0, 0));
    const QDateTime toDate(to, QTime(0, 0));

    db::Transaction tx(conn);
    conn.execute(QStringLiteral("DELETE FROM tblPAYOUT"));
    // Counts register rows, not employees, to match what the progress callback is told. The extra
    // query is skipped when nobody listens.
    const int total =
        progress ? int(db::toNumber(conn.scalar(
                       QStringLiteral("SELECT COUNT(*) FROM (") + query.sql + QStringLiteral(") q"), query.params)))
                 : 0;
    const QStringList columns = payoutColumns();
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // Prepared once and executed for each employee. The values that write() collects must follow
    // the order of payoutColumns(), since the marks carry no names.
    db::Statement insert(conn, QStringLiteral("INSERT INTO tblPAYOUT (") + columns.join(QStringLiteral(", ")) +
                                   QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                                   QStringLiteral(")"));

    int written = 0;
    db::Params values;
    values.reserve(columns.size());
    auto write = [&](const Employee& e) {
        values.clear();
        values << e.paycode << e.name << e.card << e.company << e.department << e.cat << fromDate << toDate;
        // The lost time is converted first because its column stands between weekly offs and
        // leave, apart from the other minute totals.
        const double totalLoss = shell::MinutesToHourMin(minutesText(e.minutes[Loss]));
        values << e.days[Present] << e.days[Absent] << e.days[Holiday] << e.days[WeeklyOff] << totalLoss
               << e.days[Leave];
        for (Minute m : {Worked, Overtime, OutStation, Early, Late})
            values << shell::MinutesToHourMin(minutesText(e.minutes[m]));
        // The second value adds present, holiday, weekly-off and leave days and leaves absence
        // out: 20 + 2 + 4 + 1 gives 27.
        values << monthDays << e.days[Present] + e.days[Holiday] + e.days[WeeklyOff] + e.days[Leave]
               << double(e.lateDays) << double(e.earlyDays);
        for (double l : e.leave)
            values << l;
        insert.execute(values);
        ++written;
    };

    std::optional<Employee> current;
    int done = 0;
    const int firstDay = 6;
    const int firstMinute = firstDay + int(kDayColumns.size());
    const int leaveAt = firstMinute + int(kMinuteColumns.size());
    // A code without a slot adds nothing here, though the day's LEAVEVALUE still counts in the
    // leave total.
    auto addLeave = [&](Employee& e, const QString& code, double amount) {
        const auto slot = slotOfCode.constFind(code.trimmed().toUpper());
        if (slot != slotOfCode.constEnd())
            e.leave[size_t(*slot)] += amount;
    };
    conn.each(query.sql, query.params, [&](const db::RowView& row) {
        const QString paycode = row.text(0).trimmed();
        // Case is ignored, so "a01" following "A01" continues the same employee instead of
        // starting a second row.
        if (current && current->paycode.compare(paycode, Qt::CaseInsensitive) != 0) {
            write(*current);
            current.reset();
        }
        if (!current) {
            // Name, card and codes are taken from the employee's first row only; later rows just
            // add to the totals.
            current.emplace();
            current->paycode = paycode;
            current->name = row.text(1).trimmed();
            current->card = row.text(2).trimmed();
            current->company = row.text(3).trimmed();
            current->department = row.text(4).trimmed();
            current->cat = row.text(5).trimmed();
        }
        Employee& e = *current;
        for (int i = 0; i < int(kDayColumns.size()); ++i)
            if (!row.isNull(firstDay + i))
                e.days[size_t(i)] += row.number(firstDay + i);
        // Each day is rounded before it is added, so two days of 10.004 give 20.00, where rounding
        // the sum would give 20.01. Nulls add nothing.
        for (int i = 0; i < int(kMinuteColumns.size()); ++i)
            if (!row.isNull(firstMinute + i))
                e.minutes[size_t(i)] += twoPlaces(row.number(firstMinute + i));
        // Counts days, not minutes: a day late by 5 minutes and one late by 50 each add 1.
        if (row.number(firstMinute + Late) > 0)
            ++e.lateDays;
        if (row.number(firstMinute + Early) > 0)
            ++e.earlyDays;
        const QString first = row.text(leaveAt + 2).trimmed();
        const QString second = row.text(leaveAt + 4).trimmed();
        // Half-day codes take precedence, and the whole-day code is used only when both are blank,
        // so a day's leave is not counted twice. Two halves of 0.5 with the same code add 1 to
        // that code's slot.
        if (!first.isEmpty() || !second.isEmpty()) {
            if (!first.isEmpty())
                addLeave(e, first, row.number(leaveAt + 3));
            if (!second.isEmpty())
                addLeave(e, second, row.number(leaveAt + 5));
        } else if (!row.text(leaveAt).trimmed().isEmpty()) {
            addLeave(e, row.text(leaveAt), row.number(leaveAt + 1));
        }
        ++done;
        if (progress)
            progress(done, total);
    });
    // No later paycode follows the last employee to trigger the write, so it happens here. With no
    // rows at all nothing is written, yet the commit still empties the table and the result is 0.
    if (current)
        write(*current);
    tx.commit();
    return written;
}

}  // namespace interfaces
