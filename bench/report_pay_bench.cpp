// The structure reports' pay computation over N pay_temp rows against the
// bare update of the same rows (one prepared update per row, by paycode,
// with fixed values, in one transaction), measured in rounds of one run, each
// from the same rows. Rows carry PF, ESI and professional tax, a formula head
// and overtime.
#include "paysetup/formula_language.h"
#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "reports/report_pay.h"
#include "reports/work_tables.h"
#include "support/bench_db.h"
#include "support/floor.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>

namespace {

const QDate kToday(2021, 6, 15);

void setUp(db::Connection& c)
{
    c.execute(
        "UPDATE pay_setup SET BASIC_RND = 'Y', DA_RND = 'Y', HRA_RND = 'Y', EARN1_RND = 'Y', OTAMT_RND = 'Y', "
        "PFREL = '101000000000000', PF = 12, EPF = 8.33, PFLIMIT = 15000, PFFIXED = 'Y', PFRND = 0, "
        "ESIREL = '1110000000000001', ESIE = 0.75, ESI = 3.25, ESILIMIT = 21000, ESIRND = 2");
    c.execute("INSERT INTO pay_formula (CODE, FORM) VALUES (?, ?)",
              {"A", paysetup::NormaliseFormula(QStringLiteral("IF((TDAYS>=25),[BASIC*0.1],[BASIC*0.05])"))});
    db::Statement slab(c, "INSERT INTO professionaltax (id_no, Lowerlimit, UpperLimit, TAXAMOUNT) VALUES (?, ?, ?, ?)");
    int id = 1;
    for (const auto& [lower, upper, tax] : std::vector<std::tuple<double, double, double>>{
             {0, 7500, 0}, {7501, 10000, 175}, {10001, 15000, 190}, {15001, 99999999, 200}})
        slab.execute({id++, lower, upper, tax});
    reports::useSessionWorkTables(c);
}

// The rows as before any computation: the bare update overwrites the paid
// days the formula head reads, so every round starts from these again.
void fillRows(db::Connection& c, int n)
{
    db::Transaction tx(c);
    c.execute(db::dialect::truncate("pay_temp"));
    db::BulkInsert rows(c, "pay_temp",
                        {"PAYCODE", "MON_YEAR", "VBASIC", "VTDAYS", "VDA_RATE", "VHRA_RATE", "VCONV_RATE", "VCONV_F",
                         "VMED_RATE", "VOT_RATE", "VOT", "VI_1", "VIT_1", "VI_2", "VD_1", "PF_ALLOWED", "ESI_ALLOWED",
                         "PROF_TAX_ALLOWED", "VPF_ALLOWED"});
    for (int i = 0; i < n; ++i) {
        rows.add({QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), QDate(2021, 6, 1), 8000 + (i % 50) * 300,
                  25 + i % 6, 2000, 3000, 1600, "F", 1250, 400, 6.30, 500, "A", 700, 200, "Y", i % 3 ? "Y" : "N", "Y",
                  "N"});
    }
    rows.flush();
    tx.commit();
}

double bareUpdate(db::Connection& c, int n)
{
    QStringList set;
    for (const char* column :
         {"AMTONPF", "VPF_AMT", "VEPF_AMT", "VFPF_AMT", "VVPF_AMT", "VTDS_AMT", "PROF_TAX_AMT", "VHRA_AMT", "VCONV_AMT",
          "VMED_AMT", "AMTONESI", "ESIONOT", "VESI_AMT", "VOT_AMT", "VFINE", "VADVANCE", "VDA_AMT"})
        set << QString::fromLatin1(column) + " = ?";
    for (int k = 1; k <= 10; ++k)
        set << QStringLiteral("VD_%1_AMT = ?").arg(k) << QStringLiteral("VI_%1_AMT = ?").arg(k);
    set << "VSALARY = ?"
        << "VTDAYS = ?";
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    db::Statement update(c, "UPDATE pay_temp SET " + set.join(", ") + " WHERE PAYCODE = ?");
    for (int i = 0; i < n; ++i) {
        db::Params v;
        for (int k = 0; k < set.size(); ++k)
            v << 100.0 + k;
        v << QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        update.execute(v);
    }
    tx.commit();
    return t.nsecsElapsed() / 1e9;
}

void BM_ReportPay(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    const int n = int(state.range(1));
    bench::FreshDatabase fresh(backend, "bench_report_pay", true);
    db::Connection& c = fresh.connection();
    setUp(c);
    // The machine's speed drifts while a run goes on: each round computes and
    // then runs the bare update, the ratio is taken within its round, and the
    // figures are the rounds' medians beside their slowest.
    constexpr int kRounds = 5;
    bench::Rounds rounds;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            fillRows(c, n);
            QElapsedTimer t;
            t.start();
            const int priced = reports::ComputeReportPay(c, kToday);
            const double computed = t.nsecsElapsed() / 1e9;
            if (priced != n) {
                state.SkipWithError("the computation priced another number of rows");
                break;
            }
            const double bare = bareUpdate(c, n);
            rounds.add("compute_s", computed, "compute_vs_bare", bare);
            rounds.add("bare_update_s", bare);
        }
    }
    state.SetLabel(bench::backendName(backend));
    state.counters["rows"] = n;
    rounds.report(state);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, [](int, char**) {
        auto* b = benchmark::RegisterBenchmark("BM_ReportPay", BM_ReportPay);
        for (db::Backend backend : bench::backends()) {
            for (int n : {10000, 100000})
                b->Args({static_cast<int>(backend), n});
        }
        b->ArgNames({"backend", "rows"})->Iterations(1)->Unit(benchmark::kSecond);
    });
}
