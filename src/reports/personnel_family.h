#pragma once
// The personnel and document reports: identity cards, appointment letters,
// applications and biodata, birthday lists, personal information, the
// performance analysis, the bank transfer statement, the overtime difference
// between the two payroll databases, Form 11 and Form 25, age proof, salary
// history and the Form 16 declaration.
#include "reports/pipeline.h"

namespace reports {

// Choose the template, the title and the selection of their keys.
void PersonnelRep(ReportRun& run);
void DocumentRep(ReportRun& run);

// The payroll database of the alternate mode beside `payrollDatabase`.
QString alternateDatabaseName(const QString& payrollDatabase);

// Refills the session's OTDiffrence with the To month's overtime of the
// login's employees paid overtime in this payroll database, beside what the
// alternate mode's database paid them in the same month. False, after saying
// so, when that database does not exist.
bool fillOtDifference(ReportRun& run);

// Month, Year and Day of a date for the report expressions.
void registerDateFunctions();

}  // namespace reports
