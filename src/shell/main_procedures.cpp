// The main window's procedures that nothing reaches any longer: the
// dispatcher of the older navigation tree, the openers and checks it and its
// neighbours used, and the day-end steps. They stay callable and behave as
// they always did.
#include "platform/registry/paths.h"
#include "platform/ui/messages.h"
#include "shell/day_end.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/main_window_commands.h"
#include "shell/show_request.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QUrl>
#include <map>

namespace shell {
namespace {

// The hourglass for as long as the scope lives.
class Hourglass {
public:
    // Qt keeps override cursors on a stack, so this push needs exactly one pop, made by the
    // destructor even when an exception or an early return leaves the scope. Copying is deleted
    // because a copy would pop a second time. Nested scopes are fine: the pointer is normal again
    // after the outermost one ends.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

void showError(const db::Error& e)
{
    ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
}

// True when the employee master has a row; otherwise shows why not.
bool employeesEntered(const QString& messageWhenNone)
{
    try {
        // One row of any kind is enough. A failed query shows its own text instead of the caller's
        // message and also ends in false, so callers stop in both cases.
        if (gcnPayroll().exists("SELECT * FROM tblEmployee"))
            return true;
        ui::msgBox(messageWhenNone, ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
    }
    return false;
}

// Turns a check into a yes or no for the openers below. An empty optional from the check means go
// ahead; a Refusal is shown with its own icon and title, and a db::Error with its text, both
// giving false. The user has therefore been told already when a caller sees false. Other
// exceptions pass through.
bool accepted(const std::function<std::optional<Refusal>()>& check, const std::function<void(Refusal&)>& adjust = {})
{
    try {
        auto refusal = check();
        if (!refusal)
            return true;
        // Without a second argument `adjust` is an empty std::function, and calling that would
        // throw. It runs before the box is shown, so its changes to the refusal are what the user
        // sees.
        if (adjust)
            adjust(*refusal);
        ui::msgBox(refusal->message, ui::Buttons::Ok, refusal->icon, refusal->title);
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
    }
    return false;
}

const QString kRosterCreationMessage =
    QStringLiteral("Please enter Employee Detail in Employee Master before Duty Roster Creation");
const QString kRosterUpdateMessage = QStringLiteral(
    "Please enter Employee Detail in Employee Master and Run Duty Roster Creation  before Duty Roster Updation");
const QString kVerificationMessage =
    QStringLiteral("Please enter Employee Detail in Employee Master before run the Verification");
const QString kBackDateMessage =
    QStringLiteral("Please enter Employee Detail in Employee Master before run the Back date Processing");

// Opens through the main window's opener with the request current.
bool openAs(frmMdiMain& w, const QString& window, ShowRequest request, const QString& caption = QString())
{
    // The opener takes only a window name and a caption; the request reaches it through this
    // scope, which must therefore live until windowOpener has returned.
    ShowRequestScope scope(request);
    try {
        // Without a caption the window's name serves as one, so OpenSetupWindow() passes
        // "frmSetup" twice.
        return w.windowOpener(window, caption.isEmpty() ? window : caption);
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        return false;
    }
}

// Shared by the openers below. openAs and openBrowser take the request by value, so what they set
// on it does not reach these constants.
const ShowRequest kModal{ShowMode::Modal};
const ShowRequest kModeless{ShowMode::Modeless};
const ShowRequest kModelessNoOwner{ShowMode::ModelessNoOwner};

// Many lists share the one window frmBrowse, and the number tells it which to show. It travels as
// text in the request's choice: kind 5 becomes "5". An unknown number is not caught here.
bool openBrowser(frmMdiMain& w, int kind, ShowRequest request, const QString& caption = QString())
{
    request.choice = QString::number(kind);
    return openAs(w, QStringLiteral("frmBrowse"), request, caption);
}

}  // namespace

// Looks the caption up in a table of actions and runs the match; a caption outside the table does
// nothing. Some entries run the menu's own handlers, others open a window directly and hand it the
// node's caption. The keys must equal the tree's texts letter for letter, unusual spellings such
// as "Leave Accural" included.
void frmMdiMain::OpenScreenByNodeText(const QString& caption)
{
    // The captions of the old tree, compared exactly: "company" is no node.
    using Action = std::function<void()>;
    // The table is built anew on each call because its actions capture this window and the
    // caption. An empty action names a known node that opens nothing.
    const std::map<QString, Action> actions = {
        {"Company", [this] { mnuCompany_Click(); }},
        {"Department", [this] { mnuDepartment_Click(); }},
        {"Grade", [this] { mnuGrade_Click(); }},
        {"Category", [this] { mnuCategory_Click(); }},
        {"Section", [this] { mnuSection_Click(); }},
        {"Shift", [this] { mnuShift_Click(); }},
        {"Employee", [this] { mnuEmployee_Click(); }},
        {"Visitor", [this, caption] { openAs(*this, "frmVisitor", kModal, caption); }},
        {"Reason Card",
         [this, caption] {
             openBrowser(*this, 7, {ShowMode::Modal, true}, caption);
         }},
        {"Manual Entry for Attendance", [this] { ManualAttendanceEntry(); }},
        {"Shift Change Window", [] {}},
        {"HoliDay Entry", [this, caption] { openBrowser(*this, 18, kModal, caption); }},
        {"Attendance Register Creation", [this] { CheckDutyRosterCreation(); }},
        {"Attendance Register Updation", [] {}},
        {"Processing Utilities", [] {}},
        {"Back Date Processing", [this] { BackDateProcessing(); }},
        {"Leave Master", [this] { mnuleavemaster_Click(); }},
        {"Leave Application", [this] { mnuleaveapplication_Click(); }},
        {"Leave Accural", [this] { MnuLeaveAccural_Click(); }},
        {"Auto Leave Accural", [this] { mnuautoleave_Click(); }},
        {"Time Office Setup", [this, caption] { openBrowser(*this, 14, kModal, caption); }},
        {"User previlege", [this] { mnuuser_Click(); }},
        // The pointer is normal again once the modal window has closed: the
        // opener leaves no hourglass behind.
        {"Verification", [this, caption] { openAs(*this, "frmVerification", kModal, caption); }},
        {"Payroll Interface", [this, caption] { openAs(*this, "frmUtility", kModal, caption); }},
    };
    const auto it = actions.find(caption);  // QString's < compares with regard to case
    if (it != actions.end())
        it->second();
}

// ---------------------------------------------------------------- openers

void frmMdiMain::OpenBackDateWindow()
{
    // Opens the window without looking for employees first; BackDateProcessing() and
    // BackDateProcessingModeless() make that check before opening the same one.
    openAs(*this, "frmRTCBackDayProcess", kModeless);
}
void frmMdiMain::OpenSetupWindow()
{
    openAs(*this, "frmSetup", kModeless);
}
void frmMdiMain::OpenReportRunner()
{
    openAs(*this, "frmPayReport", kModeless);
}
void frmMdiMain::OpenPasswordWindow()
{
    openAs(*this, "FrmPasswordChange", kModelessNoOwner);
}
void frmMdiMain::OpenDataInterface()
{
    openAs(*this, "frmdatainterface", kModal);
}
void frmMdiMain::OpenTextViewer()
{
    // A request of its own rather than kModeless, which is constant and could not have
    // editorUnlocked set.
    ShowRequest request{ShowMode::Modeless};
    request.editorUnlocked = true;
    openAs(*this, "FrmEditor", request);
}
void frmMdiMain::OpenCategoryList()
{
    openBrowser(*this, 5, kModeless);
}
void frmMdiMain::OpenSectionList()
{
    // Covers the opener's call and ends with this procedure, also when the opener throws.
    Hourglass busy;
    openBrowser(*this, 3, kModeless);
}
void frmMdiMain::OpenUsersList()
{
    Hourglass busy;
    openBrowser(*this, 13, kModeless);
}
void frmMdiMain::OpenLeaveMasterList()
{
    Hourglass busy;
    openBrowser(*this, 10, kModeless);
}
void frmMdiMain::OpenPayMasterList()
{
    Hourglass busy;
    openBrowser(*this, 21, kModeless);
}
void frmMdiMain::OpenMachinesList()
{
    Hourglass busy;
    openBrowser(*this, 20, {ShowMode::Modeless, true});
}

// ---------------------------------------------------------------- checks

void frmMdiMain::CheckDutyRosterCreation()
{
    // The answer is dropped on purpose of effect: with employees present nothing visible happens,
    // without them the message is all there is.
    employeesEntered(kRosterCreationMessage);
}
void frmMdiMain::CheckDutyRosterCreationAgain()
{
    employeesEntered(kRosterCreationMessage);
}
void frmMdiMain::CheckDutyRosterUpdate()
{
    employeesEntered(kRosterUpdateMessage);
}

void frmMdiMain::CheckVerification()
{
    if (employeesEntered(kVerificationMessage)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::restoreOverrideCursor();
    }
}

void frmMdiMain::BackDateProcessing()
{
    // Stops on an empty employee master and on a failed query alike; employeesEntered() has shown
    // the reason by then.
    if (!employeesEntered(kBackDateMessage))
        return;
    openAs(*this, "frmRTCBackDayProcess", kModal, QStringLiteral("Back Date Processing"));
}

void frmMdiMain::BackDateProcessingModeless()
{
    if (!employeesEntered(kBackDateMessage))
        return;
    // Set only after the check, so that its message box appears under the normal pointer.
    Hourglass busy;
    openAs(*this, "frmRTCBackDayProcess", kModeless, QStringLiteral("Back Date Processing"));
}

// ---------------------------------------------------------------- modeless copies

void frmMdiMain::EmployeeModeless()
{
    // The check runs before the list opens; when it refuses, accepted() has shown why and nothing
    // more is done.
    if (accepted([] { return checkBeforeEmployee(gcnPayroll()); }))
        openBrowser(*this, 8, kModelessNoOwner);
}

void frmMdiMain::LeaveApplicationModeless()
{
    if (accepted([] { return checkBeforeLeaveApplication(gcnPayroll()); }))
        openAs(*this, "frmLeaveApplication", kModelessNoOwner);
}

void frmMdiMain::LeaveAccrualModeless()
{
    // This copy's leave-master box carries the default title.
    const auto leaveBoxUntitled = [](Refusal& r) {
        // The refusal is recognised by how its message begins, so this text must stay in step with
        // the wording checkBeforeLeaveAccrual() uses. Refusals that begin otherwise keep their
        // title.
        if (r.message.startsWith(QStringLiteral("Please enter Leave Detail")))
            r.title.clear();
    };
    if (accepted([] { return checkBeforeLeaveAccrual(gcnPayroll()); }, leaveBoxUntitled))
        openAs(*this, "frmLeaveAccural", kModelessNoOwner);
}

// ---------------------------------------------------------------- day end

void frmMdiMain::RunLeaveAccrual()
{
    // The same two checks, in the same order, as the Auto Leave Accrual command.
    if (!accepted([] { return checkBeforeAutoLeaveAccrual(gcnPayroll()); }))
        return;
    // Begins after the checks, so a refusal is shown under the normal pointer, and lasts until the
    // modal call has returned.
    Hourglass busy;
    openAs(*this, kAccrueLeaveForYear, kModal);
}

// Finds the day, stores its text, asks, and after Yes opens the marking step modally. Nothing is
// stored when the lookup fails or finds no day.
void frmMdiMain::EndOfDayClearance()
{
    std::optional<QDate> day;
    {
        // The inner block ends the hourglass before the boxes that follow it, while `day` is
        // declared outside so that it outlives the block.
        Hourglass busy;
        try {
            day = dayAwaitingClearance(gcnPayroll());
        } catch (const db::Error& e) {
            showError(e);
            return;
        }
    }
    if (!day) {
        ui::msgBox(QStringLiteral("Do the processing first             "));
        return;
    }
    // Stored before the question, which reads the text back from here. After No it stays stored,
    // where ProcessNextCalendarDay() clears it.
    dayEnd().gstrEndOfDayDate = dayEndDateText(*day);
    if (ui::msgBox("Do you want to do End Of Day Clearance for " + dayEnd().gstrEndOfDayDate, ui::Buttons::YesNo,
                   ui::Icon::Information) == ui::Answer::Yes)
        openAs(*this, kMarkDatesProcessed, kModal);
}

// Follows the same path as EndOfDayClearance() and ends in the same marking step, but takes its
// day from nextDayToProcess().
void frmMdiMain::ProcessNextCalendarDay()
{
    std::optional<QDate> day;
    {
        Hourglass busy;
        try {
            day = nextDayToProcess(gcnPayroll());
        } catch (const db::Error& e) {
            showError(e);
            return;
        }
    }
    // Every day closed: there is no day to offer, and nothing is stored.
    if (!day) {
        ui::msgBox(QStringLiteral("Invalid calender "));
        return;
    }
    // The opener is given no date; the day is left in this shared state, so it has to be set
    // before the step opens. The else branch below empties it again after No.
    dayEnd().gstrEndOfDayDate = dayEndDateText(*day);
    if (ui::msgBox("Do you want to process for " + dayEnd().gstrEndOfDayDate, ui::Buttons::YesNo,
                   ui::Icon::Information) == ui::Answer::Yes)
        openAs(*this, kMarkDatesProcessed, kModal);
    else
        dayEnd().gstrEndOfDayDate.clear();
}

// ---------------------------------------------------------------- help and files

void frmMdiMain::OpenMainHelp()
{
    // A help page that is not installed is passed over in silence here.
    if (QFileInfo(platform::programFile(QStringLiteral("Help/mainscr.htm"))).isFile())
        ShowHelpTopic(QStringLiteral("mainscr.htm"));
}

void frmMdiMain::OpenUserManual()
{
    // The path contains blanks; QUrl::fromLocalFile turns it into a proper file address, which
    // parsing the plain text as a URL would not ensure.
    const QString manual = platform::programFile(QStringLiteral("Feldanepay Manual/Feldanepay User Manual.htm"));
    // The member is a replaceable std::function and may be empty, and calling it then would throw.
    // Whether the manual really opened is not reported.
    if (desktop().openUrl)
        desktop().openUrl(QUrl::fromLocalFile(manual));
}

void frmMdiMain::OpenTextReport()
{
    const QString file = chooseFile(QStringLiteral("Open"), platform::programFolder() + QLatin1Char('/'),
                                    QStringLiteral("Dialmere Reports (*.SRP) (*)"));
    // An empty name ends the command before the flag is touched, so an earlier report's state
    // survives.
    if (file.isEmpty())
        return;
    // Lowered before loading begins, so that a value left by an earlier report is not carried into
    // this load.
    dayEnd().gbTextReportOpen = false;
    try {
        loadIntoTextViewer(file);
    } catch (const std::exception& e) {
        // Catches every std::exception, not just database errors. what() gives plain bytes, which
        // are read in the system's local encoding.
        ui::msgBox(QString::fromLocal8Bit(e.what()), ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
    }
}

// ---------------------------------------------------------------- small procedures

void frmMdiMain::ManualAttendanceEntry() {}
void frmMdiMain::ShiftChangeEntry() {}
void frmMdiMain::RegisterUpdation() {}

void frmMdiMain::BlinkPointer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
}
void frmMdiMain::BlinkPointerAgain()
{
    BlinkPointer();
}

void frmMdiMain::ShowDatabaseUpdated()
{
    ui::msgBox(QStringLiteral("Database Updated..."), ui::Buttons::Ok, ui::Icon::Information);
}

void frmMdiMain::ResetAndHideForm16(QObject*)
{
    // The argument is not used: the colours are reset and the frame hidden whatever object is
    // passed.
    ResetColors();
    Frame2->hide();
}

void frmMdiMain::HideShortcutPanel()
{
    // Hiding keeps both widgets and their contents, so they can be shown again without being
    // rebuilt.
    Frame1->hide();
    Picture3->hide();
}

}  // namespace shell
