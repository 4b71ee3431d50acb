#pragma once
// The tables the attendance subsystem owns: the time-office policy versions
// and the leave types, the daily time registers, the leave ledger, the
// voucher counter and the hand-kept attendance register.
#include "paybook/leave_fields.h"
#include "platform/db/schema.h"

#include <QStringList>

namespace attendance {

db::Table tblSetupTable();
db::Table tblLeaveMasterTable();
// The daily time register of either book (tblTimeRegister, tblTimeRegisterd).
db::Table timeRegisterTable(const QString& name);
db::Table tblLeaveLedgerTable();
db::Table tblVoucherNoTable();
db::Table tblAttendanceRegisterTable();

// The twenty leave fields L01 to L20 are the pay vocabulary's.
using paybook::leaveFieldOf;
using paybook::leaveFields;

// Declares the tables this subsystem owns in the program's schema.
void declareTables();

}  // namespace attendance
