/*
 * Imports pay structures or leave from an Excel workbook named by the operator. openImportMaster
 * creates the window, sets importKind from the pending show request and then calls Form_Load,
 * which needs the kind to choose the captions. Import checks the user's right and branches on the
 * kind: importMaster hands the file to importPayMaster, while importLeave reads the sheet itself
 * and opens the leave application once for each row it takes. A completed master import, or at
 * least one leave entered, closes the window.
 */
#include "interfaces/frm_import_master.h"

#include "attendance/frm_leave_application.h"
#include "interfaces/pay_master_import.h"
#include "platform/excel/workbook.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/show_request.h"
#include "shell/user_rights.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace interfaces {

namespace {

// The user's row is read again on each call, so a changed right counts from the next press of
// Import. A user id with no row is refused. Database errors are left to the caller.
bool importAllowed()
{
    const auto user = shell::gcnPayroll().queryRow("SELECT * FROM tblUser WHERE user_r = ?", {shell::g().gstrUserId});
    return user && shell::rightOn(*user, QStringLiteral("ImportData"));
}

}  // namespace

// Returns the stored function itself by reference, so assigning to the result replaces the file
// dialog for all windows until it is assigned again.
std::function<QString(QWidget*)>& frmImportMaster::chooseFile()
{
    static std::function<QString(QWidget*)> choose = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                            QStringLiteral("Excel workbooks (*.xls *.xlsx)"));
    };
    return choose;
}

frmImportMaster::frmImportMaster(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportMaster"));
    setWindowTitle(QStringLiteral("Import Master"));
    // The window deletes itself when it closes, which is why openImportMaster neither deletes it
    // nor touches it after showing it.
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed border, without minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label1 = new QLabel(QStringLiteral("Master File Import"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("--"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    Browse = new QPushButton(QStringLiteral("..."), this);
    Browse->setObjectName(QStringLiteral("Browse"));
    GetRecords = new QPushButton(QStringLiteral("Import"), this);
    GetRecords->setObjectName(QStringLiteral("GetRecords"));
    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Enter in the path box must not press a button, least of all start an import.
    for (QPushButton* b : {Browse, GetRecords, Command1})
        b->setAutoDefault(false);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFile, 1);
    fileRow->addWidget(Browse);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label2, 1);
    buttons->addWidget(GetRecords);
    buttons->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(fileRow);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Browse, &QPushButton::clicked, this, &frmImportMaster::Browse_Click);
    connect(GetRecords, &QPushButton::clicked, this, &frmImportMaster::GetRecords_Click);
    connect(Command1, &QPushButton::clicked, this, &frmImportMaster::Command1_Click);
}

// Kept out of the constructor because importKind is assigned after construction. Any other kind
// keeps the captions the constructor set.
void frmImportMaster::Form_Load()
{
    const QString kind = importKind;
    if (kind == u"Master") {
        setWindowTitle(QStringLiteral("Import Master"));
        Label1->setText(QStringLiteral("Import Master"));
    } else if (kind == u"LeaveAssign") {
        setWindowTitle(QStringLiteral("Import Leave"));
        Label1->setText(QStringLiteral("Import Leave"));
    }
}

void frmImportMaster::Browse_Click()
{
    const QString file = chooseFile()(this);
    // Cancelling the file dialog returns an empty text, and the path already in the box is kept.
    if (!file.isEmpty())
        txtFile->setText(file);
}

// An unknown kind returns before the database is queried. The try block covers the rights check
// alone, since both import methods report their own errors.
void frmImportMaster::GetRecords_Click()
{
    const QString kind = importKind;
    if (kind != u"Master" && kind != u"LeaveAssign")
        return;
    try {
        if (!importAllowed()) {
            ui::msgBox(kNotAllowed, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
            return;
        }
    } catch (const db::Error& e) {
        shell::showError(e.text());
        return;
    }
    if (kind == u"Master")
        importMaster();
    else
        importLeave();
}

void frmImportMaster::importMaster()
{
    db::Connection& conn = shell::gcnPayroll();
    // Stays empty when the operator declines to go on. It is declared outside the try block so
    // that this case can be told from success afterwards.
    std::optional<int> imported;
    try {
        // The template employee is looked for before the file, so without one the operator is told
        // so even when no file has been selected.
        if (!hasImportTemplate(conn)) {
            ui::msgBox(kNoTemplate, ui::Buttons::Ok, ui::Icon::Critical);
            return;
        }
        if (txtFile->text().trimmed().isEmpty()) {
            ui::msgBox(kSelectFile, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
            return;
        }
        const QString path = txtFile->text().trimmed();
        // Called with the headings the sheet lacks; anything but Yes stops the import. It holds
        // path by reference, which is sound because path outlives the importPayMaster call that
        // uses it.
        const auto goOn = [&path](const QStringList& missing) {
            return ui::msgBox(missingColumnsQuestion(QFileInfo(path).fileName(), missing), ui::Buttons::YesNo,
                              ui::Icon::Question, ui::kPayrollTitle) == ui::Answer::Yes;
        };
        imported = importPayMaster(
            conn, path, goOn,
            [this](const QString& paycode) {
                Label2->setText(paycode);
                // The import runs on the window's own thread, so the label is repainted only if
                // events are processed here. User input is held back, or a click could start a
                // second import or close the window halfway.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            },
            shell::loginEmployeeColumns());
    } catch (const ImportRefused& e) {
        // Handlers are tried in order, so this one must stay ahead of the std::exception handler
        // to give a refusal its own text and icon.
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
        return;
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
        return;
    }
    // Declined: nothing was written, and the sheet can be corrected.
    if (!imported)
        return;
    // The test above asks whether a value is present, not how large it is, so a count of 0 would
    // also arrive here.
    ui::msgBox(kMasterImported, ui::Buttons::Ok, ui::Icon::Information, kImportTitle);
    close();
}

void frmImportMaster::importLeave()
{
    if (txtFile->text().trimmed().isEmpty()) {
        ui::msgBox(kSelectFile, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
        return;
    }
    // Filled inside the try block and used by the loop after it, so the loop's own work is not
    // covered by that handler.
    excel::Sheet sheet;
    try {
        sheet = excel::readSheet(txtFile->text().trimmed(), kImportSheet);
        // column() gives a negative index for a missing heading. Checking them all up front lets
        // the loop use the indexes untested. The trailing space in "From " belongs to the name
        // asked for, here and in the loop.
        for (const char* c : {"PayCode", "Type", "Paycode", "From ", "to Date"})
            if (sheet.column(QString::fromLatin1(c)) < 0)
                throw excel::Error(
                    QStringLiteral("The sheet %1 has no column \"%2\".").arg(sheet.name, QString::fromLatin1(c)));
    } catch (const excel::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
        return;
    }
    int taken = 0, entered = 0;
    for (const excel::Record& r : sheet.records) {
        const excel::Cell& paycode = sheet.cell(r, sheet.column("PayCode"));
        // A paycode may have at most 8 characters once trimmed: "00001234" is taken and
        // "000012345" is passed over without a message.
        if (paycode.isEmpty() || paycode.toText().trimmed().size() > 8)
            continue;
        // An empty text skips the row; a cell with no value at all does not.
        const excel::Cell& from = sheet.cell(r, sheet.column("From "));
        const excel::Cell& to = sheet.cell(r, sheet.column("to Date"));
        if ((from.kind == excel::Cell::Kind::Text && from.toText().isEmpty()) ||
            (to.kind == excel::Cell::Kind::Text && to.toText().isEmpty()))
            continue;
        // Counted before the leave application opens, so a row whose window ends without a
        // positive result is taken but not entered. This keeps entered from exceeding taken.
        ++taken;
        if (attendance::openLeaveApplication() > 0)
            ++entered;
    }
    // No row passed the filters, so the leave application was never opened. This is told apart
    // from rows that were taken without any leave being entered.
    if (taken == 0) {
        ui::msgBox(QStringLiteral("Nothing was imported: the sheet %1 of %2 holds no row with a PayCode and its dates.")
                       .arg(sheet.name, QFileInfo(txtFile->text().trimmed()).fileName()),
                   ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
        return;
    }
    ui::msgBox(leaveImportedText(entered, taken), ui::Buttons::Ok,
               entered > 0 ? ui::Icon::Information : ui::Icon::Exclamation, kImportTitle);
    // With no leave entered the window stays for another try.
    if (entered > 0)
        close();
}

// For entered 2 and taken 5 the text reads "leave was entered for 2 of 5 rows"; for 0 and 1 it
// speaks of "the 1 row". A taken count of 0 does not come from importLeave, which reports that
// case itself.
QString leaveImportedText(int entered, int taken)
{
    const QString rows = taken == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(taken);
    if (entered == 0)
        return QStringLiteral("No leave was imported: no leave was entered for the %1 taken from the sheet.").arg(rows);
    return QStringLiteral("Leave Imported: leave was entered for %1 of %2 taken from the sheet.")
        .arg(entered)
        .arg(rows);
}

void frmImportMaster::Command1_Click()
{
    close();
}

void openImportMaster()
{
    auto* window = new frmImportMaster(shell::frmMdiMain::instance());
    window->importKind = shell::requestedShow().choice;
    window->Form_Load();
    ui::showModal(window);
}

}  // namespace interfaces
