/*
 * Runs the leave accrual of a year from the user interface, through two entry points that share
 * one yes/no question and one completion message. The modal dialog takes the year from its editor,
 * gives accrueLeave the opening accrual of that year and shows the progress it reports.
 * AccrueLeaveForYear has no window of its own: it takes the current year, passes the yearly
 * accrual and also handles the outcome that the year is already done. Both work on the shared
 * payroll connection and show a failed accrual in an error box.
 */
#include "attendance/frm_auto_leave.h"

#include "attendance/leave_accrual.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace attendance {

namespace {

const QString kAsk = QStringLiteral("Are you Sure to Update Leave Accrual according to Setup for Year ");
const QString kCompleted = QStringLiteral("Auto Accrual Completed");

bool confirmed(int year)
{
    return ui::msgBox(kAsk + QString::number(year), ui::Buttons::YesNo, ui::Icon::Question, ui::kPayrollTitle) ==
           ui::Answer::Yes;
}

}  // namespace

frmAutoLeave::frmAutoLeave(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAutoLeave"));
    setWindowTitle(QStringLiteral("Auto Leave Opening Calculation"));
    // setWindowFlags replaces the whole set, so the title bar and the close button must be named
    // here to be kept.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblHeading = new QLabel(QStringLiteral("Auto Leave Opening Calculation"));
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    TxtDutyDate = new QDateEdit(QDate::currentDate());
    TxtDutyDate->setObjectName(QStringLiteral("TxtDutyDate"));
    // The editor still holds a full date, starting at today; only its year is shown and read.
    TxtDutyDate->setDisplayFormat(QStringLiteral("yyyy"));
    cmdDutyRoster = new QPushButton(QStringLiteral("&Proceed"));
    cmdDutyRoster->setObjectName(QStringLiteral("cmdDutyRoster"));
    cmdDutyRoster->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("&Exit"));
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Without this, Exit would become the default button whenever it has the focus, and Enter
    // would close the dialog.
    cmdExit->setAutoDefault(false);
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblHeading, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Year:")), 1, 0);
    grid->addWidget(TxtDutyDate, 1, 1);
    grid->addWidget(cmdDutyRoster, 2, 1);
    grid->addWidget(cmdExit, 2, 2);
    grid->addWidget(ProgressBar1, 3, 0, 1, 3);
    // The dialog keeps to its layout's size, so it grows by a row when the progress bar is shown.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdDutyRoster, &QPushButton::clicked, this, &frmAutoLeave::cmdDutyRoster_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmAutoLeave::cmdExit_Click);
}

void frmAutoLeave::cmdDutyRoster_Click()
{
    const int year = TxtDutyDate->date().year();
    if (!confirmed(year))
        return;
    // A second run in the same dialog would otherwise start at the first run's last value.
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    try {
        accrueLeave(shell::gcnPayroll(), openingAccrual(year), [this](int percent) {
            ProgressBar1->setValue(percent);
            // The accrual runs in this thread, so waiting events are handled here for the window
            // to be redrawn meanwhile.
            QApplication::processEvents();
        });
    } catch (const std::exception& e) {
        ProgressBar1->hide();
        shell::showError(shell::errorText(e));
        return;
    }
    ui::msgBox(kCompleted, ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
}

void frmAutoLeave::cmdExit_Click()
{
    reject();
}

void openAutoLeave()
{
    // The QPointer turns null if the dialog is destroyed while it is open, for example with its
    // parent; the delete below then does nothing.
    QPointer<frmAutoLeave> w = new frmAutoLeave(shell::frmMdiMain::instance());
    ui::showModal(w);
    delete w.data();
}

void AccrueLeaveForYear()
{
    const int year = QDate::currentDate().year();
    if (!confirmed(year))
        return;
    try {
        // Only this path looks at the outcome; the dialog reports completion whenever nothing is
        // thrown.
        if (accrueLeave(shell::gcnPayroll(), yearlyAccrual(year)) == AccrualOutcome::AlreadyDone) {
            ui::msgBox(QStringLiteral("Accrual Already been Done"), ui::Buttons::Ok, ui::Icon::Information,
                       ui::kPayrollTitle);
            return;
        }
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
        return;
    }
    ui::msgBox(kCompleted, ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
}

}  // namespace attendance
