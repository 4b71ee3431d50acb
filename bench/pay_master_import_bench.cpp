// The pay-master import of a workbook of 10,000 new pay structures against
// the database's own floor, in the same run on each back end: the sheet read
// by the program's workbook reader plus the rows the import wrote, written
// again through the back end's C interface (COPY on PostgreSQL). The same
// rows inserted through one prepared statement per row in one transaction are
// the second baseline. Five rounds, each of the import and both baselines one
// after another from no imported row; each figure is the rounds' median
// beside the slowest round.
//
// Beside it, an .xls of 60,000 pay structures whose every account is
// =VLOOKUP(A2,Banks!A:B,2,0) into a sheet of 60,000 accounts, against the
// same 60,000 rows with the accounts typed in: what judging the lookups'
// stored numbers costs, the accounts' column worked out once. The same
// lookups with the last account not typed yet: each typed paycode found
// once in the paycodes keyed once, and judged at the account it lands on.
//
// Beside them, two roads that cost what the cells they read hold: the same
// lookups with the column worked out (=VLOOKUP(A2,Banks!A:IV,$E$1,0), E1
// holding 2), against the constant column, its table judged once however
// many lookups look into it; and every account =C3, =C4, ... the row below,
// down to the last row's typed number (a chain 60,000 deep), against the
// accounts typed.
//
// And two shapes whose every lookup keys a line of its own, each against the
// same book with its accounts typed: 60,000 exact HLOOKUPs, each into its
// own row of a sheet whose texts stand after 300,000 others in the book's
// table of texts; and 60,000 rows of =MATCH("Bank",Emp!A2:C2,0), each over
// its own row of a sheet of names of their own. Each line costs what it
// holds, whatever the size of the table of texts. The first shape alone
// again with no notes, the memory its sheet's read takes beside the typed
// book's: a short line is kept only from its second lookup.
#include "interfaces/pay_master_import.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "platform/excel/workbook.h"
#include "support/bench_db.h"
#include "support/floor.h"
#include "support/xls_writer.h"
#include "support/xlsx_writer.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

constexpr int kRows = 10000;
constexpr int kRounds = 5;

double seconds(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

// The pay-master sheet of a workbook read, in seconds.
double readSeconds(const QString& path)
{
    return seconds([&] { excel::readSheet(path, interfaces::kImportSheet); });
}

// The template 9999, whose settings each imported pay structure takes.
void addTemplate(db::Connection& c)
{
    c.execute(
        "INSERT INTO pay_master (PAYCODE, VPAYMENTBY, VEMPLOYEETYPE, VDA_F, VPF_ALLOWED, VBASIC) VALUES "
        "('9999', 'R', 'O', 'F', 'Y', 1)");
}

// Every imported column, a number or a code in each, as an operator fills it.
QString workbook(const QString& folder)
{
    const QStringList columns = interfaces::importedColumns();
    const db::Table* payMaster = db::Schema::instance().find("pay_master");
    std::vector<std::vector<test::XlsxCell>> sheet(1);
    for (const QString& c : columns)
        sheet[0].push_back(test::str(c));
    for (int i = 0; i < kRows; ++i) {
        std::vector<test::XlsxCell> row;
        for (const QString& c : columns) {
            if (c == "PayCode")
                row.push_back(test::str(QString("P%1").arg(i, 7, 10, QChar('0'))));
            else if (c.endsWith("_ALLOWED", Qt::CaseInsensitive))
                row.push_back(test::str(i % 3 ? "Y" : "N"));
            else if (const db::Column* column = payMaster->column(c); column && column->type == db::Type::Integer)
                row.push_back(test::num(100000 + i));
            else if (column && column->type == db::Type::Decimal)
                row.push_back(test::num(1000 + i % 997 + 0.25));
            else
                row.push_back(test::str(QString("%1/%2").arg(c.left(4)).arg(i)));
        }
        sheet.push_back(std::move(row));
    }
    const QString path = folder + "/pay_master.xlsx";
    if (!test::writeXlsx(path, {{"Pay_Master", sheet}}))
        throw std::runtime_error("the workbook could not be written");
    return path;
}

// The rows the import wrote, deleted again, then inserted through one
// prepared statement per row in one transaction.
double bareInsert(db::Connection& c)
{
    QStringList columns;
    std::vector<db::Params> rows;
    c.each("SELECT * FROM pay_master WHERE PAYCODE <> '9999'", {}, [&](const db::RowView& r) {
        if (columns.isEmpty())
            for (int i = 0; i < r.count(); ++i)
                columns << r.columnName(i);
        db::Params values;
        for (int i = 0; i < r.count(); ++i)
            values << r.value(i);
        rows.push_back(std::move(values));
    });
    c.execute("DELETE FROM pay_master WHERE PAYCODE <> '9999'");
    return seconds([&] {
        db::Transaction tx(c);
        db::Statement insert(c, "INSERT INTO pay_master (" + columns.join(", ") + ") VALUES (" +
                                    QStringList(columns.size(), "?").join(", ") + ")");
        for (const db::Params& values : rows)
            insert.execute(values);
        tx.commit();
    });
}

void BM_PayMasterImport(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    bench::FreshDatabase payroll(backend, "bench_pay_master_import", true);
    db::Connection& c = payroll.connection();
    addTemplate(c);
    QTemporaryDir folder;
    const QString path = workbook(folder.path());
    bench::Rounds rounds;
    double growth = 0;
    bool allImported = true;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // The bare insert of the round before left the rows behind.
            c.execute("DELETE FROM pay_master WHERE PAYCODE <> '9999'");
            const bench::PeakGrowth memory;
            int imported = 0;
            const double import = seconds([&] {
                imported = interfaces::importPayMaster(
                               c, path, [](const QStringList&) { return true; }, {}, db::Fragment::all())
                               .value_or(0);
            });
            growth = std::max(growth, memory.megabytes());
            allImported = allImported && imported == kRows;
            const double sheet = readSeconds(path);
            const double floorSeconds = sheet + bench::floorWrite(c, {bench::snapshot(c, "pay_master")});
            const double bare = sheet + bareInsert(c);
            rounds.add("sheet_read_s", sheet);
            rounds.add("floor_s", floorSeconds);
            rounds.add("bare_s", bare);
            rounds.add("import_s", import, "import_vs_floor", floorSeconds);
            rounds.add("import_vs_bare", import / bare);
        }
    }
    if (!allImported)
        state.SkipWithError("the import took another number of rows");
    state.SetLabel(bench::backendName(backend));
    state.counters["rows"] = kRows;
    rounds.report(state);
    state.counters["mem_growth_MB"] = growth;
}

constexpr int kLookupRows = 60000;

// How each account of the pay master is given.
enum class Accounts { Typed, Lookups, OneEmpty, WorkedOutColumn, Chain };

// A pay master of 60,000 rows as an .xls: PayCode, VBASIC, VBankAcc; the
// sheet Banks lists each paycode and its account (a number) under the
// headings PayCode and Account, which the lookup's column can give too.
// With Lookups each account is =VLOOKUP(A2,Banks!A:B,2,0), storing the
// account it finds; with OneEmpty the same, the last paycode's account not
// typed on Banks (its lookup stores 0); with WorkedOutColumn =VLOOKUP(A2,Banks!A:IV,$E$1,0)
// where E1 holds 2; with Chain the row below (the last row's typed), each
// storing the last account; else the account itself.
QString lookupBook(const QString& folder, Accounts accounts)
{
    auto u16 = [](int v) {
        QByteArray b(2, '\0');
        qToLittleEndian(quint16(v), b.data());
        return b;
    };
    test::XlsBook book;
    // This workbook, and its list of sheets: entry 0 the sheet Banks.
    book.globalRecord(0x01AE, u16(2) + u16(0x0401));
    book.globalRecord(0x0017, u16(1) + u16(0) + u16(1) + u16(1));
    auto paycode = [](int i) { return QString("P%1").arg(i, 7, 10, QChar('0')); };
    auto account = [](int i) { return 5000000000.0 + i; };
    book.sheet("Pay_Master");
    book.text(0, 0, "PayCode");
    book.text(0, 1, "VBASIC");
    book.text(0, 2, "VBankAcc");
    if (accounts == Accounts::WorkedOutColumn)
        book.number(0, 4, 2);
    for (int i = 0; i < kLookupRows; ++i) {
        const int row = i + 1;
        book.text(row, 0, paycode(i));
        book.number(row, 1, 1000 + i % 997);
        if (accounts == Accounts::Typed || (accounts == Accounts::Chain && i == kLookupRows - 1)) {
            book.number(row, 2, account(i));
            continue;
        }
        if (accounts == Accounts::Chain) {
            // C of the row below.
            book.formula(row, 2, account(kLookupRows - 1), "\x44" + u16(row + 1) + u16(0xC002));
            continue;
        }
        // A2 (relative), Banks!A:B, 2 (or Banks!A:IV, $E$1), 0, VLOOKUP of
        // four arguments.
        const bool worked = accounts == Accounts::WorkedOutColumn;
        const QByteArray tokens = "\x44" + u16(row) + u16(0xC000) + "\x3b" + u16(0) + u16(0) + u16(65535) + u16(0) +
                                  u16(worked ? 255 : 1) + (worked ? "\x44" + u16(0) + u16(4) : "\x1e" + u16(2)) +
                                  "\x1e" + u16(0) + "\x42\x04" + u16(102);
        const bool empty = accounts == Accounts::OneEmpty && i == kLookupRows - 1;
        book.formula(row, 2, empty ? 0 : account(i), tokens);
    }
    book.sheet("Banks");
    book.text(0, 0, "PayCode");
    book.text(0, 1, "Account");
    for (int i = 0; i < kLookupRows; ++i) {
        book.text(i + 1, 0, paycode(i));
        if (accounts != Accounts::OneEmpty || i < kLookupRows - 1)
            book.number(i + 1, 1, account(i));
    }
    const QString path = folder + QStringLiteral("/accounts%1.xls").arg(int(accounts));
    QFile f(path);
    const QByteArray file = test::compoundFile("Workbook", book.stream(), 12);
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
        throw std::runtime_error("the workbook could not be written");
    return path;
}

// The two shapes whose lookups each key a line of their own.
enum class OwnLines { HLookups, Matches };

// A pay master of 60,000 rows as an .xls: PayCode, VBASIC, VBankAcc, each
// VBankAcc a lookup that keys a line of its own, or with `typed` the number
// it stores. HLookups: =HLOOKUP("Acc",Data!A2:C3,2,0) and on, each row's
// two rows down Data, whose keyed rows alternate "Acc" in A and in B (each
// over the next row's number) beside a code of their own, after a sheet of
// 300,000 notes whose texts come first in the table of texts (with
// `notes`). Matches:
// =MATCH("Bank",Emp!A2:C2,0) and on, each Emp row a name of its own, "Bank"
// and a number, storing 2.
QString ownLinesBook(const QString& folder, OwnLines shape, bool typed, bool notes = true)
{
    auto u16 = [](int v) {
        QByteArray b(2, '\0');
        qToLittleEndian(quint16(v), b.data());
        return b;
    };
    const bool hlookups = shape == OwnLines::HLookups;
    const bool withNotes = hlookups && notes;
    const int target = withNotes ? 2 : 1;  // the sheet entry 0 of the list of sheets names
    test::XlsBook book;
    book.globalRecord(0x01AE, u16(withNotes ? 3 : 2) + u16(0x0401));
    book.globalRecord(0x0017, u16(1) + u16(0) + u16(target) + u16(target));
    book.sheet("Pay_Master");
    book.text(0, 0, "PayCode");
    book.text(0, 1, "VBASIC");
    book.text(0, 2, "VBankAcc");
    const auto area = [&](int row1, int row2, int col1, int col2) {
        return "\x3b" + u16(0) + u16(row1) + u16(row2) + u16(col1) + u16(col2);
    };
    const auto text = [](const char* t) { return QByteArray("\x17") + char(std::strlen(t)) + '\0' + t; };
    const auto stored = [&](int i) { return hlookups ? 7000000.0 + i + 2 : 2.0; };
    for (int i = 0; i < kLookupRows; ++i) {
        const int row = i + 1;
        book.text(row, 0, QString("P%1").arg(i, 7, 10, QChar('0')));
        book.number(row, 1, 1000 + i % 997);
        if (typed)
            book.number(row, 2, stored(i));
        else if (hlookups)
            book.formula(
                row, 2, stored(i),
                text("Acc") + area(row, row + 1, 0, 2) + "\x1e" + u16(2) + "\x1e" + u16(0) + "\x42\x04" + u16(101));
        else
            book.formula(row, 2, stored(i),
                         text("Bank") + area(row, row, 0, 2) + "\x1e" + u16(0) + "\x42\x03" + u16(64));
    }
    if (hlookups) {
        if (withNotes) {
            book.sheet("Notes");
            for (int i = 0; i < 300000; ++i)
                book.text(i / 5, i % 5, QString("Note %1").arg(i));
        }
        book.sheet("Data");
        for (int i = 0; i <= kLookupRows; ++i) {
            // Row i + 1: "Acc" over the next row's number, in A on odd
            // rows and in B on even ones.
            const int row = i + 1;
            const bool inA = row % 2 == 1;
            book.text(row, inA ? 0 : 1, "Acc");
            book.number(row, inA ? 1 : 0, 7000000.0 + row);
            book.text(row, 2, QString("Code %1").arg(row));
        }
    } else {
        book.sheet("Emp");
        for (int i = 0; i < kLookupRows; ++i) {
            book.text(i + 1, 0, QString("Name %1").arg(i));
            book.text(i + 1, 1, "Bank");
            book.number(i + 1, 2, 1000 + i);
        }
    }
    const QString path =
        folder + QStringLiteral("/own%1%2%3.xls").arg(int(shape)).arg(typed ? "typed" : "").arg(notes ? "" : "bare");
    QFile f(path);
    const QByteArray file = test::compoundFile("Workbook", book.stream(), 12);
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
        throw std::runtime_error("the workbook could not be written");
    return path;
}

// The import of one of the 60,000-row books from no imported row, in
// seconds; whether every import took all its rows is kept.
struct LookupImport {
    db::Connection& c;
    bool allImported = true;

    double operator()(const QString& path)
    {
        c.execute("DELETE FROM pay_master WHERE PAYCODE <> '9999'");
        int imported = 0;
        const double s = seconds([&] {
            imported = interfaces::importPayMaster(
                           c, path, [](const QStringList&) { return true; }, {}, db::Fragment::all())
                           .value_or(0);
        });
        allImported = allImported && imported == kLookupRows;
        return s;
    }
};

// What both 60,000-row benchmarks share: a fresh database holding the
// template, a folder for their books, one importer, and their report.
struct LookupRun {
    bench::FreshDatabase payroll;
    QTemporaryDir folder;
    LookupImport import{payroll.connection()};
    bench::Rounds rounds;
    double growth = 0;

    LookupRun(db::Backend backend, const char* name) : payroll(backend, name, true)
    {
        addTemplate(payroll.connection());
    }
    QString book(Accounts accounts) { return lookupBook(folder.path(), accounts); }
    void report(benchmark::State& state, db::Backend backend)
    {
        if (!import.allImported)
            state.SkipWithError("the import took another number of rows");
        state.SetLabel(bench::backendName(backend));
        state.counters["rows"] = kLookupRows;
        rounds.report(state);
        state.counters["mem_growth_MB"] = growth;
    }
};

void BM_PayMasterImportLookups(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    LookupRun run(backend, "bench_pay_master_lookups");
    const QString typed = run.book(Accounts::Typed);
    const QString lookups = run.book(Accounts::Lookups);
    const QString oneEmpty = run.book(Accounts::OneEmpty);
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const double plain = run.import(typed);
            const bench::PeakGrowth memory;
            const double looked = run.import(lookups);
            const double emptyOne = run.import(oneEmpty);
            run.growth = std::max(run.growth, memory.megabytes());
            run.rounds.add("typed_import_s", plain);
            run.rounds.add("lookups_import_s", looked, "lookups_vs_typed", plain);
            run.rounds.add("one_empty_import_s", emptyOne, "one_empty_vs_typed", plain);
            const double typedRead = readSeconds(typed);
            run.rounds.add("typed_read_s", typedRead);
            run.rounds.add("lookups_read_s", readSeconds(lookups), "lookups_read_vs_typed", typedRead);
            run.rounds.add("one_empty_read_s", readSeconds(oneEmpty), "one_empty_read_vs_typed", typedRead);
        }
    }
    run.report(state, backend);
}

// The roads that cost what their cells hold, each against its own baseline
// in the same round: the worked-out column against the constant one, the
// chain against the accounts typed. The chain imports 60,000 rows of one
// account.
void BM_PayMasterImportRoads(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    LookupRun run(backend, "bench_pay_master_roads");
    const QString typed = run.book(Accounts::Typed);
    const QString constant = run.book(Accounts::Lookups);
    const QString worked = run.book(Accounts::WorkedOutColumn);
    const QString chain = run.book(Accounts::Chain);
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const double constantImport = run.import(constant);
            const bench::PeakGrowth memory;
            const double workedImport = run.import(worked);
            const double chainImport = run.import(chain);
            run.growth = std::max(run.growth, memory.megabytes());
            const double typedImport = run.import(typed);
            run.rounds.add("constant_column_import_s", constantImport);
            run.rounds.add("worked_column_import_s", workedImport, "worked_vs_constant_import", constantImport);
            run.rounds.add("typed_import_s", typedImport);
            run.rounds.add("chain_import_s", chainImport, "chain_vs_typed_import", typedImport);
            const double constantRead = readSeconds(constant);
            const double typedRead = readSeconds(typed);
            run.rounds.add("constant_column_read_s", constantRead);
            run.rounds.add("worked_column_read_s", readSeconds(worked), "worked_vs_constant_read", constantRead);
            run.rounds.add("typed_read_s", typedRead);
            run.rounds.add("chain_read_s", readSeconds(chain), "chain_vs_typed_read", typedRead);
        }
    }
    run.report(state, backend);
}

// Each shape of lines of their own against the same book typed, in the
// same round.
void BM_PayMasterImportOwnLines(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    LookupRun run(backend, "bench_pay_master_own_lines");
    const QString hlookups = ownLinesBook(run.folder.path(), OwnLines::HLookups, false);
    const QString hlookupsTyped = ownLinesBook(run.folder.path(), OwnLines::HLookups, true);
    const QString matches = ownLinesBook(run.folder.path(), OwnLines::Matches, false);
    const QString matchesTyped = ownLinesBook(run.folder.path(), OwnLines::Matches, true);
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const double hlookupsTypedImport = run.import(hlookupsTyped);
            const bench::PeakGrowth memory;
            const double hlookupsImport = run.import(hlookups);
            const double matchesImport = run.import(matches);
            run.growth = std::max(run.growth, memory.megabytes());
            const double matchesTypedImport = run.import(matchesTyped);
            run.rounds.add("hlookups_typed_import_s", hlookupsTypedImport);
            run.rounds.add("hlookups_import_s", hlookupsImport, "hlookups_vs_typed_import", hlookupsTypedImport);
            run.rounds.add("matches_typed_import_s", matchesTypedImport);
            run.rounds.add("matches_import_s", matchesImport, "matches_vs_typed_import", matchesTypedImport);
            const double hlookupsTypedRead = readSeconds(hlookupsTyped);
            const double matchesTypedRead = readSeconds(matchesTyped);
            run.rounds.add("hlookups_typed_read_s", hlookupsTypedRead);
            run.rounds.add("hlookups_read_s", readSeconds(hlookups), "hlookups_vs_typed_read", hlookupsTypedRead);
            run.rounds.add("matches_typed_read_s", matchesTypedRead);
            run.rounds.add("matches_read_s", readSeconds(matches), "matches_vs_typed_read", matchesTypedRead);
        }
    }
    run.report(state, backend);
}

// The shape whose every row looks into its own short row once, alone and
// with no notes, so that its memory is its own: 60,000 rows of
// =HLOOKUP("Acc",Data!A2:C3,2,0) and on, each keying a row of three cells,
// against the same book with the number each stores typed, in the same
// round, and the memory each read takes. A short line is kept only from its
// second lookup: kept from its first, each of the 60,000 rows would be kept
// for the rest of the sheet's read, half as much again as it takes now.
void BM_PayMasterImportShortRows(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    LookupRun run(backend, "bench_pay_master_short_rows");
    const QString shortRows = ownLinesBook(run.folder.path(), OwnLines::HLookups, false, false);
    const QString typed = ownLinesBook(run.folder.path(), OwnLines::HLookups, true, false);
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const double typedImport = run.import(typed);
            const double shortRowsImport = run.import(shortRows);
            run.rounds.add("typed_import_s", typedImport);
            run.rounds.add("short_rows_import_s", shortRowsImport, "short_rows_vs_typed_import", typedImport);
            // The sheet's read alone, where the lines are keyed, each from
            // the heap given back first: what it keeps grows the figure, the
            // typed book's beside it.
            malloc_trim(0);
            const bench::PeakGrowth typedMemory;
            const double typedRead = readSeconds(typed);
            run.rounds.add("typed_read_MB", typedMemory.megabytes());
            malloc_trim(0);
            const bench::PeakGrowth memory;
            const double shortRowsRead = readSeconds(shortRows);
            run.growth = std::max(run.growth, memory.megabytes());
            run.rounds.add("short_rows_read_MB", memory.megabytes());
            run.rounds.add("typed_read_s", typedRead);
            run.rounds.add("short_rows_read_s", shortRowsRead, "short_rows_vs_typed_read", typedRead);
        }
    }
    run.report(state, backend);
}

void backendArgs(benchmark::internal::Benchmark* b)
{
    for (db::Backend backend : bench::backends())
        b->Arg(static_cast<int>(backend));
    b->ArgName("backend")->Iterations(1)->Unit(benchmark::kSecond);
}

BENCHMARK(BM_PayMasterImport)->Apply(backendArgs);
BENCHMARK(BM_PayMasterImportLookups)->Apply(backendArgs);
BENCHMARK(BM_PayMasterImportRoads)->Apply(backendArgs);
BENCHMARK(BM_PayMasterImportOwnLines)->Apply(backendArgs);
BENCHMARK(BM_PayMasterImportShortRows)->Apply(backendArgs);

}  // namespace

PAYROLL_BENCHMARK_MAIN()
