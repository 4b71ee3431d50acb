/*
 * Builds the payroll main window and leads its menus, shortcut buttons and toolbar keys to the
 * windows they open. A command is checked by mayRun, then its handler calls open or openMaster,
 * which pass a window's registered name to windowOpener; a ShowRequestScope carries further
 * choices to the window. The second toolbar follows the enabled state of the shortcut buttons. The
 * login constructs the window, applies the rights, shows it and then calls Form_Load, which needs
 * the payroll connection open. Closing is refused until forceClose is called or the program is
 * ending.
 */
#include "shell/frm_mdi_main.h"

#include "platform/db/connection.h"
#include "platform/ui/messages.h"
#include "platform/ui/screen_fit.h"
#include "platform/ui/window_host.h"
#include "shell/frm_calander.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/main_state.h"
#include "shell/main_window_commands.h"
#include "shell/main_window_loading.h"
#include "shell/openers.h"
#include "shell/program.h"
#include "shell/report_tree.h"
#include "shell/show_request.h"
#include "shell/time_office_state.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace shell {
namespace {

// The pointer is a static inside the function, so it is set up at its first use. As a QPointer it
// turns null when the window is destroyed, and instance() then answers null instead of a dangling
// address.
QPointer<frmMdiMain>& current()
{
    static QPointer<frmMdiMain> w;
    return w;
}

// Orange and silver are the resting colours given to addButton; green marks the button under the
// pointer or with the focus.
const QColor kLightOrange(255, 224, 192);
const QColor kSilver(192, 192, 192);
const QColor kLightGreen(192, 255, 192);

// Commands that are not windows but are opened through the same registry.
const QString kCopyMasters = QStringLiteral("CopyMastersFromAttendance");
const QString kSchemaUpdater = QStringLiteral("SchemaUpdater");

}  // namespace

// The constructor puts this into windowOpener, and opening goes through that member. Assigning
// something else to it redirects the commands without touching their handlers.
bool frmMdiMain::openRegistered(const QString& window, const QString& caption)
{
    return openWindow(window, caption);
}

namespace {

// The hourglass while a command opens its window. It goes back to normal as
// soon as the window's own event loop runs (a modal window), or when the
// command returns, whichever comes first.
class BusyCursor {
public:
    // With `on` false the flag is never created and the destructor has nothing to do, so a handler
    // can declare the object in either case and decide by the argument.
    explicit BusyCursor(bool on)
    {
        if (!on)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The flag is shared because the timer may fire after this object is gone; the lambda
        // keeps its own hold on it.
        active_ = std::make_shared<bool>(true);
        // A zero timer fires when an event loop next runs. For a modal window that is the window's
        // own loop: the cursor is restored there and the destructor later finds the flag false.
        // For a modeless window the destructor comes first and the timer finds it false.
        QTimer::singleShot(0, qApp, [flag = active_] { restore(*flag); });
    }
    ~BusyCursor()
    {
        if (active_)
            restore(*active_);
    }
    // A copy that went out of scope early would end the hourglass while the command is still at
    // work.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    // Qt keeps override cursors on a stack, so a second restore would take off a cursor that
    // someone else had set. Clearing the flag first keeps it to one restore for one set.
    static void restore(bool& active)
    {
        if (!active)
            return;
        active = false;
        QApplication::restoreOverrideCursor();
    }
    std::shared_ptr<bool> active_;
};

// Runs a command's pre-check; true when the command may go on. Database
// errors are shown as the command shows them.
bool passes(const std::function<std::optional<Refusal>()>& check, bool plainErrorBox = false)
{
    try {
        // An empty optional means that nothing stands in the way. A refusal brings its own text,
        // icon and title; after a refusal and after a database error alike the answer is false and
        // the caller opens nothing.
        if (const auto refusal = check()) {
            ui::msgBox(refusal->message, ui::Buttons::Ok, refusal->icon, refusal->title);
            return false;
        }
        return true;
    } catch (const db::Error& e) {
        // Piece entry asks for this form, a box with msgBox's default icon and title; the other
        // checks take the information box.
        if (plainErrorBox)
            ui::msgBox(e.text());
        else
            ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        return false;
    }
}

// One key of the second toolbar. `key` becomes the action's object name and is what
// Toolbar2_ButtonClick looks for, while `button` must be a name found in buttonHandlers_ for the
// key to run anything. The texts are read as Latin-1, so they must stay within it.
struct ToolbarKey {
    const char* key;
    const char* toolTip;
    const char* button;  // the shortcut button the key stands for; empty: no command
    const char* icon;    // icon of the desktop's theme
    // Used when the desktop's theme has no icon of the name above.
    QStyle::StandardPixmap fallback;
};

// The order here is the order on the toolbar. Keys must be unique, because toolbarKey finds an
// action by this name, and buildToolbars sets its separators after four of them by name, so
// renaming one of those moves a separator too.
const ToolbarKey kToolbar2[] = {
    {"empsetup", "Employee Setup", "cmdEmpsetup", "contact-new", QStyle::SP_FileDialogDetailedView},
    {"payrollsetup", "Payroll Setup", "cmdpayrollSetup", "preferences-system", QStyle::SP_FileDialogInfoView},
    {"formulasetup", "Formula Setup", "cmdformula", "accessories-calculator", QStyle::SP_FileDialogContentsView},
    {"payprocesing", "Pay Processing", "cmdProcessing", "system-run", QStyle::SP_MediaPlay},
    {"performance", "Performance Analysis", "cmdPerformance", "x-office-spreadsheet", QStyle::SP_FileDialogListView},
    {"payreport", "ReportS", "cmdReport", "document-print-preview", QStyle::SP_FileIcon},
    {"arear", "Arear Entry", "cmdArearEntry", "document-edit", QStyle::SP_FileDialogNewFolder},
    {"loan", "Loan/Advance Setup", "cmdLoanSetup", "go-next", QStyle::SP_ArrowRight},
    {"loanad", "Loan/Advance Adjustment", "cmdLoanAdjustment", "go-previous", QStyle::SP_ArrowLeft},
    {"form16_1", "Standard Deduction Slab", "cmdStanDeduction", "format-justify-fill",
     QStyle::SP_ToolBarHorizontalExtensionButton},
    {"form16_2", "Tax Slab", "cmdTaxSlab", "view-list-details", QStyle::SP_FileDialogListView},
    {"form16_3", "Surcharge rate", "cmdSurcharge", "list-add", QStyle::SP_ArrowUp},
    {"form16_4", "Professonal Tax Slab", "cmdProfessonal", "view-sort-ascending", QStyle::SP_ArrowDown},
    {"form16_5", "Form 16 (Proposed)", "cmdForm16Proposed", "document-new", QStyle::SP_FileIcon},
    {"form16_6", "Form 16 Final", "cmdform16final", "document-save", QStyle::SP_DialogSaveButton},
    {"form16_7", "Form 16 Return", "cmdForm16Return", "document-send", QStyle::SP_DialogApplyButton},
    {"piecemaster", "Piece Master", "cmdPieceMaster", "folder", QStyle::SP_DirIcon},
    {"pieceentry", "Piece Entry", "cmdPieceEntry", "list-add", QStyle::SP_FileDialogStart},
    {"leaveencash", "Leave Encash Entry", "cmdLeaveEncash", "x-office-calendar", QStyle::SP_DialogYesButton},
    {"gratuityprocessing", "Gratuity Processing", "cmdGratuityProc", "emblem-default", QStyle::SP_DialogOkButton},
    {"fullnfinal", "Full and Final Entry", "cmdFullnFinal", "mail-mark-read", QStyle::SP_DialogApplyButton},
    {"timeoffice", "Time Office", "", "appointment-new", QStyle::SP_BrowserReload},
    {"logout", "Exit from System", "cmdLogOut", "application-exit", QStyle::SP_DialogCloseButton},
};

// One key of the first toolbar. Here `key` is the visible caption as well as the object name and
// the text Toolbar1_ButtonClick compares, so changing the caption changes all three together.
struct GroupKey {
    const char* key;
    const char* group;  // empty: the quit question
    const char* icon;
    QStyle::StandardPixmap fallback;
};

// The group goes as text into mainState().gstrToolbarGroup. Exit has an empty one, which
// Toolbar1_ButtonClick takes as the sign to ask the quit question.
const GroupKey kToolbar1[] = {
    {"Main", "1", "go-home", QStyle::SP_DirHomeIcon},
    {"Transaction", "2", "view-refresh", QStyle::SP_BrowserReload},
    {"Data Process", "3", "system-run", QStyle::SP_MediaPlay},
    {"Leave Management", "4", "x-office-calendar", QStyle::SP_FileDialogDetailedView},
    {"Admin", "6", "preferences-system", QStyle::SP_ComputerIcon},
    {"Reports", "7", "document-print", QStyle::SP_FileIcon},
    {"Exit", "", "application-exit", QStyle::SP_DialogCloseButton},
};

// The pressed shade is worked out from the given colour: darker(115) divides its brightness by
// 1.15, so a colour at 255 drops to about 222. A new resting colour therefore needs no pressed
// colour of its own.
QString buttonStyle(const QColor& colour)
{
    return QStringLiteral(
               "QPushButton { background-color: %1; border: 1px solid #9c8c78; border-radius: 3px; "
               "padding: 3px 10px; text-align: left; }"
               "QPushButton:disabled { color: #8a8a8a; }"
               "QPushButton:pressed { background-color: %2; }")
        .arg(colour.name(), colour.darker(115).name());
}

}  // namespace

frmMdiMain* frmMdiMain::instance()
{
    return current();
}

frmMdiMain::frmMdiMain(QWidget* parent) : QMainWindow(parent)
{
    // Set before anything is built, so instance() already answers with this window while its parts
    // are made.
    current() = this;
    setObjectName("frmMdiMain");
    setWindowTitle(ui::kPayrollTitle);
    windowOpener = openRegistered;
    highlightColour = kLightGreen;

    // The layout further down places Picture1, mdiArea and reportPanel, so buildPanels and
    // buildReportTree have to run before it.
    buildMenus();
    buildToolbars();
    buildPanels();
    buildStatusBand();
    buildReportTree();

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The shortcut panel scrolls on screens too short for all its buttons.
    auto* panel = new QScrollArea(central);
    panel->setObjectName("shortcutScroll");
    panel->setWidget(Picture1);
    panel->setWidgetResizable(true);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel is wider than its content by the width of a scroll bar. With Picture1 at 220 and a
    // bar of 16 pixels it gets 236, so the bar, when it appears, does not cover the buttons.
    panel->setFixedWidth(Picture1->width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    layout->addWidget(panel);
    layout->addWidget(reportPanel);
    layout->addWidget(mdiArea, 1);
    setCentralWidget(central);
    // Makes the work area known to the window host; the destructor takes it back.
    ui::setMdiArea(mdiArea);
    // Never taller or wider than the screen, title bar and borders included:
    // a laptop's 1366 x 768 too.
    resize(1180, 900);
    ui::fitToScreen(this);
    // It opens on the whole screen, as the work of the day needs it; the
    // fitted size is what it returns to when restored.
    setWindowState(windowState() | Qt::WindowMaximized);
    // Runs last because it needs both the toolbar's actions and the buttons they stand for. Later
    // changes arrive through the EnabledChange case of eventFilter.
    syncToolbar2();
}

// Takes back the work area only if it is still this window's. A window opened after this one may
// have registered its own by then, and clearing that would leave the new window without one.
frmMdiMain::~frmMdiMain()
{
    if (ui::mdiArea() == mdiArea)
        ui::setMdiArea(nullptr);
}

// ---------------------------------------------------------------- building

QMenu* frmMdiMain::addMenu(QWidget* parent, const QString& name, const QString& caption, bool visible)
{
    QMenu* m = nullptr;
    // The parent has to be the menu bar or another menu. What is not a menu bar is cast to QMenu
    // without a check, so nothing else may be passed.
    if (auto* bar = qobject_cast<QMenuBar*>(parent))
        m = bar->addMenu(caption);
    else
        m = static_cast<QMenu*>(parent)->addMenu(caption);
    m->setObjectName(name);
    // Set on the menu's action, since that is the entry seen in the bar or the parent menu; the
    // visibility of the QMenu itself is that of its popup.
    m->menuAction()->setVisible(visible);
    return m;
}

// The object name does double work: menuEntry finds the entry by it, and mayRun checks the rights
// by it. Renaming an entry therefore changes which right governs it.
QAction* frmMdiMain::addEntry(QMenu* menu, const QString& name, const QString& caption, Handler handler, bool visible)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setVisible(visible);
    // An entry without a handler is shown or hidden like the others but does nothing. The rights
    // are asked when the entry is chosen, not here, because the login applies them after the
    // constructor has finished.
    if (handler)
        connect(a, &QAction::triggered, this, [this, name, handler] {
            if (mayRun(name))
                (this->*handler)();
        });
    return a;
}

// Separators get names as well, so that menuEntry can find one and it can be hidden together with
// the entry beside it.
void frmMdiMain::addSeparator(QMenu* menu, const QString& name, bool visible)
{
    QAction* s = menu->addSeparator();
    s->setObjectName(name);
    s->setVisible(visible);
}

// Builds the menus in the order they stand in the bar. Entries created with `visible` false still
// exist: menuEntry finds them, and they can be shown later without being built again.
void frmMdiMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    // A blank entry at the left of the menu bar; it does nothing.
    QAction* spacer = bar->addAction(QString(50, ' '));
    spacer->setObjectName("mnu1");
    spacer->setEnabled(false);

    QMenu* utility = addMenu(bar, "mnuSystem", "&Utility");
    addEntry(utility, "mnuPassword", "Password", &frmMdiMain::mnuPassword_Click);
    addSeparator(utility, "m1");
    addEntry(utility, "mnuCalculator", "Calculator", &frmMdiMain::mnuCalculator_Click);
    addSeparator(utility, "m2");
    addEntry(utility, "mnuCalender", "Calender", &frmMdiMain::mnuCalender_Click);
    addSeparator(utility, "m3");
    addEntry(utility, "mnueditor", "Editor", &frmMdiMain::mnueditor_Click);
    addSeparator(utility, "m4");
    addEntry(utility, "MnuAttendanceEntry", "Attendance Entry", &frmMdiMain::MnuAttendanceEntry_Click);
    addSeparator(utility, "mnuline78999");
    addEntry(utility, "mnuImportMaster", "Import Master", &frmMdiMain::mnuImportMaster_Click);
    addSeparator(utility, "mnuline566");
    addEntry(utility, "mnuImport", "Import Data", &frmMdiMain::mnuImport_Click);
    addSeparator(utility, "mnulineInterface");
    addEntry(utility, "mnuPayrollInterface", "Payroll Interface", &frmMdiMain::mnuPayrollInterface_Click);
    addEntry(utility, "mnuDataInterface", "Daily Punch Export", &frmMdiMain::mnuDataInterface_Click);

    QMenu* master = addMenu(bar, "mnuMain", "&Master");
    addEntry(master, "mnuCompany", "Company", &frmMdiMain::mnuCompany_Click);
    addSeparator(master, "m7");
    addEntry(master, "mnuDepartment", "Department", &frmMdiMain::mnuDepartment_Click);
    addSeparator(master, "m8");
    addEntry(master, "mnuSection", "Section", &frmMdiMain::mnuSection_Click);
    addSeparator(master, "m9");
    addEntry(master, "mnuGrade", "Grade", &frmMdiMain::mnuGrade_Click);
    addSeparator(master, "m10");
    addEntry(master, "mnuCategory", "Category", &frmMdiMain::mnuCategory_Click);
    addSeparator(master, "m11");
    // Shifts are kept here too: without the attendance product's database
    // nothing else creates them, and the employee master needs one.
    addEntry(master, "mnuShift", "Shift", &frmMdiMain::mnuShift_Click);
    addSeparator(master, "m12");
    addEntry(master, "mnuEmployee", "Employee", &frmMdiMain::mnuEmployee_Click);
    addSeparator(master, "mnulineasas");
    addEntry(master, "mnuEmpInfo", "Employee Information", &frmMdiMain::mnuEmpInfo_Click);
    addSeparator(master, "mnulin233");
    addEntry(master, "mnuBank", "Bank Master", &frmMdiMain::mnuBank_Click);
    addSeparator(master, "mnulineVisitor");
    addEntry(master, "mnuVisitor", "Visitor", &frmMdiMain::mnuVisitor_Click);
    addSeparator(master, "mnulineReason");
    addEntry(master, "mnuReasonCard", "Reason Card", &frmMdiMain::mnuReasonCard_Click);

    // The menu shows for its two report windows. The setups stay on their
    // shortcut buttons and toolbar keys, which also hold a client workstation
    // back from the formulas and the payroll setup; the bank entry has no
    // command (the Master menu's "Bank Master" has).
    QMenu* setup = addMenu(bar, "mnuSetupWindow", "Setup Window");
    addEntry(setup, "mnuEmployeeSetup", "Employee Setup", &frmMdiMain::mnuEmployeeSetup_Click, false);
    addEntry(setup, "mnuFormula", "Formula Setup", &frmMdiMain::mnuFormula_Click, false);
    addEntry(setup, "mnuPayrollSetup", "Payroll setup", &frmMdiMain::mnuPayrollSetup_Click, false);
    addEntry(setup, "mnuPieceMaster", "Piece Master", &frmMdiMain::mnuPieceMaster_Click, false);
    addEntry(setup, "MnuBankInformation", "Bank Master", nullptr, false);
    addEntry(setup, "MnuReportHeader", "Report Header", &frmMdiMain::MnuReportHeader_Click);
    addEntry(setup, "MnuPersonalFile", "Personal File Reports", &frmMdiMain::MnuPersonalFile_Click);

    // Hidden as a whole, but its handlers are in use: the shortcut buttons run the same ones,
    // directly or through a short handler of their own. A change to one of these handlers
    // therefore changes its button too.
    QMenu* entry = addMenu(bar, "mnuEntryWindow", "Entry Window", false);
    addEntry(entry, "mnuDatamaintain", "Attendance Maintinance", &frmMdiMain::mnuDatamaintain_Click);
    addEntry(entry, "mnuArear", "Arrear Entry", &frmMdiMain::mnuArear_Click);
    addEntry(entry, "Increment", "Increment", &frmMdiMain::Increment_Click);
    addEntry(entry, "mnuAdvanceLoan", "Advance/Loan Setup", &frmMdiMain::mnuAdvanceLoan_Click);
    addEntry(entry, "mnuLoanAdjustment", "Advance / Loan Adjustment", &frmMdiMain::mnuLoanAdjustment_Click);
    addEntry(entry, "mnuPieceEntry", "Piece Entry", &frmMdiMain::mnuPieceEntry_Click);
    addEntry(entry, "mnuLvEncash", "Leave Encash", &frmMdiMain::mnuLvEncash_Click);
    addEntry(entry, "mnuGratuityProc", "Gratuity Processing", &frmMdiMain::mnuGratuityProc_Click);
    addEntry(entry, "mnuFullFinal", "Full and Final Entry", &frmMdiMain::mnuFullFinal_Click);
    addEntry(entry, "mnuMonthlyPayCapture", "Pay Capturing", &frmMdiMain::mnuMonthlyPayCapture_Click);
    addEntry(entry, "mnuMonthlyPayProcess", "Pay Processing", &frmMdiMain::mnuMonthlyPayProcess_Click);

    QMenu* form16 = addMenu(bar, "mnuform16setup", "&Form 16", false);
    // Its parent is a menu and not the bar, which is the second case in addMenu.
    QMenu* slabs = addMenu(form16, "mnuform16setup1", "Form16 Setup");
    addEntry(slabs, "mnuStandardDeduction", "Standard Deduction Slab", &frmMdiMain::mnuStandardDeduction_Click);
    addEntry(slabs, "mnuTDSSetup", "TDS Setup", &frmMdiMain::mnuTDSSetup_Click);
    addEntry(slabs, "mnuTaxSlab", "Tax Slab", &frmMdiMain::mnuTaxSlab_Click);
    addEntry(slabs, "mnuSurchargeRate", "Surcharge Rate", &frmMdiMain::mnuSurchargeRate_Click);
    addEntry(slabs, "mnuProfessionalTaxSlab", "Professional Tax Slab", &frmMdiMain::mnuProfessionalTaxSlab_Click);
    addEntry(form16, "mnuform16", "Form 16 (PerPosed)", &frmMdiMain::mnuform16_Click);
    addEntry(form16, "mnuForm16F", "Form 16 Final", &frmMdiMain::mnuForm16F_Click);
    addEntry(form16, "mnuForm16Return", "Form 16 Return", &frmMdiMain::mnuForm16Return_Click);

    QMenu* leave = addMenu(bar, "mnuleavemain", "Leave");
    addEntry(leave, "mnuleavemaster", "Leave Master", &frmMdiMain::mnuleavemaster_Click);
    addEntry(leave, "mnuleaveapplication", "Leave application", &frmMdiMain::mnuleaveapplication_Click);
    // The accruals are shown: without them an office that keeps attendance
    // by hand has no way to credit leave.
    addEntry(leave, "MnuLeaveAccural", "Leave Accural", &frmMdiMain::MnuLeaveAccural_Click);
    addEntry(leave, "mnuautoleave", "Auto Leave  Accural", &frmMdiMain::mnuautoleave_Click);
    addEntry(leave, "mnuImportLeave", "Import Leave", &frmMdiMain::mnuImportLeave_Click);

    QMenu* timeOffice = addMenu(bar, "mnuTimeOffice", "Time Office");
    addEntry(timeOffice, "mnuHoliday", "Holiday Entry", &frmMdiMain::mnuHoliday_Click);
    addEntry(timeOffice, "mnuMachine", "Machine Master", &frmMdiMain::mnuMachine_Click);
    addEntry(timeOffice, "mnuTimeOfficeSetup", "Time Office Setup", &frmMdiMain::mnuTimeOfficeSetup_Click);
    addEntry(timeOffice, "mnuVerification", "Verification", &frmMdiMain::mnuVerification_Click);
    addEntry(timeOffice, "mnuBackDate", "Back Date Processing", &frmMdiMain::mnuBackDate_Click);

    QMenu* admin = addMenu(bar, "mnuadmin", "Administrator");
    addEntry(admin, "mnuuser", "User Rights", &frmMdiMain::mnuuser_Click);
    addSeparator(admin, "m5678");
    addEntry(admin, "MnuUpdates", "Updates", &frmMdiMain::MnuUpdates_Click);
    addSeparator(admin, "mnuTextl1");
    addEntry(admin, "mnuClearDeduction", "Clear Deduction", &frmMdiMain::mnuClearDeduction_Click);
    addSeparator(admin, "mnuTestL2");
    addEntry(admin, "mnuClearEarning", "Clear Earning", &frmMdiMain::mnuClearEarning_Click);
    addSeparator(admin, "mnuiii");
    addEntry(admin, "mnuwoLessGrade", "WO Less Grade", &frmMdiMain::mnuwoLessGrade_Click);
    addSeparator(admin, "mnul445");
    addEntry(admin, "mnuImportMasterData", "Import Master Data", &frmMdiMain::mnuImportMasterData_Click);

    QAction* reports = bar->addAction("Payroll Reports");
    reports->setObjectName("mnuPayrollReport");
    reports->setVisible(false);
    connect(reports, &QAction::triggered, this, [this] {
        if (allows(QStringLiteral("mnuPayrollReport")))
            mnuPayrollReport_Click();
    });
    QAction* exit = bar->addAction("&Exit");
    exit->setObjectName("X");
    exit->setVisible(false);
    // Connected without a check of rights, so leaving the program depends on none.
    connect(exit, &QAction::triggered, this, &frmMdiMain::X_Click);
}

void frmMdiMain::buildToolbars()
{
    Toolbar1 = addToolBar("Toolbar1");
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const GroupKey& k : kToolbar1) {
        // The lambda below takes a copy of this string, because the loop's own is gone by the time
        // the key is pressed.
        const QString key = QString::fromLatin1(k.key);
        auto* a = new QAction(QIcon::fromTheme(QString::fromLatin1(k.icon), style()->standardIcon(k.fallback)), key,
                              Toolbar1);
        a->setObjectName(key);
        Toolbar1->addAction(a);
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    // Puts the second toolbar on a row of its own below the first.
    addToolBarBreak();
    Toolbar2 = addToolBar("Toolbar2");
    Toolbar2->setObjectName("Toolbar2");
    Toolbar2->setMovable(false);
    Toolbar2->setIconSize(QSize(24, 24));
    // Lets eventFilter notice the pointer moving on to the toolbar, which clears the highlight and
    // closes the Form 16 panel.
    Toolbar2->installEventFilter(this);
    for (const ToolbarKey& k : kToolbar2) {
        const QString key = QString::fromLatin1(k.key);
        auto* a = new QAction(QIcon::fromTheme(QString::fromLatin1(k.icon), style()->standardIcon(k.fallback)),
                              QString::fromLatin1(k.toolTip), Toolbar2);
        a->setObjectName(key);
        a->setToolTip(QString::fromLatin1(k.toolTip));
        Toolbar2->addAction(a);
        connect(a, &QAction::triggered, this, [this, key] { Toolbar2_ButtonClick(key); });
        // The separator follows the key just added, so it closes a group and does not open one.
        if (key == "payreport" || key == "loanad" || key == "form16_7" || key == "fullnfinal")
            Toolbar2->addSeparator();
    }
}

// The panel must already have its layout, since the button is added to panel->layout() without a
// test for null. The object name links the button to buttonHandlers_, to the rights and to its
// toolbar key.
QPushButton* frmMdiMain::addButton(QWidget* panel, const QString& name, const QString& caption, const QColor& normal)
{
    auto* b = new QPushButton(caption, panel);
    b->setObjectName(name);
    // Full height where the screen has room; on a laptop's screen the
    // buttons give up some of it, so that every one is in sight without
    // scrolling the panel.
    b->setSizePolicy(b->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    // The minimum is the text's height plus 4, but at least 20: a font 14 pixels high gives 18 and
    // so 20, one of 22 gives 26.
    b->setMinimumHeight(std::max(20, b->fontMetrics().height() + 4));
    b->installEventFilter(this);
    panel->layout()->addWidget(b);
    // The entry in this map is what makes eventFilter treat the button as a shortcut button, and
    // it is the colour ResetColors goes back to.
    normalColour_[b] = normal;
    setBackColour(b, normal);
    return b;
}

// Builds the shortcut panel from the top down: the brand, a first set of buttons, then Picture3
// with the main button frame and the progress frame. Frame2, with the Form 16 buttons, belongs to
// the window instead and floats above it. The handler table and its connections come after the
// buttons, because they look the buttons up by name.
void frmMdiMain::buildPanels()
{
    Picture1 = new QFrame(this);
    Picture1->setObjectName("Picture1");
    Picture1->setFixedWidth(220);
    Picture1->setStyleSheet(
        "#Picture1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdf3e7, "
        "stop:1 #e9d3b8); border-right: 1px solid #c8b49a; }");
    Picture1->installEventFilter(this);
    auto* left = new QVBoxLayout(Picture1);
    left->setContentsMargins(8, 8, 8, 8);
    left->setSpacing(3);

    auto brand = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), Picture1);
        l->setObjectName(QString::fromLatin1(name));
        QFont f(QStringLiteral("Monotype Corsiva"));
        // Names the kind of font Qt should look for where the one above is not installed.
        f.setStyleHint(QFont::Serif);
        f.setItalic(true);
        f.setPointSize(17);
        l->setFont(f);
        l->setContentsMargins(2, 0, 6, 0);  // room for the italic overhang
        l->setStyleSheet("color: #7a4a1e;");
        return l;
    };
    Label1 = brand("Label1", "Carrowby");
    Label4 = brand("Label4", "Payroll");
    Label5 = brand("Label5", "Managment");
    // The brand as a small staircase of three words.
    left->addWidget(Label1, 0, Qt::AlignLeft);
    left->addWidget(Label4, 0, Qt::AlignHCenter);
    left->addWidget(Label5, 0, Qt::AlignRight);
    left->addSpacing(6);
    Label2 = new QLabel("Shutting Down Please Wait.", Picture1);
    Label2->setObjectName("Label2");
    Label2->setVisible(false);
    left->addWidget(Label2);

    // The order of this list, like that of the two further down, is the order of the buttons on
    // the panel.
    for (auto [name, caption] :
         std::initializer_list<std::pair<const char*, const char*>>{{"cmdFullnFinal", "Full and Final Entry"},
                                                                    {"cmdIncrement", "Increment Entry"},
                                                                    {"cmdArearEntry", "Arear Entry"},
                                                                    {"cmdPieceEntry", "Piece Entry"},
                                                                    {"cmdPieceMaster", "Piece Master"},
                                                                    {"cmdProfessonal", "Professonal Tax Slab"},
                                                                    {"cmdGratuityProc", "Gratuity Processing"}})
        addButton(Picture1, name, caption, kLightOrange);

    Picture3 = new QFrame(Picture1);
    Picture3->setObjectName("Picture3");
    auto* inner = new QVBoxLayout(Picture3);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(4);
    Frame1 = new QGroupBox(Picture3);
    Frame1->setObjectName("Frame1");
    // The Form 16 panel opens beside its button over the work area rather
    // than below the shortcut panel, where a laptop's screen left it out of
    // sight and scrolling to it crossed the buttons that hide it.
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName("Frame2");
    Frame2->setFixedWidth(Picture1->width() - 16);
    Frame2->setStyleSheet("#Frame2 { background: #fdf3e7; border: 1px solid #c8b49a; margin-top: 0; }");
    Frame3 = new QGroupBox("Shutting Down ...Please Wait................", Picture3);
    Frame3->setObjectName("Frame3");
    // All three frames need a layout before addButton or the progress bar can use them. Frame2 is
    // then left out of Picture3's layout, because showForm16Panel sets its position itself.
    for (QGroupBox* f : {Frame1, Frame2, Frame3}) {
        auto* l = new QVBoxLayout(f);
        l->setContentsMargins(4, 4, 4, 4);
        l->setSpacing(3);
        if (f != Frame2)
            inner->addWidget(f);
    }
    ProgressBar1 = new QProgressBar(Frame3);
    ProgressBar1->setObjectName("ProgressBar1");
    Frame3->layout()->addWidget(ProgressBar1);
    Frame2->setVisible(false);
    Frame3->setVisible(false);
    left->addWidget(Picture3);
    left->addStretch();

    addButton(Frame1, "cmdLeaveEncash", "Leave Encash Entry", kSilver);
    for (auto [name, caption] :
         std::initializer_list<std::pair<const char*, const char*>>{{"CmdCapture", "Pay Caputre"},
                                                                    {"cmdProcessing", "Pay Processing"},
                                                                    {"cmdformula", "Formula Setup"},
                                                                    {"cmdpayrollSetup", "Payroll Setup"},
                                                                    {"cmdEmpsetup", "Employee Setup"},
                                                                    {"cmdPerformance", "Attendance Maintinance"},
                                                                    {"cmdLoanSetup", "Advance Setup"},
                                                                    {"cmdLoanAdjustment", "Advance Settelment"},
                                                                    {"cmdReport", "Payroll Reports"},
                                                                    {"cmdLogOut", "LogOut / Exit"},
                                                                    {"cmdform16", "Form 16 Setup      >>"}})
        addButton(Frame1, name, caption, kLightOrange);
    for (auto [name, caption] :
         std::initializer_list<std::pair<const char*, const char*>>{{"cmdForm16Return", "Form16 (Return)"},
                                                                    {"cmdform16final", "Form16 (Final)"},
                                                                    {"cmdForm16Proposed", "Form16 (Proposed)"},
                                                                    {"cmdSurcharge", "Surcharge Rate"},
                                                                    {"cmdTaxSlab", "Tax Slab"},
                                                                    {"cmdStanDeduction", "Standard Deduction Slab"},
                                                                    {"cmdTDSSetup", "TDS Setup"}})
        addButton(Frame2, name, caption, kSilver);

    // One table serves the button clicks and the second toolbar, so both run the same handler.
    // "cmdform16" is not in it: that button opens its panel when the pointer enters it, in
    // eventFilter. A new entry needs a button of exactly that name, or the connection below gets a
    // null sender and Qt refuses it.
    buttonHandlers_ = {
        {"cmdFullnFinal", &frmMdiMain::mnuFullFinal_Click},
        {"cmdIncrement", &frmMdiMain::Increment_Click},
        {"cmdArearEntry", &frmMdiMain::mnuArear_Click},
        {"cmdPieceEntry", &frmMdiMain::mnuPieceEntry_Click},
        {"cmdPieceMaster", &frmMdiMain::mnuPieceMaster_Click},
        {"cmdProfessonal", &frmMdiMain::mnuProfessionalTaxSlab_Click},
        {"cmdGratuityProc", &frmMdiMain::mnuGratuityProc_Click},
        {"cmdLeaveEncash", &frmMdiMain::mnuLvEncash_Click},
        {"CmdCapture", &frmMdiMain::CmdCapture_Click},
        {"cmdLogOut", &frmMdiMain::cmdLogOut_Click},
        {"cmdProcessing", &frmMdiMain::cmdProcessing_Click},
        {"cmdformula", &frmMdiMain::cmdformula_Click},
        {"cmdpayrollSetup", &frmMdiMain::cmdpayrollSetup_Click},
        {"cmdEmpsetup", &frmMdiMain::mnuEmployeeSetup_Click},
        {"cmdPerformance", &frmMdiMain::cmdPerformance_Click},
        {"cmdLoanSetup", &frmMdiMain::mnuAdvanceLoan_Click},
        {"cmdLoanAdjustment", &frmMdiMain::mnuLoanAdjustment_Click},
        {"cmdReport", &frmMdiMain::mnuPayrollReport_Click},
        {"cmdForm16Return", &frmMdiMain::mnuForm16Return_Click},
        {"cmdform16final", &frmMdiMain::mnuForm16F_Click},
        {"cmdForm16Proposed", &frmMdiMain::mnuform16_Click},
        {"cmdSurcharge", &frmMdiMain::mnuSurchargeRate_Click},
        {"cmdTaxSlab", &frmMdiMain::mnuTaxSlab_Click},
        {"cmdStanDeduction", &frmMdiMain::mnuStandardDeduction_Click},
        {"cmdTDSSetup", &frmMdiMain::mnuTDSSetup_Click},
    };
    // Name and handler are copied into the lambda by name, since a structured binding cannot be
    // captured directly before C++20 and the copies have to outlast the loop. The right is checked
    // under the button's name, not under that of the menu entry sharing the handler.
    for (const auto& [name, handler] : buttonHandlers_)
        connect(button(name), &QPushButton::clicked, this, [this, name = name, handler = handler] {
            if (mayRun(name))
                (this->*handler)();
        });

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName("mdiArea");
    mdiArea->setBackground(QColor(236, 232, 226));
    // The filter sits on the viewport because a QMdiArea is a scroll area, and the pointer over
    // the work area enters the viewport. eventFilter compares with the same object.
    mdiArea->viewport()->installEventFilter(this);
}

void frmMdiMain::showForm16Panel()
{
    // Beside the shortcut panel, level with its button as far as the work
    // area's height allows, so every one of its buttons is in sight.
    auto* panel = findChild<QScrollArea*>("shortcutScroll");
    const QRect room = centralWidget() ? centralWidget()->geometry() : rect();
    // Fits the frame to its buttons first, as the height is needed for the limit below.
    Frame2->adjustSize();
    const int x = panel ? panel->mapTo(this, QPoint(panel->width(), 0)).x() : Picture1->width();
    int y = button("cmdform16")->mapTo(this, QPoint(0, 0)).y();
    // Keeps the frame within the central area; the 1 is there because QRect::bottom() is top plus
    // height minus 1. With top 90, bottom 689 and a frame 200 high the limit is 490: a button at
    // 300 keeps 300, one at 600 gives 490. For a frame of 700 the limit is -10 and the outer max
    // gives 90, so the top of the frame stays in sight.
    y = std::max(room.top(), std::min(y, room.bottom() + 1 - Frame2->height()));
    Frame2->move(x, y);
    // The frame and the central widget are both children of the window and the central widget was
    // created later, so without this the frame would open behind it.
    Frame2->raise();
    Frame2->setVisible(true);
}

// Puts three lists of one line's height at the right of the status bar; Form_Load adds the month,
// the user and the login time to them.
void frmMdiMain::buildStatusBand()
{
    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName("CoolBar1");
    auto* band = new QHBoxLayout(CoolBar1);
    band->setContentsMargins(2, 0, 2, 0);
    auto list = [this, band](const char* name, int width) {
        auto* l = new QListWidget(CoolBar1);
        l->setObjectName(QString::fromLatin1(name));
        l->setFixedSize(width, 22);
        l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Keeps the lists out of the tab order, as they only show text.
        l->setFocusPolicy(Qt::NoFocus);
        band->addWidget(l);
        return l;
    };
    lstYear = list("lstYear", 150);
    lstUser = list("lstUser", 150);
    lstLog = list("lstLog", 170);
    statusBar()->addPermanentWidget(CoolBar1);
}

// Builds the report panel hidden. load_report shows and fills it, lblEnd_Click empties and hides
// it again.
void frmMdiMain::buildReportTree()
{
    reportPanel = new QFrame(this);
    reportPanel->setObjectName("reportPanel");
    reportPanel->setFrameShape(QFrame::StyledPanel);
    reportPanel->setFixedWidth(280);
    auto* layout = new QVBoxLayout(reportPanel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* heading = new QHBoxLayout;
    imgMain = new QLabel("Payroll Reports", reportPanel);
    imgMain->setObjectName("imgMain");
    QFont bold = imgMain->font();
    bold.setBold(true);
    imgMain->setFont(bold);
    lblCaption = new QLabel("Reports", reportPanel);
    lblCaption->setObjectName("lblCaption");
    lblEnd = new QLabel(" X", reportPanel);
    lblEnd->setObjectName("lblEnd");
    lblEnd->setCursor(Qt::PointingHandCursor);
    lblEnd->setToolTip("Close");
    // A QLabel has no clicked signal, so its closing "X" works through the mouse release seen in
    // eventFilter.
    lblEnd->installEventFilter(this);
    heading->addWidget(imgMain);
    heading->addStretch();
    heading->addWidget(lblEnd);
    layout->addLayout(heading);
    layout->addWidget(lblCaption);
    tvwReports = new QTreeWidget(reportPanel);
    tvwReports->setObjectName("tvwReports");
    tvwReports->setHeaderHidden(true);
    tvwReports->setColumnCount(1);
    layout->addWidget(tvwReports, 1);
    connect(tvwReports, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { tvwReports_NodeClick(item); });
    // A child hidden by its own call does not come back when its parent is shown. load_report
    // therefore has to show these four as well as the panel.
    for (QWidget* w : std::initializer_list<QWidget*>{tvwReports, lblEnd, imgMain, lblCaption})
        w->setVisible(false);
    reportPanel->setVisible(false);
}

// ---------------------------------------------------------------- look

void frmMdiMain::setBackColour(QPushButton* b, const QColor& colour)
{
    // The colour is noted beside the style sheet so that backColour can answer without reading the
    // style text. Colours must be changed through here, or ResetColors compares with an old value.
    currentColour_[b] = colour;
    b->setStyleSheet(buttonStyle(colour));
}

QColor frmMdiMain::backColour(const QPushButton* b) const
{
    // Looks up without adding an entry; a button that was never coloured gives an invalid QColor.
    const auto it = currentColour_.find(b);
    return it == currentColour_.end() ? QColor() : it->second;
}

void frmMdiMain::ResetColors()
{
    for (const auto& [b, normal] : normalColour_) {
        // Restyles just the buttons that differ, since setting a style sheet makes Qt work the
        // widget's style out anew and this runs at each move on to another button. setBackColour
        // writes to the other map, so the loop's own map is not changed under it.
        if (backColour(b) != normal)
            setBackColour(const_cast<QPushButton*>(b), normal);
    }
}

void frmMdiMain::syncToolbar2()
{
    // A key is usable exactly when the shortcut button it stands for is, so
    // the login's rights and the workstation role hold on the toolbar too.
    for (const ToolbarKey& k : kToolbar2) {
        QAction* a = toolbarKey(Toolbar2, QString::fromLatin1(k.key));
        // A key that stands for no button is left as it is, enabled.
        if (!a || !*k.button)
            continue;
        // isEnabledTo(this) counts the button and the frames around it but not the main window. A
        // frame disabled around the button greys the key too, while disabling the whole window
        // does not count as a lost right.
        if (QPushButton* b = button(QString::fromLatin1(k.button)))
            a->setEnabled(b->isEnabledTo(this));
    }
}

// Sees the events of the shortcut buttons, the second toolbar, the work area, the shortcut panel
// and the closing label. It keeps one highlighted button at a time, opens and closes the Form 16
// panel, and passes changes of a button's state on to the toolbar. Apart from the click on the
// label, the events go on to their widgets as usual.
bool frmMdiMain::eventFilter(QObject* watched, QEvent* event)
{
    auto* b = qobject_cast<QPushButton*>(watched);
    // The map tells the shortcut buttons from other push buttons, which pass through here
    // untouched.
    if (b && normalColour_.count(b)) {
        switch (event->type()) {
            case QEvent::Enter:
                // The old highlight goes first, otherwise two buttons would stay green.
                ResetColors();
                setBackColour(b, highlightColour);
                // Entering the Form 16 button opens the panel, and entering a button outside the
                // panel closes it. The panel's own buttons are excepted so that it stays open
                // while one is being chosen, and so is "cmdProfessonal".
                if (b->objectName() == "cmdform16")
                    showForm16Panel();
                else if (b->parentWidget() != Frame2 && b->objectName() != "cmdProfessonal")
                    Frame2->setVisible(false);
                break;
            // The focus moves the highlight but leaves the Form 16 panel alone, so going through
            // the buttons with the keyboard neither opens nor closes it.
            case QEvent::FocusIn:
                ResetColors();
                setBackColour(b, highlightColour);
                break;
            // This is how rights and the workstation role reach the toolbar: the login applies
            // them after the constructor has made its one call of syncToolbar2.
            case QEvent::EnabledChange:
                syncToolbar2();
                break;
            default:
                break;
        }
    } else if (watched == Toolbar2 && event->type() == QEvent::Enter) {
        ResetColors();
        Frame2->setVisible(false);
    } else if (mdiArea && watched == mdiArea->viewport() && event->type() == QEvent::Enter) {
        // The panel lies over the work area: the pointer going on to it
        // leaves the panel.
        Frame2->setVisible(false);
    } else if (watched == Picture1 && event->type() == QEvent::FocusIn) {
        ResetColors();
    } else if (watched == lblEnd && event->type() == QEvent::MouseButtonRelease) {
        // The click is used up here; true keeps the label from handling the release as well.
        lblEnd_Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- lookups

QMenu* frmMdiMain::menu(const QString& name) const
{
    // This and the lookups below search the whole tree of children and answer null for an unknown
    // name, so callers have to test the result or be sure of the name.
    return findChild<QMenu*>(name);
}
QAction* frmMdiMain::menuEntry(const QString& name) const
{
    // Toolbar keys are actions below this window too, so a menu entry and a toolbar key must not
    // share a name or either could be returned.
    return findChild<QAction*>(name);
}
QPushButton* frmMdiMain::button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}
QAction* frmMdiMain::toolbarKey(QToolBar* toolbar, const QString& key) const
{
    // Searches the given toolbar only, which keeps the keys of the two toolbars apart.
    return toolbar->findChild<QAction*>(key);
}

// ---------------------------------------------------------------- loading and ending

void frmMdiMain::Form_Load()
{
    // Takes the time once and passes it on, so that the month line, the login line and the
    // calendar's year come from the same moment even around midnight.
    Form_Load(QDateTime::currentDateTime());
}

// Fills the status lists and brings the calendar, the default policy, the shift timings and the
// setup rules up for the session. It writes to the payroll database, so the connection must be
// open. The lists are added to and not replaced, which means one call for one window.
void frmMdiMain::Form_Load(const QDateTime& now)
{
    Frame3->setVisible(false);
    Label2->setVisible(false);
    try {
        highlightColour = kLightGreen;
        setWindowTitle(ui::kPayrollTitle);
        mainState().gintTextReportGroup = 16;

        Globals& s = g();
        s.gstrPhotoPath = photoFolder();
        s.gstrSignPath = signatureFolder();
        lstYear->addItem(monthYearLine(now.date()));
        lstUser->addItem(s.gstrLoginUserName);
        lstLog->addItem(loginTimeLine(now));

        db::Connection& c = gcnPayroll();
        seedCalendar(c, now.date().year());
        insertDefaultTimeOfficePolicy(c);
        runLoadShiftTimings();
        runLoadSetupRules();
        // Read after seedCalendar has run for the current year, so the range kept in the globals
        // is taken from the calendar as it stands after that.
        const auto [first, last] = calendarYears(c);
        s.gintCalendarMinYear = first;
        s.gintCalendarMaxYear = last;
    } catch (const db::Error& e) {
        // A database error ends the loading at the step that failed and is not passed on: the
        // later steps are skipped, the window stays open and the login continues.
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        // Takes off the wait cursor the login has set. The login restores it again at its end,
        // which does nothing when no override cursor is left.
        QApplication::restoreOverrideCursor();
    }
}

void frmMdiMain::forceClose()
{
    // Must be set before close(), because closeEvent runs inside that call and would refuse it.
    // The login uses this to remove a window whose loading failed.
    forceClose_ = true;
    close();
}

void frmMdiMain::closeEvent(QCloseEvent* event)
{
    // The close box and every other request to close are refused: the quit
    // question is the one way out.
    if (forceClose_ || programEnding())
        event->accept();
    else
        event->ignore();
}

void frmMdiMain::askQuit()
{
    if (ui::msgBox("Do you realy want to quit", ui::Buttons::YesNo, ui::Icon::None, ui::kPayrollTitle) ==
        ui::Answer::Yes)
        endProgram(0);
}

void frmMdiMain::cmdLogOut_Click()
{
    askQuit();
}

void frmMdiMain::X_Click()
{
    const ui::Answer answer =
        ui::msgBox("Do you realy want to quit", ui::Buttons::YesNo, ui::Icon::None, ui::kPayrollTitle);
    // Lets the answered box disappear from the screen before the title changes and the program
    // ends.
    QCoreApplication::processEvents();
    if (answer != ui::Answer::Yes)
        return;
    setWindowTitle("Shutting Down Please Wait");
    endProgram(0);
}

// ---------------------------------------------------------------- opening

QString frmMdiMain::commandCaption() const
{
    // sender() is set while a slot of this object is being run by a signal, so the handlers must
    // be connected with `this` as context and call open directly. Called in any other way the
    // caption is empty. A toolbar key gives its tool tip, which is its action's text.
    QString caption;
    if (const auto* action = qobject_cast<const QAction*>(sender()))
        caption = action->text();
    else if (const auto* b = qobject_cast<const QPushButton*>(sender()))
        caption = b->text();
    // Removes the shortcut mark and runs of blanks: "&Exit" becomes "Exit" and "Auto Leave
    // Accural" gets a single space.
    caption.remove(u'&');
    return caption.simplified();
}

// The handlers' common way to a window. A database error while it opens is shown here and becomes
// false, so the handlers need no catch of their own.
bool frmMdiMain::open(const QString& name)
{
    try {
        return windowOpener(name, commandCaption());
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        return false;
    }
}

void frmMdiMain::openMaster(int kind, bool busy, ShowRequest request)
{
    BusyCursor cursor(busy);
    // The list is chosen by its number as text: openMaster(2) opens frmBrowse with the choice "2".
    // The request came by value, so a mode set by the caller is kept and just the choice is filled
    // in.
    request.choice = QString::number(kind);
    // The request has to be complete before the scope takes it, and the scope has to last through
    // open. Being declared after the cursor, it also ends before it.
    ShowRequestScope scope(request);
    open("frmBrowse");
}

// Asked by every road to a command (menu entry, button, toolbar key) before
// it runs: the user's rights, and whether this workstation runs it. A client
// asked for a command only the server runs is told so.
bool frmMdiMain::mayRun(const QString& name)
{
    // A missing right is refused without a word, and it is asked first, so a user without the
    // right does not get the message about the workstation.
    if (!allows(name))
        return false;
    if (workstationRuns(name))
        return true;
    ui::msgBox(kClientRefusal);
    return false;
}

// Menu "&Utility"
void frmMdiMain::mnuPassword_Click()
{
    open("FrmPasswordChange");
}
void frmMdiMain::mnuCalculator_Click()
{
    StartCalculator();
}

void frmMdiMain::mnuCalender_Click()
{
    // The calendar deletes itself when closed, which sets this pointer to null, and the next call
    // makes a new one. While it is still open the same window is shown again, so there is never a
    // second.
    static QPointer<frmCalander> calendar;
    if (!calendar)
        calendar = new frmCalander(this);
    ui::showModeless(calendar);
}

void frmMdiMain::mnueditor_Click()
{
    open("FrmEditor");
}
void frmMdiMain::MnuAttendanceEntry_Click()
{
    open("FrmForm25");
}
void frmMdiMain::mnuImportMaster_Click()
{
    open(kCopyMasters);
}
void frmMdiMain::mnuImport_Click()
{
    open("FrmImport");
}
void frmMdiMain::mnuPayrollInterface_Click()
{
    open("frmUtility");
}
void frmMdiMain::mnuDataInterface_Click()
{
    open("frmdatainterface");
}

// Menu "&Master"
void frmMdiMain::mnuCompany_Click()
{
    // These numbers, here and in the handlers below, are the choice frmBrowse receives. They must
    // agree with what that window expects; changing one opens another list.
    openMaster(1);
}
void frmMdiMain::mnuDepartment_Click()
{
    openMaster(2);
}
void frmMdiMain::mnuSection_Click()
{
    // The second argument asks for the hourglass while the list opens.
    openMaster(3, true);
}
void frmMdiMain::mnuGrade_Click()
{
    openMaster(4, true);
}
void frmMdiMain::mnuCategory_Click()
{
    openMaster(5, true);
}
void frmMdiMain::mnuShift_Click()
{
    openMaster(6);
}

void frmMdiMain::mnuEmployee_Click()
{
    // The check runs against the payroll database first; when it refuses, its box is shown and the
    // list is not opened.
    if (passes([] { return checkBeforeEmployee(gcnPayroll()); }))
        openMaster(8);
}

void frmMdiMain::mnuEmpInfo_Click()
{
    open("frmEmployeeAdditional");
}
void frmMdiMain::mnuBank_Click()
{
    openMaster(37);
}
void frmMdiMain::mnuVisitor_Click()
{
    open("frmVisitor");
}
// Reason cards are listed and edited here, never deleted.
void frmMdiMain::mnuReasonCard_Click()
{
    // The braces fill the first members of the request; openMaster adds the choice.
    openMaster(7, false, {ShowMode::Modal, true});
}

// Menu "Setup Window"
void frmMdiMain::mnuEmployeeSetup_Click()
{
    openMaster(21, true);
}
void frmMdiMain::mnuFormula_Click()
{
    openMaster(22, true);
}
void frmMdiMain::mnuPayrollSetup_Click()
{
    open("frmSetup");
}
void frmMdiMain::mnuPieceMaster_Click()
{
    openMaster(36, true);
}
void frmMdiMain::MnuReportHeader_Click()
{
    open("FrmReportHeading");
}
void frmMdiMain::MnuPersonalFile_Click()
{
    open("FrmPersonalFileReport");
}

// Menu "Entry Window"
void frmMdiMain::mnuDatamaintain_Click()
{
    // Has to be a named object: a temporary would be destroyed at the end of its line, before the
    // window opens.
    BusyCursor cursor(true);
    open("frmDataMaintenance");
}

void frmMdiMain::mnuArear_Click()
{
    open("frmNewArrier");
}
void frmMdiMain::Increment_Click()
{
    open("frmIncrement");
}
void frmMdiMain::mnuAdvanceLoan_Click()
{
    open("frmAdvanceEntry");
}
void frmMdiMain::mnuLoanAdjustment_Click()
{
    open("frmAdvanceAdjust");
}

void frmMdiMain::mnuPieceEntry_Click()
{
    // The second argument gives a database error in this check the plain box.
    if (passes([] { return checkBeforePieceEntry(gcnPayroll()); }, true))
        open("frmPieceEntry");
}

void frmMdiMain::mnuLvEncash_Click()
{
    if (passes([] { return checkBeforeLeaveEncash(gcnPayroll()); }))
        open("frmLeaveEncash");
}

void frmMdiMain::mnuGratuityProc_Click()
{
    if (passes([] { return checkBeforeGratuity(gcnPayroll(), g().gbFirstPayBook); }))
        open("frmGRATUITY");
}

void frmMdiMain::mnuFullFinal_Click()
{
    open("FrmFullFinal");
}

void frmMdiMain::mnuMonthlyPayCapture_Click()
{
    BusyCursor cursor(true);
    // frmCapture serves both runs and learns which one from this text, so it must be set before
    // the window opens. The processing handler below sets "False" for the same reason; leaving it
    // out would let the mode of the last run carry over.
    g().gstrCaptureMode = "True";
    open("frmCapture");
}

void frmMdiMain::mnuMonthlyPayProcess_Click()
{
    BusyCursor cursor(true);
    g().gstrCaptureMode = "False";
    open("frmCapture");
}

// Menu "&Form 16"
void frmMdiMain::mnuStandardDeduction_Click()
{
    openMaster(38, true);
}
// The surcharge and cess bands, with the chapter VI-A ceiling.
void frmMdiMain::mnuTDSSetup_Click()
{
    openMaster(33, true);
}
void frmMdiMain::mnuTaxSlab_Click()
{
    openMaster(34, true);
}
void frmMdiMain::mnuSurchargeRate_Click()
{
    open("frmSurcharge");
}
void frmMdiMain::mnuProfessionalTaxSlab_Click()
{
    openMaster(35, true);
}
void frmMdiMain::mnuform16_Click()
{
    open("frmForm16");
}
void frmMdiMain::mnuForm16F_Click()
{
    open("frmForm16Final");
}
void frmMdiMain::mnuForm16Return_Click()
{
    open("frmForm16Deposits");
}

// Menu "Leave"
void frmMdiMain::mnuleavemaster_Click()
{
    openMaster(10);
}

void frmMdiMain::mnuleaveapplication_Click()
{
    if (passes([] { return checkBeforeLeaveApplication(gcnPayroll()); }))
        open("frmLeaveApplication");
}

void frmMdiMain::MnuLeaveAccural_Click()
{
    if (passes([] { return checkBeforeLeaveAccrual(gcnPayroll()); }))
        open("frmLeaveAccural");
}

void frmMdiMain::mnuautoleave_Click()
{
    if (passes([] { return checkBeforeAutoLeaveAccrual(gcnPayroll()); }))
        open("frmAutoLeave");
}

void frmMdiMain::mnuImportLeave_Click()
{
    // The same window imports the master data too; the text given here tells it which import is
    // wanted.
    openWorkbookImport(QStringLiteral("LeaveAssign"));
}

// Menu "Time Office"
void frmMdiMain::mnuHoliday_Click()
{
    openMaster(18);
}
// The terminals' list opens beside the window, listed and edited, never
// deleted.
void frmMdiMain::mnuMachine_Click()
{
    openMaster(20, true, {ShowMode::Modeless, true});
}
void frmMdiMain::mnuTimeOfficeSetup_Click()
{
    openMaster(14);
}
void frmMdiMain::mnuVerification_Click()
{
    open("frmVerification");
}
void frmMdiMain::mnuBackDate_Click()
{
    BackDateProcessing();
}

// Menu "Administrator"
void frmMdiMain::mnuuser_Click()
{
    openMaster(13);
}
void frmMdiMain::MnuUpdates_Click()
{
    open(kSchemaUpdater);
}
void frmMdiMain::mnuClearDeduction_Click()
{
    open("frmClearDeduction");
}
void frmMdiMain::mnuClearEarning_Click()
{
    open("frmClearEarning");
}
void frmMdiMain::mnuwoLessGrade_Click()
{
    open("frmwoLessGrade");
}

void frmMdiMain::mnuImportMasterData_Click()
{
    openWorkbookImport(QStringLiteral("Master"));
}

void frmMdiMain::openWorkbookImport(const QString& kind)
{
    ShowRequest request;
    request.choice = kind;
    // The scope must still be alive when open runs, since the window gets its choice through it.
    ShowRequestScope scope(request);
    open("frmImportMaster");
}

void frmMdiMain::mnuPayrollReport_Click()
{
    load_report();
}

// Shortcut buttons of their own: the two runs are told which work they do.
// Every road to them has checked the rights and the workstation first.
void frmMdiMain::CmdCapture_Click()
{
    // The handler called next sets the same value, so button and menu entry start the run alike.
    // It is called directly, which means that the right was checked under the button's name and is
    // not asked again under the menu entry's.
    g().gstrCaptureMode = "True";
    mnuMonthlyPayCapture_Click();
}

void frmMdiMain::cmdProcessing_Click()
{
    g().gstrCaptureMode = "False";
    mnuMonthlyPayProcess_Click();
}

void frmMdiMain::cmdformula_Click()
{
    mnuFormula_Click();
}

void frmMdiMain::cmdpayrollSetup_Click()
{
    mnuPayrollSetup_Click();
}

void frmMdiMain::cmdPerformance_Click()
{
    mnuDatamaintain_Click();
}

// ---------------------------------------------------------------- toolbars

void frmMdiMain::Toolbar1_ButtonClick(const QString& key)
{
    for (const GroupKey& k : kToolbar1) {
        if (key != QLatin1String(k.key))
            continue;
        // The group is tested before it is stored, so asking to quit leaves the group chosen last
        // unchanged. A key that is not in the table does nothing.
        if (!*k.group) {
            askQuit();
            return;
        }
        mainState().gstrToolbarGroup = QString::fromLatin1(k.group);
        Load_Node();
        return;
    }
}

void frmMdiMain::Load_Node()
{
    // The group keys choose no screen; none of them expands a report node.
}

void frmMdiMain::Toolbar2_ButtonClick(const QString& key)
{
    for (const ToolbarKey& k : kToolbar2) {
        if (key != QLatin1String(k.key))
            continue;
        if (!*k.button)
            return;
        // The key runs the very handler of its button, workstation check
        // included, and only while that button is usable.
        const QString name = QString::fromLatin1(k.button);
        QPushButton* b = button(name);
        const auto handler = buttonHandlers_.find(name);
        // The state is asked again although syncToolbar2 greys the key, so a direct call of this
        // slot is held to it as well. The tests run from left to right: the null test protects the
        // one after it, and mayRun comes last because it may show a box, which a disabled button
        // should not cause.
        if (!b || !b->isEnabledTo(this) || handler == buttonHandlers_.end() || !mayRun(name))
            return;
        (this->*(handler->second))();
        return;
    }
}

// ---------------------------------------------------------------- report tree

void frmMdiMain::load_report()
{
    // Shows the panel and then its parts, which buildReportTree and lblEnd_Click hide one by one.
    reportPanel->setVisible(true);
    for (QWidget* w : std::initializer_list<QWidget*>{tvwReports, lblEnd, imgMain, lblCaption})
        w->setVisible(true);
    fillReportTree(tvwReports);
}

void frmMdiMain::lblEnd_Click()
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblEnd, imgMain, lblCaption})
        w->setVisible(false);
    // Emptied on closing, so the next load_report starts from an empty tree.
    tvwReports->clear();
    tvwReports->setVisible(false);
    reportPanel->setVisible(false);
}

void frmMdiMain::tvwReports_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    try {
        const QString key = reportKeyOf(node);
        // An empty name means that the node opens no window. The node's text is passed on as the
        // caption, since the sender here is the tree and commandCaption would find neither an
        // action nor a button.
        const QString window = chooseReport(key, node->text(0));
        if (!window.isEmpty()) {
            // Works as in openMaster, except that the choice is the report's key and not a list
            // number.
            ShowRequest request;
            request.choice = key;
            ShowRequestScope scope(request);
            windowOpener(window, node->text(0));
        }
    } catch (const std::exception& e) {
        // The handler catches more than open does, so two kinds of text are possible. A database
        // error gives its own text; for any other exception the cast yields null and what() is
        // read in the system's local encoding.
        const auto* dbError = dynamic_cast<const db::Error*>(&e);
        ui::msgBox(dbError ? dbError->text() : QString::fromLocal8Bit(e.what()), ui::Buttons::Ok, ui::Icon::Exclamation,
                   ui::kPayrollTitle);
    }
}

// ---------------------------------------------------------------- unused by the program itself

void frmMdiMain::EnableDisableMenus(bool enable)
{
    menu("mnuMain")->menuAction()->setEnabled(enable);
    menuEntry("X")->setEnabled(enable);
}

bool frmMdiMain::IsTableExists(const QString& table)
{
    return gcnPayroll().tableExists(table);
}

}  // namespace shell
