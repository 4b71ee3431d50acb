/*
 * Lets an operator work out an arrear for one employee and month and store it. Rates reach the
 * boxes from the latest increment, from the rates in force, from a stored arrear or by typing.
 * Apply packs them into a request, has it computed under the window's session key and shows the
 * amounts. Ok then stores by that key, the pay code and the month, without reading the amounts on
 * screen, so Apply has to come first. The work rows under the key are dropped when the window
 * ends, and database errors end in a message box.
 */
#include "arrears/frm_new_arrier.h"

#include "masters/employee_search.h"
#include "payrun/loan_controls.h"
#include "payrun/salary.h"
#include "paysetup/pay_master.h"
#include "platform/ui/messages.h"
#include "platform/ui/month_box.h"
#include "platform/ui/named.h"
#include "platform/ui/number_box.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/paycode_box.h"
#include "shell/session.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace arrears {

namespace {

using ui::named;

// The three tables run in parallel, in head order: index 1 gives the caption "D.A", the rate box
// txtDA and the amount box txtEarningDA. Change them together.
const std::array<const char*, 5> kMainCaptions = {"Basic", "D.A", "H.R.A", "Conveyance", "Medical"};
const std::array<const char*, 5> kMainRates = {"txtBasic", "txtDA", "txtHRA", "txtConv", "txtMed"};
const std::array<const char*, 5> kMainAmounts = {"txtEarningBasic", "txtEarningDA", "txtEarningHRA", "txtEarningConv",
                                                 "txtEarningMed"};

// The box is made without a parent; the layout it is added to gives it one.
ui::NumberBox* amountBox(const QString& name, ui::NumberFormat format = {})
{
    auto* box = named(new ui::NumberBox(nullptr, format), name);
    box->setValue(0);
    return box;
}

// addMonths falls back to the last valid day, so 31 March gives 28 or 29 February and does not
// spill over into March.
QDate lastMonth()
{
    return QDate::currentDate().addMonths(-1);
}

}  // namespace

// Asks what to do with a stored arrear and ends with the number of the button pressed. The close
// box gives QDialog::Rejected, which is 0 and so matches none of the answers.
frmarrearmessage::frmarrearmessage(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmarrearmessage");
    setWindowTitle("Arrear message");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(kArrearQuestion));
    auto* buttons = new QHBoxLayout;
    cmdEdit = named(new QPushButton("Edit"), "cmdEdit");
    cmdDelete = named(new QPushButton("Delete"), "cmdDelete");
    cmdCancel = named(new QPushButton("Cancel"), "cmdCancel");
    int answer = kEdit;
    for (QPushButton* b : {cmdEdit, cmdDelete, cmdCancel}) {
        buttons->addWidget(b);
        // The counter is captured by value, so the buttons keep 1, 2 and 3 while it moves on. The
        // order of the buttons in this loop must therefore follow the Answer enum.
        connect(b, &QPushButton::clicked, this, [this, answer] { done(answer); });
        ++answer;
    }
    layout->addLayout(buttons);
}

// Builds and connects the widgets only. Dates, head names and the session key come from Form_Load,
// which has to run before the window is used.
frmNewArrier::frmNewArrier(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmNewArrier");
    setWindowTitle("Arrear Entry");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    txtPaycodeFrom = named(new QLineEdit, "txtPaycodeFrom");
    // The callback is given the widget that takes the focus next, which decides whether the pay
    // code is checked at all.
    new shell::PaycodeBox(txtPaycodeFrom, 9, [this](QWidget* next) { txtPaycodeFrom_LostFocus(next); });
    txtPayableMonth = named(new ui::MonthBox, "txtPayableMonth");
    txtApplicablefrom = named(new ui::MonthBox, "txtApplicablefrom");
    txtApplicableTo = named(new ui::MonthBox, "txtApplicableTo");
    for (QDateEdit* d : {txtPayableMonth, txtApplicablefrom, txtApplicableTo})
        d->setDisplayFormat("MM/yyyy");
    top->addWidget(new QLabel("Pay Code No."), 0, 0);
    top->addWidget(txtPaycodeFrom, 0, 1);
    top->addWidget(new QLabel("Payable In the month of"), 1, 0);
    top->addWidget(txtPayableMonth, 1, 1);
    auto* months = named(new QGroupBox("Month Selection"), "fraMonths");
    auto* monthsLayout = new QHBoxLayout(months);
    monthsLayout->addWidget(new QLabel("From"));
    monthsLayout->addWidget(txtApplicablefrom);
    monthsLayout->addWidget(new QLabel("To"));
    monthsLayout->addWidget(txtApplicableTo);
    top->addWidget(months, 0, 2, 2, 1);
    outer->addLayout(top);

    outer->addWidget(new QLabel("Kindly Fill up following Earning fields with their respective Increased By Amounts"));
    auto* heads = new QGridLayout;
    heads->addWidget(new QLabel("Rates"), 0, 1);
    heads->addWidget(new QLabel("Calculated Amount"), 0, 2);
    for (int i = 0; i < kArrearHeads; ++i) {
        QLabel* caption;
        if (i < 5) {
            caption = new QLabel(kMainCaptions[static_cast<std::size_t>(i)]);
            rateBoxes[static_cast<std::size_t>(i)] = amountBox(kMainRates[static_cast<std::size_t>(i)]);
            amountBoxes[static_cast<std::size_t>(i)] = amountBox(kMainAmounts[static_cast<std::size_t>(i)]);
        } else {
            // Maps the head index to the number of the earning head: i = 5 gives k = 1, so lbl[0],
            // txtEarn1 and txtEarningEarn1 belong to rateBoxes[5] and amountBoxes[5].
            const int k = i - 4;
            caption = lbl[static_cast<std::size_t>(k - 1)] = named(new QLabel, "lbl" + QString::number(k));
            rateBoxes[static_cast<std::size_t>(i)] = amountBox("txtEarn" + QString::number(k));
            amountBoxes[static_cast<std::size_t>(i)] = amountBox("txtEarningEarn" + QString::number(k));
        }
        heads->addWidget(caption, i + 1, 0);
        heads->addWidget(rateBoxes[static_cast<std::size_t>(i)], i + 1, 1);
        heads->addWidget(amountBoxes[static_cast<std::size_t>(i)], i + 1, 2);
    }
    txtCalculatedPF = amountBox("txtCalculatedPF");
    txtCalculatedVPF = amountBox("txtCalculatedVPF");
    txtESIAmount = amountBox("txtESIAmount");
    // Row 0 holds the column titles and the heads take rows 1 to kArrearHeads, so the deductions
    // start one row below them.
    int row = kArrearHeads + 1;
    for (const auto& [caption, box] : {std::pair<const char*, ui::NumberBox*>{"P.F", txtCalculatedPF},
                                       {"V.P.F", txtCalculatedVPF},
                                       {" E.S.I ", txtESIAmount}}) {
        heads->addWidget(new QLabel(caption), row, 1);
        heads->addWidget(box, row++, 2);
    }
    outer->addLayout(heads);

    auto* options = new QHBoxLayout;
    auto* payable = named(new QGroupBox("Payble Days "), "fraPayable");
    auto* payableLayout = new QGridLayout(payable);
    // The group gives both buttons one common signal. The rate options sit in a group box of their
    // own, so choosing a rate does not clear the choice of paid days.
    auto* payableGroup = new QButtonGroup(this);
    const char* payableCaptions[] = {"As Per Actual Paid Days", "Paid Days by User"};
    for (int i = 0; i < 2; ++i) {
        optPayable[static_cast<std::size_t>(i)] =
            named(new QRadioButton(payableCaptions[i]), QStringLiteral("optPayable_%1").arg(i));
        payableGroup->addButton(optPayable[static_cast<std::size_t>(i)], i);
        payableLayout->addWidget(optPayable[static_cast<std::size_t>(i)], i, 0, 1, 2);
    }
    Label9 = named(new QLabel("No.of Paid Days"), "Label9");
    mskPaidDays = amountBox("mskPaidDays", {2, 2});
    payableLayout->addWidget(Label9, 2, 0);
    payableLayout->addWidget(mskPaidDays, 2, 1);
    options->addWidget(payable);

    auto* rateOption = named(new QGroupBox("Arrier On"), "fraArrierOn");
    auto* rateLayout = new QVBoxLayout(rateOption);
    OptIncrementedRate = named(new QRadioButton("Incremented Rate"), "OptIncrementedRate_0");
    OptBasicRate = named(new QRadioButton("Current Rate"), "OptBasicRate");
    OptManualRate = named(new QRadioButton("Manual Rate"), "OptManualRate");
    for (QRadioButton* o : {OptIncrementedRate, OptBasicRate, OptManualRate})
        rateLayout->addWidget(o);
    options->addWidget(rateOption);
    outer->addLayout(options);

    auto* buttons = new QHBoxLayout;
    cmdAccept = named(new QPushButton("&APPLY"), "cmdAccept");
    cmdOk = named(new QPushButton("&Ok"), "cmdOk");
    cmdcancel = named(new QPushButton("&Cancel"), "cmdcancel");
    for (QPushButton* b : {cmdAccept, cmdOk, cmdcancel})
        buttons->addWidget(b);
    outer->addLayout(buttons);

    // The tab order differs from the layout: the rate options, the typed days and the From and To
    // months come after Cancel. It is set here because setTabOrder needs widgets that already
    // share a window, which they do once their layouts are in place.
    std::vector<QWidget*> order = {txtPaycodeFrom, txtPayableMonth};
    for (int i = 0; i < kArrearHeads; ++i) {
        order.push_back(rateBoxes[static_cast<std::size_t>(i)]);
        order.push_back(amountBoxes[static_cast<std::size_t>(i)]);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtCalculatedPF, txtCalculatedVPF, txtESIAmount, optPayable[0], optPayable[1], cmdAccept, cmdOk, cmdcancel,
             OptIncrementedRate, OptBasicRate, OptManualRate, mskPaidDays, txtApplicablefrom, txtApplicableTo})
        order.push_back(w);
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Leaving the From month is caught as a FocusOut event in eventFilter, which then looks for a
    // stored arrear.
    txtApplicablefrom->installEventFilter(this);
    connect(OptBasicRate, &QRadioButton::clicked, this, &frmNewArrier::OptBasicRate_Click);
    connect(OptIncrementedRate, &QRadioButton::clicked, this, &frmNewArrier::OptIncrementedRate_Click);
    connect(OptManualRate, &QRadioButton::clicked, this, &frmNewArrier::OptManualRate_Click);
    connect(payableGroup, &QButtonGroup::idClicked, this, &frmNewArrier::optPayable_Click);
    connect(cmdAccept, &QPushButton::clicked, this, &frmNewArrier::cmdAccept_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmNewArrier::cmdOk_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &frmNewArrier::cmdcancel_Click);
}

// Puts the window in its starting state: current month, actual paid days, Apply on and Ok off. The
// session key is read once here and used for Apply, Ok and the clean-up alike, so they all address
// the same work rows.
void frmNewArrier::Form_Load()
{
    session_ = shell::sessionKey();
    for (QDateEdit* d : {txtPayableMonth, txtApplicablefrom, txtApplicableTo})
        d->setDate(QDate::currentDate());
    optPayable[0]->setChecked(true);
    mskPaidDays->setVisible(false);
    Label9->setVisible(false);
    cmdOk->setEnabled(false);
    cmdAccept->setEnabled(true);
    try {
        const auto setup = shell::gcnPayroll().queryRow("SELECT * FROM pay_setup");
        for (int k = 1; k <= 10; ++k) {
            // Without a pay_setup row the names are empty and all ten heads are hidden. Column
            // VIES_1 belongs to lbl[0] and to index 5 of the box arrays, VIES_10 to lbl[9] and
            // index 14. Hidden boxes are still read by Apply.
            const QString name = setup ? setup->text("VIES_" + QString::number(k)) : QString();
            lbl[static_cast<std::size_t>(k - 1)]->setText(name);
            // A head without a name is no head of this office.
            const bool shown = !name.trimmed().isEmpty();
            lbl[static_cast<std::size_t>(k - 1)]->setVisible(shown);
            rateBoxes[static_cast<std::size_t>(4 + k)]->setVisible(shown);
            amountBoxes[static_cast<std::size_t>(4 + k)]->setVisible(shown);
        }
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
    // setChecked emits no clicked signal, so no rate handler runs and the rates stay at 0.
    OptManualRate->setChecked(true);
}

// Trims in one place, so that lookups, Apply and Ok work with the same code.
QString frmNewArrier::paycode() const
{
    return txtPaycodeFrom->text().trimmed();
}

bool frmNewArrier::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtApplicablefrom && event->type() == QEvent::FocusOut)
        txtApplicablefrom_LostFocus();
    // The event is passed on, so the date box still does its own focus handling.
    return QDialog::eventFilter(watched, event);
}

void frmNewArrier::txtPaycodeFrom_LostFocus(QWidget* next)
{
    // The check runs only when the focus moves on to the payable month or to a child of it, such
    // as its inner editor. Going to Cancel, leaving for no widget or having the employee search
    // open skips it.
    if (masters::searchState().gbSearchOpen || !next ||
        (next != txtPayableMonth && !txtPayableMonth->isAncestorOf(next)))
        return;
    if (!shell::paycodeWithinLogin(txtPaycodeFrom)) {
        cmdAccept->setEnabled(false);
        return;
    }
    try {
        if (paysetup::payMasterExists(shell::gcnPayroll(), paycode())) {
            cmdAccept->setEnabled(true);
            return;
        }
        // Apply is switched off before the message, and stays off until a later check finds the
        // code in the pay master.
        cmdAccept->setEnabled(false);
        ui::msgBox(kArrearInvalidPaycode, ui::Buttons::Ok, ui::Icon::Information);
        txtPaycodeFrom->clear();
        txtPaycodeFrom->setFocus();
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
}

// Relies on the rates and the boxes having the same head order; hidden heads are filled too.
void frmNewArrier::showRates(const ArrearRates& rates)
{
    for (std::size_t i = 0; i < rates.size(); ++i)
        rateBoxes[i]->setValue(rates[i]);
}

void frmNewArrier::showAmounts(const ArrearAmounts& amounts)
{
    for (std::size_t i = 0; i < amounts.earned.size(); ++i)
        amountBoxes[i]->setValue(amounts.earned[i]);
    txtCalculatedPF->setValue(amounts.pf);
    txtCalculatedVPF->setValue(amounts.vpf);
    txtESIAmount->setValue(amounts.esi);
}

void frmNewArrier::OptBasicRate_Click()
{
    try {
        // Reads the rates for the From month as it stands at the click; changing the month later
        // does not refresh them. Without a result the boxes keep what they show.
        if (const auto rates = currentRates(shell::gcnPayroll(), paycode(), txtApplicablefrom->date()))
            showRates(*rates);
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
}

void frmNewArrier::OptIncrementedRate_Click()
{
    try {
        // An increment brings both its rates and its month, so From moves to the month it applies
        // from. Without one the rates stay as they are and From becomes last month. To becomes
        // last month either way.
        if (const auto increment = latestIncrement(shell::gcnPayroll(), paycode())) {
            showRates(increment->rates);
            txtApplicablefrom->setDate(increment->applicableFrom);
        } else {
            txtApplicablefrom->setDate(lastMonth());
        }
        txtApplicableTo->setDate(lastMonth());
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
}

void frmNewArrier::OptManualRate_Click()
{
    // The operator types the increases into the rate boxes.
}

void frmNewArrier::optPayable_Click()
{
    // Both buttons lead here after their state has changed, so looking at the first one is enough.
    const bool typed = !optPayable[0]->isChecked();
    mskPaidDays->setVisible(typed);
    Label9->setVisible(typed);
}

void frmNewArrier::txtApplicablefrom_LostFocus()
{
    db::Connection& conn = shell::gcnPayroll();
    try {
        const QDate month = txtApplicablefrom->date();
        // No stored arrear means a new entry, and the operator goes on without a question.
        if (!storedArrear(conn, paycode(), month))
            return;
        // Whatever is not Edit or Delete, the close box too, is Cancel.
        const int answer = ui::showModal(new frmarrearmessage(this));
        if (answer == frmarrearmessage::kEdit) {
            // The arrear is read again after the answer, so the boxes show what is stored now; if
            // it has gone meanwhile, they are left alone.
            if (const auto stored = storedArrear(conn, paycode(), month)) {
                showRates(stored->rates);
                showAmounts(stored->amounts);
            }
            return;
        }
        if (answer == frmarrearmessage::kDelete)
            deleteArrears(conn, paycode(), month);
        // Reached after Delete and after Cancel: both drop the pay code and start again from
        // there.
        txtPaycodeFrom->clear();
        txtPaycodeFrom->setFocus();
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
}

// Collects the screen into one request and shows the computed amounts. The rates are increases or
// full rates as the chosen option left them; the request does not say which.
void frmNewArrier::cmdAccept_Click()
{
    cmdOk->setEnabled(true);
    ArrearRequest q;
    q.session = session_;
    q.paycode = paycode();
    q.payableMonth = txtPayableMonth->date();
    q.forMonth = txtApplicablefrom->date();
    // An empty box counts as 0.
    for (std::size_t i = 0; i < q.rates.size(); ++i)
        q.rates[i] = rateBoxes[i]->value().value_or(0);
    // paidDays is set only for days typed by the user; otherwise it keeps the request's default.
    if (!optPayable[0]->isChecked())
        q.paidDays = mskPaidDays->value().value_or(0);
    try {
        // The login check is repeated here because the one on the pay code box runs only for a
        // move to the payable month.
        if (!shell::paycodeWithinLogin(txtPaycodeFrom, shell::RefusedPaycode::Kept))
            return;
        if (const auto amounts = applyArrear(shell::gcnPayroll(), q))
            showAmounts(*amounts);
    } catch (const payrun::SalaryFormulaError& e) {
        ui::msgBox(e.boxText());
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
}

void frmNewArrier::cmdOk_Click()
{
    try {
        if (!shell::paycodeWithinLogin(txtPaycodeFrom, shell::RefusedPaycode::Kept))
            return;
        // Gets the session, code and month but none of the figures shown, so a change made in a
        // box after Apply has no effect until Apply is pressed again.
        if (!storeArrear(shell::gcnPayroll(), session_, paycode(), txtApplicablefrom->date())) {
            ui::msgBox(kNothingStored, ui::Buttons::Ok, ui::Icon::Information);
            return;
        }
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
        // Leaves before the reset, so the entries stay on screen for another try.
        return;
    }
    resetWindow();
}

// Readies the window for the next employee after a successful store. Apply stays off until the new
// pay code has passed its check.
void frmNewArrier::resetWindow()
{
    txtPaycodeFrom->clear();
    for (const auto* boxes : {&rateBoxes, &amountBoxes}) {
        for (ui::NumberBox* box : *boxes)
            box->setValue(0);
    }
    for (ui::NumberBox* box : {txtCalculatedPF, txtCalculatedVPF, txtESIAmount, mskPaidDays})
        box->setValue(0);
    cmdAccept->setEnabled(false);
    cmdOk->setEnabled(false);
    // setChecked emits no clicked signal, so the handler is called by hand to set the months. If
    // the option is already on, the months stay as they were.
    if (!OptIncrementedRate->isChecked()) {
        OptIncrementedRate->setChecked(true);
        OptIncrementedRate_Click();
    }
    txtPaycodeFrom->setFocus();
}

// Errors are shown and not passed on, so a failed clean-up cannot keep the window from closing.
void frmNewArrier::dropWorkRows()
{
    try {
        clearWorkRows(shell::gcnPayroll(), session_);
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
}

void frmNewArrier::cmdcancel_Click()
{
    dropWorkRows();
    close();
}

// Esc and the close box reach this through reject(), so the work rows are dropped on those ways
// out as well as on Cancel.
void frmNewArrier::done(int result)
{
    dropWorkRows();
    QDialog::done(result);
}

// Form_Load runs before the window is shown, as it sets the session key. The window deletes itself
// on closing, so the pointer must not be used after showModal.
void openNewArrier()
{
    auto* window = new frmNewArrier(shell::frmMdiMain::instance());
    window->Form_Load();
    payrun::placeWindow(window);
    ui::showModal(window);
}

}  // namespace arrears
