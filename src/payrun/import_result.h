#pragma once
// What a month learns from the attendance import that may run before its
// capture. The import itself belongs to attendance (attendance_import.h),
// which hands it to the pay run through AttendanceSource.
#include "payrun/capture.h"

#include <QString>

namespace payrun {

// What the import tells when it read the hand-kept register.
inline const QString kImported = QStringLiteral("Data Imported successfully.");
inline const QString kNoAttendance = QStringLiteral("No Attendace Found for the selected month");

enum class ImportRoad { Attendance, Register };

struct ImportResult {
    // The source read: the register when the days were empty and the options
    // fall back on it.
    ImportRoad road = ImportRoad::Attendance;
    // Whether the source read held any row.
    bool found = false;
    // Employees given a summary row.
    int employees = 0;
    // Leave kinds of the employees whose month row does not exist yet.
    ImportedLeave leaveForNewMonthRows;
};

}  // namespace payrun
