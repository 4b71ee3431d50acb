#pragma once
// The attendance product is the master of the organisation's codes, shifts
// and employees: the copy makes the payroll's tables equal to its tables.
#include "platform/db/connection.h"

namespace masters {

// Makes the payroll's copies of the attendance product's eight tables equal
// to them, in one transaction: rows only the payroll holds go, the others are
// written from the source. Payroll columns the source lacks (the payroll's own
// additions among them) keep their values in rows both hold and their
// defaults in new rows. Throws db::Error (nothing changed then).
void copyMasters(db::Connection& source, db::Connection& payroll);

// The command run after a good login and from "Import Master": opens the
// attendance database read-only, copies, reads the shift timings again. A
// failure is shown and changes nothing; false then.
bool CopyMastersFromAttendance();

// The text shown when the copy fails, before the driver's text.
extern const char* const kCopyFailedText;

}  // namespace masters
