/*
 * Runs payroll reports from a single dialog whose visible inputs follow the key in chosenReport().
 * openPayReport creates the window, and InitReportWindow with EnableBonus shows or hides the
 * inputs as windowSetup says and proposes a period. On Generate, inputs() copies the controls into
 * a RunInputs for generateReport, hidden controls included, so the defaults set in the constructor
 * matter. The choice of employees does not pass through these controls: showSelection leaves it in
 * the shared selection(). A separate path, ReportByMenu, writes a text register and loads it into
 * FrmEditor.
 */
#include "reports/frm_pay_report.h"

#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "reports/catalogue.h"
#include "reports/controls.h"
#include "reports/frm_editor.h"
#include "reports/frm_pay_option.h"
#include "reports/frm_pf_details.h"
#include "reports/hand_over.h"
#include "reports/text_register.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/main_state.h"
#include "shell/openers.h"
#include "shell/report_control.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace reports {

namespace {

QDateEdit* datePicker(const QString& name)
{
    auto* d = named(new QDateEdit, name);
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
    return d;
}

// Stacks the children in one column in the order given. The grid makes them children of the box,
// and Qt keeps radio buttons exclusive among siblings, so each frame holds its own independent
// choice.
QGroupBox* frame(const QString& name, const QString& title, const std::vector<QWidget*>& children)
{
    auto* box = named(new QGroupBox(title), name);
    auto* grid = new QGridLayout(box);
    int row = 0;
    for (QWidget* w : children)
        grid->addWidget(w, row++, 0);
    return box;
}

}  // namespace

// Builds all inputs for all reports at once, with a default for each choice; InitReportWindow
// later shows those the key needs.
frmPayReport::frmPayReport(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmPayReport");
    setWindowTitle("Payroll Reports");
    auto* grid = new QGridLayout(this);
    lblReport = named(new QLabel("Reports"), "lblReport");
    Label1 = named(new QLabel("View"), "Label1");
    lblEnd = named(new QLabel("X"), "lblEnd");
    // A label has no clicked signal, so eventFilter watches for the mouse release and closes the
    // window.
    lblEnd->installEventFilter(this);
    grid->addWidget(lblReport, 0, 0, 1, 3);
    grid->addWidget(lblEnd, 0, 3);

    lblFromDate = named(new QLabel("From"), "lblFromDate");
    lblToDate = named(new QLabel("To"), "lblToDate");
    txtFromDate = datePicker("txtFromDate");
    TxtToDate = datePicker("TxtToDate");
    // Lets eventFilter see this box lose focus and call txtFromDate_LostFocus.
    txtFromDate->installEventFilter(this);
    grid->addWidget(lblFromDate, 1, 0);
    grid->addWidget(txtFromDate, 1, 1);
    grid->addWidget(lblToDate, 1, 2);
    grid->addWidget(TxtToDate, 1, 3);
    lblAccyear = named(new QLabel("Accounting Year"), "lblAccyear");
    txtAccyearFrom = named(new QLineEdit, "txtAccyearFrom");
    txtAccyearTo = named(new QLineEdit, "txtAccyearTo");
    // Key presses in both year boxes pass through eventFilter, which drops those yearBoxTakes
    // refuses.
    for (QLineEdit* year : {txtAccyearFrom, txtAccyearTo})
        year->installEventFilter(this);
    grid->addWidget(lblAccyear, 2, 0);
    grid->addWidget(txtAccyearFrom, 2, 1);
    grid->addWidget(txtAccyearTo, 2, 2);

    grid->addWidget(Label1, 3, 0);
    optScreen[0] = named(new QRadioButton("To Screen"), "optScreen_0");
    optScreen[1] = named(new QRadioButton("To Printer"), "optScreen_1");
    // The two buttons sit directly in the dialog, outside any frame, and so form a group of their
    // own.
    optScreen[0]->setChecked(true);
    grid->addWidget(optScreen[0], 3, 1);
    grid->addWidget(optScreen[1], 3, 2);

    OptStandardWise = named(new QRadioButton("Standard"), "OptStandardWise");
    OptSectionWise = named(new QRadioButton("Section Wise"), "OptSectionWise");
    OptDepartmentWise = named(new QRadioButton("Department Wise"), "OptDepartmentWise");
    OptStandardWise->setChecked(true);
    frameReportOption = frame("frameReportOption", "Report Type", {OptStandardWise, OptSectionWise, OptDepartmentWise});
    OptPaycodeWise = named(new QRadioButton("Paycode"), "OptPaycodeWise");
    OptCardNoWise = named(new QRadioButton("Card No."), "OptCardNoWise");
    OptPaycodeWise->setChecked(true);
    FrameSortSalaryRegister = frame("FrameSortSalaryRegister", QString(), {OptPaycodeWise, OptCardNoWise});
    ChkEsi = named(new QCheckBox("With ESI Member"), "ChkEsi");
    ChkWithoutEsi = named(new QCheckBox("WithOut ESI Member"), "ChkWithoutEsi");
    ChkPF = named(new QCheckBox("With PF Member "), "ChkPF");
    ChkWithoutPF = named(new QCheckBox("WithOut PF Member "), "ChkWithoutPF");
    // All four start checked, so while the frame is hidden inputs() reports members and
    // non-members alike as included.
    for (QCheckBox* c : {ChkEsi, ChkWithoutEsi, ChkPF, ChkWithoutPF})
        c->setChecked(true);
    FrmEsiPfOption = frame("FrmEsiPfOption", "Employee's Selection ", {ChkEsi, ChkWithoutEsi, ChkPF, ChkWithoutPF});

    OptWithOT = named(new QRadioButton("With OT"), "OptWithOT");
    OptWithOutOT = named(new QRadioButton("WithOut OT"), "OptWithOutOT");
    OptWithOT->setChecked(true);
    FrameOT = frame("FrameOT", QString(), {OptWithOT, OptWithOutOT});
    OptWithFF = named(new QRadioButton("With F.F."), "OptWithFF");
    OptWithOutFF = named(new QRadioButton("WithOut F.F."), "OptWithOutFF");
    OptWithFF->setChecked(true);
    FrmFullFinal = frame("FrmFullFinal", QString(), {OptWithFF, OptWithOutFF});
    // The overtime and F.F. pairs sit in inner frames so that a choice in one does not clear the
    // other, and so that FrameOT can be hidden alone.
    Frame4 = frame("Frame4", "Other Options", {FrameOT, FrmFullFinal});

    DtpFromFullFinal = datePicker("DtpFromFullFinal");
    DtpToFullFinal = datePicker("DtpToFullFinal");
    FrameDateFullFinal = frame("FrameDateFullFinal", QString(),
                               {new QLabel("From"), DtpFromFullFinal, new QLabel("To"), DtpToFullFinal});
    OptAllDate = named(new QRadioButton("All"), "OptAllDate");
    OptDateRange = named(new QRadioButton("Date Range"), "OptDateRange");
    OptAllDate->setChecked(true);
    FrameFullFinalSelection =
        frame("FrameFullFinalSelection", QString(), {OptAllDate, OptDateRange, FrameDateFullFinal});

    const char* sortCaptions[] = {"Paycode",      "Emp. Name",         "Dept. + Paycode",
                                  "Dept. + Name", "Section + Paycode", "Grade + Paycode"};
    std::vector<QWidget*> sorts;
    // The position in optSort is the number inputs() returns as sortOption, so the captions must
    // keep their order. With button 0 checked and the others hidden, the result is 0.
    for (int i = 0; i < 6; ++i) {
        optSort[size_t(i)] = named(new QRadioButton(sortCaptions[i]), QStringLiteral("optSort_%1").arg(i));
        sorts.push_back(optSort[size_t(i)]);
    }
    optSort[0]->setChecked(true);
    Frame1 = frame("Frame1", "Sorting Options", sorts);
    // Only the paycode order is offered.
    for (int i = 1; i < 6; ++i)
        optSort[size_t(i)]->setVisible(false);

    grid->addWidget(frameReportOption, 4, 0);
    grid->addWidget(FrameSortSalaryRegister, 4, 1);
    grid->addWidget(FrmEsiPfOption, 4, 2);
    grid->addWidget(Frame4, 5, 0);
    grid->addWidget(FrameFullFinalSelection, 5, 1);
    grid->addWidget(Frame1, 5, 2);

    cmdSelection = named(new QPushButton("&Selection >>"), "cmdSelection");
    cmdGenerate = named(new QPushButton("&Generate"), "cmdGenerate");
    cmdPfDetails = named(new QPushButton("&PF Details"), "cmdPfDetails");
    cmdClose = named(new QPushButton("&Close"), "cmdClose");
    grid->addWidget(cmdSelection, 6, 0);
    grid->addWidget(cmdGenerate, 6, 1);
    grid->addWidget(cmdPfDetails, 6, 2);
    grid->addWidget(cmdClose, 6, 3);

    // Hidden until the key's set-up shows them.
    for (QWidget* w : {static_cast<QWidget*>(lblAccyear), static_cast<QWidget*>(txtAccyearFrom),
                       static_cast<QWidget*>(txtAccyearTo), static_cast<QWidget*>(frameReportOption),
                       static_cast<QWidget*>(FrmEsiPfOption), static_cast<QWidget*>(FrameOT),
                       static_cast<QWidget*>(FrameFullFinalSelection), static_cast<QWidget*>(FrameDateFullFinal)})
        w->setVisible(false);

    // clicked is not emitted by setChecked, so checking a button from code does not show or hide
    // the date range. The frame starts hidden to match the checked "All".
    connect(OptAllDate, &QRadioButton::clicked, this, [this] { FrameDateFullFinal->setVisible(false); });
    connect(OptDateRange, &QRadioButton::clicked, this, [this] { FrameDateFullFinal->setVisible(true); });
    connect(cmdSelection, &QPushButton::clicked, this, &frmPayReport::cmdSelection_Click);
    connect(cmdGenerate, &QPushButton::clicked, this, &frmPayReport::cmdGenerate_Click);
    connect(cmdPfDetails, &QPushButton::clicked, this, &frmPayReport::cmdPfDetails_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmPayReport::cmdClose_Click);
}

// Read afresh on each call rather than stored, so the window follows whatever chosenReport() holds
// at that moment.
QString frmPayReport::key() const
{
    return chosenReport().key;
}

void frmPayReport::InitReportWindow(const QDate& today)
{
    // Kept for inputs(), so a run uses the day the window was set up with, even if the window
    // stays open past midnight.
    today_ = today;
    const WindowSetup w = windowSetup(key());
    lblAccyear->setVisible(false);
    txtAccyearFrom->setVisible(false);
    txtAccyearTo->setVisible(false);
    // A general proposal made without the report's key. EnableBonus, called last, replaces it for
    // the few keys that have a starting period of their own.
    const Period period = initialPeriod(QString(), today);
    txtFromDate->setDate(period.first);
    TxtToDate->setDate(period.second);
    DtpFromFullFinal->setDate(today);
    DtpToFullFinal->setDate(today);
    FrameSortSalaryRegister->setVisible(w.registerOrder);
    // These reports have a window of their own. The rest of the set-up is skipped, and
    // openPayReport tests the same flag to discard this window unshown.
    if (w.personalFile) {
        shell::openWindow(QStringLiteral("FrmPFileReport"));
        return;
    }
    FrmEsiPfOption->setVisible(w.membership);
    frameReportOption->setVisible(w.reportType);
    FrameOT->setVisible(w.overtime);
    FrameFullFinalSelection->setVisible(w.fullFinal);
    EnableBonus(today);
}

// Shows either the date row or the accounting-year row. A key whose period is neither Dates nor
// Year gets both rows hidden.
void frmPayReport::EnableBonus(const QDate& today)
{
    const WindowSetup w = windowSetup(key());
    const bool dates = w.period == PeriodInput::Dates;
    const bool year = w.period == PeriodInput::Year;
    for (QWidget* d : {static_cast<QWidget*>(lblFromDate), static_cast<QWidget*>(lblToDate),
                       static_cast<QWidget*>(txtFromDate), static_cast<QWidget*>(TxtToDate)})
        d->setVisible(dates);
    for (QWidget* y : {static_cast<QWidget*>(lblAccyear), static_cast<QWidget*>(txtAccyearFrom),
                       static_cast<QWidget*>(txtAccyearTo)})
        y->setVisible(year);
    // For these keys the dates come from initialPeriod with the key itself, overwriting what
    // InitReportWindow has just set.
    if (keyIn(key(), {"ESI6", "ESI8", "PF2", "PF3"})) {
        const Period period = initialPeriod(key(), today);
        txtFromDate->setDate(period.first);
        TxtToDate->setDate(period.second);
    }
    // The caption doubles as the switch: an empty one hides the button. cmdPfDetails_Click reuses
    // the text as the title of the window it opens.
    cmdPfDetails->setVisible(!w.detailsCaption.isEmpty());
    if (!w.detailsCaption.isEmpty())
        cmdPfDetails->setText(w.detailsCaption);
}

// Takes a snapshot of the window without checking it. Hidden controls are read as well and give
// their defaults or last values.
RunInputs frmPayReport::inputs() const
{
    RunInputs in;
    in.key = key();
    in.caption = lblReport->text();
    in.from = txtFromDate->date();
    in.to = TxtToDate->date();
    in.accYearFrom = txtAccyearFrom->text();
    in.accYearTo = txtAccyearTo->text();
    // Standard is the fallback when neither of the other two buttons is checked.
    in.reportType = OptDepartmentWise->isChecked() ? ReportType::DepartmentWise
                    : OptSectionWise->isChecked()  ? ReportType::SectionWise
                                                   : ReportType::Standard;
    in.toPrinter = optScreen[1]->isChecked();
    in.withOt = !OptWithOutOT->isChecked();
    in.withFF = OptWithFF->isChecked();
    in.fullFinalDateRange = OptDateRange->isChecked();
    in.fullFinalFrom = DtpFromFullFinal->date();
    in.fullFinalTo = DtpToFullFinal->date();
    in.esiMembers = ChkEsi->isChecked();
    in.esiNonMembers = ChkWithoutEsi->isChecked();
    in.pfMembers = ChkPF->isChecked();
    in.pfNonMembers = ChkWithoutPF->isChecked();
    // At most one button of the group is checked; if none is, sortOption keeps the default of
    // RunInputs.
    for (int i = 0; i < 6; ++i) {
        if (optSort[size_t(i)]->isChecked())
            in.sortOption = i;
    }
    in.registerByCard = OptCardNoWise->isChecked();
    in.firstPayBook = shell::g().gbFirstPayBook;
    // Only an exact capital "Y" turns this on.
    in.altDbMode = shell::g().gstrAltDbMode == "Y";
    in.today = today_;
    return in;
}

// Passes the entered date to periodFromDate and writes the result into both boxes, so the From
// date itself may move. A To date typed earlier is replaced each time the From box loses focus.
void frmPayReport::txtFromDate_LostFocus()
{
    const Period period = periodFromDate(key(), txtFromDate->date());
    txtFromDate->setDate(period.first);
    TxtToDate->setDate(period.second);
}

// The window gets nothing back directly; what the user picks is left in selection().
void frmPayReport::cmdSelection_Click()
{
    showSelection(this);
}

void frmPayReport::cmdGenerate_Click()
{
    // The outcome names the input that needs attention, and the cursor goes there. Any other focus
    // value leaves it where it is.
    const RunOutcome outcome = generateReport(shell::gcnPayroll(), shell::rptPayroll(), inputs());
    if (outcome.focus == RunFocus::AccountingYear)
        txtAccyearFrom->setFocus();
    else if (outcome.focus == RunFocus::ToDate)
        TxtToDate->setFocus();
}

void frmPayReport::cmdPfDetails_Click()
{
    // Filled before the window is opened, so that the key and From date are already in place when
    // frmPFDetails starts.
    challanDetailsHandOver() = {key(), txtFromDate->date()};
    // The title drops the shortcut mark, so "&PF Details" becomes "PF Details".
    shell::openWindow(QStringLiteral("frmPFDetails"), cmdPfDetails->text().remove(u'&'));
}

void frmPayReport::cmdClose_Click()
{
    reject();
}

// Returning true swallows an event; the rest goes on to QDialog and then to the watched widget.
bool frmPayReport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblEnd && event->type() == QEvent::MouseButtonRelease) {
        reject();
        return true;
    }
    // Not swallowed, because the date box still has to handle its own loss of focus.
    if (watched == txtFromDate && event->type() == QEvent::FocusOut)
        txtFromDate_LostFocus();
    if ((watched == txtAccyearFrom || watched == txtAccyearTo) && event->type() == QEvent::KeyPress) {
        // The cast holds because the event type was tested first. A refused key such as a letter
        // never reaches the box, while a digit goes on as usual.
        if (!yearBoxTakes(static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// F1 opens the help topic and stops here. Other keys go to QDialog, which among other things
// closes on Escape.
void frmPayReport::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic(QStringLiteral("report1.html"));
        return;
    }
    QDialog::keyPressEvent(event);
}

void openPayReport()
{
    auto* window = new frmPayReport(shell::frmMdiMain::instance());
    window->setAttribute(Qt::WA_DeleteOnClose);
    // inputs() reads the run's caption back from this label, so the text set here also goes to the
    // report run.
    window->lblReport->setText(shell::mainState().gstrReportCaption);
    window->InitReportWindow(QDate::currentDate());
    // InitReportWindow has already opened the other window for this kind of key. This one was
    // never shown, so WA_DeleteOnClose would not free it.
    if (windowSetup(chosenReport().key).personalFile) {
        delete window;
        return;
    }
    ui::showModal(window);
}

// Takes the period from the date boxes and the employees from the filter of the last accepted
// selection. An empty path leaves mstrFile_Name as it was.
void frmPayReport::Yearly_SalaryRegister(const QString& strsortorder)
{
    TextRegisterInputs in;
    in.from = txtFromDate->date();
    in.to = TxtToDate->date();
    in.filter = selection().gstrPaySqlFilter;
    in.sortOrder = strsortorder;
    const QString path = writeSalaryRegister(shell::gcnPayroll(), in);
    if (!path.isEmpty())
        mstrFile_Name = path;
}

void frmPayReport::ReportByMenu(const QString& strsortorder)
{
    // Override cursors stack, so this call needs its own restore at the end. Errors from loading
    // the file are caught below so that the restore is still reached.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (mstrReportName == QStringLiteral("Yearly_SalaryRegister"))
        Yearly_SalaryRegister(strsortorder);
    try {
        if (!mstrFile_Name.isEmpty())
            FrmEditor::instance()->loadFile(mstrFile_Name);
    } catch (const std::exception& e) {
        ui::msgBox(QString::fromUtf8(e.what()), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
    }
    QApplication::restoreOverrideCursor();
}

// Qt numbers Key_0 to Key_9 in sequence, so a range test covers the digits: Key_5 passes and Key_A
// does not. The caller drops keys that give false, so a key the boxes need must be listed here.
bool yearBoxTakes(int key)
{
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
    return digit || key == Qt::Key_Backspace || key == Qt::Key_Tab || key == Qt::Key_Escape;
}

}  // namespace reports
