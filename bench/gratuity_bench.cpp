// The gratuity run of every employee as on a date, for 10,000 and 100,000
// employees of the pay master, beside the bare write of the same PAY_GRATUITY
// rows (one transaction, one prepared statement, fixed values) timed in the
// same round. "gratuity_x_bare" is the ratio (goal: within 3x on SQLite, 2x on
// PostgreSQL); "rerun_s" the next run over the rows already there;
// "gratuity_vs_floor" the run against the database's own write of the rows;
// "mem_growth_MB" how much the process grew during the run, the most of any
// round. Five rounds, each from empty gratuity tables: every time and ratio
// is the rounds' median, beside the slowest round under its "_max" name.
#include "payrun/schema.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "settlement/gratuity.h"
#include "support/bench_db.h"
#include "support/floor.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <algorithm>

namespace {

const QDate kAsOn(2025, 3, 31);

// Employees joined over thirty years, so the run prices some thirty
// distinct numbers of years; one in ten not entitled.
void fill(db::Connection& c, int employees)
{
    db::Transaction tx(c);
    c.execute("UPDATE pay_setup SET GRADUTY_FORMULA = ' ( BASIC + DA ) * 15 / 26 * YEAR', GRADUTY_YRLIMIT = 5");
    db::BulkInsert people(c, "tblEmployee", {"PAYCODE", "EMPNAME", "ACTIVE", "DATEOFJOIN"});
    db::BulkInsert master(c, payrun::PayBook::firstBook().payMaster,
                          {"PAYCODE", "VBASIC", "VDA_RATE", "VHRA_RATE", "GRADUTY_ALLOWED"});
    for (int i = 0; i < employees; ++i) {
        const QString code = QString("E%1").arg(i, 7, 10, QChar('0'));
        people.add({code, "EMPLOYEE " + code, "Y", QDate(1995, 4, 1).addDays((i * 37) % 10950)});
        master.add({code, 8000 + i % 20000, 2000 + i % 3000, 4000, i % 10 == 9 ? "N" : "Y"});
    }
    people.flush();
    master.flush();
    tx.commit();
}

// An empty table of PAY_GRATUITY's shape for the bare write.
void makeBaseTable(db::Connection& c)
{
    db::Table shape = *db::Schema::instance().find("PAY_GRATUITY");
    shape.name = "base_PAY_GRATUITY";
    db::Schema s;
    s.add(shape);
    db::createMissing(c, s);
}

// The same number of rows written bare: one prepared statement, fixed values.
void bareWrite(db::Connection& c, int rows)
{
    db::Transaction tx(c);
    db::Statement insert(c,
                         "INSERT INTO base_PAY_GRATUITY (PAYCODE, ASONDATE, GRATUITY_AMT, PERIOD) VALUES (?, ?, ?, ?)");
    for (int i = 0; i < rows; ++i)
        insert.execute({QString("E%1").arg(i, 7, 10, QChar('0')), kAsOn, 48462.0, 7.0});
    tx.commit();
}

double seconds(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

void BM_Gratuity(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    const int employees = int(state.range(1));
    bench::FreshDatabase payroll(backend, "bench_gratuity", true);
    db::Connection& c = payroll.connection();
    fill(c, employees);
    makeBaseTable(c);
    // The machine's speed drifts while a run goes on: each round measures the
    // run, the bare write, the rerun and the floor one after another, and
    // each ratio is taken within its round.
    constexpr int kRounds = 5;
    bench::Rounds rounds;
    double growth = 0;
    int written = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            c.execute("DELETE FROM PAY_GRATUITY");
            c.execute("DELETE FROM base_PAY_GRATUITY");
            const bench::PeakGrowth memory;
            const double run =
                seconds([&] { settlement::runGratuity(c, payrun::PayBook::firstBook(), kAsOn, db::Fragment::all()); });
            growth = std::max(growth, memory.megabytes());
            written = c.scalar("SELECT COUNT(*) FROM PAY_GRATUITY").toInt();
            const double bare = seconds([&] { bareWrite(c, written); });
            if (written == 0 || c.scalar("SELECT COUNT(*) FROM base_PAY_GRATUITY").toInt() != written) {
                state.SkipWithError("the run wrote no gratuity or the bare write differs");
                break;
            }
            const double rerun =
                seconds([&] { settlement::runGratuity(c, payrun::PayBook::firstBook(), kAsOn, db::Fragment::all()); });
            const double floorSeconds = bench::floorWrite(c, {bench::snapshot(c, "PAY_GRATUITY")});
            rounds.add("bare_s", bare);
            rounds.add("gratuity_s", run, "gratuity_x_bare", bare);
            rounds.add("rerun_s", rerun, "rerun_x_bare", bare);
            rounds.add("floor_s", floorSeconds);
            rounds.add("gratuity_vs_floor", run / floorSeconds);
        }
    }
    state.SetLabel(bench::backendName(backend));
    state.counters["employees"] = employees;
    state.counters["rows"] = written;
    rounds.report(state);
    state.counters["mem_growth_MB"] = growth;
}

void args(benchmark::internal::Benchmark* b)
{
    for (db::Backend backend : bench::backends())
        for (int employees : {10000, 100000})
            b->Args({static_cast<int>(backend), employees});
    b->Iterations(1)->Unit(benchmark::kSecond);
}

BENCHMARK(BM_Gratuity)->Apply(args);

}  // namespace

PAYROLL_BENCHMARK_MAIN()
