/*
 * Supplies the fixed table that ties each right's check box, caption and tab to its tblUser
 * column, and reads those columns back from a fetched user row. The table is plain data built
 * once, and the two readers keep no state between calls, nor do they consult the table: the caller
 * passes the column name. One reader is the strict test of a stored flag; the other wraps it with
 * an exception for two columns whose blank value counts as granted.
 */
#include "shell/user_rights.h"

namespace shell {

const std::vector<RightDef>& rightDefinitions()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Account rights are kept in a map keyed by these column names, and QString keys are
    // case-sensitive, so "piecemaster" and "PieceMaster" would be two different rights there.
    // Captions can't stand in for columns: "Designation" is stored in Grade and "Duplicate View"
    // in OtCal.
    static const std::vector<RightDef> rights = {
        {0, "chkMain", "Main Application", "Main"},
        {0, "chkTransaction", "Transaction Application", "V_Transaction"},
        {0, "ChkLeaveManagement", "Leave Management", "LEAVE"},
        {0, "chkAdministration", "Administration", "Admin"},
        {0, "chkPayroll", "Payroll Management", "PayRoll"},
        {0, "chkReports", "Reports", "Reports"},
        {0, "chkDataProcess", "Data Process", "DataProcess"},
        {0, "chkAutoProcessing", "Auto Processing", "AutoProcess"},
        {1, "ChkCompany", "Company", "Company"},
        {1, "ChkDepartment", "Department", "Department"},
        {1, "ChkSection", "Section", "Section"},
        {1, "ChkGrade", "Designation", "Grade"},
        {1, "ChkCategory", "Category", "Category"},
        {1, "ChkShift", "Shift", "Shift"},
        {1, "chkEmployee", "Employee", "Employee"},
        {1, "chkVisitor", "Visitor", "Visitor"},
        {1, "ChkReason", "Reason Card", "Reason_Card"},
        {2, "ChkHoliday", "Holiday Creation", "Holiday"},
        {2, "chkShiftChange", "Shift Change", "ShiftChange"},
        {2, "ChKOsOT", "OverStay to OverTime", "OstoOt"},
        {2, "chkManualAttendance", "Punch Entry for Attendance", "Manual_Attendance"},
        {3, "ChkLeaveMaster", "Leave Master", "LeaveMaster"},
        {3, "ChkLeaveApplication", "Leave Application", "LeaveApplication"},
        {3, "ChkLeaveAccural", "Leave Accural", "LeaveAccural"},
        {3, "chkAutoLeave", "Auto Leave Accural", "LeaveAccuralAuto"},
        {4, "chkTimeOfficeSetup", "TimeOffice Setup", "TimeOfficeSetup"},
        {4, "chkUserP", "User Previlige", "UserPrevilege"},
        {4, "ChkVerification", "Verification", "Verification"},
        {5, "ChkLoan", "Loan Adjustment", "LoanAdjustment"},
        {5, "ChkParollSetUp", "Payroll Setup", "PayrollSetup"},
        {5, "ChkPayrollFormula", "Payroll Formula", "PayrollFormula"},
        {5, "ChkForm16Return", "Form16 Return", "Form16Return"},
        {5, "ChkForm16", "Form16", "Form16"},
        {5, "ChkAdvance_Loan", "Advance / Loan", "Advance_Loan"},
        {5, "ChkArear", "Arear Entry", "ArearEntry"},
        {5, "ChkEmpSetup", "Employee Setup", "EmployeeSetup"},
        {5, "ChkPieceMaster", "Piece Master", "piecemaster"},
        {5, "ChkImportData", "Import Data", "ImportData"},
        {5, "ChkFullFinal", "Full Final Entry", "fullfinalEntry"},
        {5, "ChkGratuityProcessing", "Gratuity Processing", "gratuityprocessing"},
        {5, "ChkPieceEntry", "Piece Entry", "PieceEntry"},
        {5, "ChkPayCapture", "Pay Capture", "PayCapture"},
        {5, "ChkPerformanceAnalysis", "Attendance Maintinance", "Peranalysis"},
        {5, "ChkProcess", "Pay Processing", "payprocess"},
        {5, "chkView", "Duplicate View", "OtCal"},
        {6, "ChkTOReport", "Time Office Report", "TIMEOFFICEReport"},
        {6, "ChkVisitorReport", "Visitor Entry Report", "VISITORReport"},
        {6, "ChkPayrollReport", "Payroll Report", "PAYROLLReport"},
        {7, "ChkRepocesing", "Re-Processing", "Reprocess"},
        {7, "ChkBDateProcess", "Back Date Processing", "BackDateProcess"},
        {7, "ChkAttUpdation", "Attendance Register Updation", "RegisterUpdation"},
        {7, "ChkAttCreation", "Attendance Register Creation", "RegisterCreation"},
    };
    return rights;
}

bool rightOn(const db::Row& row, const QString& column)
{
    // The comparison neither trims nor folds case, so "y" or "Y " leaves the right off, as does
    // null.
    return !row.isNull(column) && row.value(column).toString() == QStringLiteral("Y");
}

bool rightHeld(const db::Row& row, const QString& column)
{
    static const QStringList neverStoredBefore = {"fullfinalEntry", "gratuityprocessing"};
    // Presence is checked before the value is read, so a row fetched without the column doesn't
    // grant the right here. Blanks count as empty: "  " in gratuityprocessing returns true, while
    // "N" goes on to the strict test and returns false.
    if (neverStoredBefore.contains(column, Qt::CaseInsensitive) && row.has(column) &&
        row.value(column).toString().trimmed().isEmpty())
        return true;
    return rightOn(row, column);
}

}  // namespace shell
