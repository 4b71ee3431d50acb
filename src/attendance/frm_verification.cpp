/*
 * Asks for a month and has reverifyAttendance work through it for the employee columns the login
 * gives. The window closes only when that call succeeds; an exception is shown and leaves the
 * window open with the chosen month still in place.
 */
#include "attendance/frm_verification.h"

#include "attendance/off_day_rules.h"
#include "attendance/window_parts.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/login_filters.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace attendance {

frmVerification::frmVerification(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVerification"));
    setWindowTitle(QStringLiteral("Verification"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblProcDate =
        named(new QLabel(QStringLiteral("Processing Month and Year (MMYYYY)")), QStringLiteral("lblProcDate"));
    dtpProcDate = named(new QDateEdit(QDate::currentDate()), QStringLiteral("dtpProcDate"));
    // Only month and year are shown, but the box still holds a full date: opened on 15 June 2024
    // it reads 062024 and its date() is 15 June.
    dtpProcDate->setDisplayFormat(QStringLiteral("MMyyyy"));
    cmdOk = named(new QPushButton(QStringLiteral("&OK")), QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel")), QStringLiteral("cmdCancel"));
    // Enter goes on pressing OK even when Cancel has the focus.
    cmdCancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblProcDate, 0, 0);
    grid->addWidget(dtpProcDate, 0, 1);
    grid->addWidget(cmdOk, 1, 0);
    grid->addWidget(cmdCancel, 1, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOk, &QPushButton::clicked, this, &frmVerification::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmVerification::cmdCancel_Click);
}

void frmVerification::cmdOk_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        reverifyAttendance(shell::gcnPayroll(), dtpProcDate->date(), shell::loginEmployeeColumns());
    } catch (const std::exception& e) {
        // Each way out must restore the cursor once, since override cursors stack; here it comes
        // before the error box, so that is not shown under the wait cursor.
        QApplication::restoreOverrideCursor();
        // Nothing was kept: the operator may pick the month again.
        shell::showError(shell::errorText(e));
        return;
    }
    QApplication::restoreOverrideCursor();
    accept();
}

void frmVerification::cmdCancel_Click()
{
    reject();
}

void openVerification()
{
    QPointer<frmVerification> w = new frmVerification(shell::frmMdiMain::instance());
    // The dialog is freed here after it closes, and the QPointer guards against its parent having
    // deleted it meanwhile.
    ui::showModal(w);
    delete w.data();
}

}  // namespace attendance
