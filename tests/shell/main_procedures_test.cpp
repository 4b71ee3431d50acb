// The main window's procedures that no menu reaches: the dispatcher by node
// caption, the openers, the employee checks and the day-end steps, called
// directly as nothing else calls them.
#include "main_window_fixture.h"
#include "shell/day_end.h"
#include "shell/frm_mdi_main.h"
#include "shell/frm_tip.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/openers.h"
#include "shell/server_tools.h"
#include "shell/show_request.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using shell::ShowMode;

// What one call to the window opener asked for. Two records are equal when the four fields all
// match, so a test can compare a whole list of openings, order included, in one check.
struct Opened {
    QString window;
    int kind;  // the master the command chose; -1 for none, as a window opened after a browser sees
    ShowMode mode;
    // In the tables below it is true for the Reason Card browser (kind 7) and the machines list
    // (kind 20).
    bool deleteOff;
    bool operator==(const Opened&) const = default;
};

// GoogleTest finds this by argument lookup, so it has to stay in the same namespace as Opened;
// without it a failed comparison would print raw bytes. The mode is written as its number.
std::ostream& operator<<(std::ostream& os, const Opened& o)
{
    return os << o.window.toStdString() << " kind " << o.kind << " mode " << int(o.mode) << " deleteOff "
              << o.deleteOff;
}

// Puts a recorder in place of the window opener: a command runs its own checks for real, but what
// it would open ends up in log instead of on the screen.
class Procedures : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to stop by itself
        // before it touches w.
        if (IsSkipped())
            return;
        // The request stands only while the opener runs, so kind, mode and delete flag are copied
        // here; read after the command returns, they would be back at their defaults.
        w->windowOpener = [this](const QString& name, const QString&) {
            const auto& r = shell::requestedShow();
            log.push_back({name, chosenKind(), r.mode, r.deleteOff});
            return true;
        };
    }
    void TearDown() override
    {
        // These hooks are global and tests fill them with lambdas that refer to their own locals.
        // Clearing them here also covers a test that an ASSERT ended early, so no later test calls
        // into variables that are gone.
        shell::setFileChooser(nullptr);
        shell::setTextViewerLoader(nullptr);
        MainWindowTest::TearDown();
    }
    void insert(const QString& sql) { conn().execute(sql); }
    // One row is enough to satisfy the commands that ask for employee detail first.
    void addEmployee() { insert("INSERT INTO tblEmployee (PAYCODE, EMPNAME) VALUES ('E001', 'Asha')"); }
    // Replaces the whole calendar, so a test may call it repeatedly. For example {"X", "-"} gives
    // 1 March with Process "X" and 2 March with Process empty.
    void setDays(const QStringList& flags)
    {
        // Days from 1 March 2026 on, one per flag; "-" leaves Process empty.
        conn().execute("DELETE FROM tblcalander");
        QDate day(2026, 3, 1);
        for (const QString& f : flags) {
            // The date is bound as a date with time at midnight, and "-" as an empty QVariant
            // rather than as text.
            conn().execute("INSERT INTO tblcalander (mDate, Process) VALUES (?, ?)",
                           {QDateTime(day, QTime(0, 0)), f == "-" ? QVariant() : QVariant(f)});
            day = day.addDays(1);
        }
    }

    // Openings in the order they happened. It starts empty in each test, as GoogleTest builds a
    // new fixture, but within a test it grows until the test clears it.
    std::vector<Opened> log;
};

// Expected from both roster creation commands and from the dispatcher's "Attendance Register
// Creation".
const QString kRoster = "Please enter Employee Detail in Employee Master before Duty Roster Creation";
// Expected from the dispatcher and from both the modal and the modeless back-date commands.
const QString kBackDate = "Please enter Employee Detail in Employee Master before run the Back date Processing";

// Runs the captions one after another against a filled database. The near misses show that the
// match is exact: "company" differs in case, "Company " by a trailing blank, and neither opens
// anything.
TEST_F(Procedures, DispatcherOpensWhatEachCaptionNames)
{
    // Employees, leave and every code master are there, so no pre-check stops a command.
    addEmployee();
    insert("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode) VALUES ('L01', 'CL')");
    insert("INSERT INTO tblCompany (COMPANYCODE) VALUES ('001')");
    insert("INSERT INTO tblDepartment (DEPARTMENTCODE) VALUES ('D01')");
    insert("INSERT INTO tblDivision (DivisionCode) VALUES ('S01')");
    insert("INSERT INTO tblGrade (GradeCode) VALUES ('G01')");
    insert("INSERT INTO tblCatagory (CAT) VALUES ('C01')");
    insert("INSERT INTO tblShiftMaster (Shift) VALUES ('G')");
    const ShowMode modal = ShowMode::Modal;
    // The expectation is a list so that an empty one can say "opens nothing", and a caption that
    // opens two windows fails as surely as one that opens none.
    const struct {
        const char* caption;
        std::vector<Opened> expected;
    } cases[] = {
        {"Company", {{"frmBrowse", 1, modal, false}}},
        {"Department", {{"frmBrowse", 2, modal, false}}},
        {"Grade", {{"frmBrowse", 4, modal, false}}},
        {"Category", {{"frmBrowse", 5, modal, false}}},
        {"Section", {{"frmBrowse", 3, modal, false}}},
        {"Shift", {{"frmBrowse", 6, modal, false}}},
        {"Employee", {{"frmBrowse", 8, modal, false}}},
        {"Visitor", {{"frmVisitor", -1, modal, false}}},
        {"Reason Card", {{"frmBrowse", 7, modal, true}}},
        {"HoliDay Entry", {{"frmBrowse", 18, modal, false}}},
        {"Time Office Setup", {{"frmBrowse", 14, modal, false}}},
        {"Back Date Processing", {{"frmRTCBackDayProcess", -1, modal, false}}},
        {"Leave Master", {{"frmBrowse", 10, modal, false}}},
        {"Leave Application", {{"frmLeaveApplication", -1, modal, false}}},
        {"Leave Accural", {{"frmLeaveAccural", -1, modal, false}}},
        {"Auto Leave Accural", {{"frmAutoLeave", -1, modal, false}}},
        {"User previlege", {{"frmBrowse", 13, modal, false}}},
        {"Verification", {{"frmVerification", -1, modal, false}}},
        {"Payroll Interface", {{"frmUtility", -1, modal, false}}},
        // Captions that do nothing, and near misses of real ones.
        {"Manual Entry for Attendance", {}},
        {"Shift Change Window", {}},
        {"Attendance Register Creation", {}},
        {"Attendance Register Updation", {}},
        {"Processing Utilities", {}},
        {"company", {}},
        {"EMPLOYEE", {}},
        {"Leave accural", {}},
        {"Company ", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // Without this the openings of earlier captions would still be in the list compared below.
        log.clear();
        w->OpenScreenByNodeText(c.caption);
        EXPECT_EQ(log, c.expected) << c.caption;
    }
}

// Runs the same eight commands twice, first with no employee and then with one, so the reminder is
// shown to depend on the employee table alone.
TEST_F(Procedures, EmployeeChecksSayWhatIsMissingAndOpenNothing)
{
    // The text is compared as it stands, including the two blanks after "Creation".
    const QString update =
        "Please enter Employee Detail in Employee Master and Run Duty Roster Creation  before Duty "
        "Roster Updation";
    const QString verification = "Please enter Employee Detail in Employee Master before run the Verification";
    const struct {
        const char* name;
        std::function<void()> run;
        QString message;
    } checks[] = {
        {"node Attendance Register Creation", [this] { w->OpenScreenByNodeText("Attendance Register Creation"); },
         kRoster},
        {"roster creation", [this] { w->CheckDutyRosterCreation(); }, kRoster},
        {"roster creation again", [this] { w->CheckDutyRosterCreationAgain(); }, kRoster},
        {"roster update", [this] { w->CheckDutyRosterUpdate(); }, update},
        {"verification", [this] { w->CheckVerification(); }, verification},
        {"node Back Date Processing", [this] { w->OpenScreenByNodeText("Back Date Processing"); }, kBackDate},
        {"back date", [this] { w->BackDateProcessing(); }, kBackDate},
        {"back date modeless", [this] { w->BackDateProcessingModeless(); }, kBackDate},
    };
    // Expect, run and verify go round once per command, so a missing box is reported against the
    // command that should have shown it.
    for (const auto& c : checks) {
        // The answer has to be queued before the command runs, because the box is answered from
        // the script while the command is still inside it.
        messages->expect({c.message, false, ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
        c.run();
        messages->verify();
        EXPECT_TRUE(log.empty()) << c.name;
    }
    addEmployee();
    for (const auto& c : checks)
        c.run();  // no box: the scripted responder fails the test on any
    // Of the eight commands the first five pass their check silently and open nothing. The last
    // three open the back-date window in table order: the dispatcher and the direct command
    // modally, the third modeless.
    const std::vector<Opened> backDate = {{"frmRTCBackDayProcess", -1, ShowMode::Modal, false},
                                          {"frmRTCBackDayProcess", -1, ShowMode::Modal, false},
                                          {"frmRTCBackDayProcess", -1, ShowMode::Modeless, false}};
    EXPECT_EQ(log, backDate);
}

// Calls each opener through a member pointer and compares name, kind, mode and delete flag. Apart
// from the data interface they open modeless, and the password window also without an owner.
TEST_F(Procedures, OpenersShowTheirWindowTheWayEachIsMeant)
{
    using M = ShowMode;
    const struct {
        const char* name;
        void (shell::frmMdiMain::*run)();
        Opened expected;
    } cases[] = {
        {"back-date window", &shell::frmMdiMain::OpenBackDateWindow, {"frmRTCBackDayProcess", -1, M::Modeless, false}},
        {"setup window", &shell::frmMdiMain::OpenSetupWindow, {"frmSetup", -1, M::Modeless, false}},
        {"report runner", &shell::frmMdiMain::OpenReportRunner, {"frmPayReport", -1, M::Modeless, false}},
        {"password", &shell::frmMdiMain::OpenPasswordWindow, {"FrmPasswordChange", -1, M::ModelessNoOwner, false}},
        {"data interface", &shell::frmMdiMain::OpenDataInterface, {"frmdatainterface", -1, M::Modal, false}},
        {"text viewer", &shell::frmMdiMain::OpenTextViewer, {"FrmEditor", -1, M::Modeless, false}},
        {"categories", &shell::frmMdiMain::OpenCategoryList, {"frmBrowse", 5, M::Modeless, false}},
        {"sections", &shell::frmMdiMain::OpenSectionList, {"frmBrowse", 3, M::Modeless, false}},
        {"users", &shell::frmMdiMain::OpenUsersList, {"frmBrowse", 13, M::Modeless, false}},
        {"leave master", &shell::frmMdiMain::OpenLeaveMasterList, {"frmBrowse", 10, M::Modeless, false}},
        {"pay master", &shell::frmMdiMain::OpenPayMasterList, {"frmBrowse", 21, M::Modeless, false}},
        {"machines", &shell::frmMdiMain::OpenMachinesList, {"frmBrowse", 20, M::Modeless, true}},
    };
    for (const auto& c : cases) {
        log.clear();
        (w.data()->*c.run)();
        // Comparing with a list of one also catches an opener that opens its window twice.
        EXPECT_EQ(log, std::vector<Opened>{c.expected}) << c.name;
        // The request lasts only while the window opens.
        EXPECT_EQ(shell::requestedShow().mode, ShowMode::Modal) << c.name;
        EXPECT_FALSE(shell::requestedShow().deleteOff) << c.name;
        // A choice left behind would be seen by the next window opened, which should find none.
        EXPECT_TRUE(shell::requestedShow().choice.isEmpty()) << c.name;
    }
    // Starts false, so the check also fails if the opener is never called.
    bool unlocked = false;
    // The recorder does not keep the editor flag, so this opener takes its place and reads the
    // flag while the request still stands.
    w->windowOpener = [&](const QString&, const QString&) {
        unlocked = shell::requestedShow().editorUnlocked;
        return true;
    };
    w->OpenTextViewer();
    EXPECT_TRUE(unlocked);
}

// Goes through three states of the database: nothing entered, leave master only, then leave master
// and employee. The commands get further in each one, and only the last lets the two leave windows
// open.
TEST_F(Procedures, ModelessCopiesRunTheirCommandsChecks)
{
    // The trailing blank belongs to the text and is compared with it.
    const QString leaveFirst = "Please enter Leave Detail in Leave Master before Accrual Entry ";
    messages->expect({"Please enter COMPANY detail in Company Master before Employee entry",
                      false,
                      ui::Answer::Ok,
                      ui::kPayrollTitle,
                      {}});
    w->EmployeeModeless();
    messages->expect({"Please enter Leave Detail in Leave Master before generate the Auto Leave Accrual",
                      false,
                      ui::Answer::Ok,
                      ui::kPayrollTitle,
                      {}});
    w->LeaveApplicationModeless();
    // This copy's leave-master box carries the default title, not the program's.
    messages->expect({leaveFirst, false, ui::Answer::Ok, ui::kDefaultTitle, {}});
    w->LeaveAccrualModeless();
    // One verify covers the three boxes queued above, one for each of the three commands.
    messages->verify();
    EXPECT_TRUE(log.empty());

    insert("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode) VALUES ('L01', 'CL')");
    // With a leave row present the same command now stops at the employees, so it checks leave
    // first and employees second. RunLeaveAccrual, tested below, checks them the other way round.
    messages->expect({"Please enter Employee Detail in Employee Master before Accrual Entry",
                      false,
                      ui::Answer::Ok,
                      ui::kPayrollTitle,
                      {}});
    w->LeaveAccrualModeless();
    addEmployee();
    w->LeaveApplicationModeless();
    w->LeaveAccrualModeless();
    // Both windows are opened without an owner, whereas the dispatcher opens the same two modally.
    const std::vector<Opened> expected = {{"frmLeaveApplication", -1, ShowMode::ModelessNoOwner, false},
                                          {"frmLeaveAccural", -1, ShowMode::ModelessNoOwner, false}};
    EXPECT_EQ(log, expected);
}

// The first run finds both tables empty and reports the employees, which shows the order of the
// checks; the second has an employee and reports the leave master; the third passes both.
TEST_F(Procedures, LeaveAccrualChecksEmployeesThenLeaveThenAccrues)
{
    messages->expect({"Please enter Employee Detail in Employee Master before generate the Auto Leave Accrual", false,
                      ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    w->RunLeaveAccrual();
    addEmployee();
    messages->expect({"Please enter Leave Detail in Leave Master before generate the Auto Leave Accrual", false,
                      ui::Answer::Ok, ui::kPayrollTitle, ui::Icon::Information});
    w->RunLeaveAccrual();
    messages->verify();
    EXPECT_TRUE(log.empty());
    insert("INSERT INTO tblLeaveMaster (LeaveField, LeaveCode) VALUES ('L01', 'CL')");
    w->RunLeaveAccrual();
    // An ASSERT, because log[0] below must not be read from an empty list.
    ASSERT_EQ(log.size(), 1u);
    // The accrual is started through the window opener under this name, so the recorder catches it
    // and no leave is accrued in this test.
    EXPECT_EQ(log[0].window, shell::kAccrueLeaveForYear);
    // A null override cursor means the command has restored any cursor it set while working.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Only a day with Process "Y" counts as waiting for clearance; an empty day and an "X" day are
// both passed over.
TEST_F(Procedures, EndOfDayClearanceOffersTheFirstDayWaitingForIt)
{
    // Nothing marks a day "Y" in this program, so the usual answer is the reminder.
    setDays({"-", "X", "-"});
    // The blanks that pad the message are part of the text compared.
    messages->expect({"Do the processing first             ", false, ui::Answer::Ok, ui::kDefaultTitle, {}});
    w->EndOfDayClearance();
    messages->verify();
    EXPECT_TRUE(log.empty());
    // The reminder path chooses no day, so the stored date stays empty.
    EXPECT_EQ(shell::dayEnd().gstrEndOfDayDate, "");

    // Days: 1 Mar "-", 2 Mar "Y", 3 Mar "Y": the first "Y" day is 2 March.
    setDays({"-", "Y", "Y"});
    // No comes first: had it marked anything, the log would hold two entries after the Yes instead
    // of one.
    for (ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        messages->expect({"Do you want to do End Of Day Clearance for 02/Mar/2026", false, answer, ui::kDefaultTitle,
                          ui::Icon::Information});
        w->EndOfDayClearance();
        messages->verify();
        // The day is stored whichever answer is given. ProcessNextCalendarDay differs here, as its
        // No clears the date again.
        EXPECT_EQ(shell::dayEnd().gstrEndOfDayDate, "02/Mar/2026");
    }
    ASSERT_EQ(log.size(), 1u);  // only the Yes marks the days
    EXPECT_EQ(log[0].window, shell::kMarkDatesProcessed);
}

// Looks for the first day not marked "X", so "Y" counts as open here although EndOfDayClearance
// treats it as ready for clearance.
TEST_F(Procedures, ProcessNextCalendarDayOffersTheFirstOpenDay)
{
    // 1 and 2 March closed ("X"), 3 March "Y" (not closed), 4 March empty: the 3rd is next.
    setDays({"X", "X", "Y", "-"});
    messages->expect(
        {"Do you want to process for 03/Mar/2026", false, ui::Answer::Yes, ui::kDefaultTitle, ui::Icon::Information});
    w->ProcessNextCalendarDay();
    messages->verify();
    EXPECT_EQ(shell::dayEnd().gstrEndOfDayDate, "03/Mar/2026");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].window, shell::kMarkDatesProcessed);

    // No: the chosen day is forgotten and nothing is marked.
    messages->expect({"Do you want to process for 03/Mar/2026", false, ui::Answer::No, {}, {}});
    w->ProcessNextCalendarDay();
    messages->verify();
    EXPECT_EQ(shell::dayEnd().gstrEndOfDayDate, "");
    // Still the single entry from the Yes above; the log is not cleared in this test.
    EXPECT_EQ(log.size(), 1u);

    // Every day closed: no day to offer, nothing stored, nothing marked.
    setDays({"X", "X"});
    // A date outside the calendar set up here, put in beforehand so that "left alone" can be told
    // from "cleared" or "overwritten".
    shell::dayEnd().gstrEndOfDayDate = "01/Jan/2026";
    messages->expect({"Invalid calender ", false, ui::Answer::Ok, ui::kDefaultTitle, {}});
    w->ProcessNextCalendarDay();
    messages->verify();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(shell::dayEnd().gstrEndOfDayDate, "01/Jan/2026");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Follows the day-end command beyond the opener into the table, which the tests with the recorder
// cannot show.
TEST_F(Procedures, DayEndCommandsMarkTheProcessingWindowThroughTheTimeOffice)
{
    // Puts the program's own opener back, so the marking step really runs instead of being logged.
    w->windowOpener = shell::frmMdiMain::openRegistered;
    setDays({"-"});
    // The marking reads the processing window, which nothing has set here.
    messages->expect({"Do you want to process for 01/Mar/2026", false, ui::Answer::Yes, {}, {}});
    // Queued after the question because it appears after the Yes: the marking step itself refuses
    // to run without a window.
    messages->expect({"The processing window is not set.", false, ui::Answer::Ok, ui::kPayrollTitle, {}});
    w->ProcessNextCalendarDay();
    messages->verify();

    // Both ends are the same day, written day first: 01/03/2026 is the 1 March row that setDays
    // made.
    shell::g().gstrProcessDateFrom = shell::g().gstrProcessDateTo = "01/03/2026";
    // The same day is offered again, so the refused attempt above did not mark it.
    messages->expect({"Do you want to process for 01/Mar/2026", false, ui::Answer::Yes, {}, {}});
    w->ProcessNextCalendarDay();
    messages->verify();
    // The table holds a single row, so no date is needed in the query. "X" closes the day, and it
    // would not be offered again.
    EXPECT_EQ(scalar("SELECT Process FROM tblcalander").toString(), "X");
}

// Covers three outcomes of one command: the choice cancelled, a file chosen, and a file chosen
// with no viewer to load it.
TEST_F(Procedures, TextReportIsLoadedIntoTheViewerWithoutShowingIt)
{
    QString askedFolder, askedFilter, askedTitle;
    // The chooser refers to this variable, so changing it changes the next answer. While it is
    // empty the chooser behaves as if the user had cancelled.
    QString answer;
    shell::setFileChooser([&](const QString& title, const QString& folder, const QString& filter) {
        askedTitle = title;
        askedFolder = folder;
        askedFilter = filter;
        return answer;
    });
    QStringList loaded;
    shell::setTextViewerLoader([&](const QString& path) { loaded << path; });
    // Set beforehand so that its fate is visible: cancelling leaves it true, handing a file to the
    // viewer turns it false.
    shell::dayEnd().gbTextReportOpen = true;

    w->OpenTextReport();  // cancelled
    EXPECT_EQ(askedTitle, "Open");
    // The chooser is expected to start in the program's folder, given as an absolute path with a
    // closing slash.
    EXPECT_EQ(askedFolder, QDir(folder()).absolutePath() + "/");
    EXPECT_TRUE(askedFilter.startsWith("Dialmere Reports (*.SRP)"));
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_TRUE(shell::dayEnd().gbTextReportOpen);

    // The file need not exist, since the loader set above just notes the path it is given.
    answer = folder() + "/PAYSLIP.SRP";
    w->OpenTextReport();
    EXPECT_EQ(loaded, QStringList{answer});
    EXPECT_FALSE(shell::dayEnd().gbTextReportOpen);
    // The report goes to the loader alone; no window is shown on the way.
    EXPECT_TRUE(windows->shownNames().empty());

    // No viewer handed over: the not-built box.
    shell::setTextViewerLoader(nullptr);
    messages->expect(shell::notBuiltText("FrmEditor"));
    w->OpenTextReport();
}

// With no box queued, a message from either command would fail the test, even though the browser
// reports failure each time.
TEST_F(Procedures, HelpAndManualOpenQuietly)
{
    std::vector<QUrl> urls;
    shell::desktop().openUrl = [&](const QUrl& url) {
        urls.push_back(url);
        return false;  // a browser that does not start is passed over
    };
    w->OpenMainHelp();  // no help installed: no box, nothing opened
    EXPECT_TRUE(urls.empty());
    QDir(folder()).mkpath("Help");
    // An empty file will do, because the help command is tested for finding the page and not for
    // its content.
    QFile page(folder() + "/Help/mainscr.htm");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    w->OpenMainHelp();
    w->OpenUserManual();
    // The first help call added nothing, so the two entries are the second help call and the
    // manual, in that order.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0].toLocalFile(), QDir(folder()).absoluteFilePath("Help/mainscr.htm"));
    EXPECT_EQ(urls[1].toLocalFile(), QDir(folder()).absoluteFilePath("Feldanepay Manual/Feldanepay User Manual.htm"));
    // The replacement opener refers to the local list of this test, so it is taken out before that
    // list goes.
    shell::resetDesktop();
}

TEST_F(Procedures, SmallProceduresHidePanelsAndSayTheDatabaseIsUpdated)
{
    // Qt counts a child as visible only when its window is shown too. Without this the "not
    // visible" checks would pass whatever the procedures did.
    w->show();
    // Shown first so that hiding it is a change the test can see.
    w->Frame2->show();
    // The procedure has to cope with a null argument. It hides Frame2 and leaves Frame1, which
    // HideShortcutPanel then hides together with Picture3.
    w->ResetAndHideForm16(nullptr);
    EXPECT_FALSE(w->Frame2->isVisible());
    EXPECT_TRUE(w->Frame1->isVisible());
    w->HideShortcutPanel();
    EXPECT_FALSE(w->Frame1->isVisible());
    EXPECT_FALSE(w->Picture3->isVisible());
    w->BlinkPointer();
    w->BlinkPointerAgain();
    // Both blink procedures must leave no override cursor behind, or the pointer would stay
    // changed across the application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    messages->expect({"Database Updated...", false, ui::Answer::Ok, ui::kDefaultTitle, ui::Icon::Information});
    w->ShowDatabaseUpdated();
}

// Needs neither database nor main window, so it is a plain TEST. A new box is built for each key,
// as the first key closes the one it is sent to.
TEST(AboutBox, ShowsTheProgramsLinesAndClosesWithEnterOrEscape)
{
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        shell::frmTip tip;
        EXPECT_EQ(tip.windowTitle(), "About Us");
        EXPECT_FALSE(tip.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(tip.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(tip.Image1->pixmap().isNull());
        QStringList lines;
        // The labels are read in a fixed order, so the comparison also ties each line to its own
        // label.
        for (QLabel* l : {tip.lblTitle, tip.lblVersion, tip.lblRelease, tip.lblDeveloped, tip.lblNote})
            lines << l->text();
        EXPECT_EQ(lines, (QStringList{"Dialmere Application 2005", "Version 1.0.0.1", "Release : 25 April 2005",
                                      "Developed By :", "** Please contact us for any kind of software requirement."}));
        EXPECT_FALSE(tip.lblDeveloper->text().isEmpty());
        // Being the default button is what lets Return press OK without a click.
        EXPECT_TRUE(tip.OK->isDefault());
        // The box has to be visible before the key is sent, otherwise the last check would hold
        // even if the key did nothing.
        tip.show();
        QTest::keyClick(&tip, Qt::Key(key));
        EXPECT_FALSE(tip.isVisible()) << key;
    }
}

}  // namespace

namespace {

// Opens the password window by the menu's way and by the direct opener, and tells the two apart by
// their parent.
TEST_F(Procedures, PasswordWindowOpensWithoutAnOwnerFromTheUnreachedOpener)
{
    // Real windows are needed here, since the recorder creates none whose parent could be checked.
    w->windowOpener = shell::frmMdiMain::openRegistered;
    w->mnuPassword_Click();
    w->OpenPasswordWindow();
    const auto shown = windows->modeless();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->parentWidget(), w.data());  // the menu's: beside the main window
    EXPECT_EQ(shown[1]->parentWidget(), nullptr);   // this one's: on its own
    // The second window has no parent that would delete it, so the test removes both itself.
    for (const auto& window : shown)
        delete window.data();
}

// One call to resetGlobals has to clear two separate groups of state, the day end's and the server
// tools'.
TEST(ProgramState, ResettingTheGlobalsForgetsTheDayChosenAndTheToolsState)
{
    // A day chosen for the day end or a database attached by the tools must
    // not outlive the state it belongs to.
    shell::dayEnd().gstrEndOfDayDate = "02/Mar/2026";
    shell::dayEnd().gbTextReportOpen = true;
    // As with the day-end fields, these are first moved off their reset values, so the checks
    // below cannot pass on state that was never touched.
    shell::serverTools().gstrLocalLogin = "sa";
    shell::serverTools().gbLocalServerInstalled = true;
    shell::serverTools().gbLocalDbAttached = true;
    shell::resetGlobals();
    EXPECT_EQ(shell::dayEnd().gstrEndOfDayDate, "");
    EXPECT_FALSE(shell::dayEnd().gbTextReportOpen);
    EXPECT_EQ(shell::serverTools().gstrLocalLogin, "");
    EXPECT_FALSE(shell::serverTools().gbLocalServerInstalled);
    EXPECT_FALSE(shell::serverTools().gbLocalDbAttached);
}

}  // namespace
