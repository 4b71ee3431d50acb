// The database layer's costs per row: 100,000 inserts through one-off
// statements, one prepared statement and multi-row inserts; 1,000,000 rows
// read by copying each record and by the forward read. Each back end runs five
// rounds, every way one after another in each, and reports each way's seconds
// (the rounds' median beside the slowest), rows per second and the ratios to
// the slower way.
#include "platform/db/statement.h"
#include "support/bench_db.h"
#include "support/floor.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <map>

namespace {

constexpr int kInsertRows = 100000;
constexpr int kReadRows = 1000000;
constexpr int kRounds = 5;

void makeTable(db::Connection& c, const QString& name)
{
    c.execute("DROP TABLE IF EXISTS " + name);
    c.execute("CREATE TABLE " + name +
              " (PAYCODE VARCHAR(10), MON_YEAR DATE, VSALARY NUMERIC(12,2), VTDAYS NUMERIC(6,2), NOTE VARCHAR(20))");
}

db::Params rowValues(int i)
{
    return {QString("E%1").arg(i, 8, 10, QChar('0')), QDate(2026, 1, 1), 15000.0 + i % 1000, 30.0, "x"};
}

// Seconds to insert kInsertRows rows in one transaction through `write`.
template <typename Write>
double timedInsert(db::Connection& c, const QString& table, Write write)
{
    makeTable(c, table);
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    write();
    tx.commit();
    return t.nsecsElapsed() / 1e9;
}

// A ratio of the slower way's seconds to the faster way's, taken within each
// round, is better the larger it is: its median beside the round where the
// faster way gained least.
void gainCounter(benchmark::State& state, const std::string& name, const std::vector<double>& gains)
{
    state.counters[name] = bench::median(gains);
    state.counters[name + "_min"] = gains.empty() ? 0 : *std::min_element(gains.begin(), gains.end());
}

// Rows per second are better the higher: taken from the median seconds, as
// the rounds' largest would be their fastest.
void rateCounter(benchmark::State& state, const bench::Rounds& rounds, const std::string& way, int rows)
{
    state.counters[way + "_rows_per_s"] = rows / bench::median(rounds.values(way + "_s"));
}

void BM_Inserts(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    bench::FreshDatabase fresh(backend, "bench_db_inserts");
    db::Connection& c = fresh.connection();
    const QString sql = "INSERT INTO t_%1 (PAYCODE, MON_YEAR, VSALARY, VTDAYS, NOTE) VALUES (?, ?, ?, ?, ?)";
    const std::vector<std::pair<std::string, std::function<void()>>> ways = {
        {"execute",
         [&] {
             for (int i = 0; i < kInsertRows; ++i)
                 c.execute(sql.arg("execute"), rowValues(i));
         }},
        {"statement",
         [&] {
             db::Statement st(c, sql.arg("statement"));
             for (int i = 0; i < kInsertRows; ++i)
                 st.execute(rowValues(i));
         }},
        {"bulk", [&] {
             db::BulkInsert ins(c, "t_bulk", {"PAYCODE", "MON_YEAR", "VSALARY", "VTDAYS", "NOTE"});
             for (int i = 0; i < kInsertRows; ++i)
                 ins.add(rowValues(i));
             ins.flush();
         }}};
    // Every way writes into its table made anew, so each round starts empty.
    bench::Rounds rounds;
    std::vector<double> statementGains, bulkGains;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            std::map<std::string, double> seconds;
            for (const auto& [way, write] : ways) {
                seconds[way] = timedInsert(c, QString::fromStdString("t_" + way), write);
                rounds.add(way + "_s", seconds[way]);
            }
            statementGains.push_back(seconds["execute"] / seconds["statement"]);
            bulkGains.push_back(seconds["execute"] / seconds["bulk"]);
        }
    }
    state.SetLabel(bench::backendName(backend));
    rounds.report(state);
    for (const auto& way : ways)
        rateCounter(state, rounds, way.first, kInsertRows);
    gainCounter(state, "statement_vs_execute", statementGains);
    gainCounter(state, "bulk_vs_execute", bulkGains);
}

void BM_Reads(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    bench::FreshDatabase fresh(backend, "bench_db_reads");
    db::Connection& c = fresh.connection();
    makeTable(c, "t_read");
    {
        db::Transaction tx(c);
        db::BulkInsert ins(c, "t_read", {"PAYCODE", "MON_YEAR", "VSALARY", "VTDAYS", "NOTE"});
        for (int i = 0; i < kReadRows; ++i)
            ins.add(rowValues(i));
        ins.flush();
        tx.commit();
    }
    const QString sql = "SELECT PAYCODE, MON_YEAR, VSALARY, VTDAYS, NOTE FROM t_read";
    bench::Rounds rounds;
    std::vector<double> eachGains;
    bool agree = true;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            double sumQuery = 0, sumEach = 0;
            QElapsedTimer t;
            t.start();
            for (const db::Row& r : c.query(sql))
                sumQuery += r.number("VSALARY") + r.text("PAYCODE").size();
            const double query = t.nsecsElapsed() / 1e9;
            t.restart();
            c.each(sql, {}, [&](const db::RowView& r) { sumEach += r.number("VSALARY") + r.text("PAYCODE").size(); });
            const double each = t.nsecsElapsed() / 1e9;
            agree = agree && sumQuery == sumEach;
            rounds.add("query_s", query);
            rounds.add("each_s", each);
            eachGains.push_back(query / each);
        }
    }
    if (!agree)
        state.SkipWithError("the two reads disagree");
    state.SetLabel(bench::backendName(backend));
    rounds.report(state);
    rateCounter(state, rounds, "query", kReadRows);
    rateCounter(state, rounds, "each", kReadRows);
    gainCounter(state, "each_vs_query", eachGains);
}

void backendArgs(benchmark::internal::Benchmark* b)
{
    for (db::Backend backend : bench::backends())
        b->Arg(static_cast<int>(backend));
    b->Iterations(1)->Unit(benchmark::kSecond);
}

BENCHMARK(BM_Inserts)->Apply(backendArgs);
BENCHMARK(BM_Reads)->Apply(backendArgs);

}  // namespace

PAYROLL_BENCHMARK_MAIN()
