/*
 * Prepares the ESI reports: ESIRep picks a routine by key, which sets the template, selection and
 * formula slots on the run. Two builders refill work tables: employeeTotals fills form6 and
 * TblEmployerESI, and buildContributionTables fills TblForm6ERData and TblESIForm5ROC. Both finish
 * their reading first and then empty and refill the tables in one transaction. EsiTerms carries
 * the rate and wage ceiling of the setup row to the calculations. Form 7 also runs its report
 * itself, where the other routines only prepare it.
 */
#include "reports/esi_family.h"

#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "platform/report/lexer.h"
#include "platform/ui/messages.h"
#include "reports/catalogue.h"
#include "reports/pf_family.h"
#include "shell/helpers.h"
#include "shell/login_filters.h"

#include <QLocale>
#include <array>

namespace reports {

namespace {

bool present(const QString& s)
{
    return !s.trimmed().isEmpty();
}

bool isYes(const QString& flag)
{
    return flag.trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

// Not the opposite of isYes: a blank or other flag is neither yes nor no.
bool isNo(const QString& flag)
{
    return flag.trimmed().compare(QLatin1String("N"), Qt::CaseInsensitive) == 0;
}

// "Apr 2021".
QString shortMonthYear(const QDate& d)
{
    return QLocale::c().monthName(d.month(), QLocale::ShortFormat) + " " + QString::number(d.year());
}

// The selection of the keys that list ESI members: the dialog's text S and
// the employee type, then the member condition on the pay master.
QString esiAllowedSelection(const ReportRun& run, bool trailingBlank)
{
    // The pay master goes by the name PAY_MASTER in formulas for the first pay book and
    // PAY_MASTERd otherwise; the employee type's formula is told the same choice.
    const QString book = run.in.firstPayBook ? "" : "d";
    const QString allowed = "{PAY_MASTER" + book + ".ESI_ALLOWED}='Y'" + (trailingBlank ? " " : "");
    const QString type = empTypeFormula(run.selection.empTypeLetter, run.in.firstPayBook);
    const QString& s = run.mstrSelectionFormula;
    // Parts that are empty are left out together with their "and". With a type formula T and no
    // dialog text, the first pay book gives T AND {PAY_MASTER.ESI_ALLOWED}='Y'.
    if (present(s))
        return type.isEmpty() ? s + "and  " + allowed : s + "and " + type + " AND " + allowed;
    return type.isEmpty() ? " " + allowed : type + " AND " + allowed;
}

// "{PAY_TEMP.VESI_AMT} > 0 " after the dialog's text, if any.
QString payTempMembers(const QString& s)
{
    const QString members = "{PAY_TEMP.VESI_AMT} > 0 ";
    return present(s) ? s + " And " + members : members;
}

// ---- employee totals of a period into form6 and TblEmployerESI

struct EmployeeTotals {
    QString paycode;
    // Overwritten by each row, so it ends as the month of the employee's last row.
    QDate month;
    double days = 0, wages = 0, esi = 0;
    // The wages of each row are kept apart because the ceiling applies to one month's wages and
    // not to their sum.
    std::vector<double> wageRows;
};

}  // namespace

// Reads the period's pay rows once, in order of employee, and writes one form6 row for each. The
// result is the employer's total, unrounded and taken at the full rate on uncapped wages; it stays
// 0 unless returnOfContributions is set. The shares in TblEmployerESI do respect the ceiling: at a
// rate of 4 and a limit of 21000, wages of 25000 add 1000 to the result but 840 to the table.
double employeeTotals(ReportRun& run, bool returnOfContributions)
{
    db::Connection& conn = run.conn;
    const SelectionState& sel = run.selection;
    const EsiTerms terms = EsiTerms::of(run.mrsPaySetup);
    const db::Fragment login = shell::loginEmployees("a.PAYCODE");
    const QString sql = "SELECT a.PAYCODE, a.MON_YEAR, a.AMTONESI, a.VESI_AMT, a.VPRE FROM " + run.book.payResult +
                        " a, tblEmployee b, " + run.book.payMaster +
                        " c WHERE a.PAYCODE = b.PAYCODE AND b.PAYCODE = c.PAYCODE" + sel.mstrSqlEmpTypeClause.sql +
                        (returnOfContributions ? " AND a.VESI_AMT > 0" : "") +
                        " AND a.MON_YEAR >= ? AND a.MON_YEAR < ?" + sel.gstrPaySqlFilter.sql + " AND " + login.sql +
                        " ORDER BY a.PAYCODE, a.MON_YEAR";
    // The order follows the marks in the text: employee type, period, pay filter, login. Moving a
    // clause in the statement means moving its parameters too.
    const db::Params params = sel.mstrSqlEmpTypeClause.params + db::Params{run.in.from, run.in.to.addDays(1)} +
                              sel.gstrPaySqlFilter.params + login.params;

    std::vector<EmployeeTotals> employees;
    double employerTotal = 0;
    conn.each(sql, params, [&](const db::RowView& r) {
        const QString code = r.text(0);
        // The rows come sorted by code, so a new code means a new employee, and the last entry is
        // the one being summed.
        if (employees.empty() || employees.back().paycode != code) {
            employees.emplace_back();
            employees.back().paycode = code;
        }
        EmployeeTotals& t = employees.back();
        const double wages = r.number(2), esi = r.number(3);
        t.month = r.date(1);
        t.wages += wages;
        t.esi += esi;
        t.days += r.number(4);
        t.wageRows.push_back(wages);
        if (returnOfContributions && esi > 0)
            employerTotal += terms.rate * wages / 100;
    });

    // The pay run adds an arrear paid in a month to that month's row, its
    // ESI wages and ESI both: the rows hold it once already.
    std::vector<db::Params> form6Rows, employerRows;
    for (const EmployeeTotals& t : employees) {
        form6Rows.push_back({t.paycode, t.month, t.wages, t.esi, t.days});
        // Without a setup row there is no employer row, and TblEmployerESI is left empty while
        // form6 is still filled.
        if (const auto row = ESI_Employer(terms, t.paycode, t.month, t.wageRows, t.esi))
            employerRows.push_back({row->paycode, row->wages, row->share});
    }

    db::Transaction tx(conn);
    conn.execute("DELETE FROM TblEmployerESI");
    conn.execute(db::dialect::truncate("form6"));
    // The columns are borrowed: AMTONPF takes the ESI wages, vpf_amt the ESI deducted and vpre the
    // days. The order must match the values gathered in form6Rows.
    db::BulkInsert form6(conn, "form6", {"paycode", "mon_year", "AMTONPF", "vpf_amt", "vpre"});
    for (const db::Params& row : form6Rows)
        form6.add(row);
    form6.flush();
    db::BulkInsert employer(conn, "TblEmployerESI", {"paycode", "Amt_On_Esi", "ESIEmployer"});
    for (const db::Params& row : employerRows)
        employer.add(row);
    employer.flush();
    tx.commit();
    return employerTotal;
}

namespace {

void statement(ReportRun& run)
{
    companyHeading(run);
    run.setTemplate("ESIStatement.rpt");
    run.mstrTitleFormula = "Header=' ESI Statement For the Month of " + monthYearText(run.in.to) + "'";
    run.mstrSelectionFormula = payTempMembers(run.mstrSelectionFormula);
    run.control.setFormulas(1, "Esiemployer=" + plainAmount(run.setupNumber("ESI")));
    // Called for the tables alone; with false the returned total is 0.
    employeeTotals(run, false);
}

void returnOfContributions(ReportRun& run)
{
    companyHeading(run);
    run.setTemplate("ESIReturnForm6.rpt");
    run.mstrTitleFormula = "hk=' " + monthYearText(run.in.from) + " to " + monthYearText(run.in.to) + "'";
    // Fills form6 and gives the employer's total in one call. The employee side is left to the
    // report, which sums form6, so slot 1 adds a computed figure to a report sum.
    const QString g = plainAmount(roundedUp(employeeTotals(run, true)));
    report::ReportControl& rc = run.control;
    rc.setFormulas(1, "totesi=Sum({form6.Vpf_amt})+" + g);
    rc.setFormulas(2, "esie=Sum({form6.Vpf_amt})");
    rc.setFormulas(3, "esi=" + g);
    // The bracket after Date is left open here; formulaDateRange supplies the rest of the text.
    const QString tail = "{form6.Vpf_AMT} > 0 AND {form6.MON_YEAR} in Date(" + formulaDateRange(run.in);
    QString& s = run.mstrSelectionFormula;
    s = present(s) ? s + " and " + tail : tail;
}

// ---- the monthly challan

void monthlyChallan(ReportRun& run)
{
    // Sums the month from pay_temp, which must already hold it, and takes the bank and cheque
    // details from the stored challan. Employees without ESI are left out by the query. The
    // employer's share uses the full wages without the ceiling: 10000 at a rate of 4 gives 400.
    db::Connection& conn = run.conn;
    const EsiTerms terms = EsiTerms::of(run.mrsPaySetup);
    // The month's rows as the pay run stored them, an arrear paid in the
    // month inside its row's figures.
    double w = 0, e = 0, r = 0;
    conn.each("SELECT AMTONESI, VESI_AMT FROM pay_temp WHERE VESI_AMT > 0", {}, [&](const db::RowView& row) {
        const double wages = row.number(0), esi = row.number(1);
        w += wages;
        e += esi;
        if (esi > 0)
            r += terms.rate * wages / 100;
    });
    run.setTemplate("esimonthlychallan.rpt");
    run.mstrSelectionFormula = payTempMembers(run.mstrSelectionFormula);
    // Rounded once, on the month's sum, and before the slots are set, so that TOTEESI and the
    // TOTAMT built on it agree.
    r = roundedUp(r);

    // The challan is looked up by the From date itself, so it is found only when it is stored
    // under that day.
    const db::Fragment ofMonth = db::Fragment::onDay("Mon_Year", run.in.from);
    const std::optional<db::Row> paid =
        conn.queryRow("SELECT * FROM TblEsiChallanDetails WHERE " + ofMonth.sql, ofMonth.params);
    // With no stored challan the texts are empty and the amount is 0. Slot 4 then still gets the
    // words for 0, while slot 11 gets an empty text in place of a figure.
    const auto text = [&](const char* column) { return paid ? paid->text(column).trimmed() : QString(); };
    const double amount = paid ? paid->number("ChequeAmt") : 0;
    report::ReportControl& rc = run.control;
    rc.setFormulas(1, "TOTESI=" + plainAmount(e));
    rc.setFormulas(2, "TOTEESI=" + plainAmount(r));
    rc.setFormulas(3, "TOTAMT=" + plainAmount(e + r));
    // The words are the cheque's, as paid, not the computed total's.
    rc.setFormulas(4, "TOTAMTTEXT=" + report::formulaText(shell::AmountInWords(amount)));
    rc.setFormulas(5, "PFBank=" + report::formulaText(text("ESIBankName")));
    rc.setFormulas(6, "Bank=" + report::formulaText("drawn in " + text("BankName")));
    rc.setFormulas(
        7, "CheqDate=" +
               report::formulaText("Dated " + (paid ? paid->date("ChequeDate").toString("dd/MM/yyyy") : QString())));
    rc.setFormulas(8, "CheqNo=" + report::formulaText(text("ChequeNo")));
    rc.setFormulas(9, "AMTONWHICH=" + plainAmount(w));
    rc.setFormulas(10, "depositor = " + report::formulaText(text("Depositor")));
    rc.setFormulas(11, "Cheqamt = " + report::formulaText(paid ? plainAmount(amount) : QString()));
    rc.setFormulas(12, "bank = " + report::formulaText(text("ESIBankName")));
    // The sort fields chosen for the run are dropped for the challan.
    run.mstrSortField1.clear();
    run.mstrSortField2.clear();
}

// ---- the declaration forms

void declarationForm(ReportRun& run, const char* templateName)
{
    const QString& key = run.in.key;
    companyHeading(run);
    run.setTemplate(QString::fromLatin1(templateName));
    // ESI4 is the one declaration key that skips the member condition and goes by the dialog's
    // selection and the login.
    if (keyIn(key, {"ESI5", "ESI10", "ESI11"}))
        run.mstrSelectionFormula = esiAllowedSelection(run, keyIn(key, {"ESI10", "ESI11"}));
    // Appended after the member condition, which is never empty, so the leading "and" has
    // something to join to.
    if (keyIs(key, "ESI11"))
        run.mstrSelectionFormula += " and {tblemployee.dateofjoin} in Date(" + formulaDateRange(run.in);
    restrictSelectionToLogin(run);
}

// ---- the contribution period

// The month slots of the registers: each month's number, then the period.
void monthSlots(ReportRun& run)
{
    // A period from April to September 2021 fills slots 1 to 6 with MONTH1=4 up to MONTH6=9, then
    // slot 7 with 'Apr 2021' and slot 8 with 'Sep 2021'. A shorter period moves the last two
    // forward: after three months they take slots 4 and 5.
    const std::vector<QDate> months = contributionMonths(run.in.from, run.in.to);
    int slot = 1;
    for (const QDate& m : months) {
        run.control.setFormulas(slot, "MONTH" + QString::number(slot) + "=" + QString::number(m.month()));
        ++slot;
    }
    run.control.setFormulas(slot++, "ContributionFrom='" + shortMonthYear(run.in.from) + "'");
    run.control.setFormulas(slot, "ContributionTo='" + shortMonthYear(run.in.to) + "'");
}

void registerOfEmployees(ReportRun& run)
{
    run.setTemplate("ESIForm6-Register of Employees.rpt");
    run.mstrSelectionFormula = esiAllowedSelection(run, false);
    monthSlots(run);
    companyHeading(run);
    // The run's key, ESI7 here, decides inside the builder that the list holds those who joined or
    // left in the period.
    buildContributionTables(run);
}

void returnForm5(ReportRun& run)
{
    run.setTemplate("ESIForm5-ROC-I.rpt");
    companyHeading(run);
    buildContributionTables(run);
}

void returnForm6(ReportRun& run)
{
    run.setTemplate("ESIForm6-ROC.rpt");
    // The return reads its one-row table, which names no employee: the
    // dialog's selection has nothing to select there.
    run.mstrSelectionFormula.clear();
    companyHeading(run);
    buildContributionTables(run);
}

// Form 7 prints itself, on A3 in one pass or on A4 in two (three months a
// page each), the question asked once.
void registerForm7(ReportRun& run)
{
    const bool a4 = ui::msgBox("Do you want to generate the report in A4 ? ", ui::Buttons::YesNo) == ui::Answer::Yes;
    const QStringList templates =
        a4 ? QStringList{"ESIForm7-Register of Employees-I.rpt", "ESIForm7-Register of Employees-II.rpt"}
           : QStringList{"ESIForm7-Register of Employees.rpt"};
    // Kept aside because esiAllowedSelection adds to the selection already in the run. Without
    // putting it back, the second A4 pass would carry the conditions of the first as well.
    const QString dialogSelection = run.mstrSelectionFormula;
    report::ReportControl& rc = run.control;
    for (const QString& t : templates) {
        run.setTemplate(t);
        run.mstrSelectionFormula = dialogSelection;
        run.mstrSelectionFormula = esiAllowedSelection(run, false);
        monthSlots(run);
        companyHeading(run);
        buildContributionTables(run);
        rc.setWindowState(report::kWindowMaximised);
        rc.setDestination(run.in.toPrinter ? report::kToPrinter : report::kToWindow);
        rc.setSelectionFormula(run.mstrSelectionFormula.trimmed());
        rc.setSortFields(0, run.mstrSortField1);
        rc.setSortFields(1, run.mstrSortField2);
        // Starts the report with what the control holds at this moment, so it comes after every
        // other setting of the pass.
        rc.setAction(1);
    }
    // Records that the report has already been run here, once for each template.
    run.familyRan = true;
}

// One employee's six months in TblForm6ERData.
struct EmployeeMonths {
    QString paycode;
    bool inList = false;  // joined, left or active as the key asks
    bool listed = false;  // and an ESI member in a month of the period
    // Indexed by month, 0 being the period's first; a month without a pay row stays 0.
    std::array<double, 6> days{}, wages{}, esi{}, employer{};
};

// One month's sums over every employee the login may see.
struct MonthSums {
    // Tells a month that had pay rows from one that had none, which zero sums alone would not
    // show.
    bool any = false;
    double esi = 0, employer = 0;
};

}  // namespace

// Without a setup row the terms stay at their defaults with present unset, which makes
// ESI_Employer return nothing.
EsiTerms EsiTerms::of(const std::optional<db::Row>& setup)
{
    EsiTerms t;
    if (!setup)
        return t;
    t.present = true;
    t.rate = setup->number("ESI");
    t.capped = isYes(setup->text("ESIFIXED"));
    // A missing, zero or negative limit leaves the limit unset, and the shares are then not capped
    // even when ESIFIXED is "Y".
    if (!setup->isNull("ESILIMIT") && setup->number("ESILIMIT") > 0)
        t.limit = setup->number("ESILIMIT");
    return t;
}

// The ceiling takes hold only with the flag on, a limit set and wages above it. At a rate of 4 and
// a limit of 21000, wages of 25000 give 840 when capped and 1000 when not; wages of 21000 or less
// are the same either way.
double EsiTerms::employerShare(double wages) const
{
    const double base = capped && limit && wages > *limit ? *limit : wages;
    return rate * base / 100;
}

// Caps month by month and then adds up. With a limit of 21000 and a rate of 4, wages of 25000 and
// 15000 give a share of 840 + 600 = 1440, while the wages returned are the uncapped 40000. The
// date and the last figure do not enter the result.
std::optional<EmployerEsiRow> ESI_Employer(const EsiTerms& terms, const QString& paycode, const QDate&,
                                           const std::vector<double>& wages, double)
{
    if (!terms.present)
        return std::nullopt;
    EmployerEsiRow row{paycode};
    for (double w : wages) {
        row.wages += w;
        row.share += terms.employerShare(w);
    }
    return row;
}

// Gives the first day of each month touched: 15 April to 10 June gives 1 April, 1 May and 1 June.
// The list stops at six, the number of slots in the tables. It is empty when To lies in a month
// before From, and buildContributionTables needs at least one month.
std::vector<QDate> contributionMonths(const QDate& from, const QDate& to)
{
    const QDate first(from.year(), from.month(), 1);
    std::vector<QDate> months;
    for (int k = 0; k < std::min(monthsTouched(from, to), 6); ++k)
        months.push_back(first.addMonths(k));
    return months;
}

// Builds the employee rows and the one-row return from a single read, the key deciding which are
// written: ESI8 writes only the return, ESI9 only the employee rows, any other key both. The pay
// rows are gathered by employee and by month slot, the challans and company are then read for the
// return, and only after that does the transaction open.
void buildContributionTables(ReportRun& run)
{
    db::Connection& conn = run.conn;
    const QString& key = run.in.key;
    const EsiTerms terms = EsiTerms::of(run.mrsPaySetup);
    const std::vector<QDate> months = contributionMonths(run.in.from, run.in.to);
    const int n = int(months.size());
    // Pay rows are read from the first of the month even when From falls later in it, whereas
    // joining and leaving dates are tested against From itself.
    const QDate first = months.front();
    const QDate end = run.in.to.addDays(1);
    const bool employeeRows = !keyIs(key, "ESI8");
    const bool returnRow = !keyIs(key, "ESI9");
    const bool joinersAndLeavers = keyIs(key, "ESI7");
    // ESI9 keeps the unrounded share in its employee rows; the other keys round each month's
    // share.
    const bool employerRoundedUp = !keyIs(key, "ESI9");
    // To counts as inside the period, and a missing date counts as outside.
    const auto inPeriod = [&](const QDate& d) { return d.isValid() && d >= run.in.from && d < end; };

    // One ordered read of the period: each employee's months, and each
    // month's sums over every employee.
    std::vector<EmployeeMonths> employees;
    std::array<MonthSums, 6> sums{};
    const db::Fragment login = shell::loginEmployees("a.PAYCODE");
    conn.each(
        "SELECT a.PAYCODE, a.MON_YEAR, a.VTDAYS, a.AMTONESI, a.VESI_AMT, a.ESI_ALLOWED, b.ACTIVE, "
        "b.DATEOFJOIN, b.LEAVINGDATE FROM " +
            run.book.payResult +
            " a, tblEmployee b WHERE a.PAYCODE = b.PAYCODE AND a.MON_YEAR >= ? AND a.MON_YEAR < ? AND " + login.sql +
            " ORDER BY a.PAYCODE, a.MON_YEAR",
        db::Params{first, end} + login.params, [&](const db::RowView& r) {
            // The month from its text, and the employee's dates once per
            // employee: date values are dear to read row by row.
            const QString month = r.text(1);
            // Counts months from the period's first, reading year and month by their places in the
            // text. With a period from October 2021, a text starting "2022-01" gives 12 + 1 - 10 =
            // 3, the fourth slot.
            const int k = (QStringView(month).left(4).toInt() - first.year()) * 12 +
                          QStringView(month).mid(5, 2).toInt() - first.month();
            // Drops months past the sixth, which the arrays have no place for.
            if (k < 0 || k >= n)
                return;
            const QString code = r.text(0);
            if (employees.empty() || employees.back().paycode != code) {
                employees.emplace_back();
                EmployeeMonths& e = employees.back();
                e.paycode = code;
                // Leaving counts only with both signs: the employee is marked inactive and the
                // leaving date lies in the period.
                const bool left = isNo(r.text(6)) && inPeriod(r.date(8));
                // Decided on the employee's first row and kept for the rest. ESI7 takes those who
                // joined or left in the period; the other keys take the active ones and those who
                // left in it, so someone who left earlier is out.
                e.inList = joinersAndLeavers ? inPeriod(r.date(7)) || left : isYes(r.text(6)) || left;
            }
            EmployeeMonths& e = employees.back();
            const double wages = r.number(3), esi = r.number(4);
            // One month with ESI allowed is enough, and later months cannot undo it. The figures
            // of the other months are stored all the same.
            if (e.inList && !e.listed)
                e.listed = isYes(r.text(5));
            // Assigned and not added, so each slot counts on one pay row for an employee and
            // month.
            e.days[size_t(k)] = r.number(2);
            e.wages[size_t(k)] = wages;
            e.esi[size_t(k)] = esi;
            const double share = terms.employerShare(wages);
            e.employer[size_t(k)] = employerRoundedUp ? roundedUp(share) : share;
            // Added whether or not the employee is listed, and with the unrounded share, because
            // the return rounds each month's sum itself.
            MonthSums& s = sums[size_t(k)];
            s.any = true;
            s.esi += esi;
            s.employer += share;
        });

    // The return's challans: the row of each month's date, From moved on by
    // whole months.
    struct Challan {
        QDate month, chequeDate;
        double amount = 0;
        QString bank, branch;
    };
    // A slot stays empty for a month without a challan, which the return must tell from a challan
    // of 0.
    std::array<std::optional<Challan>, 6> challans;
    bool anyChallan = false;
    std::optional<db::Row> company;
    if (returnRow) {
        for (int k = 0; k < n; ++k) {
            const QDate month = run.in.from.addMonths(k);
            const db::Fragment ofMonth = db::Fragment::onDay("Mon_Year", month);
            if (const auto c = conn.queryRow(
                    "SELECT ChequeDate, ChequeAmt, BankName, BranchName FROM TblEsiChallanDetails WHERE " + ofMonth.sql,
                    ofMonth.params)) {
                challans[size_t(k)] = Challan{month, c->date("ChequeDate"), c->number("ChequeAmt"), c->text("BankName"),
                                              c->text("BranchName")};
                anyChallan = true;
            }
        }
        company = conn.queryRow(
            "SELECT ESINO, COMPANYNAME, COMPANYADDRESS, EmployerName, EmployerDesignation, EmployerAddress FROM "
            "tblCompany WHERE DefaultCompany = 'Y' ORDER BY COMPANYCODE");
    }

    db::Transaction tx(conn);
    if (employeeRows) {
        conn.execute("DELETE FROM TblForm6ERData");
        QStringList columns = {"paycode"};
        // Gives M1 to M6, A1 to A6, E1 to E6 and ER1 to ER6 after the paycode. The values below
        // follow in the same order, days, wages, ESI and employer's share, and the two must be
        // changed together.
        for (const char* figure : {"M", "A", "E", "ER"}) {
            for (int k = 1; k <= 6; ++k)
                columns << QString::fromLatin1(figure) + QString::number(k);
        }
        db::BulkInsert out(conn, "TblForm6ERData", columns);
        for (const EmployeeMonths& e : employees) {
            if (!e.listed)
                continue;
            db::Params row{e.paycode};
            for (const auto* figures : {&e.days, &e.wages, &e.esi, &e.employer}) {
                for (double v : *figures)
                    row << v;
            }
            out.add(row);
        }
        out.flush();
    }
    if (returnRow) {
        // Emptied even when no new row follows, so that the return of an earlier run does not
        // remain.
        conn.execute(db::dialect::truncate("TblESIForm5ROC"));
        // No challan in the whole period leaves the return without its row.
        if (anyChallan) {
            QStringList columns;
            db::Params values;
            // Covers all six slots even for a shorter period. A month without a challan gets its
            // amount as 0 and no value for the other four columns. Names and values are added side
            // by side, since the INSERT pairs them by position.
            for (int k = 0; k < 6; ++k) {
                const QString i = QString::number(k + 1);
                const std::optional<Challan>& c = challans[size_t(k)];
                columns << "A" + i;
                values << (c ? c->amount : 0.0);
                if (!c)
                    continue;
                columns << "M" + i << "D" + i << "N" + i << "B" + i;
                // An invalid cheque date is stored as null.
                values << c->month << (c->chequeDate.isValid() ? QVariant(c->chequeDate) : QVariant()) << c->bank
                       << c->branch;
            }
            double employee = 0, employer = 0;
            for (const MonthSums& s : sums) {
                if (!s.any)
                    continue;
                // Each month is rounded before it is added, so the total can differ from rounding
                // the whole period's sum once.
                employee += roundedUp(s.esi);
                employer += roundedUp(s.employer);
            }
            columns << "EsiEmployee"
                    << "EsiEmployer";
            values << employee << employer;
            // Without a default company the row is still written, only without these columns, the
            // period's dates among them.
            if (company) {
                columns << "EmployerCode"
                        << "CompanyName"
                        << "CompanyAddress"
                        << "PeriodFrom"
                        << "PeriodTo"
                        << "Employername"
                        << "EmployerDesignation"
                        << "EmployerAddress";
                values << company->text("ESINO").left(50) << company->text("COMPANYNAME").left(50)
                       << company->text("COMPANYADDRESS").left(200) << run.in.from << run.in.to
                       << company->text("EmployerName").left(50) << company->text("EmployerDesignation").left(50)
                       << company->text("EmployerAddress").left(200);
            }
            QStringList marks;
            // One mark for each column gathered, as their number depends on the challans and the
            // company found.
            for (int i = 0; i < columns.size(); ++i)
                marks << "?";
            conn.execute("INSERT INTO TblESIForm5ROC (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                         values);
        }
    }
    tx.commit();
}

// Keys are compared whole, so ESI1 does not catch ESI10 or ESI11. The four declaration keys share
// one routine, which looks at the key again for its conditions; a key that matches no branch
// leaves the run as it was.
void ESIRep(ReportRun& run)
{
    const QString& key = run.in.key;
    if (keyIs(key, "ESI1"))
        statement(run);
    else if (keyIs(key, "ESI2"))
        returnOfContributions(run);
    else if (keyIs(key, "ESI3"))
        monthlyChallan(run);
    else if (keyIs(key, "ESI4"))
        declarationForm(run, "ESIForm1.rpt");
    else if (keyIs(key, "ESI5"))
        declarationForm(run, "ESIDeclarationForm3.rpt");
    else if (keyIs(key, "ESI10"))
        declarationForm(run, "ESIC DeclarationForm1.rpt");
    else if (keyIs(key, "ESI11"))
        declarationForm(run, "ESICForm-3.rpt");
    else if (keyIs(key, "ESI6"))
        returnForm5(run);
    else if (keyIs(key, "ESI7"))
        registerOfEmployees(run);
    else if (keyIs(key, "ESI8"))
        returnForm6(run);
    else if (keyIs(key, "ESI9"))
        registerForm7(run);
}

}  // namespace reports
