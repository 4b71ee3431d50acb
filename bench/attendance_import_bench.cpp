// A month's attendance import against the bare copy of the same day rows:
// 10,000 employees with 31 days each in the attendance database, imported
// into the pay register, then the same rows read once and written through
// one prepared insert into an empty table of their shape in one transaction,
// both measured in each of five rounds on each back end, every round from a
// payroll not yet imported into; the times and ratios are the rounds'
// medians, beside the slowest round under their "_max" names. With
// leave_types the product has casual and privilege leave, so the pay run's
// import also replaces every employee's leave balance (reading the year's
// leave days).
#include "attendance/attendance_import.h"
#include "attendance/attendance_source.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "support/bench_db.h"
#include "support/floor.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <algorithm>

namespace {

using namespace payrun;
using attendance::importAttendance;
using attendance::ImportOptions;

const QDate kJuly(2021, 7, 1);
constexpr int kDays = 31;

QString paycode(int i)
{
    return QString("E%1").arg(i, 9, 10, QChar('0'));
}

// Every other employee has a month row of July, whose leave the import sets.
void monthRows(db::Connection& payroll, int n)
{
    db::BulkInsert months(payroll, "pay_result", {"PAYCODE", "MON_YEAR"});
    for (int i = 0; i < n; i += 2)
        months.add({paycode(i), kJuly});
    months.flush();
}

// Days of every kind: present, half days with leave halves, whole leave
// days, weekly offs, holidays worked; every tenth employee left on the 20th
// in the payroll, every twentieth has no pay master row.
void setUp(db::Connection& attendance, db::Connection& payroll, int n, bool leaveTypes)
{
    {
        db::Transaction tx(attendance);
        db::BulkInsert employees(attendance, "tblEmployee", {"PAYCODE", "DateOFJOIN"});
        db::BulkInsert days(attendance, "tblTimeRegister", attendance::sourceTimeRegisterColumns());
        const QVariant none;
        for (int i = 0; i < n; ++i) {
            const QString code = paycode(i);
            employees.add({code, QDate(2015, 1, 1)});
            for (int d = 0; d < kDays; ++d) {
                const QDate day = kJuly.addDays(d);
                const int kind = (i + d) % 10;
                // PAYCODE, DATEOFFICE, HOURSWORKED, OTDURATION, EARLYDEPARTURE, LATEARRIVAL, TOTALLOSSHRS,
                // Status, LEAVEVALUE, PRESENTVALUE, ABSENTVALUE, HOLIDAY_VALUE, WO_VALUE, LEAVECODE,
                // LEAVEAMOUNT, leavetype1, leavetype2, leavetype, firsthalfleavecode, SECONDHALFLEAVECODE,
                // leaveamount1, leaveamount2
                if (kind == 0)
                    days.add(
                        {code, day, 0, 0, 0, 0, 0, "WO", 0, 0, 0, 0, 1, none, 0, none, none, none, none, none, 0, 0});
                else if (kind == 1)
                    days.add({code, day, 480,  60, 0,    0,    0,    "WOH", 0,    1, 0,
                              1,    0,   none, 0,  none, none, none, none,  none, 0, 0});
                else if (kind == 2)
                    days.add({code, day, 240,  0, 0,    0,   240,  "H_CL", 0.5,  0.5, 0,
                              0,    0,   none, 0, none, "L", none, none,   "CL", 0,   0.5});
                else if (kind == 3)
                    days.add(
                        {code, day, 0, 0, 0, 0, 0, "SL", 1, 0, 0, 0, 0, "SL", 1, none, none, "L", none, none, 0, 0});
                else
                    days.add({code, day, 480 + d, d % 3 * 15, d % 4 * 5, d % 5 * 7, d % 6, "P",  0,    1, 0,
                              0,    0,   none,    0,          none,      none,      none,  none, none, 0, 0});
            }
        }
        employees.flush();
        days.flush();
        // Casual and privilege leave with a year's credit for everyone: the
        // pay run's import then keeps each employee's balance too.
        if (leaveTypes)
            attendance.execute(
                "INSERT INTO tblLeaveMaster (LeaveField, LeaveCode) VALUES ('L01', 'CL'), ('L02', 'PL')");
        db::BulkInsert ledger(attendance, "tblLeaveLedger", {"Paycode", "Lyear", "L01_Add", "L02_Add"});
        for (int i = 0; i < n; ++i)
            ledger.add({paycode(i), kJuly.year(), 12, 15 + i % 5});
        ledger.flush();
        tx.commit();
    }
    db::Transaction tx(payroll);
    db::BulkInsert employees(payroll, "tblEmployee", {"PAYCODE", "EMPNAME", "DATEOFJOIN", "LEAVINGDATE"});
    db::BulkInsert masters(payroll, "pay_master", {"PAYCODE", "VBASIC"});
    for (int i = 0; i < n; ++i) {
        const QString code = paycode(i);
        employees.add({code, "Employee " + code, QDate(2015, 1, 1),
                       i % 10 == 0 ? QVariant(QDate(2021, 7, 20)) : QVariant(QMetaType::fromType<QDate>())});
        if (i % 20 != 19)
            masters.add({code, 15000});
    }
    employees.flush();
    masters.flush();
    monthRows(payroll, n);
    tx.commit();
}

// The payroll as before its first import: no pay register rows or leave
// balances, and the month rows without the leave the import set in them.
void clearImport(db::Connection& payroll, int n)
{
    db::Transaction tx(payroll);
    for (const QString& table :
         {payrun::PayBook::firstBook().payRegister, QString("tblLeaveBalance"), QString("pay_result")})
        payroll.execute("DELETE FROM " + table);
    monthRows(payroll, n);
    tx.commit();
}

RunSelection july()
{
    RunSelection s(db::Fragment::all());
    s.paycodeFrom = "0000000000";
    s.paycodeTo = "ZZZZZZZZZZ";
    s.dateFrom = kJuly;
    s.dateTo = QDate(2021, 7, 31);
    return s;
}

// Seconds to read the month's day rows once and write them through one
// prepared insert into an empty table of their shape, in one transaction.
double bareCopy(db::Connection& attendance, db::Connection& payroll)
{
    db::Table shape = *attendance::attendanceSourceSchema().find("tblTimeRegister");
    shape.name = "bench_day_copy";
    if (payroll.tableExists(shape.name))
        payroll.execute("DROP TABLE " + shape.name);
    for (const QString& ddl : db::createTableDdl(shape, payroll.backend()))
        payroll.execute(ddl);
    const QStringList columns = attendance::sourceTimeRegisterColumns();
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << "?";
    QElapsedTimer t;
    t.start();
    db::Transaction read(attendance);
    db::Transaction tx(payroll);
    db::Statement insert(
        payroll, "INSERT INTO " + shape.name + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")");
    db::Params row(columns.size());
    attendance.each("SELECT " + columns.join(", ") +
                        " FROM tblTimeRegister WHERE DATEOFFICE >= ? AND DATEOFFICE <= ? ORDER BY PAYCODE, DATEOFFICE",
                    {july().dateFrom, july().dateTo}, [&](const db::RowView& r) {
                        for (int i = 0; i < row.size(); ++i)
                            row[i] = r.value(i);
                        insert.execute(row);
                    });
    tx.commit();
    read.commit();
    return t.nsecsElapsed() / 1e9;
}

// The database's own floor for the import: the month's day rows read to the
// end from the attendance database and the month rows it left in the pay
// register and the leave balances written, through the back end's C
// interface.
double floor(db::Connection& attendance, db::Connection& payroll)
{
    const QString days = "SELECT " + attendance::sourceTimeRegisterColumns().join(", ") +
                         " FROM tblTimeRegister WHERE DATEOFFICE >= '2021-07-01' AND DATEOFFICE <= '2021-07-31'"
                         " ORDER BY PAYCODE, DATEOFFICE";
    return bench::floorRead(attendance, {days}) +
           bench::floorWrite(payroll, {bench::snapshot(payroll, payrun::PayBook::firstBook().payRegister),
                                       bench::snapshot(payroll, "tblLeaveBalance")});
}

void BM_AttendanceImport(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    const int n = int(state.range(1));
    const bool leaveTypes = state.range(2) != 0;
    bench::FreshDatabase payrollDb(backend, "bench_import_pay", true);
    bench::FreshDatabase attendanceDb(backend, "bench_import_att");
    db::createMissing(attendanceDb.connection(), attendance::attendanceSourceSchema());
    db::Connection& payroll = payrollDb.connection();
    db::Connection& attendance = attendanceDb.connection();
    setUp(attendance, payroll, n, leaveTypes);
    // The machine's speed drifts while a run goes on: each round measures the
    // import, the floor and the bare copy one after another, and each ratio
    // is taken within its round.
    constexpr int kRounds = 5;
    bench::Rounds rounds;
    double growth = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            if (round > 0)
                clearImport(payroll, n);
            const bench::PeakGrowth memory;
            QElapsedTimer t;
            t.start();
            const int employees =
                importAttendance(attendance, payroll, july(), ImportOptions::payRun(), QDate(2021, 8, 2)).employees;
            const double import = t.nsecsElapsed() / 1e9;
            growth = std::max(growth, memory.megabytes());
            if (employees != n - n / 20) {
                state.SkipWithError("the import took another number of employees");
                break;
            }
            const double floorSeconds = floor(attendance, payroll);
            const double bare = bareCopy(attendance, payroll);
            rounds.add("import_s", import, "import_vs_bare", bare);
            rounds.add("bare_copy_s", bare);
            rounds.add("floor_s", floorSeconds);
            rounds.add("import_vs_floor", import / floorSeconds);
        }
    }
    state.SetLabel(bench::backendName(backend));
    state.counters["employees"] = n;
    state.counters["day_rows"] = double(n) * kDays;
    rounds.report(state);
    state.counters["mem_growth_MB"] = growth;
}

void registerRuns()
{
    auto* b = benchmark::RegisterBenchmark("BM_AttendanceImport", BM_AttendanceImport);
    for (db::Backend backend : bench::backends())
        for (int leaveTypes : {0, 1})
            b->Args({static_cast<int>(backend), 10000, leaveTypes});
    b->ArgNames({"backend", "employees", "leave_types"})->Iterations(1)->Unit(benchmark::kSecond);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, [](int, char**) { registerRuns(); });
}
