#include "reports/pipeline.h"

#include "paybook/heads.h"
#include "paybook/leave_fields.h"
#include "platform/db/dialect.h"
#include "platform/db/same_session.h"
#include "platform/db/statement.h"
#include "platform/db/waiting.h"
#include "platform/registry/paths.h"
#include "platform/report/errors.h"
#include "platform/report/lexer.h"
#include "platform/ui/messages.h"
#include "reports/catalogue.h"
#include "reports/hand_over.h"
#include "reports/schema.h"
#include "reports/work_tables.h"
#include "shell/error_box.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/main_state.h"
#include "shell/openers.h"

#include <QApplication>
#include <QLocale>
#include <map>
#include <optional>

namespace reports {

namespace {

std::map<QString, FamilyRoutine>& routines()
{
    static std::map<QString, FamilyRoutine> m;
    return m;
}

// A step of the run that failed: its number and text for the run's box.
struct StepFailed {
    int number;
    QString description;
};

// The database's errors carry no number of their own: the run's box shows
// the number the program gives every failed statement.
constexpr int kStatementFailed = 20505;

// The twenty head captions of the setup, in pay_temp's order.
QStringList captionColumns()
{
    return paybook::deductionCaptions() + paybook::earningCaptions();
}

QString prefixed(const QString& alias, const QStringList& columns)
{
    QStringList out;
    for (const QString& c : columns)
        out << alias + "." + c;
    return out.join(", ");
}

// " and (a.AmtonEsi > 0 or a.AmtonEsi = 0)" and the like, from two boxes.
QString membership(const QString& column, bool members, bool nonMembers)
{
    if (members && nonMembers)
        return " and (" + column + " > 0 or " + column + " = 0)";
    if (members)
        return " and (" + column + " > 0)";
    if (nonMembers)
        return " and " + column + " = 0";
    return {};
}

class Pipeline {
public:
    Pipeline(ReportRun& run) : r_(run), in_(run.in) {}

    RunOutcome go()
    {
        BusyPointer busy;
        prepare();
        if (keyIn(in_.key, keyRange("STATURYRep", 1, 4)) && in_.accYearFrom.trimmed().isEmpty()) {
            ui::msgBox("Please specify the Accounting Year");
            return {false, RunFocus::AccountingYear};
        }
        if (in_.to < in_.from) {
            ui::msgBox("To-Date is less than From-Date", ui::Buttons::Ok, ui::Icon::Critical, "Error");
            return {false, RunFocus::ToDate};
        }
        // The contribution registers have six months' places: a longer
        // period is refused before any table is touched.
        if (keyIn(in_.key, keyRange("ESI", 6, 9)) && monthsTouched(in_.from, in_.to) > 6) {
            ui::msgBox("An ESI contribution period has at most six months.", ui::Buttons::Ok, ui::Icon::Critical,
                       "Error");
            return {false, RunFocus::ToDate};
        }
        try {
            // The work tables are this session's until the run has printed
            // from them.
            sameSession_.emplace(r_.conn);
            held_.emplace(r_.control);
            useSessionWorkTables(r_.conn);
            if (!isDirectSet(in_.key)) {
                if (in_.to > in_.from.addMonths(1).addDays(-1)) {
                    ui::msgBox("Difference is more than one month", ui::Buttons::Ok, ui::Icon::Critical, "Error");
                    return {false, RunFocus::ToDate};
                }
                const auto [start, end] = db::dialect::monthRange(in_.to);
                const bool found = r_.conn.exists(
                    "SELECT 1 FROM " + r_.book.payResult + " WHERE MON_YEAR >= ? AND MON_YEAR < ?", {start, end});
                r_.mstrWithFF = in_.withFF ? "Y" : "N";
                if (!found && !keyIs(in_.key, "YearlyRep3")) {
                    ui::msgBox("Please capture data for " + monthYearText(in_.to), ui::Buttons::Ok,
                               ui::Icon::Information);
                    return {};
                }
                refill();
            }
            hand();
            if (!callFamily())
                return {};
        } catch (const StepFailed& e) {
            settleOutput();
            return stopped(e.number, e.description);
        } catch (const db::Error& e) {
            settleOutput();
            return stopped(statementErrorText(e));
        } catch (const report::ReportError& e) {
            settleOutput();
            return stopped(e.number(), e.description());
        }
        print();
        printSecondPage();
        // Every page the run could read goes out.
        held_.reset();
        // The selection was used by this report: the next Generate without a
        // new one covers every employee the login may see.
        clearSelection();
        return {true, RunFocus::None};
    }

private:
    // The fill and the family stop at their first error: nothing prints from
    // a stale or half-filled table. The dialog's selection stays as the
    // operator left it, for another try.
    RunOutcome stopped(int number, const QString& description) { return stopped(runErrorText(number, description)); }
    RunOutcome stopped(const QString& text)
    {
        ui::msgBox(text);
        r_.control.reset();
        return {};
    }

    void prepare()
    {
        r_.mrsPaySetup = r_.conn.queryRow("SELECT * FROM pay_setup");
        const ZeroingStatements z = zeroingStatements(r_.mrsPaySetup ? r_.mrsPaySetup->text("REIMBREL") : QString());
        r_.mstrZeroReimbursable = z.reimbursable;
        r_.mstrZeroNonReimbursable = z.nonReimbursable;
        r_.mstrZeroArrearReimbursable = z.arrearReimbursable;
    }

    void refill()
    {
        r_.conn.execute(db::dialect::truncate("pay_temp"));
        fill();
        fillReportHeaderPrint(r_.conn);
        if (!in_.withOt) {
            r_.conn.execute("UPDATE pay_temp SET VESI_AMT = (VESI_AMT - ESIONOT)");
            r_.conn.execute("UPDATE pay_temp SET VOT = 0.00, VOT_RATE = 0.00, VOT_AMT = 0.00, ESIONOT = 0.00");
        }
        if (!keyIs(in_.key, "Salary8") && !r_.mstrZeroReimbursable.isEmpty())
            r_.conn.execute(r_.mstrZeroReimbursable);
    }

    // The month's rows of the To date, of the selection and the login.
    void fill()
    {
        if (keyIn(in_.key, {"PF10", "Salary31", "Salary32", "PF7", "ArrearRep1", "MasterRep6", "OTDiffrence"}))
            return;
        if (keyIs(in_.key, "YearlyRep3")) {
            fillLeavingMonths();
            return;
        }
        SelectionState& sel = r_.selection;
        MonthRows rows;
        rows.tables = ", tblEmployee b, " + r_.book.payMaster + " c";
        QString& where = rows.where;
        where = " AND a.PAYCODE = b.PAYCODE AND b.PAYCODE = c.PAYCODE";
        rows.distinct = true;
        if (keyIn(in_.key, keyRange("Salary", 4, 7))) {
            rows.distinct = false;
            // Whoever is paid by cheque or bank transfer is on the bank's
            // statement when the bank can be named, else on the other one:
            // between them the two miss no one.
            const QString hasBankAccount = "COALESCE(c.VBANKACC, '') <> '' AND COALESCE(c.VBANKCODE, '') <> ''";
            if (keyIs(in_.key, "Salary4"))
                where += " AND c.VPAYMENTBY = 'C'";
            else if (keyIs(in_.key, "Salary5"))
                where += " AND c.VPAYMENTBY = 'R'";
            else if (keyIs(in_.key, "Salary6"))
                where += " AND c.VPAYMENTBY IN ('C', 'B') AND " + hasBankAccount;
            else
                where += " AND c.VPAYMENTBY IN ('C', 'B') AND NOT (" + hasBankAccount + ")";
        } else if (!keyIs(in_.key, "Salary8")) {
            // The membership boxes narrow this run's fill and its family,
            // never a later run.
            sel.gstrPaySqlFilter.sql += membership("a.AMTONESI", in_.esiMembers, in_.esiNonMembers) +
                                        membership("a.AMTONPF", in_.pfMembers, in_.pfNonMembers);
        }
        where += sel.mstrSqlEmpTypeClause.sql + sel.gstrPaySqlFilter.sql;
        rows.params = sel.mstrSqlEmpTypeClause.params + sel.gstrPaySqlFilter.params;
        if (r_.mstrWithFF != "Y")
            where += " AND b.ACTIVE = 'Y'";
        if (keyIs(in_.key, "BankStatment")) {
            // Who left on or before the To date drops out.
            where += " AND (b.LEAVINGDATE >= ? OR b.LEAVINGDATE IS NULL)";
            rows.params << in_.to.addDays(1);
        }
        rows.reimbursements = keyIs(in_.key, "Salary8");
        if (rows.reimbursements)
            rows.distinct = false;
        fillMonthRows(r_.conn, r_.book, in_.to, rows);
    }

    // Every settled employee's pay row of the month he left in, whatever the
    // period: the full and final statement prints his last month beside the
    // settlement.
    void fillLeavingMonths()
    {
        const QStringList resultColumns = payrun::payResultColumnNames();
        const QStringList captions = captionColumns();
        const db::Backend backend = r_.conn.backend();
        const SelectionState& sel = r_.selection;
        QString sql =
            "INSERT INTO pay_temp (" + resultColumns.join(", ") + ", " + captions.join(", ") + ") SELECT DISTINCT " +
            prefixed("a", resultColumns) + ", " + prefixed("d", captions) + " FROM " + r_.book.payResult +
            " a, tblEmployee b, " + r_.book.payMaster +
            " c, pay_setup d, pay_fullfinal e WHERE a.PAYCODE = b.PAYCODE AND b.PAYCODE = c.PAYCODE AND "
            "e.PAYCODE = a.PAYCODE AND " +
            db::dialect::monthOf(backend, "e.LEAVING_DATE") + " = " + db::dialect::monthOf(backend, "a.MON_YEAR") +
            " AND " + db::dialect::yearOf(backend, "e.LEAVING_DATE") + " = " +
            db::dialect::yearOf(backend, "a.MON_YEAR") + sel.mstrSqlEmpTypeClause.sql + sel.gstrPaySqlFilter.sql;
        if (r_.mstrWithFF != "Y")
            sql += " AND b.ACTIVE = 'Y'";
        r_.conn.execute(sql, sel.mstrSqlEmpTypeClause.params + sel.gstrPaySqlFilter.params);
    }

    // Steps 15 to 19: the control, the login's filters, the default slots.
    void hand()
    {
        r_.control.setConnection(&r_.conn);
        report::TableMap map;
        for (const QString& table : shell::payBookTwins())
            map.emplace_back(table, in_.firstPayBook ? table : table + "d");
        r_.control.setTableMap(map);

        const db::Fragment login = shell::loginEmployeeColumns();
        r_.conn.execute(
            "DELETE FROM pay_temp WHERE PAYCODE NOT IN (SELECT PAYCODE FROM tblEmployee WHERE " + login.sql + ")",
            login.params);

        for (int i = 0; i < report::kFormulaSlots; ++i)
            r_.control.setFormulas(i, QString());
        for (int i = 0; i < report::kSortSlots; ++i)
            r_.control.setSortFields(i, QString());
        r_.mstrSelectionFormula = r_.selection.mstrSqlWhereClause;
        r_.mstrSortField1.clear();
        r_.mstrSortField2.clear();
        if (!keyIn(in_.key, {"ESI6", "ESI8"})) {
            static const char* const sorts[6][2] = {
                {"+{TBLEMPLOYEE.PAYCODE}", ""},
                {"+{TBLEMPLOYEE.EMPNAME}", ""},
                {"+{TBLEMPLOYEE.DEPARTMENTCODE}", "+{TBLEMPLOYEE.PAYCODE}"},
                {"+{TBLEMPLOYEE.DEPARTMENTCODE}", "+{TBLEMPLOYEE.EMPNAME}"},
                {"+{TBLEMPLOYEE.DivisionCode}", "+{TBLEMPLOYEE.PAYCODE}"},
                {"+{TBLEMPLOYEE.GRADECODE}", "+{TBLEMPLOYEE.PAYCODE}"},
            };
            const int option = std::clamp(in_.sortOption, 0, 5);
            r_.mstrSortField1 = QString::fromLatin1(sorts[option][0]);
            r_.mstrSortField2 = QString::fromLatin1(sorts[option][1]);
        }
        if (keyIn(in_.key, {"Salary1", "SalaryReg2", "SalaryReg3", "SalaryReg4"}) &&
            in_.reportType == ReportType::Standard)
            r_.mstrSortField1 = in_.registerByCard ? "+{TBLEMPLOYEE.PresentCardno}" : "+{TBLEMPLOYEE.PAYCODE}";
    }

    bool callFamily()
    {
        const QString family = familyOf(in_.key);
        const auto found = routines().find(family);
        if (family.isEmpty() || found == routines().end()) {
            const QString name = in_.caption.trimmed().isEmpty() ? in_.key : in_.caption.trimmed();
            ui::msgBox(shell::notBuiltText("The report " + name), ui::Buttons::Ok, ui::Icon::Information,
                       ui::kPayrollTitle);
            r_.control.reset();
            return false;
        }
        found->second(r_);
        if (!r_.familyRan && r_.control.reportFileName().isEmpty()) {
            // A key its family gives no report prints nothing, rather than
            // whatever an earlier run left in the control.
            ui::msgBox("There is no report for the key " + in_.key + ".", ui::Buttons::Ok, ui::Icon::Information);
            r_.control.reset();
            return false;
        }
        return true;
    }

    void applyDestination()
    {
        r_.control.setWindowState(report::kWindowMaximised);
        r_.control.setDestination(in_.toPrinter ? report::kToPrinter : report::kToWindow);
    }

    // Steps 21 to 25: a failure of the control is shown and the run goes on.
    void print()
    {
        try {
            applyDestination();
            if (!keyIn(in_.key, QStringList{"PF11", "PF12", "LoanRep10", "ArrearRep5", "Form11", "BioData", "BioData2",
                                            "BioData4", "PInfo", "SalaryHistory", "AgeProof", "AppLetterHin"} +
                                    keyRange("ESI", 4, 11)))
                r_.control.setFormulas(0, r_.mstrTitleFormula);
            r_.control.setSelectionFormula(
                keyIn(in_.key, {"Salary31", "Salary32", "ESI6"}) ? QString() : r_.mstrSelectionFormula.trimmed());
            r_.mstrSelectionFormula.clear();
            r_.control.setSortFields(0, r_.mstrSortField1);
            r_.control.setSortFields(1, r_.mstrSortField2);
            if (keyIn(in_.key, {"PF7", "ESI3", "PF9"})) {
                for (const char* copy : {"(QUARDUPLICATE)", "(TRIPLICATE)", "(DUPLICATE)", "(ORIGINAL)"}) {
                    r_.control.setFormulas(0, QStringLiteral("hk='") + copy + "'");
                    r_.control.setAction(1);
                }
            } else if (!keyIs(in_.key, "ESI9") && !r_.familyRan) {
                r_.control.setAction(1);
            }
        } catch (const report::ReportError& e) {
            settleOutput();
            ui::msgBox(runErrorText(e.number(), e.description()));
        } catch (const db::Error& e) {
            settleOutput();
            ui::msgBox(statementErrorText(e));
        }
    }

    // After a failure, and once the run has read all it prints: the pages
    // held so far go out, unless the run's session went, where the pages
    // still to read have nothing left to be read from; then none of the
    // run's pages go (a challan's first copies, a form's first page), and
    // the run's one box says why.
    void settleOutput()
    {
        if (sameSession_ && sameSession_->lost()) {
            r_.control.dropHeld();
            sessionLostShown_ = true;
            return;
        }
        sendHeld(r_.control);
    }

    // The pages held go out; a failure of the output is shown as the
    // control's failures are.
    static void sendHeld(report::ReportControl& control)
    {
        try {
            control.sendHeld();
        } catch (const report::ReportError& e) {
            ui::msgBox(runErrorText(e.number(), e.description()));
        }
    }

    void printSecondPage()
    {
        r_.control.reset();
        QString second;
        if (keyIs(in_.key, "PF2"))
            second = "PFreturnForm6A-II.RPT";
        else if (keyIs(in_.key, "ESI6"))
            second = "ESIForm5-ROC-II.RPT";
        if (second.isEmpty())
            return;
        // The first page said that the run's session went: the second has
        // nothing left to print from. A session that went once the first
        // page was read is said here, the first page held back.
        if (sameSession_ && sameSession_->lost()) {
            if (!sessionLostShown_) {
                settleOutput();
                ui::msgBox(statementErrorText(db::Unreachable(QString())));
            }
            return;
        }
        applyDestination();
        try {
            r_.setTemplate(second);
            r_.control.setAction(1);
        } catch (const report::ReportError& e) {
            settleOutput();
            ui::msgBox(e.description());
        } catch (const db::Error& e) {
            settleOutput();
            ui::msgBox(e.text());
        }
    }

    // Holds a run's pages from before it makes its work tables until it
    // ends: whatever is still held then goes out.
    class HeldPages {
    public:
        explicit HeldPages(report::ReportControl& control) : control_(control) { control_.holdOutput(true); }
        ~HeldPages()
        {
            control_.holdOutput(false);
            sendHeld(control_);
        }
        HeldPages(const HeldPages&) = delete;
        HeldPages& operator=(const HeldPages&) = delete;

    private:
        report::ReportControl& control_;
    };

    ReportRun& r_;
    const RunInputs& in_;
    std::optional<db::SameSession> sameSession_;
    std::optional<HeldPages> held_;
    // The run's box has said that its session went.
    bool sessionLostShown_ = false;
};

}  // namespace

QString loginSelectionFormula()
{
    QStringList parts;
    for (const shell::LoginFilterState* state : shell::loginEmployeeStates()) {
        using Mode = shell::LoginFilterState::Mode;
        if (state->mode == Mode::All)
            continue;
        if (state->mode == Mode::Unset || state->codes.isEmpty()) {
            // No codes match nothing: no employee has an empty paycode.
            parts << "{tblEmployee.PAYCODE} = ''";
            continue;
        }
        QStringList codes;
        for (const QString& code : state->codes)
            codes << report::formulaText(code);
        parts << "{tblEmployee." + state->column + "} In [" + codes.join(", ") + "]";
    }
    return parts.join(" And ");
}

void restrictSelectionToLogin(ReportRun& run)
{
    const QString login = loginSelectionFormula();
    if (login.isEmpty())
        return;
    QString& s = run.mstrSelectionFormula;
    s = s.trimmed().isEmpty() ? login : "(" + s.trimmed() + ") And " + login;
}

void companyHeading(ReportRun& run)
{
    constexpr int kCompanySlot = 10;
    const HandOver& g = handOver();
    const CompanyHeading h = run.selection.companies.isEmpty()
                                 ? loginCompanyHeading(run.conn)
                                 : CompanyHeading{shell::mainState().gstrCompanyName, g.gstrCompanyAddress1,
                                                  g.gstrCompanyAddress2, g.gstrCompanyAddress3};
    const std::pair<const char*, QString> heading[] = {{"CompanyName", h.name},
                                                       {"CompanyAddress1", h.address1},
                                                       {"CompanyAddress2", h.address2},
                                                       {"CompanyAddress3", h.address3}};
    int slot = kCompanySlot;
    for (const auto& [field, text] : heading)
        run.control.setFormulas(slot++, QString::fromLatin1(field) + "=" + report::formulaText(text.trimmed()));
}

void ReportRun::setTemplate(const QString& fileName)
{
    control.setReportFileName(platform::programFile((in.altDbMode ? "Reports_QVN/" : "Reports/") + fileName));
}

double ReportRun::setupNumber(const QString& column) const
{
    return mrsPaySetup ? mrsPaySetup->number(column) : 0;
}

void registerFamilyRoutine(const QString& family, FamilyRoutine routine)
{
    if (routine)
        routines()[family] = std::move(routine);
    else
        routines().erase(family);
}

ZeroingStatements zeroingStatements(const QString& reimbRel)
{
    QStringList reimbursable, nonReimbursable, arrear;
    const QString flags = reimbRel;
    for (const paybook::Head& head : paybook::heads()) {
        const int position = head.reimbPosition;
        if (position < 1 || position > flags.size())
            continue;
        // The head's rate and amount emptied, and the caption of an earning.
        const QString caption = head.caption.isEmpty() ? QString() : "," + head.caption + "=''";
        const QString payTemp = head.rate + "=0," + head.amount + "=0" + caption;
        const QString arrearreg = head.arrearRate + "=0," + head.arrearAmount + "=0" + caption;
        if (flags[position - 1] == u'1') {
            reimbursable << payTemp;
            arrear << arrearreg;
        } else {
            nonReimbursable << payTemp;
        }
    }
    ZeroingStatements z;
    if (!reimbursable.isEmpty())
        z.reimbursable = "UPDATE PAY_TEMP SET " + reimbursable.join(',');
    if (!nonReimbursable.isEmpty())
        z.nonReimbursable = "UPDATE PAY_TEMP SET " + nonReimbursable.join(',');
    if (!arrear.isEmpty())
        z.arrearReimbursable = "UPDATE ARREARREG SET " + arrear.join(',');
    return z;
}

QString runErrorText(int number, const QString& description)
{
    return "Error Number      : " + QString::number(number) + "\r" + "Error Description : " + description;
}

QString statementErrorText(const db::Error& error)
{
    return shell::failureText(error, [](const QString& reason) { return runErrorText(kStatementFailed, reason); });
}

void fillMonthRows(db::Connection& conn, const payrun::PayBook& book, const QDate& to, const MonthRows& rows)
{
    const QStringList resultColumns = payrun::payResultColumnNames();
    const QStringList captions = captionColumns();
    const QString into = "INSERT INTO pay_temp (" + resultColumns.join(", ") + ", " + captions.join(", ") + ") ";
    const auto [start, end] = db::dialect::monthRange(to);
    const QString where = " WHERE a.MON_YEAR >= ? AND a.MON_YEAR < ?" + rows.where;
    const db::Params params = db::Params{start, end} + rows.params;
    QStringList select;
    if (!rows.reimbursements) {
        select << prefixed("a", resultColumns);
    } else {
        // One row per reimbursement row: its amounts, and 0 or nothing in
        // every other column.
        const QStringList reimbursed = {"VMED_AMT", "VCONV_AMT"};
        for (const db::Column& c : payrun::payResultColumns()) {
            const bool carried =
                c.name.compare("PAYCODE", Qt::CaseInsensitive) == 0 ||
                c.name.compare("MON_YEAR", Qt::CaseInsensitive) == 0 ||
                reimbursed.contains(c.name, Qt::CaseInsensitive) ||
                (c.name.startsWith("VI_", Qt::CaseInsensitive) && c.name.endsWith("_AMT", Qt::CaseInsensitive));
            if (carried)
                select << "a." + c.name;
            else if (c.type == db::Type::Decimal || c.type == db::Type::Integer || c.type == db::Type::Real)
                select << "0";
            else if (c.type == db::Type::Text)
                select << "''";
            else
                select << "NULL";
        }
    }
    conn.execute(into + "SELECT " + (rows.distinct ? "DISTINCT " : "") + select.join(", ") + ", " +
                     prefixed("d", captions) + " FROM " + (rows.reimbursements ? book.reimbursh : book.payResult) +
                     " a, pay_setup d" + rows.tables + where,
                 params);
}

RunOutcome generateReport(db::Connection& conn, report::ReportControl& control, const RunInputs& inputs)
{
    ReportRun run{.conn = conn,
                  .control = control,
                  .in = inputs,
                  .book = payrun::PayBook::of(inputs.firstPayBook),
                  .selection = selection()};
    return Pipeline(run).go();
}

void fillReportHeaderPrint(db::Connection& conn)
{
    conn.execute("DELETE FROM TblReportHeaderPrint");
    conn.execute("INSERT INTO TblReportHeaderPrint (PaycodeNumber) SELECT PAYCODE FROM pay_temp");
    const auto header = conn.queryRow("SELECT * FROM TblReportHeader");
    if (!header)
        return;
    QStringList set;
    db::Params values;
    for (const QString& column : headerFlagColumns()) {
        set << column + " = ?";
        values << (header->isNull(column) ? QVariant() : QVariant(header->text(column)));
    }
    conn.execute("UPDATE TblReportHeaderPrint SET " + set.join(", "), values);
}

bool fillLeaveBalances(db::Connection& conn, const payrun::PayBook& book, int year)
{
    try {
        conn.execute("DELETE FROM TblBalanceLeave");
        std::map<QString, QString> fields;  // leave code -> ledger column
        conn.each("SELECT LeaveField, LeaveCode FROM tblLeaveMaster WHERE LeaveCode IN ('SL', 'EL', 'CL')", {},
                  [&](const db::RowView& r) {
                      // Only a ledger column L01 to L20 ever names a column here.
                      const QString field = paybook::leaveFieldOf(r.text(0));
                      if (!field.isEmpty())
                          fields[r.text(1).trimmed().toUpper()] = field;
                  });
        if (fields.empty())
            return true;
        conn.execute("INSERT INTO TblBalanceLeave (paycode) SELECT DISTINCT PAYCODE FROM " + book.payMaster);
        const std::pair<const char*, const char*> kinds[] = {{"CL", "VCL"}, {"EL", "VPL_EL"}, {"SL", "VSL"}};
        for (const auto& [code, column] : kinds) {
            const auto found = fields.find(QString::fromLatin1(code));
            if (found == fields.end())
                continue;
            const QString f = found->second;
            // Credited less availed less encashed; an encashment not written
            // yet counts as none.
            db::Statement update(conn,
                                 QStringLiteral("UPDATE TblBalanceLeave SET %1 = ? WHERE paycode = ?").arg(column));
            std::vector<std::pair<QVariant, QString>> balances;
            conn.each("SELECT paycode, " + f + "_ADD - " + f + " - COALESCE(" + f +
                          "_CASH, 0) FROM TblLeaveLedger WHERE LYEAR = ?",
                      {year}, [&](const db::RowView& r) { balances.emplace_back(r.value(1), r.text(0).trimmed()); });
            for (const auto& [balance, paycode] : balances)
                update.execute({balance, paycode});
        }
        return true;
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information);
        return false;
    }
}

QString monthYearText(const QDate& d)
{
    return QLocale::c().monthName(d.month()) + " " + QString::number(d.year());
}

int typeIndex(ReportType type)
{
    switch (type) {
        case ReportType::DepartmentWise:
            return 1;
        case ReportType::SectionWise:
            return 2;
        default:
            return 0;
    }
}

BusyPointer::BusyPointer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    QApplication::restoreOverrideCursor();
}

}  // namespace reports
