/*
 * Lets the operator tick which of ten earning or deduction heads to zero and passes their numbers
 * to clearHeads. One base window does the work for both kinds, with kind_ choosing the names, the
 * question and the messages, and the two derived windows add little more than titles. An opener
 * creates the window, calls Form_Load for the names and shows it only if that succeeded. The Clear
 * button then confirms, clears and closes, while a failed clearing leaves the window open with its
 * ticks.
 */
#include "paysetup/frm_head_clearing.h"

#include "platform/ui/messages.h"
#include "platform/ui/month_box.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/login_filters.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace paysetup {

ClearHeadsWindow::ClearHeadsWindow(HeadKind kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    // Once shown, the window frees itself on closing, so the code that opened it must not use or
    // delete the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* heads = new QGroupBox(this);
    auto* grid = new QGridLayout(heads);
    // Two columns of five, each under the caption "Description".
    for (int side = 0; side < 2; ++side)
        grid->addWidget(new QLabel(QStringLiteral("Description"), heads), 0, side * 3 + 1);
    // Index i is head i + 1: i = 7 is head 8, in row 1 + 7 % 5 = 3 and from column (7 / 5) * 3 =
    // 3, so its number, name and tick take columns 3, 4 and 5.
    for (int i = 0; i < 10; ++i) {
        const int row = 1 + i % 5;
        const int col = (i / 5) * 3;
        grid->addWidget(new QLabel(QString::number(i + 1), heads), row, col);
        txtDed[static_cast<std::size_t>(i)] = new QLineEdit(heads);
        txtDed[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("txtDed%1").arg(i + 1));
        txtDed[static_cast<std::size_t>(i)]->setEnabled(false);
        grid->addWidget(txtDed[static_cast<std::size_t>(i)], row, col + 1);
        Check[static_cast<std::size_t>(i)] = new QCheckBox(heads);
        Check[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        grid->addWidget(Check[static_cast<std::size_t>(i)], row, col + 2);
    }
    DTPicker1 = new ui::MonthBox(this);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setDisplayFormat(QStringLiteral("MM/yyyy"));
    cmdOK = new QPushButton(QStringLiteral("Clear"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    CmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));

    auto* month = new QHBoxLayout;
    month->addWidget(new QLabel(QStringLiteral("Process Month"), this));
    month->addWidget(DTPicker1);
    month->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(CmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heads);
    layout->addLayout(month);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &ClearHeadsWindow::cmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &ClearHeadsWindow::CmdCancel_Click);
}

bool ClearHeadsWindow::Form_Load()
{
    // Shown only: clearing works on the rates, whatever month is shown.
    DTPicker1->setDate(QDate::currentDate().addMonths(-1));
    // Without the setup's names every head would be ticked blind: the
    // window does not open without them.
    return shell::lookedUp([this] {
        const auto names = headNames(shell::gcnPayroll(), kind_);
        for (int i = 0; i < 10; ++i)
            txtDed[static_cast<std::size_t>(i)]->setText(names[static_cast<std::size_t>(i)]);
    });
}

// Nothing is touched until the operator answers Yes; otherwise the window and its ticks stay as
// they were.
void ClearHeadsWindow::cmdOK_Click()
{
    const bool earning = kind_ == HeadKind::Earning;
    if (ui::msgBox(earning ? kClearEarningQuestion : kClearDeductionQuestion, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // Heads go out by number, not by index: ticks in Check[0] and Check[2] give {1, 3}. With no
    // tick the list is empty and the call is made all the same.
    std::vector<int> heads;
    for (int i = 0; i < 10; ++i)
        if (Check[static_cast<std::size_t>(i)]->isChecked())
            heads.push_back(i + 1);
    try {
        clearHeads(shell::gcnPayroll(), kind_, heads, shell::loginEmployeeColumns());
    } catch (const std::exception& e) {
        // Nothing was cleared; the operator's choice stays for another try.
        shell::undoneBox(earning ? "Clearing the earning heads" : "Clearing the deduction heads", e);
        return;
    }
    // Only the deduction window reports success; the earning window just closes.
    if (!earning)
        ui::msgBox(kDeductionCleared);
    close();
}

void ClearHeadsWindow::CmdCancel_Click()
{
    close();
}

frmClearEarning::frmClearEarning(QWidget* parent) : ClearHeadsWindow(HeadKind::Earning, parent)
{
    setObjectName(QStringLiteral("frmClearEarning"));
    setWindowTitle(QStringLiteral("Clear Earning"));
}

frmClearDeduction::frmClearDeduction(QWidget* parent) : ClearHeadsWindow(HeadKind::Deduction, parent)
{
    setObjectName(QStringLiteral("frmClearDeduction"));
    setWindowTitle(QStringLiteral("Clear Deduction"));
    lblTitle = new QLabel(QStringLiteral("Employee Master"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // The cast holds because the base constructor, which has already run, gives the window a
    // QVBoxLayout. Position 0 puts the label above the heads.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, lblTitle);
}

namespace {

// A window that failed to load was never shown or closed, so WA_DeleteOnClose does not free it and
// it is deleted here.
void openClearing(ClearHeadsWindow* window)
{
    if (!window->Form_Load()) {
        delete window;
        return;
    }
    ui::showModal(window);
}

}  // namespace

void openClearEarning()
{
    openClearing(new frmClearEarning(shell::frmMdiMain::instance()));
}

void openClearDeduction()
{
    openClearing(new frmClearDeduction(shell::frmMdiMain::instance()));
}

}  // namespace paysetup
