#pragma once
// The documents of an employee's personal file: the office's standing choice
// of them (TblPersonalFileReport) and their printing for a range of
// employees.
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/report/report_control.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace reports {

// The choice's sixteen Y/N columns, in table order.
const QStringList& personalFileChoiceColumns();

// One flag per column of personalFileChoiceColumns().
using PersonalFileChoice = std::array<bool, 16>;

// The stored choice; nothing when the table holds no row. A flag is set only
// by "Y" as written.
std::optional<PersonalFileChoice> loadPersonalFileChoice(db::Connection& conn);
// Replaces the stored row in one transaction.
void savePersonalFileChoice(db::Connection& conn, const PersonalFileChoice& choice);

// The documents ticked for printing.
struct PersonalFileDocuments {
    bool application = false, applicationEnglish = false, applicationHindi = false;
    bool appointment = false, appointmentEnglish = false, appointmentHindi = false;
    bool form11 = false, form2 = false, form1 = false, formF = false, formD = false, confirmation = false;
};
// Their templates in the order they print: a letter once per ticked
// language, English first; a letter with no language prints nothing.
QStringList personalFileTemplates(const PersonalFileDocuments& d);

struct PersonalFileRun {
    QString fromPaycode, toPaycode;  // as typed
    PersonalFileDocuments documents;
    bool toPrinter = false;
    bool altDbMode = false;
};

// Prints each document once for every employee of the range the login may
// see, in paycode order, from the first pay book. Says what stops it. Returns
// the templates that printed.
QStringList printPersonalFiles(db::Connection& conn, report::ReportControl& control, const PersonalFileRun& run);

}  // namespace reports
