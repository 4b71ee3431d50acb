/*
 * Runs the attendance import for a period and a paycode range, with progress shown and a way to
 * stop it. Form_Load presets last month, and the from-fields drive the to-fields. CmdProcess_Click
 * opens the attendance connection, builds the selection and calls importAttendance, which reports
 * back through two callbacks. running_ and cancelRequested_ link that call to reject, so closing
 * the window during a run becomes a request to stop.
 */
#include "attendance/frm_import.h"

#include "attendance/attendance_import.h"
#include "masters/employee_search.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/connections.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/login_filters.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace attendance {

namespace {

// Returns the pointer with its own type, so a control can be created, named and assigned in one
// expression.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

FrmImport::FrmImport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmImport"));
    setWindowTitle(QStringLiteral("Import utility"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Naming the title bar and close button explicitly replaces the set of window buttons Qt would
    // choose for a dialog.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblHeading = named(new QLabel(QStringLiteral("Import Data")), "lblHeading");
    txtDateFrom = named(new QDateEdit, "txtDateFrom");
    txtDateTo = named(new QDateEdit, "txtDateTo");
    for (QDateEdit* d : {txtDateFrom, txtDateTo}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    txtPaycodeFrom = named(new QLineEdit(QStringLiteral("00000000")), "txtPaycodeFrom");
    txtPaycodeTo = named(new QLineEdit(QStringLiteral("ZZZZZZZZ")), "txtPaycodeTo");
    fraSource = named(new QGroupBox, "fraSource");
    OptFromFeldaneTime = named(new QRadioButton(QStringLiteral(" From Feldane Time")), "OptFromFeldaneTime");
    OptFromAttendance = named(new QRadioButton(QStringLiteral("From Payroll Attendance Entry")), "OptFromAttendance");
    // This choice still counts while the group is hidden: CmdProcess_Click reads the buttons, not
    // their visibility.
    OptFromFeldaneTime->setChecked(true);
    auto* sources = new QVBoxLayout(fraSource);
    sources->addWidget(OptFromFeldaneTime);
    sources->addWidget(OptFromAttendance);
    fraSource->hide();
    Progress = named(new QProgressBar, "Progress");
    Progress->setValue(0);
    lbldisplay = named(new QLabel, "lbldisplay");
    CmdProcess = named(new QPushButton(QStringLiteral("Import")), "CmdProcess");
    CmdClose = named(new QPushButton(QStringLiteral("Close")), "CmdClose");
    // Keeps Enter in a date or paycode box from starting the import.
    for (QPushButton* b : {CmdProcess, CmdClose})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblHeading, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("From Date :")), 1, 0);
    grid->addWidget(txtDateFrom, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("To :")), 1, 2);
    grid->addWidget(txtDateTo, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Paycode From :")), 2, 0);
    grid->addWidget(txtPaycodeFrom, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("To :")), 2, 2);
    grid->addWidget(txtPaycodeTo, 2, 3);
    grid->addWidget(fraSource, 3, 0, 1, 4);
    grid->addWidget(Progress, 4, 0, 1, 4);
    grid->addWidget(lbldisplay, 5, 0, 1, 4);
    grid->addWidget(CmdClose, 6, 2);
    grid->addWidget(CmdProcess, 6, 3);
    // Ties the window to the size its layout asks for, so it cannot be resized by hand.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(txtDateFrom, txtDateTo);
    setTabOrder(txtDateTo, txtPaycodeFrom);
    setTabOrder(txtPaycodeFrom, txtPaycodeTo);
    setTabOrder(txtPaycodeTo, OptFromFeldaneTime);
    setTabOrder(OptFromFeldaneTime, OptFromAttendance);
    setTabOrder(OptFromAttendance, CmdClose);
    setTabOrder(CmdClose, CmdProcess);

    // editingFinished comes on Enter as well as on leaving the box, so the to-date follows in both
    // cases.
    connect(txtDateFrom, &QDateEdit::editingFinished, this, &FrmImport::txtDateFrom_LostFocus);
    connect(txtPaycodeFrom, &QLineEdit::textChanged, this, &FrmImport::txtPaycodeFrom_Change);
    connect(CmdProcess, &QPushButton::clicked, this, &FrmImport::CmdProcess_Click);
    connect(CmdClose, &QPushButton::clicked, this, &FrmImport::CmdClose_Click);
    // The picked employee's code goes into the from-box, and from there into
    // the to-box.
    masters::wireEmployeeSearch(txtPaycodeFrom, 26, {txtPaycodeFrom});
}

// Must run before the window is shown, as the constructor sets no dates.
void FrmImport::Form_Load()
{
    const QDate lastMonth = QDate::currentDate().addMonths(-1);
    txtDateFrom->setDate(QDate(lastMonth.year(), lastMonth.month(), 1));
    // The period is whole from the start, also when Import is pressed
    // before the from-date was ever left.
    txtDateFrom_LostFocus();
    txtDateFrom->setFocus();
}

// One month on, less a day: 01/02/2024 gives 01/03/2024 and then 29/02/2024, while 15/01/2024
// gives 14/02/2024. A to-date typed by hand is lost when the from-date is finished again.
void FrmImport::txtDateFrom_LostFocus()
{
    txtDateTo->setDate(txtDateFrom->date().addMonths(1).addDays(-1));
}

void FrmImport::txtPaycodeFrom_Change()
{
    txtPaycodeTo->setText(txtPaycodeFrom->text());
}

void FrmImport::CmdClose_Click()
{
    reject();
}

// Esc, the title bar's close button and CmdClose all end up here. During a run the window must
// stay, because CmdProcess_Click is still executing on it and its callbacks write to its controls.
void FrmImport::reject()
{
    if (running_) {
        cancelRequested_ = true;
        return;
    }
    QDialog::reject();
}

void FrmImport::CmdProcess_Click()
{
    if (!shell::OpenAttendanceConnection())
        return;
    payrun::RunSelection s(shell::loginEmployeeColumns());
    s.paycodeFrom = txtPaycodeFrom->text().trimmed();
    s.paycodeTo = txtPaycodeTo->text().trimmed();
    s.dateFrom = txtDateFrom->date();
    s.dateTo = txtDateTo->date();
    s.book = &payrun::PayBook::current();
    payrun::RunProgress progress;
    // processEvents repaints the label and bar and also delivers a click on Close. Without it
    // cancelRequested_ could not change while the import holds the thread.
    progress.show = [this](const QString& status, int percent) {
        lbldisplay->setText(status);
        Progress->setValue(percent);
        QApplication::processEvents();
    };
    // Only answers whether a stop was asked for; the import ends by throwing RunCancelled.
    progress.cancelled = [this] { return cancelRequested_; };
    const bool fromRegister = OptFromAttendance->isChecked();
    // Filled only when importAttendance returns normally. Both handlers leave the method, so it
    // can be read without a test further down.
    std::optional<payrun::ImportResult> result;
    // Both flags are set before the import starts; a stop request left from an earlier run would
    // otherwise cancel this one at once.
    running_ = true;
    cancelRequested_ = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Has to run on each way out, before any message box: it gives back the normal cursor, lets
    // reject close the window again and closes the attendance connection opened above.
    const auto finish = [this] {
        running_ = false;
        QApplication::restoreOverrideCursor();
        shell::gcnAttendance().close();
    };
    try {
        result = importAttendance(shell::gcnAttendance(), shell::gcnPayroll(), s,
                                  ImportOptions::importWindow(fromRegister), QDate::currentDate(), progress);
    } catch (const payrun::RunCancelled&) {
        // Handled ahead of the general case, so a stop by the user gets a plain notice and not the
        // error box.
        finish();
        ui::msgBox(payrun::kRunCancelled, ui::Buttons::Ok, ui::Icon::Information);
        return;
    } catch (const std::exception& e) {
        // Rolled back whole, whatever stopped it.
        finish();
        shell::undoneBox("Importing the attendance of " + payrun::payMonthText(s.payMonth()), e);
        return;
    }
    finish();
    if (!result->found) {
        // An empty day source says nothing; the register says so.
        if (fromRegister)
            ui::msgBox(QStringLiteral("No Attendace Found for the selected month"), ui::Buttons::Ok,
                       ui::Icon::Information);
        // The window stays open here, so another period or range can be tried; only a successful
        // import closes it.
        return;
    }
    ui::msgBox(QStringLiteral("Data Imported successfully."), ui::Buttons::Ok, ui::Icon::Information,
               ui::kPayrollTitle);
    accept();
}

// The dates are set first, so the window appears with last month already filled in.
void openImport()
{
    auto* window = new FrmImport(shell::frmMdiMain::instance());
    window->Form_Load();
    ui::showModal(window);
}

}  // namespace attendance
