/*
 * Stores the office's standing choice of personal-file documents and prints the ticked documents
 * for a range of employees. The two jobs do not call each other: loading and saving share the
 * column list, while printing works from the flags in PersonalFileRun. A print run resolves the
 * range to the paycodes the login may see, turns them into one selection formula and runs the
 * ticked templates with it in turn.
 */
#include "reports/personal_file.h"

#include "platform/db/statement.h"
#include "platform/registry/paths.h"
#include "platform/report/errors.h"
#include "platform/report/lexer.h"
#include "platform/ui/messages.h"
#include "reports/pipeline.h"
#include "shell/login_filters.h"

namespace reports {

const QStringList& personalFileChoiceColumns()
{
    // The position in this list is the index into PersonalFileChoice, so the list and the array's
    // size must change together.
    static const QStringList columns = {"BioData",      "BioDataEng1",     "BioDataEng2",     "BioDataHindi",
                                        "Form2",        "FormF",           "EnrForm",         "EmpWages",
                                        "Form1",        "AgeProof",        "Form11",          "AppLetter",
                                        "AppLetterEng", "AppLetterHindi1", "AppLetterHindi2", "Form3"};
    return columns;
}

std::optional<PersonalFileChoice> loadPersonalFileChoice(db::Connection& conn)
{
    const auto row = conn.queryRow("SELECT " + personalFileChoiceColumns().join(", ") + " FROM TblPersonalFileReport");
    if (!row)
        return std::nullopt;
    PersonalFileChoice choice{};
    for (int i = 0; i < personalFileChoiceColumns().size(); ++i)
        choice[size_t(i)] = row->text(i) == "Y";
    return choice;
}

void savePersonalFileChoice(db::Connection& conn, const PersonalFileChoice& choice)
{
    const QStringList& columns = personalFileChoiceColumns();
    db::Params values;
    QStringList marks;
    for (bool flag : choice) {
        values << QString(flag ? "Y" : "N");
        marks << "?";
    }
    // Delete and insert are committed together, so the choice is not lost between the two steps.
    db::Transaction tx(conn);
    conn.execute("DELETE FROM TblPersonalFileReport");
    conn.execute("INSERT INTO TblPersonalFileReport (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                 values);
    tx.commit();
}

// Application in both languages plus Form 2 gives Employeebiodata2.rpt, Employeebiodata4.rpt and
// PFFORM-2.rpt, in that order.
QStringList personalFileTemplates(const PersonalFileDocuments& d)
{
    QStringList t;
    if (d.application) {
        if (d.applicationEnglish)
            t << "Employeebiodata2.rpt";
        if (d.applicationHindi)
            t << "Employeebiodata4.rpt";
    }
    if (d.appointment) {
        if (d.appointmentEnglish)
            t << "AppointMentLetter.rpt";
        if (d.appointmentHindi)
            t << "EmployeeBiodataHindi.rpt";
    }
    // The order of this array is the printing order, so moving an entry moves its document.
    const std::pair<bool, const char*> single[] = {
        {d.form11, "PFFORM11.rpt"}, {d.form2, "PFFORM-2.rpt"}, {d.form1, "ESIForm1.rpt"},
        {d.formF, "Form F.rpt"},    {d.formD, "FormD.rpt"},    {d.confirmation, "ConfirmationLetter.rpt"}};
    for (const auto& [ticked, name] : single) {
        if (ticked)
            t << QString::fromLatin1(name);
    }
    return t;
}

QStringList printPersonalFiles(db::Connection& conn, report::ReportControl& control, const PersonalFileRun& run)
{
    // Only From is checked here: an empty To matches nobody and ends in the second message.
    if (run.fromPaycode.trimmed().isEmpty()) {
        ui::msgBox("Please Enter The Paycode for the Personal File", ui::Buttons::Ok, ui::Icon::Information);
        return {};
    }
    // The documents are the first pay book's, whatever book the login works in.
    const db::Fragment login = shell::loginEmployees("PAYCODE");
    QStringList paycodes;
    conn.each("SELECT PAYCODE FROM pay_master WHERE PAYCODE BETWEEN ? AND ? AND " + login.sql + " ORDER BY PAYCODE",
              db::Params{run.fromPaycode, run.toPaycode} + login.params,
              [&](const db::RowView& r) { paycodes << r.text(0).trimmed(); });
    if (paycodes.isEmpty()) {
        ui::msgBox("Employee Not found in Master");
        return {};
    }
    QStringList codes;
    for (const QString& p : paycodes)
        codes << report::formulaText(p);
    // The paycodes are listed one by one rather than as a range, so the login's limits applied by
    // the query hold in the templates too.
    const QString selection = "{Pay_Master.Paycode} in [" + codes.join(", ") + "]";

    QStringList printed;
    for (const QString& name : personalFileTemplates(run.documents)) {
        // Whatever an earlier report left in the slots would not be fields of
        // these templates.
        control.reset();
        control.setConnection(&conn);
        control.setTableMap({});
        control.setReportFileName(platform::programFile((run.altDbMode ? "Reports_QVN/" : "Reports/") + name));
        control.setWindowState(report::kWindowMaximised);
        control.setDestination(run.toPrinter ? report::kToPrinter : report::kToWindow);
        control.setSelectionFormula(selection);
        // A failing document is reported and left out of the result, and the loop goes on with the
        // next one.
        try {
            control.setAction(1);
            printed << name;
        } catch (const report::ReportError& e) {
            ui::msgBox(runErrorText(e.number(), e.description()));
        } catch (const db::Error& e) {
            ui::msgBox(e.text());
        }
    }
    // Leaves none of the last document's settings for the next user of the control.
    control.reset();
    return printed;
}

}  // namespace reports
