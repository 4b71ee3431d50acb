/*
 * Books leave paid out in cash for one employee and one year. The paycode and year boxes lead into
 * yearStep, which offers to undo an encashment already stored or else shows the ledger balances;
 * OK passes the typed days through Validate to storeEncashment. Form_Load reads setup_ and kinds_,
 * which decide the leave boxes in use, and must succeed before the window is shown. shownPaycode_
 * and shownYear_ tell whose balances are on screen, and OK stores only while they match the typed
 * entry. inStep_ and closing_ keep focus changes made by the code itself from starting another
 * lookup.
 */
#include "settlement/frm_leave_encash.h"

#include "payrun/loan_controls.h"
#include "payrun/schema.h"
#include "platform/ui/messages.h"
#include "platform/ui/month_box.h"
#include "platform/ui/named.h"
#include "platform/ui/number_box.h"
#include "platform/ui/text_fit.h"
#include "platform/ui/today.h"
#include "platform/ui/window_host.h"
#include "settlement/leave_encash.h"
#include "shell/connections.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace settlement {

using ui::named;

namespace {

void box112(const QString& text)
{
    ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
}

void information(const QString& text)
{
    ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Information);
}

// Moves a date to the first of its month, 17/03 to 01/03, so the payable month that is stored does
// not depend on the day the box holds.
QDate firstOfMonth(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

// Created on first use and shared by every window of this class, so a replacement set through
// setToday outlives a single window.
ui::Today& todaySource()
{
    static ui::Today today;
    return today;
}

}  // namespace

// An open window notices the change at its next restart(), where the date is read afresh.
void frmLeaveEncash::setToday(std::function<QDate()> today)
{
    todaySource().set(std::move(today));
}

frmLeaveEncash::frmLeaveEncash(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmLeaveEncash");
    setWindowTitle("Leave Encash Entry");
    setAttribute(Qt::WA_DeleteOnClose);
    lblHeading = named(new QLabel("Leave Encash  Entry "), "lblHeading");
    txtPaycodeFrom = named(new QLineEdit, "txtPaycodeFrom");
    new payrun::PaycodeBox(txtPaycodeFrom, 20, [this](QWidget* next) { txtPaycodeFrom_LostFocus(next); });
    txtOnlyYear = named(new QLineEdit, "txtOnlyYear");
    txtOnlyYear->setMaxLength(4);
    // The year box has no callback like the paycode box; eventFilter sees its loss of focus
    // instead.
    txtOnlyYear->installEventFilter(this);
    txtPayableMonth = named(new ui::MonthBox, "txtPayableMonth");

    auto* top = new QGridLayout;
    top->addWidget(new QLabel("Pay Code No."), 0, 0);
    top->addWidget(new QLabel("For Year"), 0, 1);
    top->addWidget(new QLabel("Payable In the Month of"), 0, 2);
    top->addWidget(txtPaycodeFrom, 1, 0);
    top->addWidget(txtOnlyYear, 1, 1);
    top->addWidget(txtPayableMonth, 1, 2);

    auto* employee = new QGridLayout;
    int row = 0;
    // Each entry carries the address of a label member, so the loop can create the label and store
    // it there. Rows fill downwards in threes: the fifth, Department, has row 4 and lands in grid
    // row 1, columns 2 and 3.
    for (auto [label, name, caption] : {std::tuple{&txtEmpName, "txtEmpName", "Name"},
                                        {&txtCardNo, "txtCardNo", "Card No."},
                                        {&txtDesig, "txtDesig", "Designation"},
                                        {&txtCompany, "txtCompany", "Company"},
                                        {&txtDepartment, "txtDepartment", "Department"},
                                        {&txtCatagory, "txtCatagory", "Catagory"}}) {
        *label = named(new QLabel, QString::fromLatin1(name));
        employee->addWidget(new QLabel(QString::fromLatin1(caption)), row % 3, (row / 3) * 2);
        employee->addWidget(*label, row % 3, (row / 3) * 2 + 1);
        ++row;
    }

    frmLeaveAccural = named(new QGroupBox, "frmLeaveAccural");
    auto* leave = new QGridLayout(frmLeaveAccural);
    for (int side = 0; side < 2; ++side) {
        leave->addWidget(new QLabel("Leave Description"), 0, side * 3);
        leave->addWidget(new QLabel("Balance"), 0, side * 3 + 1);
        leave->addWidget(new QLabel("Encash"), 0, side * 3 + 2);
    }
    // Two halves in one array: 0 to 19 hold the balances and 20 to 39 the days to encash. The
    // boxes k and k + 20 belong to the same leave kind.
    for (int k = 0; k < 40; ++k) {
        mLeaveAccrual[k] = named(new ui::NumberBox(nullptr, {3, 2}), QStringLiteral("mLeaveAccrual_%1").arg(k));
        mLeaveAccrual[k]->hide();
        mLeaveAccrual[k]->installEventFilter(this);
        // "999.99" shown whole, however narrow the grid's columns.
        ui::widenFor(mLeaveAccrual[k], 6, true);
    }
    for (int k = 0; k < 20; ++k) {
        lblLeaveAccured[k] = named(new QLabel, QStringLiteral("lblLeaveAccured_%1").arg(k));
        lblLeaveAccured[k]->hide();
        // Ten kinds per side, below the heading row. For k = 13 the row is 4 and the label,
        // balance and encash boxes take columns 3, 4 and 5.
        const int r = 1 + k % 10, c = (k / 10) * 3;
        leave->addWidget(lblLeaveAccured[k], r, c);
        leave->addWidget(mLeaveAccrual[k], r, c + 1);
        leave->addWidget(mLeaveAccrual[k + 20], r, c + 2);
        // A balance is shown, not typed.
        mLeaveAccrual[k]->setReadOnly(true);
    }

    cmdOk = named(new QPushButton("O&K"), "cmdOk");
    // Enter in a field presses this button, so cmdOk_Click must cope with a paycode or year that
    // was not looked up yet.
    cmdOk->setDefault(true);
    cmdcancel = named(new QPushButton("&Close"), "cmdcancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdcancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addLayout(top);
    layout->addLayout(employee);
    layout->addWidget(frmLeaveAccural);
    layout->addLayout(buttons);

    QWidget::setTabOrder(txtPaycodeFrom, txtOnlyYear);
    QWidget::setTabOrder(txtOnlyYear, txtPayableMonth);
    QWidget* previous = txtPayableMonth;
    for (ui::NumberBox* b : mLeaveAccrual) {
        QWidget::setTabOrder(previous, b);
        previous = b;
    }
    connect(cmdOk, &QPushButton::clicked, this, &frmLeaveEncash::cmdOk_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &frmLeaveEncash::cmdcancel_Click);
}

// False means the window must not be shown: the setup could not be read, the leave master is
// empty, or no leave is set for encashment. The last two are tested independently, so both
// messages can appear.
bool frmLeaveEncash::Form_Load()
{
    db::Connection& conn = shell::gcnPayroll();
    try {
        setup_ = readLeaveSetup(conn);
        kinds_ = leaveKinds(conn);
    } catch (const std::exception& e) {
        ui::msgBox(shell::errorText(e), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        return false;
    }
    bool open = true;
    if (kinds_.empty()) {
        information("No leaves entered in the master ");
        open = false;
    }
    if (setup_.lvField.trimmed().isEmpty()) {
        information("No leaves for Encash");
        open = false;
    }
    restart();
    return open;
}

// Used when the window opens and again after each successful store. The date is read each time, so
// the year and month follow the current day.
void frmLeaveEncash::restart()
{
    txtPaycodeFrom->clear();
    const QDate today = todaySource()();
    txtOnlyYear->setText(QString::number(today.year()));
    txtPayableMonth->setDate(firstOfMonth(today));
    hideLeave();
    txtPaycodeFrom->setFocus();
}

// Forgets whose balances were shown along with hiding them. If the two came apart, OK could store
// days against boxes that are no longer on screen.
void frmLeaveEncash::hideLeave()
{
    shownPaycode_.clear();
    shownYear_ = 0;
    for (int k = 0; k < 20; ++k) {
        lblLeaveAccured[k]->hide();
        mLeaveAccrual[k]->hide();
        mLeaveAccrual[k + 20]->hide();
    }
}

bool frmLeaveEncash::eventFilter(QObject* watched, QEvent* event)
{
    // The focus moved by a step's own message or focus call is not the
    // operator leaving the year.
    if (watched == txtOnlyYear && event->type() == QEvent::FocusOut && !closing_ && !inStep_)
        txtOnlyYear_LostFocus();
    // Days typed into a leave box replace what it held, however it was
    // entered; queued, so that a click's own cursor does not undo it.
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<ui::NumberBox*>(watched);
            box && std::find(mLeaveAccrual.begin(), mLeaveAccrual.end(), box) != mLeaveAccrual.end())
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    // The events are only watched here; the base class decides about passing them on.
    return QDialog::eventFilter(watched, event);
}

void frmLeaveEncash::txtPaycodeFrom_LostFocus(QWidget* next)
{
    if (inStep_)
        return;
    // Message boxes and setFocus calls inside the step move the focus and would start it again.
    // The rollback lifts the guard on each way out.
    QScopedValueRollback stepping(inStep_, true);
    // Only moving on to the year or the month looks the employee up.
    if (closing_ || !(next == txtOnlyYear || next == txtPayableMonth || next == txtPaycodeFrom))
        return;
    if (txtPaycodeFrom->text().trimmed().isEmpty()) {
        box112("PayCode From value required");
        txtPaycodeFrom->setFocus();
        return;
    }
    yearStep();
}

// Looks the entry up again when the operator leaves the year box with a paycode typed, unless its
// balances are already on screen.
void frmLeaveEncash::txtOnlyYear_LostFocus()
{
    if (closing_ || !isVisible() || txtPaycodeFrom->text().trimmed().isEmpty())
        return;
    // By now this names the widget taking the focus. yearStep may run message boxes, and a
    // QPointer becomes null if the widget is destroyed meanwhile.
    QPointer<QWidget> next = focusWidget();
    // Clicking Close means giving up the entry, so the year is not checked and no message gets in
    // the way.
    if (next && next == cmdcancel)
        return;
    // Looking up the balances shown again would hide the box the operator is
    // moving to, and with it the focus and the days typed next.
    if (showsTypedEntry())
        return;
    // The step hides and shows the leave boxes: the box clicked gets the
    // focus back.
    if (yearStep() && next && next->isVisible() && next->isEnabled() && focusWidget() != next)
        next->setFocus(Qt::OtherFocusReason);
}

// False while nothing is shown, because hideLeave empties shownPaycode_. The paycode is compared
// without regard to case and the year as a number.
bool frmLeaveEncash::showsTypedEntry() const
{
    return !shownPaycode_.isEmpty() &&
           shownPaycode_.compare(txtPaycodeFrom->text().trimmed(), Qt::CaseInsensitive) == 0 &&
           shownYear_ == txtOnlyYear->text().trimmed().toInt();
}

// Returns true only when the balances of the typed employee and year are on screen. The checks
// that may end the step come first, and the leave boxes are filled last.
bool frmLeaveEncash::yearStep()
{
    // Needed here too, since the year box and OK call this directly. Called from the paycode step,
    // it restores true rather than false, so the outer guard still holds.
    QScopedValueRollback stepping(inStep_, true);
    const QString paycode = txtPaycodeFrom->text().trimmed();
    if (paycode.isEmpty())
        return false;
    bool isYear = false;
    // Both tests below are needed: "24" is a number but too short, and "20x4" has four characters
    // but is no number.
    const int year = txtOnlyYear->text().trimmed().toInt(&isYear);
    if (!isYear || txtOnlyYear->text().trimmed().size() != 4) {
        box112(kYearOfFourDigits);
        txtOnlyYear->setFocus();
        return false;
    }
    // Done before the checks against the database, so a refused entry leaves no balances of an
    // earlier employee on screen and OK has to look it up again.
    hideLeave();
    db::Connection& conn = shell::gcnPayroll();
    try {
        // An employee outside the login is neither shown nor undone.
        if (!shell::paycodeWithinLogin(txtPaycodeFrom))
            return false;
        if (hasSettlement(conn, paycode)) {
            box112(kFullFinalMade);
            txtPaycodeFrom->clear();
            txtPaycodeFrom->setFocus();
            return false;
        }
        if (hasEncashment(conn, paycode, year)) {
            bool yes = true;
            shell::AskConfirmation("Already Exist, are you sure to delete this record ? ", "Confirm", yes);
            // Either answer ends the step. After the undo the paycode stays, and leaving the box
            // again shows the balances afresh; after a refusal the box is emptied and the stored
            // encashment is untouched.
            if (yes) {
                undoEncashment(conn, paycode, year);
            } else {
                txtPaycodeFrom->clear();
            }
            txtPaycodeFrom->setFocus();
            return false;
        }
        const auto employee = activeEmployee(conn, paycode);
        if (!employee) {
            box112(kInvalidPaycode);
            txtPaycodeFrom->setFocus();
            return false;
        }
        txtEmpName->setText(employee->name);
        txtCardNo->setText(employee->cardNo);
        txtDesig->setText(employee->designation);
        txtCompany->setText(employee->company);
        txtCatagory->setText(employee->category);
        txtDepartment->setText(employee->department);
        if (!conn.exists("SELECT 1 FROM " + payrun::PayBook::current().payMaster + " WHERE PAYCODE = ?", {paycode})) {
            box112(kNoPayStructure);
            txtPaycodeFrom->setFocus();
            return false;
        }
        const auto ledger = ledgerRow(conn, paycode, year);
        if (!ledger) {
            information(kNoAccrual);
            // Keeps the focus changes during closing from starting another lookup. Qt deletes a
            // window that closes itself later, from the event loop, so the guard can still restore
            // the member here.
            QScopedValueRollback guard(closing_, true);
            close();
            return false;
        }
        for (const LeaveKind& k : kinds_) {
            if (!encashable(k, setup_))
                continue;
            // The balance is the _Add column less the column of the same kind: 21 and 8.5 give
            // 12.5.
            const double balance = ledger->number(k.field + "_Add") - ledger->number(k.field);
            // position must lie between 0 and 19, because the same index plus 20 addresses the
            // encash box.
            mLeaveAccrual[k.position]->setValue(balance);
            lblLeaveAccured[k.position]->setText(k.description.left(19));
            mLeaveAccrual[k.position + 20]->setValue(0);
            for (QWidget* w :
                 {static_cast<QWidget*>(mLeaveAccrual[k.position]), static_cast<QWidget*>(lblLeaveAccured[k.position]),
                  static_cast<QWidget*>(mLeaveAccrual[k.position + 20])})
                w->show();
        }
        // Set only after the boxes are filled: if reading the ledger fails halfway, the entry does
        // not count as shown and OK cannot store it.
        shownPaycode_ = paycode;
        shownYear_ = year;
        return true;
    } catch (const std::exception& e) {
        ui::msgBox(shell::errorText(e), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        return false;
    }
}

// Rebuilds cashSet_ from the boxes of the encashable kinds, counting an empty box as 0. With a
// balance of 12.5, 12.5 days pass and 13 are refused. A refusal empties the set, so no partial one
// is left, and kinds with 0 days are included in a full one.
bool frmLeaveEncash::Validate()
{
    cashSet_.clear();
    for (const LeaveKind& k : kinds_) {
        if (!encashable(k, setup_))
            continue;
        const double balance = mLeaveAccrual[k.position]->value().value_or(0);
        const double days = mLeaveAccrual[k.position + 20]->value().value_or(0);
        if (balance - days < 0) {
            ui::msgBox(kEncashAboveBalance + k.description, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
            mLeaveAccrual[k.position + 20]->setFocus();
            cashSet_.clear();
            return false;
        }
        cashSet_.push_back({k.field, days});
    }
    return true;
}

void frmLeaveEncash::cmdOk_Click()
{
    const QString paycode = txtPaycodeFrom->text().trimmed();
    if (paycode.isEmpty()) {
        box112("PayCode From value required");
        txtPaycodeFrom->setFocus();
        return;
    }
    // OK straight after typing a paycode or a year looks them up first: the
    // days stored are always those typed against the balances shown.
    if (!showsTypedEntry()) {
        // The result is not needed: this press of OK only looks the entry up, and storing takes
        // another one.
        yearStep();
        return;
    }
    const int year = txtOnlyYear->text().trimmed().toInt();
    if (!Validate())
        return;
    EncashRequest q;
    q.paycode = paycode;
    q.year = year;
    q.payableMonth = firstOfMonth(txtPayableMonth->date());
    q.days = cashSet_;
    try {
        const EncashOutcome out = storeEncashment(shell::gcnPayroll(), payrun::PayBook::current(), q);
        if (out.refusal) {
            // The window keeps the typed days after a refusal or an error, so they can be
            // corrected. Only a successful store reaches restart().
            box112(*out.refusal);
            return;
        }
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
        return;
    }
    restart();
}

void frmLeaveEncash::cmdcancel_Click()
{
    // Must be set before close(), which moves the focus and could otherwise set off the lookup of
    // the year box.
    QScopedValueRollback guard(closing_, true);
    close();
}

void openLeaveEncash()
{
    auto* window = new frmLeaveEncash(shell::frmMdiMain::instance());
    if (!window->Form_Load()) {
        // Deletion on close does not help here, as the window was never shown or closed, so it is
        // deleted by hand.
        delete window;
        return;
    }
    ui::showModal(window);
}

}  // namespace settlement
