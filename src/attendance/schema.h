#pragma once
// The tables the attendance subsystem owns: the time-office policy versions
// and the leave types, the daily time registers, the leave ledger, the
// voucher counter and the hand-kept attendance register.
#include "paybook/leave_fields.h"
#include "platform/db/schema.h"

#include <QStringList>
#include <array>

namespace attendance {

db::Table tblSetupTable();
db::Table tblLeaveMasterTable();
// The daily time register of either book (tblTimeRegister, tblTimeRegisterd).
db::Table timeRegisterTable(const QString& name);
db::Table tblLeaveLedgerTable();
db::Table tblVoucherNoTable();
db::Table tblAttendanceRegisterTable();
db::Table rawDataTable();
db::Table machineRawPunchTable();

// The calendar of the terminal road: one row per day with its two flags.
db::Table tblCalenderTable();
// The terminal road's punch tables: the uploaded punches it gathers from
// (tempdata), card replacements, and the punches of access, canteen and
// vehicle terminals.
db::Table tempDataTable();
db::Table tblCardReplTable();
db::Table accessPunchTable(const QString& name);  // accesscur, accessback, tblVehicle
db::Table tblCanteenTable();

// The attendance summary work tables, filled per session.
db::Table mShiftAttendanceTable();
// mGen1 holds days 1 to 15, mGen2 days 16 to 31.
db::Table mGenTable(int part);
// The eighteen columns a day of the month fills in mGen1 or mGen2.
QStringList dayColumnNames(int day);
// The per-user punch table of the given name (letters, digits and "_",
// ending in "RunTimeM"; anything else throws db::Error).
db::Table runTimePunchTable(const QString& name);

// The twenty leave fields L01 to L20 are the pay vocabulary's.
using paybook::leaveFieldOf;
using paybook::leaveFields;

// Declares the tables this subsystem owns in the program's schema.
void declareTables();

}  // namespace attendance
