#pragma once
// Generate: one report from the period's checks through the refill of the
// work tables to the report control's runs. The report window hands over its
// inputs; the family that claims the key chooses the template and formulas.
#include "payrun/schema.h"
#include "platform/db/connection.h"
#include "platform/report/report_control.h"
#include "reports/selection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace reports {

// The hourglass for as long as a run lasts.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

enum class ReportType { Standard, DepartmentWise, SectionWise };
// The type's place in a key's list of templates: 0, 1 (department) or 2
// (section).
int typeIndex(ReportType type);
// "March 2021", as the titles name a month.
QString monthYearText(const QDate& d);

// The report window's inputs for one run.
struct RunInputs {
    QString key;      // the report chosen in the tree
    QString caption;  // the report's name in the window's heading
    QDate from, to;
    QString accYearFrom, accYearTo;
    ReportType reportType = ReportType::Standard;
    bool toPrinter = false;
    bool withOt = true;
    bool withFF = true;
    // The leavers of the full and final reports: all (OptAllDate) or those
    // whose leaving date lies from DtpFromFullFinal to DtpToFullFinal
    // (OptDateRange).
    bool fullFinalDateRange = false;
    QDate fullFinalFrom, fullFinalTo;
    bool esiMembers = true, esiNonMembers = true, pfMembers = true, pfNonMembers = true;
    int sortOption = 0;  // optSort 0 to 5
    bool registerByCard = false;
    bool firstPayBook = true;
    bool altDbMode = false;
    // The day the window was opened: the structure reports price the month
    // it falls in.
    QDate today = QDate::currentDate();
};

// Where a stopped run puts the focus.
enum class RunFocus { None, AccountingYear, ToDate };

struct RunOutcome {
    bool ran = false;  // reached the report control
    RunFocus focus = RunFocus::None;
};

// The hand-over between the pipeline and the family of the key.
struct ReportRun {
    db::Connection& conn;
    report::ReportControl& control;
    const RunInputs& in;
    const payrun::PayBook& book;
    // The selection this run works with: the dialog's, taken at the start,
    // with the generic fill's membership conditions added to its SQL filter.
    // Those conditions end with the run; the dialog's selection itself is
    // only ever emptied, once a report has been handed to the control.
    SelectionState selection;

    std::optional<db::Row> mrsPaySetup = {};
    QString mstrZeroReimbursable = {}, mstrZeroNonReimbursable = {}, mstrZeroArrearReimbursable = {};
    QString mstrWithFF = {};
    QString mstrTitleFormula = {};
    QString mstrSelectionFormula = {};
    QString mstrSortField1 = {}, mstrSortField2 = {};
    // Set by a family that runs the control itself.
    bool familyRan = false;

    // The template of the key in the program's Reports folder (Reports_QVN
    // in the alternate-database mode).
    void setTemplate(const QString& fileName);
    // A number of the setup row; 0 when it is empty or missing.
    double setupNumber(const QString& column) const;
};

using FamilyRoutine = std::function<void(ReportRun&)>;
// A family of keys adds its routine; a key whose family has none stops the
// run with the not-built message. An empty routine takes the family's away.
void registerFamilyRoutine(const QString& family, FamilyRoutine routine);

// The same as selection-formula text on tblEmployee ("{tblEmployee.CompanyCode}
// In ['C01']", joined by " And "); empty when the login sees everyone.
QString loginSelectionFormula();
// Narrows the run's selection formula to the login's employees, for a report
// whose template reads the pay or master tables itself.
void restrictSelectionToLogin(ReportRun& run);

// The company heading of a report, in slots 10 to 13 (CompanyName and three
// address lines). A selection that names companies brought its heading with
// it; without one (the dialog never opened, or its selection used up by an
// earlier report) the heading is the login's company.
void companyHeading(ReportRun& run);

// The zeroing statements of the reimbursable heads from REIMBREL:
// reimbursable, non-reimbursable and the arrear register's.
struct ZeroingStatements {
    QString reimbursable, nonReimbursable, arrearReimbursable;
};
ZeroingStatements zeroingStatements(const QString& reimbRel);

// Which of the month's rows go into pay_temp: the pay results (or the
// reimbursement rows, their amounts alone) of the To date's month, alias a,
// with pay_setup (d) for the captions, the further `tables` (", tblEmployee
// b") and the conditions of `where` (each starting " AND") with `params`.
struct MonthRows {
    bool reimbursements = false;
    bool distinct = false;
    QString tables;
    QString where;
    db::Params params;
};
void fillMonthRows(db::Connection& conn, const payrun::PayBook& book, const QDate& to, const MonthRows& rows);

// Runs the report. Messages go through the message service; the control is
// reset at the end of every run.
RunOutcome generateReport(db::Connection& conn, report::ReportControl& control, const RunInputs& inputs);

// Refills the register's per-employee column flags from TblReportHeader.
void fillReportHeaderPrint(db::Connection& conn);
// Refills the CL, EL and SL balances of every pay-master employee for the
// leave year of `year`. Returns false when it stopped at an error (shown).
bool fillLeaveBalances(db::Connection& conn, const payrun::PayBook& book, int year);

// The box of an error inside a run.
QString runErrorText(int number, const QString& description);
// A statement's failure in the box of a stopped run. A wait the operator
// stopped, or a server out of reach, is said in the program's words alone.
QString statementErrorText(const db::Error& error);

}  // namespace reports
