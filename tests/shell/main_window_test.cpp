// The main window as an operator meets it: its controls, where each command
// leads, the rights on the toolbar, the Form 16 sub-panel and the way out.
#include "main_window_fixture.h"
#include "masters/browse_kinds.h"
#include "shell/day_end.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/main_state.h"
#include "shell/main_window_commands.h"
#include "shell/openers.h"
#include "shell/report_tree.h"
#include "shell/session.h"
#include "shell/user_rights.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Drives the main window by the names of its controls and looks at what comes of it. A control is
// activated, the command runs at once, and the fixture's window opener records the window, the
// caption and the choice handed over instead of opening anything. The tests cover captions and
// layout, the destination of each command, the Form 16 panel and the questions on leaving. A
// derived fixture adds users with chosen rights and compares what the operator is offered with
// what really runs. The lists of opened windows and shown boxes grow through a test, so loops
// clear them or compare sizes before and after.
class MainWindow : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        // The window has to be shown because the tests ask isVisible and childAt, and a child of a
        // hidden window does not count as visible.
        w->show();
    }

    // Clicks a shortcut button, triggers a toolbar key ("Toolbar2/loan") or a
    // menu entry, whichever the name stands for.
    void activate(const QString& name)
    {
        // A slash means a toolbar key: "Toolbar2/loan" gives the bar Toolbar2 and the key loan.
        // Without one, a button of that name is taken before a menu entry. Qt ignores a click on a
        // disabled button and a trigger on an action that was explicitly disabled, so the rights
        // tests can activate a closed road and expect nothing to happen.
        if (name.contains('/')) {
            auto* bar = w->findChild<QToolBar*>(name.section('/', 0, 0));
            ASSERT_NE(bar, nullptr) << name.toStdString();
            QAction* key = w->toolbarKey(bar, name.section('/', 1));
            ASSERT_NE(key, nullptr) << name.toStdString();
            key->trigger();
        } else if (QPushButton* b = w->button(name)) {
            b->click();
        } else {
            QAction* entry = w->menuEntry(name);
            ASSERT_NE(entry, nullptr) << name.toStdString();
            entry->trigger();
        }
    }

    void hover(QWidget* target)
    {
        // The enter event is made by hand and delivered before sendEvent returns, so neither a
        // real pointer nor the event loop is needed. No leave event goes to the widget hovered
        // before; whatever closes or loses its highlight does so on the next enter.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(target, &enter);
    }
};

TEST_F(MainWindow, OnlyTheWorkingMenusShowOnTheMenuBar)
{
    // Hidden entries, separators and entries made of blanks are dropped, which leaves the texts an
    // operator can read, in menu order.
    const auto shownIn = [](const QList<QAction*>& actions) {
        QStringList shown;
        for (QAction* a : actions) {
            if (a->isVisible() && !a->isSeparator() && !a->text().trimmed().isEmpty())
                shown << a->text();
        }
        return shown;
    };
    EXPECT_EQ(shownIn(w->menuBar()->actions()),
              (QStringList{"&Utility", "&Master", "Setup Window", "Leave", "Time Office", "Administrator"}));
    // The setups are on their buttons; the menu offers the two report windows.
    EXPECT_EQ(shownIn(w->menu("mnuSetupWindow")->actions()), (QStringList{"Report Header", "Personal File Reports"}));
    // The text of this entry is 50 blanks, which the filter above would drop, so it is looked up
    // by name.
    EXPECT_EQ(w->menuEntry("mnu1")->text(), QString(50, ' '));
    // The entry is hidden but still works when triggered; the tests of the way out use it by this
    // name.
    EXPECT_FALSE(w->menuEntry("X")->isVisible());
    EXPECT_FALSE(w->menuEntry("mnuPayrollReport")->isVisible());
    EXPECT_TRUE(w->menuEntry("mnuShift")->isVisible()) << "the one road to the shifts";
    // The two blanks and the spelling are part of the caption and are compared letter for letter.
    EXPECT_EQ(w->menuEntry("mnuautoleave")->text(), "Auto Leave  Accural");
}

TEST_F(MainWindow, ShortcutButtonsAndToolbarKeysCarryTheirCaptionsAndTips)
{
    const std::tuple<const char*, const char*, const char*> buttons[] = {
        {"cmdFullnFinal", "Full and Final Entry", "Picture1"},
        {"cmdIncrement", "Increment Entry", "Picture1"},
        {"cmdArearEntry", "Arear Entry", "Picture1"},
        {"cmdPieceEntry", "Piece Entry", "Picture1"},
        {"cmdPieceMaster", "Piece Master", "Picture1"},
        {"cmdProfessonal", "Professonal Tax Slab", "Picture1"},
        {"cmdGratuityProc", "Gratuity Processing", "Picture1"},
        {"cmdLeaveEncash", "Leave Encash Entry", "Frame1"},
        {"CmdCapture", "Pay Caputre", "Frame1"},
        {"cmdLogOut", "LogOut / Exit", "Frame1"},
        {"cmdProcessing", "Pay Processing", "Frame1"},
        {"cmdformula", "Formula Setup", "Frame1"},
        {"cmdpayrollSetup", "Payroll Setup", "Frame1"},
        {"cmdEmpsetup", "Employee Setup", "Frame1"},
        {"cmdPerformance", "Attendance Maintinance", "Frame1"},
        {"cmdLoanSetup", "Advance Setup", "Frame1"},
        {"cmdLoanAdjustment", "Advance Settelment", "Frame1"},
        {"cmdform16", "Form 16 Setup      >>", "Frame1"},
        {"cmdReport", "Payroll Reports", "Frame1"},
        {"cmdForm16Return", "Form16 (Return)", "Frame2"},
        {"cmdform16final", "Form16 (Final)", "Frame2"},
        {"cmdForm16Proposed", "Form16 (Proposed)", "Frame2"},
        {"cmdSurcharge", "Surcharge Rate", "Frame2"},
        {"cmdTaxSlab", "Tax Slab", "Frame2"},
        {"cmdStanDeduction", "Standard Deduction Slab", "Frame2"},
        {"cmdTDSSetup", "TDS Setup", "Frame2"},
    };
    for (const auto& [name, caption, panel] : buttons) {
        QPushButton* b = w->button(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), caption);
        // The parent panel matters as well as the caption: the buttons in Frame2 can be seen only
        // while the Form 16 panel is open.
        EXPECT_EQ(b->parentWidget()->objectName(), panel) << name;
    }
    // Seven buttons in Picture1, twelve in Frame1 and seven in Frame2 make 26. A button added to
    // the window without a row in the table fails here.
    EXPECT_EQ(w->findChildren<QPushButton*>().size(), 26);

    const std::pair<const char*, const char*> keys[] = {
        {"empsetup", "Employee Setup"},
        {"payrollsetup", "Payroll Setup"},
        {"formulasetup", "Formula Setup"},
        {"payprocesing", "Pay Processing"},
        {"performance", "Performance Analysis"},
        {"payreport", "ReportS"},
        {"arear", "Arear Entry"},
        {"loan", "Loan/Advance Setup"},
        {"loanad", "Loan/Advance Adjustment"},
        {"form16_1", "Standard Deduction Slab"},
        {"form16_2", "Tax Slab"},
        {"form16_3", "Surcharge rate"},
        {"form16_4", "Professonal Tax Slab"},
        {"form16_5", "Form 16 (Proposed)"},
        {"form16_6", "Form 16 Final"},
        {"form16_7", "Form 16 Return"},
        {"piecemaster", "Piece Master"},
        {"pieceentry", "Piece Entry"},
        {"leaveencash", "Leave Encash Entry"},
        {"gratuityprocessing", "Gratuity Processing"},
        {"fullnfinal", "Full and Final Entry"},
        {"timeoffice", "Time Office"},
        {"logout", "Exit from System"},
    };
    QStringList order;
    for (QAction* a : w->Toolbar2->actions()) {
        if (!a->isSeparator())
            order << a->objectName();
    }
    // This has to stop the test on a wrong count, because the loop below reads order by position
    // and at() with an index past the end aborts the program.
    ASSERT_EQ(order.size(), 23);
    for (size_t i = 0; i < std::size(keys); ++i) {
        // Position and tip are checked separately: the key at this place must have this name, and
        // the key found by this name must have this tip.
        EXPECT_EQ(order.at(static_cast<int>(i)), keys[i].first);
        EXPECT_EQ(w->toolbarKey(w->Toolbar2, keys[i].first)->toolTip(), keys[i].second);
    }
    QStringList groups;
    for (QAction* a : w->Toolbar1->actions())
        groups << a->objectName();
    // The group keys are found by these object names, blanks included, so "Toolbar1/Data Process"
    // is a valid name for activate.
    EXPECT_EQ(groups,
              (QStringList{"Main", "Transaction", "Data Process", "Leave Management", "Admin", "Reports", "Exit"}));
}

TEST_F(MainWindow, EveryCommandOpensItsWindowWithTheValueItHandsOver)
{
    // One row for each control, so a menu entry, a button and a toolbar key for the same command
    // are each tried. For example mnuTaxSlab, cmdTaxSlab and Toolbar2/form16_2 must all open
    // frmBrowse with kind 34.
    struct Case {
        const char* control;
        const char* window;
        int masterKind;  // -1: the command sets none
    };
    const Case cases[] = {
        {"mnuPassword", "FrmPasswordChange", -1},
        {"mnueditor", "FrmEditor", -1},
        {"MnuAttendanceEntry", "FrmForm25", -1},
        {"mnuImportMaster", "CopyMastersFromAttendance", -1},
        {"mnuImport", "FrmImport", -1},
        {"mnuCompany", "frmBrowse", 1},
        {"mnuDepartment", "frmBrowse", 2},
        {"mnuSection", "frmBrowse", 3},
        {"mnuGrade", "frmBrowse", 4},
        {"mnuCategory", "frmBrowse", 5},
        {"mnuShift", "frmBrowse", 6},
        {"mnuEmpInfo", "frmEmployeeAdditional", -1},
        {"mnuBank", "frmBrowse", 37},
        {"mnuEmployeeSetup", "frmBrowse", 21},
        {"mnuFormula", "frmBrowse", 22},
        {"mnuPayrollSetup", "frmSetup", -1},
        {"mnuPieceMaster", "frmBrowse", 36},
        {"MnuReportHeader", "FrmReportHeading", -1},
        {"MnuPersonalFile", "FrmPersonalFileReport", -1},
        {"mnuDatamaintain", "frmDataMaintenance", -1},
        {"mnuArear", "frmNewArrier", -1},
        {"Increment", "frmIncrement", -1},
        {"mnuAdvanceLoan", "frmAdvanceEntry", -1},
        {"mnuLoanAdjustment", "frmAdvanceAdjust", -1},
        {"mnuFullFinal", "FrmFullFinal", -1},
        {"mnuStandardDeduction", "frmBrowse", 38},
        {"mnuTDSSetup", "frmBrowse", 33},
        {"mnuTaxSlab", "frmBrowse", 34},
        {"mnuSurchargeRate", "frmSurcharge", -1},
        {"mnuProfessionalTaxSlab", "frmBrowse", 35},
        {"mnuform16", "frmForm16", -1},
        {"mnuForm16F", "frmForm16Final", -1},
        {"mnuForm16Return", "frmForm16Deposits", -1},
        {"mnuleavemaster", "frmBrowse", 10},
        {"mnuuser", "frmBrowse", 13},
        {"MnuUpdates", "SchemaUpdater", -1},
        {"mnuClearDeduction", "frmClearDeduction", -1},
        {"mnuClearEarning", "frmClearEarning", -1},
        {"mnuwoLessGrade", "frmwoLessGrade", -1},
        {"cmdFullnFinal", "FrmFullFinal", -1},
        {"cmdIncrement", "frmIncrement", -1},
        {"cmdArearEntry", "frmNewArrier", -1},
        {"cmdPieceMaster", "frmBrowse", 36},
        {"cmdProfessonal", "frmBrowse", 35},
        {"cmdformula", "frmBrowse", 22},
        {"cmdpayrollSetup", "frmSetup", -1},
        {"cmdEmpsetup", "frmBrowse", 21},
        {"cmdPerformance", "frmDataMaintenance", -1},
        {"cmdLoanSetup", "frmAdvanceEntry", -1},
        {"cmdLoanAdjustment", "frmAdvanceAdjust", -1},
        {"cmdForm16Return", "frmForm16Deposits", -1},
        {"cmdform16final", "frmForm16Final", -1},
        {"cmdForm16Proposed", "frmForm16", -1},
        {"cmdSurcharge", "frmSurcharge", -1},
        {"cmdTaxSlab", "frmBrowse", 34},
        {"cmdStanDeduction", "frmBrowse", 38},
        {"cmdTDSSetup", "frmBrowse", 33},
        {"Toolbar2/empsetup", "frmBrowse", 21},
        {"Toolbar2/payrollsetup", "frmSetup", -1},
        {"Toolbar2/formulasetup", "frmBrowse", 22},
        {"Toolbar2/performance", "frmDataMaintenance", -1},
        {"Toolbar2/arear", "frmNewArrier", -1},
        {"Toolbar2/loan", "frmAdvanceEntry", -1},
        {"Toolbar2/loanad", "frmAdvanceAdjust", -1},
        {"Toolbar2/form16_1", "frmBrowse", 38},
        {"Toolbar2/form16_2", "frmBrowse", 34},
        {"Toolbar2/form16_3", "frmSurcharge", -1},
        {"Toolbar2/form16_4", "frmBrowse", 35},
        {"Toolbar2/form16_5", "frmForm16", -1},
        {"Toolbar2/form16_6", "frmForm16Final", -1},
        {"Toolbar2/form16_7", "frmForm16Deposits", -1},
        {"Toolbar2/piecemaster", "frmBrowse", 36},
        {"Toolbar2/fullnfinal", "FrmFullFinal", -1},
    };
    for (const Case& c : cases) {
        opened.clear();
        kinds.clear();
        activate(c.control);
        // This must stop the test on failure: the opener adds to both lists together, so one
        // opened window guarantees that kinds has a first element for the next line.
        ASSERT_EQ(opened, QStringList{c.window}) << c.control;
        EXPECT_EQ(kinds.front(), c.masterKind) << c.control;
    }
    // The tables the pre-checks look at are still empty here, so a silent run also shows that
    // these commands ask for no master rows before opening.
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(MainWindow, PayRunCommandsSetTheCaptureModeAndTheImportItsKind)
{
    // Capture and processing share the window frmCapture, and this mode alone tells them apart. It
    // is kept as the text "True" or "False", not as a bool.
    const std::pair<const char*, const char*> cases[] = {{"mnuMonthlyPayCapture", "True"},
                                                         {"mnuMonthlyPayProcess", "False"},
                                                         {"CmdCapture", "True"},
                                                         {"cmdProcessing", "False"},
                                                         {"Toolbar2/payprocesing", "False"}};
    for (const auto& [control, mode] : cases) {
        opened.clear();
        // Without clearing, the last row could pass on the value left by the row before it, as
        // both expect "False".
        shell::g().gstrCaptureMode.clear();
        activate(control);
        EXPECT_EQ(opened, QStringList{"frmCapture"}) << control;
        EXPECT_EQ(shell::g().gstrCaptureMode, mode) << control;
    }
    opened.clear();
    // The opener has added a choice for each pay run command above, so the list is emptied before
    // it is compared as a whole.
    choices.clear();
    activate("mnuImportMasterData");
    EXPECT_EQ(opened, QStringList{"frmImportMaster"});
    EXPECT_EQ(choices, QStringList{"Master"}) << "the import's kind travels with the opening";
}

TEST_F(MainWindow, KeysWithoutAWindowOpenNothing)
{
    activate("Toolbar2/timeoffice");
    activate("MnuBankInformation");
    // Reports comes last on purpose: each group key overwrites the same variable, and the check
    // after the loop sees only the final value.
    for (const char* group : {"Main", "Transaction", "Data Process", "Leave Management", "Admin", "Reports"})
        activate(QString("Toolbar1/") + group);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(shell::mainState().gstrToolbarGroup, "7") << "Reports is group 7; there is no group 5";
    // A second group with another number shows that the value follows the key that was pressed.
    activate("Toolbar1/Admin");
    EXPECT_EQ(shell::mainState().gstrToolbarGroup, "6");
}

// A command whose window (or list) is not built says so in one box, with the
// caption the operator clicked, and nothing opens after it.
TEST_F(MainWindow, CommandsNotBuiltYetSayWhichCommandInOneBox)
{
    // This replaces the fixture's recorder, so the list of opened windows stays empty here
    // whatever happens; openings are looked for among the names of the windows shown.
    w->windowOpener = shell::frmMdiMain::openRegistered;  // the program's own road
    struct Case {
        const char* control;
        const char* caption;
        const char* window;
        int masterKind;  // the list the browser would show; 0: not a list
    };
    // The same list can be reached under different captions: the menu says "Professional Tax Slab"
    // and the button "Professonal Tax Slab", both for kind 35. Each box must repeat the caption of
    // the control that was used.
    const Case cases[] = {
        {"cmdFullnFinal", "Full and Final Entry", "FrmFullFinal", 0},
        {"mnuFullFinal", "Full and Final Entry", "FrmFullFinal", 0},
        {"Toolbar2/form16_7", "Form 16 Return", "frmForm16Deposits", 0},
        {"cmdArearEntry", "Arear Entry", "frmNewArrier", 0},
        {"MnuUpdates", "Updates", "SchemaUpdater", 0},
        {"mnuImportMaster", "Import Master", "CopyMastersFromAttendance", 0},
        {"mnuProfessionalTaxSlab", "Professional Tax Slab", "frmBrowse", 35},
        {"cmdProfessonal", "Professonal Tax Slab", "frmBrowse", 35},
        {"mnuTaxSlab", "Tax Slab", "frmBrowse", 34},
        {"cmdStanDeduction", "Standard Deduction Slab", "frmBrowse", 38},
        {"Toolbar2/form16_1", "Standard Deduction Slab", "frmBrowse", 38},
    };
    int checked = 0;
    for (const Case& c : cases) {
        // For a list the browser window itself proves nothing, so the kind is asked instead. The
        // result of browseKind is dereferenced directly, so each kind in the table has to be a
        // known one.
        const bool built =
            c.masterKind ? masters::kindBuilt(*masters::browseKind(c.masterKind)) : shell::hasWindow(c.window);
        if (built)
            continue;  // built since: it opens for real
        SCOPED_TRACE(c.control);
        // The boxes of earlier rows stay in the list, so only its growth shows how many this
        // command raised.
        const std::size_t before = messages->shown().size();
        messages->expect({QString::fromLatin1(c.caption) + " is not part of this version of the program yet.", false,
                          ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        activate(c.control);
        messages->verify();
        EXPECT_EQ(messages->shown().size(), before + 1) << "exactly one box";
        EXPECT_TRUE(windows->shownNames().empty()) << "nothing opens after it";
        ++checked;
    }
    // Once everything in the table is built, the loop has checked nothing; the test then reports
    // itself as skipped instead of passing emptily.
    if (checked == 0)
        GTEST_SKIP() << "every sampled command is built";
}

// The main window on a laptop screen of 1366 x 768: it takes that size, the
// status bar shows, every shortcut button can be scrolled into view, and the
// Form 16 panel's buttons are in sight as soon as it opens.
TEST_F(MainWindow, FitsALaptopScreenAndEveryShortcutCanBeReached)
{
    const QSize screen(1366, 768);
    // A layout cannot shrink a window below its minimum, so a minimum larger than the screen would
    // make the resize further down miss its size.
    const QSize needed = w->minimumSizeHint();
    EXPECT_LE(needed.width(), screen.width());
    EXPECT_LE(needed.height(), screen.height());
    // It opens maximised on the test's own screen; restored, it takes the
    // laptop's size.
    w->setWindowState(Qt::WindowNoState);
    w->resize(screen);
    // Resizing only posts layout work; the events have to run before positions and sizes can be
    // trusted.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->size(), screen) << "resizable to the screen";
    EXPECT_TRUE(w->statusBar()->isVisible());
    EXPECT_LE(w->statusBar()->geometry().bottom(), w->rect().bottom());
    EXPECT_TRUE(w->lstUser->isVisible());

    auto* scroll = w->findChild<QScrollArea*>("shortcutScroll");
    ASSERT_NE(scroll, nullptr);
    // The seven buttons of Frame2 are hidden until the panel opens, and without them the count at
    // the end could not reach 26.
    hover(w->button("cmdform16"));  // opens the Form 16 panel below it
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->Frame2->isVisible());
    int reached = 0;
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        SCOPED_TRACE(b->objectName().toStdString());
        // To Qt a button scrolled out of view still counts as visible; only hidden ones are passed
        // over here. Whether a button can be seen is settled by the geometry below.
        if (!b->isVisibleTo(w))
            continue;
        if (b->parentWidget() == w->Frame2) {
            // childAt returns the topmost child at that point, so getting the button back means
            // that nothing covers its centre.
            EXPECT_EQ(w->childAt(b->mapTo(w, b->rect().center())), b) << "in sight, on top";
            ++reached;
            continue;
        }
        scroll->ensureWidgetVisible(b, 0, 0);
        QCoreApplication::processEvents();
        // The button's corner is translated to the coordinates of the viewport, so contains
        // demands the whole button in view and not just a part of it.
        const QRect shown(b->mapTo(scroll->viewport(), QPoint(0, 0)), b->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << "scrolled into view";
        ++reached;
    }
    // Seven buttons in the panel and nineteen scrolled into view. A button hidden by mistake is
    // skipped in the loop and shows up here as a lower count.
    EXPECT_EQ(reached, 26);
}

// On a laptop's 1366 x 768 the Form 16 panel opens in sight beside its
// button, wherever the shortcut panel is scrolled to, over the work area and
// clear of the status bar; the pointer leaving for the work area closes it.
TEST_F(MainWindow, TheForm16PanelOpensInSightOnALaptopScreen)
{
    w->resize(1366, 768);
    QCoreApplication::processEvents();
    auto* scroll = w->findChild<QScrollArea*>("shortcutScroll");
    ASSERT_NE(scroll, nullptr);
    QPushButton* opener = w->button("cmdform16");
    // The central widget's area leaves out the tool bars and the status bar, so a panel inside it
    // overlaps neither.
    const QRect work = w->centralWidget()->geometry();
    // The button at the top of the panel's view, then at its bottom.
    for (const bool atTop : {true, false}) {
        SCOPED_TRACE(atTop ? "button at the top" : "button at the bottom");
        // ensureWidgetVisible scrolls no further than it must. Coming from the very bottom it
        // stops with the button at the upper edge of the view, and coming from 0 with the button
        // at the lower edge, which are the two extreme places for the panel to open from.
        scroll->verticalScrollBar()->setValue(atTop ? scroll->verticalScrollBar()->maximum() : 0);
        QCoreApplication::processEvents();
        scroll->ensureWidgetVisible(opener, 0, 0);
        QCoreApplication::processEvents();
        // A hover sent by hand would work on a covered button too, so it is first checked that a
        // real pointer could reach it.
        ASSERT_EQ(w->childAt(opener->mapTo(w, opener->rect().center())), opener) << "the operator can point at it";
        hover(opener);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->Frame2->isVisible());
        // The panel's position is relative to its parent, so it is mapped to the window before it
        // is compared with the work area.
        const QRect panel(w->Frame2->mapTo(w, QPoint(0, 0)), w->Frame2->size());
        EXPECT_TRUE(work.contains(panel)) << "within the work area, above the status bar";
        // The point at x = width is the first one to the right of the scroll area. If that area
        // began at 0 and were 200 wide, the panel's left edge would have to be 200 or more.
        EXPECT_GE(panel.left(), scroll->mapTo(w, QPoint(scroll->width(), 0)).x()) << "beside the shortcut panel";
        const QList<QPushButton*> buttons = w->Frame2->findChildren<QPushButton*>();
        EXPECT_EQ(buttons.size(), 7);
        for (QPushButton* b : buttons)
            EXPECT_EQ(w->childAt(b->mapTo(w, b->rect().center())), b) << b->objectName().toStdString();
        // The enter event goes to the viewport because that is the widget lying under the pointer
        // in an MDI area. Closing the panel here also makes the second pass prove a new opening.
        hover(w->mdiArea->viewport());
        EXPECT_FALSE(w->Frame2->isVisible());
    }
}

// --- rights and the workstation role on Toolbar2

class MainWindowRights : public MainWindow {
protected:
    // Gives back a user holding every right except those listed. The names must match the right's
    // column letter for letter, and the row is inserted without looking for an older one, so a
    // test can call this once. Column names cannot be bound as parameters and are joined into the
    // SQL; they come from the program's own definitions.
    db::Row userWith(const QStringList& rightsOff)
    {
        conn().execute("INSERT INTO tblUser (user_r, USERTYPE) VALUES ('CLERK', 'U')");
        for (const auto& r : shell::rightDefinitions()) {
            const QString column = QString::fromLatin1(r.column);
            conn().execute("UPDATE tblUser SET " + column + " = ? WHERE user_r = 'CLERK'",
                           {rightsOff.contains(column) ? "N" : "Y"});
        }
        return *conn().queryRow("SELECT * FROM tblUser WHERE user_r = 'CLERK'");
    }
    bool keyEnabled(const char* key) { return w->toolbarKey(w->Toolbar2, key)->isEnabled(); }

    // What the pre-checks ask for, so that a command the rights allow opens.
    void enterWhatThePreChecksAskFor()
    {
        // The keys belong together with the users made below: an "H" user is limited to company
        // C01 and department D01, a "U" user is employee E001, and the employee row carries all
        // three. Changing one of them here means changing it there.
        for (const char* sql :
             {"INSERT INTO tblCompany (COMPANYCODE) VALUES ('C01')",
              "INSERT INTO tblDepartment (DEPARTMENTCODE) VALUES ('D01')",
              "INSERT INTO tblDivision (DivisionCode) VALUES ('S01')",
              "INSERT INTO tblGrade (GradeCode) VALUES ('G01')", "INSERT INTO tblCatagory (CAT) VALUES ('W')",
              "INSERT INTO tblShiftMaster (Shift) VALUES ('G')",
              "INSERT INTO tblPiece (Pcode, PName, Prate) VALUES ('P01', 'Collar', 1.25)",
              "INSERT INTO pay_master (PAYCODE) VALUES ('E001')",
              "INSERT INTO tblLeaveMaster (LeaveField, LeaveCode) VALUES ('L01', 'CL')",
              "INSERT INTO tblEmployee (PAYCODE, COMPANYCODE, DEPARTMENTCODE) VALUES ('E001', 'C01', 'D01')"})
            conn().execute(sql);
    }

    // The row of a user of `type` ("A", "H" or "U") holding exactly the
    // rights `on`.
    db::Row userOfType(const QString& type, const QStringList& on)
    {
        // There is one row for each type, for instance USER_H. It is inserted at the first call
        // and reused after that, so a test may ask for the same type again and again with other
        // rights.
        const QString name = "USER_" + type;
        if (!conn().exists("SELECT 1 FROM tblUser WHERE user_r = ?", {name}))
            conn().execute(
                "INSERT INTO tblUser (user_r, USERTYPE, auth_comp, auth_dept, PayCode) VALUES (?, ?, ?, ?, ?)",
                {name, type, type == "H" ? "C01" : "", type == "H" ? "D01" : "", type == "U" ? "E001" : ""});
        QStringList sets;
        db::Params values;
        // Every right is written on each call, held or not, so nothing remains from the call
        // before. Column and value are added in the same pass, which keeps the placeholders and
        // the values in step.
        for (const auto& r : shell::rightDefinitions()) {
            const QString column = QString::fromLatin1(r.column);
            sets << column + " = ?";
            values << (on.contains(column, Qt::CaseInsensitive) ? "Y" : "N");
        }
        // The name goes in last because its placeholder stands in the WHERE clause, after all the
        // columns.
        values << name;
        conn().execute("UPDATE tblUser SET " + sets.join(", ") + " WHERE user_r = ?", values);
        return *conn().queryRow("SELECT * FROM tblUser WHERE user_r = ?", {name});
    }

    // A menu entry the window itself hides is never offered to the operator;
    // its command is still run when something triggers it.
    bool hiddenByTheWindow(const QString& road) const
    {
        // Buttons and toolbar keys do not count as hidden here; the question is only put to menu
        // entries.
        if (road.contains('/') || w->button(road))
            return false;
        return hiddenAtStart(w->menuEntry(road));
    }
    // An entry hidden itself, or in a menu hidden (at any depth), when the
    // window was built.
    bool hiddenAtStart(const QAction* action) const
    {
        // The answer comes from the snapshot taken in SetUp, not from the present state, so an
        // entry that applyRights has hidden since is not mistaken for one the window hides itself.
        if (!shownAtStart_.contains(action))
            return true;
        // Walks upwards: the objects an action was added to include its menu, and that menu's own
        // action sits in the next menu up. The walk ends at the menu bar, which is not a QMenu.
        // One hidden menu on the way is enough.
        for (QObject* o : action->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o); m && hiddenAtStart(m->menuAction()))
                return true;
        return false;
    }

    // Whether the operator is offered the road: a menu entry that shows and
    // can be chosen in an enabled menu, an enabled button or toolbar key.
    bool offered(const QString& road)
    {
        // The key is looked up on Toolbar2 whatever stands before the slash.
        if (road.contains('/'))
            return w->toolbarKey(w->Toolbar2, road.section('/', 1))->isEnabled();
        // isEnabledTo also looks at the panels between the button and the window, so a button in a
        // disabled panel is not offered.
        if (QPushButton* b = w->button(road))
            return b->isEnabledTo(w);
        QAction* entry = w->menuEntry(road);
        if (hiddenByTheWindow(road) || !entry->isVisible() || !entry->isEnabled())
            return false;
        // An entry can be enabled while the menu that holds it is not, and then the operator
        // cannot get at it.
        for (QMenu* m : w->findChildren<QMenu*>())
            if (m->actions().contains(entry) && !m->menuAction()->isEnabled())
                return false;
        return true;
    }

    void SetUp() override
    {
        MainWindow::SetUp();
        if (IsSkipped())
            return;
        // The snapshot has to be taken before a test applies rights or a role, since those change
        // the actions and the window's own choice could no longer be told from theirs.
        for (QAction* a : w->findChildren<QAction*>())
            if (a->isVisible())
                shownAtStart_ << a;
        for (QMenu* m : w->findChildren<QMenu*>())
            if (m->menuAction()->isVisible())
                shownAtStart_ << m->menuAction();
    }

private:
    // The addresses serve only for lookup and are not followed; the actions belong to the window.
    QSet<const QAction*> shownAtStart_;
};

TEST_F(MainWindowRights, AKeyFollowsTheRightOfItsButton)
{
    // The list names the rights taken away, so this clerk holds all the others. One right, Form16,
    // closes seven keys.
    shell::applyRights(w, userWith({"PayrollSetup", "Form16", "PieceEntry"}));
    // The professional tax slab sits with the Form 16 slabs and goes with them.
    for (const char* key : {"payrollsetup", "form16_1", "form16_2", "form16_3", "form16_4", "form16_5", "form16_6",
                            "form16_7", "pieceentry"})
        EXPECT_FALSE(keyEnabled(key)) << key;
    for (const char* key : {"empsetup", "formulasetup", "loan", "fullnfinal", "logout"})
        EXPECT_TRUE(keyEnabled(key)) << key;

    for (const char* key : {"payrollsetup", "form16_5", "pieceentry"})
        activate(QString("Toolbar2/") + key);
    // Calling the handler directly goes round Qt, which would ignore a disabled key, so the
    // handler has to look at the key's state itself.
    w->Toolbar2_ButtonClick("payrollsetup");  // even asked directly, a key without the right does nothing
    EXPECT_TRUE(opened.isEmpty());
}

// Every command a right governs: each road to it (menu entry, shortcut
// button, toolbar key) runs it for a login holding exactly its rights, and
// none offers or runs it for a login lacking any one of them, whatever else
// the login holds and whatever the user's type.
TEST_F(MainWindowRights, EveryRightGovernsItsCommandsOnEveryRoad)
{
    enterWhatThePreChecksAskFor();
    struct Governed {
        // The roads lead to one command and must behave alike; the rights are needed together, so
        // lacking a single one closes every road.
        QStringList roads;
        QStringList rights;
        const char* window;  // empty: the report tree opens in the window itself
    };
    // The names of the rights must be spelt as in the program's definitions: they are removed from
    // the full list by exact comparison, and a different case would remove nothing.
    const Governed commands[] = {
        {{"mnueditor"}, {"PAYROLLReport"}, "FrmEditor"},
        {{"MnuAttendanceEntry"}, {"Peranalysis"}, "FrmForm25"},
        {{"mnuImportMaster"}, {"ImportData"}, "CopyMastersFromAttendance"},
        {{"mnuImport"}, {"ImportData"}, "FrmImport"},
        {{"mnuCompany"}, {"Main", "Company"}, "frmBrowse"},
        {{"mnuDepartment"}, {"Main", "Department"}, "frmBrowse"},
        {{"mnuSection"}, {"Main", "Section"}, "frmBrowse"},
        {{"mnuGrade"}, {"Main", "Grade"}, "frmBrowse"},
        {{"mnuCategory"}, {"Main", "Category"}, "frmBrowse"},
        {{"mnuShift"}, {"Main", "Shift"}, "frmBrowse"},
        {{"mnuEmployee"}, {"Main", "Employee"}, "frmBrowse"},
        {{"mnuEmpInfo"}, {"Main", "Employee"}, "frmEmployeeAdditional"},
        {{"mnuBank"}, {"Main"}, "frmBrowse"},
        {{"mnuEmployeeSetup", "cmdEmpsetup", "Toolbar2/empsetup"}, {"EmployeeSetup"}, "frmBrowse"},
        {{"mnuFormula", "cmdformula", "Toolbar2/formulasetup"}, {"PayrollFormula"}, "frmBrowse"},
        {{"mnuPayrollSetup", "cmdpayrollSetup", "Toolbar2/payrollsetup"}, {"PayrollSetup"}, "frmSetup"},
        {{"mnuPieceMaster", "cmdPieceMaster", "Toolbar2/piecemaster"}, {"piecemaster"}, "frmBrowse"},
        {{"MnuReportHeader"}, {"PAYROLLReport"}, "FrmReportHeading"},
        {{"MnuPersonalFile"}, {"PAYROLLReport"}, "FrmPersonalFileReport"},
        {{"mnuDatamaintain", "cmdPerformance", "Toolbar2/performance"}, {"Peranalysis"}, "frmDataMaintenance"},
        {{"mnuArear", "cmdArearEntry", "Toolbar2/arear"}, {"ArearEntry"}, "frmNewArrier"},
        {{"Increment", "cmdIncrement"}, {"ArearEntry"}, "frmIncrement"},
        {{"mnuAdvanceLoan", "cmdLoanSetup", "Toolbar2/loan"}, {"Advance_Loan"}, "frmAdvanceEntry"},
        {{"mnuLoanAdjustment", "cmdLoanAdjustment", "Toolbar2/loanad"}, {"LoanAdjustment"}, "frmAdvanceAdjust"},
        {{"mnuPieceEntry", "cmdPieceEntry", "Toolbar2/pieceentry"}, {"PieceEntry"}, "frmPieceEntry"},
        {{"mnuLvEncash", "cmdLeaveEncash", "Toolbar2/leaveencash"}, {"fullfinalEntry"}, "frmLeaveEncash"},
        {{"mnuGratuityProc", "cmdGratuityProc", "Toolbar2/gratuityprocessing"}, {"gratuityprocessing"}, "frmGRATUITY"},
        {{"mnuFullFinal", "cmdFullnFinal", "Toolbar2/fullnfinal"}, {"fullfinalEntry"}, "FrmFullFinal"},
        {{"mnuMonthlyPayCapture", "CmdCapture"}, {"PayCapture"}, "frmCapture"},
        {{"mnuMonthlyPayProcess", "cmdProcessing", "Toolbar2/payprocesing"}, {"payprocess"}, "frmCapture"},
        {{"mnuStandardDeduction", "cmdStanDeduction", "Toolbar2/form16_1"}, {"Form16"}, "frmBrowse"},
        {{"mnuTDSSetup", "cmdTDSSetup"}, {"Form16"}, "frmBrowse"},
        {{"mnuTaxSlab", "cmdTaxSlab", "Toolbar2/form16_2"}, {"Form16"}, "frmBrowse"},
        {{"mnuSurchargeRate", "cmdSurcharge", "Toolbar2/form16_3"}, {"Form16"}, "frmSurcharge"},
        {{"mnuProfessionalTaxSlab", "cmdProfessonal", "Toolbar2/form16_4"}, {"Form16"}, "frmBrowse"},
        {{"mnuform16", "cmdForm16Proposed", "Toolbar2/form16_5"}, {"Form16"}, "frmForm16"},
        {{"mnuForm16F", "cmdform16final", "Toolbar2/form16_6"}, {"Form16"}, "frmForm16Final"},
        {{"mnuForm16Return", "cmdForm16Return", "Toolbar2/form16_7"}, {"Form16", "Form16Return"}, "frmForm16Deposits"},
        {{"mnuleavemaster"}, {"LEAVE", "LeaveMaster"}, "frmBrowse"},
        {{"mnuleaveapplication"}, {"LEAVE", "LeaveApplication"}, "frmLeaveApplication"},
        {{"MnuLeaveAccural"}, {"LEAVE", "LeaveAccural"}, "frmLeaveAccural"},
        {{"mnuautoleave"}, {"LEAVE", "LeaveAccuralAuto"}, "frmAutoLeave"},
        {{"mnuuser"}, {"Admin", "UserPrevilege"}, "frmBrowse"},
        {{"MnuUpdates"}, {"Admin"}, "SchemaUpdater"},
        {{"mnuClearDeduction"}, {"Admin"}, "frmClearDeduction"},
        {{"mnuClearEarning"}, {"Admin"}, "frmClearEarning"},
        {{"mnuwoLessGrade"}, {"Admin"}, "frmwoLessGrade"},
        {{"mnuImportMasterData"}, {"Admin", "ImportData"}, "frmImportMaster"},
        {{"mnuPayrollReport", "cmdReport", "Toolbar2/payreport"}, {"PAYROLLReport"}, ""},
        {{"mnuPassword"}, {}, "FrmPasswordChange"},  // every login may change its own password
    };
    QStringList everyRight;
    for (const auto& r : shell::rightDefinitions())
        everyRight << QString::fromLatin1(r.column);

    // Runs the command by one road; true when it opened what it opens.
    auto runs = [&](const QString& road, const char* window) {
        opened.clear();
        activate(road);
        // An empty window name stands for the report tree, which opens no window. There the sign
        // of success is that the report panel shows and the list stays empty.
        if (*window)
            return opened == QStringList{window};
        const bool shown = w->reportPanel->isVisible();
        // The panel's state is read first and then the panel is closed. Left open, it would make
        // the next refused road look as if it had worked.
        w->lblEnd_Click();
        return opened.isEmpty() && shown;
    };
    for (const char* type : {"A", "H", "U"}) {
        for (const Governed& c : commands) {
            const std::string what = std::string(type) + " " + c.roads.front().toStdString();
            // Holding exactly these rights shows that they are enough; holding everything but one,
            // further down, shows that each is needed.
            shell::applyRights(w, userOfType(type, c.rights));
            for (const QString& road : c.roads) {
                // An entry the window itself hides cannot be offered, but its command still has to
                // run when triggered, which the next check demands.
                EXPECT_TRUE(offered(road) || hiddenByTheWindow(road))
                    << what << " with its rights: " << road.toStdString();
                EXPECT_TRUE(runs(road, c.window)) << what << " with its rights: " << road.toStdString();
            }
            // mnuForm16Return goes through here twice, once without Form16 and once without
            // Form16Return. mnuPassword has no rights, so this loop does not run for it.
            for (const QString& missing : c.rights) {
                QStringList held = everyRight;
                held.removeAll(missing);
                shell::applyRights(w, userOfType(type, held));
                for (const QString& road : c.roads) {
                    EXPECT_FALSE(offered(road))
                        << what << " without " << missing.toStdString() << ": " << road.toStdString();
                    EXPECT_FALSE(runs(road, c.window))
                        << what << " without " << missing.toStdString() << ": " << road.toStdString();
                }
            }
        }
    }
    // A road closed for want of a right is simply dead: it opens nothing and raises no box.
    EXPECT_TRUE(messages->shown().empty());
}

// Every window the program registers is reached. For a login holding every
// right, a road the operator sees (a menu entry shown in a menu shown, an
// enabled shortcut button, a report tree node) opens it, or opens the master
// browser whose Append and Modify open it, or the window that opens it; for a
// login holding every right but one of the road's, the road is not offered
// and opens nothing.
TEST_F(MainWindowRights, EveryRegisteredWindowIsReachedUnderItsRights)
{
    enterWhatThePreChecksAskFor();
    // The first name is the window to be reached, not always the one the control opens. With a
    // master kind the control opens the browser, and the window is the one in which that kind is
    // edited.
    struct Road {
        const char* window;
        const char* control;  // the main window's menu entry, shortcut button or toolbar key
        QStringList rights;
        int masterKind = 0;       // the control opens the browser of this kind; 0: the window itself
        const char* node = "";    // the key of the report tree node the control's tree offers
        const char* choice = "";  // what the control asks the window to show
    };
    const QStringList report = {"PAYROLLReport"};
    // Some controls appear more than once: mnuCompany reaches both the browser and frmCompany, and
    // cmdReport reaches two windows through different nodes of the tree.
    const Road roads[] = {
        {"FrmPasswordChange", "mnuPassword", {}},
        {"FrmEditor", "mnueditor", report},
        {"FrmForm25", "MnuAttendanceEntry", {"Peranalysis"}},
        {"CopyMastersFromAttendance", "mnuImportMaster", {"ImportData"}},
        {"FrmImport", "mnuImport", {"ImportData"}},
        {"frmUtility", "mnuPayrollInterface", {"ImportData"}},
        {"frmdatainterface", "mnuDataInterface", {"ImportData"}},
        {"frmBrowse", "mnuCompany", {"Main", "Company"}, 1},
        {"frmCompany", "mnuCompany", {"Main", "Company"}, 1},
        {"frmDepartment", "mnuDepartment", {"Main", "Department"}, 2},
        {"frmDivision", "mnuSection", {"Main", "Section"}, 3},
        {"frmGrade", "mnuGrade", {"Main", "Grade"}, 4},
        {"frmCategory", "mnuCategory", {"Main", "Category"}, 5},
        {"frmShift", "mnuShift", {"Main", "Shift"}, 6},
        {"FrmReasonCard", "mnuReasonCard", {"Main", "Reason_Card"}, 7},
        {"frmEmployee", "mnuEmployee", {"Main", "Employee"}, 8},
        {"frmEmployeeAdditional", "mnuEmpInfo", {"Main", "Employee"}},
        {"frmBankInformation", "mnuBank", {"Main"}, 37},
        {"frmVisitor", "mnuVisitor", {"Main", "Visitor"}},
        {"frmMasterMaintenance", "cmdEmpsetup", {"EmployeeSetup"}, 21},
        {"frmFormula", "cmdformula", {"PayrollFormula"}, 22},
        {"frmSetup", "cmdpayrollSetup", {"PayrollSetup"}},
        {"frmPieceMaster", "cmdPieceMaster", {"piecemaster"}, 36},
        {"FrmReportHeading", "MnuReportHeader", report},
        {"FrmPersonalFileReport", "MnuPersonalFile", report},
        {"frmDataMaintenance", "cmdPerformance", {"Peranalysis"}},
        {"frmNewArrier", "cmdArearEntry", {"ArearEntry"}},
        {"frmIncrement", "cmdIncrement", {"ArearEntry"}},
        {"frmAdvanceEntry", "cmdLoanSetup", {"Advance_Loan"}},
        {"frmAdvanceAdjust", "cmdLoanAdjustment", {"LoanAdjustment"}},
        {"frmPieceEntry", "cmdPieceEntry", {"PieceEntry"}},
        {"frmLeaveEncash", "cmdLeaveEncash", {"fullfinalEntry"}},
        {"frmGRATUITY", "cmdGratuityProc", {"gratuityprocessing"}},
        {"FrmFullFinal", "cmdFullnFinal", {"fullfinalEntry"}},
        {"frmCapture", "CmdCapture", {"PayCapture"}},
        {"frmTDSTaxSetup", "cmdTDSSetup", {"Form16"}, 33},
        {"frmTaxSlab", "cmdTaxSlab", {"Form16"}, 34},
        {"frmProfTaxSlab", "cmdProfessonal", {"Form16"}, 35},
        {"frmSDeduction", "cmdStanDeduction", {"Form16"}, 38},
        {"frmSurcharge", "cmdSurcharge", {"Form16"}},
        {"frmForm16", "cmdForm16Proposed", {"Form16"}},
        {"frmForm16Final", "cmdform16final", {"Form16"}},
        {"frmForm16Deposits", "cmdForm16Return", {"Form16", "Form16Return"}},
        {"frmLeave", "mnuleavemaster", {"LEAVE", "LeaveMaster"}, 10},
        {"frmLeaveApplication", "mnuleaveapplication", {"LEAVE", "LeaveApplication"}},
        {"frmLeaveAccural", "MnuLeaveAccural", {"LEAVE", "LeaveAccural"}},
        {"frmAutoLeave", "mnuautoleave", {"LEAVE", "LeaveAccuralAuto"}},
        {"frmImportMaster", "mnuImportLeave", {"LEAVE", "LeaveApplication", "ImportData"}, 0, "", "LeaveAssign"},
        {"frmCorporatePolicy", "mnuTimeOfficeSetup", {"Admin", "TimeOfficeSetup"}, 14},
        {"frmHoliday", "mnuHoliday", {"V_Transaction", "Holiday"}, 18},
        {"frmmachine", "mnuMachine", {"Admin", "TimeOfficeSetup"}, 20},
        {"frmVerification", "mnuVerification", {"Admin", "Verification"}},
        {"frmRTCBackDayProcess", "mnuBackDate", {"DataProcess", "BackDateProcess"}},
        {"frmUserPrevilege", "mnuuser", {"Admin", "UserPrevilege"}, 13},
        {"SchemaUpdater", "MnuUpdates", {"Admin"}},
        {"frmClearDeduction", "mnuClearDeduction", {"Admin"}},
        {"frmClearEarning", "mnuClearEarning", {"Admin"}},
        {"frmwoLessGrade", "mnuwoLessGrade", {"Admin"}},
        {"frmImportMaster", "mnuImportMasterData", {"Admin", "ImportData"}, 0, "", "Master"},
        {"frmPayReport", "cmdReport", report, 0, "Salary1"},
        {"FrmPFileReport", "cmdReport", report, 0, "PerDocument"},
    };
    // Windows that a window of the table opens with a button of its own.
    const std::pair<const char*, QStringList> inside[] = {
        {"frmPFDetails", {"frmPayReport"}},                          // the PF challan's "PF Details"
        {"frmReportSelection", {"frmUtility", "frmdatainterface"}},  // "Selection Criteria"
    };
    // Left unreached: the older report window, whose reports are all in the
    // tree, and a window that produces nothing.
    const QStringList unreached = {"frmPayReport1", "FrmSalInformationReport"};
    // Steps of the time office's day end, run without a window of their own.
    const QStringList notWindows = {shell::kAccrueLeaveForYear, shell::kMarkDatesProcessed};

    // The names are kept in lower case because window names are compared without regard to case.
    QSet<QString> reached;
    for (const Road& r : roads)
        reached << QString::fromLatin1(r.window).toLower();
    // A window registered without a road in the table, or a place in one of the lists above, fails
    // here by name, so a new window cannot go in unnoticed.
    for (const QString& name : shell::registeredWindows()) {
        bool listed = reached.contains(name.toLower()) || unreached.contains(name, Qt::CaseInsensitive) ||
                      notWindows.contains(name, Qt::CaseInsensitive);
        for (const auto& [window, openers] : inside)
            listed = listed || name.compare(QLatin1String(window), Qt::CaseInsensitive) == 0;
        EXPECT_TRUE(listed) << name.toStdString() << " is registered but nothing opens it";
    }
    // A window opened from inside another counts as reached only if it is registered and its
    // opener is itself in the table.
    for (const auto& [window, openers] : inside) {
        EXPECT_TRUE(shell::hasWindow(window)) << window;
        for (const QString& opener : openers)
            EXPECT_TRUE(reached.contains(opener.toLower())) << window << " is opened by " << opener.toStdString();
    }

    QStringList everyRight;
    for (const auto& r : shell::rightDefinitions())
        everyRight << QString::fromLatin1(r.column);
    // Runs the road; true when it opened what the road promises.
    auto opens = [&](const Road& r) {
        opened.clear();
        kinds.clear();
        choices.clear();
        activate(r.control);
        // A tree road takes two steps: the control must show the tree, and a click on the node
        // must open the window. If the tree is not shown the node stays null; the click handler is
        // still called with it, and the road counts as closed.
        if (*r.node) {
            const bool shown = w->tvwReports->isVisible();
            QTreeWidgetItem* node = shown ? shell::findReportNode(w->tvwReports, r.node) : nullptr;
            w->tvwReports_NodeClick(node);
            w->lblEnd_Click();
            return node && opened == QStringList{r.window};
        }
        // For frmDepartment the control is mnuDepartment with kind 2: the opened window must be
        // frmBrowse, the recorded kind 2, and the edit window of kind 2 frmDepartment.
        const QString window = r.masterKind ? QStringLiteral("frmBrowse") : QString::fromLatin1(r.window);
        // The order matters: kinds has a first element only if a window was opened, which the left
        // side settles. A choice such as "Master" is not a number and is recorded as -1, the same
        // as none.
        if (opened != QStringList{window} || kinds.front() != (r.masterKind ? r.masterKind : -1))
            return false;
        // frmImportMaster is reached by two roads that differ only in this choice, "LeaveAssign"
        // from the Leave menu and "Master" from the Administrator's.
        if (*r.choice && choices.front() != QLatin1String(r.choice))
            return false;
        // The browser of the kind is the one whose Append and Modify open the window.
        return !r.masterKind || QLatin1String(r.window) == QLatin1String("frmBrowse") ||
               masters::browseKind(r.masterKind)->editWindow.compare(QLatin1String(r.window), Qt::CaseInsensitive) == 0;
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(std::string(r.window) + " through " + r.control);
        shell::applyRights(w, userOfType("A", everyRight));
        EXPECT_TRUE(offered(r.control)) << "with every right";
        EXPECT_TRUE(opens(r)) << "with every right";
        // Each right is taken away by itself from an otherwise full set, so a right that made no
        // difference would leave the road open and fail here.
        for (const QString& missing : r.rights) {
            QStringList held = everyRight;
            held.removeAll(missing);
            shell::applyRights(w, userOfType("A", held));
            EXPECT_FALSE(offered(r.control)) << "without " << missing.toStdString();
            EXPECT_FALSE(opens(r)) << "without " << missing.toStdString();
        }
    }
    EXPECT_TRUE(messages->shown().empty());
}

// The leave accruals are offered in the Leave menu to a login holding the
// Leave right and the accrual's own, like the menu's other commands, and
// open their windows.
TEST_F(MainWindowRights, TheLeaveMenuOffersBothAccruals)
{
    QStringList shown;
    // Separators are not filtered out, so a visible one would add an empty text and break the
    // comparison.
    for (QAction* a : w->menu("mnuleavemain")->actions())
        if (a->isVisible())
            shown << a->text();
    EXPECT_EQ(shown, (QStringList{"Leave Master", "Leave application", "Leave Accural", "Auto Leave  Accural",
                                  "Import Leave"}));

    // Both accruals first look for a leave and an employee; without these rows they would answer
    // with a box instead of a window.
    conn().execute("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode) VALUES ('L01', 'CL')");
    conn().execute("INSERT INTO tblEmployee (PAYCODE) VALUES ('E001')");
    const std::tuple<const char*, const char*, const char*> accruals[] = {
        {"MnuLeaveAccural", "LeaveAccural", "frmLeaveAccural"},
        {"mnuautoleave", "LeaveAccuralAuto", "frmAutoLeave"},
    };
    for (const auto& [entry, right, window] : accruals) {
        SCOPED_TRACE(entry);
        shell::applyRights(w, userOfType("U", {"LEAVE", right}));
        EXPECT_TRUE(offered(entry));
        opened.clear();
        activate(entry);
        EXPECT_EQ(opened, QStringList{window});
        // Each half of the pair is tried alone: the Leave right without the accrual's own, and the
        // accrual's own without Leave.
        for (const QStringList& held : {QStringList{"LEAVE"}, QStringList{right}}) {
            shell::applyRights(w, userOfType("U", held));
            EXPECT_FALSE(offered(entry)) << "with only " << held.join(", ").toStdString();
        }
    }
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(MainWindowRights, AClientWorkstationCannotReachServerScreensThroughTheToolbar)
{
    // No right is taken away, so a key found disabled below is disabled by the workstation's role
    // alone.
    shell::applyRights(w, userWith({}));
    shell::g().gstrWorkstationRole = "Client";
    shell::applyWorkstationRole(w);
    for (const char* key : {"payrollsetup", "formulasetup", "payprocesing", "performance", "loanad"}) {
        EXPECT_FALSE(keyEnabled(key)) << key;
        activate(QString("Toolbar2/") + key);
    }
    EXPECT_TRUE(opened.isEmpty());
    // One key that stays usable shows that the role closes chosen keys and not the whole toolbar.
    EXPECT_TRUE(keyEnabled("loan"));
}

// A client workstation is closed to every command that needs Administration,
// as the Administrator menu is: the Time Office's terminals, setup and
// verification as much as the Administrator menu's own entries. Asked through
// an entry still usable (the role read as Client before the window was set),
// such a command says why it opens nothing. The Time Office's other commands
// stay open on a client.
TEST_F(MainWindowRights, AClientWorkstationRunsNoCommandThatNeedsAdministration)
{
    enterWhatThePreChecksAskFor();
    QStringList everyRight;
    for (const auto& r : shell::rightDefinitions())
        everyRight << QString::fromLatin1(r.column);
    const char* const administration[] = {"mnuMachine",      "mnuTimeOfficeSetup", "mnuVerification",
                                          "mnuuser",         "MnuUpdates",         "mnuClearDeduction",
                                          "mnuClearEarning", "mnuwoLessGrade",     "mnuImportMasterData"};
    const std::pair<const char*, const char*> stayOpen[] = {{"mnuHoliday", "frmBrowse"},
                                                            {"mnuBackDate", "frmRTCBackDayProcess"}};
    // The fixture starts each test as "Server", so this first pass shows the same login is offered
    // these entries before the role changes.
    shell::applyRights(w, userOfType("A", everyRight));
    for (const char* entry : administration)
        EXPECT_TRUE(offered(entry) || hiddenByTheWindow(entry)) << "on the server: " << entry;

    // Only the variable changes here; the window has not been told, so the entries can still be
    // triggered. The refusal has to come from the command's own check, with one box for each
    // entry.
    shell::g().gstrWorkstationRole = "Client";
    opened.clear();
    for (const char* entry : administration) {
        SCOPED_TRACE(entry);
        messages->expect({shell::kClientRefusal, false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::None});
        activate(entry);
        messages->verify();
    }
    EXPECT_TRUE(opened.isEmpty());

    // Now the entries themselves are closed. Triggering them has no effect, so unlike in the loop
    // above no box is expected.
    shell::applyWorkstationRole(w);
    for (const char* entry : administration) {
        EXPECT_FALSE(offered(entry)) << entry;
        activate(entry);
    }
    EXPECT_TRUE(opened.isEmpty());
    // These two show that the Time Office menu is not shut as a whole: only its commands that need
    // Administration are refused on a client.
    for (const auto& [entry, window] : stayOpen) {
        EXPECT_TRUE(offered(entry)) << entry;
        opened.clear();
        activate(entry);
        EXPECT_EQ(opened, QStringList{window}) << entry;
    }
    messages->verify();
}

TEST_F(MainWindowRights, TheToolbarRunsTheWorkstationCheckOfItsButton)
{
    // Role read from the settings as Client while the buttons are still usable.
    shell::g().gstrWorkstationRole = "Client";
    // Each toolbar key must give the same refusal as the button for the same command, so that the
    // key is no way round the button's check.
    for (const char* control :
         {"Toolbar2/payrollsetup", "Toolbar2/formulasetup", "Toolbar2/payprocesing", "Toolbar2/performance",
          "CmdCapture", "cmdProcessing", "cmdformula", "cmdpayrollSetup", "cmdPerformance"}) {
        messages->expect({shell::kClientRefusal, false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::None});
        activate(control);
        messages->verify();
    }
    EXPECT_TRUE(opened.isEmpty());
    // Two of the buttons and one of the keys set the capture mode when they run. An empty mode
    // shows that the refusal comes before it is set.
    EXPECT_TRUE(shell::g().gstrCaptureMode.isEmpty());
    activate("Toolbar2/loan");
    EXPECT_EQ(opened, QStringList{"frmAdvanceEntry"}) << "keys whose button has no check open as before";
}

// --- the Form 16 sub-panel and the highlight

TEST_F(MainWindow, TheForm16PanelOpensOnItsButtonAndClosesOnOthers)
{
    EXPECT_FALSE(w->Frame2->isVisible());
    hover(w->button("cmdform16"));
    EXPECT_TRUE(w->Frame2->isVisible());
    // This button lies outside the panel, in Picture1, yet pointing at it leaves the panel open;
    // cmdFullnFinal from the same place closes it, as the last step shows.
    hover(w->button("cmdProfessonal"));
    EXPECT_TRUE(w->Frame2->isVisible());
    hover(w->button("cmdTaxSlab"));
    EXPECT_TRUE(w->Frame2->isVisible());
    // Only the pointer moves the panel. The same button is given the focus first and hovered
    // afterwards, and just the second closes it.
    w->button("cmdEmpsetup")->setFocus();
    EXPECT_TRUE(w->Frame2->isVisible()) << "the focus never moves the panel";
    hover(w->button("cmdEmpsetup"));
    EXPECT_FALSE(w->Frame2->isVisible());

    // The panel is opened again before each of the next checks, so that every closing is caused by
    // the hover right before it.
    hover(w->button("cmdform16"));
    hover(w->Toolbar2);
    EXPECT_FALSE(w->Frame2->isVisible());
    hover(w->button("cmdform16"));
    hover(w->button("cmdFullnFinal"));
    EXPECT_FALSE(w->Frame2->isVisible());
}

TEST_F(MainWindow, ThePointerHighlightsOneButtonAtATime)
{
    // Green is the highlight. The other two are colours at rest: orange for cmdform16, silver for
    // the other buttons tested here, so a button must go back to its own colour and not to a
    // common one.
    const QColor green(192, 255, 192), orange(255, 224, 192), silver(192, 192, 192);
    hover(w->button("cmdform16"));
    EXPECT_EQ(w->backColour(w->button("cmdform16")), green);
    hover(w->button("cmdLeaveEncash"));
    EXPECT_EQ(w->backColour(w->button("cmdform16")), orange);
    EXPECT_EQ(w->backColour(w->button("cmdLeaveEncash")), green);
    // Moving to the toolbar highlights no new button but must still clear the last one.
    hover(w->Toolbar2);
    EXPECT_EQ(w->backColour(w->button("cmdLeaveEncash")), silver);
    EXPECT_EQ(w->backColour(w->button("cmdTaxSlab")), silver);
}

// --- the way out

TEST_F(MainWindow, TheQuitQuestionIsTheOnlyWayOut)
{
    // close() reports false when the window refuses the close event. No box is expected at this
    // point, which is what tells the close box from the four commands below.
    EXPECT_FALSE(w->close()) << "the close box is refused without a question";
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(ended);

    // All four roads ask the same question, and after No the program goes on with its window still
    // up.
    for (const char* control : {"cmdLogOut", "Toolbar2/logout", "Toolbar1/Exit", "X"}) {
        messages->expect({"Do you realy want to quit", false, ui::Answer::No, ui::kPayrollTitle, ui::Icon::None});
        activate(control);
        messages->verify();
        EXPECT_FALSE(ended) << control;
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_EQ(messages->shown().back().buttons, ui::Buttons::YesNo);

    messages->expect({"Do you realy want to quit", false, ui::Answer::Yes, ui::kPayrollTitle, ui::Icon::None});
    activate("cmdLogOut");
    // The value is the exit code and exists only once the program was ended, so its presence is
    // checked before it is read.
    ASSERT_TRUE(ended);
    EXPECT_EQ(*ended, 0);
}

TEST_F(MainWindow, TheExitMenuShowsItIsShuttingDown)
{
    messages->expect({"Do you realy want to quit", false, ui::Answer::Yes, ui::kPayrollTitle, ui::Icon::None});
    activate("X");
    EXPECT_TRUE(ended);
    // The title is read after the answer Yes; the window object still exists then, as ending is
    // only recorded by the test.
    EXPECT_EQ(w->windowTitle(), "Shutting Down Please Wait");
}

// --- the calendar and the calculator

TEST_F(MainWindow, CalendarOpensBesideTheWindowOnToday)
{
    activate("mnuCalender");
    // back() on an empty list is undefined, so the test has to stop here if no window came up.
    ASSERT_FALSE(windows->shownNames().empty());
    EXPECT_EQ(windows->shownNames().back(), "frmCalander");
    auto* calendar = qobject_cast<QDialog*>(windows->modeless().back().data());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->windowTitle(), "Calander");
    EXPECT_EQ(calendar->findChild<QCalendarWidget*>("MonthView1")->selectedDate(), QDate::currentDate());
    // The calendar is shown directly and does not pass through the window opener, so the fixture's
    // list stays empty.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MainWindow, CalculatorStaysSilentWhenNoneIsInstalled)
{
    QStringList started;
    shell::desktop().findProgram = [](const QString& name) { return name == "galculator" ? "/bin/galculator" : ""; };
    shell::desktop().startProgram = [&started](const QString& program, const QStringList&) {
        started << program;
        return true;
    };
    activate("mnuCalculator");
    EXPECT_EQ(started, QStringList{"/bin/galculator"});
    shell::desktop().findProgram = [](const QString&) { return QString(); };
    activate("mnuCalculator");
    // The count is still 1 from the first run: with nothing found, nothing is started, and no box
    // tells the operator so.
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(messages->shown().empty());
    // The hooks are shared by the whole process and one holds a reference to the local list, so
    // they must be put back before this test returns.
    shell::resetDesktop();
}

}  // namespace
