// The annual PF return's form6 over N employees x 12 months of pay rows
// against, in the same run, the bare read of the same rows to the end plus
// the bare insert of the same form6 rows with one prepared statement, and the
// floor (the database's own C interface) under both. The same for the ESI
// Form 5 return's six-month registers (TblForm6ERData) and its one-row
// return over N employees x 6 months, the bonus statement's wages, and Form
// 16's tax deposits. Each is measured in rounds, each from empty work tables.
#include "payrun/schema.h"
#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "reports/arrear_family.h"
#include "reports/esi_family.h"
#include "reports/income_tax_family.h"
#include "reports/pf_family.h"
#include "reports/schema.h"
#include "reports/work_tables.h"
#include "shell/globals.h"
#include "support/bench_db.h"
#include "support/floor.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const QDate kFrom(2021, 3, 1), kTo(2022, 2, 28);

QString code(int i)
{
    return QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
}

// A fill of work tables as these benchmarks measure it.
struct Fill {
    std::string name;                                   // the counters' stem: NAME_s, NAME_vs_bare, NAME_vs_floor
    QStringList tables;                                 // what it writes; the first is written again at the floor
    const char* read;                                   // the rows it reads, read again at the floor
    bool paySetup;                                      // the run carries the pay setup's row
    std::function<QString(reports::ReportRun&)> build;  // the timed work: what went wrong, or nothing
    std::function<QString()> check;                     // what is wrong with the rows it left, or nothing
    std::function<double()> bare;                       // the bare read and write of the same rows
};

// A round at 10,000 employees takes seconds.
constexpr int kRounds = 5;

// The machine's speed drifts while a run goes on: each round times the fill,
// then the bare work and the floor of the same rows, each ratio taken within
// its round; the figures are the rounds' medians beside their slowest, and
// the largest growth of memory over the rounds.
void measure(benchmark::State& state, db::Connection& c, const reports::RunInputs& in, const Fill& fill)
{
    shell::Globals& g = shell::g();
    g.gstrEmpCompanyFilter = g.gstrEmpDeptFilter = g.gstrDeptFilter = shell::LoginFilterState::all();
    report::ReportControl control;
    bench::Rounds rounds;
    double growth = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // The bare work leaves its rows in the fill's tables: each round
            // finds them empty, as the first does.
            for (const QString& table : fill.tables)
                c.execute(db::dialect::truncate(table));
            reports::ReportRun run{c, control, in, payrun::PayBook::firstBook(), {}};
            if (fill.paySetup)
                run.mrsPaySetup = c.queryRow("SELECT * FROM pay_setup");
            // What freed memory the allocator still holds would hide a run's growth.
            malloc_trim(0);
            const bench::PeakGrowth memory;
            QElapsedTimer t;
            t.start();
            QString wrong = fill.build(run);
            const double built = t.nsecsElapsed() / 1e9;
            growth = std::max(growth, memory.megabytes());
            if (wrong.isEmpty())
                wrong = fill.check();
            if (!wrong.isEmpty()) {
                state.SkipWithError(wrong.toStdString().c_str());
                break;
            }
            const bench::TableRows rows = bench::snapshot(c, fill.tables.first());
            const double bare = fill.bare();
            const double floor = bench::floorRead(c, {QString::fromLatin1(fill.read)}) + bench::floorWrite(c, {rows});
            rounds.add(fill.name + "_s", built, fill.name + "_vs_bare", bare);
            rounds.add(fill.name + "_vs_floor", built / floor);
            rounds.add("bare_s", bare);
            rounds.add("floor_s", floor);
        }
    }
    state.SetLabel(bench::backendName(c.backend()));
    rounds.report(state);
    state.counters["mem_growth_MB"] = growth;
}

// The rows of `table`, for a fill's check.
int count(db::Connection& c, const QString& table, const QString& where = {})
{
    return c.scalar("SELECT COUNT(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where)).toInt();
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
    reports::RunInputs in;
    in.key = "PF2";
    in.from = kFrom;
    in.to = kTo;
    measure(state, c, in,
            {"form6",
             {"form6"},
             kRead,
             false,
             [](reports::ReportRun& run) {
                 reports::buildForm6(run);
                 return QString();
             },
             [&] { return count(c, "form6") != employees ? "form6 holds another number of rows" : QString(); },
             [&] { return bare(c, employees); }});
    state.counters["employees"] = employees;
}

// ---- the ESI Form 5 return over a contribution period

const QDate kEsiFrom(2021, 4, 1), kEsiTo(2021, 9, 30);

void setUpEsi(db::Connection& c, int employees)
{
    reports::useSessionWorkTables(c);
    db::Transaction tx(c);
    if (!c.exists("SELECT 1 FROM pay_setup"))
        c.execute("INSERT INTO pay_setup (ESI, ESIFIXED, ESILIMIT) VALUES (3.25, 'N', 21000)");
    else
        c.execute("UPDATE pay_setup SET ESI = 3.25, ESIFIXED = 'N', ESILIMIT = 21000");
    db::BulkInsert emp(c, "tblEmployee",
                       {"PAYCODE", "EMPNAME", "COMPANYCODE", "DEPARTMENTCODE", "ACTIVE", "DATEOFJOIN"});
    db::BulkInsert master(c, "pay_master", {"PAYCODE", "ESI_ALLOWED", "VEMPLOYEETYPE"});
    db::BulkInsert pay(c, "pay_result",
                       {"PAYCODE", "MON_YEAR", "VTDAYS", "VPRE", "AMTONESI", "VESI_AMT", "ESI_ALLOWED"});
    for (int i = 0; i < employees; ++i) {
        emp.add({code(i), "Employee", "C01", "D01", "Y", QDate(2015, 4, 1)});
        master.add({code(i), "Y", "R"});
        for (int m = 0; m < 6; ++m) {
            const QDate month = kEsiFrom.addMonths(m);
            const double wages = 9000 + (i % 9) * 1500;
            pay.add({code(i), month, month.daysInMonth(), month.daysInMonth(), wages, std::ceil(wages * 0.0075), "Y"});
        }
    }
    emp.flush();
    master.flush();
    pay.flush();
    db::BulkInsert challans(c, "TblEsiChallanDetails",
                            {"Mon_Year", "ESIBankName", "BankName", "BranchName", "ChequeAmt", "ChequeDate"});
    for (int m = 0; m < 6; ++m)
        challans.add({kEsiFrom.addMonths(m), "ESI Bank", "City Bank", "Civil Lines", 100000.0,
                      kEsiFrom.addMonths(m + 1).addDays(14)});
    challans.flush();
    tx.commit();
}

const char* const kEsiRead =
    "SELECT a.PAYCODE, a.MON_YEAR, a.VTDAYS, a.AMTONESI, a.VESI_AMT, a.ESI_ALLOWED, b.ACTIVE, b.DATEOFJOIN, "
    "b.LEAVINGDATE FROM pay_result a, tblEmployee b WHERE a.PAYCODE = b.PAYCODE AND a.MON_YEAR >= '2021-04-01' AND "
    "a.MON_YEAR < '2021-10-01' ORDER BY a.PAYCODE, a.MON_YEAR";

// The same rows read to the end, then the same TblForm6ERData rows written
// one by one through a statement prepared once, in one transaction.
double bareEsi(db::Connection& c, int employees)
{
    QElapsedTimer t;
    t.start();
    double sink = 0;
    c.each(kEsiRead, {}, [&](const db::RowView& r) {
        for (int i = 2; i < 5; ++i)
            sink += r.number(i);
    });
    db::Transaction tx(c);
    c.execute("DELETE FROM TblForm6ERData");
    QStringList columns = {"paycode"}, marks = {"?"};
    for (const char* figure : {"M", "A", "E", "ER"}) {
        for (int k = 1; k <= 6; ++k) {
            columns << QString::fromLatin1(figure) + QString::number(k);
            marks << "?";
        }
    }
    db::Statement insert(c,
                         "INSERT INTO TblForm6ERData (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")");
    for (int i = 0; i < employees; ++i) {
        db::Params row{code(i)};
        for (int v = 0; v < 24; ++v)
            row << double(v);
        insert.execute(row);
    }
    tx.commit();
    benchmark::DoNotOptimize(sink);
    return t.nsecsElapsed() / 1e9;
}

void BM_EsiForm5(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    const int employees = int(state.range(1));
    bench::FreshDatabase fresh(backend, "bench_statutory_esi", true);
    db::Connection& c = fresh.connection();
    setUpEsi(c, employees);
    reports::RunInputs in;
    in.key = "ESI6";
    in.from = kEsiFrom;
    in.to = kEsiTo;
    measure(state, c, in,
            {"esi6",
             {"TblForm6ERData", "TblESIForm5ROC"},
             kEsiRead,
             true,
             [](reports::ReportRun& run) {
                 reports::buildContributionTables(run);
                 return QString();
             },
             [&] {
                 return count(c, "TblForm6ERData") != employees || count(c, "TblESIForm5ROC") != 1
                            ? "the registers hold another number of rows"
                            : QString();
             },
             [&] { return bareEsi(c, employees); }});
    state.counters["employees"] = employees;
}

// ---- The bonus statement's wages: form6 over N employees x 12 months of
// pay rows (one month above the wage limit) and one basic arrear each,
// against the bare read of the same pay rows plus the bare insert of the same
// form6 rows, and the floor under both.

const QDate kBonusFrom(2020, 4, 1), kBonusTo(2021, 3, 31);

void setUpBonus(db::Connection& c, int employees)
{
    reports::useSessionWorkTables(c);
    db::Transaction tx(c);
    if (!c.exists("SELECT 1 FROM pay_setup"))
        c.execute("INSERT INTO pay_setup (BONUS_WAGELIMIT) VALUES (21000)");
    c.execute(
        "UPDATE pay_setup SET BONUS_WAGELIMIT = 21000, BONUS_ARRIER = 'Y', BONUS_LIMIT = 10000, BONUS_RATE = 8.33");
    db::BulkInsert emp(c, "tblEmployee", {"PAYCODE", "EMPNAME", "COMPANYCODE", "DEPARTMENTCODE", "ACTIVE"});
    db::BulkInsert master(c, "pay_master", {"PAYCODE", "PF_ALLOWED", "VEMPLOYEETYPE"});
    db::BulkInsert pay(c, "pay_result", {"PAYCODE", "MON_YEAR", "VBASIC", "VSALARY", "VTDAYS"});
    db::BulkInsert arrear(c, "arrear", {"paycode", "mon_year", "for_month", "paiddays", "arrearbasic_amt"});
    for (int i = 0; i < employees; ++i) {
        emp.add({code(i), "Employee", "C01", "D01", "Y"});
        master.add({code(i), "Y", "R"});
        for (int m = 0; m < 12; ++m) {
            const double basic = m == 5 ? 25000 : 9000 + (i % 7) * 1000;
            pay.add({code(i), kBonusFrom.addMonths(m), basic, basic, 30});
        }
        arrear.add({code(i), QDate(2020, 12, 1), QDate(2020, 10, 1), 20, 2000});
    }
    emp.flush();
    master.flush();
    pay.flush();
    arrear.flush();
    tx.commit();
}

const char* const kBonusRead =
    "SELECT a.PAYCODE, a.VSALARY, a.VTDAYS FROM pay_result a, pay_master c WHERE a.PAYCODE = c.PAYCODE AND "
    "a.MON_YEAR >= '2020-04-01' AND a.MON_YEAR < '2021-04-01' AND a.VBASIC <= 21000 ORDER BY a.PAYCODE, a.MON_YEAR";

double bareBonus(db::Connection& c, int employees)
{
    QElapsedTimer t;
    t.start();
    double sink = 0;
    c.each(kBonusRead, {}, [&](const db::RowView& r) { sink += r.number(1) + r.number(2); });
    db::Transaction tx(c);
    c.execute("DELETE FROM form6");
    db::Statement insert(c, "INSERT INTO form6 (paycode, AMTONPF, vpre) VALUES (?, ?, ?)");
    for (int i = 0; i < employees; ++i)
        insert.execute({code(i), 100000.0, 350.0});
    tx.commit();
    benchmark::DoNotOptimize(sink);
    return t.nsecsElapsed() / 1e9;
}

void BM_BonusWages(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    const int employees = int(state.range(1));
    bench::FreshDatabase fresh(backend, "bench_bonus", true);
    db::Connection& c = fresh.connection();
    setUpBonus(c, employees);
    reports::RunInputs in;
    in.key = "ArrearRep3";
    in.from = kBonusFrom;
    in.to = kBonusTo;
    measure(state, c, in,
            {"bonus",
             {"form6"},
             kBonusRead,
             true,
             [](reports::ReportRun& run) {
                 reports::buildBonusWages(run);
                 return QString();
             },
             [&] {
                 if (count(c, "form6") != employees)
                     return QString("form6 holds another number of rows");
                 // 11 months of the employee's basic within the limit and the arrear.
                 if (count(c, "form6", "vpre <> 350") != 0)
                     return QString("form6 holds other days than 11 x 30 + 20");
                 return QString();
             },
             [&] { return bareBonus(c, employees); }});
    state.counters["employees"] = employees;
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
    reports::RunInputs in;
    in.key = "STATURYRep4";
    in.accYearFrom = "2004";
    in.accYearTo = "2005";
    measure(state, c, in,
            {"form16pay",
             {"pay_form16paytemp"},
             kDepositRead,
             false,
             [](reports::ReportRun& run) {
                 return reports::fillForm16Deposits(run, kTaxYear).isEmpty()
                            ? QString()
                            : QString("an employee was left short of slots");
             },
             [&] {
                 return count(c, "pay_form16paytemp", "amount12 IS NOT NULL") != employees
                            ? "pay_form16paytemp holds another number of rows"
                            : QString();
             },
             [&] { return bareDeposits(c, employees); }});
    state.counters["employees"] = employees;
    state.counters["deposits"] = employees * 12;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, [](int, char**) {
        auto* b = benchmark::RegisterBenchmark("BM_Form6", BM_Form6);
        for (db::Backend backend : bench::backends())
            b->Args({static_cast<int>(backend), 10000});
        b->ArgNames({"backend", "employees"})->Iterations(1)->Unit(benchmark::kSecond);
        auto* esi = benchmark::RegisterBenchmark("BM_EsiForm5", BM_EsiForm5);
        for (db::Backend backend : bench::backends())
            esi->Args({static_cast<int>(backend), 10000});
        esi->ArgNames({"backend", "employees"})->Iterations(1)->Unit(benchmark::kSecond);
        auto* bonus = benchmark::RegisterBenchmark("BM_BonusWages", BM_BonusWages);
        for (db::Backend backend : bench::backends())
            bonus->Args({static_cast<int>(backend), 10000});
        bonus->ArgNames({"backend", "employees"})->Iterations(1)->Unit(benchmark::kSecond);
        auto* d = benchmark::RegisterBenchmark("BM_Form16Deposits", BM_Form16Deposits);
        for (db::Backend backend : bench::backends())
            d->Args({static_cast<int>(backend), 10000});
        d->ArgNames({"backend", "employees"})->Iterations(1)->Unit(benchmark::kSecond);
    });
}
