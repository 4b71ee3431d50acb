// The month's pay run against the bare write of its rows: N employees of
// every kind (monthly, daily and piece-rated, formula heads with an IF and a
// reference, loans, arrears, encashments, bonus) captured and processed for
// June 2021 in one press (press_s), then processed again alone (engine_s),
// against one prepared insert per pay_result and PAY_REIMURSH row with fixed
// values, in one transaction, and the floor, measured in one run: the median
// of five rounds.
// On PostgreSQL the same run again beside another workstation's run that
// holds the figures of every table the run reads and writes (figures_held),
// so that the run plans on figures it could not refresh.
// 1,000 and 10,000 employees run by default; 100,000 run when the filter names
// them: --benchmark_filter=100000
#include "payrun/capture.h"
#include "payrun/engine.h"
#include "payrun/month_run.h"
#include "paysetup/formula_language.h"
#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "support/bench_db.h"
#include "support/floor.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstring>
#include <optional>

namespace {

using namespace payrun;

const QDate kJune(2021, 6, 1);

// Every head rounded, PF, ESI and professional tax on, bonus on formula W.
void setUpSetup(db::Connection& c)
{
    const std::vector<std::pair<QString, QVariant>> setup = {{"SalOnMonDay", "Y"},
                                                             {"SalOnP", "Y"},
                                                             {"SalOnH", "Y"},
                                                             {"SalOnW", "Y"},
                                                             {"SalOnL", "Y"},
                                                             {"MaxDaysForFullCalc", 2},
                                                             {"REIMBREL", "010000000000"},
                                                             {"PFREL", "101000000000000"},
                                                             {"PF", 12},
                                                             {"EPF", 3.67},
                                                             {"FPF", 8.33},
                                                             {"PFFIXED", "Y"},
                                                             {"EPFFixed", "Y"},
                                                             {"FPFFixed", "Y"},
                                                             {"PFLIMIT", 15000},
                                                             {"EPFLimit", 15000},
                                                             {"FPFLimit", 15000},
                                                             {"PFRND", 0},
                                                             {"ESIREL", "1110000000000001"},
                                                             {"ESIE", 0.75},
                                                             {"ESIRND", 2},
                                                             {"EPF58", "N"},
                                                             {"Bonus_Formula", "W"},
                                                             {"BONUS_RATE", 8.33},
                                                             {"BONUS_WAGELIMIT", 7000},
                                                             {"Bonus_SalaryLimit", 21000},
                                                             {"BONUS_WORKDAYS", 0},
                                                             {"BONUS_LIMIT", 10000}};
    QStringList set;
    db::Params p;
    for (const auto& [column, value] : setup) {
        set << column + " = ?";
        p << value;
    }
    for (const char* rounded : {"BASIC", "DA", "HRA", "CONV", "MEDICAL", "OTAMT", "TDS", "PROF_TAX", "Bonus"})
        set << QString::fromLatin1(rounded) + "_RND = 'Y'";
    for (int k = 1; k <= 10; ++k)
        set << QStringLiteral("EARN%1_RND = 'Y'").arg(k) << QStringLiteral("DED%1_RND = 'Y'").arg(k);
    c.execute("UPDATE pay_setup SET " + set.join(", "), p);

    db::Statement formula(c, "INSERT INTO pay_formula (CODE, FORM) VALUES (?, ?)");
    for (const auto& [code, text] :
         std::vector<std::pair<const char*, const char*>>{{"W", "BASIC*0.6"},
                                                          {"A", "BASIC*0.1"},
                                                          {"B", "IF((TDAYS>=25),[#A#+100],[#A#/2])"},
                                                          {"C", "IF((PRE>20),[IERNAMT1*2],[0])+IF((LATE>2),[50],[0])"}})
        formula.execute({code, paysetup::NormaliseFormula(QString::fromLatin1(text))});
    db::Statement slab(c, "INSERT INTO professionaltax (id_no, Lowerlimit, UpperLimit, TAXAMOUNT) VALUES (?, ?, ?, ?)");
    int id = 1;
    for (const auto& [lower, upper, tax] : std::vector<std::tuple<double, double, double>>{
             {0, 7500, 0}, {7501, 10000, 175}, {10001, 15000, 190}, {15001, 99999999, 200}})
        slab.execute({id++, lower, upper, tax});
    c.execute("INSERT INTO tblWOLessGrade (GradeCode) VALUES ('WL')");
}

// N employees in turn of eight kinds: monthly, weekly-off-less, daily-rated
// with a loan and an advance, piece-rated, entitled to bonus, with an arrear,
// with an encashment, and one without attendance.
void setUpEmployees(db::Connection& c, int n)
{
    const PayBook& book = PayBook::firstBook();
    db::Transaction tx(c);
    db::BulkInsert employees(c, "tblEmployee",
                             {"PAYCODE", "EMPNAME", "COMPANYCODE", "GradeCode", "DATEOFBIRTH", "DATEOFJOIN"});
    const QStringList masterColumns = {"PAYCODE",       "VBASIC",
                                       "VDA_RATE",      "VDA_F",
                                       "VHRA_RATE",     "VHRA_F",
                                       "VCONV_RATE",    "VCONV_F",
                                       "VMED_RATE",     "VMED_F",
                                       "VOT_RATE",      "VOT_FLAG",
                                       "VI_1",          "VIT_1",
                                       "VI_2",          "VIT_2",
                                       "VI_3",          "VIT_3",
                                       "VD_1",          "VDT_1",
                                       "VTDS_RATE",     "VTDS_F",
                                       "PF_ALLOWED",    "ESI_ALLOWED",
                                       "VPF_ALLOWED",   "PROF_TAX_ALLOWED",
                                       "BONUS_ALLOWED", "VEMPLOYEETYPE",
                                       "VPF_Per",       "FlatVPF"};
    db::BulkInsert masters(c, book.payMaster, masterColumns);
    db::BulkInsert registers(
        c, book.payRegister,
        {"Paycode", "processmonth", "DateOffice", "Presentvalue", "Absentvalue", "HOLIDAY_VALUE", "WO_VALUE",
         "OTDURATION", "leavetype", "LeaveCode", "LeaveAmount", "LeaveValue", "VEmployeeType"});
    db::BulkInsert pieces(c, "tblpiecedata", {"paycode", "pcode", "prate", "pno", "pamount", "entry_date", "mon_year"});
    db::BulkInsert advances(c, "TBLADVANCEDATA", {"PAYCODE", "A_L", "IDNO", "MON_YEAR", "INST_AMT"});
    db::BulkInsert arrears(c, "arrear",
                           {"paycode", "mon_year", "for_month", "paiddays", "arrearbasic_amt", "arrearda_amt",
                            "arrearpf", "arrearpfonamt"});
    db::BulkInsert encashments(c, "PAY_LEAVEENCASHMENT",
                               {"Paycode", "Payed_Date", "L01_CASH", "ENCASHMENT_AMT", "VPF_AMT", "VEPF_AMT",
                                "VFPF_AMT", "ESIONLEAVE", "AmtOnEsi"});
    const QVariant none;
    for (int i = 0; i < n; ++i) {
        const QString code = QString("E%1").arg(i, 9, 10, QChar('0'));
        const int kind = i % 8;
        const double basic = kind == 2 ? 400 + i % 200 : 9000 + (i % 50) * 250;
        const QString type = kind == 2 ? "D" : kind == 3 ? "P" : "R";
        employees.add(
            {code, "Employee " + code, "C01", kind == 1 ? "WL" : "G1", QDate(1960 + i % 40, 5, 10), QDate(2015, 1, 1)});
        masters.add({code,
                     basic,
                     basic / 5,
                     "",
                     basic * 0.4,
                     "",
                     1600,
                     "F",
                     1250,
                     "",
                     100,
                     "",
                     500,
                     "",
                     0,
                     "B",
                     0,
                     "C",
                     200,
                     "",
                     i % 3 == 0 ? 1000 : 0,
                     "N",
                     "Y",
                     i % 5 == 0 ? "N" : "Y",
                     i % 7 == 0 ? "Y" : "N",
                     "Y",
                     kind == 4 ? "Y" : "N",
                     type,
                     i % 7 == 0 ? 2 : 0,
                     0});
        if (kind == 7)
            continue;
        const double absent = i % 4;
        registers.add({code, 62021, kJune, 26 - absent, absent, 0, 4, 30 + i % 120, none, none, none, none,
                       kind == 3 ? QVariant("P") : none});
        if (kind != 3) {
            registers.add({code, 62021, QDate(2021, 6, 2), 0, 0, 0, 0, 0, "L", "CL", 1, 1, none});
        }
        if (kind == 3) {
            pieces.add({code, "P01", 12.005, 100, 1200.50, QDate(2021, 6, 3), kJune});
            pieces.add({code, "P02", 8, 100 + i % 50, 8.0 * (100 + i % 50), QDate(2021, 6, 4), kJune});
        }
        if (kind == 2) {
            advances.add({code, "A", 2021001, kJune, 500});
            advances.add({code, "L", 2021002, kJune, 1000});
        }
        if (kind == 5)
            arrears.add({code, kJune, QDate(2021, 3, 1), 26, 2000, 400, 288, 2400});
        if (kind == 6)
            encashments.add({code, QDate(2021, 6, 15), 5, 2500, 300, 92, 208, 19, 2500});
    }
    for (db::BulkInsert* b : {&employees, &masters, &registers, &pieces, &advances, &arrears, &encashments})
        b->flush();
    tx.commit();
}

RunSelection june()
{
    RunSelection s(db::Fragment::all());
    s.paycodeFrom = "0000000000";
    s.paycodeTo = "ZZZZZZZZZZ";
    s.dateFrom = kJune;
    s.dateTo = QDate(2021, 6, 30);
    return s;
}

// Seconds to write one row per employee into `table` through one QtSql
// prepared query, every row but its paycode the same as `model`: the
// baseline of the program's layer before it reached the engines directly.
double bareWrite(db::Connection& c, const QString& table, int n)
{
    const auto model = c.queryRow("SELECT * FROM " + table);
    if (!model)
        throw std::runtime_error("no row to model the bare write on");
    QStringList columns, marks;
    db::Params values;
    int paycode = -1;
    for (int i = 0; i < model->count(); ++i) {
        columns << model->columnName(i);
        marks << "?";
        values << model->value(i);
        if (model->columnName(i).compare("PAYCODE", Qt::CaseInsensitive) == 0)
            paycode = i;
    }
    c.execute("DELETE FROM " + table);
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    QSqlQuery st(c.database());
    if (!st.prepare("INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")"))
        throw std::runtime_error("bare write: cannot prepare");
    for (int i = 0; i < n; ++i) {
        values[paycode] = QString("E%1").arg(i, 9, 10, QChar('0'));
        for (int k = 0; k < values.size(); ++k)
            st.bindValue(k, db::bindable(values[k]));
        if (!st.exec())
            throw std::runtime_error("bare write: " + st.lastError().text().toStdString());
    }
    tx.commit();
    return t.nsecsElapsed() / 1e9;
}

// The database's own floor for what the run does: every row it reads (the
// employees, their pay structures, attendance, pieces, loans, arrears and
// encashments) read to the end, and every row it leaves (month rows,
// reimbursements, bonus) written, through the back end's C interface.
double floor(db::Connection& c, const PayBook& book)
{
    QStringList reads;
    for (const QString& table : {QString("tblEmployee"), book.payMaster, book.payRegister, QString("tblpiecedata"),
                                 QString("TBLADVANCEDATA"), QString("arrear"), QString("PAY_LEAVEENCASHMENT")})
        reads << "SELECT * FROM " + table;
    std::vector<bench::TableRows> writes;
    for (const QString& table : {book.payResult, book.reimbursh, QString("Pay_Bonus")})
        writes.push_back(bench::snapshot(c, table));
    return bench::floorRead(c, reads) + bench::floorWrite(c, writes);
}

// Rounds of press, processing and floor in one run.
constexpr int kRounds = 5;

// The month as before its first capture: no month rows, reimbursement rows
// or bonus rows of June.
void clearMonth(db::Connection& c, const PayBook& book)
{
    const auto [start, end] = db::dialect::monthRange(kJune);
    db::Transaction tx(c);
    for (const QString& table : {book.payResult, book.reimbursh})
        c.execute("DELETE FROM " + table + " WHERE MON_YEAR >= ? AND MON_YEAR < ?", {start, end});
    c.execute("DELETE FROM Pay_Bonus WHERE Mon_Year >= ? AND Mon_Year < ?", {start, end});
    tx.commit();
}

// Another workstation's run, as far as this run's figures go: it holds the
// lock a refresh of each table's figures takes, until it ends.
class FiguresHeld {
public:
    FiguresHeld(const db::Settings& settings, const PayBook& book) : other_("other workstation")
    {
        other_.open(settings);
        run_ = std::make_unique<db::Transaction>(other_);
        other_.execute(
            "LOCK TABLE " +
            QStringList{book.payRegister, "tblEmployee", book.payMaster, book.payResult, book.reimbursh}.join(", ") +
            " IN SHARE UPDATE EXCLUSIVE MODE");
    }
    ~FiguresHeld()
    {
        run_->commit();
        run_.reset();
        other_.close();
    }

private:
    db::Connection other_;
    std::unique_ptr<db::Transaction> run_;
};

void BM_PayRun(benchmark::State& state)
{
    const auto backend = static_cast<db::Backend>(state.range(0));
    const int n = int(state.range(1));
    const bool figuresHeld = state.range(2) != 0;
    bench::FreshDatabase fresh(backend, "bench_payrun", true);
    db::Connection& c = fresh.connection();
    setUpSetup(c);
    setUpEmployees(c, n);
    const PayBook& book = PayBook::firstBook();
    double bare = 0, growth = 0;
    int priced = 0, pressed = 0;
    // The machine's speed drifts while a run goes on: each round measures the
    // press, the processing and the floor one after another, and the figures
    // are the rounds' medians.
    bench::Rounds rounds;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            if (round > 0)
                clearMonth(c, book);
            const bench::PeakGrowth memory;
            std::optional<FiguresHeld> held;
            if (figuresHeld)
                held.emplace(c.settings(), book);
            QElapsedTimer t;
            t.start();
            {
                // One press of "Pay Capturing", as the window runs it: capture
                // and processing in one transaction, the register kept.
                MonthRunRequest request(june());
                request.mode = RunMode::Capture;
                request.today = QDate(2021, 7, 2);
                RunOperator answers;
                answers.ask = [](RunQuestion q) { return q != RunQuestion::OverwriteRegister; };
                pressed = runPayMonth(c, {}, request, answers).processed;
            }
            const double press = t.nsecsElapsed() / 1e9;
            // "Pay Processing" alone of the month just captured.
            t.restart();
            {
                db::Transaction tx(c);
                priced = RXDoProcess(c, june());
                tx.commit();
            }
            const double engine = t.nsecsElapsed() / 1e9;
            held.reset();
            growth = std::max(growth, memory.megabytes());
            const double floorSeconds = floor(c, book);
            rounds.add("press_s", press, "run_vs_floor", floorSeconds);
            rounds.add("engine_s", engine, "engine_vs_floor", floorSeconds);
            rounds.add("floor_s", floorSeconds);
        }
        bare = bareWrite(c, book.payResult, n) + bareWrite(c, book.reimbursh, n);
    }
    if (priced != n || pressed != n)
        state.SkipWithError("the engine priced another number of employees");
    const double engine = bench::median(rounds.values("engine_s"));
    state.SetLabel(bench::backendName(backend));
    state.counters["employees"] = n;
    // The goal holds for every round: each figure's slowest round is reported.
    rounds.report(state);
    state.counters["bare_s"] = bare;
    state.counters["engine_vs_bare"] = engine / bare;
    state.counters["engine_ms_per_employee"] = engine * 1000 / n;
    state.counters["mem_growth_MB"] = growth;
}

void registerRuns(bool large)
{
    auto* b = benchmark::RegisterBenchmark("BM_PayRun", BM_PayRun);
    for (db::Backend backend : bench::backends()) {
        for (int held : {0, 1}) {
            if (held && backend != db::Backend::PostgreSQL)
                continue;
            for (int n : {1000, 10000})
                b->Args({static_cast<int>(backend), n, held});
            if (large)
                b->Args({static_cast<int>(backend), 100000, held});
        }
    }
    b->ArgNames({"backend", "employees", "figures_held"})->Iterations(1)->Unit(benchmark::kSecond);
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::run(argc, argv, [](int argc, char** argv) {
        // 100,000 employees take minutes: only when the filter asks for them.
        bool large = false;
        for (int i = 1; i < argc; ++i)
            large = large || (std::strncmp(argv[i], "--benchmark_filter", 18) == 0 && std::strstr(argv[i], "100000"));
        registerRuns(large);
    });
}
