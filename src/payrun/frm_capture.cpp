#include "payrun/frm_capture.h"

#include "masters/employee_search.h"
#include "payrun/capture.h"
#include "payrun/engine.h"
#include "paysetup/payroll_setup.h"
#include "platform/script/evaluator.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/helpers.h"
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

AttendanceImport& attendanceImport()
{
    static AttendanceImport import;
    return import;
}

const QString kSeparator = QStringLiteral("  :  ");

QString monthName(const QDate& d)
{
    return QLocale::c().monthName(d.month());
}

// What the boxes show for a database error: the number the program has
// always shown for a refused command, the step's tag, the driver's text.
QString errorText(const QString& tag, const QString& description)
{
    return QString::number(paysetup::kStatementFailed) + tag + u'\n' + description;
}

}  // namespace

void registerAttendanceImport(AttendanceImport import)
{
    attendanceImport() = std::move(import);
}

frmCapture::frmCapture(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("frmCapture");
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
    installEventFilter(this);
}

void frmCapture::Form_Load()
{
    processing_ = shell::g().gstrCaptureMode != QStringLiteral("True");
    setWindowTitle(processing_ ? "Processing Data" : "Capturing Data");
    cmdOk->setText(processing_ ? "Process" : "&Capture");
    const QDate today = QDate::currentDate();
    txtDateFrom->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    txtDateFrom_LostFocus();
    CboCompany->clear();
    CboCompany->addItem("All");
    for (const auto& r : shell::gcnPayroll().query("SELECT CompanyCode, CompanyName FROM tblCompany"))
        CboCompany->addItem(r.text(0) + kSeparator + r.text(1));
    CboCompany->setCurrentIndex(0);
}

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

QString frmCapture::companyCode() const
{
    const QString entry = CboCompany->currentText();
    if (CboCompany->currentIndex() <= 0)
        return QString();
    return entry.left(entry.indexOf(kSeparator)).trimmed();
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
        cancelRequested_ = true;
        return;
    }
    close();
}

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
    if (running_)
        return;
    if (runMonth())
        close();
}

bool frmCapture::runMonth()
{
    db::Connection& conn = shell::gcnPayroll();
    const PayBook& book = PayBook::current();

    const AttendanceImport& import = attendanceImport();
    std::optional<ImportedLeave> imported;
    if (import.databaseExists && import.run && import.databaseExists() &&
        ui::msgBox("Do you want to import Attendance Data From Carrowby", ui::Buttons::YesNo, ui::Icon::Question) ==
            ui::Answer::Yes) {
        imported = import.run(*this);
        if (!imported)
            return false;
    }

    const QDate latest = db::toDate(conn.scalar("SELECT MAX(MON_YEAR) FROM " + book.payResult));
    const QDate to = txtDateTo->date();
    if (latest.isValid() && latest.year() * 100 + latest.month() > to.year() * 100 + to.month() &&
        ui::msgBox("Processing Month Already Closed,You Want Recapture as per Current Setup?", ui::Buttons::YesNo,
                   ui::Icon::Question) != ui::Answer::Yes)
        return false;

    if (txtPaycodeFrom->text().trimmed().isEmpty()) {
        ui::msgBox("Paycode should not be empty", ui::Buttons::Ok, ui::Icon::Information);
        txtPaycodeFrom->setFocus();
        return false;
    }
    if (txtPaycodeTo->text().trimmed().isEmpty())
        txtPaycodeTo->setText(txtPaycodeFrom->text());
    if (txtDateFrom->date() > txtDateTo->date()) {
        ui::msgBox("Invalid a, Pl. verify", ui::Buttons::Ok, ui::Icon::Information);
        txtDateTo->setFocus();
        txtDateTo->setDate(QDate::currentDate());
        return false;
    }

    RunSelection selection;
    selection.paycodeFrom = txtPaycodeFrom->text().trimmed();
    selection.paycodeTo = txtPaycodeTo->text().trimmed();
    selection.dateFrom = txtDateFrom->date();
    selection.dateTo = txtDateTo->date();
    selection.companyCode = companyCode();
    selection.book = &book;
    selection.importedLeave = imported ? &*imported : nullptr;
    const QString monthText = monthName(to) + u' ' + QString::number(to.year());

    const auto setup = readSalarySetup(conn);
    if (setup && !setup->salOnMonday && setup->noOfSalDay == 0) {
        ui::msgBox(kNoSalaryDays, ui::Buttons::Ok, ui::Icon::Information);
        return false;
    }

    // The questions come before anything is written.
    bool capture = !processing_;
    if (selection.paycodeFrom != selection.paycodeTo && monthRowsExist(conn, selection) &&
        ui::msgBox("Data has already been capture for the specified period. Do you want to overwrite it ?",
                   ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        capture = false;
    bool overwrite = false;
    if (capture && registerHasRows(conn, selection))
        overwrite = ui::msgBox("You have already imported data.Do you want to overwrite ?", ui::Buttons::YesNo,
                               ui::Icon::Question) == ui::Answer::Yes;

    running_ = true;
    cancelRequested_ = false;
    cmdOk->setEnabled(false);
    Progress->setValue(0);
    Progress->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunProgress progress;
    progress.show = [this](const QString& status, int percent) {
        lblDisplay->setText(status);
        Progress->setValue(percent);
        QApplication::processEvents();
    };
    progress.cancelled = [this] { return cancelRequested_; };
    auto finish = [this] {
        QApplication::restoreOverrideCursor();
        running_ = false;
        cmdOk->setEnabled(true);
        Progress->hide();
        lblDisplay->clear();
    };

    QString tag = capture ? QStringLiteral(" -- Function DataCapture ") : QStringLiteral(" --> RXDoProcess ");
    try {
        db::Transaction tx(conn);
        if (capture && !DATACAPTURE(conn, selection, overwrite, QDate::currentDate(), progress)) {
            // The clean-up of the range stays even when nobody was found.
            tx.commit();
            finish();
            ui::msgBox("No data found in Performance from Paycode " + selection.paycodeFrom + " to " +
                           selection.paycodeTo + "\n\rdate between " + selection.dateFrom.toString("dd/MM/yyyy") +
                           " to " + selection.dateTo.toString("dd/MM/yyyy") + "\r",
                       ui::Buttons::Ok, ui::Icon::Information);
            txtPaycodeFrom->setFocus();
            return false;
        }
        if (!capture && processing_ && !monthRowsExist(conn, selection)) {
            finish();
            ui::msgBox("Please capture data for " + monthText, ui::Buttons::Ok, ui::Icon::Information);
            return false;
        }
        tag = QStringLiteral(" --> RXDoProcess ");
        RXDoProcess(conn, selection, progress);
        tx.commit();
    } catch (const SalaryFormulaError& e) {
        finish();
        ui::msgBox(e.boxText(), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    } catch (const RunCancelled&) {
        finish();
        ui::msgBox("The run was cancelled. Nothing has been changed.", ui::Buttons::Ok, ui::Icon::Information);
        return false;
    } catch (const db::Error& e) {
        finish();
        ui::msgBox(errorText(tag, e.text()), ui::Buttons::Ok,
                   capture && tag.contains("DataCapture") ? ui::Icon::Information : ui::Icon::None);
        return false;
    }
    finish();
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
        window->adjustSize();
        window->move(main->Picture3 ? main->Picture3->width() : 0, main->height() / 2 - window->height() / 2);
    }
    ui::showModeless(window);
}

}  // namespace payrun
