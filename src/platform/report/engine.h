#pragma once
// One run of a report: the template read, the slots and the selection bound
// to its data, the one query read at once, and the page model filled.
#include "platform/db/connection.h"
#include "platform/report/page_model.h"
#include "platform/report/source.h"

#include <QDate>
#include <QString>
#include <vector>

namespace report {

struct RunSettings {
    QString templateFile;      // a file that exists
    QString selection;         // record-selection formula
    QStringList formulaSlots;  // "name=value" texts; empty ones are skipped
    QStringList sortSlots;     // "+{table.column}", "-{@formula}"; empty ones are skipped
    TableMap tableMap;         // second pay book twins
    QDate printDate = QDate::currentDate();
};

// Throws ReportError for every failure, with the file and line of a
// template fault and the position of a selection fault.
PageModel fillReport(db::Connection& connection, const RunSettings& settings);

// The part of a slot text before "=", trimmed; empty when there is no "=".
QString slotName(const QString& slot);

}  // namespace report
