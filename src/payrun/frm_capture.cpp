/*
 * Lets the user run one pay month, either capturing or processing it. The fields become a
 * MonthRunRequest that runMonth hands to runPayMonth together with callbacks, and control comes
 * back through these: startRun once writing begins, showProgress at each step, and a poll of
 * cancelRequested_. The run happens on the window's own thread, so clicks are handled only while
 * showProgress pumps events, and running_ keeps them from starting a second run or closing the
 * window. Whatever way the run ends, finishRun undoes startRun before a result box appears.
 * Form_Load has to be called after construction, since it sets the mode and the dates.
 */
#include "payrun/frm_capture.h"

#include "masters/employee_search.h"
#include "payrun/engine.h"
#include "platform/db/waiting.h"
#include "platform/script/evaluator.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/frm_option_user.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/login_filters.h"
#include "shell/openers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

namespace payrun {

namespace {

// The one slot shared by registerAttendanceSource and runMonth. Being a function-local static, it
// is built on first use, so a registration made during start-up finds it ready. Until then it
// holds a default-constructed source.
AttendanceSource& attendanceSource()
{
    static AttendanceSource source;
    return source;
}

// The C locale gives English month names whatever the system language is.
QString monthName(const QDate& d)
{
    return QLocale::c().monthName(d.month());
}

}  // namespace

// A later registration replaces the earlier one. runMonth reads the slot at each press, so a
// window that is already open uses the new source too.
void registerAttendanceSource(AttendanceSource source)
{
    attendanceSource() = std::move(source);
}

frmCapture::frmCapture(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("frmCapture");
    // Qt deletes the window once a close is accepted, so no one may keep using a pointer to it
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    lblDateFrom = named(new QLabel("From Date :"), "lblDateFrom");
    txtDateFrom = named(new QDateEdit, "txtDateFrom");
    lblDateTo = named(new QLabel("To :"), "lblDateTo");
    txtDateTo = named(new QDateEdit, "txtDateTo");
    lblPaycodeFrom = named(new QLabel("Employee Paycode from :"), "lblPaycodeFrom");
    // The two defaults span the whole range of codes. The lower one also serves as a marker:
    // txtPaycodeFrom_LostFocus copies the code to the upper field only when the text differs from
    // it, so the two literals must stay equal.
    txtPaycodeFrom = named(new QLineEdit("0000000000"), "txtPaycodeFrom");
    lblPaycodeTo = named(new QLabel("To :"), "lblPaycodeTo");
    txtPaycodeTo = named(new QLineEdit("ZZZZZZZZZZ"), "txtPaycodeTo");
    lblCompany = named(new QLabel("Company Wise Processing :"), "lblCompany");
    CboCompany = named(new QComboBox, "CboCompany");
    cmdOk = named(new QPushButton("&Capture"), "cmdOk");
    cmdClose = named(new QPushButton("&Close"), "cmdClose");
    lblDisplay = named(new QLabel, "lblDisplay");
    Progress = named(new QProgressBar, "Progress");
    for (QDateEdit* d : {txtDateFrom, txtDateTo}) {
        d->setDisplayFormat("dd/MM/yyyy");
        d->setCalendarPopup(true);
    }
    for (QLineEdit* e : {txtPaycodeFrom, txtPaycodeTo})
        e->setMaxLength(10);
    lblDisplay->setAlignment(Qt::AlignCenter);
    cmdOk->setDefault(true);
    // The company choice is hidden but still takes part: Form_Load fills the combo and companyCode
    // reads it. Left at index 0, it sets no company.
    lblCompany->hide();
    CboCompany->hide();
    Progress->hide();

    grid->addWidget(lblDateFrom, 0, 0);
    grid->addWidget(txtDateFrom, 0, 1);
    grid->addWidget(lblDateTo, 0, 2);
    grid->addWidget(txtDateTo, 0, 3);
    grid->addWidget(lblPaycodeFrom, 1, 0);
    grid->addWidget(txtPaycodeFrom, 1, 1);
    grid->addWidget(lblPaycodeTo, 1, 2);
    grid->addWidget(txtPaycodeTo, 1, 3);
    grid->addWidget(lblCompany, 2, 0);
    grid->addWidget(CboCompany, 2, 1, 1, 3);
    grid->addWidget(cmdOk, 3, 1);
    grid->addWidget(cmdClose, 3, 2);
    grid->addWidget(lblDisplay, 4, 0, 1, 4);
    grid->addWidget(Progress, 5, 0, 1, 4);

    connect(cmdOk, &QPushButton::clicked, this, &frmCapture::cmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmCapture::cmdClose_Click);
    connect(txtDateFrom, &QDateEdit::editingFinished, this, &frmCapture::txtDateFrom_LostFocus);
    connect(txtPaycodeFrom, &QLineEdit::editingFinished, this, &frmCapture::txtPaycodeFrom_LostFocus);
    txtPaycodeFrom->installEventFilter(this);
    masters::wireEmployeeSearch(txtPaycodeFrom, 15, {txtPaycodeFrom, txtPaycodeTo});
    // The window filters its own events as well, because a key press that a child leaves unhandled
    // travels up to the window. F1 thus works from fields that have no filter of their own.
    installEventFilter(this);
}

void frmCapture::Form_Load()
{
    // Only the exact text "True" means capture; any other value, an empty one included, means
    // processing. The mode is read once here, so a later change of the global does not affect an
    // open window.
    processing_ = shell::g().gstrCaptureMode != QStringLiteral("True");
    setWindowTitle(processing_ ? "Processing Data" : "Capturing Data");
    cmdOk->setText(processing_ ? "Process" : "&Capture");
    const QDate today = QDate::currentDate();
    // Starts on the first day of last month: on 15/03/2024 this gives 01/02/2024, and in January
    // it goes back to December of the year before.
    txtDateFrom->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    // Setting the date from code does not emit editingFinished, so the end date has to be worked
    // out by an explicit call.
    txtDateFrom_LostFocus();
    CboCompany->clear();
    CboCompany->addItem("All");
    // The fragment's text stands directly after WHERE, so it must be a complete condition, and its
    // parameters must travel with it.
    const db::Fragment companies = shell::filterFor(shell::LoginFilter::Company, {"tblCompany"});
    for (const auto& r : shell::gcnPayroll().query(
             "SELECT CompanyCode, CompanyName FROM tblCompany WHERE " + companies.sql, companies.params))
        CboCompany->addItem(shell::codeEntry(r.text(0), r.text(1)));
    CboCompany->setCurrentIndex(0);
}

// Sets the end to one month later less a day: 01/02/2024 gives 29/02/2024, and 15/01/2024 gives
// 14/02/2024. An end date entered earlier is overwritten each time editing of the start date
// finishes.
void frmCapture::txtDateFrom_LostFocus()
{
    txtDateTo->setDate(txtDateFrom->date().addMonths(1).addDays(-1));
}

void frmCapture::txtPaycodeFrom_LostFocus()
{
    // One code typed selects that employee alone.
    if (txtPaycodeFrom->text() != QStringLiteral("0000000000"))
        txtPaycodeTo->setText(txtPaycodeFrom->text());
}

// Index 0 is "All" and -1 an empty combo; both give a null string. Other entries were built by
// codeEntry, and entryCode takes the code back out.
QString frmCapture::companyCode() const
{
    const QString entry = CboCompany->currentText();
    if (CboCompany->currentIndex() <= 0)
        return QString();
    return shell::entryCode(entry);
}

bool frmCapture::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_F1) {
            shell::ShowHelpTopic("datacapture.html");
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmCapture::cmdClose_Click()
{
    // During a run Close cancels it; the month stays as it was.
    if (running_) {
        // Only raises a flag. The run sees it when it next calls progress.cancelled, so the window
        // stays open until then.
        cancelRequested_ = true;
        return;
    }
    close();
}

// A close can arrive while runMonth is still on the call stack, through the events pumped in
// showProgress. Accepting it would let the window be deleted under the run, so it is turned into a
// cancel request.
void frmCapture::closeEvent(QCloseEvent* event)
{
    if (running_) {
        cancelRequested_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmCapture::cmdOk_Click()
{
    // Pumped events could bring a second press while a run is writing. The window closes only
    // after a run that reached Done; otherwise it stays open for another try.
    if (running_)
        return;
    if (runMonth())
        close();
}

// Called by runPayMonth through answers.writing, not by the button. Everything set here is undone
// in finishRun, and the override cursor in particular needs exactly one restore.
void frmCapture::startRun()
{
    running_ = true;
    cancelRequested_ = false;
    cmdOk->setEnabled(false);
    Progress->setValue(0);
    Progress->show();
    progressWindow_ = new ui::ProgressWindow(windowTitle(), [this] { cancelRequested_ = true; });
    progressWindow_->setObjectName("RunProgress");
    progressWindow_->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

// runMonth calls this on every path, even when the run ended before startRun, as with a declined
// question. The guard then keeps it from popping an override cursor that was never pushed.
void frmCapture::finishRun()
{
    if (!running_)
        return;
    QApplication::restoreOverrideCursor();
    running_ = false;
    cmdOk->setEnabled(true);
    Progress->hide();
    lblDisplay->clear();
    delete progressWindow_;
    // showProgress and runProgressWindow test this pointer, so it must not be left dangling.
    progressWindow_ = nullptr;
}

void frmCapture::showProgress(const QString& status, int percent)
{
    lblDisplay->setText(status);
    Progress->setValue(percent);
    if (progressWindow_) {
        progressWindow_->setStatus(status);
        progressWindow_->bar->setValue(percent);
    }
    // Without this the labels would not repaint and a click on Close would not be noticed until
    // the run was over.
    QApplication::processEvents();
}

// Returns true only for RunEnd::Done, which is what lets cmdOk_Click close the window.
bool frmCapture::runMonth()
{
    db::Connection& conn = shell::gcnPayroll();
    MonthRunRequest request{RunSelection(shell::loginEmployeeColumns())};
    request.mode = processing_ ? RunMode::Processing : RunMode::Capture;
    request.selection.paycodeFrom = txtPaycodeFrom->text().trimmed();
    request.selection.paycodeTo = txtPaycodeTo->text().trimmed();
    request.selection.dateFrom = txtDateFrom->date();
    request.selection.dateTo = txtDateTo->date();
    request.selection.companyCode = companyCode();
    // Only the address is passed, so the book must outlive the call.
    request.selection.book = &PayBook::current();
    request.today = QDate::currentDate();
    const RunSelection& s = request.selection;
    const QDate to = s.dateTo;

    RunOperator answers;
    answers.ask = [](RunQuestion q) {
        return ui::msgBox(questionText(q), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes;
    };
    answers.writing = [this] { startRun(); };
    RunProgress progress;
    progress.show = [this](const QString& status, int percent) { showProgress(status, percent); };
    progress.cancelled = [this] { return cancelRequested_; };

    MonthRunResult result;
    try {
        result = runPayMonth(conn, attendanceSource(), request, answers, progress);
    } catch (const SalaryFormulaError& e) {
        // The wait cursor and the modal progress window must go before a box is shown. The
        // specific handlers stand ahead of std::exception, which would otherwise take any
        // exception derived from it.
        finishRun();
        ui::msgBox(e.boxText(), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    } catch (const RunCancelled&) {
        finishRun();
        ui::msgBox(kRunCancelled, ui::Buttons::Ok, ui::Icon::Information);
        return false;
    } catch (const std::exception& e) {
        // Whichever step failed (a database error, the server out of reach
        // or ending the session, or anything else on the way), the whole
        // press was rolled back; the window is free again.
        finishRun();
        shell::undoneBox(QString(processing_ ? "Processing data of " : "Capturing data of ") + payMonthText(to), e);
        return false;
    }
    finishRun();

    // An empty upper code is filled from the lower one in the field only. The request keeps its
    // empty value, which is why the NoRegisterRows text falls back to paycodeFrom.
    if (result.end != RunEnd::PaycodeEmpty && result.end != RunEnd::Declined &&
        txtPaycodeTo->text().trimmed().isEmpty())
        txtPaycodeTo->setText(txtPaycodeFrom->text());
    switch (result.end) {
        case RunEnd::Declined:
        case RunEnd::ImportUnavailable:
            return false;
        case RunEnd::PaycodeEmpty:
            ui::msgBox("Paycode should not be empty", ui::Buttons::Ok, ui::Icon::Information);
            txtPaycodeFrom->setFocus();
            return false;
        case RunEnd::DatesReversed:
            ui::msgBox("Invalid a, Pl. verify", ui::Buttons::Ok, ui::Icon::Information);
            txtDateTo->setFocus();
            txtDateTo->setDate(QDate::currentDate());
            return false;
        case RunEnd::NoSalaryDays:
            ui::msgBox(kNoSalaryDays, ui::Buttons::Ok, ui::Icon::Information);
            return false;
        case RunEnd::NotCaptured:
            ui::msgBox("Please capture data for " + payMonthText(to), ui::Buttons::Ok, ui::Icon::Information);
            return false;
        case RunEnd::NoRegisterRows:
            ui::msgBox("No data found in Performance from Paycode " + s.paycodeFrom + " to " +
                           (s.paycodeTo.isEmpty() ? s.paycodeFrom : s.paycodeTo) + "\n\rdate between " +
                           s.dateFrom.toString("dd/MM/yyyy") + " to " + s.dateTo.toString("dd/MM/yyyy") + "\r",
                       ui::Buttons::Ok, ui::Icon::Information);
            txtPaycodeFrom->setFocus();
            return false;
        case RunEnd::SettledOnly:
            ui::msgBox(settledOnlyText(request.mode, to, result.settled), ui::Buttons::Ok, ui::Icon::Information);
            return false;
        case RunEnd::Done:
            break;
    }
    // What the import found, told once the month it belongs to is stored.
    if (result.import && result.import->road == ImportRoad::Register) {
        if (result.import->found)
            ui::msgBox(kImported, ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        else
            ui::msgBox(kNoAttendance, ui::Buttons::Ok, ui::Icon::Information);
    }
    ui::msgBox(QString(processing_ ? "Processing data successful of " : "Capturing data successful of ") +
                   monthName(to) + "  " + QString::number(to.year()),
               ui::Buttons::Ok, ui::Icon::Question);
    return true;
}

void openCapture()
{
    auto* main = shell::frmMdiMain::instance();
    auto* window = new frmCapture(main);
    window->Form_Load();
    if (main) {
        // The size must be settled before the move, as its height goes into the centring: a main
        // window 800 high and a dialog 200 high give 400 - 100 = 300. Without a main window the
        // position is left alone.
        window->adjustSize();
        window->move(main->Picture3 ? main->Picture3->width() : 0, main->height() / 2 - window->height() / 2);
    }
    ui::showModeless(window);
}

}  // namespace payrun
