#include "payrun/engine.h"

#include "paybook/heads.h"
#include "paybook/leave_fields.h"
#include "paybook/month_row.h"
#include "payrun/capture.h"
#include "paysetup/formula_store.h"
#include "platform/db/decimal_columns.h"
#include "platform/db/dialect.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "platform/db/waiting.h"
#include "platform/db/work_lock.h"
#include "platform/script/evaluator.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>

namespace payrun {

namespace {

bool yes(const db::Row& r, const QString& column)
{
    return r.text(column).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

std::optional<double> optionalNumber(const db::Row& r, const QString& column)
{
    if (!r.has(column) || r.isNull(column))
        return std::nullopt;
    return r.number(column);
}

// The month rows of the selection's employees, joined with the employee's
// pay master row of the book and the employee row.
QString selectionFrom(const RunSelection& s, db::Params& params)
{
    const auto [start, end] = db::dialect::monthRange(s.payMonth());
    const db::Fragment runs = s.paycodes("A.PAYCODE");
    QString sql = " FROM " + s.book->payResult + " A JOIN " + s.book->payMaster +
                  " B ON B.PAYCODE = A.PAYCODE JOIN tblEmployee C ON C.PAYCODE = A.PAYCODE"
                  " WHERE A.PAYCODE BETWEEN ? AND ? AND A.MON_YEAR >= ? AND A.MON_YEAR < ? AND " +
                  runs.sql;
    params << s.paycodeFrom << s.paycodeTo << start << end << runs.params;
    if (!s.companyCode.isEmpty()) {
        sql += " AND C.COMPANYCODE = ?";
        params << s.companyCode;
    }
    return sql;
}

// One employee's part of what the month brings, found by one lookup.
struct EmployeeMonthData {
    std::pair<double, double> instalments;  // advance, loan
    std::optional<Pieces> pieces;
    std::vector<ArrearPayment> arrears;
    std::vector<EncashmentPayment> encashments;
    double bonusDays = 0;
};
// What the month brings, read for every employee of the run at once, under
// paycodeKey.
using MonthData = QHash<QString, EmployeeMonthData>;

// Removes the book's bonus rows of the month of the employees `who` finds (a query
// whose `paycode` column names them, its values in `params`). Asked of
// each bonus row of the month, not of every employee: the month mostly has
// none yet.
void deleteMonthBonus(db::Connection& conn, const PayBook& book, const QDate& start, const QDate& end,
                      const QString& who, const QString& paycode, const db::Params& params)
{
    conn.execute("DELETE FROM " + book.payBonus + " WHERE Mon_Year >= ? AND Mon_Year < ? AND EXISTS (" + who + " AND " +
                     book.payBonus + ".Paycode = " + paycode + ")",
                 db::Params{start, end} + params);
}

// The positions of named columns, found in the first row a read hands over.
class Columns {
public:
    explicit Columns(QStringList names) : names_(std::move(names)) {}
    int operator()(const db::RowView& r, int k)
    {
        if (at_.empty())
            for (const QString& name : names_)
                at_.push_back(r.indexOf(name));
        return at_[std::size_t(k)];
    }

private:
    QStringList names_;
    std::vector<int> at_;
};

MonthData readMonthData(db::Connection& conn, const RunSelection& s, const SalarySetup& setup)
{
    MonthData d;
    const auto [start, end] = db::dialect::monthRange(s.payMonth());
    conn.each(
        "SELECT PAYCODE, A_L, SUM(INST_AMT) FROM TBLADVANCEDATA"
        " WHERE MON_YEAR >= ? AND MON_YEAR < ? GROUP BY PAYCODE, A_L",
        {start, end}, [&](const db::RowView& r) {
            auto& pair = d[paycodeKey(r.text(0))].instalments;
            const QString kind = r.text(1).trimmed().toUpper();
            if (kind == QStringLiteral("A"))
                pair.first += r.number(2);
            else if (kind == QStringLiteral("L"))
                pair.second += r.number(2);
        });
    conn.each(
        "SELECT paycode, SUM(pno), SUM(pamount) FROM tblpiecedata"
        " WHERE mon_year >= ? AND mon_year < ? GROUP BY paycode",
        {start, end}, [&](const db::RowView& r) {
            if (!r.isNull(1))
                d[paycodeKey(r.text(0))].pieces = Pieces{r.number(1), r.number(2)};
        });
    {
        QStringList names = {"for_month",      "paiddays",      "arrearpf",  "arrearvpf",
                             "arrearepf_amt",  "arrearfpf_amt", "arrearesi", "arrearpfonamt",
                             "ARREARESIONAMT", "AmtOnEPF",      "AmtOnFPF",  "paycode"};
        names += paybook::arrearAmountColumns();
        Columns at(names);
        conn.each("SELECT * FROM arrear WHERE mon_year >= ? AND mon_year < ? ORDER BY paycode, for_month", {start, end},
                  [&](const db::RowView& r) {
                      ArrearPayment a;
                      a.forMonth = r.date(at(r, 0));
                      a.paidDays = r.number(at(r, 1));
                      for (int k = 12; k < names.size(); ++k)
                          a.total += r.number(at(r, k));
                      a.pf = r.number(at(r, 2));
                      a.vpf = r.number(at(r, 3));
                      a.epf = r.number(at(r, 4));
                      a.fpf = r.number(at(r, 5));
                      a.esi = r.number(at(r, 6));
                      a.pfOnAmt = r.number(at(r, 7));
                      a.esiOnAmt = r.number(at(r, 8));
                      a.amtOnEpf = r.number(at(r, 9));
                      a.amtOnFpf = r.number(at(r, 10));
                      d[paycodeKey(r.text(at(r, 11)))].arrears.push_back(a);
                  });
    }
    {
        QStringList names = {"PaidEarlier_Days", "ENCASHMENT_AMT", "PaidEarlier_Amt", "VPF_AMT", "VEPF_AMT",
                             "VFPF_AMT",         "ESIONLEAVE",     "AmtOnEsi",        "Paycode"};
        for (const QString& field : paybook::leaveFields())
            names << field + "_CASH";
        Columns at(names);
        conn.each("SELECT * FROM PAY_LEAVEENCASHMENT WHERE Payed_Date >= ? AND Payed_Date < ?", {start, end},
                  [&](const db::RowView& r) {
                      // A row paid again in a later month (a leaver's settlement folds its
                      // leave into the year's row) pays only what no earlier month paid.
                      EncashmentPayment e;
                      for (int k = 9; k < names.size(); ++k)
                          e.days += r.number(at(r, k));
                      e.days -= r.number(at(r, 0));
                      e.amount = r.number(at(r, 1)) - r.number(at(r, 2));
                      e.pf = r.number(at(r, 3));
                      e.epf = r.number(at(r, 4));
                      e.fpf = r.number(at(r, 5));
                      e.esi = r.number(at(r, 6));
                      e.amtOnEsi = r.number(at(r, 7));
                      d[paycodeKey(r.text(at(r, 8)))].encashments.push_back(e);
                  });
    }
    const auto [bonusStart, bonusEnd] = bonusYear(setup, s.payMonth());
    const db::Fragment inBonusYear = db::Fragment::inDays("MON_YEAR", bonusStart, bonusEnd);
    conn.each("SELECT PAYCODE, SUM(VPRE) FROM " + s.book->payResult + " WHERE " + inBonusYear.sql + " GROUP BY PAYCODE",
              inBonusYear.params, [&](const db::RowView& r) { d[paycodeKey(r.text(0))].bonusDays = r.number(1); });

    return d;
}

// The month row's amounts, written once per employee: the stored figures
// with the arrears and encashments of the month already in them. The weekly
// offs and holidays paid go beside VWO and VHLD, which keep what attendance
// says (as captured or corrected by hand), so a second run prices the same
// days again and a correction is never overwritten.
}  // namespace

std::optional<SalarySetup> readSalarySetup(db::Connection& conn)
{
    const auto row = conn.queryRow("SELECT * FROM pay_setup");
    if (!row)
        return std::nullopt;
    const db::Row& r = *row;
    SalarySetup s;
    s.salOnMonday = yes(r, "SalOnMonDay");
    s.noOfSalDay = r.number("NoOfSalDay");
    s.salOnP = yes(r, "SalOnP");
    s.salOnH = yes(r, "SalOnH");
    s.salOnW = yes(r, "SalOnW");
    s.salOnL = yes(r, "SalOnL");
    s.maxDaysForFullCalc = optionalNumber(r, "MaxDaysForFullCalc");
    s.basicRnd = yes(r, paybook::basicHead().roundFlag);
    s.daRnd = yes(r, paybook::daHead().roundFlag);
    s.hraRnd = yes(r, paybook::hraHead().roundFlag);
    s.convRnd = yes(r, paybook::convHead().roundFlag);
    s.medicalRnd = yes(r, paybook::medHead().roundFlag);
    s.otAmtRnd = yes(r, paybook::otHead().roundFlag);
    s.tdsRnd = yes(r, paybook::tdsHead().roundFlag);
    s.profTaxRnd = yes(r, "PROF_TAX_RND");
    s.bonusRnd = yes(r, "Bonus_Rnd");
    for (int k = 1; k <= 10; ++k) {
        s.earnRnd[k - 1] = yes(r, paybook::earningHead(k).roundFlag);
        s.dedRnd[k - 1] = yes(r, paybook::deductionHead(k).roundFlag);
    }
    s.reimbRel = r.text("REIMBREL");
    s.pfRel = r.text("PFREL");
    s.esiRel = r.text("ESIREL");
    s.pfLimit = optionalNumber(r, "PFLIMIT");
    s.epfLimit = optionalNumber(r, "EPFLimit");
    s.fpfLimit = optionalNumber(r, "FPFLimit");
    s.esiLimit = optionalNumber(r, "ESILIMIT");
    s.pfFixed = yes(r, "PFFIXED");
    s.epfFixed = yes(r, "EPFFixed");
    s.fpfFixed = yes(r, "FPFFixed");
    s.esiFixed = yes(r, "ESIFIXED");
    s.pf = r.number("PF");
    s.epf = r.number("EPF");
    s.fpf = r.number("FPF");
    s.esiE = r.number("ESIE");
    s.vpf = r.number("VPF");
    s.esiEmployer = r.number("ESI");
    s.pfRnd = r.integer("PFRND");
    s.esiRnd = r.integer("ESIRND");
    s.epf58 = yes(r, "EPF58");
    s.leaveEsi = yes(r, "LEAVEESI");
    s.bonusFormula = r.text("Bonus_Formula").trimmed();
    s.bonusYearFrom = r.isNull("BonusYearFrom") ? 4 : r.integer("BonusYearFrom");
    s.bonusYearTo = r.isNull("BonusYearTo") ? 3 : r.integer("BonusYearTo");
    s.bonusWorkDays = r.number("BONUS_WORKDAYS");
    s.bonusSalaryLimit = optionalNumber(r, "Bonus_SalaryLimit");
    s.bonusWageLimit = optionalNumber(r, "BONUS_WAGELIMIT");
    s.bonusLimit = optionalNumber(r, "BONUS_LIMIT");
    s.bonusRate = r.number("BONUS_RATE");
    return s;
}

FormulaBook prepareFormulas(db::Connection& conn, QString* failedCode)
{
    paysetup::PayFormulaStore store(conn);
    FormulaBook book;
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        const auto text = store.formulaText(QChar(c));
        if (!text)
            continue;
        try {
            book.add(QChar(c), paysetup::PreparedFormula::prepare(*text, store));
        } catch (...) {
            if (failedCode)
                *failedCode = QString(QChar(c));
            throw;
        }
    }
    return book;
}

namespace {

// The formulas of a run, prepared as the first employee whose pay uses each
// one comes along.
class RunFormulas {
public:
    // The run that cannot read the formulas fails as on any database error:
    // undone, in the run's own words, not as a fault of one formula.
    explicit RunFormulas(db::Connection& conn) : store_(conn, paysetup::PayFormulaStore::Unreadable::DatabaseError) {}
    void addFor(const MonthRow& row, const SalarySetup& setup, const SalaryVariant& variant)
    {
        for (const QString& code : formulaCodesUsed(row, setup, variant)) {
            if (prepared_.contains(code))
                continue;
            prepared_.insert(code);
            // A code that names no formula prices its head at 0.
            const auto text = code.size() == 1 ? store_.formulaText(code[0]) : std::nullopt;
            if (!text)
                continue;
            try {
                book_.add(code[0], paysetup::PreparedFormula::prepare(*text, store_));
            } catch (const paysetup::FormulaError& e) {
                throw SalaryFormulaError(e.number(), e.description(), code, row.paycode.trimmed());
            } catch (const script::ScriptError& e) {
                throw SalaryFormulaError(e.number(), e.description(), code, row.paycode.trimmed());
            }
        }
    }
    const FormulaBook& book() const { return book_; }
    FormulaBook take() { return std::move(book_); }

private:
    paysetup::PayFormulaStore store_;
    FormulaBook book_;
    QSet<QString> prepared_;
};

}  // namespace

FormulaBook prepareRunFormulas(db::Connection& conn, const std::vector<MonthRow>& rows, const SalarySetup& setup,
                               const SalaryVariant& variant)
{
    RunFormulas formulas(conn);
    for (const MonthRow& row : rows)
        formulas.addFor(row, setup, variant);
    return formulas.take();
}

bool monthRowsExist(db::Connection& conn, const RunSelection& selection)
{
    db::Params params;
    const QString from = selectionFrom(selection, params);
    return conn.exists("SELECT 1" + from, params);
}

namespace {

// What pricing a month's rows needs, read once per run: the setup, the tax
// slabs, what the month brings and the formulas, prepared as the first row
// that uses each one comes along.
class MonthPricing {
public:
    MonthPricing(db::Connection& conn, const RunSelection& s, const SalaryVariant& variant, double leaveInCash)
        : month_(s.payMonth()),
          variant_(variant),
          leaveInCash_(leaveInCash),
          setup_(readSalarySetup(conn).value_or(SalarySetup{})),
          formulas_(conn)
    {
        for (const auto& r : conn.query("SELECT Lowerlimit, UpperLimit, TAXAMOUNT FROM professionaltax"))
            slabs_.push_back({r.value(0).toDouble(), r.value(1).toDouble(), r.value(2).toDouble()});
        data_ = readMonthData(conn, s, setup_);
        const auto [bonusStart, bonusEnd] = bonusYear(setup_, month_);
        monthInBonusYear_ = month_ >= bonusStart && month_ <= bonusEnd;
    }

    // `unstoredPresentDays`: present days of this month that the month rows
    // do not hold yet, added as `add` adds them to the bonus year's when the
    // month is of that year.
    template <typename Add = std::plus<double>>
    SalaryResult price(const MonthRow& row, bool woLess, std::optional<double> unstoredPresentDays = std::nullopt,
                       Add add = {})
    {
        const QString k = paycodeKey(row.paycode);
        formulas_.addFor(row, setup_, variant_);
        MonthInputs in;
        in.payMonth = month_;
        in.woLessGrade = woLess;
        const auto found = data_.constFind(k);
        static const EmployeeMonthData none;
        const EmployeeMonthData& mine = found == data_.constEnd() ? none : *found;
        in.pieces = mine.pieces;
        const auto inst = mine.instalments;
        in.advanceInstalments = inst.first;
        in.loanInstalments = inst.second;
        in.arrears = mine.arrears;
        in.encashments = mine.encashments;
        in.bonusPresentDays = mine.bonusDays;
        if (unstoredPresentDays && monthInBonusYear_)
            in.bonusPresentDays = add(in.bonusPresentDays, *unstoredPresentDays);
        in.leaveInCash = leaveInCash_;
        return computeSalary(row, in, setup_, formulas_.book(), slabs_, variant_);
    }

    // The columns a priced month row and its reimbursement row receive.
    QStringList storedColumns() const
    {
        return variant_.bonusArrearsAndEncashments
                   ? paybook::storedColumns()
                   : paybook::storedColumns().mid(0, paybook::storedColumns().indexOf("VPAID_WO"));
    }
    static QStringList reimbursedColumns()
    {
        QStringList reimbursed = {paybook::convHead().amount, paybook::medHead().amount};
        for (int k = 1; k <= 10; ++k)
            reimbursed << paybook::earningHead(k).amount;
        return reimbursed;
    }
    static db::Params reimbursedValues(const SalaryResult& result)
    {
        db::Params reimb{result.reimbConv, result.reimbMed};
        for (double e : result.reimbEarn)
            reimb << e;
        return reimb;
    }
    static QStringList bonusColumns()
    {
        return {"Paycode", "Mon_Year", "Bonus_Amount", "Bonus_Percentage", "PreDays", "BonusOnAmt"};
    }
    db::Params bonusValues(const QString& paycode, const SalaryResult& result) const
    {
        return {paycode, month_, result.bonus, result.bonusRate, result.paidDays, result.bonusWage};
    }

private:
    QDate month_;
    SalaryVariant variant_;
    double leaveInCash_;
    SalarySetup setup_;
    std::vector<TaxSlab> slabs_;
    MonthData data_;
    RunFormulas formulas_;
    bool monthInBonusYear_ = false;
};

// Once per run, after the month's rows are written: empty amounts read as
// 0, and month rows without a pay master row go, whatever range was
// processed; of the selection's employees only, when it has some.
void finishMonth(db::Connection& conn, const RunSelection& s)
{
    const PayBook& book = *s.book;
    const auto [start, end] = db::dialect::monthRange(s.payMonth());
    const db::Fragment runs = s.paycodes("PAYCODE");
    conn.execute("UPDATE " + book.payResult +
                     " SET Bonus_Amt = COALESCE(Bonus_Amt, 0), Arrear_Amt = COALESCE(Arrear_Amt, 0), "
                     "LeaveEncashment_Amt = COALESCE(LeaveEncashment_Amt, 0) "
                     "WHERE (Bonus_Amt IS NULL OR Arrear_Amt IS NULL OR LeaveEncashment_Amt IS NULL) AND " +
                     runs.sql,
                 runs.params);
    for (const QString& table : {book.payResult, book.reimbursh})
        conn.execute("DELETE FROM " + table +
                         " WHERE MON_YEAR >= ? AND MON_YEAR < ? AND PAYCODE NOT IN (SELECT PAYCODE FROM " +
                         book.payMaster + ") AND " + runs.sql,
                     db::Params{start, end} + runs.params);
}

// The pay run's road through a month, also taken by one employee's month
// under another variant: reads what the month brings, prices each month row,
// writes each row once with its reimbursement row, and removes the month's
// rows without a pay master row. `last` receives the last row's result.
int processRows(db::Connection& conn, const RunSelection& s, const SalaryVariant& variant, double leaveInCash,
                const RunProgress& progress, std::optional<SalaryResult>* last)
{
    const PayBook& book = *s.book;
    const QDate month = s.payMonth();
    const auto [start, end] = db::dialect::monthRange(month);
    db::Transaction tx(conn);

    MonthPricing pricing(conn, s, variant, leaveInCash);

    // A month whose bonus comes to nothing keeps no bonus row: the rows of
    // the employees priced here are replaced by what this run finds.
    const bool extras = variant.bonusArrearsAndEncashments;
    if (variant.monthExtras && extras) {
        db::Params sel;
        const QString selFrom = selectionFrom(s, sel);
        deleteMonthBonus(conn, book, start, end, "SELECT 1" + selFrom, "A.PAYCODE", sel);
    }

    // Without the month's extras, their columns and the days paid beside
    // the attendance keep what they hold.
    const QStringList stored = pricing.storedColumns();
    const paybook::StoredValues storedValues(stored);
    // The bonus paid with the month (Bonus_Amt) goes with the row's other
    // figures. It is a leaver's alone: the settlement pays it, and a pay run
    // writes 0 (a settled leaver's month is none of the run's rows, see
    // RunSelection::paycodes), so nothing a settlement no longer stored
    // outlives the month's next processing.
    const bool paysBonus = variant.storeBonusAmount || (variant.monthExtras && extras);
    const db::Fragment inMonth{"MON_YEAR >= ? AND MON_YEAR < ?", {start, end}};
    db::BulkUpdate updateRow(conn, book.payResult, paysBonus ? stored + QStringList{"Bonus_Amt"} : stored, {"PAYCODE"},
                             inMonth, {"MON_YEAR"});
    db::BulkUpdate updateReimb(conn, book.reimbursh, MonthPricing::reimbursedColumns(), {"PAYCODE"}, inMonth,
                               {"MON_YEAR"});
    db::BulkInsert insertBonus(conn, book.payBonus, MonthPricing::bonusColumns());

    // The month rows are read one at a time and each employee's figures
    // written as soon as they are priced; only the formulas the rows use are
    // prepared, so one nobody uses, however broken, does not stop the month.
    db::Params params;
    const QString from = selectionFrom(s, params);
    const qint64 total = qint64(db::toNumber(conn.scalar("SELECT COUNT(*)" + from, params)));
    // The columns are found once, in the first row read.
    std::optional<paybook::MonthRowReader> reader;
    int woLessAt = -1;
    ProgressPacer pacer(progress);
    int done = 0;
    conn.each(
        "SELECT A.*, B.VEMPLOYEETYPE, B.BONUS_ALLOWED, B.VPF_Per, B.FlatVPF, C.DATEOFBIRTH AS DateOfBirth,"
        " CASE WHEN EXISTS (SELECT 1 FROM tblWOLessGrade W WHERE W.GradeCode = C.GradeCode) THEN 1 ELSE 0 END"
        " AS EmployeeWoLess" +
            from + " ORDER BY A.PAYCODE",
        params, [&](const db::RowView& dbRow) {
            if (!reader) {
                reader.emplace(dbRow);
                woLessAt = dbRow.indexOf("EmployeeWoLess");
            }
            const MonthRow row = reader->read(dbRow);
            pacer.stepWith([&] { return "Processing of " + row.paycode + " number "; },
                           int(done * 100 / std::max<qint64>(total, 1)));
            const SalaryResult result = pricing.price(row, dbRow.number(woLessAt) != 0);

            db::Params values = storedValues(result);
            if (paysBonus)
                values << (variant.storeBonusAmount ? result.bonus : 0.0);
            values << row.paycode;
            updateRow.add(std::move(values));
            updateReimb.add(MonthPricing::reimbursedValues(result) + db::Params{row.paycode});
            if (result.bonusAction == BonusAction::Store)
                insertBonus.add(pricing.bonusValues(row.paycode, result));
            if (last)
                *last = result;
            ++done;
        });
    updateRow.flush();
    updateReimb.flush();
    insertBonus.flush();

    finishMonth(conn, s);
    tx.commit();
    return done;
}

}  // namespace

struct CapturePricing::Run {
    Run(db::Connection& conn, const RunSelection& s)
        : pricing(conn, s, SalaryVariant{}, 0),
          stored(pricing.storedColumns()),
          insertReimb(conn, s.book->reimbursh, QStringList{"PAYCODE", "MON_YEAR"}),
          updateReimb(
              conn, s.book->reimbursh, MonthPricing::reimbursedColumns(), {"PAYCODE"},
              db::Fragment{"MON_YEAR >= ? AND MON_YEAR < ?",
                           {db::dialect::monthRange(s.payMonth()).first, db::dialect::monthRange(s.payMonth()).second}},
              {"MON_YEAR"}),
          insertBonus(conn, s.book->payBonus, MonthPricing::bonusColumns()),
          // PostgreSQL sums the stored days as decimals; SQLite adds their doubles.
          decimalSums(conn.backend() == db::Backend::PostgreSQL)
    {
    }
    MonthPricing pricing;
    const QStringList stored;
    // Made with the first row, from its columns.
    std::optional<paybook::MonthRowReader> reader;
    std::shared_ptr<const db::DecimalTargets> decimals;
    // The stored values that replace capture's own, and where capture has
    // them; then the stored values written after capture's.
    std::optional<paybook::StoredValues> replacing, following;
    std::vector<int> replacedAt;
    std::unique_ptr<db::BulkInsert> insertRow;
    // The reimbursement row is made as capture makes it and its amounts
    // set as processing sets them, a batch of rows at a time.
    db::BulkInsert insertReimb;
    db::BulkUpdate updateReimb;
    std::vector<db::Params> reimbursed;
    db::BulkInsert insertBonus;
    bool decimalSums;
    int priced = 0;

    void setReimbursed()
    {
        insertReimb.flush();
        for (const db::Params& row : reimbursed)
            updateReimb.add(row);
        reimbursed.clear();
    }
};

CapturePricing::CapturePricing(db::Connection& conn, const RunSelection& selection, const RunProgress& progress)
    : conn_(conn), selection_(selection), progress_(progress), pacer_(progress_)
{
}

CapturePricing::~CapturePricing() = default;

void CapturePricing::begin()
{
    writing_ = true;
    const auto [start, end] = db::dialect::monthRange(selection_.payMonth());
    // The bonus rows of the employees about to be priced are replaced by
    // what this run finds, as processing replaces them.
    db::Params params;
    const QString priced = qualifiedEmployees(selection_, params, true);
    deleteMonthBonus(conn_, *selection_.book, start, end, priced, "a.PAYCODE", params);
    run_ = std::make_unique<Run>(conn_, selection_);
    writing_ = false;
}

void CapturePricing::add(const QStringList& columns, db::Params&& values, const db::Params& extras, int percent)
{
    Run& r = *run_;
    if (!r.reader) {
        QStringList read = columns;
        // The names the reader takes the pay master's and the employee's values under.
        read << paybook::monthRowExtraColumns() << "EmployeeWoLess";
        r.reader.emplace(read);
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << "?";
        r.decimals = db::DecimalTargets::of("INSERT INTO " + selection_.book->payResult + " (" + columns.join(",") +
                                            ") VALUES (" + marks.join(",") + ")");
        // The month row's columns: capture's, each stored value where
        // capture has its column, then the other stored values.
        QStringList replacingColumns, followingColumns;
        for (const QString& c : r.stored) {
            const auto at = std::find_if(columns.begin(), columns.end(), [&](const QString& given) {
                return given.compare(c, Qt::CaseInsensitive) == 0;
            });
            if (at == columns.end()) {
                followingColumns << c;
            } else {
                replacingColumns << c;
                r.replacedAt.push_back(int(at - columns.begin()));
            }
        }
        r.replacing.emplace(replacingColumns);
        r.following.emplace(followingColumns);
        r.insertRow = std::make_unique<db::BulkInsert>(conn_, selection_.book->payResult, columns + followingColumns);
    }
    // The row as it would read back once written (amounts fitted to their
    // columns, texts trimmed), then the extras.
    const int n = int(values.size());
    const db::DecimalTargets* decimals = r.decimals.get();
    auto stored = [&](int i) -> QVariant {
        if (i >= n)
            return extras.value(i - n);
        QVariant v = decimals ? decimals->fit(i, values[i]) : values[i];
        // Only a text changes on its way in (trimmed); a number reads back
        // as fitted.
        return v.typeId() == QMetaType::QString ? db::bindable(v) : v;
    };
    auto number = [&](int i) {
        double amount = 0;
        if (i < n && db::heldAmount(values[i], amount))
            return decimals ? decimals->fitNumber(i, amount) : amount;
        return db::toNumber(stored(i));
    };
    auto text = [&](int i) -> QString {
        // A text of a text column reads back right-trimmed, as it is bound.
        if (i < n && values[i].typeId() == QMetaType::QString && !values[i].isNull() &&
            !(decimals && decimals->fills(i)))
            return db::boundText(*static_cast<const QString*>(values[i].constData()));
        return db::toText(stored(i));
    };
    const MonthRow row = r.reader->read(stored, number, text);
    pacer_.stepWith([&] { return "Processing of " + row.paycode + " number "; }, percent);
    const bool woLess = db::toNumber(extras.value(paybook::monthRowExtraColumns().size())) != 0;
    const bool decimalSums = r.decimalSums;
    const SalaryResult result = r.pricing.price(row, woLess, row.pre, [decimalSums](double stored, double month) {
        return decimalSums ? double(std::llround(stored * 100) + std::llround(month * 100)) / 100 : stored + month;
    });

    writing_ = true;
    r.insertReimb.add({row.paycode, values.value(1)});
    // Capture's values are written as they are, the priced ones in place of
    // those they replace and after them.
    const db::Params priced = (*r.replacing)(result);
    for (std::size_t k = 0; k < r.replacedAt.size(); ++k)
        values[r.replacedAt[k]] = priced[qsizetype(k)];
    r.following->appendTo(values, result);
    r.insertRow->add(std::move(values));
    db::Params reimb = MonthPricing::reimbursedValues(result);
    reimb << row.paycode;
    r.reimbursed.push_back(std::move(reimb));
    if (r.reimbursed.size() >= std::size_t(db::BulkUpdate::kRows))
        r.setReimbursed();
    if (result.bonusAction == BonusAction::Store)
        r.insertBonus.add(r.pricing.bonusValues(row.paycode, result));
    ++r.priced;
    writing_ = false;
}

void CapturePricing::flush()
{
    if (!run_)
        return;
    writing_ = true;
    if (run_->insertRow)
        run_->insertRow->flush();
    run_->setReimbursed();
    run_->updateReimb.flush();
    run_->insertBonus.flush();
    writing_ = false;
}

int CapturePricing::finish()
{
    writing_ = true;
    finishMonth(conn_, selection_);
    writing_ = false;
    return run_ ? run_->priced : 0;
}

int RXDoProcess(db::Connection& conn, const RunSelection& s, const RunProgress& progress)
{
    // The month rows may have been captured a moment ago, in this
    // transaction; figures another workstation's run holds are not waited
    // for (see DATACAPTURE).
    bool fresh = conn.refreshStatistics(s.book->payResult, {"PAYCODE", "MON_YEAR"});
    fresh = conn.refreshStatistics(s.book->payMaster, {"PAYCODE"}) && fresh;
    fresh = conn.refreshStatistics("tblEmployee", {"PAYCODE", "COMPANYCODE", "GradeCode"}) && fresh;
    const db::WithoutNestedLoops planned(conn, !fresh);
    return processRows(conn, s, SalaryVariant{}, 0, progress, nullptr);
}

std::optional<SalaryResult> processEmployeeMonth(db::Connection& conn, const PayBook& book, const QString& paycode,
                                                 const QDate& month, const SalaryVariant& variant, double leaveInCash)
{
    // One employee by his paycode: the caller has asked the login for him.
    RunSelection s(db::Fragment::all());
    s.paycodeFrom = s.paycodeTo = paycode.trimmed();
    s.dateFrom = QDate(month.year(), month.month(), 1);
    s.dateTo = s.dateFrom.addMonths(1).addDays(-1);
    s.book = &book;
    // Priced beside other workstations' month runs as those runs are beside
    // each other: after a run of the same month (or Updates) that is under
    // way, in the waiting window that Close stops. A run that began first
    // would otherwise write its row over this one (a settlement's bonus kept
    // after the settlement was undone, say).
    if (!db::takeWorkLock(conn, db::schemaLock(db::LockMode::Shared), {}) ||
        !db::takeWorkLock(conn, payMonthLock(s.payMonth()), {}))
        throw db::WaitStopped();
    std::optional<SalaryResult> result;
    processRows(conn, s, variant, leaveInCash, {}, &result);
    return result;
}

}  // namespace payrun
