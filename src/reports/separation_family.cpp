/*
 * Turns a separation report key into the template, title and selection formula carried by the run.
 * YearlyRep chooses the branch by key, and the helpers build a new selection text from the
 * dialog's formula, adding the employee type, the leaving dates or the accounting year. The login
 * restriction is applied last, to the finished formula.
 */
#include "reports/separation_family.h"

#include "paybook/leave_fields.h"
#include "platform/report/lexer.h"
#include "reports/catalogue.h"

namespace reports {

namespace {

bool empty(const QString& text)
{
    return text.trimmed().isEmpty();
}

// The dialog's text with the employee type added: " and  {PAY_MASTER...}".
QString withType(const ReportRun& run, const QString& d)
{
    const QString type = empTypeFormula(run.selection.empTypeLetter, run.in.firstPayBook);
    if (type.isEmpty())
        return d;
    return empty(d) ? type : d + " and " + type;
}

// Returns the text unchanged unless the run asks for a date range. For 1 to 31 March 2024 it adds
// "{pay_fullfinal.leaving_date} in Date(2024,03,01) to Date (2024,03,31)".
QString leavingDates(const ReportRun& run, const QString& s)
{
    const RunInputs& in = run.in;
    if (!in.fullFinalDateRange)
        return s;
    const QString range = "{pay_fullfinal.leaving_date} in Date(" + in.fullFinalFrom.toString("yyyy,MM,dd") +
                          ") to Date (" + in.fullFinalTo.toString("yyyy,MM,dd") + ")";
    return empty(s) ? " " + range : s + " and " + range;
}

QString encashmentSelection(const ReportRun& run)
{
    const QString& d = run.mstrSelectionFormula;
    // The accounting year is matched as its two years run together: 2023 and 2024 are compared as
    // '20232024'.
    const QString year = "{pay_LeaveEncashment.acc_year}=" +
                         report::formulaText(run.in.accYearFrom.trimmed() + run.in.accYearTo.trimmed());
    const QString type = empTypeFormula(run.selection.empTypeLetter, run.in.firstPayBook);
    if (type.isEmpty())
        return empty(d) ? " " + year : d + "and  " + year;
    return empty(d) ? type + " AND " + year : d + " and " + type + " and " + year;
}

}  // namespace

void leaveCodeSlots(ReportRun& run)
{
    int slot = 1;
    run.conn.each("SELECT LeaveField, LeaveCode FROM tblLeaveMaster ORDER BY LeaveField", {},
                  [&](const db::RowView& r) {
                      const QString field = paybook::leaveFieldOf(r.text(0));
                      // The slot advances only for a row that is handed over, so a row without a
                      // leave field leaves no gap in the numbering.
                      if (field.isEmpty() || slot >= report::kFormulaSlots)
                          return;
                      run.control.setFormulas(slot++, field + "=" + report::formulaText(r.text(1).trimmed()));
                  });
}

void YearlyRep(ReportRun& run)
{
    const QString& key = run.in.key;
    if (keyIs(key, "YearlyRep1")) {
        run.setTemplate("LeaveEncash.rpt");
        run.mstrTitleFormula = "Rendal=" + report::formulaText("Leave Encashment for Accounting Year " +
                                                               run.in.accYearFrom + "-" + run.in.accYearTo);
        run.mstrSelectionFormula = encashmentSelection(run);
        leaveCodeSlots(run);
    } else if (keyIs(key, "YearlyRep2")) {
        run.setTemplate("Gratuity.rpt");
        run.mstrTitleFormula = "Rendal='Gratuity Statement As on '";
        run.mstrSelectionFormula = withType(run, run.mstrSelectionFormula);
    } else if (keyIn(key, {"YearlyRep3", "YearlyRep5"})) {
        run.setTemplate(keyIs(key, "YearlyRep3") ? "FullnFinal.rpt" : "FullFinalSummary.rpt");
        run.mstrTitleFormula = "Rendal='Full and Final  Statement'";
        // The type goes in first, so the date range is joined to a text that already holds it.
        run.mstrSelectionFormula = leavingDates(run, withType(run, run.mstrSelectionFormula));
    } else if (keyIs(key, "YearlyRep4")) {
        run.setTemplate("FORM F.rpt");
    } else {
        // An unknown key returns before the restriction and leaves the run as it came.
        return;
    }
    restrictSelectionToLogin(run);
}

}  // namespace reports
