/*
 * Holds the fixed rules of the older reports: a report is a pair of tab and index, and from that
 * pair the code derives captions, template, title formulas, extra selection condition and sort
 * fields. Nothing here touches the database; the functions turn inputs into text. The pair also
 * indexes several parallel arrays, so captions, template entries, titles and the named options
 * have to keep the same order. Bounds are checked in Option::valid(), which takes its limits from
 * the caption lists, and formulaTexts relies on that check having been made beforehand.
 */
#include "legacyreports/options.h"

#include "platform/report/lexer.h"

#include <QLocale>

namespace legacyreports {

namespace {

// The options by name, for the rules below.
constexpr Option kSummary{kSalary, 2}, kReimbursement{kSalary, 7};
// The indexes are positions in the tab's caption list; moving a caption without its constant would
// hand one report another one's rules.
constexpr Option kPfStatement{kPF, 0}, kForm6A{kPF, 1}, kForm3A{kPF, 2}, kForm5{kPF, 3}, kForm10{kPF, 4};
constexpr Option kEsiStatement{kESI, 0}, kEsiForm6{kESI, 1};
constexpr Option kProposedChart{kStatury, 0}, kFinalChart{kStatury, 1}, kProposedForm16{kStatury, 2},
    kFinalForm16{kStatury, 3};
constexpr Option kLoanEntryStatement{kAdvance, 0}, kLoanDeduction{kAdvance, 1}, kLoanEntryDetails{kAdvance, 2},
    kAdvanceEntryStatement{kAdvance, 3}, kAdvanceDeduction{kAdvance, 4}, kAdvanceEntryDetails{kAdvance, 5},
    kDeductionSummary{kAdvance, 6}, kCashAdjustment{kAdvance, 7};
constexpr Option kArrearSlip{kArrear, 0}, kArrearRegister{kArrear, 1}, kBonusStatement{kArrear, 2},
    kBonusPayment{kArrear, 3};
constexpr Option kSalaryStructure{kMaster, 0};

bool any(const Option& o, std::initializer_list<Option> list)
{
    for (const Option& x : list) {
        if (o == x)
            return true;
    }
    return false;
}

QString monthText(const QDate& d)
{
    return QLocale::c().monthName(d.month()) + " " + QString::number(d.year());
}

QString dateArgs(const QDate& d)
{
    // Month and day have two digits: 5 March 2024 becomes 2024,03,05, ready to stand inside Date(
    // ) in the selection text.
    return d.toString("yyyy,MM,dd");
}

struct Entry {
    const char* templateName;
    const char* ownTable;
};

// By tab and index.
const Entry kEntries[kTabs][8] = {
    {{"salrega4.rpt", "pay_temp"},
     {"SalarySlip.rpt", "pay_temp"},
     {"summary.rpt", "pay_summary"},
     {"salrega4.rpt", "pay_temp"},
     {"salrega4.rpt", "pay_temp"},
     {"salrega4.rpt", "pay_temp"},
     {"salrega4.rpt", "pay_temp"},
     {"empreimb.rpt", "pay_temp"}},
    {{"PFStatement.rpt", "pay_temp"},
     {"PFReturnForm6A.rpt", "form6"},
     {"PFReturnForm3A.rpt", "pay_result"},
     {"PFForm5.rpt", "pay_master"},
     {"PFForm10.rpt", "pay_master"}},
    {{"ESIStatement.rpt", "pay_temp"}, {"ESIReturnForm6.rpt", "form6"}},
    {{"computationchart.rpt", "pay_form16data"},
     {"computationchartF.rpt", "pay_form16dataF"},
     {"form16.rpt", "pay_form16data"},
     {"form16Final.rpt", "pay_form16dataF"}},
    {{"ADV_LOANESTMT.rpt", "TBLADVANCE"},
     {"adv_loandstmt.rpt", "TBLADVANCE"},
     {"adv_loanedtl.rpt", "TBLADVANCE"},
     {"ADV_LOANESTMT.rpt", "TBLADVANCE"},
     {"adv_loandstmt.rpt", "TBLADVANCE"},
     {"adv_loanedtl.rpt", "TBLADVANCE"},
     {"advloandsumm.rpt", "TBLADVANCE"},
     {"advloancashr.rpt", "TBLADVANCE"}},
    {{"Arrearslip.rpt", "ARREARREG"},
     {"Arrearreg.rpt", "ARREARREG"},
     {"BonusStatement.rpt", "form6"},
     {"bonuspayment.rpt", "form6"}},
    {{"empstrumon.rpt", "pay_temp"},
     {"empexpnmon.rpt", "pay_temp"},
     {"ctcsummc.rpt", "pay_temp"},
     {"ctcsummd.rpt", "pay_temp"},
     {"empreimb.rpt", "pay_temp"}},
};

const Entry* entry(const Option& o)
{
    // Rows of kEntries with fewer than eight reports are padded with null pointers. valid() stops
    // short of them, because each tab has as many captions as entries.
    return o.valid() ? &kEntries[o.tab][o.index] : nullptr;
}

// "+{TABLE.COLUMN}" split; empty when the field is not of that form.
std::pair<QString, QString> fieldParts(const QString& field)
{
    // Formula fields such as +{@NAME} carry no table and are turned away along with other forms;
    // the empty pair makes onOwnTable return the field as it came.
    if (!field.startsWith("+{") || !field.endsWith('}') || field.startsWith("+{@"))
        return {};
    // Drops the leading +{ and the closing brace: +{PAY_TEMP.PAYCODE} has 19 characters, so 16 are
    // kept from position 2, giving PAY_TEMP.PAYCODE.
    const QString inner = field.mid(2, field.size() - 3);
    const qsizetype dot = inner.indexOf('.');
    if (dot < 0)
        return {};
    return {inner.left(dot), inner.mid(dot + 1)};
}

// A sort field on a table no template of these reports reads, or on the
// month's pay tables for a template that reads neither, is taken on the
// template's own table, so the report sorts as asked instead of stopping.
QString onOwnTable(const Option& o, const QString& field)
{
    const auto [table, column] = fieldParts(field);
    if (table.isEmpty())
        return field;
    static const QStringList foreign = {"PAY_ADVANCE_FINE", "PAY_RPTLOAN", "PAY_BONUS", "ARREAR"};
    static const QStringList payTables = {"PAY_RESULT", "PAY_RESULTd", "PAY_TEMP"};
    // The Bonus Statement's own table is form6, so +{PAY_TEMP.PAYCODE} becomes +{form6.PAYCODE};
    // the Salary Slip's is pay_temp, so it keeps the field. Names are compared without regard to
    // case because the rules spell the same table in several ways.
    const QString own = ownTable(o);
    const bool readsPay = payTables.contains(own, Qt::CaseInsensitive);
    if (foreign.contains(table, Qt::CaseInsensitive) || (payTables.contains(table, Qt::CaseInsensitive) && !readsPay))
        return "+{" + own + "." + column + "}";
    return field;
}

}  // namespace

bool Option::valid() const
{
    // The tab is tested first, then the index against that tab's own caption count, so index 5 on
    // the PF tab is invalid although kEntries has a cell there.
    return tab >= 0 && tab < kTabs && index >= 0 && index < optionCaptions(tab).size();
}

const QStringList& tabCaptions()
{
    static const QStringList c = {"SALARY", "PF", "ESI", "STATURY ", "Loan/Advance", "Arrier/Bonus", "MASTER"};
    return c;
}

const QStringList& optionCaptions(int tab)
{
    // The length of a list decides which indexes are valid. A caption added here makes its index
    // valid at once, so kEntries and the title arrays in formulaTexts need an entry at the same
    // position; a ninth caption in a tab would run past the eight columns of kEntries.
    static const QStringList c[kTabs] = {
        {"Salary Register", "Salary Slip", "Summary Statement", "Salary Statement by Cheque",
         "Salary Statement by Cash", "Bank Salary Statement ", "Non Bank Salary Statement", "Reimbursement Statement"},
        {"P.F. Statement", "P.F. Return Statement ( Form 6A )", "P.F. Return Statement ( Form 3A )", "P.F. ( Form 5 )",
         "P.F.(Form10)"},
        {"E.S.I. Statement", "E.S.I. Return Statement ( Form 6 )"},
        {"Perposed Computation Chart", "Final Computation Chart", "Perposed Form 16", "Final  Form 16"},
        {"Loan Entry Statement", "Loan Deduction Statement", "Loan Entry Details", "Advance Entry Statement",
         "Advance Deduction Statement", "Advance Entry Details", "Advance Loan Deduction Summery",
         "Cash Adjustment Details"},
        {"Arrear Slip", "Arrear Register", "Bonus Statement", "Bonus Payment Form"},
        {"Employee Salary Structure", "Employee wise CTC", "CTC (Company Wise)", "CTC (Department Wise)",
         "Reimbursement Statement"},
    };
    static const QStringList none;
    return tab >= 0 && tab < kTabs ? c[tab] : none;
}

QString groupName(int tab)
{
    static const char* const names[kTabs] = {"OptReportSalary", "OptReportPF",  "OptReportESI",   "OptReportStatury",
                                             "OptReportAdv",    "OptReportArr", "optReportMaster"};
    return tab >= 0 && tab < kTabs ? QString::fromLatin1(names[tab]) : QString();
}

const QStringList& sortCaptions()
{
    static const QStringList c = {"Paycode", "Employee Name", "Department + Paycode", "Department + Name"};
    return c;
}

QString sortOrder(int sortOption)
{
    static const char* const orders[] = {"Paycode", "EmpName", "DepartmentCode,Paycode", "DepartmentCode,EmpName"};
    // An unknown choice gives an empty text here, whereas sortFields treats it like choice 0.
    return sortOption >= 0 && sortOption < 4 ? QString::fromLatin1(orders[sortOption]) : QString();
}

QString templateName(const Option& option)
{
    const Entry* e = entry(option);
    return e ? QString::fromLatin1(e->templateName) : QString();
}

QString ownTable(const Option& option)
{
    const Entry* e = entry(option);
    return e ? QString::fromLatin1(e->ownTable) : QString();
}

bool skipsMonthCheck(const Option& o)
{
    // These reports take From and To as a free period. Skipping the check also skips the filling
    // of pay_temp in LegacyRun::go(), so a report that prints from that table must stay off the
    // list unless it fills the table itself. The loan tab is on it as a whole; the Arrear Slip,
    // both Form 16 options and the master tab remain bound to one month.
    return o.tab == kAdvance || any(o, {kForm6A, kForm3A, kForm5, kForm10, kEsiForm6, kProposedChart, kFinalChart,
                                        kArrearRegister, kBonusStatement, kBonusPayment});
}

QString plainNumber(double value)
{
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 prints as 0.3, and 4.75 comes out
    // without trailing zeros. The decimal point does not depend on the locale, which matters
    // because the text goes into report formulas.
    return QString::number(value, 'g', 15);
}

FormulaTexts formulaTexts(const LegacyInputs& in, const SetupValues& setup)
{
    const Option& o = in.option;
    const QString m = monthText(in.to), mf = monthText(in.from);
    const QString bank = "hbank='Bank A/c No'", noBank = "hbank=''";
    // A text left empty in others means its slot is not set, as LegacyRun::report() skips it. That
    // step also supplies the slots of the Summary Statement and of ESI Form 6, so nothing is
    // filled in for those two here.
    FormulaTexts s;
    switch (o.tab) {
        case kSalary: {
            // Indexes 2 and 7 are empty because the branches below give those two reports their
            // own titles. For a To date in March 2024, index 0 yields Rendal=' Salary Register For
            // the Month of March 2024'.
            static const char* const titles[] = {" Salary Register For the Month of ",
                                                 " Salary Slip For the Month of ",
                                                 "",
                                                 " Salary Statement by Cheque For the Month of ",
                                                 " Salary Statement by Cash For the Month of ",
                                                 " Bank Salary Statement For the Month of ",
                                                 " Non Bank Salary Statement For the Month of ",
                                                 ""};
            if (o == kSummary)
                s.title = "hk=' " + mf + "'";
            else if (o == kReimbursement)
                s.title = "Rendal=' Reimbursment Statement'";
            else
                s.title = "Rendal='" + QString::fromLatin1(titles[o.index]) + m + "'";
            // The cheque, bank and reimbursement statements print the account heading, the cash
            // and non-bank ones blank it, and indexes 0 to 2 leave the slot alone.
            if (o.index == 3 || o.index == 5 || o.index == 7)
                s.others[0] = bank;
            else if (o.index == 4 || o.index == 6)
                s.others[0] = noBank;
            break;
        }
        case kPF:
            if (o == kPfStatement)
                s.title = "Rendal=' PF Statement For the Month of " + m + "'";
            else if (o == kForm6A)
                s.title = "hk=' " + mf + " to " + m + "'";
            else if (o == kForm3A)
                s.title = "hk=' Contribution Card for the currency period of " + mf + " to " + m + "'";
            else
                s.title = "hk='" + m + "'";
            break;
        case kESI:
            if (o == kEsiStatement) {
                s.title = "Header=' ESI Statement For the Month of " + m + "'";
                s.others[0] = "Esiemployer=" + plainNumber(setup.esi);
            } else {
                s.title = "hk=' " + mf + " to " + m + "'";
            }
            break;
        case kAdvance: {
            static const char* const beginnings[] = {"Rendal='Loan Entry Statement from ",
                                                     "Rendal='Loan Deduction Statement from ",
                                                     "Rendal='Loan Entry Details from ",
                                                     "Rendal='Advance Entry Statement from ",
                                                     "Rendal='Advance Deduction Statement from ",
                                                     "Rendal='Advance Entry Details from ",
                                                     "Rendal='Advance Loan Deduction Summery from ",
                                                     "Rendal='Cash Adjustment Details from "};
            // For April 2024 to March 2025, index 0 gives Rendal='Loan Entry Statement from April
            // 2024 To March 2025'. The eight beginnings cover the tab's eight captions, so a valid
            // index stays in bounds.
            s.title = QString::fromLatin1(beginnings[o.index]) + mf + " To " + m + "'";
            break;
        }
        case kArrear:
            if (o == kArrearSlip)
                s.title = "Rendal=' Arriear Slip Paid in the Month of " + m + "'";
            else if (o == kArrearRegister)
                s.title = "Rendal=' Arriear Register Paid in the Month of " + m + "'";
            else {
                s.title = o == kBonusStatement ? "Header=' Bonus Statement from " + mf + " To " + m + "'"
                                               : "Header=' Bonus Payment Form  from " + mf + " To " + m + "'";
                // The C locale gives an English short month, as in Mar-2024.
                s.others[0] = "hk='" + QLocale::c().toString(in.to, "MMM-yyyy") + "'";
                s.others[1] = "hkBonus=" + plainNumber(setup.bonusLimit);
                s.others[2] = "SalLimit=" + plainNumber(setup.bonusRate);
            }
            break;
        case kMaster: {
            static const char* const titles[] = {
                "Rendal=' Employee Salary Structure Details'", "Rendal='Cost to Company (Employee Wise)'",
                "Rendal=' Cost to Company (Company Wise)'", "Rendal=' Cost to Company (Department Wise)'",
                "Rendal=' Reimbursment Statement'"};
            s.title = QString::fromLatin1(titles[o.index]);
            s.others[0] = bank;
            if (o.index >= 1 && o.index <= 3)
                s.others[1] = "Esiemployer=" + plainNumber(setup.esi);
            break;
        }
        default:
            break;
    }
    return s;
}

// Narrows the dialog's selection to what the chosen report prints. The first matching test
// returns, and an option that matches none, such as the Salary Register, keeps the dialog's text
// unchanged.
QString selectionText(const LegacyInputs& in, const QString& s)
{
    const Option& o = in.option;
    const bool present = !s.isEmpty();
    // Starts after an opening Date( that the condition in front of it has to supply: 1 April 2024
    // to 31 March 2025 completes it to Date(2024,04,01) to Date (2025,03,31). A condition without
    // that opening would leave the brackets unbalanced.
    const QString range = dateArgs(in.from) + ") to Date (" + dateArgs(in.to) + ")";
    // The condition alone, or appended to the dialog's text after `joint`.
    const auto with = [&](const QString& joint, const QString& condition) {
        return present ? s + joint + condition : condition;
    };
    // The second pay book's tables end in d, so Form 3A filters on PAY_resultd there.
    const QString d = in.firstPayBook ? "" : "d";
    if (o == kPfStatement)
        return present ? s + " And {PAY_TEMP.VPF_AMT}>0" : "{PAY_TEMP.VPF_AMT}>0";
    if (o == kForm6A)
        return with(" and ", "{form6.VPF_AMT} > 0 AND {form6.MON_YEAR} in Date(" + range);
    if (o == kForm3A)
        return with(" and ", "{PAY_result" + d + ".VPF_AMT} > 0 AND {PAY_result" + d + ".MON_YEAR} in Date(" + range);
    if (o == kForm5)
        return with("and ", "{tblemployee.active}='Y' and {tblemployee.dateofjoin} in Date(" + range);
    if (o == kForm10)
        return with(" and ", "{tblemployee.leavingdate} in Date(" + range);
    if (o == kEsiStatement)
        return present ? s + " And {PAY_TEMP.VESI_AMT} > 0 " : "{PAY_TEMP.VESI_AMT} > 0 ";
    if (o == kEsiForm6)
        return with(" and ", "{form6.Vpf_AMT} > 0 AND {form6.MON_YEAR} in Date(" + range);
    if (o.tab == kStatury) {
        // The proposed chart and proposed Form 16 read pay_form16data, the final pair
        // pay_form16dataF; these names have to agree with the own tables in kEntries.
        const QString table = (o == kProposedChart || o == kProposedForm16) ? "pay_form16data" : "pay_form16dataF";
        // The year boxes are typed text: quoted, a quote in them stays text.
        return with(" and ", "{" + table + ".acc_year}=" + report::formulaText(in.accYearFrom + in.accYearTo));
    }
    if (o.tab == kAdvance) {
        QString condition;
        if (o.index == 6)
            condition = " {TBLADVANCEdata.MON_YEAR} in Date(";
        else if (o.index == 7)
            condition = " {TBLADVANCEDATA.CASH_AMT}>0 AND {TBLADVANCEdata.MON_YEAR} in Date(";
        else {
            // Indexes 0 to 2 are loans, marked L, and 3 to 5 advances, marked A. The two deduction
            // statements, 1 and 4, test the month in TBLADVANCEdata, the other four the month in
            // TBLADVANCE itself. The text stops at Date( and the dates appended below complete it.
            const QString kind = o.index <= 2 ? "L" : "A";
            const bool deduction = o.index == 1 || o.index == 4;
            condition =
                " {TBLADVANCE.A_L}='" + kind + "' AND {TBLADVANCE" + (deduction ? "data" : "") + ".MON_YEAR} in Date(";
        }
        if (!present)
            return condition + range;
        // The second form joins with "And" (the summary's with "AND"); its
        // date range closes without a blank.
        const QString joint = o.index == 6 ? " AND" : " And";
        return s + joint + condition + dateArgs(in.from) + ") to Date(" + dateArgs(in.to) + ")";
    }
    if (o == kBonusStatement || o == kBonusPayment)
        return present ? s + " and {form6.AMTONPF} > 0 " : "{form6.AMTONPF} > 0 ";
    return s;
}

// Works in three passes, of which the later ones win: the sort choice proposes fields, the
// report's own rules may replace them, and onOwnTable moves a field off a table the template does
// not read. A change in an early branch may therefore not show in the result. The Loan Deduction
// Statement with choice 0, for example, is first given PAY_result.PAYCODE and ends with
// tbladvance.paycode.
SortFields sortFields(const Option& o, int sortOption, bool firstPayBook)
{
    const QString d = firstPayBook ? "" : "d";
    QString p, q, third;
    const bool loanFamily = any(o, {kLoanDeduction, kLoanEntryDetails, kLoanEntryStatement, kAdvanceDeduction,
                                    kAdvanceEntryStatement, kAdvanceEntryDetails});
    switch (sortOption) {
        case 0:
        default:
            if (any(o, {kForm6A, kForm3A, kEsiForm6, kForm5, kForm10, kProposedChart})) {
                if (any(o, {kForm6A, kEsiForm6}))
                    p = "+{FORM6.PAYCODE}";
                else if (any(o, {kForm5, kForm10}))
                    p = "+{pay_master" + d + ".paycode}";
                else
                    p = "+{PAY_RESULT" + d + ".PAYCODE}";
                if (o == kProposedChart)
                    p = "+{TBLEMPLOYEE.PAYCODE}";
            } else {
                if (o == kSalaryStructure) {
                    p = "+{PAY_TEMP.PAYCODE}";
                } else if (o == kLoanEntryDetails) {
                    p = "+{PAY_ADVANCE_FINE.PAYCODE}";
                    q = "+{pay_advance_fine.mon_year}";
                } else if (any(o, {kArrearSlip, kLoanDeduction, kLoanEntryStatement})) {
                    p = "+{PAY_result" + d + ".PAYCODE}";
                } else if (any(o, {kBonusStatement, kBonusPayment})) {
                    p = "+{FORM6.PAYCODE}";
                } else {
                    p = "+{PAY_TEMP.PAYCODE}";
                }
                // This and the tests after it overwrite the chain above: the Arrear Slip is given
                // PAY_result there and ends on ARREARREG.
                if (o == kArrearSlip)
                    p = "+{ARREARREG.PAYCODE}";
                if (o == kLoanEntryStatement)
                    p = "+{TBLADVANCE.PAYCODE}";
                if (o == kAdvanceDeduction)
                    p = "+{PAY_RPTLOAN.PAYCODE}";
                if (any(o, {kAdvanceEntryStatement, kAdvanceEntryDetails}))
                    p = "+{TBLADVANCE.PAYCODE}";
                if (o == kArrearRegister)
                    p = "+{tblemployee.paycode}";
            }
            break;
        case 1:
            // Forms 6A and 3A sort by a formula of the template instead of the employee table's
            // name; onOwnTable passes +{@NAME} through unchanged.
            p = any(o, {kForm6A, kForm3A}) ? "+{@NAME}" : "+{TBLEMPLOYEE.EMPNAME}";
            break;
        case 2:
            p = "+{TBLDEPARTMENT.DEPARTMENTNAME}";
            if (any(o, {kForm6A, kForm3A, kEsiForm6, kBonusPayment, kForm5, kProposedChart})) {
                if (any(o, {kForm6A, kEsiForm6}))
                    q = "+{FORM6.PAYCODE}";
                else if (o == kForm5)
                    q = "+{pay_master" + d + ".paycode}";
                else if (o == kProposedChart)
                    q = "+{TBLEMPLOYEE.PAYCODE}";
                else
                    q = "+{PAY_RESULT" + d + ".PAYCODE}";
            } else {
                if (o == kSalaryStructure)
                    p = "+{PAY_MASTER" + d + ".PAYCODE}";
                else if (o == kArrearSlip)
                    p = "+{PAY_RESULT" + d + ".PAYCODE}";
                else
                    p = "+{PAY_TEMP.PAYCODE}";
                if (o == kArrearSlip)
                    p = "+{ARREAR.PAYCODE}";
                // For the six loan and advance reports the department is put back in first place,
                // and the pay code, where one is set, goes second. The PAY_BONUS field of the Loan
                // Entry Statement is moved by onOwnTable, so that report sorts by department, then
                // by +{TBLADVANCE.PAYCODE}.
                if (loanFamily) {
                    p = "+{TBLDEPARTMENT.DEPARTMENTNAME}";
                    if (o == kAdvanceEntryStatement)
                        q = "+{PAY_ADVANCE_FINE.PAYCODE}";
                    else if (o == kAdvanceDeduction)
                        q = "+{PAY_rptloan.PAYCODE}";
                    else if (o == kLoanEntryStatement)
                        q = "+{PAY_BONUS.PAYCODE}";
                }
                if (o == kArrearRegister)
                    p = "+{tblemployee.paycode}";
            }
            break;
        case 3:
            p = "+{TBLDEPARTMENT.DEPARTMENTNAME}";
            q = any(o, {kForm6A, kForm3A}) ? "+{@NAME}" : "+{TBLEMPLOYEE.EMPNAME}";
            break;
    }
    // With choices 2 and 3 the Loan Entry Details get a third field. The branch further down
    // clears q but leaves third, which onOwnTable turns into +{TBLADVANCE.mon_year} and
    // LegacyRun::hand() puts into slot 2.
    if ((sortOption == 2 || sortOption == 3) && o == kLoanEntryDetails) {
        q = "+{pay_advance_fine.paycode}";
        third = "+{pay_advance_fine.mon_year}";
    }
    // What the report itself sets wins.
    if (any(o, {kProposedChart, kFinalChart}))
        p.clear();
    else if (o == kProposedForm16)
        p = "+{pay_form16data.paycode}";
    else if (o == kFinalForm16)
        p = "+{pay_form16dataF.paycode}";
    else if (any(o, {kLoanDeduction, kAdvanceDeduction, kDeductionSummary, kCashAdjustment}))
        p = "+{tbladvance.paycode}";
    else if (any(o, {kLoanEntryDetails, kAdvanceEntryDetails})) {
        p = "+{tbladvance.paycode}";
        q.clear();
    } else if (o == kSummary) {
        // Both stay empty because LegacyRun::tail() sorts the summary by department itself.
        p.clear();
        q.clear();
    }
    return {onOwnTable(o, p), onOwnTable(o, q), onOwnTable(o, third)};
}

}  // namespace legacyreports
