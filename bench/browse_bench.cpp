// Opening the master browser on 100,000 employees, beside the bare forward
// query of its first screenful, on SQLite and, when PAYROLL_TEST_PGHOST names
// a server, on PostgreSQL. The browser's figures carry their ratio to the bare
// query of the same back end ("x_bare"); the goal is within 2x.
#include "app/wiring.h"
#include "masters/browse_kinds.h"
#include "masters/frm_browse.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "shell/globals.h"
#include "shell/session.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace {

constexpr int kEmployees = 100000;
const int kEmployeeKind = 8;

// Mean seconds of the static-model floor, by back end.
std::map<db::Backend, double>& floorSeconds()
{
    static std::map<db::Backend, double> seconds;
    return seconds;
}

// Mean seconds of one bare first screenful, by back end.
std::map<db::Backend, double>& bareSeconds()
{
    static std::map<db::Backend, double> seconds;
    return seconds;
}

// The payroll database of one back end, filled and open as gcnPayroll with an
// administrator logged in; dropped again at the end.
class BenchDatabase {
public:
    BenchDatabase(db::Settings server, const QString& folder) : server_(std::move(server))
    {
        server_.sqliteFolder = folder;
        name_ = QString("payroll_bench_browse_%1").arg(QCoreApplication::applicationPid());
        db::Connection master("bench_server");
        master.openServer(server_);
        if (master.databaseExists(name_))
            master.dropDatabase(name_);
        master.createDatabase(name_);
        db::Settings s = server_;
        s.database = name_;
        db::Connection& conn = shell::gcnPayroll();
        conn.open(s);
        db::createMissing(conn);
        fill(conn);
        conn.execute("INSERT INTO tblUser (user_r, USERTYPE) VALUES ('BENCH', 'A')");
        shell::setSessionState(*conn.queryRow("SELECT * FROM tblUser WHERE user_r = 'BENCH'"));
    }

    db::Backend backend() const { return server_.backend; }

    ~BenchDatabase()
    {
        shell::gcnPayroll().close();
        try {
            db::Connection master("bench_server");
            master.openServer(server_);
            master.dropDatabase(name_);
        } catch (const db::Error&) {
        }
    }

private:
    static void fill(db::Connection& conn)
    {
        // Paycodes E100001 to E200000, every employee with shift settings.
        const QString numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ";
        db::Transaction t(conn);
        conn.execute(numbers +
                         "INSERT INTO tblEmployee (PAYCODE, EMPNAME, GUARDIANNAME, COMPANYCODE, DEPARTMENTCODE, "
                         "DATEOFBIRTH, ADDRESS1, DESIGNATION) SELECT 'E' || CAST(100000 + i AS TEXT), "
                         "'Worker ' || CAST(i AS TEXT), 'Guardian', 'C01', 'D01', '1990-05-17', "
                         "'12 Mill Road, Halvern', 'Weaver' FROM n",
                     {kEmployees});
        conn.execute(numbers +
                         "INSERT INTO tblEmployeeShiftMaster (PAYCODE, SHIFT, SHIFTTYPE, ISOT, OTRATE) "
                         "SELECT 'E' || CAST(100000 + i AS TEXT), 'G', 'F', 'Y', '001.50' FROM n",
                     {kEmployees});
        t.commit();
        conn.execute("ANALYZE tblEmployee");
        conn.execute("ANALYZE tblEmployeeShiftMaster");
    }

    db::Settings server_;
    QString name_;
};

// Rows one page of the browser's grid shows.
int pageRows()
{
    masters::frmBrowse probe(kEmployeeKind);
    return probe.pageRows();
}

// The employee listing's own statement, limited to the first screenful and
// read whole: what the database needs at the least to fill the grid.
void BareFirstScreenful(benchmark::State& state)
{
    db::Connection& conn = shell::gcnPayroll();
    const std::optional<masters::ListQuery> q = masters::listQuery(conn, *masters::browseKind(kEmployeeKind));
    const int page = pageRows();
    const QString sql = q->sql() + " LIMIT ?";
    const db::Params params = q->params + db::Params{page};
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QSqlQuery rows = conn.run(sql, params);
        int read = 0;
        while (rows.next()) {
            for (int c = 0; c < int(q->columns.size()); ++c)
                benchmark::DoNotOptimize(rows.value(c));
            ++read;
        }
        if (read != page)
            state.SkipWithError("the first screenful is short");
        const double query = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(query);
        seconds += query;
    }
    bareSeconds()[conn.backend()] = seconds / double(state.iterations());
    state.counters["rows"] = page;
}

// What Qt itself needs to show the same first screenful: a plain table view
// of the grid's size over a static model holding the same texts and headers,
// with the grid's row height and column widths so that it paints the same
// cells, built, shown and painted. The texts and the sizes are read before
// the clock starts.
void StaticTableFloor(benchmark::State& state)
{
    db::Connection& conn = shell::gcnPayroll();
    const std::optional<masters::ListQuery> q = masters::listQuery(conn, *masters::browseKind(kEmployeeKind));
    const int page = pageRows();
    QStringList headers;
    std::vector<QStringList> texts;
    conn.each(q->sql() + " LIMIT ?", q->params + db::Params{page}, [&](const db::RowView& r) {
        if (headers.isEmpty())
            for (int c = 0; c < r.count(); ++c)
                headers << r.columnName(c);
        QStringList row;
        for (int c = 0; c < r.count(); ++c)
            row << r.text(c);
        texts.push_back(row);
    });
    QSize gridSize(800, 400);
    int rowHeight = 0;
    std::vector<int> columnWidths;
    {
        masters::frmBrowse browser(kEmployeeKind);
        browser.show();
        QCoreApplication::processEvents();
        if (const auto* grid = browser.findChild<QTableView*>()) {
            gridSize = grid->size();
            rowHeight = grid->verticalHeader()->defaultSectionSize();
            for (int c = 0; c < grid->horizontalHeader()->count(); ++c)
                columnWidths.push_back(grid->horizontalHeader()->sectionSize(c));
        }
        browser.close();
    }
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QStandardItemModel model(int(texts.size()), int(headers.size()));
        model.setHorizontalHeaderLabels(headers);
        for (int r = 0; r < int(texts.size()); ++r)
            for (int c = 0; c < int(headers.size()); ++c)
                model.setItem(r, c, new QStandardItem(texts[size_t(r)].value(c)));
        QTableView view;
        view.setModel(&model);
        view.setAlternatingRowColors(true);
        if (rowHeight > 0)
            view.verticalHeader()->setDefaultSectionSize(rowHeight);
        for (int c = 0; c < int(columnWidths.size()) && c < model.columnCount(); ++c)
            view.horizontalHeader()->resizeSection(c, columnWidths[size_t(c)]);
        view.resize(gridSize);
        view.show();
        QCoreApplication::processEvents();
        const double opening = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(opening);
        seconds += opening;
    }
    floorSeconds()[conn.backend()] = seconds / double(state.iterations());
    state.counters["rows"] = double(texts.size());
}

void reportRatio(benchmark::State& state, double seconds)
{
    const double mean = seconds / double(state.iterations());
    const auto bare = bareSeconds().find(shell::gcnPayroll().backend());
    if (bare != bareSeconds().end() && bare->second > 0)
        state.counters["x_bare"] = mean / bare->second;
    const auto floor = floorSeconds().find(shell::gcnPayroll().backend());
    if (floor != floorSeconds().end() && floor->second > 0)
        state.counters["x_floor"] = mean / floor->second;
}

// The window as the main window opens it: built, shown and listed, with the
// grid reading on as far as its page asks. Closing it is not counted.
void BrowserOpening(benchmark::State& state)
{
    double seconds = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto browser = std::make_unique<masters::frmBrowse>(kEmployeeKind);
        browser->show();
        QCoreApplication::processEvents();
        const double opening = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(opening);
        seconds += opening;
        rows = browser->rowCount();
        browser->close();
    }
    reportRatio(state, seconds);
    state.counters["rows"] = rows;
}

// Listing again in an open browser, as after a saved edit: the listing before
// was let go when the edit window opened, which is not counted. Painted, or
// the statement and the first screenful read into the grid's model alone:
// what compares with the bare query.
void relist(benchmark::State& state, bool painted)
{
    masters::frmBrowse browser(kEmployeeKind);
    browser.show();
    QCoreApplication::processEvents();
    double seconds = 0;
    for (auto _ : state) {
        browser.releaseListing();
        QElapsedTimer timer;
        timer.start();
        browser.Table_Details();
        if (painted)
            QCoreApplication::processEvents();
        const double listing = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(listing);
        seconds += listing;
    }
    reportRatio(state, seconds);
    state.counters["rows"] = browser.rowCount();
}

void BrowserRelisting(benchmark::State& state)
{
    relist(state, true);
}

void BrowserListing(benchmark::State& state)
{
    relist(state, false);
}

// The database of the back end a benchmark runs on; the one before it is
// dropped first.
std::unique_ptr<BenchDatabase>& database()
{
    static std::unique_ptr<BenchDatabase> current;
    return current;
}

QString& programFolder()
{
    static QString folder;
    return folder;
}

db::Settings serverOf(db::Backend backend)
{
    db::Settings s;
    s.backend = backend;
    if (backend == db::Backend::PostgreSQL) {
        s.host = qEnvironmentVariable("PAYROLL_TEST_PGHOST");
        s.port = qEnvironmentVariableIntValue("PAYROLL_TEST_PGPORT");
        s.user = qEnvironmentVariable("PAYROLL_TEST_PGUSER");
    }
    return s;
}

void registerOn(db::Backend backend, const char* backendName)
{
    using Fn = void (*)(benchmark::State&);
    for (auto [name, fn] : {std::pair<const char*, Fn>{"BareFirstScreenful", &BareFirstScreenful},
                            std::pair<const char*, Fn>{"StaticTableFloor", &StaticTableFloor},
                            std::pair<const char*, Fn>{"BrowserOpening", &BrowserOpening},
                            std::pair<const char*, Fn>{"BrowserRelisting", &BrowserRelisting},
                            std::pair<const char*, Fn>{"BrowserListing", &BrowserListing}}) {
        benchmark::RegisterBenchmark((std::string(name) + "/" + backendName).c_str(),
                                     [backend, fn](benchmark::State& state) {
                                         if (!database() || database()->backend() != backend) {
                                             database().reset();
                                             database() =
                                                 std::make_unique<BenchDatabase>(serverOf(backend), programFolder());
                                         }
                                         fn(state);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->MinTime(1.0);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("PAYROLL_HOME", home.path().toLocal8Bit());
    qputenv("PAYROLL_REGISTRY", (home.path() + "/registry.ini").toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    app::registerSubsystems();

    programFolder() = home.path();
    registerOn(db::Backend::SQLite, "sqlite");
    if (!qEnvironmentVariableIsEmpty("PAYROLL_TEST_PGHOST"))
        registerOn(db::Backend::PostgreSQL, "postgres");
    benchmark::RunSpecifiedBenchmarks();
    database().reset();
    benchmark::Shutdown();
    return 0;
}
