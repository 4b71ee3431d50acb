#pragma once
// Values one report window leaves for another window or run of the reports.
// Kept here, not in the shell, because no other subsystem reads them; the
// session's reset puts them back.
#include <QString>

namespace reports {

struct HandOver {
    // The address of the one company a report selection names, in three
    // 50-character lines for the report headings.
    QString gstrCompanyAddress1;
    QString gstrCompanyAddress2;
    QString gstrCompanyAddress3;
};

HandOver& handOver();

// The report chosen in the report tree: the report window and its selection
// take their inputs from it. The tree hands it over with the opening of the
// window; a window opened without a choice runs the report chosen last.
struct ChosenReport {
    QString key;
};

ChosenReport& chosenReport();
// Keeps the choice of the command opening a report window now, if it made one.
void takeReportChoice();

// The challan details last confirmed (the bank paid into, the depositor),
// and the cheque's amount and date as the last monthly PF challan printed
// them: Form 12A prints them, for the session.
struct ChallanHandOver {
    QString toBank;
    QString depositor;
    QString chequeAmt;   // the challan's formula text, "Cheqamt='...'"
    QString chequeDate;  // the challan's formula text, "CheqDate='...'"
};

ChallanHandOver& challanHandOver();

}  // namespace reports
