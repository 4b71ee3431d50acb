#include "shell/command_rights.h"

#include "shell/globals.h"
#include "shell/passwords.h"
#include "shell/session.h"
#include "shell/user_rights.h"

namespace shell {

const std::vector<CommandRight>& commandRights()
{
    // Where a group's check box (Main Application, Leave Management,
    // Administration) and a member's both speak of a command, both are needed:
    // unticking the group takes the whole menu away, whatever its members
    // still hold. A command no check box names is governed by the right of
    // the work it belongs to: the increment by the arrear entry it feeds, the
    // leave encashment by the settlement it pays, the professional tax slab by
    // the Form 16 slabs it sits with, the hand-kept register by the attendance
    // maintenance, the imports and exports by Import Data. The pay rules, the
    // month's runs and their attendance and the settling of loans are set on
    // the server workstation only (the last "true" of an entry).
    static const std::vector<CommandRight> table = {
        // Menu "&Utility"
        {"mnueditor", "", {"PAYROLLReport"}},
        {"MnuAttendanceEntry", "", {"Peranalysis"}},
        {"mnuImportMaster", "", {"ImportData"}},
        {"mnuImport", "", {"ImportData"}},
        {"mnuPayrollInterface", "", {"ImportData"}},
        {"mnuDataInterface", "", {"ImportData"}},
        // Menu "&Master"
        {"mnuCompany", "", {"Main", "Company"}, true},
        {"mnuDepartment", "", {"Main", "Department"}, true},
        {"mnuSection", "", {"Main", "Section"}, true},
        {"mnuGrade", "", {"Main", "Grade"}, true},
        {"mnuCategory", "", {"Main", "Category"}, true},
        {"mnuShift", "", {"Main", "Shift"}, true},
        {"mnuEmployee", "", {"Main", "Employee"}, true},
        {"mnuEmpInfo", "", {"Main", "Employee"}, true},
        {"mnuBank", "", {"Main"}, true},
        {"mnuVisitor", "", {"Main", "Visitor"}, true},
        {"mnuReasonCard", "", {"Main", "Reason_Card"}, true},
        // Menu "Setup Window"
        {"mnuEmployeeSetup", "cmdEmpsetup", {"EmployeeSetup"}},
        {"mnuFormula", "cmdformula", {"PayrollFormula"}, false, true},
        {"mnuPayrollSetup", "cmdpayrollSetup", {"PayrollSetup"}, false, true},
        {"mnuPieceMaster", "cmdPieceMaster", {"piecemaster"}},
        {"MnuReportHeader", "", {"PAYROLLReport"}},
        {"MnuPersonalFile", "", {"PAYROLLReport"}},
        // Menu "Entry Window"
        {"mnuDatamaintain", "cmdPerformance", {"Peranalysis"}, false, true},
        {"mnuArear", "cmdArearEntry", {"ArearEntry"}},
        {"Increment", "cmdIncrement", {"ArearEntry"}},
        {"mnuAdvanceLoan", "cmdLoanSetup", {"Advance_Loan"}},
        {"mnuLoanAdjustment", "cmdLoanAdjustment", {"LoanAdjustment"}, false, true},
        {"mnuPieceEntry", "cmdPieceEntry", {"PieceEntry"}},
        {"mnuLvEncash", "cmdLeaveEncash", {"fullfinalEntry"}},
        {"mnuGratuityProc", "cmdGratuityProc", {"gratuityprocessing"}},
        {"mnuFullFinal", "cmdFullnFinal", {"fullfinalEntry"}},
        {"mnuMonthlyPayCapture", "CmdCapture", {"PayCapture"}, false, true},
        {"mnuMonthlyPayProcess", "cmdProcessing", {"payprocess"}, false, true},
        // Menu "&Form 16"
        {"mnuStandardDeduction", "cmdStanDeduction", {"Form16"}},
        {"mnuTDSSetup", "cmdTDSSetup", {"Form16"}},
        {"mnuTaxSlab", "cmdTaxSlab", {"Form16"}},
        {"mnuSurchargeRate", "cmdSurcharge", {"Form16"}},
        {"mnuProfessionalTaxSlab", "cmdProfessonal", {"Form16"}},
        {"mnuform16", "cmdForm16Proposed", {"Form16"}},
        {"mnuForm16F", "cmdform16final", {"Form16"}},
        {"mnuForm16Return", "cmdForm16Return", {"Form16", "Form16Return"}},
        // Menu "Leave"
        {"mnuleavemaster", "", {"LEAVE", "LeaveMaster"}},
        {"mnuleaveapplication", "", {"LEAVE", "LeaveApplication"}},
        {"MnuLeaveAccural", "", {"LEAVE", "LeaveAccural"}},
        {"mnuautoleave", "", {"LEAVE", "LeaveAccuralAuto"}},
        // The leave import shows the leave application for each row it takes.
        {"mnuImportLeave", "", {"LEAVE", "LeaveApplication", "ImportData"}},
        // Menu "Time Office": the terminals go with the time office's setup.
        {"mnuHoliday", "", {"V_Transaction", "Holiday"}},
        {"mnuMachine", "", {"Admin", "TimeOfficeSetup"}},
        {"mnuTimeOfficeSetup", "", {"Admin", "TimeOfficeSetup"}},
        {"mnuVerification", "", {"Admin", "Verification"}},
        {"mnuBackDate", "", {"DataProcess", "BackDateProcess"}},
        // Menu "Administrator": no one without Administration changes the
        // schema, clears a month's heads or imports masters.
        {"mnuuser", "", {"Admin", "UserPrevilege"}, true},
        {"MnuUpdates", "", {"Admin"}},
        {"mnuClearDeduction", "", {"Admin"}},
        {"mnuClearEarning", "", {"Admin"}},
        {"mnuwoLessGrade", "", {"Admin"}},
        {"mnuImportMasterData", "", {"Admin", "ImportData"}},
        // "Payroll Reports"
        {"mnuPayrollReport", "cmdReport", {"PAYROLLReport"}},
    };
    return table;
}

namespace {

const CommandRight* commandOf(const QString& control)
{
    for (const CommandRight& c : commandRights())
        if (control == QLatin1String(c.command) || (*c.button && control == QLatin1String(c.button)))
            return &c;
    return nullptr;
}

}  // namespace

bool needsServer(const CommandRight& c)
{
    return c.serverOnly || c.rights.contains(QStringLiteral("Admin"), Qt::CaseInsensitive);
}

bool workstationRuns(const QString& control)
{
    if (g().gstrWorkstationRole == QLatin1String("Server"))
        return true;
    const CommandRight* c = commandOf(control);
    return !c || !needsServer(*c);
}

const QStringList& userRightsRights()
{
    static const QStringList rights = [] {
        for (const CommandRight& c : commandRights())
            if (QLatin1String(c.command) == QLatin1String("mnuuser"))
                return c.rights;
        return QStringList();
    }();
    return rights;
}

bool anotherUserHoldsUserRights(db::Connection& c)
{
    // Read whole rows: a right is on only for exactly "Y", which a comparison
    // in the database (without regard to case) cannot tell from "y".
    for (const db::Row& row : c.query("SELECT * FROM tblUser")) {
        bool holds = true;
        for (const QString& right : userRightsRights())
            holds = holds && rightOn(row, right);
        // A row that can never log in (one the built-in login left under a
        // name no longer its own) opens nothing and keeps no one out.
        if (holds && !isBuiltInUser(row.text("user_r")) && !isLockedPassword(row.text("Password")))
            return true;
    }
    return false;
}

HeldRights::HeldRights(const db::Row& row) : builtIn_(isBuiltInUser(row.text("user_r")))
{
    for (const RightDef& r : rightDefinitions()) {
        const QString column = QString::fromLatin1(r.column);
        if (rightHeld(row, column))
            on_.insert(column.toLower());
    }
}

bool HeldRights::has(const QString& column) const
{
    if (builtIn_ && userRightsRights().contains(column, Qt::CaseInsensitive)) {
        try {
            return !anotherUserHoldsUserRights(gcnPayroll());
        } catch (const db::Error&) {
            return false;  // an office that cannot be asked keeps its users closed
        }
    }
    return on_.contains(column.toLower());
}

bool HeldRights::allows(const QString& control) const
{
    const CommandRight* c = commandOf(control);
    if (!c)
        return true;
    for (const QString& right : c->rights)
        if (!has(right))
            return false;
    return true;
}

}  // namespace shell
