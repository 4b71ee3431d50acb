// The daily-punch DBF export against a bare copy of the same rows: 10,000
// employees with 31 punched days each (310,000 records) written into
// DINTREPO.DBF, then the same query read forward and as many fixed 57-byte
// records written with one buffered write each, and the query read at the
// database's own floor. Five rounds on each back end, each of the export and
// both baselines one after another with no export file left from the round
// before; each figure is the rounds' median beside the slowest round.
#include "interfaces/daily_punch_export.h"
#include "platform/db/statement.h"
#include "shell/globals.h"
#include "support/bench_db.h"
#include "support/floor.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>

namespace {

const QDate kFrom(2021, 3, 1);
const QDate kTo(2021, 3, 31);
constexpr int kDays = 31;
constexpr int kRecord = 57;
constexpr int kRounds = 5;

// The punch template: dBase III, code page 1252, EMPCD N 4.0, INTIME N 5.2,
// OUTTIME N 5.2, PDATE D 8, EMPPRE C 4, EMPNAME C 30.
QByteArray punchTemplate()
{
    struct F {
        const char* name;
        char type;
        int width, decimals;
    };
    const F fields[] = {{"EMPCD", 'N', 4, 0}, {"INTIME", 'N', 5, 2}, {"OUTTIME", 'N', 5, 2},
                        {"PDATE", 'D', 8, 0}, {"EMPPRE", 'C', 4, 0}, {"EMPNAME", 'C', 30, 0}};
    QByteArray b(32, '\0');
    b[0] = 0x03;
    b[1] = char(119);
    b[2] = 1;
    b[3] = 1;
    b[8] = char(225);
    b[10] = char(kRecord);
    b[29] = 0x03;
    for (const F& f : fields) {
        QByteArray d(32, '\0');
        std::memcpy(d.data(), f.name, std::strlen(f.name));
        d[11] = f.type;
        d[16] = char(f.width);
        d[17] = char(f.decimals);
        b += d;
    }
    b += '\x0D';
    b += '\x1A';
    return b;
}

void setUp(db::Connection& c, int n)
{
    db::Transaction tx(c);
    db::BulkInsert employees(c, "tblEmployee", {"PAYCODE", "EMPNAME", "ACTIVE", "COMPANYCODE", "DEPARTMENTCODE"});
    db::BulkInsert days(c, "tblTimeRegister", {"PAYCODE", "DATEOFFICE", "IN1", "OUT2"});
    for (int i = 0; i < n; ++i) {
        const QString code = QString("%1").arg(i, 8, 10, QChar('0'));
        employees.add({code, QString("EMPLOYEE NUMBER %1").arg(i), "Y", "C01", "D01"});
        for (int d = 0; d < kDays; ++d) {
            const QDate day = kFrom.addDays(d);
            days.add({code, day, QDateTime(day, QTime(8 + d % 3, (i + d) % 60, 10)),
                      d % 7 == 6 ? QVariant(QMetaType::fromType<QDateTime>())
                                 : QVariant(QDateTime(day, QTime(17, (i * 7 + d) % 60, 40)))});
        }
    }
    employees.flush();
    days.flush();
    tx.commit();
}

// Seconds to read the export's query forward, each value looked at, and
// write one fixed record per row with one buffered write each.
double bareCopy(db::Connection& c, const QString& file)
{
    QElapsedTimer t;
    t.start();
    QFile out(file);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    char record[kRecord];
    std::memset(record, ' ', kRecord);
    db::Fragment selection;
    const db::Fragment query = interfaces::dailyPunchQuery(kFrom, kTo, selection);
    qint64 sink = 0;
    c.each(query.sql, query.params, [&](const db::RowView& r) {
        for (int i = 0; i < 5; ++i)
            sink += r.isNull(i) ? 0 : r.value(i).typeId();
        record[1] = char('0' + sink % 10);
        out.write(record, kRecord);
    });
    out.close();
    benchmark::DoNotOptimize(sink);
    return t.nsecsElapsed() / 1e9;
}

void BM_DailyPunchExport(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    const int n = int(state.range(1));
    bench::FreshDatabase database(backend, "bench_dbf_export", true);
    db::Connection& c = database.connection();
    setUp(c, n);
    auto& g = shell::g();
    g.gstrCompanyFilter = g.gstrDeptFilter = g.gstrEmpCompanyFilter = g.gstrEmpDeptFilter =
        shell::LoginFilterState::all();
    QTemporaryDir folder;
    {
        QFile f(QDir(folder.path()).filePath("DATA.DBF"));
        f.open(QIODevice::WriteOnly);
        f.write(punchTemplate());
    }
    QDir files(folder.path());
    bench::Rounds rounds;
    double growth = 0;
    bool allWritten = true;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // Each round finds no file to replace, as the first did.
            files.remove(interfaces::kPunchReport);
            db::Fragment selection;
            const bench::PeakGrowth memory;
            QElapsedTimer t;
            t.start();
            const int written =
                interfaces::exportDailyPunches(c, folder.path(), kFrom, kTo, selection, QDate(2021, 4, 1)).written;
            const double exportSeconds = t.nsecsElapsed() / 1e9;
            growth = std::max(growth, memory.megabytes());
            allWritten = allWritten && written == n * kDays;
            const double bare = bareCopy(c, files.filePath("bare.dat"));
            const double floorSeconds = bench::floorRead(
                c, {"SELECT tblEmployee.EMPNAME, tblTimeRegister.PAYCODE, tblTimeRegister.DATEOFFICE, "
                    "tblTimeRegister.IN1, tblTimeRegister.OUT2 FROM tblTimeRegister INNER JOIN tblEmployee ON "
                    "tblTimeRegister.PAYCODE = tblEmployee.PAYCODE WHERE tblEmployee.ACTIVE = 'Y' AND "
                    "tblTimeRegister.IN1 IS NOT NULL AND tblTimeRegister.DATEOFFICE >= '2021-03-01' AND "
                    "tblTimeRegister.DATEOFFICE < '2021-04-01' ORDER BY tblTimeRegister.PAYCODE, "
                    "tblTimeRegister.DATEOFFICE"});
            rounds.add("bare_copy_s", bare);
            rounds.add("floor_s", floorSeconds);
            rounds.add("export_s", exportSeconds, "export_vs_bare", bare);
            rounds.add("export_vs_floor", exportSeconds / floorSeconds);
        }
    }
    if (!allWritten)
        state.SkipWithError("the export wrote another number of records");
    state.SetLabel(bench::backendName(backend));
    state.counters["records"] = double(n) * kDays;
    rounds.report(state);
    state.counters["mem_growth_MB"] = growth;
}

void registerRuns()
{
    auto* b = benchmark::RegisterBenchmark("BM_DailyPunchExport", BM_DailyPunchExport);
    for (db::Backend backend : bench::backends())
        b->Args({static_cast<int>(backend), 10000});
    b->ArgNames({"backend", "employees"})->Iterations(1)->Unit(benchmark::kSecond);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, [](int, char**) { registerRuns(); });
}
