// The annual PF return's form6 over N employees x 12 months of pay rows
// against, in the same run, the bare read of the same rows to the end plus
// the bare insert of the same form6 rows with one prepared statement, and the
// floor (the database's own C interface) under both. Then Form 16's deposit
// table of N employees with 12 deposits each, measured the same way.
#include "payrun/schema.h"
#include "platform/db/statement.h"
#include "reports/income_tax_family.h"
#include "reports/pf_family.h"
#include "reports/schema.h"
#include "reports/work_tables.h"
#include "shell/globals.h"
#include "support/bench_db.h"
#include "support/floor.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>

namespace {

const QDate kFrom(2021, 3, 1), kTo(2022, 2, 28);

QString code(int i)
{
    return QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
}

void setUp(db::Connection& c, int employees)
{
    reports::useSessionWorkTables(c);
    db::Transaction tx(c);
    db::BulkInsert emp(c, "tblEmployee", {"PAYCODE", "EMPNAME", "COMPANYCODE", "DEPARTMENTCODE", "ACTIVE"});
    db::BulkInsert master(c, "pay_master", {"PAYCODE", "PF_ALLOWED", "VEMPLOYEETYPE"});
    db::BulkInsert pay(
        c, "pay_result",
        {"PAYCODE", "MON_YEAR", "AMTONPF", "AMTONVPF", "VPF_AMT", "VVPF_AMT", "VEPF_AMT", "VFPF_AMT", "VPRE"});
    for (int i = 0; i < employees; ++i) {
        emp.add({code(i), "Employee", "C01", "D01", "Y"});
        master.add({code(i), "Y", "R"});
        for (int m = 0; m < 12; ++m) {
            const double wages = 9000 + (i % 7) * 1000;
            pay.add({code(i), kFrom.addMonths(m), wages, 0, wages * 0.12, 0, wages * 0.0367, wages * 0.0833, 26});
        }
    }
    emp.flush();
    master.flush();
    pay.flush();
    tx.commit();
}

const char* const kRead =
    "SELECT a.PAYCODE, a.MON_YEAR, a.AMTONPF, a.AMTONVPF, a.VPF_AMT, a.VVPF_AMT, a.VEPF_AMT, a.VFPF_AMT, a.VPRE "
    "FROM pay_result a, tblEmployee b, pay_master c WHERE a.PAYCODE = b.PAYCODE AND b.PAYCODE = c.PAYCODE AND "
    "a.VPF_AMT > 0 AND a.MON_YEAR >= '2021-03-01' AND a.MON_YEAR < '2022-03-01' ORDER BY a.PAYCODE, a.MON_YEAR";

// The same rows read to the end, then the same form6 rows written one by
// one through a statement prepared once, in one transaction.
double bare(db::Connection& c, int employees)
{
    QElapsedTimer t;
    t.start();
    double sink = 0;
    c.each(kRead, {}, [&](const db::RowView& r) {
        for (int i = 2; i < 9; ++i)
            sink += r.number(i);
    });
    db::Transaction tx(c);
    c.execute("DELETE FROM form6");
    db::Statement insert(c,
                         "INSERT INTO form6 (paycode, mon_year, AMTONPF, AMTONVPF, vpf_amt, VVPF_AMT, VEPF_AMT, "
                         "VFPF_AMT, vpre) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < employees; ++i)
        insert.execute({code(i), QDate(2022, 2, 1), 1.0, 0.0, 2.0, 0.0, 3.0, 4.0, 5.0});
    tx.commit();
    benchmark::DoNotOptimize(sink);
    return t.nsecsElapsed() / 1e9;
}

void BM_Form6(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    const int employees = int(state.range(1));
    bench::FreshDatabase fresh(backend, "bench_statutory", true);
    db::Connection& c = fresh.connection();
    setUp(c, employees);
    shell::Globals& g = shell::g();
    g.gstrEmpCompanyFilter = g.gstrEmpDeptFilter = g.gstrDeptFilter = shell::LoginFilterState::all();

    reports::RunInputs in;
    in.key = "PF2";
    in.from = kFrom;
    in.to = kTo;
    report::ReportControl control;
    double built = 0, bareSeconds = 0, floor = 0;
    for (auto _ : state) {
        reports::ReportRun run{c, control, in, payrun::PayBook::firstBook(), {}};
        QElapsedTimer t;
        t.start();
        reports::buildForm6(run);
        built = t.nsecsElapsed() / 1e9;
    }
    if (c.scalar("SELECT COUNT(*) FROM form6").toInt() != employees)
        state.SkipWithError("form6 holds another number of rows");
    const bench::TableRows rows = bench::snapshot(c, "form6");
    bareSeconds = bare(c, employees);
    floor = bench::floorRead(c, {kRead}) + bench::floorWrite(c, {rows});
    state.SetLabel(bench::backendName(backend));
    state.counters["employees"] = employees;
    state.counters["form6_s"] = built;
    state.counters["bare_s"] = bareSeconds;
    state.counters["floor_s"] = floor;
    state.counters["form6_vs_bare"] = built / bareSeconds;
    state.counters["form6_vs_floor"] = built / floor;
}

// ---- Form 16's deposits: STATURYRep4's pay_form16paytemp for N employees of
// the final computation with 12 deposits each, against the bare read of the
// same deposits in paycode and date order plus the bare insert of the same
// rows with every slot (one prepared statement, one transaction), and the
// floor under both; mem_growth_MB is what the process grew during the fill.

const QString kTaxYear = QStringLiteral("20042005");

void setUpDeposits(db::Connection& c, int employees)
{
    reports::useSessionWorkTables(c);
    db::Transaction tx(c);
    db::BulkInsert emp(c, "tblEmployee", {"PAYCODE", "EMPNAME", "COMPANYCODE", "DEPARTMENTCODE", "ACTIVE"});
    db::BulkInsert master(c, "pay_master", {"PAYCODE", "VEMPLOYEETYPE"});
    db::BulkInsert sheet(c, "pay_form16dataF", {"PAYCODE", "ACC_YEAR", "GROSS"});
    db::BulkInsert paid(c, "pay_form16pay", {"paycode", "paydate", "acc_year", "amount", "bank"});
    for (int i = 0; i < employees; ++i) {
        emp.add({code(i), "Employee", "C01", "D01", "Y"});
        master.add({code(i), "R"});
        sheet.add({code(i), kTaxYear, 240000.0});
        // Entered from the last month back, as a clerk catching up might.
        for (int m = 11; m >= 0; --m)
            paid.add({code(i), QDate(2004, 4, 7).addMonths(m), kTaxYear, 1000.0 + m, "Canara Bank, Civil Lines"});
    }
    emp.flush();
    master.flush();
    sheet.flush();
    paid.flush();
    tx.commit();
}

const char* const kDepositRead =
    "SELECT paycode, paydate, amount, bank FROM pay_form16pay WHERE acc_year = '20042005' "
    "ORDER BY paycode, paydate, amount, bank";

double bareDeposits(db::Connection& c, int employees)
{
    QElapsedTimer t;
    t.start();
    double sink = 0;
    c.each(kDepositRead, {}, [&](const db::RowView& r) { sink += r.number(2) + r.text(3).size(); });
    QStringList columns = {"paycode", "acc_year"}, marks = {"?", "?"};
    for (const char* prefix : {"paydate", "amount", "bank"}) {
        for (int n = 1; n <= reports::kDepositSlots; ++n) {
            columns << QString::fromLatin1(prefix) + QString::number(n);
            marks << "?";
        }
    }
    db::Transaction tx(c);
    c.execute("DELETE FROM pay_form16paytemp");
    db::Statement insert(
        c, "INSERT INTO pay_form16paytemp (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")");
    for (int i = 0; i < employees; ++i) {
        db::Params row{code(i), kTaxYear};
        for (int n = 0; n < reports::kDepositSlots; ++n)
            row << (n < 12 ? QVariant(QDate(2004, 4, 7).addMonths(n)) : QVariant());
        for (int n = 0; n < reports::kDepositSlots; ++n)
            row << (n < 12 ? QVariant(1000.0 + n) : QVariant());
        for (int n = 0; n < reports::kDepositSlots; ++n)
            row << (n < 12 ? QVariant("Canara Bank, Civil Lines") : QVariant());
        insert.execute(row);
    }
    tx.commit();
    benchmark::DoNotOptimize(sink);
    return t.nsecsElapsed() / 1e9;
}

void BM_Form16Deposits(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    const int employees = int(state.range(1));
    bench::FreshDatabase fresh(backend, "bench_statutory_deposits", true);
    db::Connection& c = fresh.connection();
    setUpDeposits(c, employees);
    shell::Globals& g = shell::g();
    g.gstrEmpCompanyFilter = g.gstrEmpDeptFilter = g.gstrDeptFilter = shell::LoginFilterState::all();

    reports::RunInputs in;
    in.key = "STATURYRep4";
    in.accYearFrom = "2004";
    in.accYearTo = "2005";
    report::ReportControl control;
    double filled = 0, growth = 0;
    for (auto _ : state) {
        reports::ReportRun run{c, control, in, payrun::PayBook::firstBook(), {}};
        const bench::PeakGrowth memory;
        QElapsedTimer t;
        t.start();
        const QStringList shortOf = reports::fillForm16Deposits(run, kTaxYear);
        filled = t.nsecsElapsed() / 1e9;
        growth = memory.megabytes();
        if (!shortOf.isEmpty())
            state.SkipWithError("an employee was left short of slots");
    }
    if (c.scalar("SELECT COUNT(*) FROM pay_form16paytemp WHERE amount12 IS NOT NULL").toInt() != employees)
        state.SkipWithError("pay_form16paytemp holds another number of rows");
    const bench::TableRows rows = bench::snapshot(c, "pay_form16paytemp");
    const double bareSeconds = bareDeposits(c, employees);
    const double floor = bench::floorRead(c, {kDepositRead}) + bench::floorWrite(c, {rows});
    state.SetLabel(bench::backendName(backend));
    state.counters["employees"] = employees;
    state.counters["deposits"] = employees * 12;
    state.counters["form16pay_s"] = filled;
    state.counters["bare_s"] = bareSeconds;
    state.counters["floor_s"] = floor;
    state.counters["form16pay_vs_bare"] = filled / bareSeconds;
    state.counters["form16pay_vs_floor"] = filled / floor;
    state.counters["mem_growth_MB"] = growth;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, [](int, char**) {
        auto* b = benchmark::RegisterBenchmark("BM_Form6", BM_Form6);
        for (db::Backend backend : bench::backends())
            b->Args({static_cast<int>(backend), 10000});
        b->ArgNames({"backend", "employees"})->Iterations(1)->Unit(benchmark::kSecond);
        auto* d = benchmark::RegisterBenchmark("BM_Form16Deposits", BM_Form16Deposits);
        for (db::Backend backend : bench::backends())
            d->Args({static_cast<int>(backend), 10000});
        d->ArgNames({"backend", "employees"})->Iterations(1)->Unit(benchmark::kSecond);
    });
}
