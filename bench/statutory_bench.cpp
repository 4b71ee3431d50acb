// The annual PF return's form6 over N employees x 12 months of pay rows
// against, in the same run, the bare read of the same rows to the end plus
// the bare insert of the same form6 rows with one prepared statement, and the
// floor (the database's own C interface) under both. The same for the ESI
// Form 5 return's six-month registers (TblForm6ERData) and its one-row
// return over N employees x 6 months, the bonus statement's wages, and Form 16's tax deposits.
#include "payrun/schema.h"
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
#include <cmath>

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
    shell::Globals& g = shell::g();
    g.gstrEmpCompanyFilter = g.gstrEmpDeptFilter = g.gstrDeptFilter = shell::LoginFilterState::all();

    reports::RunInputs in;
    in.key = "ESI6";
    in.from = kEsiFrom;
    in.to = kEsiTo;
    report::ReportControl control;
    double built = 0, growth = 0;
    for (auto _ : state) {
        reports::ReportRun run{c, control, in, payrun::PayBook::firstBook(), {}};
        run.mrsPaySetup = c.queryRow("SELECT * FROM pay_setup");
        const bench::PeakGrowth memory;
        QElapsedTimer t;
        t.start();
        reports::buildContributionTables(run);
        built = t.nsecsElapsed() / 1e9;
        growth = memory.megabytes();
    }
    if (c.scalar("SELECT COUNT(*) FROM TblForm6ERData").toInt() != employees ||
        c.scalar("SELECT COUNT(*) FROM TblESIForm5ROC").toInt() != 1)
        state.SkipWithError("the registers hold another number of rows");
    const bench::TableRows rows = bench::snapshot(c, "TblForm6ERData");
    const double bareSeconds = bareEsi(c, employees);
    const double floor = bench::floorRead(c, {kEsiRead}) + bench::floorWrite(c, {rows});
    state.SetLabel(bench::backendName(backend));
    state.counters["employees"] = employees;
    state.counters["esi6_s"] = built;
    state.counters["bare_s"] = bareSeconds;
    state.counters["floor_s"] = floor;
    state.counters["esi6_vs_bare"] = built / bareSeconds;
    state.counters["esi6_vs_floor"] = built / floor;
    state.counters["mem_growth_MB"] = growth;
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
    shell::Globals& g = shell::g();
    g.gstrEmpCompanyFilter = g.gstrEmpDeptFilter = g.gstrDeptFilter = shell::LoginFilterState::all();

    reports::RunInputs in;
    in.key = "ArrearRep3";
    in.from = kBonusFrom;
    in.to = kBonusTo;
    report::ReportControl control;
    double built = 0, growth = 0;
    for (auto _ : state) {
        reports::ReportRun run{c, control, in, payrun::PayBook::firstBook(), {}};
        run.mrsPaySetup = c.queryRow("SELECT * FROM pay_setup");
        // What freed memory the allocator still holds would hide a run's growth.
        malloc_trim(0);
        const bench::PeakGrowth memory;
        QElapsedTimer t;
        t.start();
        reports::buildBonusWages(run);
        built = t.nsecsElapsed() / 1e9;
        growth = memory.megabytes();
    }
    if (c.scalar("SELECT COUNT(*) FROM form6").toInt() != employees)
        state.SkipWithError("form6 holds another number of rows");
    // 11 months of the employee's basic within the limit and the arrear.
    if (c.scalar("SELECT COUNT(*) FROM form6 WHERE vpre <> 350").toInt() != 0)
        state.SkipWithError("form6 holds other days than 11 x 30 + 20");
    const bench::TableRows rows = bench::snapshot(c, "form6");
    const double bareSeconds = bareBonus(c, employees);
    const double floor = bench::floorRead(c, {kBonusRead}) + bench::floorWrite(c, {rows});
    state.SetLabel(bench::backendName(backend));
    state.counters["employees"] = employees;
    state.counters["bonus_s"] = built;
    state.counters["bare_s"] = bareSeconds;
    state.counters["floor_s"] = floor;
    state.counters["bonus_vs_bare"] = built / bareSeconds;
    state.counters["bonus_vs_floor"] = built / floor;
    state.counters["mem_growth_MB"] = growth;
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
