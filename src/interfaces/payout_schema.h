#pragma once
// The payroll interface's tables: tblPAYOUT, the period's attendance summed
// per employee (a work table each session fills for itself), and tbllink,
// the stored links from the summary's columns to a link file's fields.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QStringList>

namespace interfaces {

db::Table payoutTable();
db::Table linkTable();

// tblPAYOUT's columns in their order.
QStringList payoutColumns();
// The declared column of tblPAYOUT by name, matched without regard to case;
// nullptr when the summary has no such column.
const db::Column* payoutColumn(const QString& name);

// Makes this session's own tblPAYOUT where it has none yet.
void useSessionPayout(db::Connection& conn);

void declareTables();

}  // namespace interfaces
