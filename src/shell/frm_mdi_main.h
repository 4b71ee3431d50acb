#pragma once
// The program's one main window: menus, shortcut buttons, toolbars, the
// status band, the report tree and the area where child windows live. It
// stays until the program ends; the quit question is the only way out.
#include "shell/command_rights.h"
#include "shell/show_request.h"

#include <QColor>
#include <QMainWindow>
#include <functional>
#include <map>
#include <optional>

class QMdiArea;
class QMenu;
class QAction;
class QToolBar;
class QPushButton;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {

class frmMdiMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMdiMain(QWidget* parent = nullptr);
    ~frmMdiMain() override;

    // Loading: runs once, right after the login shows the window. `now` is
    // the moment of loading (the current year is seeded into the calendar).
    void Form_Load();
    void Form_Load(const QDateTime& now);
    // Closes without the quit question (a login that failed half way).
    void forceClose();

    // The login's rights: from now on a command runs only when they allow it,
    // whichever menu entry, button or toolbar key asks. A window that was
    // given none (one built without a login) refuses nothing.
    void setRights(const HeldRights& rights) { rights_ = rights; }
    bool allows(const QString& control) const { return !rights_ || rights_->allows(control); }

    // Operations other windows call.
    void load_report();
    void ResetColors();
    void Load_Node();
    void EnableDisableMenus(bool enable);
    bool IsTableExists(const QString& table);

    QMenu* menu(const QString& name) const;
    QAction* menuEntry(const QString& name) const;
    QPushButton* button(const QString& name) const;
    QAction* toolbarKey(QToolBar* toolbar, const QString& key) const;
    // The back colour a shortcut button shows now.
    QColor backColour(const QPushButton* button) const;

    // Opens a window (or runs a command) of another subsystem by name; the
    // caption is that of the command used, for the box that says it is not
    // built. The registry of openers by default; tests replace it to see what
    // opens.
    std::function<bool(const QString& window, const QString& caption)> windowOpener;
    // The program's own road: the registry, or a box naming what is not built.
    static bool openRegistered(const QString& window, const QString& caption);

    QMdiArea* mdiArea = nullptr;
    QFrame* Picture1;
    QFrame* Picture3;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QProgressBar* ProgressBar1;
    QToolBar* Toolbar1;
    QToolBar* Toolbar2;
    QWidget* CoolBar1;
    QListWidget* lstLog;
    QListWidget* lstUser;
    QListWidget* lstYear;
    QFrame* reportPanel;
    QTreeWidget* tvwReports;
    QLabel* imgMain;
    QLabel* lblCaption;
    QLabel* lblEnd;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label5;
    QColor highlightColour;

    static frmMdiMain* instance();

    // Procedures that no menu, button or event reaches: the dispatcher of an
    // older navigation tree that opened screens by the node's caption, and
    // the openers, checks and day-end steps beside it (main_procedures.cpp).
    void OpenScreenByNodeText(const QString& caption);
    void OpenBackDateWindow();
    void OpenSetupWindow();
    void OpenReportRunner();
    void OpenPasswordWindow();
    void OpenDataInterface();
    void OpenTextViewer();
    void OpenCategoryList();
    void OpenSectionList();
    void OpenUsersList();
    void OpenLeaveMasterList();
    void OpenPayMasterList();
    void OpenMachinesList();
    void CheckDutyRosterCreation();
    void CheckDutyRosterCreationAgain();
    void CheckDutyRosterUpdate();
    void CheckVerification();
    void BackDateProcessing();
    void BackDateProcessingModeless();
    void EmployeeModeless();
    void LeaveApplicationModeless();
    void LeaveAccrualModeless();
    void RunLeaveAccrual();
    void EndOfDayClearance();
    void ProcessNextCalendarDay();
    void OpenMainHelp();
    void OpenUserManual();
    void OpenTextReport();
    void ManualAttendanceEntry();
    void ShiftChangeEntry();
    void RegisterUpdation();
    void BlinkPointer();
    void BlinkPointerAgain();
    void ShowDatabaseUpdated();
    void ResetAndHideForm16(QObject* source);
    void HideShortcutPanel();

public slots:
    // Menu "&Utility"
    void mnuPassword_Click();
    void mnuCalculator_Click();
    void mnuCalender_Click();
    void mnueditor_Click();
    void MnuAttendanceEntry_Click();
    void mnuImportMaster_Click();
    void mnuImport_Click();
    void mnuPayrollInterface_Click();
    void mnuDataInterface_Click();
    // Menu "&Master"
    void mnuCompany_Click();
    void mnuDepartment_Click();
    void mnuSection_Click();
    void mnuGrade_Click();
    void mnuCategory_Click();
    void mnuShift_Click();
    void mnuEmployee_Click();
    void mnuEmpInfo_Click();
    void mnuBank_Click();
    void mnuVisitor_Click();
    void mnuReasonCard_Click();
    // Menu "Setup Window"
    void mnuEmployeeSetup_Click();
    void mnuFormula_Click();
    void mnuPayrollSetup_Click();
    void mnuPieceMaster_Click();
    void MnuReportHeader_Click();
    void MnuPersonalFile_Click();
    // Menu "Entry Window"
    void mnuDatamaintain_Click();
    void mnuArear_Click();
    void Increment_Click();
    void mnuAdvanceLoan_Click();
    void mnuLoanAdjustment_Click();
    void mnuPieceEntry_Click();
    void mnuLvEncash_Click();
    void mnuGratuityProc_Click();
    void mnuFullFinal_Click();
    void mnuMonthlyPayCapture_Click();
    void mnuMonthlyPayProcess_Click();
    // Menu "&Form 16"
    void mnuStandardDeduction_Click();
    void mnuTDSSetup_Click();
    void mnuTaxSlab_Click();
    void mnuSurchargeRate_Click();
    void mnuProfessionalTaxSlab_Click();
    void mnuform16_Click();
    void mnuForm16F_Click();
    void mnuForm16Return_Click();
    // Menu "Leave"
    void mnuleavemaster_Click();
    void mnuleaveapplication_Click();
    void MnuLeaveAccural_Click();
    void mnuautoleave_Click();
    void mnuImportLeave_Click();
    // Menu "Time Office"
    void mnuHoliday_Click();
    void mnuMachine_Click();
    void mnuTimeOfficeSetup_Click();
    void mnuVerification_Click();
    void mnuBackDate_Click();
    // Menu "Administrator"
    void mnuuser_Click();
    void MnuUpdates_Click();
    void mnuClearDeduction_Click();
    void mnuClearEarning_Click();
    void mnuwoLessGrade_Click();
    void mnuImportMasterData_Click();
    // Top-level entries
    void mnuPayrollReport_Click();
    void X_Click();
    // Shortcut buttons with a handler of their own
    void CmdCapture_Click();
    void cmdProcessing_Click();
    void cmdformula_Click();
    void cmdpayrollSetup_Click();
    void cmdPerformance_Click();
    void cmdLogOut_Click();
    // Toolbars and the report tree
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar2_ButtonClick(const QString& key);
    void tvwReports_NodeClick(QTreeWidgetItem* node);
    void lblEnd_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Handler = void (frmMdiMain::*)();
    QMenu* addMenu(QWidget* parent, const QString& name, const QString& caption, bool visible = true);
    QAction* addEntry(QMenu* menu, const QString& name, const QString& caption, Handler handler, bool visible = true);
    void addSeparator(QMenu* menu, const QString& name, bool visible = true);
    QPushButton* addButton(QWidget* panel, const QString& name, const QString& caption, const QColor& normal);
    void buildMenus();
    void buildPanels();
    void buildToolbars();
    void buildStatusBand();
    void buildReportTree();
    void setBackColour(QPushButton* button, const QColor& colour);
    void syncToolbar2();
    void showForm16Panel();
    bool open(const QString& name);
    // The caption of the menu entry, button or toolbar key that ran the
    // command, without its mnemonic.
    QString commandCaption() const;
    void openMaster(int kind, bool busy = false, ShowRequest request = {});
    // The workbook import window, for the pay master ("Master") or the leave
    // ("LeaveAssign").
    void openWorkbookImport(const QString& kind);
    bool mayRun(const QString& name);
    void askQuit();

    std::map<QString, Handler> buttonHandlers_;
    std::map<const QPushButton*, QColor> normalColour_;
    std::map<const QPushButton*, QColor> currentColour_;
    bool forceClose_ = false;
    std::optional<HeldRights> rights_;
};

}  // namespace shell
