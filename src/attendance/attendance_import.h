#pragma once
// Brings a month of attendance into the pay register: the attendance
// product's days summed into one row per employee, or, for employees kept by
// hand, the attendance register's counts. The pay-run window and the import
// window call the same engine; they differ only in its options.
#include "payrun/import_result.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <optional>

namespace attendance {

using payrun::ImportResult;
using payrun::ImportRoad;
using payrun::RunProgress;
using payrun::RunSelection;

struct ImportOptions {
    // Read the hand-kept attendance register rather than the product's days.
    bool fromRegister = false;
    // When the product holds no day of the period, read the register instead.
    bool registerWhenNoDays = false;
    // Days of status "PWH" or "WOH" count as weekly offs, not as holidays.
    bool holidayWorkAsWeeklyOff = false;
    // Rebuild the month's leave-balance snapshot at the end.
    bool leaveBalance = false;

    // The pay run's import, and the import window's.
    static ImportOptions payRun();
    static ImportOptions importWindow(bool fromRegister);
};

// Imports the pay month of the selection (the month of its last day) for its
// paycode range and book, in one transaction on `payroll`; `attendance` is
// the attendance product's database, read only. Per employee: the month's
// pay register rows are replaced by one summary row dated `today`, and the
// four leave kinds of an existing month row are set. Raises db::Error (then
// nothing is written) and RunCancelled.
ImportResult importAttendance(db::Connection& attendance, db::Connection& payroll, const RunSelection& selection,
                              const ImportOptions& options, const QDate& today, const RunProgress& progress = {});

// Hands the attendance database and this import to the pay-run window as
// the import its run offers first.
void registerPayRunImport();

}  // namespace attendance
