/*
 * Prepares the arrear and bonus reports: ArrearRep picks a routine by the run's key, and that
 * routine sets the template, selection, title and formula slots on the run. The arrear reports
 * first refill arrearreg with one INSERT from a SELECT; the bonus statement and payment form first
 * refill form6 from sums made in memory. Form C fills no table here. A key that matches no branch
 * leaves the run as it was.
 */
#include "reports/arrear_family.h"

#include "paybook/heads.h"
#include "payrun/schema.h"
#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "platform/ui/messages.h"
#include "reports/catalogue.h"
#include "shell/login_filters.h"

#include <QHash>
#include <QLocale>

namespace reports {

namespace {

bool setupYes(const ReportRun& run, const QString& column)
{
    // A run without a setup row counts as "no".
    return run.mrsPaySetup && run.mrsPaySetup->text(column).trimmed().compare("Y", Qt::CaseInsensitive) == 0;
}

// "{Pay_Bonus.mon_year} in Date(2020,04,01) to Date (2021,03,31)" after the
// dialog's selection.
QString bonusSelection(const ReportRun& run)
{
    const QString period = "{Pay_Bonus.mon_year} in Date(" + run.in.from.toString("yyyy,MM,dd") + ") to Date (" +
                           run.in.to.toString("yyyy,MM,dd") + ")";
    const QString& dialog = run.mstrSelectionFormula;
    // A blank dialog selection is left out, since joining it would start the formula with a bare
    // "and".
    return dialog.trimmed().isEmpty() ? period : dialog + " and " + period;
}

void arrearRegister(ReportRun& run, const char* templateName, const char* title)
{
    fillArrearRegister(run);
    companyHeading(run);
    run.setTemplate(QString::fromLatin1(templateName));
    // The title passed in opens a quoted text, as in "Rendal=' Arriear Slip ...", and the quote
    // added here closes it.
    run.mstrTitleFormula = QString::fromLatin1(title) + monthYearText(run.in.to) + "'";
}

void bonusStatement(ReportRun& run, const char* templateName, const char* title)
{
    buildBonusWages(run);
    run.mstrSelectionFormula = bonusSelection(run);
    restrictSelectionToLogin(run);
    companyHeading(run);
    run.setTemplate(QString::fromLatin1(templateName));
    run.mstrTitleFormula =
        QString::fromLatin1(title) + monthYearText(run.in.from) + " To " + monthYearText(run.in.to) + "'";
    const QDate& to = run.in.to;
    // The C locale keeps the month name English on any system: a To date in March 2021 gives
    // hk='Mar-2021'.
    run.control.setFormulas(
        1, "hk='" + QLocale::c().monthName(to.month(), QLocale::ShortFormat) + "-" + QString::number(to.year()) + "'");
    // Where the setup value is empty, the slot is still set, with nothing after the equals sign.
    run.control.setFormulas(2, "hkBonus=" + setupValue(run, "BONUS_LIMIT"));
    run.control.setFormulas(3, "SalLimit=" + setupValue(run, "BONUS_rate"));
}

void formC(ReportRun& run)
{
    // Only a Yes picks the A4 template; any other answer gives the ordinary one.
    const bool a4 = ui::msgBox("Print Report in A4 size ?", ui::Buttons::YesNo) == ui::Answer::Yes;
    run.mstrSelectionFormula = bonusSelection(run);
    restrictSelectionToLogin(run);
    companyHeading(run);
    run.setTemplate(a4 ? "BonusForm-C_A4.rpt" : "BonusForm-C.rpt");
    run.control.setFormulas(1, "ContributionFrom='" + monthYearText(run.in.from) + "'");
    run.control.setFormulas(2, "ContributionTo='" + monthYearText(run.in.to) + "'");
}

}  // namespace

QString setupValue(const ReportRun& run, const QString& column)
{
    if (!run.mrsPaySetup || run.mrsPaySetup->isNull(column))
        return {};
    return QString::number(run.mrsPaySetup->number(column), 'g', 15);
}

// Two lists, the arrear table's own columns and the earning captions, name both the INSERT's
// targets and the SELECT's sources, so they must keep the same order on both sides. pay_setup is
// joined without a condition: its row lends the captions to every arrear row, which counts on the
// table holding a single row.
void fillArrearRegister(ReportRun& run, const ArrearRegisterRules& rules)
{
    db::Connection& conn = run.conn;
    const SelectionState& sel = run.selection;
    const db::Fragment login = shell::loginEmployees("a.paycode");
    QStringList arrear;
    for (const db::Column& c : payrun::arrearTable().columns)
        arrear << c.name;
    const QStringList captions = paybook::earningCaptions();
    QStringList select;
    for (const QString& c : arrear)
        select << "a." + c;
    for (const QString& c : captions)
        select << "b." + c;
    const auto [start, end] = db::dialect::monthRange(run.in.to);
    db::Transaction tx(conn);
    conn.execute(db::dialect::truncate("arrearreg"));
    // With the rule on, the join to the pay master drops arrears of employees who have no row
    // there.
    const QString master = rules.payMasterEmployeesOnly ? ", " + run.book.payMaster + " c" : QString();
    const QString joined = rules.payMasterEmployeesOnly ? " AND a.paycode = c.PAYCODE" : QString();
    // The parameters follow the order of the marks in the text: month, employee type, login.
    conn.execute("INSERT INTO arrearreg (" + (arrear + captions).join(", ") + ") SELECT " + select.join(", ") +
                     " FROM arrear a, pay_setup b" + master + " WHERE a.mon_year >= ? AND a.mon_year < ?" + joined +
                     sel.mstrSqlEmpTypeClause.sql + " AND " + login.sql,
                 db::Params{start, end} + sel.mstrSqlEmpTypeClause.params + login.params);
    // Reimbursed heads show no arrears.
    if (!run.mstrZeroArrearReimbursable.isEmpty())
        conn.execute(run.mstrZeroArrearReimbursable);
    tx.commit();
}

void buildBonusWages(ReportRun& run, const BonusRules& rules)
{
    db::Connection& conn = run.conn;
    const SelectionState& sel = run.selection;
    const db::Fragment login = shell::loginEmployees("a.PAYCODE");
    // The upper bound is the day after To and is compared with "<", so a To of 31 March 2021
    // becomes "before 1 April" and takes in any time of day on the 31st.
    const db::Params period{run.in.from, run.in.to.addDays(1)};
    QString sql = "SELECT a.PAYCODE, a.VSALARY, a.VTDAYS FROM " + run.book.payResult + " a, " + run.book.payMaster +
                  " c WHERE a.PAYCODE = c.PAYCODE AND a.MON_YEAR >= ? AND a.MON_YEAR < ?";
    if (rules.pfMembersWithPf)
        sql += " AND c.PF_ALLOWED = 'Y' AND a.VPF_AMT > 0";
    db::Params params = period;
    // The condition and its parameter are added together, between the period's and the employee
    // type's, to keep marks and parameters in step.
    if (run.mrsPaySetup && !run.mrsPaySetup->isNull("BONUS_WAGELIMIT")) {
        sql += " AND a.VBASIC <= ?";
        params << run.mrsPaySetup->number("BONUS_WAGELIMIT");
    }
    sql += sel.mstrSqlEmpTypeClause.sql + " AND " + login.sql + " ORDER BY a.PAYCODE, a.MON_YEAR";
    params += sel.mstrSqlEmpTypeClause.params + login.params;

    // The period's basic arrears, read once and grouped by the server.
    struct Sums {
        double wages = 0, days = 0;
    };
    QHash<QString, Sums> arrears;
    if (setupYes(run, "BONUS_ARRIER")) {
        conn.each(
            "SELECT paycode, SUM(arrearbasic_amt), SUM(paiddays) FROM arrear WHERE mon_year >= ? AND "
            "mon_year < ? GROUP BY paycode",
            period, [&](const db::RowView& r) {
                // Codes are trimmed and upper-cased here because keep() looks them up in that
                // form.
                arrears[r.text(0).trimmed().toUpper()] = {r.number(1), r.number(2)};
            });
    }

    // The sums in memory first, then one short write.
    std::vector<db::Params> rows;
    QString code;
    Sums sums;
    // Closes one employee: adds the period's arrears once to the summed months and stores the row.
    // It runs only for codes met in the pay rows, so an employee with arrears alone gets no row.
    const auto keep = [&] {
        const auto found = arrears.find(code.toUpper());
        if (found != arrears.end()) {
            sums.wages += found->wages;
            sums.days += found->days;
        }
        rows.push_back({code, sums.wages, sums.days});
    };
    // Relies on the rows being sorted by code. Given A 100 for 26 days, A 110 for 25 and B 90 for
    // 20, the change to B stores A with 210 and 51 and starts again from zero.
    conn.each(sql, params, [&](const db::RowView& r) {
        const QString rowCode = r.text(0).trimmed();
        if (!code.isEmpty() && rowCode.compare(code, Qt::CaseInsensitive) != 0) {
            keep();
            sums = {};
        }
        code = rowCode;
        sums.wages += r.number(1);
        sums.days += r.number(2);
    });
    // The last employee has no following row to close it; an empty code means that nothing was
    // read, and form6 is then left empty.
    if (!code.isEmpty())
        keep();

    db::Transaction tx(conn);
    conn.execute(db::dialect::truncate("form6"));
    db::BulkInsert out(conn, "form6", {"paycode", "AMTONPF", "vpre"});
    for (const db::Params& row : rows)
        out.add(row);
    out.flush();
    tx.commit();
}

void ArrearRep(ReportRun& run)
{
    const QString& key = run.in.key;
    if (keyIs(key, "ArrearRep1"))
        arrearRegister(run, "Arrearslip.rpt", "Rendal=' Arriear Slip Paid in the Month of ");
    else if (keyIs(key, "ArrearRep2"))
        arrearRegister(run, "Arrearreg.rpt", "Rendal=' Arriear Register Paid in the Month of ");
    else if (keyIs(key, "ArrearRep3"))
        bonusStatement(run, "BonusStatement.rpt", "Header=' Bonus Statement from ");
    else if (keyIs(key, "ArrearRep4"))
        bonusStatement(run, "bonuspayment.rpt", "Header=' Bonus Payment Form  from ");
    else if (keyIs(key, "ArrearRep5"))
        formC(run);
}

}  // namespace reports
