/*
 * Settles one leaver along a fixed path: tabbing from the paycode box checks the employee and
 * fills checked_, APPLY prices the entry through applySettlement, and Ok hands those same figures
 * to storeSettlement. The applied_ group is a snapshot of the figures together with the request,
 * the leave and the Plus setting they were priced on. Changing one of these drops the snapshot and
 * disables Ok, and typing another paycode clears the employee altogether. Form_Load must run
 * between construction and display, since it sets the starting dates and buttons and hides the
 * reimbursement heads not in use.
 */
#include "settlement/frm_full_final.h"

#include "payrun/loan_controls.h"
#include "payrun/salary.h"
#include "platform/ui/messages.h"
#include "platform/ui/month_box.h"
#include "platform/ui/named.h"
#include "platform/ui/number_box.h"
#include "platform/ui/window_host.h"
#include "settlement/gratuity.h"
#include "settlement/leave_encash.h"
#include "shell/connections.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace settlement {

using ui::named;

namespace {

// Six digits before the point and two after, so the largest amount is 999999.99. The net salary,
// which is a plain line edit, is formatted with it too.
constexpr ui::NumberFormat kAmount{6, 2};

// The box is made without a parent; the layout it is added to hands it to the dialog. It starts at
// 0 so that an untouched amount shows as a number.
ui::NumberBox* amountBox(const QString& name, ui::NumberFormat format = kAmount)
{
    auto* box = named(new ui::NumberBox(nullptr, format), name);
    box->setValue(0);
    return box;
}

// The leave's days kept with its list entry, so the text is never read back.
constexpr int kDaysRole = Qt::UserRole;
// The leave's field name, stored beside its days. cmdLeaveShow_Click reads both roles back to
// build leaveSet_.
constexpr int kFieldRole = Qt::UserRole + 1;

}  // namespace

FrmFullFinal::FrmFullFinal(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrmFullFinal");
    setWindowTitle("Full Final Entry Window");
    // Closing destroys the dialog, so it must be created with new and not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    lblHeading = named(new QLabel("Full & Final Entry"), "lblHeading");

    txtPaycodeFrom = named(new QLineEdit, "txtPaycodeFrom");
    // The callback receives the widget the focus is going to, which decides whether the paycode is
    // checked at all.
    new payrun::PaycodeBox(txtPaycodeFrom, 21, [this](QWidget* next) { txtPaycodeFrom_LostFocus(next); });
    txtapplicablefrom = named(new QDateEdit, "txtapplicablefrom");
    txtapplicablefrom->setDisplayFormat("dd/MM/yyyy");
    txtapplicablefrom->setCalendarPopup(true);
    txtPayableMonth = named(new ui::MonthBox, "txtPayableMonth");
    LblEmployeename = named(new QLabel, "LblEmployeename");
    LblDepartment = named(new QLabel, "LblDepartment");
    LblDesignation = named(new QLabel, "LblDesignation");

    auto* top = new QGridLayout;
    top->addWidget(new QLabel("Pay Code No. :"), 0, 0);
    top->addWidget(txtPaycodeFrom, 0, 1);
    top->addWidget(new QLabel("Leaving Date :"), 0, 2);
    top->addWidget(txtapplicablefrom, 0, 3);
    top->addWidget(new QLabel("Payable In the Month of"), 0, 4);
    top->addWidget(txtPayableMonth, 0, 5);
    top->addWidget(new QLabel("Name :"), 1, 0);
    top->addWidget(LblEmployeename, 1, 1);
    top->addWidget(new QLabel("Department :"), 1, 2);
    top->addWidget(LblDepartment, 1, 3);
    top->addWidget(new QLabel("Designation :"), 1, 4);
    top->addWidget(LblDesignation, 1, 5);

    Txtnetpay = named(new QLineEdit, "Txtnetpay");
    txtGratuity = amountBox("txtGratuity");
    txtLeave = amountBox("txtLeave", {5, 2});
    txtLeaveInCash = amountBox("txtLeaveInCash");
    cmdLeaveShow = named(new QPushButton(".."), "cmdLeaveShow");
    lstLeaveBalance = named(new QListWidget, "lstLeaveBalance");
    lstLeaveBalance->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtNoticeMonth = amountBox("txtNoticeMonth", {3, 0});
    txtNoticePay = amountBox("txtNoticePay");
    ChkPlus = named(new QCheckBox("Plus"), "ChkPlus");
    txtLoan = amountBox("txtLoan");
    txtAdvance = amountBox("txtAdvance");
    TxtDeduction = amountBox("TxtDeduction");
    prvMonth = named(new QCheckBox("Previous Month Also"), "prvMonth");
    CmdBonusShow = named(new QPushButton(".."), "CmdBonusShow");
    FrameBonusDuration = named(new QGroupBox, "FrameBonusDuration");
    DtpBonusFrom = named(new ui::MonthBox, "DtpBonusFrom");
    DtpBonusTo = named(new ui::MonthBox, "DtpBonusTo");
    auto* bonusGrid = new QGridLayout(FrameBonusDuration);
    bonusGrid->addWidget(new QLabel("From"), 0, 0);
    bonusGrid->addWidget(DtpBonusFrom, 0, 1);
    bonusGrid->addWidget(new QLabel("To"), 1, 0);
    bonusGrid->addWidget(DtpBonusTo, 1, 1);
    TxtBonus = amountBox("TxtBonus");
    auto* bonusLabel = named(new QLabel("Bonus"), "lblBonus");

    auto* calculated = new QGroupBox("Calculated Amount");
    auto* grid = new QGridLayout(calculated);
    int row = 0;
    // Lays out one captioned row of up to three widgets and moves row on. row is captured by
    // reference because the leave list and the bonus line are placed by hand and must continue the
    // same count.
    auto add = [&](const char* caption, QWidget* first, QWidget* second = nullptr, QWidget* third = nullptr) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
        grid->addWidget(first, row, 1);
        if (second)
            grid->addWidget(second, row, 2);
        if (third)
            grid->addWidget(third, row, 3);
        ++row;
    };
    add("Gratuity", txtGratuity);
    add("Leave for Incash", txtLeave, txtLeaveInCash, cmdLeaveShow);
    grid->addWidget(lstLeaveBalance, row++, 1, 1, 3);
    add("Notice Days", txtNoticeMonth, txtNoticePay, ChkPlus);
    add("Pending Loan", txtLoan);
    add("Pending Advance", txtAdvance);
    add("Other Deduction", TxtDeduction);
    add("Net Salary", Txtnetpay, prvMonth);
    grid->addWidget(bonusLabel, row, 0);
    grid->addWidget(TxtBonus, row, 1);
    grid->addWidget(CmdBonusShow, row, 2);
    grid->addWidget(FrameBonusDuration, row++, 3);

    fraReimbursement = named(new QGroupBox("Reibursment Details"), "fraReimbursement");
    auto* reimb = new QGridLayout(fraReimbursement);
    lblConveyance = named(new QLabel("Conveyance"), "lblConveyance");
    lblMedical = named(new QLabel("Medical"), "lblMedical");
    txtEarningConv = amountBox("txtEarningConv");
    txtEarningMed = amountBox("txtEarningMed");
    reimb->addWidget(lblConveyance, 0, 0);
    reimb->addWidget(txtEarningConv, 0, 1);
    reimb->addWidget(lblMedical, 1, 0);
    reimb->addWidget(txtEarningMed, 1, 1);
    // Six heads go in the first column pair and four in the second, below conveyance and medical.
    // For k = 7 the row is 2 + 1 = 3 and the columns are 2 and 3, and the widgets are named lbl8
    // and txtEarningEarn8.
    for (int k = 0; k < 10; ++k) {
        lbl[k] = named(new QLabel(QStringLiteral("e%1").arg(k + 1)), QStringLiteral("lbl%1").arg(k + 1));
        txtEarningEarn[k] = amountBox(QStringLiteral("txtEarningEarn%1").arg(k + 1));
        reimb->addWidget(lbl[k], 2 + k % 6, (k / 6) * 2);
        reimb->addWidget(txtEarningEarn[k], 2 + k % 6, (k / 6) * 2 + 1);
    }

    cmdAccept = named(new QPushButton("&APPLY Settings"), "cmdAccept");
    cmdOk = named(new QPushButton("&Ok"), "cmdOk");
    cmdcancel = named(new QPushButton("&Cancel"), "cmdcancel");
    lblStored = named(new QLabel, "lblStored");
    lblStored->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblStored, 1);
    for (QPushButton* b : {cmdAccept, cmdOk, cmdcancel}) {
        // Buttons in a Qt dialog are auto-default, which lets Enter in a field press them. Turning
        // it off keeps Enter from pressing APPLY, Ok or Cancel.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* body = new QHBoxLayout;
    body->addWidget(calculated);
    body->addWidget(fraReimbursement);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addLayout(top);
    layout->addLayout(body);
    layout->addLayout(buttons);

    // Each call links only one pair, so previous has to move along with the loop. The leaving date
    // must stay directly after the paycode: txtPaycodeFrom_LostFocus runs its check only when the
    // focus goes there.
    QWidget* previous = txtPaycodeFrom;
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtapplicablefrom, txtPayableMonth, txtGratuity, txtLeave, txtLeaveInCash, txtNoticeMonth, txtNoticePay,
             ChkPlus, txtLoan, txtAdvance, TxtDeduction, Txtnetpay, txtEarningConv, txtEarningMed}) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    for (ui::NumberBox* b : txtEarningEarn) {
        QWidget::setTabOrder(previous, b);
        previous = b;
    }

    // Present but reached from nowhere: the previous month's net salary and
    // the bonus base.
    for (QWidget* w : std::initializer_list<QWidget*>{prvMonth, CmdBonusShow, FrameBonusDuration, TxtBonus, bonusLabel})
        w->hide();

    // Connected last, so the values set while the window is built reach none of these slots.
    connect(cmdAccept, &QPushButton::clicked, this, &FrmFullFinal::cmdAccept_Click);
    connect(cmdOk, &QPushButton::clicked, this, &FrmFullFinal::cmdOk_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &FrmFullFinal::cmdcancel_Click);
    connect(cmdLeaveShow, &QPushButton::clicked, this, &FrmFullFinal::cmdLeaveShow_Click);
    connect(CmdBonusShow, &QPushButton::clicked, this, &FrmFullFinal::CmdBonusShow_Click);
    // textChanged also fires when code changes the text, so clearing the box after a store or a
    // refusal passes through paycodeEdited as well.
    connect(txtPaycodeFrom, &QLineEdit::textChanged, this, &FrmFullFinal::paycodeEdited);
    // Only the entries that APPLY's figures depend on are watched from here on. Other deduction
    // and the reimbursements may change after APPLY, because cmdOk_Click reads them at the moment
    // of storing.
    for (QDateEdit* d : {txtapplicablefrom, txtPayableMonth})
        connect(d, &QDateEdit::dateChanged, this, &FrmFullFinal::entryChanged);
    for (ui::NumberBox* b : {txtLeave, txtNoticeMonth})
        connect(b, &QLineEdit::textChanged, this, &FrmFullFinal::entryChanged);
    for (QCheckBox* c : {ChkPlus, prvMonth})
        connect(c, &QCheckBox::toggled, this, &FrmFullFinal::entryChanged);
}

// Brings the window to its starting state and fits the reimbursement heads to pay_setup. A failed
// read is reported and the window still opens with the heads as they stand by then.
void FrmFullFinal::Form_Load()
{
    const QDate today = QDate::currentDate();
    txtPayableMonth->setDate(QDate(today.year(), today.month(), 1));
    txtapplicablefrom->setDate(today);
    DtpBonusFrom->setDate(today);
    DtpBonusTo->setDate(today);
    // Ok is enabled only by a successful APPLY, and the leave button appears only once a paycode
    // has passed the check.
    cmdOk->setEnabled(false);
    cmdAccept->setEnabled(true);
    cmdLeaveShow->hide();
    lstLeaveBalance->hide();
    try {
        const auto setup = shell::gcnPayroll().queryRow("SELECT * FROM pay_setup");
        if (setup) {
            // One character per head, where 1 means reimbursed: the first is conveyance, the
            // second medical, the third to twelfth the ten named heads. With "1010" conveyance
            // shows, medical is hidden, the third character names lbl[0] from VIES_1 and the
            // fourth blanks lbl[1]. The limit of 12 keeps p - 3 inside the ten labels.
            const QString mask = setup->text("REIMBREL").trimmed();
            for (int p = 1; p <= std::min<int>(mask.size(), 12); ++p) {
                const bool reimbursed = mask[p - 1] == u'1';
                if (p == 1) {
                    lblConveyance->setVisible(reimbursed);
                    txtEarningConv->setVisible(reimbursed);
                } else if (p == 2) {
                    lblMedical->setVisible(reimbursed);
                    txtEarningMed->setVisible(reimbursed);
                } else {
                    QLabel* label = lbl[p - 3];
                    label->setText(reimbursed ? setup->text(QStringLiteral("VIES_%1").arg(p - 2)) : QString());
                    label->setVisible(reimbursed);
                }
            }
        }
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
    // Runs after the labels are set because it goes by their text. That hides the box both for a
    // head that is not reimbursed and for a reimbursed one whose name in the setup is blank.
    for (int k = 0; k < 10; ++k)
        if (lbl[k]->text().trimmed().isEmpty())
            txtEarningEarn[k]->hide();
    if (auto* main = shell::frmMdiMain::instance()) {
        // A dialog that was never shown has no laid-out size yet, and the vertical centring below
        // needs the real height().
        adjustSize();
        move(main->Picture3 ? main->Picture3->width() : 0, (main->height() - height()) / 2);
    }
}

// The typed code without surrounding blanks. Comparisons with checked_ and declined_ ignore case,
// so "ab12" and "AB12" count as the same employee.
QString FrmFullFinal::paycode() const
{
    return txtPaycodeFrom->text().trimmed();
}

// Checks in a set order: the login, an existing settlement, the pay master row, then the names to
// show. checked_ is set only after the first three have passed, and it is what APPLY relies on.
void FrmFullFinal::txtPaycodeFrom_LostFocus(QWidget* next)
{
    // Only tabbing on to the leaving date checks the paycode.
    if (next != txtapplicablefrom)
        return;
    const QString code = paycode();
    db::Connection& conn = shell::gcnPayroll();
    try {
        // An employee outside the login is neither shown nor undone.
        if (!shell::paycodeWithinLogin(txtPaycodeFrom)) {
            cmdAccept->setEnabled(false);
            cmdLeaveShow->hide();
            checked_.clear();
            forgetApplied();
            return;
        }
        // A settlement already stored has to go before the employee can be settled again. It is
        // undone as soon as the operator agrees, not when the new one is stored.
        if (hasSettlement(conn, code)) {
            bool yes = true;
            shell::AskConfirmation("Already Exist, are you sure to delete this record ? ", "Confirm", yes);
            // Declining leaves both the settlement and the typed paycode in place. declined_ makes
            // APPLY answer that the employee is already settled, and it is cleared only when a
            // paycode passes the whole check.
            if (!yes) {
                declined_ = code;
                return;
            }
            undoSettlement(conn, code);
        }
        if (!conn.exists("SELECT 1 FROM " + payrun::PayBook::current().payMaster + " WHERE PAYCODE = ?", {code})) {
            cmdAccept->setEnabled(false);
            checked_.clear();
            ui::msgBox("Paycode not be valid", ui::Buttons::Ok, ui::Icon::Information);
            txtPaycodeFrom->clear();
            txtPaycodeFrom->setFocus();
            return;
        }
        declined_.clear();
        cmdAccept->setEnabled(true);
        cmdLeaveShow->show();
        // A new employee starts with no leave chosen and nothing applied.
        if (checked_.compare(code, Qt::CaseInsensitive) != 0) {
            leaveSet_.clear();
            applied_.reset();
            cmdOk->setEnabled(false);
        }
        // Assigned after the comparison above, which needs the previously checked code. Tabbing
        // out again with the same paycode therefore keeps the leave chosen and the figures
        // applied.
        checked_ = code;
        // The join is an inner one: an employee whose department code has no department row yields
        // nothing here. The labels then stay as they are, but the paycode still counts as checked.
        if (const auto r = conn.queryRow("SELECT E.EMPNAME, D.DEPARTMENTNAME, E.DESIGNATION FROM tblEmployee E"
                                         " JOIN tblDepartment D ON D.DEPARTMENTCODE = E.DEPARTMENTCODE"
                                         " WHERE E.PAYCODE = ?",
                                         {code})) {
            LblEmployeename->setText(r->text(0).trimmed());
            LblDepartment->setText(r->text(1).trimmed());
            LblDesignation->setText(r->text(2).trimmed());
        }
    } catch (const payrun::SalaryFormulaError& e) {
        // The undo prices the leaving month again: its formula fault is told
        // as every pay run tells it.
        ui::msgBox(e.boxText(), ui::Buttons::Ok, ui::Icon::Critical);
    } catch (const std::exception& e) {
        ui::msgBox(shell::errorText(e));
    }
}

// Built from checked_ rather than the box text, so only a paycode that passed the check is priced.
// Empty number boxes count as 0.
SettlementRequest FrmFullFinal::request() const
{
    SettlementRequest q;
    q.paycode = checked_;
    q.leavingDate = txtapplicablefrom->date();
    q.payableMonth = txtPayableMonth->date();
    q.leaveDays = txtLeave->value().value_or(0);
    q.noticeDays = txtNoticeMonth->value().value_or(0);
    q.previousMonth = prvMonth->isChecked();
    return q;
}

// Compares values instead of dropping the figures on every signal, because text can change without
// changing the entry: leave days going from "5" to "5.0" keep the figures. With nothing applied
// there is nothing to compare and it returns at once.
void FrmFullFinal::entryChanged()
{
    if (!applied_)
        return;
    const SettlementRequest now = request();
    const SettlementRequest& then = appliedRequest_;
    // Days must match exactly and in the same order. leaveSet_ is filled in list order, so the
    // same ticks on the same balances give equal sets, and the four-iterator form of equal handles
    // sets of different length.
    const auto sameLeave = [](const std::vector<LeaveDays>& a, const std::vector<LeaveDays>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const LeaveDays& x, const LeaveDays& y) {
            return x.field == y.field && x.days == y.days;
        });
    };
    // Turns year and month into one running number, so the day is ignored. December 2024 gives
    // 24300 and January 2025 gives 24301.
    const auto month = [](const QDate& d) { return d.year() * 12 + d.month(); };
    if (now.leavingDate != then.leavingDate || month(now.payableMonth) != month(then.payableMonth) ||
        now.leaveDays != then.leaveDays || now.noticeDays != then.noticeDays ||
        now.previousMonth != then.previousMonth || ChkPlus->isChecked() != appliedPlus_ ||
        !sameLeave(leaveSet_, appliedLeave_))
        forgetApplied();
}

// Drops the figures and closes Ok together. The other applied members keep old values, which does
// no harm as they are read only while applied_ is set; the amounts on screen stay too.
void FrmFullFinal::forgetApplied()
{
    applied_.reset();
    cmdOk->setEnabled(false);
}

// Prices the entry and, on success, takes the snapshot that Ok will store. Each early return
// leaves Ok disabled, because the old figures are dropped first.
void FrmFullFinal::cmdAccept_Click()
{
    // Whatever this APPLY ends in, the figures of an earlier one no longer
    // stand for the entry.
    forgetApplied();
    // Tested before checked_, since a declined paycode never became the checked one and would
    // otherwise be reported as invalid.
    if (!declined_.isEmpty() && declined_.compare(paycode(), Qt::CaseInsensitive) == 0) {
        ui::msgBox(kAlreadySettled, ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    // Only the employee whose paycode passed the check is settled.
    if (checked_.isEmpty() || checked_.compare(paycode(), Qt::CaseInsensitive) != 0) {
        // Also reached when the operator goes from the paycode to something other than the leaving
        // date, as the check has not run then. The focus goes back so that tabbing on can start
        // it.
        ui::msgBox("Paycode not be valid", ui::Buttons::Ok, ui::Icon::Information);
        txtPaycodeFrom->setFocus();
        return;
    }
    // Taken once and kept as appliedRequest_ on success, so the figures and the entry they are
    // stored with cannot differ.
    const SettlementRequest q = request();
    ApplyOutcome out;
    try {
        out = applySettlement(shell::gcnPayroll(), payrun::PayBook::current(), q);
    } catch (const payrun::SalaryFormulaError& e) {
        ui::msgBox(e.boxText(), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
        return;
    }
    // A refusal may carry an empty text; pricing then ends without a message and without figures.
    if (out.refusal) {
        if (!out.refusal->isEmpty())
            ui::msgBox(*out.refusal, ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    // A notice, not a refusal: the figures are still shown and can be stored.
    if (out.noDateOfJoining)
        ui::msgBox(kNoDateOfJoining + *out.noDateOfJoining, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
    const SettlementFigures& f = out.figures;
    txtGratuity->setValue(f.gratuityAmount);
    txtLeaveInCash->setValue(f.leaveInCash);
    txtNoticePay->setValue(f.noticePay);
    txtAdvance->setValue(f.advance);
    txtLoan->setValue(f.loan);
    Txtnetpay->setText(ui::numberForm(f.netSalary, kAmount));
    // Ok stores this copy, not the text of the boxes, so typing over a calculated amount does not
    // change what is stored.
    applied_ = f;
    appliedRequest_ = q;
    appliedLeave_ = leaveSet_;
    appliedPlus_ = ChkPlus->isChecked();
    cmdOk->setEnabled(true);
}

// Joins the snapshot from APPLY with the amounts read now, stores them, and clears the window for
// the next leaver. Nothing is cleared unless the store succeeded.
void FrmFullFinal::cmdOk_Click()
{
    if (!applied_ || checked_.compare(paycode(), Qt::CaseInsensitive) != 0)
        return;
    // Days typed with no leave chosen in the list are paid as APPLY priced
    // them; leave chosen in the list is booked by kind, so its days must be
    // the days APPLY priced.
    if (!appliedLeave_.empty() && std::fabs(appliedRequest_.leaveDays - totalDays(appliedLeave_)) > 0.001) {
        // With 10.5 days ticked in the list and 12 typed before APPLY, the difference of 1.5 is
        // refused. The tolerance of 0.001 only absorbs rounding in the sum of fractional balances.
        ui::msgBox(kLeaveDiffers, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
        txtLeave->setFocus();
        return;
    }
    SettlementEntry e;
    e.request = appliedRequest_;
    e.figures = *applied_;
    e.leaveSet = appliedLeave_;
    e.plus = appliedPlus_;
    // These amounts are not part of the request APPLY prices, so their latest values are taken
    // here.
    e.otherDeduction = TxtDeduction->value().value_or(0);
    e.conv = txtEarningConv->value().value_or(0);
    e.med = txtEarningMed->value().value_or(0);
    for (int k = 0; k < 10; ++k)
        e.earn[k] = txtEarningEarn[k]->value().value_or(0);
    try {
        if (const auto refusal = storeSettlement(shell::gcnPayroll(), payrun::PayBook::current(), e)) {
            // What APPLY showed no longer holds: it must be priced again.
            forgetApplied();
            ui::msgBox(*refusal, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
            return;
        }
    } catch (const payrun::SalaryFormulaError& ex) {
        // After an error the figures stay applied, so Ok can be pressed again without a new APPLY.
        // Only a refusal drops them.
        ui::msgBox(ex.boxText(), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    } catch (const std::exception& ex) {
        shell::showError(shell::errorText(ex));
        return;
    }
    // f refers into applied_, and the text also uses checked_ and the name label. All three are
    // emptied by the clearing below, so the message has to be finished first.
    const SettlementFigures& f = *applied_;
    const auto amount = [](double v) { return QString::number(v, 'f', 2); };
    // The first arg() call fills %1 to %9 in one go and the second fills %10.
    const QString stored =
        QStringLiteral(
            "Stored the full and final settlement of %1 %2, leaving on %3: net salary %4, gratuity %5, leave in cash "
            "%6, notice pay %7 %8, loan %9 and advance %10 recovered.")
            .arg(checked_, LblEmployeename->text(), e.request.leavingDate.toString(QStringLiteral("dd/MM/yyyy")),
                 amount(f.netSalary), amount(f.gratuityAmount), amount(f.leaveInCash), amount(f.noticePay),
                 e.plus ? QStringLiteral("paid") : QStringLiteral("recovered"), amount(f.loan))
            .arg(amount(f.advance));
    // The window is clear for the next leaver.
    txtPaycodeFrom->clear();
    clearEmployee();
    // APPLY stays closed until another paycode passes the check.
    cmdAccept->setEnabled(false);
    lblStored->setText(stored);
    txtPaycodeFrom->setFocus();
}

// An empty box leaves lblStored alone, so the clearing after a store does not wipe its message;
// the first character typed does. Before a paycode has been checked there is no employee to clear,
// and a change of letter case alone does not count as another one.
void FrmFullFinal::paycodeEdited()
{
    if (!paycode().isEmpty())
        lblStored->clear();
    if (!checked_.isEmpty() && checked_.compare(paycode(), Qt::CaseInsensitive) != 0)
        clearEmployee();
}

// The figures are forgotten before the amounts are reset, so the change signals of the boxes find
// nothing applied and entryChanged returns at once.
void FrmFullFinal::clearEmployee()
{
    checked_.clear();
    leaveSet_.clear();
    forgetApplied();
    resetAmounts();
    for (QLabel* l : {LblEmployeename, LblDepartment, LblDesignation})
        l->clear();
    lstLeaveBalance->clear();
    lstLeaveBalance->hide();
    cmdLeaveShow->hide();
}

// The leaving date, the payable month and Plus are left alone and carry over to the next leaver.
void FrmFullFinal::resetAmounts()
{
    for (ui::NumberBox* b : {txtGratuity, txtLeaveInCash, txtNoticePay, txtAdvance, txtLoan, txtEarningConv,
                             txtEarningMed, TxtDeduction, txtLeave, txtNoticeMonth})
        b->setValue(0);
    for (ui::NumberBox* b : txtEarningEarn)
        b->setValue(0);
    Txtnetpay->setText(ui::numberForm(0, kAmount));
}

void FrmFullFinal::cmdcancel_Click()
{
    close();
}

// Works as a toggle: the first click fills and opens the list, the second takes over the ticked
// entries and closes it. Nothing reaches leaveSet_ until that second click.
void FrmFullFinal::cmdLeaveShow_Click()
{
    if (lstLeaveBalance->isHidden()) {
        std::optional<std::vector<LeaveBalance>> balances;
        try {
            if (!shell::paycodeWithinLogin(txtPaycodeFrom, shell::RefusedPaycode::Kept))
                return;
            // The balances are those of the leaving date's year, not of the current or the payable
            // one.
            balances = leaveBalances(shell::gcnPayroll(), paycode(), txtapplicablefrom->date().year());
        } catch (const std::exception& e) {
            shell::showError(shell::errorText(e));
            return;
        }
        if (!balances) {
            ui::msgBox("No Leave Found.", ui::Buttons::Ok, ui::Icon::Critical, "Nil Balance");
            return;
        }
        lstLeaveBalance->clear();
        for (const LeaveBalance& b : *balances) {
            // Creating the item with the list as parent adds it and gives the list ownership. Qt
            // draws the check box only once a check state is set, so the Unchecked call below is
            // needed.
            auto* item = new QListWidgetItem(balanceEntry(b), lstLeaveBalance);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            item->setData(kDaysRole, b.balance);
            item->setData(kFieldRole, b.field);
        }
        lstLeaveBalance->show();
        return;
    }
    // The set is rebuilt from scratch, and a ticked kind counts with its whole balance. Ticking 4
    // and 6.5 days puts 10.5 into the leave box; ticking none leaves the set empty and the box at
    // 0.
    leaveSet_.clear();
    for (int i = 0; i < lstLeaveBalance->count(); ++i) {
        const QListWidgetItem* item = lstLeaveBalance->item(i);
        if (item->checkState() == Qt::Checked)
            leaveSet_.push_back({item->data(kFieldRole).toString(), item->data(kDaysRole).toDouble()});
    }
    txtLeave->setValue(totalDays(leaveSet_));
    // Clearing the list deletes its items, so their data must have been copied into leaveSet_
    // before this.
    lstLeaveBalance->clear();
    lstLeaveBalance->hide();
    // Called directly because the text may not change: swapping one kind of 5 days for another of
    // 5 leaves the box as it was, yet the figures must be dropped.
    entryChanged();
}

// A toggle like the leave list: the first click opens the period, the second works out the base
// for it and closes the period again, even after an error. A paycode refused by the login check
// leaves it open.
void FrmFullFinal::CmdBonusShow_Click()
{
    if (FrameBonusDuration->isHidden()) {
        FrameBonusDuration->show();
        return;
    }
    try {
        if (!shell::paycodeWithinLogin(txtPaycodeFrom, shell::RefusedPaycode::Kept))
            return;
        TxtBonus->setValue(bonusBase(shell::gcnPayroll(), payrun::PayBook::current(), paycode(), DtpBonusFrom->date(),
                                     DtpBonusTo->date()));
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
    FrameBonusDuration->hide();
}

void openFullFinal()
{
    // The window deletes itself on closing, so no pointer is kept here.
    auto* window = new FrmFullFinal(shell::frmMdiMain::instance());
    window->Form_Load();
    ui::showModal(window);
}

}  // namespace settlement
