// Opening the master browser on 100,000 employees, beside the bare forward
// query of its first screenful and a static table of the same cells, on
// SQLite and, when PAYROLL_TEST_PGHOST names a server, on PostgreSQL. Each
// benchmark runs five rounds; a browser's round measures the bare query, the
// static table and the browser one after another and takes the browser's
// ratios to the two within the round ("x_bare", "x_floor"); the goal is within
// 2x. Each figure is the rounds' median beside the slowest round, and the
// benchmark's time is the median seconds of one go. Scrolling on and reaching
// the end of the list are measured too, for comparison with an earlier build.
#include "app/wiring.h"
#include "masters/browse_kinds.h"
#include "masters/frm_browse.h"
#include "platform/db/connection.h"
#include "platform/db/paged_read.h"
#include "platform/db/schema.h"
#include "shell/globals.h"
#include "shell/session.h"
#include "support/floor.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace {

constexpr int kEmployees = 100000;
const int kEmployeeKind = 8;
constexpr int kRounds = 5;
// A go takes milliseconds: a round's figure of a step is its mean over as many
// goes as fill this many seconds of the step's own time.
constexpr double kRoundSeconds = 0.2;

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

// The mean seconds of one round of `go`, which returns the seconds it timed.
double roundMean(const std::function<double()>& go)
{
    double total = 0;
    int goes = 0;
    do {
        total += go();
        ++goes;
    } while (total < kRoundSeconds);
    return total / goes;
}

// The browser's two baselines, their inputs read before any clock starts.
class Baselines {
public:
    Baselines()
    {
        db::Connection& conn = shell::gcnPayroll();
        const std::optional<masters::ListQuery> q = masters::listQuery(conn, *masters::browseKind(kEmployeeKind));
        page_ = pageRows();
        sql_ = q->paged().sql(conn.backend()) + " LIMIT ?";
        params_ = q->rows.params + db::Params{page_};
        columns_ = int(q->columns.size());
        conn.each(sql_, params_, [&](const db::RowView& r) {
            if (headers_.isEmpty())
                for (int c = 0; c < r.count(); ++c)
                    headers_ << r.columnName(c);
            QStringList row;
            for (int c = 0; c < r.count(); ++c)
                row << r.text(c);
            texts_.push_back(row);
        });
        masters::frmBrowse browser(kEmployeeKind);
        browser.show();
        QCoreApplication::processEvents();
        if (const auto* grid = browser.findChild<QTableView*>()) {
            gridSize_ = grid->size();
            rowHeight_ = grid->verticalHeader()->defaultSectionSize();
            for (int c = 0; c < grid->horizontalHeader()->count(); ++c)
                columnWidths_.push_back(grid->horizontalHeader()->sectionSize(c));
        }
        browser.close();
    }

    // Seconds of the employee listing's own statement, limited to the first
    // screenful and read whole: what the database needs at the least to fill
    // the grid.
    double bare()
    {
        QElapsedTimer timer;
        timer.start();
        QSqlQuery rows = shell::gcnPayroll().run(sql_, params_);
        int read = 0;
        while (rows.next()) {
            for (int c = 0; c < columns_; ++c)
                benchmark::DoNotOptimize(rows.value(c));
            ++read;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        screenShort_ = screenShort_ || read != page_;
        return seconds;
    }

    // Seconds for Qt itself to show the same first screenful: a plain table
    // view of the grid's size over a static model holding the same texts and
    // headers, with the grid's row height and column widths so that it paints
    // the same cells, built, shown and painted.
    double floor() const
    {
        QElapsedTimer timer;
        timer.start();
        QStandardItemModel model(int(texts_.size()), int(headers_.size()));
        model.setHorizontalHeaderLabels(headers_);
        for (int r = 0; r < int(texts_.size()); ++r)
            for (int c = 0; c < int(headers_.size()); ++c)
                model.setItem(r, c, new QStandardItem(texts_[size_t(r)].value(c)));
        QTableView view;
        view.setModel(&model);
        view.setAlternatingRowColors(true);
        if (rowHeight_ > 0)
            view.verticalHeader()->setDefaultSectionSize(rowHeight_);
        for (int c = 0; c < int(columnWidths_.size()) && c < model.columnCount(); ++c)
            view.horizontalHeader()->resizeSection(c, columnWidths_[size_t(c)]);
        view.resize(gridSize_);
        view.show();
        QCoreApplication::processEvents();
        return timer.nsecsElapsed() / 1e9;
    }

    int page() const { return page_; }
    int floorRows() const { return int(texts_.size()); }
    bool screenShort() const { return screenShort_; }

private:
    QString sql_;
    db::Params params_;
    int columns_ = 0;
    int page_ = 0;
    bool screenShort_ = false;
    QStringList headers_;
    std::vector<QStringList> texts_;
    QSize gridSize_{800, 400};
    int rowHeight_ = 0;
    std::vector<int> columnWidths_;
};

// Runs `step` for kRounds rounds and reports its seconds under `name`; with
// `against`, each round measures the bare query and the static table first
// and the step's ratios to them are taken within the round.
void inRounds(benchmark::State& state, Baselines& base, const std::string& name, const std::function<double()>& step,
              bool against)
{
    bench::Rounds rounds;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            if (!against) {
                rounds.add(name, roundMean(step));
                continue;
            }
            const double bare = roundMean([&] { return base.bare(); });
            const double floor = roundMean([&] { return base.floor(); });
            const double seconds = roundMean(step);
            rounds.add("bare_s", bare);
            rounds.add("floor_s", floor);
            rounds.add(name, seconds, "x_bare", bare);
            rounds.add("x_floor", seconds / floor);
        }
        state.SetIterationTime(bench::median(rounds.values(name)));
    }
    if (base.screenShort())
        state.SkipWithError("the first screenful is short");
    rounds.report(state);
}

void BareFirstScreenful(benchmark::State& state)
{
    Baselines base;
    inRounds(
        state, base, "bare_s", [&] { return base.bare(); }, false);
    state.counters["rows"] = base.page();
}

void StaticTableFloor(benchmark::State& state)
{
    Baselines base;
    inRounds(
        state, base, "floor_s", [&] { return base.floor(); }, false);
    state.counters["rows"] = base.floorRows();
}

// The window as the main window opens it: built, shown and listed, with the
// grid reading on as far as its page asks. Closing it is not counted.
void BrowserOpening(benchmark::State& state)
{
    Baselines base;
    int rows = 0;
    inRounds(
        state, base, "open_s",
        [&] {
            QElapsedTimer timer;
            timer.start();
            auto browser = std::make_unique<masters::frmBrowse>(kEmployeeKind);
            browser->show();
            QCoreApplication::processEvents();
            const double opening = timer.nsecsElapsed() / 1e9;
            rows = browser->rowCount();
            browser->close();
            return opening;
        },
        true);
    state.counters["rows"] = rows;
}

// Listing again in an open browser, as after a saved edit; letting the
// listing before go is not counted. Painted, or
// the statement and the first screenful read into the grid's model alone:
// what compares with the bare query.
void relist(benchmark::State& state, bool painted)
{
    Baselines base;
    masters::frmBrowse browser(kEmployeeKind);
    browser.show();
    QCoreApplication::processEvents();
    inRounds(
        state, base, "list_s",
        [&] {
            browser.releaseListing();
            QElapsedTimer timer;
            timer.start();
            browser.Table_Details();
            if (painted)
                QCoreApplication::processEvents();
            return timer.nsecsElapsed() / 1e9;
        },
        true);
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

// Scrolling an open browser on, a screenful at a time, as the clerk clicks
// below the scroll bar's handle: each pull reads the rows it comes to. The
// figure is the mean seconds of one pull over the first kPulls pulls, beside
// the bare query of a first screenful.
constexpr int kPulls = 100;

// Seconds of `step` in a browser opened and shown beforehand (not counted);
// the rows it holds after the step are given in `rows`.
double onAnOpenBrowser(const std::function<void(masters::frmBrowse&)>& step, int& rows)
{
    masters::frmBrowse browser(kEmployeeKind);
    browser.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    step(browser);
    const double seconds = timer.nsecsElapsed() / 1e9;
    rows = browser.rowCount();
    browser.close();
    return seconds;
}

void BrowserScrolling(benchmark::State& state)
{
    Baselines base;
    int rows = 0;
    inRounds(
        state, base, "scroll_s",
        [&] {
            return onAnOpenBrowser(
                       [](masters::frmBrowse& browser) {
                           QScrollBar* bar = browser.GrdBrowse->verticalScrollBar();
                           for (int pull = 0; pull < kPulls; ++pull) {
                               bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                               QCoreApplication::processEvents();
                           }
                       },
                       rows) /
                   kPulls;
        },
        true);
    state.counters["rows"] = rows;
}

// Rows the browser reads at a time on a long way down its list.
constexpr int kLongPage = 5000;

// Seconds to read the employee listing bare, through the same paged read the
// browser reads it by and in the same pages: its first screenful (not
// counted, as the browser has read it when it opens), then pages of
// kLongPage rows to the end, each value of each row taken.
double barePages()
{
    db::Connection& conn = shell::gcnPayroll();
    const std::optional<masters::ListQuery> q = masters::listQuery(conn, *masters::browseKind(kEmployeeKind));
    const int columns = int(q->columns.size());
    db::PagedRead read(conn, q->paged());
    const auto take = [&](const db::RowView& row) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(row.value(c));
    };
    read.fetch(pageRows(), take);
    QElapsedTimer timer;
    timer.start();
    while (!read.atEnd())
        read.fetch(kLongPage, take);
    return timer.nsecsElapsed() / 1e9;
}

// Megabytes of heap the process holds in use now: what a list read to its
// end keeps, whether or not the allocator took new memory from the system
// for it (a round after the first reuses what the first let go).
double heapInUseMB()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

// Reaching the last of the 100,000 employees from a list just opened, as the
// clerk does it: Ctrl+End pressed, or the scroll bar pulled to its foot, as
// often as it takes for the last employee to be the current row or on the
// screen. The seconds of one go beside the same pages read bare in the same
// round ("pages_s", and the ratio "x_pages"), the presses or pulls it took,
// the growth of the process's peak memory and the heap the list holds at its
// end ("held_MB").
void toTheEnd(benchmark::State& state, bool byKey)
{
    const QString last = QString("E%1").arg(100000 + kEmployees);
    const std::string name = byKey ? "ctrl_end_s" : "foot_s";
    bench::Rounds rounds;
    int rows = 0;
    int tries = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const double pages = barePages();
            bench::resetPeak();
            const double before = bench::peakMB();
            const double heapBefore = heapInUseMB();
            double held = 0;
            const double seconds = onAnOpenBrowser(
                [&](masters::frmBrowse& browser) {
                    QTableView* grid = browser.GrdBrowse;
                    QScrollBar* bar = grid->verticalScrollBar();
                    const auto there = [&] {
                        if (byKey)
                            return browser.currentRow() >= 0 && browser.GrdBrowseText(1) == last;
                        const int bottom = grid->rowAt(grid->viewport()->height() - 1);
                        const int row = bottom < 0 ? browser.rowCount() - 1 : bottom;
                        return browser.DcBrowse->text(row, 1) == last;
                    };
                    grid->setFocus();
                    for (tries = 0; tries < kEmployees && !there();) {
                        ++tries;
                        if (byKey) {
                            QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
                            QCoreApplication::sendEvent(grid, &press);
                        } else {
                            bar->setValue(bar->maximum());
                        }
                        QCoreApplication::processEvents();
                    }
                    held = heapInUseMB() - heapBefore;
                },
                rows);
            rounds.add("mem_growth_MB", bench::peakMB() - before);
            rounds.add("held_MB", held);
            rounds.add("pages_s", pages);
            rounds.add(name, seconds, "x_pages", pages);
        }
        state.SetIterationTime(bench::median(rounds.values(name)));
    }
    rounds.report(state);
    state.counters["rows"] = rows;
    state.counters[byKey ? "presses" : "pulls"] = tries;
}

void BrowserCtrlEnd(benchmark::State& state)
{
    toTheEnd(state, true);
}

void BrowserPulledToTheFoot(benchmark::State& state)
{
    toTheEnd(state, false);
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
                            std::pair<const char*, Fn>{"BrowserListing", &BrowserListing},
                            std::pair<const char*, Fn>{"BrowserScrolling", &BrowserScrolling},
                            std::pair<const char*, Fn>{"BrowserCtrlEnd", &BrowserCtrlEnd},
                            std::pair<const char*, Fn>{"BrowserPulledToTheFoot", &BrowserPulledToTheFoot}}) {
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
            ->Iterations(1);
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
