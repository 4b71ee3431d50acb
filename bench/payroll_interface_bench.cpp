// The payroll interface against bare work of the same size, in rounds of the
// same run on each back end, each round from the same tables and files:
// - Process: 10,000 employees x 31 days summed into tblPAYOUT, against one
//   forward read of the same day rows plus 10,000 fixed-value inserts into a
//   table of tblPAYOUT's shape (and the read at the database's own floor);
// - the transfer: 10,000 summary rows through 50 links into the link file
//   and OUTPUT.TXT, against writing 10,000 fixed records of the same file.
#include "interfaces/attendance_summary.h"
#include "interfaces/field_links.h"
#include "interfaces/payout_schema.h"
#include "platform/db/statement.h"
#include "platform/dbf/table.h"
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
constexpr int kLinks = 50;
// The machine's speed drifts while a run goes on: each round measures the
// work and its baselines one after another, each ratio is taken within its
// round, and the figures are the rounds' medians beside their slowest.
constexpr int kRounds = 5;

void allUsers()
{
    auto& g = shell::g();
    g.gstrCompanyFilter = g.gstrDeptFilter = g.gstrEmpCompanyFilter = g.gstrEmpDeptFilter =
        shell::LoginFilterState::all();
    g.gvarSelectionWhere = db::Fragment{};
}

void seedDays(db::Connection& c, int n)
{
    db::Transaction tx(c);
    c.execute("INSERT INTO tblCatagory (CAT) VALUES ('W')");
    c.execute("INSERT INTO tblDivision (DivisionCode) VALUES ('S1')");
    c.execute("INSERT INTO tblCompany (COMPANYCODE) VALUES ('C01')");
    c.execute("INSERT INTO tblDepartment (DEPARTMENTCODE) VALUES ('D01')");
    c.execute("INSERT INTO tblLeaveMaster (LeaveCode, LeaveField) VALUES ('CL', 'L01'), ('SL', 'L03')");
    db::BulkInsert employees(
        c, "tblEmployee",
        {"PAYCODE", "EMPNAME", "PRESENTCARDNO", "ACTIVE", "COMPANYCODE", "DEPARTMENTCODE", "CAT", "DivisionCode"});
    db::BulkInsert days(c, "tblTimeRegister",
                        {"PAYCODE", "DATEOFFICE", "PRESENTVALUE", "ABSENTVALUE", "WO_VALUE", "LEAVEVALUE",
                         "HOURSWORKED", "OTDURATION", "LATEARRIVAL", "EARLYDEPARTURE", "TOTALLOSSHRS", "LEAVECODE",
                         "LEAVEAMOUNT", "FIRSTHALFLEAVECODE", "LEAVEAMOUNT1"});
    for (int i = 0; i < n; ++i) {
        const QString code = QString("%1").arg(i, 8, 10, QChar('0'));
        employees.add({code, QString("EMPLOYEE NUMBER %1").arg(i), code.right(4), "Y", "C01", "D01", "W", "S1"});
        for (int d = 0; d < kDays; ++d) {
            const bool off = d % 7 == 6;
            const bool leave = d == 10;
            const bool half = d == 20;
            days.add({code, kFrom.addDays(d), off || leave ? 0.0 : (half ? 0.5 : 1.0), 0.0, off ? 1.0 : 0.0,
                      leave ? 1.0 : (half ? 0.5 : 0.0), off ? 0 : 480 + (i + d) % 30, (i * d) % 90, d % 5 ? 0 : 7,
                      d % 9 ? 0 : 11, (d % 5 ? 0 : 7) + (d % 9 ? 0 : 11), leave ? QVariant("CL") : QVariant(),
                      leave ? QVariant(1.0) : QVariant(), half ? QVariant("SL") : QVariant(),
                      half ? QVariant(0.5) : QVariant()});
        }
    }
    employees.flush();
    days.flush();
    tx.commit();
}

// Seconds to read the day rows forward, each value looked at, then insert
// `n` fixed rows into a table of tblPAYOUT's shape, one prepared statement.
double bareSummary(db::Connection& c, int n)
{
    db::Table shape = interfaces::payoutTable();
    shape.name = "bench_payout";
    QString create = db::createTableDdl(shape, c.backend()).first();
    create.replace(0, QStringLiteral("CREATE TABLE").size(), QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS"));
    c.execute(create);
    c.execute("DELETE FROM bench_payout");
    QElapsedTimer t;
    t.start();
    const db::Fragment query = interfaces::summaryQuery(kFrom, kTo, db::Fragment{});
    double sink = 0;
    c.each(query.sql, query.params, [&](const db::RowView& r) {
        for (int i = 0; i < r.count(); ++i)
            sink += r.isNull(i) ? 0 : (i < 6 ? r.text(i).size() : r.number(i));
    });
    benchmark::DoNotOptimize(sink);
    const QStringList columns = interfaces::payoutColumns();
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << "?";
    db::Transaction tx(c);
    db::Statement insert(c, "INSERT INTO bench_payout (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")");
    db::Params row = {
        "00000001", "EMPLOYEE", "0001", "C01", "D01", "W", QDateTime(kFrom, QTime()), QDateTime(kTo, QTime())};
    while (row.size() < columns.size())
        row << 1.5;
    for (int i = 0; i < n; ++i)
        insert.execute(row);
    tx.commit();
    return t.nsecsElapsed() / 1e9;
}

void BM_Process(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    const int n = int(state.range(1));
    bench::FreshDatabase database(backend, "bench_payroll_interface", true);
    db::Connection& c = database.connection();
    seedDays(c, n);
    allUsers();
    interfaces::useSessionPayout(c);
    const db::Fragment q = interfaces::summaryQuery(kFrom, kTo, db::Fragment{});
    QString literal = q.sql;
    for (const QVariant& p : q.params)
        literal.replace(literal.indexOf('?'), 1, "'" + p.toDate().toString("yyyy-MM-dd") + "'");
    bench::Rounds rounds;
    double growth = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // The summary empties tblPAYOUT itself, inside its time: each
            // round finds it empty, as the first does.
            c.execute("DELETE FROM tblPAYOUT");
            const bench::PeakGrowth memory;
            QElapsedTimer t;
            t.start();
            const int rows = interfaces::summarisePeriod(c, kFrom, kTo, db::Fragment{});
            const double seconds = t.nsecsElapsed() / 1e9;
            growth = std::max(growth, memory.megabytes());
            if (rows != n) {
                state.SkipWithError("the summary wrote another number of rows");
                break;
            }
            const double bare = bareSummary(c, n);
            const double floorSeconds = bench::floorRead(c, {literal});
            rounds.add("process_s", seconds, "process_vs_bare", bare);
            rounds.add("process_vs_floor", seconds / floorSeconds);
            rounds.add("bare_s", bare);
            rounds.add("floor_s", floorSeconds);
        }
    }
    state.SetLabel(bench::backendName(backend));
    state.counters["day_rows"] = double(n) * kDays;
    rounds.report(state);
    state.counters["mem_growth_MB"] = growth;
}

// The link file: EMPCD C 10, then 49 number fields F01 to F49 (N 10.2).
QByteArray linkTemplate()
{
    const int fields = kLinks;
    const int recordLength = 1 + 10 + (fields - 1) * 10;
    QByteArray b(32, '\0');
    b[0] = 0x03;
    b[1] = char(121);
    b[2] = 1;
    b[3] = 1;
    const int header = 32 + 32 * fields + 1;
    b[8] = char(header & 0xff);
    b[9] = char(header >> 8);
    b[10] = char(recordLength & 0xff);
    b[11] = char(recordLength >> 8);
    b[29] = 0x03;
    for (int i = 0; i < fields; ++i) {
        QByteArray d(32, '\0');
        const QByteArray name = i == 0 ? QByteArray("EMPCD") : QString("F%1").arg(i, 2, 10, QChar('0')).toLatin1();
        std::memcpy(d.data(), name.constData(), size_t(name.size()));
        d[11] = i == 0 ? 'C' : 'N';
        d[16] = 10;
        d[17] = i == 0 ? 0 : 2;
        b += d;
    }
    b += '\x0D';
    b += '\x1A';
    return b;
}

void seedPayout(db::Connection& c, int n)
{
    interfaces::useSessionPayout(c);
    db::Transaction tx(c);
    c.execute("DELETE FROM tblPAYOUT");
    c.execute("DELETE FROM tbllink");
    const QStringList columns = interfaces::payoutColumns();
    db::BulkInsert rows(c, "tblPAYOUT", columns);
    for (int i = 0; i < n; ++i) {
        db::Params row = {QString("%1").arg(i, 8, 10, QChar('0')),
                          "EMPLOYEE",
                          "0001",
                          "C01",
                          "D01",
                          "W",
                          QDateTime(kFrom, QTime()),
                          QDateTime(kTo, QTime())};
        while (row.size() < columns.size())
            row << double((i + row.size()) % 27) + 0.5;
        rows.add(row);
    }
    rows.flush();
    // The key, then plain columns and formulas over them in turn.
    const QStringList numbers = columns.mid(8);
    c.execute(
        "INSERT INTO tbllink (payout_fld, user_fld, file_name, link_no) VALUES ('PAYCODE', 'EMPCD', "
        "'LINK.DBF', 1)");
    for (int i = 1; i < kLinks; ++i) {
        const QString a = numbers[i % numbers.size()];
        const QString b = numbers[(i * 7) % numbers.size()];
        const QString source = i % 2 ? a : a + "+" + b + "*MONTHDAYS";
        c.execute("INSERT INTO tbllink (payout_fld, user_fld, file_name, link_no) VALUES (?, ?, 'LINK.DBF', ?)",
                  {source, QString("F%1").arg(i, 2, 10, QChar('0')), i + 1});
    }
    tx.commit();
}

// Seconds to write `n` fixed records of the link file's layout.
double bareRecords(const QString& folder, int n)
{
    QElapsedTimer t;
    t.start();
    dbf::Output out(QDir(folder).filePath("LINKs.dbf"), QDir(folder).filePath("BARE.DBF"));
    QVariantList record;
    record << QString("00000001");
    for (int i = 1; i < kLinks; ++i)
        record << 12.5;
    for (int i = 0; i < n; ++i)
        out.table().append(record);
    out.commit(QDate(2021, 4, 1));
    return t.nsecsElapsed() / 1e9;
}

// Seconds to read the summary rows forward, each value looked at: the part
// of the transfer no file work can save.
double bareRead(db::Connection& c)
{
    QElapsedTimer t;
    t.start();
    double sink = 0;
    c.each("SELECT " + interfaces::payoutColumns().join(", ") + " FROM tblPAYOUT ORDER BY paycode", {},
           [&](const db::RowView& r) {
               for (int i = 0; i < r.count(); ++i)
                   sink += i < 8 ? r.text(i).size() : r.number(i);
           });
    benchmark::DoNotOptimize(sink);
    return t.nsecsElapsed() / 1e9;
}

void BM_Transfer(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    const int n = int(state.range(1));
    bench::FreshDatabase database(backend, "bench_payroll_transfer", true);
    db::Connection& c = database.connection();
    seedPayout(c, n);
    QTemporaryDir folder;
    for (const char* name : {"LINKs.dbf", "LINK.DBF"}) {
        QFile f(QDir(folder.path()).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(linkTemplate());
    }
    const QDir dir(folder.path());
    bench::Rounds rounds;
    double growth = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // The link file as its empty template, and no file an earlier
            // round wrote.
            for (const QString& name :
                 {QStringLiteral("LINK.DBF"), interfaces::kOutputText, QStringLiteral("BARE.DBF")})
                QFile::remove(dir.filePath(name));
            QFile::copy(dir.filePath("LINKs.dbf"), dir.filePath("LINK.DBF"));
            const bench::PeakGrowth memory;
            QElapsedTimer t;
            t.start();
            const int rows = interfaces::transferLinks(c, folder.path(), "LINK.DBF", ",");
            const double seconds = t.nsecsElapsed() / 1e9;
            growth = std::max(growth, memory.megabytes());
            if (rows != n) {
                state.SkipWithError("the transfer wrote another number of rows");
                break;
            }
            const double bare = bareRecords(folder.path(), n);
            const double read = bareRead(c);
            rounds.add("transfer_s", seconds, "transfer_vs_bare", bare);
            rounds.add("transfer_vs_read_and_bare", seconds / (read + bare));
            rounds.add("bare_records_s", bare);
            rounds.add("read_s", read);
        }
    }
    state.SetLabel(bench::backendName(backend));
    state.counters["records"] = n;
    state.counters["links"] = kLinks;
    rounds.report(state);
    state.counters["mem_growth_MB"] = growth;
}

void registerRuns()
{
    auto* p = benchmark::RegisterBenchmark("BM_Process", BM_Process);
    auto* t = benchmark::RegisterBenchmark("BM_Transfer", BM_Transfer);
    for (db::Backend backend : bench::backends()) {
        p->Args({static_cast<int>(backend), 10000});
        t->Args({static_cast<int>(backend), 10000});
    }
    p->ArgNames({"backend", "employees"})->Iterations(1)->Unit(benchmark::kSecond);
    t->ArgNames({"backend", "rows"})->Iterations(1)->Unit(benchmark::kSecond);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, [](int, char**) { registerRuns(); });
}
