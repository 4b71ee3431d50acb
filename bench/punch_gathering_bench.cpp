// Punch gathering against a bare move of the same raw rows: 2,000 employees
// punching four times a day for 31 days (248,000 raw punches) gathered into
// punches per employee with the day's duplicates removed; then the same raw
// rows read once, written through one prepared insert into an empty table of
// MachineRawPunch's shape and deleted with one statement, in one transaction.
// Both measured in each of five rounds on each back end, every round from no
// gathered punches; the times and the ratio are the rounds' medians, beside
// the slowest round under their "_max" names.
#include "attendance/punch_gathering.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "shell/time_office_state.h"
#include "support/bench_db.h"
#include "support/floor.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>

namespace {

const QDate kMarch(2021, 3, 1);
constexpr int kDays = 31;

QString card(int i)
{
    return QString("%1").arg(i, 8, 10, QChar('0'));
}

void employees(db::Connection& c, int n)
{
    db::Transaction tx(c);
    db::BulkInsert rows(c, "tblEmployee", {"PAYCODE", "EMPNAME", "PRESENTCARDNO", "DATEOFJOIN"});
    for (int i = 0; i < n; ++i)
        rows.add({QString("E%1").arg(i, 6, 10, QChar('0')), "Employee", card(i), QDate(2015, 1, 1)});
    rows.flush();
    tx.commit();
}

// Four punches a day, hours apart, so none is a duplicate.
void rawPunches(db::Connection& c, int n)
{
    static const QTime times[] = {{8, 1, 12}, {12, 30, 5}, {13, 15, 40}, {18, 5, 0}};
    db::Transaction tx(c);
    db::BulkInsert rows(c, "RAWDATA", {"CARDNO", "officepunch", "REASONCODE", "INOUT", "ID_NO", "PROCESS"});
    for (int d = 0; d < kDays; ++d)
        for (int i = 0; i < n; ++i)
            for (int p = 0; p < 4; ++p)
                rows.add({card(i), QDateTime(kMarch.addDays(d), times[p]), QVariant(), p % 2 ? "O" : "I", "01", "N"});
    rows.flush();
    tx.commit();
}

double bareMove(db::Connection& c)
{
    db::Table shape = *db::Schema::instance().find("MachineRawPunch");
    shape.name = "bench_punch_copy";
    // The same keys as the gathering's table, under names of their own.
    for (db::Index& index : shape.indexes)
        index.name.replace("MachineRawPunch", "bench_punch_copy");
    if (c.tableExists(shape.name))
        c.execute("DROP TABLE " + shape.name);
    for (const QString& ddl : db::createTableDdl(shape, c.backend()))
        c.execute(ddl);
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    db::Statement insert(c, "INSERT INTO " + shape.name +
                                " (Cardno, OfficePunch, ReasonCode, IsManual, inout, PAYCODE, p_day) "
                                "VALUES (?, ?, ?, 'N', ?, ?, 'N')");
    c.each("SELECT CARDNO, officepunch, REASONCODE, INOUT FROM RAWDATA ORDER BY officepunch", {},
           [&](const db::RowView& r) {
               insert.execute({r.value(0), r.value(1), r.value(2), r.value(3), "E"});
           });
    c.execute("DELETE FROM RAWDATA");
    tx.commit();
    return t.nsecsElapsed() / 1e9;
}

void BM_PunchGathering(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    const int n = int(state.range(1));
    bench::FreshDatabase database(backend, "bench_punches", true);
    db::Connection& c = database.connection();
    shell::timeOffice().gintDuplicateCheckMin = 5;
    employees(c, n);
    // The machine's speed drifts while a run goes on: each round measures the
    // bare move and the gathering one after the other, and the ratio is taken
    // within its round.
    constexpr int kRounds = 5;
    bench::Rounds rounds;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            c.execute("DELETE FROM MachineRawPunch");
            rawPunches(c, n);
            const double bare = bareMove(c);
            rawPunches(c, n);
            QElapsedTimer t;
            t.start();
            attendance::GatherPunches(c);
            rounds.add("gather_s", t.nsecsElapsed() / 1e9, "gather_vs_bare", bare);
            rounds.add("bare_move_s", bare);
            if (c.scalar("SELECT COUNT(*) FROM MachineRawPunch").toLongLong() != qint64(n) * kDays * 4) {
                state.SkipWithError("the gathering kept another number of punches");
                break;
            }
        }
    }
    state.SetLabel(bench::backendName(backend));
    state.counters["raw_rows"] = double(n) * kDays * 4;
    rounds.report(state);
}

void registerRuns()
{
    auto* b = benchmark::RegisterBenchmark("BM_PunchGathering", BM_PunchGathering);
    for (db::Backend backend : bench::backends())
        b->Args({static_cast<int>(backend), 2000});
    b->ArgNames({"backend", "employees"})->Iterations(1)->Unit(benchmark::kSecond);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, [](int, char**) { registerRuns(); });
}
