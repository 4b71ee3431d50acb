/*
 * Prepares a ReportRun for the earning, deduction, piece and loan reports: template, title
 * formula, selection and, for pieces, the sort order. Each of the four entry functions compares
 * run.in.key with its own keys and leaves the run alone when none fits. For reports limited by
 * date, datedSelection joins the dialog's selection, the employee type and the period. The login
 * restriction is applied after that, because assigning the selection replaces the whole formula.
 */
#include "reports/head_families.h"

#include "reports/catalogue.h"

#include <QLocale>

namespace reports {

namespace {

// The C locale keeps month names in English whatever the system's language.
QString monthYear(const QDate& d)
{
    return QLocale::c().monthName(d.month()) + " " + QString::number(d.year());
}

// "from April 2020 To March 2021'": the end of a period's title.
QString periodTitle(const RunInputs& in)
{
    // The closing quote ends the formula text that the callers' titles open with "Rendal='".
    return monthYear(in.from) + " To " + monthYear(in.to) + "'";
}

// The number n of a key "Ern" + n or "Ded" + n, 0 for any other.
int headNumber(const QString& key, const char* prefix)
{
    // Builds each candidate key from the prefix and 1 to 10; as no key has the number 0, that
    // value is free to mean no match.
    for (int n = 1; n <= 10; ++n) {
        if (keyIs(key, (QString::fromLatin1(prefix) + QString::number(n)).toLatin1().constData()))
            return n;
    }
    return 0;
}

// `title` must arrive with its quote still open, as it is closed here. Key "Ern3" with a period
// ending in March 2021 gives "Rendal='Earning - 3 For the Month of March 2021'": only the end of
// the period counts.
void headStatement(ReportRun& run, const QString& templateName, const QString& title)
{
    companyHeading(run);
    run.setTemplate(templateName);
    run.mstrTitleFormula = title + " For the Month of " + monthYear(run.in.to) + "'";
}

struct LoanKey {
    const char* key;
    const char* templateName;
    const char* title;      // prefix; empty: no title
    const char* condition;  // the key's condition; empty: see LoanRep
};

// A condition stops at the open bracket of "in Date(", since datedSelection appends the dates and
// closes it.
const LoanKey kLoanKeys[] = {
    {"LoanRep1", "ADV_LOANESTMT.rpt", "Rendal='Loan Entry Statement from ",
     " {TBLADVANCE.A_L}='L' AND {TBLADVANCE.MON_YEAR} in Date("},
    {"LoanRep2", "adv_loandstmt.rpt", "Rendal='Loan Deduction Statement from ",
     " {TBLADVANCE.A_L}='L' AND {TBLADVANCEdata.MON_YEAR} in Date("},
    {"LoanRep3", "adv_loanedtl.rpt", "Rendal='Loan Entry Details from ",
     " {TBLADVANCE.A_L}='L' AND {TBLADVANCE.MON_YEAR} in Date("},
    {"LoanRep4", "ADV_LOANESTMT.rpt", "Rendal='Advance Entry Statement from ",
     " {TBLADVANCE.A_L}='A' AND {TBLADVANCE.MON_YEAR} in Date("},
    {"LoanRep5", "adv_loandstmt.rpt", "Rendal='Advance Deduction Statement from ",
     " {TBLADVANCE.A_L}='A' AND {TBLADVANCEdata.MON_YEAR} in Date("},
    {"LoanRep6", "adv_loanedtl.rpt", "Rendal='Advance Entry Details from ",
     " {TBLADVANCE.A_L}='A' AND {TBLADVANCE.MON_YEAR} in Date("},
    {"LoanRep7", "advloandsumm.rpt", "Rendal='Advance Loan Deduction Summery from ",
     " {TBLADVANCEdata.MON_YEAR} in Date("},
    {"LoanRep8", "advloancashr.rpt", "Rendal='Cash Adjustment Details from ",
     " {TBLADVANCEDATA.CASH_AMT}>0 AND {TBLADVANCEdata.MON_YEAR} in Date("},
    {"LoanRep9", "panding_adv_loandstmt.rpt", "Rendal='Pending Loan/Advance Details from ", ""},
    {"LoanRep10", "AdvanceRegisterFrmIII.rpt", "", ""},
};

}  // namespace

// Only returns the text; the caller assigns it. Blank parts are dropped together with their "And",
// so the formula never starts with a dangling operator. With no dialog selection and no type,
// LoanRep7 for 1 April 2020 to 31 March 2021 gives " {TBLADVANCEdata.MON_YEAR} in Date(2020,04,01)
// to Date (2021,03,31)".
QString datedSelection(const ReportRun& run, const QString& keyCondition)
{
    const QString& dialog = run.mstrSelectionFormula;
    const QString p = dialog.trimmed().isEmpty() ? QString() : dialog + " And";
    const QString type = empTypeFormula(run.selection.empTypeLetter, run.in.firstPayBook);
    const QString t = type.isEmpty() ? QString() : type + " AND ";
    return p + t + keyCondition + run.in.from.toString("yyyy,MM,dd") + ") to Date (" +
           run.in.to.toString("yyyy,MM,dd") + ")";
}

void EarnRep(ReportRun& run)
{
    const int n = headNumber(run.in.key, "Ern");
    if (n == 0)
        return;
    headStatement(run, "Earning" + QString::number(n) + ".rpt", "Rendal='Earning - " + QString::number(n));
}

void DeductionRep(ReportRun& run)
{
    // Tested first because this key carries no number: headNumber would return 0 for it and no
    // report would be set up.
    if (keyIs(run.in.key, "DedTDS")) {
        headStatement(run, "tdsreport.rpt", "Rendal=' TDS Deduction");
        return;
    }
    const int n = headNumber(run.in.key, "Ded");
    if (n == 0)
        return;
    headStatement(run, "Deduction" + QString::number(n) + ".rpt", "Rendal='Deduction - " + QString::number(n));
}

void PieceRep(ReportRun& run)
{
    if (keyIs(run.in.key, "PieceRep1")) {
        // The piece types name no employee: a selection of employees would
        // name a table the list does not read, and no order is asked for.
        run.setTemplate("PieceMaster.rpt");
        run.mstrTitleFormula.clear();
        run.control.setFormulas(1, QString());
        run.mstrSelectionFormula.clear();
        run.mstrSortField1.clear();
        run.mstrSortField2.clear();
        return;
    }
    if (!keyIs(run.in.key, "PieceRep2"))
        return;
    companyHeading(run);
    run.setTemplate("Piecedetails.rpt");
    run.mstrTitleFormula = "Rendal='Piece Details from " + periodTitle(run.in);
    run.control.setFormulas(1, QString());
    // Paycode and PCODE go through the run's two sort fields, while the entry date is set directly
    // on the control as a further sort.
    run.mstrSortField1 = "+{TBLPIECEDATA.PAYCODE}";
    run.mstrSortField2 = "+{TBLPIECEDATA.PCODE}";
    run.control.setSortFields(2, "+{TBLPIECEDATA.Entry_date}");
    // Reads the dialog's selection from the run and then overwrites it, so a second call would add
    // the period twice.
    run.mstrSelectionFormula = datedSelection(run, " {TBLPIECEDATA.ENTRY_DATE} in Date(");
    restrictSelectionToLogin(run);
}

// The matching row of kLoanKeys decides everything. A row without a title keeps the run's title,
// and one without a condition keeps its selection, except for LoanRep9. That branch puts no dates
// in its selection, so the period shows in the title but does not limit the records.
void LoanRep(ReportRun& run)
{
    for (const LoanKey& k : kLoanKeys) {
        if (!keyIs(run.in.key, k.key))
            continue;
        companyHeading(run);
        run.setTemplate(QString::fromLatin1(k.templateName));
        if (*k.title)
            run.mstrTitleFormula = QString::fromLatin1(k.title) + periodTitle(run.in);
        if (*k.condition)
            run.mstrSelectionFormula = datedSelection(run, QString::fromLatin1(k.condition));
        else if (keyIs(run.in.key, "LoanRep9"))
            // Every balance still open, whoever the dialog chose; the login's
            // employees only, below.
            run.mstrSelectionFormula = " {TBLADVANCEDATA.BALANCE_AMT}>0 ";
        // The loan tables name every employee: the login narrows them.
        restrictSelectionToLogin(run);
        return;
    }
}

}  // namespace reports
