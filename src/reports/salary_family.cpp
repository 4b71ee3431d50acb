/*
 * Prepares the salary registers, slips, statements and summaries for the report control. SalaryRep
 * fills the company heading, finds the key's row in a table and sets the template and title from
 * it; one register asks for the paper size instead. The two summary keys also rebuild pay_summary
 * from the pay rows of the period, one row per department or section, and pass the PF and ESI
 * totals on as formulas. The summary reads its rows sorted by group and writes a group when the
 * next one begins, so the sort order and the order of the column lists must stay in step with the
 * code.
 */
#include "reports/salary_family.h"

#include "paybook/heads.h"
#include "platform/db/statement.h"
#include "platform/report/lexer.h"
#include "platform/ui/messages.h"
#include "reports/catalogue.h"
#include "reports/hand_over.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/login_filters.h"
#include "shell/main_state.h"

#include <QLocale>
#include <cmath>

namespace reports {

namespace {

// One row of the key table. A template entry that is left out is null, which SalaryRep takes as
// "one template for every report type".
struct SalaryKey {
    const char* key;
    // Standard / Department Wise / Section Wise; one name serves every type.
    const char* templates[3];
    // Where a month follows, the text opens a quote that SalaryRep closes after the month; a None
    // title must bring its own closing quote.
    const char* title;  // prefix; the month follows unless noMonth
    // Full and Short name the month of the To date, as "March 2021" or "Mar 2021"; From names the
    // From date's month in full.
    enum Month { Full, Short, None, From } month;
    // Formula text for slot 1; an empty string leaves the slot alone.
    const char* slot1;
};

// Salary4 with a To date in March 2021 gives "Rendal=' Salary Statement by Cheque For the Month of
// March 2021'". Salary1 has no row, because its template depends on an answer from the operator.
const SalaryKey kKeys[] = {
    {"SalaryReg2",
     {"SalaryWagesRegister.rpt"},
     "Rendal='Payment of Wages Register For the Month of ",
     SalaryKey::Full,
     ""},
    {"SalaryReg3", {"SALREGA4Format2.rpt"}, "Rendal=' Salary Register For the Month of ", SalaryKey::Full, ""},
    {"SalaryReg4", {"SalRegA3format3.rpt"}, "Rendal=' Salary Register For the Month of ", SalaryKey::Full, ""},
    {"Salary2",
     {"salaryslip.rpt", "salaryslipdeptwise.rpt", "salaryslipSectionwise.rpt"},
     "Rendal=' Salary Slip For the Month of ",
     SalaryKey::Full,
     ""},
    {"Salary12", {"salaryslipFormat2.rpt"}, "Rendal=' Salary Slip For the Month of ", SalaryKey::Full, ""},
    {"Salary13", {"salaryslipF2.rpt"}, "Rendal=' ", SalaryKey::Short, ""},
    {"Salary10",
     {"hindisalaryslip.rpt", "hindisalaryslipdeptwise.rpt", "hindisalaryslipsectionwise.rpt"},
     "Rendal=' Salary Slip For the Month of ",
     SalaryKey::Full,
     ""},
    {"Salary11",
     {"empsum.RPT", "empsumdeptwise.RPT", "empsumsectionwise.RPT"},
     "Rendal=' Salary summary - Employee wise For the Month of ",
     SalaryKey::Full,
     ""},
    {"Salary4",
     {"salrega4.rpt"},
     "Rendal=' Salary Statement by Cheque For the Month of ",
     SalaryKey::Full,
     "hbank='Bank A/c No'"},
    {"Salary5", {"salrega4.rpt"}, "Rendal=' Salary Statement by Cash For the Month of ", SalaryKey::Full, "hbank=''"},
    {"Salary6",
     {"salrega4.rpt"},
     "Rendal=' Bank Salary Statement For the Month of ",
     SalaryKey::Full,
     "hbank='Bank A/c No'"},
    {"Salary7", {"salrega4.rpt"}, "Rendal=' Non Bank Salary Statement For the Month of ", SalaryKey::Full, "hbank=''"},
    {"Salary8", {"empreimb.rpt"}, "Rendal=' Reimbursment Statement'", SalaryKey::None, "hbank='Bank A/c No'"},
    {"Salary9", {"OtReport.rpt"}, "Rendal='OtReport'", SalaryKey::None, "hbank='Bank A/c No'"},
    {"Salary31", {"summary.rpt"}, "hk=' ", SalaryKey::From, ""},
    {"Salary32", {"SUMMARYSectionWise.RPT"}, "hk=' ", SalaryKey::From, ""},
};

// The C locale keeps the month names English whatever the machine's language.
QString monthText(const QDate& d, bool full)
{
    const QLocale c = QLocale::c();
    return (full ? c.monthName(d.month()) : c.monthName(d.month(), QLocale::ShortFormat)) + " " +
           QString::number(d.year());
}

// The pay_summary columns summed straight from the pay row of the same
// meaning, in the table's order: (summary column, pay column).
const std::vector<std::pair<QString, QString>>& summedColumns()
{
    // Built once, on first use. The position in this list is also the index into Group::sums and
    // fixes the place of the values in the insert, so a new column goes in here and nowhere else.
    static const std::vector<std::pair<QString, QString>> columns = [] {
        std::vector<std::pair<QString, QString>> c;
        for (const char* m : {"VSALARY", "VPF_AMT", "VVPF_AMT", "VHRA_AMT", "VMED_AMT", "VCONV_AMT", "VESI_AMT"})
            c.emplace_back(m, m);
        // The one pair whose two names differ: the pay row has no V in front of this column.
        c.emplace_back("VPROF_TAX_AMT", "PROF_TAX_AMT");
        c.emplace_back("VTDS_AMT", "VTDS_AMT");
        for (int k = 1; k <= 10; ++k)
            c.emplace_back(paybook::deductionHead(k).amount, paybook::deductionHead(k).amount);
        for (int k = 1; k <= 10; ++k)
            c.emplace_back(paybook::earningHead(k).amount, paybook::earningHead(k).amount);
        c.emplace_back("VDA_AMT", "VDA_AMT");
        return c;
    }();
    return columns;
}

// Kept apart from the first list because the member counts stand between the two in the insert.
const std::vector<std::pair<QString, QString>>& laterSummedColumns()
{
    static const std::vector<std::pair<QString, QString>> columns = {
        {"VADVANCE", "VADVANCE"}, {"VFINE", "VFINE"},       {"VOT_AMT", "VOT_AMT"},
        {"VEPF_AMT", "VEPF_AMT"}, {"VFPF_AMT", "VFPF_AMT"}, {"amtonPF", "AMTONPF"},
    };
    return columns;
}

// Running figures of the department or section being read; they start from zero for each new code.
struct Group {
    QString code;
    std::vector<double> sums;       // summedColumns()
    std::vector<double> laterSums;  // laterSummedColumns()
    double amtOnEsi = 0, esiEmployer = 0, bonus = 0, encashAmount = 0, amtOnEpf = 0, amtOnFpf = 0;
    // encashDays is rounded after each row, so two rows of 0.5 days leave 0 (0.5 goes to 0 both
    // times), while 1 and then 0.5 gives 2.
    int total = 0, esiMembers = 0, pfAbove = 0, pfWithin = 0, encashDays = 0;
};

}  // namespace

// Pads with zeros to ten characters, the point and decimals included: 1234.5 becomes "0001234.50".
// A longer number is not cut.
QString summaryAmount(double value)
{
    return QStringLiteral("%1").arg(value, 10, 'f', 2, QLatin1Char('0'));
}

// Empties and refills pay_summary in a single pass over the sorted pay rows, and returns the
// totals over all groups that the report shows as formulas. By section only rows with a PF
// deduction are read, so the employee count and the amounts there cover those rows alone.
SummaryTotals buildPaySummary(ReportRun& run, bool bySection, const SummaryRules& rules)
{
    // The employee type clause goes into two statements. In both, c is the pay master, but a is
    // the pay result here and tblEmployee in the arrears query, so a condition in it must hold for
    // both meanings.
    const SelectionState& sel = run.selection;
    const QString groupColumn = bySection ? QStringLiteral("DivisionCode") : QStringLiteral("DEPARTMENTCODE");
    const db::Fragment login = shell::loginEmployees("a.PAYCODE");
    const db::Fragment months = db::Fragment::inDays("a.MON_YEAR", run.in.from, run.in.to);
    QString sql = "SELECT a.*, b." + groupColumn + " AS GroupCode FROM " + run.book.payResult + " a, tblEmployee b, " +
                  run.book.payMaster + " c WHERE a.PAYCODE = b.PAYCODE" + (bySection ? " AND a.VPF_AMT > 0" : "") +
                  " AND b.PAYCODE = c.PAYCODE AND " + months.sql + sel.mstrSqlEmpTypeClause.sql +
                  sel.gstrPaySqlFilter.sql + " AND " + login.sql + " ORDER BY b." + groupColumn +
                  ", a.PAYCODE, a.MON_YEAR";
    const db::Params params =
        months.params + sel.mstrSqlEmpTypeClause.params + sel.gstrPaySqlFilter.params + login.params;

    // A missing limit reads as 0, which puts every PF member with a positive PF wage above the
    // limit.
    const double pfLimit = run.setupNumber("PFLIMIT");
    const double esiRate = run.setupNumber("ESI");
    SummaryTotals totals;
    // A run without pay rows leaves nothing of an earlier run behind.
    run.conn.execute("DELETE FROM pay_summary");

    // The names are listed in exactly the order in which write() appends its values; a change to
    // one needs the same change to the other.
    QStringList columns = {"DEPARTMENTCODE"};
    for (const auto& c : summedColumns())
        columns << c.first;
    columns << "amtonesi"
            << "TOTEMPLOYEE"
            << "ESIMEMBER"
            << "PFMEMBER1"
            << "PFMEMBER2"
            << "VPFMEMBER1"
            << "VPFMEMBER2";
    for (const auto& c : laterSummedColumns())
        columns << c.first;
    columns << "VESIE_AMT"
            << "Bonus_Amt"
            << "LvEncash_Days"
            << "LeaveEncashment_Amt"
            << "arrear_amt"
            << "AmtOnEPF"
            << "AmtOnFPF";
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << "?";
    // Prepared once and executed again for each group.
    db::Statement insert(run.conn,
                         "INSERT INTO pay_summary (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")");

    // COALESCE stands on each column because a single null would otherwise turn the whole row's
    // sum to null.
    const QStringList arrearColumns = paybook::arrearAmountColumns();
    QStringList arrearSum;
    for (const QString& c : arrearColumns)
        arrearSum << "COALESCE(" + c + ", 0)";
    const db::Fragment arrearLogin = shell::loginEmployees("paycode");
    const db::Fragment arrearMonths = db::Fragment::inDays("mon_year", run.in.from, run.in.to);
    // The earned arrears, then what was deducted or contributed on them.
    const char* const arrearShares[] = {"arrearpf", "arrearvpf", "arrearesi", "arrearepf_amt", "arrearfpf_amt"};
    QString arrearSums = "SUM(" + arrearSum.join(" + ") + ")";
    for (const char* c : arrearShares)
        arrearSums += QStringLiteral(", SUM(COALESCE(%1, 0))").arg(QLatin1String(c));
    // The parameters follow the question marks: employee type clause, group code, months, login.
    // The group code is bound anew for each group.
    db::Statement arrears(
        run.conn, "SELECT " + arrearSums + " FROM arrear WHERE paycode IN (SELECT a.PAYCODE FROM tblEmployee a, " +
                      run.book.payMaster + " c WHERE a.PAYCODE = c.PAYCODE" + sel.mstrSqlEmpTypeClause.sql + " AND a." +
                      groupColumn + " = ?) AND " + arrearMonths.sql + " AND " + arrearLogin.sql);

    // Empty until the first pay row, so the first call of write() does nothing, and a period
    // without pay rows inserts nothing.
    std::optional<Group> group;
    auto write = [&] {
        if (!group)
            return;
        // shares keeps the order of arrearShares; the unpacking into pf, vpf, esi, epf and fpf
        // below relies on it.
        double arrear = 0, shares[std::size(arrearShares)] = {};
        arrears.each(
            sel.mstrSqlEmpTypeClause.params + db::Params{group->code} + arrearMonths.params + arrearLogin.params,
            [&](const db::RowView& r) {
                arrear = r.number(0);
                // Column 0 is the sum of the earned arrears, so the shares start at column 1.
                for (size_t i = 0; i < std::size(arrearShares); ++i)
                    shares[i] = r.number(int(i) + 1);
            });
        if (rules.arrearsIntoTotals) {
            // The arrears paid on the department's employees count as pay:
            // the salary gets what was earned less the PF, VPF and ESI on it.
            const auto [pf, vpf, esi, epf, fpf] = shares;
            // Finds the sum by its pay_summary column name, ignoring case. A name in neither list
            // adds nothing and raises no error.
            const auto add = [&](const char* column, double amount) {
                for (size_t i = 0; i < summedColumns().size(); ++i) {
                    if (summedColumns()[i].first.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                        group->sums[i] += amount;
                }
                for (size_t i = 0; i < laterSummedColumns().size(); ++i) {
                    if (laterSummedColumns()[i].first.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                        group->laterSums[i] += amount;
                }
            };
            // Arrears of 5000 with 600 PF, 0 VPF and 38 ESI add 4362 to the salary. The employer's
            // shares, epf and fpf, are not taken off.
            add("VSALARY", arrear - (pf + vpf + esi));
            add("VPF_AMT", pf);
            add("VVPF_AMT", vpf);
            add("VESI_AMT", esi);
            add("VEPF_AMT", epf);
            add("VFPF_AMT", fpf);
            // Already inside the totals, so arrear_amt gets 0; otherwise the same money would
            // stand in the row twice.
            arrear = 0;
        }
        db::Params v{group->code};
        for (double s : group->sums)
            v << s;
        // The two closing zeros fill VPFMEMBER1 and VPFMEMBER2, which are not counted here.
        v << group->amtOnEsi << group->total << group->esiMembers << group->pfAbove << group->pfWithin << 0 << 0;
        for (double s : group->laterSums)
            v << s;
        v << group->esiEmployer << group->bonus << group->encashDays << group->encashAmount << arrear << group->amtOnEpf
          << group->amtOnFpf;
        insert.execute(v);
        ++totals.groups;
    };
    run.conn.each(sql, params, [&](const db::RowView& r) {
        // Codes are three characters: a shorter one is padded to them.
        const QString code = r.text("GroupCode").leftJustified(3, u' ', true);
        // The codes are compared without padding or case, so "d1 " and "D1" following each other
        // stay in one group. This looks only at the previous code and works because the query
        // sorts by it.
        if (!group || group->code.trimmed().compare(code.trimmed(), Qt::CaseInsensitive) != 0) {
            // The finished group must be written before it is replaced on the next line.
            write();
            group = Group{};
            group->code = code.trimmed();
            group->sums.assign(summedColumns().size(), 0);
            group->laterSums.assign(laterSummedColumns().size(), 0);
        }
        Group& g = *group;
        const double esi = r.number("VESI_AMT");
        const double pf = r.number("VPF_AMT");
        const double onPf = r.number("AMTONPF");
        const double onEsi = r.number("AMTONESI");
        // Counts pay rows: an employee with two months in the period adds 2. The member counts
        // below work the same way.
        ++g.total;
        if (esi > 0)
            ++g.esiMembers;
        if (pf > 0) {
            // A wage equal to the limit counts as within it. With a limit of 15000, a wage of
            // 18000 adds 18000 to the total by department and 15000 by section.
            if (onPf > pfLimit) {
                ++g.pfAbove;
                // By section a member above the limit counts with the limit.
                totals.pfAboveLimit += bySection ? pfLimit : onPf;
            } else {
                ++g.pfWithin;
                totals.pfWithinLimit += onPf;
            }
        }
        // The wage counts only where ESI was deducted, both for the group and for the overall
        // total.
        if (esi > 0) {
            g.amtOnEsi += onEsi;
            totals.esiWages += onEsi;
        }
        // Taken from the wage and the setup's percentage, without rounding: 10000 at a rate of 4
        // adds 400.
        g.esiEmployer += onEsi * esiRate / 100.0;
        for (size_t i = 0; i < summedColumns().size(); ++i)
            g.sums[i] += r.number(summedColumns()[i].second);
        for (size_t i = 0; i < laterSummedColumns().size(); ++i)
            g.laterSums[i] += r.number(laterSummedColumns()[i].second);
        g.bonus += r.number("Bonus_Amt");
        // Whole days: the running total is rounded at each step, a half to
        // the even neighbour.
        g.encashDays = int(std::nearbyint(g.encashDays + r.number("LvEncash_Days")));
        g.encashAmount += r.number("LeaveEncashment_Amt");
        g.amtOnEpf += r.number("AmtOnEPF");
        g.amtOnFpf += r.number("AMTONFPF");
    });
    // No further code change follows the last group, so it is written here.
    write();
    // Done after the inserts, on the finished rows; only the overtime column changes, and the
    // other columns keep their sums.
    if (!run.in.withOt)
        run.conn.execute("UPDATE pay_summary SET VOT_AMT = 0");
    return totals;
}

// Fills the run for one salary key; the pipeline runs the control afterwards. The order matters
// for the summaries, whose formulas come from the totals of the table just rebuilt.
void SalaryRep(ReportRun& run)
{
    const QString& key = run.in.key;
    companyHeading(run);
    const SalaryKey* entry = nullptr;
    for (const SalaryKey& k : kKeys) {
        if (keyIs(key, k.key))
            entry = &k;
    }
    // Handled ahead of the table row, since entry is null for this key and the check below would
    // end the routine.
    if (keyIs(key, "Salary1")) {
        // Asked every time, before the report type counts.
        const bool a4 = ui::msgBox("Do you want in A4 Size", ui::Buttons::YesNo) == ui::Answer::Yes;
        static const char* const a4Names[] = {"salrega4.rpt", "SALREGA4deptwise.RPT", "SALREGA4Sectionwise.RPT"};
        static const char* const wideNames[] = {"salreg.rpt", "SALREGdeptwise.RPT", "SALREGSectionwise.RPT"};
        const int type = typeIndex(run.in.reportType);
        run.setTemplate(QString::fromLatin1(a4 ? a4Names[type] : wideNames[type]));
        run.mstrTitleFormula = "Rendal=' Salary Register For the Month of " + monthText(run.in.to, true) + "'";
        return;
    }
    // A key that is neither Salary1 nor in the table leaves with only the company heading set.
    if (!entry)
        return;
    // Without a second template the report type is ignored and the first one serves; indexing by
    // type would reach a null entry.
    const int type = entry->templates[1] ? typeIndex(run.in.reportType) : 0;
    run.setTemplate(QString::fromLatin1(entry->templates[type]));
    switch (entry->month) {
        case SalaryKey::Full:
            run.mstrTitleFormula = entry->title + monthText(run.in.to, true) + "'";
            break;
        case SalaryKey::Short:
            run.mstrTitleFormula = entry->title + monthText(run.in.to, false) + "'";
            break;
        case SalaryKey::From:
            run.mstrTitleFormula = entry->title + monthText(run.in.from, true) + "'";
            break;
        case SalaryKey::None:
            run.mstrTitleFormula = QString::fromLatin1(entry->title);
            break;
    }
    if (*entry->slot1)
        run.control.setFormulas(1, QString::fromLatin1(entry->slot1));
    // The balances are those of the From date's year, while this key's title names the To date's
    // month.
    if (keyIs(key, "Salary12"))
        fillLeaveBalances(run.conn, run.book, run.in.from.year());
    // Salary32 groups by section, Salary31 by department. Slots 1 to 3 are free for the totals, as
    // the company heading uses 10 to 13.
    if (keyIn(key, {"Salary31", "Salary32"})) {
        const SummaryTotals t = buildPaySummary(run, keyIs(key, "Salary32"));
        run.control.setFormulas(1, "amtpfmember1=' " + summaryAmount(t.pfAboveLimit) + "'");
        run.control.setFormulas(2, "amtpfmember2=' " + summaryAmount(t.pfWithinLimit) + "'");
        // The ESI total is rounded to two decimals before it is formatted; the PF totals are
        // rounded by the formatting alone.
        run.control.setFormulas(3, "esiamount='" + summaryAmount(shell::RoundOnServer(t.esiWages, 2)) + "'");
        // The summary has one row per group, and any sort fields the run carried are dropped for
        // it.
        run.mstrSortField1.clear();
        run.mstrSortField2.clear();
    }
}

}  // namespace reports
