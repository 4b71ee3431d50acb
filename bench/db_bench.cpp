// The database layer's costs per row: 100,000 inserts through one-off
// statements, one prepared statement and multi-row inserts; 1,000,000 rows
// read by copying each record and by the forward read. Each back end reports
// rows per second and the ratios to the slower way, measured in one run.
#include "platform/db/statement.h"
#include "support/bench_db.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>

namespace {

constexpr int kInsertRows = 100000;
constexpr int kReadRows = 1000000;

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

void BM_Inserts(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    bench::FreshDatabase fresh(backend, "bench_db_inserts");
    db::Connection& c = fresh.connection();
    const QString sql = "INSERT INTO t_%1 (PAYCODE, MON_YEAR, VSALARY, VTDAYS, NOTE) VALUES (?, ?, ?, ?, ?)";
    double execute = 0, statement = 0, bulk = 0;
    for (auto _ : state) {
        execute = timedInsert(c, "t_execute", [&] {
            for (int i = 0; i < kInsertRows; ++i)
                c.execute(sql.arg("execute"), rowValues(i));
        });
        statement = timedInsert(c, "t_statement", [&] {
            db::Statement st(c, sql.arg("statement"));
            for (int i = 0; i < kInsertRows; ++i)
                st.execute(rowValues(i));
        });
        bulk = timedInsert(c, "t_bulk", [&] {
            db::BulkInsert ins(c, "t_bulk", {"PAYCODE", "MON_YEAR", "VSALARY", "VTDAYS", "NOTE"});
            for (int i = 0; i < kInsertRows; ++i)
                ins.add(rowValues(i));
            ins.flush();
        });
    }
    state.SetLabel(bench::backendName(backend));
    state.counters["execute_rows_per_s"] = kInsertRows / execute;
    state.counters["statement_rows_per_s"] = kInsertRows / statement;
    state.counters["bulk_rows_per_s"] = kInsertRows / bulk;
    state.counters["statement_vs_execute"] = execute / statement;
    state.counters["bulk_vs_execute"] = execute / bulk;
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
    double query = 0, each = 0;
    double sumQuery = 0, sumEach = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (const db::Row& r : c.query(sql))
            sumQuery += r.number("VSALARY") + r.text("PAYCODE").size();
        query = t.nsecsElapsed() / 1e9;
        t.restart();
        c.each(sql, {}, [&](const db::RowView& r) { sumEach += r.number("VSALARY") + r.text("PAYCODE").size(); });
        each = t.nsecsElapsed() / 1e9;
    }
    if (sumQuery != sumEach)
        state.SkipWithError("the two reads disagree");
    state.SetLabel(bench::backendName(backend));
    state.counters["query_rows_per_s"] = kReadRows / query;
    state.counters["each_rows_per_s"] = kReadRows / each;
    state.counters["each_vs_query"] = query / each;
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
