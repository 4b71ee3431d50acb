/*
 * Runs one report of the older report window, from checking the inputs to showing it in a window.
 * An object made for a single run validates option and dates, fills the work tables inside one
 * database session, then gives the report control its connection, table names, formulas, selection
 * and sort order. The control's action comes last, because it prints from what was set before it.
 * A shared run record carries selection text and sort fields between the steps, so a fill may
 * replace what an earlier step put there. Database and report errors end the run with a message.
 */
#include "legacyreports/legacy_pipeline.h"

#include "paybook/heads.h"
#include "payrun/schema.h"
#include "platform/db/dialect.h"
#include "platform/db/same_session.h"
#include "platform/report/errors.h"
#include "platform/script/rounding.h"
#include "platform/ui/messages.h"
#include "reports/arrear_family.h"
#include "reports/esi_family.h"
#include "reports/income_tax_family.h"
#include "reports/pf_family.h"
#include "reports/report_pay.h"
#include "reports/salary_family.h"
#include "reports/schema.h"
#include "reports/selection.h"
#include "reports/work_tables.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/report_control.h"

#include <QApplication>
#include <QLocale>

namespace legacyreports {

namespace {

using reports::ReportRun;
using reports::RunFocus;

// The C locale keeps the month name English whatever the user's locale is: 15 March 2024 gives
// "March 2024".
QString monthText(const QDate& d)
{
    return QLocale::c().monthName(d.month()) + " " + QString::number(d.year());
}

// The pay master's columns the priced structure copies into pay_temp.
QStringList structureColumns()
{
    QStringList c = {"PAYCODE",          "VBASIC",     "VDA_RATE",   "VDA_F",       "VMED_RATE",
                     "VMED_F",           "VCONV_RATE", "VCONV_F",    "VHRA_RATE",   "VHRA_F",
                     "VOT_RATE",         "VOT_FLAG",   "PF_ALLOWED", "ESI_ALLOWED", "VPF_ALLOWED",
                     "PROF_TAX_ALLOWED", "VTDS_RATE",  "VTDS_F"};
    for (int k = 1; k <= 10; ++k)
        c << paybook::earningHead(k).rate << paybook::earningHead(k).code;
    for (int k = 1; k <= 10; ++k)
        c << paybook::deductionHead(k).rate << paybook::deductionHead(k).code;
    return c;
}

// The connection, the control and the inputs are held by reference, so the caller's objects must
// outlive the run.
class LegacyRun {
public:
    LegacyRun(db::Connection& conn, report::ReportControl& control, const LegacyInputs& in)
        : conn_(conn), control_(control), in_(in)
    {
        inputs_.from = in.from;
        inputs_.to = in.to;
        inputs_.accYearFrom = in.accYearFrom;
        inputs_.accYearTo = in.accYearTo;
        inputs_.firstPayBook = in.firstPayBook;
        inputs_.altDbMode = in.altDbMode;
    }

    LegacyOutcome go()
    {
        const Option& o = in_.option;
        if (!o.valid()) {
            ui::msgBox("Choose a report on one of the tabs first.", ui::Buttons::Ok, ui::Icon::Information);
            return {};
        }
        reports::BusyPointer busy;
        // No employee type here: the older reports never had one.
        reports::SelectionState selection = reports::selection();
        selection.mstrSqlEmpTypeClause = {};
        selection.empTypeLetter.clear();
        ReportRun run{.conn = conn_,
                      .control = control_,
                      .in = inputs_,
                      .book = payrun::PayBook::of(in_.firstPayBook),
                      .selection = std::move(selection)};
        if (o.tab == kStatury && in_.accYearFrom.trimmed().isEmpty()) {
            ui::msgBox("Please specify the Accounting Year");
            return {false, RunFocus::AccountingYear, {}};
        }
        if (in_.to < in_.from) {
            ui::msgBox("To-Date is less than From-Date", ui::Buttons::Ok, ui::Icon::Critical, "Error");
            return {false, RunFocus::ToDate, {}};
        }
        LegacyOutcome out;
        try {
            run.mrsPaySetup = conn_.queryRow("SELECT * FROM pay_setup");
            const reports::ZeroingStatements zeroing =
                reports::zeroingStatements(run.mrsPaySetup ? run.mrsPaySetup->text("REIMBREL") : QString());
            run.mstrZeroReimbursable = zeroing.reimbursable;
            run.mstrZeroNonReimbursable = zeroing.nonReimbursable;
            run.mstrZeroArrearReimbursable = zeroing.arrearReimbursable;
            // The work tables are this session's until the run has printed
            // from them.
            const db::SameSession sameSession(conn_);
            reports::useSessionWorkTables(conn_);
            if (!skipsMonthCheck(o)) {
                // The period may cross a month end but not exceed one month: from 15 January the
                // last To date is 14 February, and 15 February is refused. The pay rows are then
                // February's, the To date's month.
                if (in_.to > in_.from.addMonths(1).addDays(-1)) {
                    ui::msgBox("Difference is more than one month", ui::Buttons::Ok, ui::Icon::Critical, "Error");
                    return {false, RunFocus::ToDate, {}};
                }
                const auto [start, end] = db::dialect::monthRange(in_.to);
                if (!conn_.exists("SELECT 1 FROM " + run.book.payResult + " WHERE MON_YEAR >= ? AND MON_YEAR < ?",
                                  {start, end})) {
                    ui::msgBox("Please capture data for " + monthText(in_.to), ui::Buttons::Ok, ui::Icon::Information);
                    return {};
                }
                monthRows(run);
                // The registers and slips print the columns the heading
                // window chose for these rows.
                reports::fillReportHeaderPrint(conn_);
                // The Reimbursement Statement is left out because it prints the very amounts this
                // statement clears. It runs after monthRows, since rows added later would miss the
                // zeroing.
                if (!o.is(kSalary, 7) && !zeroing.reimbursable.isEmpty())
                    conn_.execute(zeroing.reimbursable);
            }
            // hand() resets the control, so it must precede report() and tail(), which set
            // formulas and sort fields on it. The shown text is taken in between, before report()
            // appends the report's own conditions and the login's limits.
            hand(run);
            out.shownSelection = run.mstrSelectionFormula;
            report(run, zeroing);
            tail(run);
        } catch (const db::Error& e) {
            return stopped(reports::statementErrorText(e), out);
        } catch (const report::ReportError& e) {
            return stopped(e.number(), e.description(), out);
        }
        // Used by this report: the next Generate covers every employee the
        // login may see unless the dialog is used again.
        reports::clearSelection();
        out.ran = true;
        return out;
    }

private:
    // The first failing step ends the run: nothing prints from a table it
    // left half filled, and the dialog's selection stays for another try.
    LegacyOutcome stopped(int number, const QString& description, LegacyOutcome out)
    {
        return stopped(reports::runErrorText(number, description), out);
    }
    LegacyOutcome stopped(const QString& text, LegacyOutcome out)
    {
        ui::msgBox(text);
        control_.reset();
        out.ran = false;
        return out;
    }

    // The month's rows of the To date for the login's employees; the
    // selection reaches the report through its formula.
    void monthRows(ReportRun& run)
    {
        conn_.execute(db::dialect::truncate("pay_temp"));
        const Option& o = in_.option;
        reports::MonthRows rows;
        const db::Fragment login = shell::loginEmployees("a.PAYCODE");
        // Indexes 3 to 6 depend on how an employee is paid, so the pay master is joined as c.
        // Index 3 takes payment mode 'C' with or without a bank account, 4 takes 'R', and 5 and 6
        // divide the 'C' employees into those with an account and those without.
        if (o.tab == kSalary && o.index >= 3 && o.index <= 6) {
            rows.tables = ", " + run.book.payMaster + " c";
            rows.where = " AND a.PAYCODE = c.PAYCODE";
            // A box emptied in the pay master leaves empty text, not nothing:
            // either is no bank account.
            const QString noAccount = "COALESCE(TRIM(c.VBANKACC), '') = ''";
            if (o.index == 4)
                rows.where += " AND c.VPAYMENTBY = 'R'";
            else
                rows.where += " AND c.VPAYMENTBY = 'C'";
            if (o.index == 5)
                rows.where += " AND NOT " + noAccount;
            else if (o.index == 6)
                rows.where += " AND " + noAccount;
        }
        rows.reimbursements = o.is(kSalary, 7);
        rows.where += " AND " + login.sql;
        rows.params = login.params;
        reports::fillMonthRows(conn_, run.book, in_.to, rows);
    }

    // Clears the control before the report's own settings go in. The first two sort fields wait in
    // run until tail(), because a later step may change them; the third goes straight to slot 2.
    void hand(ReportRun& run)
    {
        shell::registerReportFunctions();
        control_.reset();
        control_.setConnection(&conn_);
        report::TableMap map;
        // The templates name the first pay book's tables. For the second book a table T of this
        // list is read as Td, so one template serves both books.
        for (const QString& table : shell::payBookTwins())
            map.emplace_back(table, in_.firstPayBook ? table : table + "d");
        control_.setTableMap(map);
        for (int i = 0; i <= 3; ++i)
            control_.setFormulas(i, QString());
        for (int i = 0; i < report::kSortSlots; ++i)
            control_.setSortFields(i, QString());
        run.mstrSelectionFormula = run.selection.mstrSqlWhereClause;
        const SortFields sorts = sortFields(in_.option, in_.sortOption, in_.firstPayBook);
        run.mstrSortField1 = sorts.primary;
        run.mstrSortField2 = sorts.secondary;
        if (!sorts.third.isEmpty())
            control_.setSortFields(2, sorts.third);
    }

    void report(ReportRun& run, const reports::ZeroingStatements& zeroing)
    {
        const Option& o = in_.option;
        run.setTemplate(templateName(o));
        SetupValues setup;
        setup.esi = run.setupNumber("esi");
        setup.bonusLimit = run.setupNumber("BONUS_LIMIT");
        setup.bonusRate = run.setupNumber("BONUS_rate");
        const FormulaTexts texts = formulaTexts(in_, setup);
        run.mstrTitleFormula = texts.title;
        std::array<QString, 3> others = texts.others;

        if (o.is(kSalary, 2)) {
            others = departmentSummary(run);
        } else if (o.is(kPF, 1)) {
            form6ARows(run);
        } else if (o.tab == kESI) {
            // The statement prints the employer's share from its table; the
            // return its rows, with the totals worked by the report.
            reports::employeeTotals(run, o.index == 1);
            if (o.index == 1) {
                // With an ESI figure of 4.75 the text becomes
                // round(Sum({form6.amtonpf})*4.75/100), so a sum of 10,000 gives 475. The same
                // text stands alone and inside the total, which keeps the printed total equal to
                // its two printed parts.
                const QString employer = "round(Sum({form6.amtonpf})*" + plainNumber(setup.esi) + "/100)";
                others = {"totesi=Sum({form6.Vpf_amt})+ " + employer, "esie=Sum({form6.Vpf_amt})", "esi=" + employer};
            }
        } else if (o.tab == kArrear) {
            if (o.index <= 1)
                reports::fillArrearRegister(run, {.payMasterEmployeesOnly = false});
            else
                reports::buildBonusWages(run, {.pfMembersWithPf = true});
        } else if (o.is(kStatury, 2)) {
            // The proposed certificate prints no deposits.
            conn_.execute("DELETE FROM pay_form16paytemp");
        } else if (o.is(kStatury, 3)) {
            // Years 2023 and 2024 form the key 20232024, the same joining that selectionText uses
            // to pick the rows.
            const QString year = in_.accYearFrom + in_.accYearTo;
            const QStringList shortOf = reports::fillForm16Deposits(run, year, {.payMasterEmployeesOnly = false});
            if (!shortOf.isEmpty())
                ui::msgBox(reports::tooManyDepositsText(year, shortOf), ui::Buttons::Ok, ui::Icon::Exclamation);
        } else if (o.tab == kMaster) {
            // The rows monthRows put into pay_temp are replaced here: the master reports show the
            // structure priced for today's month, not the pay of the To date. The zeroing for
            // index 4 has to follow this call, which starts by truncating the table.
            pricedStructure(run, in_.today);
            if (o.index == 4 && !zeroing.nonReimbursable.isEmpty())
                conn_.execute(zeroing.nonReimbursable);
        }
        for (int i = 0; i < 3; ++i) {
            // Slot 0 belongs to the title, hence i + 1. An empty text is skipped and leaves the
            // slot as hand() cleared it.
            if (!others[size_t(i)].isEmpty())
                control_.setFormulas(i + 1, others[size_t(i)]);
        }
        run.mstrSelectionFormula = selectionText(in_, run.mstrSelectionFormula);
        // The month's rows and the work tables hold the login's employees
        // only; the templates that read the pay, master or loan tables
        // themselves are narrowed by the selection.
        if (!o.is(kSalary, 2))
            reports::restrictSelectionToLogin(run);
    }

    void tail(ReportRun& run)
    {
        // The summary's sort is set here because departmentSummary cleared both fields. Its
        // selection text is dropped as well, which is why report() does not add the login's limits
        // to it.
        if (in_.option.is(kSalary, 2)) {
            run.mstrSortField1 = "+{pay_summary.departmentcode}";
            run.mstrSelectionFormula.clear();
            reports::selection().gstrPaySqlFilter = {};
        }
        control_.setWindowState(report::kWindowMaximised);
        control_.setDestination(report::kToWindow);
        control_.setFormulas(0, run.mstrTitleFormula);
        control_.setSelectionFormula(run.mstrSelectionFormula.trimmed());
        control_.setSortFields(0, run.mstrSortField1);
        control_.setSortFields(1, run.mstrSortField2);
        control_.setAction(1);
    }

    db::Connection& conn_;
    report::ReportControl& control_;
    const LegacyInputs& in_;
    reports::RunInputs inputs_;
};

}  // namespace

LegacyOutcome generateLegacyReport(db::Connection& conn, report::ReportControl& control, const LegacyInputs& in)
{
    return LegacyRun(conn, control, in).go();
}

std::array<QString, 3> departmentSummary(ReportRun& run)
{
    // The amounts go out as quoted text, already formatted, so the template prints them as they
    // stand. The ESI wages are first rounded to two places with halves going to the even digit:
    // 0.125 becomes 0.12.
    const reports::SummaryTotals t = reports::buildPaySummary(run, false, {.arrearsIntoTotals = true});
    run.mstrSortField1.clear();
    run.mstrSortField2.clear();
    return {"amtpfmember1=' " + reports::summaryAmount(t.pfAboveLimit) + "'",
            "amtpfmember2=' " + reports::summaryAmount(t.pfWithinLimit) + "'",
            "esiamount='" + reports::summaryAmount(script::roundHalfEven(t.esiWages, 2)) + "'"};
}

void form6ARows(ReportRun& run)
{
    reports::buildForm6(run, {.pfMembersOnly = true, .withArrears = true});
}

void pricedStructure(ReportRun& run, const QDate& today)
{
    db::Connection& conn = run.conn;
    conn.execute(db::dialect::truncate("pay_temp"));
    QStringList master;
    for (const QString& c : conn.columns(run.book.payMaster))
        master << c.toUpper();
    QStringList copied;
    // A column the pay master lacks is left out of copied and takes one of the other branches
    // below, so the INSERT does not fail on a name this book does not have.
    for (const QString& c : structureColumns()) {
        if (master.contains(c.toUpper()))
            copied << c.toUpper();
    }
    const QStringList captions = paybook::deductionCaptions() + paybook::earningCaptions();
    const QDate first(today.year(), today.month(), 1);
    QStringList into, select;
    db::Params params;
    // The lists into and select grow together, one entry per pay_temp column, so names and values
    // stay in step. The tests run by priority: a copied column wins over a caption, and a caption
    // over the defaults by type.
    for (const db::Column& c : reports::payTempColumns()) {
        const QString name = c.name.toUpper();
        into << c.name;
        if (copied.contains(name)) {
            select << "a." + c.name;
        } else if (name == "VTDAYS") {
            // A whole month is paid: the priced amounts are the structure's.
            select << "?";
            // February 2024 gives 29 paid days. The value is added together with its ?, which
            // keeps params in the order of the placeholders whatever order the columns come in.
            params << today.daysInMonth();
        } else if (name == "MON_YEAR") {
            select << "?";
            params << first;
        } else if (captions.contains(c.name, Qt::CaseInsensitive)) {
            select << "d." + c.name;
        } else if (c.type == db::Type::Decimal || c.type == db::Type::Integer || c.type == db::Type::Real) {
            select << "0";
        } else if (c.type == db::Type::Text) {
            select << "''";
        } else {
            select << "NULL";
        }
    }
    const db::Fragment login = shell::loginEmployees("a.PAYCODE");
    // pay_setup is joined without a condition, so it has to hold exactly one row: none would yield
    // no employees, and two would list each employee twice. The login's parameters go last because
    // the WHERE clause follows the SELECT list.
    conn.execute("INSERT INTO pay_temp (" + into.join(", ") + ") SELECT " + select.join(", ") + " FROM " +
                     run.book.payMaster + " a, pay_setup d WHERE " + login.sql,
                 params + login.params);
    reports::ComputeReportPay(conn, today, {.roundHalfToEven = true, .firstEarningsLessWoAndSl = true});
}

}  // namespace legacyreports
