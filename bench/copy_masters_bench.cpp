// The copy of masters from the attendance database after a login: 20,000
// employees, each with a shift row and a 30 KB photo, copied into an empty
// payroll database, beside the bare work of the same rows (read forward and
// inserted with one prepared statement per table, one transaction, into empty
// tables of the same shape) timed in the same round. "copy_x_bare" is the
// ratio; the goal is within 1.5x. "recopy_s" is the next login's copy over the
// rows already there; "mem_growth_MB" how much the process grew while copying,
// the most of any round. Five rounds, each from empty copies: every time and
// ratio is the rounds' median, beside the slowest round under its "_max" name.
#include "attendance/attendance_source.h"
#include "masters/attendance_source.h"
#include "masters/copy_masters.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "support/bench_db.h"
#include "support/floor.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr int kEmployees = 20000;
constexpr int kPhotoBytes = 30 * 1024;

// The attendance product's database: made on the server of `payroll`, filled
// with the masters and the employees, dropped at the end.
class SourceDatabase {
public:
    explicit SourceDatabase(const db::Settings& payroll) : settings_(payroll)
    {
        settings_.database = QString("bench_copy_source_%1").arg(QCoreApplication::applicationPid());
        db::Connection server("bench_source_server");
        server.openServer(settings_);
        if (server.databaseExists(settings_.database))
            server.dropDatabase(settings_.database);
        server.createDatabase(settings_.database);
        conn_ = std::make_unique<db::Connection>("bench_source");
        conn_->open(settings_);
        db::createMissing(*conn_, attendance::attendanceSourceSchema());
        fill();
    }
    ~SourceDatabase()
    {
        conn_.reset();
        try {
            db::Connection server("bench_source_server");
            server.openServer(settings_);
            server.dropDatabase(settings_.database);
        } catch (const db::Error&) {
        }
    }
    db::Connection& connection() { return *conn_; }

private:
    void fill()
    {
        db::Connection& c = *conn_;
        db::Transaction tx(c);
        for (int i = 1; i <= 5; ++i) {
            const QString code = QString("%1").arg(i, 3, 10, QChar('0'));
            c.execute("INSERT INTO tblCompany (COMPANYCODE, COMPANYNAME) VALUES (?, ?)", {code, "COMPANY " + code});
            c.execute("INSERT INTO tblDepartment (DEPARTMENTCODE, DEPARTMENTNAME) VALUES (?, ?)",
                      {code, "DEPARTMENT " + code});
            c.execute("INSERT INTO tblDivision (DivisionCode, DivisionName) VALUES (?, ?)", {code, "SECTION " + code});
            c.execute("INSERT INTO tblGrade (GradeCode, GradeName) VALUES (?, ?)", {code, "GRADE " + code});
            c.execute("INSERT INTO tblCatagory (CAT, CatagoryName) VALUES (?, ?)", {code, "CATEGORY " + code});
        }
        for (const char* shift : {"GEN", "NIT", "MOR"})
            c.execute("INSERT INTO tblShiftMaster (Shift) VALUES (?)", {shift});

        // Photos that do not compress, each one its own.
        QByteArray photo(kPhotoBytes, Qt::Uninitialized);
        QRandomGenerator random(20261214);
        random.fillRange(reinterpret_cast<quint32*>(photo.data()), kPhotoBytes / int(sizeof(quint32)));
        db::BulkInsert employees(c, "tblEmployee",
                                 {"PAYCODE", "EMPNAME", "PRESENTCARDNO", "ACTIVE", "COMPANYCODE", "DEPARTMENTCODE",
                                  "DivisionCode", "GradeCode", "CAT", "DateOFJOIN", "SEX", "EMPPHOTO"});
        db::BulkInsert shifts(c, "tblEmployeeShiftMaster",
                              {"PAYCODE", "CARDNO", "SHIFT", "SHIFTTYPE", "FIRSTOFFDAY", "SECONDOFFDAY", "MAXDAYMIN"});
        for (int i = 0; i < kEmployees; ++i) {
            const QString paycode = QString("E%1").arg(i, 6, 10, QChar('0'));
            const QString card = QString("%1").arg(i, 8, 10, QChar('0'));
            const QString code = QString("%1").arg(i % 5 + 1, 3, 10, QChar('0'));
            photo.replace(0, card.size(), card.toLatin1());
            employees.add({paycode, "EMPLOYEE " + paycode, card, "Y", code, code, code, code, code,
                           QDate(2020, 1, 1).addDays(i % 2000), i % 2 ? "F" : "M", photo});
            shifts.add({paycode, card, "GEN", "F", "SUN", "NON", 1440});
        }
        employees.flush();
        shifts.flush();
        tx.commit();
    }

    db::Settings settings_;
    std::unique_ptr<db::Connection> conn_;
};

// Tables of the copied tables' shape under other names, for the baseline.
db::Schema baselineTables()
{
    db::Schema s;
    for (const masters::CopiedTable& t : masters::copiedTables()) {
        db::Table shape = *db::Schema::instance().find(t.name);
        shape.name = "base_" + shape.name;
        for (db::Index& index : shape.indexes)
            index.name = "base_" + index.name;
        shape.seedColumns.clear();
        shape.seedRows.clear();
        s.add(shape);
    }
    return s;
}

// The bare work: every copied row read forward and inserted with one prepared
// statement per table, in one transaction.
void bareCopy(db::Connection& source, db::Connection& target)
{
    db::Transaction tx(target);
    for (const masters::CopiedTable& t : masters::copiedTables()) {
        const QStringList columns = masters::sourceColumns(source, t);
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << "?";
        db::Statement insert(
            target, "INSERT INTO base_" + t.name + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")");
        db::Params values(columns.size());
        source.each("SELECT " + columns.join(", ") + " FROM " + t.name, {}, [&](const db::RowView& r) {
            for (int i = 0; i < values.size(); ++i)
                values[i] = r.value(i);
            insert.execute(values);
        });
    }
    tx.commit();
}

// The database's own floor: every copied row read to the end from the source
// and the copied tables' rows written, through the back end's C interface.
double floor(db::Connection& source, db::Connection& target)
{
    QStringList reads;
    std::vector<bench::TableRows> writes;
    for (const masters::CopiedTable& t : masters::copiedTables()) {
        reads << "SELECT " + masters::sourceColumns(source, t).join(", ") + " FROM " + t.name;
        writes.push_back(bench::snapshot(target, t.name));
    }
    return bench::floorRead(source, reads) + bench::floorWrite(target, writes);
}

double seconds(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

void BM_CopyMasters(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    bench::FreshDatabase payroll(backend, "bench_copy_payroll", true);
    db::Connection& target = payroll.connection();
    db::createMissing(target, baselineTables());
    SourceDatabase source(payroll.settings());
    // The machine's speed drifts while a run goes on: each round measures the
    // bare copy, the copy, the recopy and the floor one after another, and
    // each ratio is taken within its round.
    constexpr int kRounds = 5;
    bench::Rounds rounds;
    double growth = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            {
                db::Transaction tx(target);
                for (const masters::CopiedTable& t : masters::copiedTables())
                    for (const QString& table : {t.name, "base_" + t.name})
                        target.execute("DELETE FROM " + table);
                tx.commit();
            }
            const double bare = seconds([&] { bareCopy(source.connection(), target); });
            const bench::PeakGrowth memory;
            const double copy = seconds([&] { masters::copyMasters(source.connection(), target); });
            growth = std::max(growth, memory.megabytes());
            const double recopy = seconds([&] { masters::copyMasters(source.connection(), target); });
            const double floorSeconds = floor(source.connection(), target);
            if (target.scalar("SELECT COUNT(*) FROM tblEmployee").toInt() != kEmployees ||
                target.scalar("SELECT COUNT(*) FROM base_tblEmployee").toInt() != kEmployees) {
                state.SkipWithError("the copies do not hold every employee");
                break;
            }
            rounds.add("bare_s", bare);
            rounds.add("floor_s", floorSeconds);
            for (const auto& [name, time] :
                 {std::pair{std::string("copy"), copy}, std::pair{std::string("recopy"), recopy}}) {
                rounds.add(name + "_s", time, name + "_x_bare", bare);
                rounds.add(name + "_vs_floor", time / floorSeconds);
            }
        }
    }
    state.SetLabel(bench::backendName(backend));
    rounds.report(state);
    state.counters["mem_growth_MB"] = growth;
}

void backendArgs(benchmark::internal::Benchmark* b)
{
    for (db::Backend backend : bench::backends())
        b->Arg(static_cast<int>(backend));
    b->Iterations(1)->Unit(benchmark::kSecond);
}

BENCHMARK(BM_CopyMasters)->Apply(backendArgs);

}  // namespace

PAYROLL_BENCHMARK_MAIN()
