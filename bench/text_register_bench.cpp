// The text-mode salary register over 10,000 employees and twelve months
// against the floor: the same rows in the same order read to the end through
// the database's own C interface, plus a bare write of a file of the
// register's size. Five rounds on each back end, each of the register, the
// floor and the program's own read one after another, with no file left from
// the round before; each figure is the rounds' median beside the slowest.
#include "platform/db/statement.h"
#include "reports/text_register.h"
#include "shell/main_state.h"
#include "support/bench_db.h"
#include "support/floor.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// Together these make 10,000 x 12 = 120,000 pay rows, with 500 employees in each of the 20
// departments.
constexpr int kEmployees = 10000;
constexpr int kMonths = 12;
constexpr int kDepartments = 20;
constexpr int kRounds = 5;

// Fourteen amount columns of Pay_SalaryReg. fill() gives them values and writeTemplate() asks for
// them, in this same order, so a name added here reaches both the table and the register.
const QStringList kAmounts = {"vsalary", "vda",      "vhra_amt", "vot_amt",  "v_earn",   "V_GROSS", "vesi_amt",
                              "vpf_amt", "vfpf_amt", "VFINE",    "vadvance", "v_deduct", "vg_ded",  "v_net"};

// Fills the three tables the register joins, all in one transaction. The values come from the loop
// counters alone, so both back ends hold the same rows.
void fill(db::Connection& c)
{
    db::Transaction tx(c);
    db::BulkInsert dept(c, "tblDepartment", {"DEPARTMENTCODE", "DEPARTMENTNAME"});
    for (int d = 0; d < kDepartments; ++d)
        dept.add({QString("D%1").arg(d, 2, 10, QChar('0')), QString("DEPARTMENT %1").arg(d)});
    // Rows still held by the bulk insert must go out before tx.commit(), hence a flush for each of
    // the three.
    dept.flush();
    db::BulkInsert emp(c, "tblEmployee", {"PAYCODE", "EMPNAME", "DEPARTMENTCODE", "PRESENTCARDNO", "COMPANYCODE"});
    QStringList columns = {"Paycode", "Mon_Year"};
    columns += kAmounts;
    db::BulkInsert pay(c, "Pay_SalaryReg", columns);
    for (int i = 0; i < kEmployees; ++i) {
        // Codes are zero-padded to eight digits so that text order is number order: i = 0 gives
        // 00000001, and its card number is the last six, 000001.
        const QString code = QString("%1").arg(i + 1, 8, 10, QChar('0'));
        emp.add({code, QString("EMPLOYEE %1").arg(i), QString("D%1").arg(i % kDepartments, 2, 10, QChar('0')),
                 code.right(6), "C01"});
        for (int m = 1; m <= kMonths; ++m) {
            db::Params row = {code, QDate(2021, m, 1)};
            // Employee i = 100 in month 2 gets 100 + 3 + 0 = 103 in the first column and 1400 + 3
            // = 1403 in the last; odd months add 0.5.
            for (int k = 0; k < kAmounts.size(); ++k)
                row << 100.0 * (k + 1) + i % 97 + 0.5 * (m % 2);
            pay.add(row);
        }
    }
    emp.flush();
    pay.flush();
    tx.commit();
}

// Writes the register's layout: two heading lines, then one line per column with its name, width
// and side. It must be in place before the first register is written.
void writeTemplate(const QString& folder)
{
    QFile f(QDir(folder).filePath(reports::kRegisterTemplate));
    f.open(QIODevice::WriteOnly);
    // The heading cells are as wide as the columns declared below: 8 characters for the code, 15
    // for the name, and 9 for each amount after its bar.
    QByteArray t = "Print Sr. |Code    |Name           ";
    QByteArray h2 = "Print     |        |               ";
    QByteArray cols = "PayCode,8L\r\nEmpName,15L\r\n";
    for (const QString& a : kAmounts) {
        t += "|" + a.toUpper().rightJustified(9).toLatin1();
        h2 += "|         ";
        cols += a.toUpper().toLatin1() + ",9R\r\n";
    }
    f.write(t + "|\r\n" + h2 + "|\r\n" + cols);
}

// Seconds to write at least `size` bytes of plain text. Whole lines of 160 bytes go out, so 1000
// bytes asked for become 7 lines, 1120 bytes.
double bareWrite(const QString& path, qint64 size)
{
    const QByteArray line = QByteArray(158, 'x') + "\r\n";
    QElapsedTimer t;
    t.start();
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray buffer;
    buffer.reserve(1 << 20);
    for (qint64 written = 0; written < size; written += line.size()) {
        buffer += line;
        // Data goes to the file about a megabyte at a time, after 6554 lines, and the rest after
        // the loop.
        if (buffer.size() >= (1 << 20)) {
            f.write(buffer);
            buffer.clear();
        }
    }
    f.write(buffer);
    // Closing is inside the time, because QFile may still hold buffered bytes until then.
    f.close();
    return t.nsecsElapsed() / 1e9;
}

// Runs all rounds for one back end, whose number arrives as the benchmark's argument. Building the
// database and the template is done before the loop and is not timed.
void BM_TextRegister(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    // Declared before the database, so the folder is removed after the database object has gone.
    QTemporaryDir home;
    qputenv("PAYROLL_HOME", home.path().toLocal8Bit());
    bench::FreshDatabase fresh(backend, "bench_text_register", true);
    db::Connection& c = fresh.connection();
    fill(c);
    writeTemplate(home.path());
    shell::mainState().gstrCompanyName = "CARROW MILLS";
    const QString order = "DepartmentCode,Paycode";
    // The dates are written into the text because floorRead() takes queries without parameters.
    // The ORDER BY has the month first, then the register's own sort order.
    const QString query =
        "SELECT a.*, b.EmpName, X.DepartmentName, b.DepartmentCode, b.PresentCardNo "
        "FROM Pay_SalaryReg a, tblEmployee b, tblDepartment X WHERE a.PayCode = b.PayCode "
        "AND a.Mon_Year BETWEEN '2021-01-01' AND '2021-12-31' AND b.DepartmentCode = X.DepartmentCode "
        "ORDER BY a.Mon_Year, b.DepartmentCode, b.Paycode";
    const QString bare = QDir(home.path()).filePath("bare.txt");
    bench::Rounds rounds;
    double growth = 0;
    qint64 size = 0;
    bool written = true;
    for (auto _ : state) {
        // The rounds are counted here and not by the library, which is told to do one iteration,
        // so that each round's figures can be kept apart.
        for (int round = 0; round < kRounds; ++round) {
            reports::TextRegisterInputs in;
            in.from = QDate(2021, 1, 1);
            in.to = QDate(2021, 12, 31);
            in.sortOrder = order;
            // Built before the clock starts and read after it is stopped, so measuring memory
            // costs the register no time.
            bench::PeakGrowth peak;
            QElapsedTimer t;
            t.start();
            const QString path = reports::writeSalaryRegister(c, in);
            const double run = t.nsecsElapsed() / 1e9;
            growth = std::max(growth, peak.megabytes());
            written = written && !path.isEmpty();
            if (!written)
                break;
            // The register has to run first in a round: its file size decides how much the floor
            // writes.
            size = QFileInfo(path).size();
            const double floor = bench::floorRead(c, {query}) + bareWrite(bare, size);
            // The program's own read of the same rows, every value looked at
            // once: what the database layer alone costs.
            QElapsedTimer r;
            r.start();
            // Counts the values that are not null. Handing the count to DoNotOptimize keeps the
            // compiler from dropping the reads.
            double sum = 0;
            c.each(query, {}, [&](const db::RowView& row) {
                for (int k = 0; k < row.count(); ++k)
                    sum += row.value(k).isNull() ? 0 : 1;
            });
            const double layer = r.nsecsElapsed() / 1e9;
            benchmark::DoNotOptimize(sum);
            rounds.add("floor_s", floor);
            rounds.add("layer_read_s", layer);
            // Adds two figures: 3 s against a floor of 1.5 s gives register_s 3 and vs_floor 2.
            rounds.add("register_s", run, "vs_floor", floor);
            // Each round finds no register to replace, as the first did.
            QFile::remove(path);
            QFile::remove(bare);
        }
    }
    if (!written)
        state.SkipWithError("the register was not written");
    state.SetLabel(bench::backendName(backend));
    state.counters["rows"] = kEmployees * kMonths;
    state.counters["file_MB"] = size / 1e6;
    rounds.report(state);
    state.counters["mem_growth_MB"] = growth;
}

}  // namespace

// Registers one benchmark with one argument set per back end, so each back end is reported on a
// line of its own.
int main(int argc, char** argv)
{
    return bench::run(argc, argv, [](int, char**) {
        auto* b = benchmark::RegisterBenchmark("BM_TextRegister", BM_TextRegister);
        for (db::Backend backend : bench::backends())
            b->Args({static_cast<int>(backend)});
        b->ArgNames({"backend"})->Iterations(1)->Unit(benchmark::kSecond);
    });
}
