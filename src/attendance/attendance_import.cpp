#include "attendance/attendance_import.h"

#include "attendance/attendance_source.h"
#include "payrun/frm_capture.h"
#include "payrun/leave_balance.h"
#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "shell/connections.h"
#include "shell/globals.h"
#include "shell/helpers.h"

#include <QHash>
#include <QSet>

namespace attendance {

using namespace payrun;

namespace {

bool is(const QString& text, const char* code)
{
    return text.trimmed().compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

bool isHolidayWorked(const QString& status)
{
    return is(status, "PWH") || is(status, "WOH");
}

// The kind a leave code counts under; nothing for codes of no named kind.
double* namedKind(const QString& code, LeaveKinds& k)
{
    if (is(code, "CL"))
        return &k.cl;
    if (is(code, "EL") || is(code, "PL"))
        return &k.plEl;
    if (is(code, "SL"))
        return &k.sl;
    return nullptr;
}

// One employee's month, summed day by day. Minutes are summed in 64 bits.
struct MonthSums {
    qint64 worked = 0, overtime = 0, early = 0, late = 0, loss = 0;
    double present = 0, absent = 0, holiday = 0, weeklyOff = 0;
    double leaveValue = 0;  // the days' LEAVEVALUE: the summary row's LeaveAmount
    LeaveKinds kinds;

    double leaveDays() const { return kinds.cl + kinds.sl + kinds.plEl + kinds.otherLv; }
};

// Positions of the day columns in the read, resolved once.
struct DayColumns {
    int paycode, date, worked, overtime, early, late, loss, status, leaveValue, present, absent, holiday, weeklyOff,
        leaveCode, leaveAmount, type1, type2, type, code1, code2, amount1, amount2;

    explicit DayColumns(const db::RowView& r)
        : paycode(r.indexOf("PAYCODE")),
          date(r.indexOf("DATEOFFICE")),
          worked(r.indexOf("HOURSWORKED")),
          overtime(r.indexOf("OTDURATION")),
          early(r.indexOf("EARLYDEPARTURE")),
          late(r.indexOf("LATEARRIVAL")),
          loss(r.indexOf("TOTALLOSSHRS")),
          status(r.indexOf("Status")),
          leaveValue(r.indexOf("LEAVEVALUE")),
          present(r.indexOf("PRESENTVALUE")),
          absent(r.indexOf("ABSENTVALUE")),
          holiday(r.indexOf("HOLIDAY_VALUE")),
          weeklyOff(r.indexOf("WO_VALUE")),
          leaveCode(r.indexOf("LEAVECODE")),
          leaveAmount(r.indexOf("LEAVEAMOUNT")),
          type1(r.indexOf("leavetype1")),
          type2(r.indexOf("leavetype2")),
          type(r.indexOf("leavetype")),
          code1(r.indexOf("firsthalfleavecode")),
          code2(r.indexOf("SECONDHALFLEAVECODE")),
          amount1(r.indexOf("leaveamount1")),
          amount2(r.indexOf("leaveamount2"))
    {
    }
};

qint64 minutesOf(const db::RowView& r, int column)
{
    return r.isNull(column) ? 0 : qint64(std::llround(r.number(column)));
}

void addDay(const db::RowView& r, const DayColumns& c, const ImportOptions& options, MonthSums& m)
{
    m.worked += minutesOf(r, c.worked);
    m.overtime += minutesOf(r, c.overtime);
    m.early += minutesOf(r, c.early);
    m.late += minutesOf(r, c.late);
    m.loss += minutesOf(r, c.loss);
    const double present = r.number(c.present);
    m.present += present;
    m.absent += r.number(c.absent);
    m.holiday += r.number(c.holiday);
    m.weeklyOff += r.number(c.weeklyOff);
    m.leaveValue += r.number(c.leaveValue);
    if (options.holidayWorkAsWeeklyOff && isHolidayWorked(r.text(c.status))) {
        m.weeklyOff += 1;
        m.holiday -= 1;
    }

    const QString code1 = r.text(c.code1), code2 = r.text(c.code2);
    const bool firstHalf = is(r.text(c.type1), "L") && !code1.trimmed().isEmpty();
    const bool secondHalf = is(r.text(c.type2), "L") && !code2.trimmed().isEmpty();
    if (firstHalf || secondHalf) {
        // A half of no named kind is other leave only on a day not fully
        // present.
        for (const auto& [code, amount] : {std::pair{code1, r.number(c.amount1)}, {code2, r.number(c.amount2)}}) {
            if (double* kind = namedKind(code, m.kinds))
                *kind += amount;
            else if (present < 1)
                m.kinds.otherLv += amount;
        }
    } else if (is(r.text(c.type), "L")) {
        double* kind = namedKind(r.text(c.leaveCode), m.kinds);
        *(kind ? kind : &m.kinds.otherLv) += r.number(c.leaveAmount);
    }
}

// What one run writes, with its statements prepared once. The summary rows
// go in batches: the batch's employees' register rows of the month deleted
// by one statement, then the new rows written in bulk.
// The month's rows of a pay result table.
db::Fragment inMonth(const QDate& month)
{
    const auto [start, end] = db::dialect::monthRange(month);
    return {QStringLiteral("MON_YEAR >= ? AND MON_YEAR < ?"), {start, end}};
}

class MonthWriter {
public:
    static constexpr int kBatch = 2500;

    MonthWriter(db::Connection& payroll, const RunSelection& s, const QDate& today)
        : payroll_(payroll),
          book_(*s.book),
          month_(s.payMonth()),
          processMonth_(processMonth(month_)),
          today_(today),
          insert_(payroll, book_.payRegister, payRegisterColumnNames()),
          update_(payroll, book_.payResult, {"VCL", "VSL", "VPL_EL", "VOTHER_LV"}, {"PAYCODE"}, inMonth(month_),
                  {"MON_YEAR"})
    {
        const auto [start, end] = db::dialect::monthRange(month_);
        payroll.each("SELECT PAYCODE FROM " + book_.payResult +
                         " WHERE MON_YEAR >= ? AND MON_YEAR < ? AND PAYCODE BETWEEN ? AND ?",
                     {start, end, s.paycodeFrom, s.paycodeTo},
                     [this](const db::RowView& r) { monthRows_.insert(paycodeKey(r.text(0))); });
    }

    // `leaveDays` goes into the summary row's LeaveValue.
    void write(const QString& paycode, const MonthSums& m, double leaveDays, ImportResult& result)
    {
        const QString key = paycodeKey(paycode);
        // A second row of one employee replaces the first, as it always has.
        if (batchKeys_.contains(key))
            flush();
        batchKeys_.insert(key);
        batchCodes_ << paycode;
        batchRows_.push_back({paycode,
                              processMonth_,
                              today_,
                              m.worked,
                              m.overtime,
                              m.early,
                              shell::MinutesToHourMin(QString::number(m.late)),
                              shell::MinutesToHourMin(QString::number(m.loss)),
                              leaveDays,
                              m.present,
                              m.absent,
                              m.holiday,
                              m.weeklyOff,
                              "",
                              m.leaveValue,
                              "",
                              "",
                              "",
                              "",
                              "",
                              0,
                              0,
                              ""});
        if (monthRows_.contains(key))
            update_.add({m.kinds.cl, m.kinds.sl, m.kinds.plEl, m.kinds.otherLv, paycode});
        else
            result.leaveForNewMonthRows.insert(key, m.kinds);
        ++result.employees;
        if (batchCodes_.size() >= kBatch)
            flush();
    }

    // Writes what is held; call before the run reads the register again.
    void flush()
    {
        if (batchCodes_.isEmpty())
            return;
        const db::Fragment codes = db::Fragment::in("Paycode", batchCodes_);
        payroll_.execute("DELETE FROM " + book_.payRegister + " WHERE processmonth = ? AND " + codes.sql,
                         db::Params{processMonth_} + codes.params);
        for (const db::Params& row : batchRows_)
            insert_.add(row);
        insert_.flush();
        update_.flush();
        batchCodes_.clear();
        batchKeys_.clear();
        batchRows_.clear();
    }

private:
    db::Connection& payroll_;
    const PayBook& book_;
    QDate month_;
    int processMonth_;
    QDate today_;
    QSet<QString> monthRows_;
    db::BulkInsert insert_;
    // The month row's leave kinds, written with the batch's summary rows.
    db::BulkUpdate update_;
    QStringList batchCodes_;
    QSet<QString> batchKeys_;
    std::vector<db::Params> batchRows_;
};

QString timeRegisterOf(const PayBook& book)
{
    return book.first ? QStringLiteral("tblTimeRegister") : QStringLiteral("tblTimeRegisterd");
}

bool importDays(db::Connection& attendance, db::Connection& payroll, const RunSelection& s,
                const ImportOptions& options, const QDate& today, const RunProgress& progress, ImportResult& result)
{
    const db::Fragment days = db::Fragment::inDays("DATEOFFICE", s.dateFrom, s.dateTo);
    const QString from = " FROM " + timeRegisterOf(*s.book) + " WHERE PAYCODE BETWEEN ? AND ? AND " + days.sql;
    const db::Params params = db::Params{s.paycodeFrom, s.paycodeTo} + days.params;
    db::Transaction read(attendance);
    // Employees of the attendance product's employee table who are employed
    // in the period, in the range: the product's own view of who takes part.
    // They are matched to the day rows here rather than by a join: a join's
    // plan rests on the server's statistics of the day table, which a month
    // of punches just loaded does not have yet, and a nested loop over every
    // day row then costs more than the whole import.
    QSet<QString> employed;
    const db::Fragment joined = db::Fragment::untilDay("DATEOFJOIN", s.dateTo);
    attendance.each("SELECT PAYCODE FROM tblEmployee WHERE (LEAVINGDATE >= ? OR LEAVINGDATE IS NULL) AND " +
                        joined.sql + " AND PAYCODE BETWEEN ? AND ?",
                    db::Params{s.dateFrom} + joined.params + db::Params{s.paycodeFrom, s.paycodeTo},
                    [&](const db::RowView& r) { employed.insert(paycodeKey(r.text(0))); });
    if (employed.isEmpty())
        return false;
    // The bar moves by employees: counting the month's day rows first would
    // read them all twice.
    const qint64 total = employed.size();

    // Only the selection's employees with a pay master row take part.
    QSet<QString> withPayMaster;
    const db::Fragment runs = s.paycodes("PAYCODE");
    payroll.each("SELECT PAYCODE FROM " + s.book->payMaster + " WHERE PAYCODE BETWEEN ? AND ? AND " + runs.sql,
                 db::Params{s.paycodeFrom, s.paycodeTo} + runs.params,
                 [&](const db::RowView& r) { withPayMaster.insert(paycodeKey(r.text(0))); });
    QHash<QString, QDate> leaving;
    payroll.each(
        "SELECT PAYCODE, LEAVINGDATE FROM tblEmployee WHERE PAYCODE BETWEEN ? AND ?"
        " AND LEAVINGDATE IS NOT NULL",
        {s.paycodeFrom, s.paycodeTo}, [&](const db::RowView& r) { leaving.insert(paycodeKey(r.text(0)), r.date(1)); });

    MonthWriter writer(payroll, s, today);
    ProgressPacer pacer(progress);
    std::optional<DayColumns> columns;
    QString currentText;  // the paycode of the last row read, as read
    QString current;      // the employee being summed, as written
    QString currentKey;
    bool started = false;
    bool listed = false;    // whether the employee is employed in the period
    bool counting = false;  // false: an employee without a pay master row, or past his leaving date
    bool taken = false;     // whether the employee takes part at all
    QDate leavingDate;
    MonthSums sums;
    qint64 position = 0;  // employees taken up so far
    auto finish = [&] {
        if (taken)
            writer.write(current, sums, sums.leaveDays(), result);
    };
    const QStringList dayColumns = attendance::sourceTimeRegisterColumns();
    // The rows are summed and written through the payroll connection, so the
    // attendance server fetches ahead meanwhile (unless both are one).
    const auto readDays = &attendance == &payroll ? &db::Connection::each : &db::Connection::eachReadAhead;
    (attendance.*readDays)(
        "SELECT " + dayColumns.join(", ") + from + " ORDER BY PAYCODE, DATEOFFICE", params, [&](const db::RowView& r) {
            if (!columns)
                columns.emplace(r);
            const QString text = r.text(columns->paycode);
            // Rows of one employee come together; only a changed
            // text can start another.
            if (!started || text != currentText) {
                currentText = text;
                const QString key = paycodeKey(text);
                if (!started || key != currentKey) {
                    started = true;
                    finish();
                    currentKey = key;
                    taken = counting = false;
                    listed = employed.contains(key);
                    if (!listed)
                        return;
                    ++position;
                    current = text.trimmed();
                    taken = counting = withPayMaster.contains(key);
                    leavingDate = leaving.value(key);
                    sums = MonthSums();
                    pacer.step("Capturing data for Paycode No.:" + current, int(position * 100 / total));
                    // The first day counts whatever the leaving date.
                    if (counting)
                        addDay(r, *columns, options, sums);
                    return;
                }
            }
            if (!counting)
                return;
            if (leavingDate.isValid() && r.date(columns->date) > leavingDate) {
                counting = false;
                return;
            }
            addDay(r, *columns, options, sums);
        });
    finish();
    writer.flush();
    read.commit();
    // Days of no employee employed in the period are no days to import.
    return position > 0;
}

bool importRegister(db::Connection& payroll, const RunSelection& s, const QDate& today, const RunProgress& progress,
                    ImportResult& result)
{
    const auto [start, end] = db::dialect::monthRange(s.payMonth());
    const db::Fragment runs = s.paycodes("A.PayCode");
    const db::Fragment joined = db::Fragment::untilDay("C.DATEOFJOIN", s.dateTo);
    const db::Params params =
        db::Params{s.dateFrom} + joined.params + db::Params{s.paycodeFrom, s.paycodeTo, start, end} + runs.params;
    const QString from =
        " FROM TblAttendanceRegister A, tblEmployee C WHERE (C.LEAVINGDATE >= ? OR C.LEAVINGDATE IS"
        " NULL) AND " +
        joined.sql +
        " AND A.PayCode = C.PAYCODE AND A.PayCode BETWEEN ? AND ? AND A.Mon_Year >= ?"
        " AND A.Mon_Year < ? AND " +
        runs.sql;
    const qint64 total = qint64(db::toNumber(payroll.scalar("SELECT COUNT(*)" + from, params)));
    if (total == 0)
        return false;
    MonthWriter writer(payroll, s, today);
    ProgressPacer pacer(progress);
    qint64 i = 0;
    payroll.each("SELECT A.PayCode, A.PRE, A.ABS, A.HLD, A.WO, A.LEAVE, A.CL, A.SL, A.EL, A.OTHERLEAVE" + from +
                     " ORDER BY A.PayCode",
                 params, [&](const db::RowView& r) {
                     const QString paycode = r.text("PayCode").trimmed();
                     MonthSums m;
                     m.present = r.number("PRE");
                     m.absent = r.number("ABS");
                     m.holiday = r.number("HLD");
                     m.weeklyOff = r.number("WO");
                     m.leaveValue = r.number("LEAVE");
                     m.kinds = {r.number("CL"), r.number("SL"), r.number("EL"), r.number("OTHERLEAVE")};
                     // The register's leave days reach the month row through its kinds
                     // only; the summary row's leave value stays 0.
                     writer.write(paycode, m, 0, result);
                     pacer.step("Capturing data for Paycode No.:" + paycode, int(++i * 100 / total));
                 });
    writer.flush();
    return true;
}

}  // namespace

ImportOptions ImportOptions::payRun()
{
    ImportOptions o;
    o.registerWhenNoDays = true;
    o.holidayWorkAsWeeklyOff = true;
    o.leaveBalance = true;
    return o;
}

ImportOptions ImportOptions::importWindow(bool fromRegister)
{
    ImportOptions o;
    o.fromRegister = fromRegister;
    return o;
}

ImportResult importAttendance(db::Connection& attendance, db::Connection& payroll, const RunSelection& s,
                              const ImportOptions& options, const QDate& today, const RunProgress& progress)
{
    ImportResult result;
    // The month's register and month rows are the pay run's too: held
    // already when the import is a pay run's first step.
    db::Transaction tx(payroll, payMonthWait(payroll, s, progress));
    lockPayMonth(payroll, s, progress);
    if (!options.fromRegister)
        result.found = importDays(attendance, payroll, s, options, today, progress, result);
    if (options.fromRegister || (!result.found && options.registerWhenNoDays)) {
        result.road = ImportRoad::Register;
        result.found = importRegister(payroll, s, today, progress, result);
    }
    if (options.leaveBalance)
        BuildLeaveBalance(
            attendance, payroll, s.dateFrom, s.dateTo, s.paycodeFrom, s.paycodeTo,
            [&progress](const QString& status) {
                if (progress.show)
                    progress.show(status, 100);
            },
            s.employees);
    tx.commit();
    return result;
}

void registerPayRunImport()
{
    AttendanceSource source;
    source.exists = [] { return shell::AttendanceDbExists(); };
    source.open = []() -> db::Connection* {
        return shell::OpenAttendanceConnection() ? &shell::gcnAttendance() : nullptr;
    };
    source.close = [] { shell::gcnAttendance().close(); };
    source.import = [](db::Connection& attendance, db::Connection& payroll, const RunSelection& selection,
                       const QDate& today, const RunProgress& progress) {
        return importAttendance(attendance, payroll, selection, ImportOptions::payRun(), today, progress);
    };
    registerAttendanceSource(std::move(source));
}

}  // namespace attendance
