/*
 * Runs the payroll interface dialog as a fixed sequence: the operator picks a period, Process
 * writes the attendance summary, Next takes the link file's name and restores that file, and a
 * last panel opens one of two exports. The order is kept by hiding and showing widgets: Next
 * appears only after a summary has succeeded, and the panel only once restoreLinkFile has answered
 * Ready. The selection filter comes in through the shell's globals and the link file's name goes
 * out through interfaceState(). A database error ends the step with a message box and leaves the
 * dialog on the same page.
 */
#include "interfaces/frm_utility.h"

#include "interfaces/attendance_summary.h"
#include "interfaces/frm_relation.h"
#include "interfaces/interface_state.h"
#include "interfaces/link_file.h"
#include "interfaces/ostrelinterface.h"
#include "platform/registry/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/today.h"
#include "platform/ui/window_host.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/input_box.h"
#include "shell/openers.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace interfaces {

namespace {

ui::Today& todaySource()
{
    // One source for the whole process, built on first use, so what setToday puts in holds for
    // every dialog opened later.
    static ui::Today today;
    return today;
}

template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QDateEdit* dateBox(const char* name)
{
    auto* box = named(new QDateEdit, name);
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    box->setCalendarPopup(true);
    return box;
}

}  // namespace

void frmUtility::setToday(std::function<QDate()> source)
{
    // The constructor reads the source once, for the default dates, so a dialog already open does
    // not follow a change made here.
    todaySource().set(std::move(source));
}

frmUtility::frmUtility(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUtility"));
    setWindowTitle(QStringLiteral("Dialmere Payroll Interface "));
    move(0, 47);

    lblHeading = named(new QLabel(QStringLiteral("                        Payroll Interface")), "lblHeading");
    fraMonth = named(new QGroupBox, "fraMonth");
    txtFromDate = dateBox("txtFromDate");
    txtToDate = dateBox("txtToDate");
    cmdOption = named(new QPushButton(QStringLiteral("&Selections...")), "cmdOption");
    CmdProcess = named(new QPushButton(QStringLiteral("&Process")), "CmdProcess");
    cmdnext = named(new QPushButton(QStringLiteral("&Next")), "cmdnext");
    cmdcancel = named(new QPushButton(QStringLiteral("&Cancel")), "cmdcancel");
    pb = named(new QProgressBar, "pb");
    pb->setRange(0, 100);
    lblpercentage = named(new QLabel(QStringLiteral("100")), "lblpercentage");
    lblpermsg = named(new QLabel(QStringLiteral("% Completed")), "lblpermsg");
    Frame2 = named(new QFrame, "Frame2");
    cmdoldinterface = named(new QPushButton(QStringLiteral("Old Interface")), "cmdoldinterface");
    cmdnewinterface = named(new QPushButton(QStringLiteral("New Interface")), "cmdnewinterface");
    // Push buttons in a QDialog are auto-default, so Enter in a date box would press one of them;
    // with this off, a button has to be chosen on purpose.
    for (QPushButton* b : {cmdOption, CmdProcess, cmdnext, cmdcancel, cmdoldinterface, cmdnewinterface})
        b->setAutoDefault(false);

    auto* period = new QGridLayout(fraMonth);
    period->addWidget(new QLabel(QStringLiteral("Date From ")), 0, 0);
    period->addWidget(txtFromDate, 0, 1);
    period->addWidget(new QLabel(QStringLiteral("    To")), 0, 2);
    period->addWidget(txtToDate, 0, 3);

    auto* main = new QWidget;
    auto* column = new QVBoxLayout(main);
    column->addWidget(lblHeading);
    column->addWidget(fraMonth);
    auto* progress = new QHBoxLayout;
    progress->addWidget(pb);
    progress->addWidget(lblpercentage);
    progress->addWidget(lblpermsg);
    column->addLayout(progress);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdOption, CmdProcess, cmdnext, cmdcancel})
        buttons->addWidget(b);
    column->addLayout(buttons);

    auto* choice = new QHBoxLayout(Frame2);
    choice->addWidget(cmdoldinterface);
    choice->addWidget(cmdnewinterface);

    // The choice panel takes the whole window once the link file is ready.
    pages_ = new QStackedWidget;
    // The first page added to a stacked widget becomes its current one, so the dialog opens on the
    // period page.
    pages_->addWidget(main);
    pages_->addWidget(Frame2);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(pages_);

    // CmdProcess_Click shows Next once the summary is written; before that there would be nothing
    // to export.
    cmdnext->hide();
    pb->hide();
    lblpercentage->hide();
    lblpermsg->hide();
    Frame2->hide();

    const QDate today = todaySource()();
    // The default period is the whole previous month. On 15/03/2024 this gives 01/02/2024, and a
    // month on less a day gives 29/02/2024. Stepping back from day 1 also carries over the year:
    // in January 2024 it gives 01/12/2023.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    txtFromDate->setDate(first);
    txtToDate->setDate(first.addMonths(1).addDays(-1));

    // Only the From box is watched. A To date typed by hand stays until the From box loses the
    // focus again, which computes it anew.
    txtFromDate->installEventFilter(this);
    connect(cmdOption, &QPushButton::clicked, this, &frmUtility::cmdOption_Click);
    connect(CmdProcess, &QPushButton::clicked, this, &frmUtility::CmdProcess_Click);
    connect(cmdnext, &QPushButton::clicked, this, &frmUtility::cmdnext_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &frmUtility::cmdcancel_Click);
    connect(cmdoldinterface, &QPushButton::clicked, this, &frmUtility::cmdoldinterface_Click);
    connect(cmdnewinterface, &QPushButton::clicked, this, &frmUtility::cmdnewinterface_Click);
}

bool frmUtility::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFromDate && event->type() == QEvent::FocusOut)
        txtFromDate_LostFocus();
    // The event is passed on, not consumed, because the date box needs its own focus-out handling
    // to finish the edit.
    return QDialog::eventFilter(watched, event);
}

void frmUtility::txtFromDate_LostFocus()
{
    // The period runs one month from any starting day, not to the end of the calendar month:
    // 16/01/2024 gives 15/02/2024, and 01/02/2024 gives 29/02/2024.
    txtToDate->setDate(txtFromDate->date().addMonths(1).addDays(-1));
}

void frmUtility::cmdOption_Click()
{
    shell::openWindow(QStringLiteral("frmReportSelection"));
}

// Writes the summary on the interface's own thread, so the window stays alive only through the
// events the progress callback lets in. Success and a database error share the clean-up at the
// end, and `done` tells them apart.
void frmUtility::CmdProcess_Click()
{
    // Set back before the bar is shown, as an earlier run that failed may have left its last
    // figure there.
    lblpercentage->setText(QStringLiteral("0"));
    pb->setValue(0);
    pb->show();
    lblpercentage->show();
    lblpermsg->show();
    // Nothing else of the window takes input while the summary is written.
    for (QPushButton* b : {cmdOption, CmdProcess, cmdcancel})
        b->setEnabled(false);
    // Override cursors stack, so this one needs exactly one restore: the catch block does it after
    // an error, the `done` test after a success.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool done = false;
    try {
        summarisePeriod(shell::gcnPayroll(), txtFromDate->date(), txtToDate->date(), shell::g().gvarSelectionWhere,
                        [this](int row, int total) {
                            // A total of 0 counts as finished, which also avoids dividing by it.
                            // The cast cuts the fraction off: row 45 of 200 is 22.5 and shows 22.
                            const int percent = total > 0 ? int(100.0 * row / total) : 100;
                            pb->setValue(percent);
                            lblpercentage->setText(QString::number(percent));
                            // Lets the bar repaint during the run. Waiting clicks are delivered
                            // here too, so without the disabled buttons Process could be entered a
                            // second time from inside itself.
                            QCoreApplication::processEvents();
                        });
        done = true;
    } catch (const db::Error& e) {
        // Taken off before the message box opens, so the operator does not answer it under a wait
        // cursor.
        QApplication::restoreOverrideCursor();
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Critical, ui::kPayrollTitle);
    }
    if (done)
        QApplication::restoreOverrideCursor();
    for (QPushButton* b : {cmdOption, CmdProcess, cmdcancel})
        b->setEnabled(true);
    pb->hide();
    lblpercentage->hide();
    lblpermsg->hide();
    // After an error the dates, Selections and Process stay in view, so the operator can change
    // them and try again.
    if (!done)
        return;
    // The summary now belongs to these dates, so the means of changing the period or selection go
    // away and Next takes their place.
    fraMonth->hide();
    CmdProcess->hide();
    cmdOption->hide();
    cmdnext->show();
}

// Works in three stages: check the folder, ask until a usable name or none is given, then restore
// the file. Each failure returns with the period page still up, so Next can be pressed again.
void frmUtility::cmdnext_Click()
{
    const QString folder = platform::programFolder();
    const QFileInfo where(folder);
    // restoreLinkFile deletes and creates files in this folder, so it is checked before the
    // operator is asked for a name that could not be used.
    if (!where.isDir() || !where.isWritable()) {
        ui::msgBox(QStringLiteral("Unable to establish connection to Visual FoxPro. Check your ODBC settings") + u'\n' +
                       QStringLiteral("The folder %1 cannot be written.").arg(folder),
                   ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("ODBC Error"));
        return;
    }
    QString name;
    try {
        for (;;) {
            // Read again on each round, so after a refused name the box offers the stored one
            // afresh. Only the row with the lowest link_no counts.
            const auto rows =
                shell::gcnPayroll().query(QStringLiteral("SELECT file_name FROM tbllink ORDER BY link_no"));
            std::optional<QString> answer;
            if (rows.empty()) {
                answer = shell::InputBox::ask(QStringLiteral(" Enter New Link File Name or Press OK "),
                                              QStringLiteral("Charactor Input"), this);
            } else {
                const QString stored = rows.front().text(QStringLiteral("file_name")).trimmed();
                answer = shell::InputBox::ask(QStringLiteral("Link File Name is ") + stored +
                                                  QStringLiteral(" Enter New Link File Name or Press OK "),
                                              stored, this, stored);
            }
            // Cancel gives no value and OK on an empty box gives empty text. Both end up as an
            // empty name here, so `answer` is kept to tell them apart below.
            name = answer.value_or(QString()).trimmed();
            if (name.isEmpty()) {
                // OK on an empty box stops here as Cancel does; the clerk is
                // told so rather than left waiting for the choice panel.
                if (answer)
                    ui::msgBox(QStringLiteral("No link file was named, so nothing was prepared. Press Next and "
                                              "type the name of the link file, a .dbf file in the program folder "
                                              "%1.")
                                   .arg(QDir::toNativeSeparators(folder)),
                               ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
                return;
            }
            // The one way out of the loop with a name: "PAYLINK" brings the message and the
            // question again, "PAYLINK.DBF" goes on.
            if (isLinkFileName(name))
                break;
            ui::msgBox(QStringLiteral("Type With .dbf Extention"), ui::Buttons::Ok, ui::Icon::Exclamation,
                       ui::kPayrollTitle);
        }
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Critical, ui::kPayrollTitle);
        return;
    }
    // Stored trimmed and before the restore, so the session holds the name even when the restore
    // fails; the panel leading to the exports still opens only on Ready.
    interfaceState().gstrLinkFile = name;
    const LinkFileStep step = restoreLinkFile(folder, name);
    switch (step.outcome) {
        case LinkFileStep::Outcome::Ready:
            break;
        case LinkFileStep::Outcome::PermissionDenied:
            // This outcome has a fixed text of its own; the path and system error in step.text are
            // shown only for the two outcomes below.
            ui::msgBox(
                QStringLiteral("For Second Time Excution of Interface,Exit from Software and Restart the Software"),
                ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
            return;
        case LinkFileStep::Outcome::Missing:
        case LinkFileStep::Outcome::Failed:
            ui::msgBox(step.text, ui::Buttons::Ok, ui::Icon::Critical, ui::kPayrollTitle);
            return;
    }
    pages_->setCurrentWidget(Frame2);
    Frame2->show();
}

void frmUtility::cmdcancel_Click()
{
    reject();
}

void frmUtility::cmdoldinterface_Click()
{
    Frame2->hide();
    openRelation(this);
}

void frmUtility::cmdnewinterface_Click()
{
    Frame2->hide();
    // The pointer turns null if the window is destroyed while it is shown, so deleteLater never
    // reaches a dead object. This dialog is passed as the parent because the export window's
    // Cancel closes its parent dialog too.
    QPointer<Ostrelinterface> window = new Ostrelinterface(this);
    ui::showModal(window);
    if (window)
        window->deleteLater();
}

void openUtility()
{
    // A new window for each opening, so the dates, hidden buttons and page of an earlier run do
    // not carry over.
    QPointer<frmUtility> window = new frmUtility(shell::frmMdiMain::instance());
    ui::showModal(window);
    if (window)
        window->deleteLater();
}

}  // namespace interfaces
