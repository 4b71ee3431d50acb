// The attendance tools over a month of 10,000 employees (310,000 register
// days), each against a bare baseline and the database's own floor measured
// in the same round, five rounds each from the register as set up; every time
// and ratio is the rounds' median, beside the slowest round under its "_max"
// name:
//  - the monthly attendance grid (mGen1, mGen2) against one forward read of
//    the same day rows plus 20,000 inserts of fixed wide rows into tables of
//    the grid's shape through one prepared statement;
//  - re-verification with its three rules against three forward reads of
//    the window's days plus one prepared update per day the rules changed.
#include "attendance/off_day_rules.h"
#include "attendance/register_reading.h"
#include "attendance/schema.h"
#include "attendance/summary_tables.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "support/bench_db.h"
#include "support/floor.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QHash>
#include <algorithm>

namespace {

const QDate kMarch(2021, 3, 1);  // a Monday
constexpr int kDays = 31;
// Rounds of each tool, its baseline and its floor in one run.
constexpr int kRounds = 5;

QString paycode(int i)
{
    return QString("E%1").arg(i, 6, 10, QChar('0'));
}

// Six working days and an "OFF" Sunday a week; every fifth employee absent
// around the second Sunday, every seventh with a provisional absence on the
// first Sunday, every third absent most of the fourth week.
void setUp(db::Connection& c, int n)
{
    db::Transaction tx(c);
    db::BulkInsert employees(c, "tblEmployee", {"PAYCODE", "EMPNAME"});
    for (int i = 0; i < n; ++i)
        employees.add({paycode(i), "Employee"});
    employees.flush();
    c.execute("INSERT INTO tblSetup (SETUPID, ISAUTOABSENT, ISAWA, ISPREWO, PREWO) VALUES ('1', 'Y', 'Y', 'Y', 4)");
    db::BulkInsert days(
        c, "tblTimeRegister",
        {"PAYCODE",       "DATEOFFICE",   "SHIFT",        "ShiftAttended",  "ShiftStartTime",   "ShiftEndTime",
         "In1",           "Out1",         "In2",          "Out2",           "HOURSWORKED",      "OTDURATION",
         "OSDuration",    "OtAmount",     "LATEARRIVAL",  "EARLYDEPARTURE", "LunchLateArrival", "LunchEarlyDeparture",
         "ExcLunchHours", "TOTALLOSSHRS", "PRESENTVALUE", "ABSENTVALUE",    "HOLIDAY_VALUE",    "WO_VALUE",
         "LEAVEVALUE",    "STATUS",       "LeaveCode",    "LeaveAmount"});
    for (int i = 0; i < n; ++i) {
        for (int d = 0; d < kDays; ++d) {
            const QDate day = kMarch.addDays(d);
            const int dom = day.day();
            const bool sunday = day.dayOfWeek() == Qt::Sunday;
            bool absent = (i % 5 == 0 && (dom == 13 || dom == 15)) || (i % 3 == 0 && dom >= 23 && dom <= 26);
            const bool provisional = i % 7 == 0 && dom == 7;
            if (sunday)
                absent = false;
            const bool present = !sunday && !absent;
            const auto at = [&](int h, int m) { return present ? QVariant(QDateTime(day, QTime(h, m))) : QVariant(); };
            const QString status = provisional ? "A1" : sunday ? "WO" : absent ? "A" : "P";
            days.add({paycode(i),
                      day,
                      sunday ? "OFF" : "G",
                      sunday ? "OFF" : "G",
                      QDateTime(day, QTime(9, 0)),
                      QDateTime(day, QTime(17, 0)),
                      at(9, 4),
                      at(13, 0),
                      at(13, 30),
                      at(17, 45),
                      present ? 491 : 0,
                      present ? 45 : 0,
                      0,
                      present ? 37.5 : 0,
                      present ? 4 : 0,
                      0,
                      0,
                      0,
                      0,
                      present ? 4 : 0,
                      present ? 1 : 0,
                      (absent || provisional) ? 1 : 0,
                      0,
                      (sunday && !provisional) ? 1 : 0,
                      0,
                      status,
                      QVariant(),
                      0});
        }
    }
    days.flush();
    tx.commit();
}

// The day rows as the grid reads them: dates and times as text.
const QString kDayColumns = "PAYCODE, " + attendance::asText("DATEOFFICE") + ", SHIFT, ShiftAttended, " +
                            attendance::asText("ShiftStartTime") + ", " + attendance::asText("ShiftEndTime") + ", " +
                            attendance::asText("In1") + ", " + attendance::asText("Out1") + ", " +
                            attendance::asText("In2") + ", " + attendance::asText("Out2") +
                            ", HOURSWORKED, OTDURATION, OSDuration, OtAmount, LATEARRIVAL, EARLYDEPARTURE, "
                            "LunchLateArrival, LunchEarlyDeparture, ExcLunchHours, PRESENTVALUE, ABSENTVALUE, "
                            "HOLIDAY_VALUE, WO_VALUE, LEAVEVALUE, STATUS, LeaveCode, LeaveAmount";
const QString kMonthDays = QStringLiteral(
    " FROM tblTimeRegister WHERE DATEOFFICE >= '2021-03-01' AND DATEOFFICE <= '2021-03-31'"
    " ORDER BY PAYCODE, DATEOFFICE");

// Every value of a forward read looked at once, as the floor reads them.
void readAll(db::Connection& c, const QString& sql, const db::Params& params)
{
    qint64 seen = 0;
    c.each(sql, params, [&](const db::RowView& r) {
        for (int i = 0; i < r.count(); ++i)
            seen += r.isNull(i) ? 0 : r.text(i).size();
    });
    benchmark::DoNotOptimize(seen);
}

db::Table shapeOf(const db::Table& table, const QString& name)
{
    db::Table shape = table;
    shape.name = name;
    shape.indexes.clear();
    return shape;
}

void makeTable(db::Connection& c, const db::Table& shape)
{
    if (c.tableExists(shape.name))
        c.execute("DROP TABLE " + shape.name);
    for (const QString& ddl : db::createTableDdl(shape, c.backend()))
        c.execute(ddl);
}

double bareGrid(db::Connection& c, int n)
{
    const db::Table first = shapeOf(attendance::mGenTable(1), "bench_gen1");
    const db::Table second = shapeOf(attendance::mGenTable(2), "bench_gen2");
    makeTable(c, first);
    makeTable(c, second);
    const auto insertSql = [](const db::Table& t) {
        QStringList names, marks;
        for (const db::Column& col : t.columns) {
            names << col.name;
            marks << "?";
        }
        return "INSERT INTO " + t.name + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")";
    };
    // A fixed row filled as a month's grid row is: the texts of the days,
    // numbers, the totals.
    const auto fixedRow = [](const db::Table& t) {
        db::Params row;
        for (const db::Column& col : t.columns)
            row << (col.type == db::Type::Text ? QVariant(QStringLiteral("P")) : QVariant(1));
        return row;
    };
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    readAll(c, "SELECT " + kDayColumns + kMonthDays, {});
    db::Statement one(c, insertSql(first)), two(c, insertSql(second));
    db::Params a = fixedRow(first), b = fixedRow(second);
    for (int i = 0; i < n; ++i) {
        a[0] = b[0] = paycode(i);
        one.execute(a);
        two.execute(b);
    }
    tx.commit();
    const double seconds = t.nsecsElapsed() / 1e9;
    c.execute("DROP TABLE bench_gen1");
    c.execute("DROP TABLE bench_gen2");
    return seconds;
}

void BM_AttendanceGrid(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    const int n = int(state.range(1));
    bench::FreshDatabase database(backend, "bench_att_grid", true);
    db::Connection& c = database.connection();
    setUp(c, n);
    // The machine's speed drifts while a run goes on: each round measures the
    // grid, the floor and the bare work one after another, and each ratio is
    // taken within its round.
    bench::Rounds rounds;
    double growth = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            c.execute("DELETE FROM mGen1");
            c.execute("DELETE FROM mGen2");
            const bench::PeakGrowth memory;
            QElapsedTimer t;
            t.start();
            const bool built = attendance::BuildAttendanceGrid(c, kMarch, kMarch.addDays(kDays - 1));
            const double grid = t.nsecsElapsed() / 1e9;
            growth = std::max(growth, memory.megabytes());
            const qint64 rows = c.scalar("SELECT COUNT(*) FROM mGen1").toLongLong() +
                                c.scalar("SELECT COUNT(*) FROM mGen2").toLongLong();
            if (!built || rows != 2 * n) {
                state.SkipWithError("the grid was not built or holds another number of rows");
                break;
            }
            const double floorSeconds =
                bench::floorRead(c, {"SELECT " + kDayColumns + kMonthDays}) +
                bench::floorWrite(c, {bench::snapshot(c, "mGen1"), bench::snapshot(c, "mGen2")});
            const double bare = bareGrid(c, n);
            rounds.add("grid_s", grid, "grid_vs_bare", bare);
            rounds.add("bare_s", bare);
            rounds.add("floor_s", floorSeconds);
            rounds.add("grid_vs_floor", grid / floorSeconds);
        }
    }
    state.SetLabel(bench::backendName(backend));
    state.counters["day_rows"] = double(n) * kDays;
    rounds.report(state);
    state.counters["mem_growth_MB"] = growth;
}

// The rule columns of the window's days, by employee and day.
struct RuleState {
    QString paycode;
    QDate day;
    QString status;
    double absent, wo, holiday;
};

std::vector<RuleState> ruleStates(db::Connection& c)
{
    std::vector<RuleState> out;
    c.each(
        "SELECT PAYCODE, DATEOFFICE, STATUS, ABSENTVALUE, WO_VALUE, HOLIDAY_VALUE FROM tblTimeRegister "
        "ORDER BY PAYCODE, DATEOFFICE",
        {}, [&](const db::RowView& r) {
            out.push_back({r.text(0), r.date(1), r.text(2), r.number(3), r.number(4), r.number(5)});
        });
    return out;
}

const QString kWindowDays =
    "SELECT PAYCODE, " + attendance::asText("DATEOFFICE") +
    ", ABSENTVALUE, PRESENTVALUE, WO_VALUE, HOLIDAY_VALUE, STATUS, " + attendance::asText("In1") +
    ", ShiftAttended FROM tblTimeRegister WHERE DATEOFFICE >= ? AND DATEOFFICE <= ? AND PAYCODE "
    "IN (SELECT PAYCODE FROM tblEmployee) ORDER BY PAYCODE, DATEOFFICE";

// The rule columns of `states` written over their days, one prepared update
// each.
void writeRules(db::Connection& c, const std::vector<RuleState>& states)
{
    db::Statement update(c,
                         "UPDATE tblTimeRegister SET STATUS = ?, ABSENTVALUE = ?, WO_VALUE = ?, HOLIDAY_VALUE = ? "
                         "WHERE PAYCODE = ? AND DATEOFFICE = ?");
    for (const RuleState& s : states)
        update.execute({s.status, s.absent, s.wo, s.holiday, s.paycode, s.day});
}

double bareReverification(db::Connection& c, const std::vector<RuleState>& changed)
{
    const QDate from(2021, 3, 1), to(2021, 3, 29);
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    for (int rule = 0; rule < 3; ++rule)
        readAll(c, kWindowDays, {from, to});
    writeRules(c, changed);
    tx.commit();
    return t.nsecsElapsed() / 1e9;
}

double floorReverification(db::Connection& c, const std::vector<RuleState>& changed)
{
    QString window = kWindowDays;
    window.replace("DATEOFFICE >= ? AND DATEOFFICE <= ?", "DATEOFFICE >= '2021-03-01' AND DATEOFFICE <= '2021-03-29'");
    bench::TableRows rows;
    rows.table = "tblTimeRegister";
    rows.columns = {"PAYCODE", "DATEOFFICE", "STATUS", "ABSENTVALUE", "WO_VALUE", "HOLIDAY_VALUE"};
    const auto text = [](const QString& s) {
        bench::FloorValue v;
        v.kind = bench::FloorValue::Text;
        v.text = s.toUtf8();
        return v;
    };
    const auto real = [](double d) {
        bench::FloorValue v;
        v.kind = bench::FloorValue::Real;
        v.real = d;
        return v;
    };
    for (const RuleState& s : changed)
        rows.rows.push_back({text(s.paycode), text(s.day.toString(Qt::ISODate)), text(s.status), real(s.absent),
                             real(s.wo), real(s.holiday)});
    return bench::floorRead(c, {window, window, window}) + bench::floorWrite(c, {rows});
}

void BM_Reverification(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    const int n = int(state.range(1));
    bench::FreshDatabase database(backend, "bench_att_verify", true);
    db::Connection& c = database.connection();
    setUp(c, n);
    // Per employee by the setup's pattern: every seventh gives back its first
    // Sunday, every fifth loses its second, every third its fourth.
    qint64 expected = 0;
    for (int i = 0; i < n; ++i)
        expected += (i % 7 == 0) + (i % 5 == 0) + (i % 3 == 0);
    const std::vector<RuleState> before = ruleStates(c);
    // The machine's speed drifts while a run goes on: each round measures the
    // rules, the floor and the bare work one after another, each ratio is
    // taken within its round, and the days the round changed are put back
    // after it.
    bench::Rounds rounds;
    double growth = 0;
    qint64 changedDays = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const bench::PeakGrowth memory;
            QElapsedTimer t;
            t.start();
            attendance::reverifyAttendance(c, kMarch, db::Fragment::all());
            const double run = t.nsecsElapsed() / 1e9;
            growth = std::max(growth, memory.megabytes());
            const std::vector<RuleState> after = ruleStates(c);
            std::vector<RuleState> changed, restore;
            for (std::size_t i = 0; i < after.size(); ++i) {
                const RuleState &a = after[i], &b = before[i];
                if (a.status != b.status || a.absent != b.absent)
                    changed.push_back(a);
                if (a.status != b.status || a.absent != b.absent || a.wo != b.wo || a.holiday != b.holiday)
                    restore.push_back(b);
            }
            changedDays = qint64(changed.size());
            if (changedDays != expected) {
                state.SkipWithError("the rules changed another number of days");
                break;
            }
            const double floorSeconds = floorReverification(c, changed);
            const double bare = bareReverification(c, changed);
            rounds.add("reverify_s", run, "reverify_vs_bare", bare);
            rounds.add("bare_s", bare);
            rounds.add("floor_s", floorSeconds);
            rounds.add("reverify_vs_floor", run / floorSeconds);
            db::Transaction tx(c);
            writeRules(c, restore);
            tx.commit();
        }
    }
    state.SetLabel(bench::backendName(backend));
    state.counters["day_rows"] = double(n) * kDays;
    state.counters["changed_days"] = double(changedDays);
    rounds.report(state);
    state.counters["mem_growth_MB"] = growth;
}

void registerRuns()
{
    using Case = void (*)(benchmark::State&);
    const std::pair<const char*, Case> cases[] = {{"BM_AttendanceGrid", &BM_AttendanceGrid},
                                                  {"BM_Reverification", &BM_Reverification}};
    for (const auto& [name, fn] : cases) {
        auto* b = benchmark::RegisterBenchmark(name, fn);
        for (db::Backend backend : bench::backends())
            b->Args({static_cast<int>(backend), 10000});
        b->ArgNames({"backend", "employees"})->Iterations(1)->Unit(benchmark::kSecond);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, [](int, char**) { registerRuns(); });
}
