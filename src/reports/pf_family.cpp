/*
 * Produces the PF reports. PFRep sends PF7 to monthlyChallan and PF9 to form12A, which work out
 * their totals here and pass them through numbered formula slots; the keys of kStatementKeys go to
 * statement, which relies on a selection formula and, for PF2, on form6 as filled by buildForm6.
 * The challan and Form 12A share periodRows, addRow, charges and sendTotals, so a change there
 * shows in both. They also share the hand-over: the challan stores its cheque texts in it and Form
 * 12A prints them, so the challan has to run first.
 */
#include "reports/pf_family.h"

#include "platform/db/dialect.h"
#include "platform/db/statement.h"
#include "platform/report/lexer.h"
#include "platform/ui/messages.h"
#include "reports/catalogue.h"
#include "reports/hand_over.h"
#include "shell/helpers.h"
#include "shell/login_filters.h"

#include <QLocale>
#include <algorithm>
#include <map>

namespace reports {

namespace {

double rounded(double x)
{
    return shell::RoundOnServer(x, 0);
}

// The selection of a key: the dialog's text S with the key's conditions
// appended, or the conditions alone when S is empty.
struct Selection {
    QString s;
    bool present() const { return !s.trimmed().isEmpty(); }
};

QString statementSelection(const ReportRun& run)
{
    const Selection sel{run.mstrSelectionFormula};
    const RunInputs& in = run.in;
    // Outside the first pay book the table names carry a trailing d, as in PAY_RESULTd.
    const QString d = in.firstPayBook ? "" : "d";
    const QString result = "PAY_RESULT" + d, master = "PAY_MASTER" + d, masterLower = "PAY_master" + d;
    const QString type = empTypeFormula(run.selection.empTypeLetter, in.firstPayBook);
    const QString& s = sel.s;
    const bool p = sel.present();
    const QString& key = in.key;

    if (keyIs(key, "PF1"))
        return p ? s + " And {PAY_TEMP.VPF_AMT}>0" : "{PAY_TEMP.VPF_AMT}>0";
    // No type condition is added here: buildForm6 has already applied it to the rows of form6.
    if (keyIs(key, "PF2")) {
        const QString tail = "{form6.VPF_AMT} > 0 AND {form6.MON_YEAR} in Date(" + formulaDateRange(in);
        return p ? s + " and " + tail : tail;
    }
    if (keyIs(key, "PF3")) {
        const QString tail =
            "{" + result + ".VPF_AMT} > 0 AND {" + result + ".MON_YEAR} in Date(" + formulaDateRange(in);
        if (type.isEmpty())
            return p ? s + " and " + tail : " " + tail;
        return p ? s + " AND " + type + " and " + tail : type + " AND " + tail;
    }
    if (keyIs(key, "PF4")) {
        const QString tail = "{" + master +
                             ".PF_ALLOWED}='Y' AND {tblemployee.active}='Y' and {tblemployee.dateofjoin} in Date(" +
                             formulaDateRange(in);
        if (type.isEmpty())
            return p ? s + "and  " + tail : " " + tail;
        return p ? s + "and " + type + " AND " + tail : type + " AND " + tail;
    }
    if (keyIs(key, "PF5")) {
        const QString allowed = "{" + master + ".PF_ALLOWED}='Y' AND";
        const QString left = "{tblemployee.leavingdate} in Date(" + formulaDateRange(in);
        if (type.isEmpty())
            return p ? s + "and  " + allowed + " " + left : " " + allowed + "  " + left;
        return p ? s + "and " + type + " AND " + allowed + " " + left : type + " AND " + allowed + " " + left;
    }
    const QString allowed = "{" + masterLower + ".Pf_allowed} = 'Y'";
    if (keyIs(key, "PF10"))
        return p ? s + " And " + allowed + " " : allowed;
    if (keyIs(key, "PF11"))
        return p ? s + " And " + allowed : allowed;
    // PF12
    const QString joined = allowed + " AND {tblemployee.DateOfJoin} in Date(" + formulaDateRange(in);
    return p ? s + " And " + joined : joined;
}

struct StatementKey {
    const char* key;
    const char* templateName;
};

// A new entry also needs a branch in statementSelection, which treats a key it does not know as
// PF12.
const StatementKey kStatementKeys[] = {
    {"PF1", "PFStatement.rpt"}, {"PF2", "PFReturnForm6A.rpt"}, {"PF3", "PFReturnForm3A.rpt"}, {"PF4", "PFForm5.rpt"},
    {"PF5", "PFForm10.rpt"},    {"PF10", "PFform-2.rpt"},      {"PF11", "PFFORM11.rpt"},      {"PF12", "PFElgReg.rpt"},
};

QString statementTitle(const RunInputs& in)
{
    const QString& key = in.key;
    if (keyIs(key, "PF1"))
        return "Rendal=' PF Statement For the Month of " + monthYearText(in.to) + "'";
    if (keyIs(key, "PF2"))
        return "hk=' " + monthYearText(in.from) + " to " + monthYearText(in.to) + "'";
    if (keyIs(key, "PF3"))
        return "hk=' Contribution Card for the currency period of    " + monthYearText(in.from) + "    to    " +
               monthYearText(in.to) + "'";
    if (keyIn(key, {"PF4", "PF5"}))
        return "hk='" + monthYearText(in.to) + "'";
    if (keyIs(key, "PF10"))
        return "Rendal='FORM - 2 (REVISED)'";
    return {};
}

// The statement and the returns.
void statement(ReportRun& run, const StatementKey& k)
{
    companyHeading(run);
    run.setTemplate(QString::fromLatin1(k.templateName));
    run.mstrTitleFormula = statementTitle(run.in);
    if (keyIn(run.in.key, {"PF1", "PF10"}))
        run.control.setFormulas(1, QString());
    if (keyIs(run.in.key, "PF2"))
        buildForm6(run);
    // Replaces the dialog's text with the key's full selection, so the login's restriction below
    // has to come after it.
    run.mstrSelectionFormula = statementSelection(run);
    // PF1 reads pay_temp, which the fill kept to the login's employees, and
    // PF2 form6, built so; the others read the pay and master tables.
    if (!keyIn(run.in.key, {"PF1", "PF2"}))
        restrictSelectionToLogin(run);
}

// ---- the monthly challan and Form 12A

struct Totals {
    // n counts rows with PF deducted; the doubles add up the pay columns unrounded, and rounding
    // waits until sendTotals.
    int n = 0;
    double w = 0, wf = 0, e = 0, f = 0, p = 0;
    double edliWages = 0;
};

struct Establishment {
    QString name, address, pfNumber;
};

// Adds a row without clearing the table, so callers empty it first. Name and address are cut to 50
// and 150 characters; the number is trimmed but not cut.
void writeEstablishment(db::Connection& conn, const Establishment& e)
{
    conn.execute("INSERT INTO TblCompanyNameForPF (CompanyName, CompanyAddress, CompanyPFNumber) VALUES (?, ?, ?)",
                 {e.name.left(50), e.address.left(150), e.pfNumber.trimmed()});
}

// Writes the default company, or says there is none.
void writeDefaultCompany(db::Connection& conn)
{
    // Should several companies be marked as default, the lowest COMPANYCODE wins.
    const std::optional<db::Row> company = conn.queryRow(
        "SELECT COMPANYNAME, COMPANYADDRESS, PFNO FROM tblCompany WHERE DefaultCompany = 'Y' ORDER BY COMPANYCODE");
    if (!company) {
        ui::msgBox("No Default Company Found", ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    writeEstablishment(conn, {company->text("COMPANYNAME"), company->text("COMPANYADDRESS"), company->text("PFNO")});
}

// The period's pay rows of the selection, the type and the login, joined to
// their company: " FROM ... WHERE ..." and its values.
struct PeriodRows {
    QString fromWhere;
    db::Params params;
};

PeriodRows periodRows(const ReportRun& run)
{
    const SelectionState& sel = run.selection;
    const db::Fragment login = shell::loginEmployees("a.PAYCODE");
    PeriodRows rows;
    // These are inner joins: a pay row whose employee has no pay master row or no company drops
    // out.
    rows.fromWhere = " FROM " + run.book.payResult + " a, tblEmployee b, " + run.book.payMaster +
                     " c, tblCompany d WHERE a.PAYCODE = b.PAYCODE AND b.PAYCODE = c.PAYCODE AND "
                     "b.COMPANYCODE = d.COMPANYCODE AND a.MON_YEAR >= ? AND a.MON_YEAR < ?" +
                     sel.mstrSqlEmpTypeClause.sql + sel.gstrPaySqlFilter.sql + " AND " + login.sql;
    // The end is exclusive: for 01/04/2021 to 30/04/2021 the rows run from 1 April to before 1
    // May, so a time of day on the 30th still counts. The values must stay in the order of the
    // marks in fromWhere.
    rows.params = db::Params{run.in.from, run.in.to.addDays(1)} + sel.mstrSqlEmpTypeClause.params +
                  sel.gstrPaySqlFilter.params + login.params;
    return rows;
}

// Adds the period's rows to the totals; the EDLI wages are each member's
// PF wages up to the ceiling. A subscriber is a row with PF deducted: a row
// without (no member, or nothing earned) adds nothing.
void addRow(Totals& t, const db::RowView& r, double ceiling)
{
    const double wages = r.number("AMTONPF");
    if (r.number("VPF_AMT") > 0)
        ++t.n;
    t.w += wages;
    t.wf += r.number("AMTONFPF");
    t.e += r.number("VEPF_AMT");
    t.f += r.number("VFPF_AMT");
    t.p += r.number("VPF_AMT");
    // Capped row by row, which the total could not reproduce: with a ceiling of 15000, wages of
    // 20000 and 12000 add 15000 and 12000. A ceiling of zero means no cap.
    t.edliWages += ceiling > 0 ? std::min(wages, ceiling) : wages;
}

// addRow reads these by column name, so the two must change together.
const char* const kAmountColumns = "a.AMTONPF, a.AMTONFPF, a.VPF_AMT, a.VEPF_AMT, a.VFPF_AMT";

PfCharges charges(const ReportRun& run, const Totals& t, PfChargeRule rule)
{
    return pfCharges(t.w, t.edliWages, run.setupNumber("pfac21"), run.setupNumber("pfac02"), run.setupNumber("pfac22"),
                     rule);
}

// Slots 1 to 8 and 10, alike in both keys.
void sendTotals(ReportRun& run, const Totals& t, const PfCharges& c)
{
    report::ReportControl& rc = run.control;
    // The parts are rounded before they are added, so the amount in words matches the printed
    // figures: 100.4, 200.4 and 300.4 give 100 + 200 + 300 = 600, where rounding the sum would
    // give 601. Slot 9 is not set here.
    const double e = rounded(t.e), f = rounded(t.f), p = rounded(t.p);
    rc.setFormulas(1, "totemp=" + QString::number(t.n));
    rc.setFormulas(2, "totepf=" + plainAmount(e));
    rc.setFormulas(3, "totfpf=" + plainAmount(f));
    rc.setFormulas(4, "totpf=" + plainAmount(p));
    rc.setFormulas(5, "amtonpf=" + plainAmount(rounded(t.w)));
    rc.setFormulas(6, "pfac21=" + plainAmount(c.ac21));
    rc.setFormulas(7, "pfac02=" + plainAmount(c.ac02));
    rc.setFormulas(8, "pfac22=" + plainAmount(c.ac22));
    const double total = e + f + p + c.ac21 + c.ac02 + c.ac22;
    rc.setFormulas(10, "amt2=" + report::formulaText(shell::AmountInWords(total)));
}

void monthlyChallan(ReportRun& run)
{
    db::Connection& conn = run.conn;
    run.mstrSelectionFormula.clear();
    run.setTemplate("pfmonthlychallan.rpt");
    run.mstrTitleFormula = "hk=' " + monthYearText(run.in.from) + "'";

    const PeriodRows rows = periodRows(run);
    const double ceiling = run.setupNumber("PFLIMIT");
    Totals t;
    std::optional<Establishment> first;
    conn.each(QStringLiteral("SELECT ") + kAmountColumns + ", d.COMPANYNAME, d.COMPANYADDRESS, d.PFNO" +
                  rows.fromWhere + " ORDER BY a.PAYCODE, a.MON_YEAR",
              rows.params, [&](const db::RowView& r) {
                  if (!first)
                      first = Establishment{r.text("COMPANYNAME"), r.text("COMPANYADDRESS"), r.text("PFNO")};
                  addRow(t, r, ceiling);
              });
    if (first) {
        conn.execute("DELETE FROM TblCompanyNameForPF");
        writeDefaultCompany(conn);
        conn.execute(db::dialect::truncate("pay_summary"));
    }
    const PfCharges c = charges(run, t, PfChargeRule::Challan);
    sendTotals(run, t, c);

    report::ReportControl& rc = run.control;
    // The challan is looked up by the From date itself, so From must be the day its Mon_Year is
    // stored under.
    const db::Fragment ofMonth = db::Fragment::onDay("Mon_Year", run.in.from);
    const std::optional<db::Row> paid =
        conn.queryRow("SELECT * FROM TblPfChallanDetails WHERE " + ofMonth.sql, ofMonth.params);
    // Kept in variables because each text is used twice, in its slot and in the hand-over. The
    // empty texts also replace the cheque of an earlier run when this month has no challan.
    QString amount = "Cheqamt=''", dated = "CheqDate=''";
    if (paid) {
        rc.setFormulas(11, "PFBank=" + report::formulaText(paid->text("PfBankName")));
        rc.setFormulas(12, "Bank=" + report::formulaText(paid->text("BankName")));
        rc.setFormulas(13, "Branch=" + report::formulaText(paid->text("BranchName")));
        // Padded with zeros to 13 characters: 12345.5 becomes 0000012345.50.
        amount = "Cheqamt='" + QString("%1").arg(paid->number("ChequeAmt"), 13, 'f', 2, u'0') + "'";
        dated = "CheqDate='" + paid->date("ChequeDate").toString("dd/MM/yyyy") + "'";
        rc.setFormulas(16, "CheqNo=" + report::formulaText(paid->text("ChequeNo")));
        rc.setFormulas(17, "Depositor=" + report::formulaText(paid->text("Depositor")));
    } else {
        rc.setFormulas(11, "PFBank=''");
        rc.setFormulas(12, "Bank=''");
        rc.setFormulas(13, "Branch=''");
        rc.setFormulas(16, "CheqNo=''");
        rc.setFormulas(17, "Depositor=''");
    }
    rc.setFormulas(14, amount);
    rc.setFormulas(15, dated);
    // Form 12A prints the cheque of the latest challan of the program's run.
    challanHandOver().chequeAmt = amount;
    challanHandOver().chequeDate = dated;
    rc.setFormulas(
        18, "formonth='" + QLocale::c().monthName(run.in.to.month()) + "-" + QString::number(run.in.to.year()) + "'");
    rc.setFormulas(19, "AmtOnPf2='" + plainAmount(t.wf) + "'");

    // The establishment printed is the first member's company, in paycode
    // order, whatever the default company.
    conn.execute("DELETE FROM TblCompanyNameForPF");
    // With no pay rows an empty establishment is written, so the table ends with one row in either
    // case.
    writeEstablishment(conn, first.value_or(Establishment{}));
    run.mstrSortField1.clear();
    run.mstrSortField2.clear();
}

// PF members who joined (active) or left in the period, of the login's
// employees.
int membersCount(const ReportRun& run, const QString& condition)
{
    const db::Fragment login = shell::loginEmployees("a.PAYCODE");
    // The date range attaches to the end of the condition, so the date column must be its last
    // word, as in b.ACTIVE = 'Y' AND b.DATEOFJOIN.
    const db::Fragment period = db::Fragment::inDays(condition, run.in.from, run.in.to);
    return run.conn
        .scalar("SELECT COUNT(*) FROM " + run.book.payMaster +
                    " a, tblEmployee b WHERE a.PAYCODE = b.PAYCODE AND a.PF_ALLOWED = 'Y' AND " + period.sql + " AND " +
                    login.sql,
                period.params + login.params)
        .toInt();
}

void form12A(ReportRun& run)
{
    db::Connection& conn = run.conn;
    const PeriodRows rows = periodRows(run);
    std::vector<Establishment> companies;
    // DISTINCT compares name, address and PF number together, so companies alike in these count as
    // one. A single company prints itself; none or several fall back to the default company.
    conn.each("SELECT DISTINCT d.COMPANYNAME, d.COMPANYADDRESS, d.PFNO" + rows.fromWhere, rows.params,
              [&](const db::RowView& r) {
                  companies.push_back({r.text("COMPANYNAME"), r.text("COMPANYADDRESS"), r.text("PFNO")});
              });
    conn.execute("DELETE FROM TblCompanyNameForPF");
    if (companies.size() == 1)
        writeEstablishment(conn, companies.front());
    else
        writeDefaultCompany(conn);

    run.mstrSelectionFormula.clear();
    run.setTemplate("pfForm12A.rpt");
    run.mstrTitleFormula = "hk=' " + monthYearText(run.in.from) + "'";

    const double ceiling = run.setupNumber("PFLIMIT");
    Totals t;
    // Rows without PF deducted are left out by the query, so here n equals the number of rows
    // read, and the wages of such rows do not enter the charges.
    conn.each(QStringLiteral("SELECT ") + kAmountColumns + rows.fromWhere + " AND a.VPF_AMT > 0", rows.params,
              [&](const db::RowView& r) { addRow(t, r, ceiling); });
    if (t.n > 0)
        conn.execute(db::dialect::truncate("pay_summary"));
    const PfCharges c = charges(run, t, PfChargeRule::Form12A);
    sendTotals(run, t, c);

    // Used twice: printed in slot 12 and taken from n in slot 16, where 50 subscribers and 3
    // joiners give 47.
    const int joined = membersCount(run, "b.ACTIVE = 'Y' AND b.DATEOFJOIN");
    const int left = membersCount(run, "b.LEAVINGDATE");
    // toBank and depositor are bare texts that become formulas below, while chequeAmt and
    // chequeDate hold whole formulas such as Cheqamt='0000012345.50' and are passed as they are.
    const ChallanHandOver& challan = challanHandOver();
    report::ReportControl& rc = run.control;
    rc.setFormulas(11, "PFBank=" + report::formulaText(challan.toBank));
    // The member counts print under their own labels in the template.
    rc.setFormulas(12, "Bank='" + QString::number(joined) + "'");
    rc.setFormulas(13, "Branch='" + QString::number(left) + "'");
    rc.setFormulas(14, challan.chequeAmt);
    rc.setFormulas(15, challan.chequeDate);
    // A leaver pays in his last month, so N counts him already: the members
    // at the start are N less the joiners (and at the end, which the form
    // works out, N less the leavers).
    rc.setFormulas(16, "CheqNo='" + QString::number(t.n - joined) + "'");
    rc.setFormulas(17, "Depositor=" + report::formulaText(challan.depositor));
    rc.setFormulas(
        18, "formonth='" + QLocale::c().monthName(run.in.to.month()) + "-" + QString::number(run.in.to.year()) + "'");
    // Unlike the challan's AmtOnPf2, this goes unquoted and with two fixed decimals: 5000 is sent
    // as 5000.00.
    rc.setFormulas(19, "amtonfpf= " + QString::number(t.wf, 'f', 2) + " ");
    run.mstrSortField1.clear();
    run.mstrSortField2.clear();
}

}  // namespace

// Starts inside an open bracket, so callers must end their text with "in Date(". April 2021 gives
// 2021,04,01) to Date (2021,04,30).
QString formulaDateRange(const RunInputs& in)
{
    return in.from.toString("yyyy,MM,dd") + ") to Date (" + in.to.toString("yyyy,MM,dd") + ")";
}

QString plainAmount(double v)
{
    QString t = QString::number(v, 'f', 2);
    // Stops at the point, so 1200.00 loses its decimals but keeps 1200; 1250.50 becomes 1250.5. A
    // tiny negative such as -0.001 is formatted as -0.00, trimmed to -0 and returned as 0.
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t == "-0" ? "0" : t;
}

double roundedUp(double x)
{
    const double r = shell::RoundOnServer(x, 0);
    // Anything above its nearest whole number goes up one: 10.2 rounds to 10 and becomes 11, 10.7
    // rounds to 11 and stays there, 10 stays 10.
    return x - r > 0 ? r + 1 : r;
}

PfCharges pfCharges(double wages, double edliWages, double rate21, double rate02, double rate22, PfChargeRule rule)
{
    PfCharges c;
    c.ac21 = roundedUp(edliWages * rate21 / 100);
    // The rule decides the rounding: 1234.2 is 1234 on the challan and 1235 on Form 12A.
    c.ac02 = rule == PfChargeRule::Challan ? rounded(wages * rate02 / 100) : roundedUp(wages * rate02 / 100);
    // No EDLI administration charge is due where the office sets no rate.
    if (rate22 == 0)
        return c;
    const double x = wages * rate22 / 100;
    const double r = rounded(x);
    // The lowest amount is 2: 1.2 gives 2, while 11.4 is rounded up to 12.
    const double minimum = r < 2 ? 2 : roundedUp(x);
    // Form 12A takes that amount as it is. The challan halves it when ac21 is zero, 12 giving 6,
    // and otherwise applies a floor of 200: 150.3 becomes 200 and 250.3 becomes 251.
    if (rule == PfChargeRule::Form12A)
        c.ac22 = minimum;
    else if (c.ac21 == 0)
        c.ac22 = rounded(minimum / 2);
    else
        c.ac22 = r < 200 ? 200 : roundedUp(x);
    return c;
}

// Adds up a member's pay rows of the period into one form6 row and, if the rules ask for it, the
// arrears too. Three months with 10000 in AMTONPF and an arrear of 2000 give one row with 32000.
void buildForm6(ReportRun& run, const Form6Rules& rules)
{
    db::Connection& conn = run.conn;
    const SelectionState& sel = run.selection;
    const db::Fragment login = shell::loginEmployees("a.PAYCODE");
    const QString sql =
        "SELECT a.PAYCODE, a.MON_YEAR, a.AMTONPF, a.AMTONVPF, a.VPF_AMT, a.VVPF_AMT, a.VEPF_AMT, a.VFPF_AMT, "
        "a.VPRE FROM " +
        run.book.payResult + " a, tblEmployee b, " + run.book.payMaster +
        " c WHERE a.PAYCODE = b.PAYCODE AND b.PAYCODE = c.PAYCODE AND a.VPF_AMT > 0 AND a.MON_YEAR >= ? AND "
        "a.MON_YEAR < ?" +
        (rules.pfMembersOnly ? " AND c.PF_ALLOWED = 'Y'" : "") + sel.gstrPaySqlFilter.sql +
        sel.mstrSqlEmpTypeClause.sql + " AND " + login.sql + " ORDER BY a.PAYCODE, a.MON_YEAR";
    // Filter before type, the reverse of periodRows: the order of the values has to follow the
    // order of the clauses in this statement.
    const db::Params params = db::Params{run.in.from, run.in.to.addDays(1)} + sel.gstrPaySqlFilter.params +
                              sel.mstrSqlEmpTypeClause.params + login.params;

    // The sums in memory first, then one short write: the read never waits
    // on a transaction of its own rows' table.
    constexpr int kSums = 7;
    struct Member {
        QString code;
        QVariant last;  // read as a date once per employee
        double sums[kSums] = {};
    };
    std::vector<Member> members;
    conn.each(sql, params, [&](const db::RowView& r) {
        const QString rowCode = r.text(0);
        // Comparing with the last member works because the rows are ordered by paycode; the
        // further order by month makes last end on the latest month.
        if (members.empty() || rowCode != members.back().code)
            members.push_back({rowCode, {}, {}});
        Member& m = members.back();
        m.last = r.value(1);
        // Column 2 is a.AMTONPF and column 8 is a.VPRE, so the seven sums follow the select list;
        // a column added in between shifts them.
        for (int i = 0; i < kSums; ++i)
            m.sums[i] += r.number(2 + i);
    });
    if (rules.withArrears && !members.empty()) {
        // The period's arrears of each member, in the sums' order: wages, VPF
        // wages, PF, VPF, EPF, FPF, days; the month becomes the last arrear's.
        std::map<QString, size_t> at;
        for (size_t i = 0; i < members.size(); ++i)
            at[members[i].code.trimmed().toUpper()] = i;
        const db::Fragment arrearLogin = shell::loginEmployees("paycode");
        conn.each(
            "SELECT paycode, mon_year, arrearpfonamt, ARREARVPFONAMT, arrearpf, arrearvpf, ARREAREPF_AMT, "
            "ARREARFPF_AMT, PAIDDAYS FROM arrear WHERE mon_year >= ? AND mon_year < ? AND " +
                arrearLogin.sql + " ORDER BY paycode, mon_year",
            db::Params{run.in.from, run.in.to.addDays(1)} + arrearLogin.params, [&](const db::RowView& r) {
                const auto found = at.find(r.text(0).trimmed().toUpper());
                // An employee with arrears but no pay row selected above gets no form6 row.
                if (found == at.end())
                    return;
                Member& m = members[found->second];
                m.last = r.value(1);
                for (int i = 0; i < kSums; ++i)
                    m.sums[i] += r.number(2 + i);
            });
    }

    db::Transaction tx(conn);
    conn.execute(db::dialect::truncate("form6"));
    db::BulkInsert out(
        conn, "form6",
        {"paycode", "mon_year", "AMTONPF", "AMTONVPF", "vpf_amt", "VVPF_AMT", "VEPF_AMT", "VFPF_AMT", "vpre"});
    for (const Member& m : members) {
        db::Params row{m.code, db::toDate(m.last)};
        for (double s : m.sums)
            row << s;
        out.add(row);
    }
    out.flush();
    tx.commit();
}

// PF7 and PF9 are tried first, since they are not in kStatementKeys. A key found in neither place
// leaves the run as it was.
void PFRep(ReportRun& run)
{
    const QString& key = run.in.key;
    if (keyIs(key, "PF7")) {
        monthlyChallan(run);
        return;
    }
    if (keyIs(key, "PF9")) {
        form12A(run);
        return;
    }
    for (const StatementKey& k : kStatementKeys) {
        if (keyIs(key, k.key)) {
            statement(run, k);
            return;
        }
    }
    // PF6 and PF8 have no report: the pipeline says so.
}

}  // namespace reports
