/*
 * Lets the user pick a past day and sets the back date window from that day to today, then, where
 * the database is not SQL Server, runs ProcessBackDaysOra over the same span. The radio buttons
 * decide whether the paycode boxes show. OK takes one of two branches by gbSqlServer: the server
 * branch fills the shared gstrPaycodeFrom and gstrPaycodeTo and closes the window, while the other
 * leaves it open. Both branches leave their exceptions to cmdOK_Click, which restores the cursor
 * and buttons.
 */
#include "attendance/frm_rtc_back_day_process.h"

#include "attendance/back_date.h"
#include "attendance/day_processing_ora.h"
#include "attendance/window_parts.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/paycode_box.h"
#include "shell/show_request.h"

#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace attendance {
namespace {

const QString kTitle = QStringLiteral("Back Day Processing ");
const QString kFirstCode = QStringLiteral("0000000000");
const QString kLastCode = QStringLiteral("ZZZZZZZZZZ");
// 700 twips down from the top, at 15 twips to a pixel.
constexpr int kTop = 47;

}  // namespace

frmRTCBackDayProcess::frmRTCBackDayProcess(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRTCBackDayProcess"));
    setWindowTitle(kTitle);
    // CustomizeWindowHint with only the title hint leaves the title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lblHeading = named(new QLabel(kTitle), QStringLiteral("lblHeading"));
    const char* captions[] = {"&All", "&Selective"};
    for (int i = 0; i < 2; ++i) {
        OpAll[i] = named(new QRadioButton(QString::fromLatin1(captions[i])), QStringLiteral("OpAll_%1").arg(i));
        connect(OpAll[i], &QRadioButton::clicked, this, [this, i] { OpAll_Click(i); });
    }
    lblPaycode = named(new QLabel(QStringLiteral("Paycode From")), QStringLiteral("lblPaycode"));
    txtPaycode = named(new QLineEdit, QStringLiteral("txtPaycode"));
    txtPaycode->setMaxLength(10);
    lblPaycodeTo = named(new QLabel(QStringLiteral("To")), QStringLiteral("lblPaycodeTo"));
    txtPaycodeTo = named(new QLineEdit, QStringLiteral("txtPaycodeTo"));
    txtPaycodeTo->setMaxLength(10);
    txtPaycodeTo->installEventFilter(this);
    lblProcessDate = named(new QLabel(QStringLiteral("From Date")), QStringLiteral("lblProcessDate"));
    dtpProcessDate = named(new QDateEdit(QDate::currentDate()), QStringLiteral("dtpProcessDate"));
    dtpProcessDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cmdOK = named(new QPushButton(QStringLiteral("&OK")), QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel")), QStringLiteral("cmdCancel"));
    // Keeps OK as the button Enter presses, even while Cancel has the focus.
    cmdCancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblHeading, 0, 0, 1, 4);
    grid->addWidget(OpAll[0], 1, 0);
    grid->addWidget(OpAll[1], 1, 1);
    grid->addWidget(lblPaycode, 2, 0);
    grid->addWidget(txtPaycode, 2, 1);
    grid->addWidget(lblPaycodeTo, 2, 2);
    grid->addWidget(txtPaycodeTo, 2, 3);
    grid->addWidget(lblProcessDate, 3, 0);
    grid->addWidget(dtpProcessDate, 3, 1);
    grid->addWidget(cmdOK, 4, 2);
    grid->addWidget(cmdCancel, 4, 3);
    // The dialog follows its layout's size, so it shrinks and grows as OpAll_Click hides and shows
    // the paycode row.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOK, &QPushButton::clicked, this, &frmRTCBackDayProcess::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRTCBackDayProcess::cmdCancel_Click);

    // setChecked does not emit clicked, so the handler is called by hand to hide the paycode boxes
    // at the start.
    OpAll[0]->setChecked(true);
    OpAll_Click(0);
    move(0, kTop);
}

bool frmRTCBackDayProcess::selective() const
{
    return OpAll[1]->isChecked();
}

void frmRTCBackDayProcess::OpAll_Click(int index)
{
    const bool range = index == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{lblPaycode, txtPaycode, lblPaycodeTo, txtPaycodeTo})
        w->setVisible(range);
    // A click on Selective starts with an empty range, even when it was already chosen.
    if (range) {
        txtPaycode->clear();
        txtPaycodeTo->clear();
    }
}

// Copies From over whatever To held each time To gains the focus, so one employee needs one entry:
// typing 0000000012 and tabbing on gives 0000000012 in both boxes.
void frmRTCBackDayProcess::txtPaycodeTo_GotFocus()
{
    txtPaycodeTo->setText(txtPaycode->text());
}

bool frmRTCBackDayProcess::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPaycodeTo && event->type() == QEvent::FocusIn)
        txtPaycodeTo_GotFocus();
    return QDialog::eventFilter(watched, event);
}

// Tests From before To and stops at the first that fails. The login check comes before the lookup
// in the database, and the message below belongs to the lookup alone.
bool frmRTCBackDayProcess::rangeValid()
{
    for (QLineEdit* box : {txtPaycode, txtPaycodeTo}) {
        if (!shell::paycodeWithinLogin(box))
            return false;
        if (backDatePaycodeValid(shell::gcnPayroll(), box->text()))
            continue;
        ui::msgBox(QStringLiteral("Invalid Paycode"), ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
        box->clear();
        box->setFocus();
        return false;
    }
    return true;
}

void frmRTCBackDayProcess::cmdOK_Click()
{
    shell::Globals& g = shell::g();
    try {
        if (g.gbSqlServer) {
            // A refused range returns before the shared paycodes are written, so the reset at the
            // end is not needed.
            if (selective() && !rangeValid())
                return;
            g.gstrPaycodeFrom = selective() ? txtPaycode->text().trimmed() : kFirstCode;
            g.gstrPaycodeTo = selective() ? txtPaycodeTo->text().trimmed() : kLastCode;
            processOnServer();
        } else {
            processOnTerminalRoad();
        }
    } catch (const std::exception& e) {
        // Undoes what processOnServer may have left behind when it threw: the wait cursor and both
        // disabled buttons. Control then falls through to the reset of the shared paycodes.
        QApplication::restoreOverrideCursor();
        cmdOK->setEnabled(true);
        cmdCancel->setEnabled(true);
        shell::showError(shell::errorText(e));
    }
    // The processing covers every employee whatever the range said.
    g.gstrPaycodeFrom = kFirstCode;
    g.gstrPaycodeTo = kLastCode;
}

void frmRTCBackDayProcess::processOnServer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cmdCancel->setEnabled(false);
    cmdOK->setEnabled(false);
    // Lets the cursor and greyed buttons appear before the blocking call. The buttons must be
    // disabled first, or a click handled here could start a second run.
    QApplication::processEvents();
    setBackDateWindow(dtpProcessDate->date(), QDate::currentDate());
    cmdCancel->setEnabled(true);
    QApplication::restoreOverrideCursor();
    accept();
}

// Hands the same two dates to the window and to the run: with 1 March picked on 10 March, both get
// 1 March and 10 March.
void frmRTCBackDayProcess::processOnTerminalRoad()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setBackDateWindow(dtpProcessDate->date(), QDate::currentDate());
    const DayRun run = ProcessBackDaysOra(shell::gcnPayroll(), dtpProcessDate->date(), QDate::currentDate());
    QApplication::restoreOverrideCursor();
    // The days left unprocessed are said once; the window stays open.
    if (!run.refused.empty())
        shell::showError(kDayProcessingUnavailable);
}

void frmRTCBackDayProcess::cmdCancel_Click()
{
    reject();
}

// A modal window is deleted here once showModal returns; the QPointer turns null if its parent
// destroyed it first, making the delete harmless. A modeless one outlives this call and is freed
// after finished, which both accept and reject emit.
void openBackDayProcess()
{
    QPointer<frmRTCBackDayProcess> w = new frmRTCBackDayProcess(shell::frmMdiMain::instance());
    if (shell::requestedShow().mode == shell::ShowMode::Modal) {
        ui::showModal(w);
        delete w.data();
        return;
    }
    QObject::connect(w, &QDialog::finished, w, &QObject::deleteLater);
    ui::showModeless(w);
}

}  // namespace attendance
