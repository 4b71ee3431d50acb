// A department-wise salary register over 100,000 pay rows and their
// employees: the report engine's fill (query, selection, sort, groups, group,
// page and report sums, page model) against the bare query of the same rows
// and columns read to the end, measured in one run on each back end. Writing
// the pages to a PDF file is reported beside it.
#include "platform/db/statement.h"
#include "platform/report/engine.h"
#include "platform/report/render.h"
#include "support/bench_db.h"
#include "support/floor.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// One employee and one pay row are made for each index, and bareQuery throws unless it reads
// exactly this many. The paycode and date ranges in kSelection, bareQuery and kFloorQuery must
// therefore go on covering every row made.
constexpr int kRows = 100000;
// Employees are dealt out by i % kDepartments, 2,500 to each department. The codes run from D00 to
// D39; more than 100 departments would need a third digit and overflow DEPARTMENTCODE VARCHAR(3).
constexpr int kDepartments = 40;

// The table's columns, the insert, the template and bareQuery all follow this list, but
// kFloorQuery spells the same names out by hand and has to be changed with it. The template gives
// each amount a width of 18 from x = 90, so ten of them end at 270.
const QStringList kAmounts = {"VSALARY", "VDA_AMT", "VHRA_AMT", "VCONV_AMT",    "VMED_AMT",
                              "VOT_AMT", "VPF_AMT", "VESI_AMT", "PROF_TAX_AMT", "VADVANCE"};

// Needs a database without these tables, as the CREATE statements don't check for them. It runs
// once, before the rounds, which only read what it leaves.
void makeTables(db::Connection& c)
{
    QStringList amounts;
    for (const QString& a : kAmounts)
        amounts << a + " NUMERIC(10,2)";
    c.execute(
        "CREATE TABLE bench_emp (PAYCODE VARCHAR(10) PRIMARY KEY, EMPNAME VARCHAR(25), "
        "DEPARTMENTCODE VARCHAR(3), DESIGNATION VARCHAR(25))");
    c.execute("CREATE TABLE bench_pay (PAYCODE VARCHAR(10), MON_YEAR DATE, VTDAYS NUMERIC(6,2), " + amounts.join(", ") +
              ", PRIMARY KEY (PAYCODE, MON_YEAR))");
    db::Transaction tx(c);
    db::BulkInsert emp(c, "bench_emp", {"PAYCODE", "EMPNAME", "DEPARTMENTCODE", "DESIGNATION"});
    QStringList payColumns = {"PAYCODE", "MON_YEAR", "VTDAYS"};
    payColumns += kAmounts;
    db::BulkInsert pay(c, "bench_pay", payColumns);
    for (int i = 0; i < kRows; ++i) {
        // Counting from 1 matters: "00000000" is a prefix of the lower bound "0000000000" and
        // sorts before it, so that row would fall outside the selection. "00000001" already sorts
        // after it. The zero padding makes text order equal to number order.
        const QString code = QString("%1").arg(i + 1, 8, 10, QChar(u'0'));
        emp.add({code, QString("EMPLOYEE NUMBER %1").arg(i), QString("D%1").arg(i % kDepartments, 2, 10, QChar('0')),
                 "OPERATOR"});
        db::Params row = {code, QDate(2021, 4, 1), 30.0};
        // The amounts differ by column and by row, in quarters that NUMERIC(10,2) holds exactly:
        // row 5 at k = 1 gets 2000 + 5 + 0.25 = 2005.25.
        for (int k = 0; k < kAmounts.size(); ++k)
            row << 1000.0 * (k + 1) + i % 997 + 0.25 * (i % 4);
        pay.add(row);
    }
    // Both flushes come before the commit, so the rows they send belong to the one transaction.
    emp.flush();
    pay.flush();
    tx.commit();
}

// A4 landscape: a line per employee with ten amounts, a group per
// department on a new page, page, group and grand totals.
QString registerTemplate()
{
    QString detail, groupSums, pageSums, grandSums;
    double x = 90;
    for (const QString& a : kAmounts) {
        const QString field = "{bench_pay." + a + "}";
        // The same position and format serve all four bands, which keeps every total under its own
        // column.
        const QString at = QString("x=\"%1\" y=\"0\" w=\"18\" h=\"4\" align=\"right\" format=\"#,##,##0.00\"").arg(x);
        detail += QString("    <text %1 value=\"%2\"/>\n").arg(at, field);
        groupSums += QString("    <text %1 value=\"Sum(%2, dept)\"/>\n").arg(at, field);
        pageSums += QString("    <text %1 value=\"Sum(%2, page)\"/>\n").arg(at, field);
        grandSums += QString("    <text %1 value=\"Sum(%2)\"/>\n").arg(at, field);
        x += 18;
    }
    // The four placeholders are filled by a single arg call, which doesn't search the inserted
    // text for further markers. The joining & of the expressions is written as &amp; because they
    // stand in XML attributes.
    return QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<report page="A4" orientation="landscape" margins="10 10 10 10" size="7">
  <data table="bench_pay">
    <join table="bench_emp" kind="inner" on="PAYCODE=PAYCODE"/>
  </data>
  <formula name="Rendal" default="' Salary Register For the Month of April 2021'"/>
  <group name="dept" on="{bench_emp.DEPARTMENTCODE}" newPage="true" repeatHeader="true"/>
  <pageHeader height="10">
    <text x="0" y="0" w="150" h="5" bold="true" value="{@Rendal}"/>
    <text x="200" y="0" w="70" h="5" align="right" value="'Page ' &amp; PageNumber &amp; ' of ' &amp; TotalPages"/>
  </pageHeader>
  <groupHeader group="dept" height="6">
    <text x="0" y="0" w="80" h="5" bold="true" value="'Department ' &amp; {bench_emp.DEPARTMENTCODE}"/>
  </groupHeader>
  <detail height="5">
    <text x="0" y="0" w="15" h="4" value="{bench_emp.PAYCODE}"/>
    <text x="15" y="0" w="45" h="4" value="{bench_emp.EMPNAME}"/>
    <text x="60" y="0" w="20" h="4" value="{bench_emp.DESIGNATION}"/>
    <text x="80" y="0" w="10" h="4" align="right" format="#0.00" value="{bench_pay.VTDAYS}"/>
%1  </detail>
  <groupFooter group="dept" height="6">
    <text x="0" y="0" w="80" h="5" value="'Total ' &amp; {bench_emp.DEPARTMENTCODE} &amp; ' (' &amp; Count({bench_emp.PAYCODE}, dept) &amp; ')'"/>
%2  </groupFooter>
  <pageFooter height="6">
    <text x="0" y="0" w="80" h="5">Page total</text>
%3  </pageFooter>
  <reportFooter height="6">
    <text x="0" y="0" w="80" h="5">Grand total</text>
%4  </reportFooter>
</report>
)")
        .arg(detail, groupSums, pageSums, grandSums);
}

// The last day is included here, while bareQuery stops before 1 May. Both take the same rows,
// since every pay row is dated 1 April.
const char* kSelection =
    " {bench_pay.PayCode} in ('0000000000' to 'ZZZZZZZZZZ') and {bench_pay.MON_YEAR} in "
    "Date(2021,04,01) to Date (2021,04,30)";

// The same rows and columns, condition and order, read to the end.
double bareQuery(db::Connection& c)
{
    QStringList columns = {"bench_emp.DEPARTMENTCODE", "bench_emp.PAYCODE", "bench_emp.EMPNAME",
                           "bench_emp.DESIGNATION", "bench_pay.VTDAYS"};
    for (const QString& a : kAmounts)
        columns << "bench_pay." + a;
    const QString sql = "SELECT " + columns.join(',') +
                        " FROM bench_pay INNER JOIN bench_emp ON bench_emp.PAYCODE = bench_pay.PAYCODE"
                        " WHERE bench_pay.PAYCODE >= ? AND bench_pay.PAYCODE <= ? AND bench_pay.MON_YEAR >= ?"
                        " AND bench_pay.MON_YEAR < ? ORDER BY bench_emp.DEPARTMENTCODE, bench_emp.PAYCODE";
    // Started once the SQL text is built, so the time covers running the query and reading its
    // rows.
    QElapsedTimer t;
    t.start();
    double sum = 0;
    long long rows = 0;
    c.each(sql, {"0000000000", "ZZZZZZZZZZ", QDate(2021, 4, 1), QDate(2021, 5, 1)}, [&](const db::RowView& r) {
        // Turning every value into text makes the baseline fetch and convert each column instead
        // of merely stepping over rows. The sum exists only to keep that work from being optimised
        // away.
        for (int i = 0; i < r.count(); ++i)
            sum += r.value(i).toString().size();
        ++rows;
    });
    benchmark::DoNotOptimize(sum);
    // A baseline that read fewer or more rows would make the ratios meaningless, so the run stops
    // instead.
    if (rows != kRows)
        throw std::runtime_error("the bare query read " + std::to_string(rows) + " rows");
    return t.nsecsElapsed() / 1e9;
}

// The same query with its values written in, for the database's own read.
const char* kFloorQuery =
    "SELECT bench_emp.DEPARTMENTCODE, bench_emp.PAYCODE, bench_emp.EMPNAME, bench_emp.DESIGNATION, bench_pay.VTDAYS, "
    "bench_pay.VSALARY, bench_pay.VDA_AMT, bench_pay.VHRA_AMT, bench_pay.VCONV_AMT, bench_pay.VMED_AMT, "
    "bench_pay.VOT_AMT, bench_pay.VPF_AMT, bench_pay.VESI_AMT, bench_pay.PROF_TAX_AMT, bench_pay.VADVANCE"
    " FROM bench_pay INNER JOIN bench_emp ON bench_emp.PAYCODE = bench_pay.PAYCODE"
    " WHERE bench_pay.PAYCODE >= '0000000000' AND bench_pay.PAYCODE <= 'ZZZZZZZZZZ'"
    " AND bench_pay.MON_YEAR >= '2021-04-01' AND bench_pay.MON_YEAR < '2021-05-01'"
    " ORDER BY bench_emp.DEPARTMENTCODE, bench_emp.PAYCODE";

// The pages' texts and lines as plain items, for the painter floor.
std::vector<std::vector<bench::FloorItem>> floorPages(const report::PageModel& model)
{
    std::vector<std::vector<bench::FloorItem>> pages;
    pages.reserve(model.pages.size());
    for (const report::Page& page : model.pages) {
        std::vector<bench::FloorItem> items;
        items.reserve(page.items.size());
        for (const report::PageItem& item : page.items) {
            // Items of other kinds are left out of the floor. A line needs only its rectangle, so
            // its text fields stay empty.
            if (item.kind == report::PageItem::Kind::Text)
                items.push_back({item.rect, item.text, item.font, item.size, item.bold, item.align});
            else if (item.kind == report::PageItem::Kind::Line)
                items.push_back({item.rect, QString(), QString(), 0, false, 0});
        }
        pages.push_back(std::move(items));
    }
    return pages;
}

void BM_Register(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    bench::FreshDatabase fresh(backend, "bench_report");
    db::Connection& c = fresh.connection();
    makeTables(c);
    QTemporaryDir folder;
    const QString file = folder.filePath("benchreg.rpt");
    {
        // The inner scope closes the file, and so writes out its buffer, before fillReport opens
        // it by name.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the template");
        out.write(registerTemplate().toUtf8());
    }
    report::RunSettings settings;
    settings.templateFile = file;
    settings.selection = QString::fromLatin1(kSelection);
    // Together with the template's group on department, this gives the order bareQuery asks for:
    // department, then paycode.
    settings.sortSlots = {"+{bench_emp.PAYCODE}"};

    // The machine's speed drifts while a run goes on: each round measures the
    // baselines and the program's work one after another, each ratio is taken
    // within its round, and the figures are the rounds' medians beside their
    // slowest.
    constexpr int kRounds = 5;
    bench::Rounds rounds;
    double growth = 0;
    size_t pages = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const double bare = bareQuery(c);
            const double readFloor = bench::floorRead(c, {QString::fromLatin1(kFloorQuery)});
            // What freed memory the allocator still holds would hide a run's growth.
            malloc_trim(0);
            // Taken after the trim and read once the PDF is written, while the model is still
            // alive, so it covers both the fill and the writing. The floor's copy of the pages
            // comes later and isn't counted.
            const bench::PeakGrowth memory;
            QElapsedTimer t;
            t.start();
            const report::PageModel model = report::fillReport(c, settings);
            const double fill = t.nsecsElapsed() / 1e9;
            pages = model.pages.size();
            t.restart();
            report::writePdf(model, folder.filePath("benchreg.pdf"));
            const double pdf = t.nsecsElapsed() / 1e9;
            growth = std::max(growth, memory.megabytes());
            // The size is turned for landscape here, so the floor draws on paper of the same shape
            // as the report's.
            const QSizeF paper = model.landscape ? model.size.transposed() : model.size;
            const double pdfFloor =
                bench::floorPdf(floorPages(model), paper, model.landscape, folder.filePath("floor.pdf"));
            rounds.add("fill_s", fill, "fill_vs_bare", bare);
            // The fill's time is already recorded with its ratio to the bare query, so this second
            // ratio is worked out by hand: a fill of 3 s over a floor of 1.5 s gives 2.
            rounds.add("fill_vs_floor", fill / readFloor);
            rounds.add("bare_query_s", bare);
            rounds.add("floor_query_s", readFloor);
            rounds.add("pdf_s", pdf, "pdf_vs_floor", pdfFloor);
            rounds.add("pdf_floor_s", pdfFloor);
        }
    }
    state.SetLabel(bench::backendName(backend));
    state.counters["rows"] = kRows;
    state.counters["pages"] = double(pages);
    rounds.report(state);
    // The largest growth of the five rounds, not a median like the times.
    state.counters["mem_growth_MB"] = growth;
}

void registerBenchmarks()
{
    auto* b = benchmark::RegisterBenchmark("BM_Register", BM_Register);
    for (db::Backend backend : bench::backends())
        b->Arg(static_cast<int>(backend));
    // A fixed single iteration stops the library from repeating the whole set of rounds to reach
    // its minimum time. The time it prints itself spans all five rounds with their baselines; the
    // counters hold the separate figures.
    b->ArgName("backend")->Iterations(1)->Unit(benchmark::kSecond);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, [](int, char**) { registerBenchmarks(); });
}
