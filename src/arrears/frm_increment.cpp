/*
 * Runs the window in which an employee's increments for a month are entered. Three arrays of
 * boxes, indexed by the same head number, hold the current rate, the increment and their sum.
 * Leaving the paycode for the month picker looks up the employee and fills in the rates; changing
 * the month then looks for a processed salary and a stored increment and asks the operator how to
 * go on. Typing an increment updates the sum beside it. OK checks the paycode and the amounts
 * again before saving, since it can be reached without the earlier steps. Errors thrown by these
 * handlers are caught and shown there.
 */
#include "arrears/frm_increment.h"

#include "arrears/increment_entry.h"
#include "masters/employee_search.h"
#include "platform/ui/messages.h"
#include "platform/ui/month_box.h"
#include "platform/ui/named.h"
#include "platform/ui/number_box.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/paycode_box.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace arrears {

namespace {

using paysetup::kIncrementHeads;
using ui::named;

// The text of a cleared box. It is set as text and not as a value, and ClearAllBoxes() puts it
// into the name boxes too.
const QString kZero = QStringLiteral("0000000.00");

// Heads 0..4 and 25 sit in the main grid; 5..14 are earnings 1..10 and
// 15..24 deductions 1..10.
int earningHead(int n)
{
    // Earnings 1 to 10 become heads 5 to 14.
    return 4 + n;
}
int deductionHead(int n)
{
    // Deductions 1 to 10 become heads 15 to 24.
    return 14 + n;
}
// The last head. The main grid's six heads and the twenty on the tabs must together fill each
// index below kIncrementHeads, because later loops use the boxes without testing for null.
constexpr int kTdsHead = 25;

// One line of the main grid: the head's index, its caption and the object names of its three
// boxes.
struct MainHead {
    int head;
    const char* caption;
    const char* current;
    const char* increment;
    const char* calculated;
};
const MainHead kMainHeads[] = {
    {0, "Basic", "txtPBasic", "txtBasic", "txtEarningBasic"},
    {1, "D.A", "txtPDa", "txtDA", "txtEarningDA"},
    {2, "H.R.A", "txtPHra", "txtHRA", "txtEarningHRA"},
    {3, "Conveyance", "txtPConv", "txtConv", "txtEarningConv"},
    {4, "Medical", "txtPMed", "txtMed", "txtEarningMed"},
    {kTdsHead, "TDS", "txtPTDS", "txtTDS", "txtEarningTDS"},
};

// A box starting at zero. A read-only one takes focus by mouse alone, so Tab passes it by while
// its text can still be selected.
ui::NumberBox* rateBox(const QString& name, bool editable)
{
    auto* box = named(new ui::NumberBox, name);
    box->setValue(0);
    if (!editable) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::ClickFocus);
    }
    return box;
}

}  // namespace

frmIncrement::frmIncrement(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmIncrement");
    setWindowTitle("Increment");
    // The window deletes itself when closed, so it must be made with new and not be used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    txtPaycodeFrom = named(new QLineEdit, "txtPaycodeFrom");
    // The callback is given the widget that focus moves to, which decides whether the employee is
    // looked up.
    new shell::PaycodeBox(txtPaycodeFrom, 27, [this](QWidget* next) { txtPaycodeFrom_LostFocus(next); });
    txtapplicablefrom = named(new ui::MonthBox, "txtapplicablefrom");
    txtapplicablefrom->setDisplayFormat("MM/yyyy");
    lblempname = named(new QLabel, "lblempname");
    lblempdepartment = named(new QLabel, "lblempdepartment");
    top->addWidget(new QLabel("Pay Code No."), 0, 0);
    top->addWidget(txtPaycodeFrom, 0, 1);
    top->addWidget(new QLabel("Applicable From"), 0, 2);
    top->addWidget(txtapplicablefrom, 0, 3);
    top->addWidget(new QLabel("Name :"), 1, 0);
    top->addWidget(lblempname, 1, 1);
    top->addWidget(new QLabel("Department :"), 1, 2);
    top->addWidget(lblempdepartment, 1, 3);
    outer->addLayout(top);

    auto* main = new QGridLayout;
    main->addWidget(new QLabel("Cur Rates"), 0, 1);
    main->addWidget(new QLabel("Inc Rates"), 0, 2);
    main->addWidget(new QLabel("Calc Amt"), 0, 3);
    int row = 1;
    for (const MainHead& h : kMainHeads) {
        currentBoxes[h.head] = rateBox(h.current, false);
        incrementBoxes[h.head] = rateBox(h.increment, true);
        calculatedBoxes[h.head] = rateBox(h.calculated, false);
        main->addWidget(new QLabel(h.caption), row, 0);
        main->addWidget(currentBoxes[h.head], row, 1);
        main->addWidget(incrementBoxes[h.head], row, 2);
        main->addWidget(calculatedBoxes[h.head], row++, 3);
    }
    outer->addLayout(main);

    auto* tabs = named(new QTabWidget, "tabHeads");
    // Pages 0 and 1 hold the earnings, 2 and 3 the deductions, five to a page. Page 3 starts at 6
    // and so covers deductions 6 to 10, heads 20 to 24.
    for (int page = 0; page < 4; ++page) {
        const bool earning = page < 2;
        const int first = page % 2 == 0 ? 1 : 6;
        auto* w = new QWidget;
        auto* g = new QGridLayout(w);
        const QStringList captions = {"Description", "Cur Rate / Amt", earning ? "Inc Rate / Amt" : "Dec Rate / Amt",
                                      "Calc Rate / Amt"};
        for (int c = 0; c < captions.size(); ++c)
            g->addWidget(new QLabel(captions[c]), 0, c);
        for (int n = first; n < first + 5; ++n) {
            const int head = earning ? earningHead(n) : deductionHead(n);
            QLineEdit* name = named(new QLineEdit, (earning ? "txtErn" : "txtDed") + QString::number(n));
            name->setReadOnly(true);
            name->setFocusPolicy(Qt::ClickFocus);
            (earning ? earningNames : deductionNames)[n - 1] = name;
            currentBoxes[head] = rateBox((earning ? "txtErnRate" : "txtDedRate") + QString::number(n), false);
            incrementBoxes[head] = rateBox((earning ? "txtIncErnRate" : "txtDecDedRate") + QString::number(n), true);
            calculatedBoxes[head] =
                rateBox((earning ? "txtClacErnRate" : "txtClacDecRate") + QString::number(n), false);
            // The grid row within the page, under the captions in row 0: number 6 on a page
            // starting at 6 goes to row 1.
            const int r = n - first + 1;
            g->addWidget(name, r, 0);
            g->addWidget(currentBoxes[head], r, 1);
            g->addWidget(incrementBoxes[head], r, 2);
            g->addWidget(calculatedBoxes[head], r, 3);
        }
        tabs->addTab(w, earning ? (first == 1 ? "Earning 1 to 5" : "Earning 6 to 10")
                                : (first == 1 ? "Deduction 1 to 5" : "Deduction 6 to 10"));
    }
    outer->addWidget(tabs);

    auto* bottom = new QHBoxLayout;
    for (const char* legend : {"Cur ->Current", "Inc -> Increment", "Calc ->Calculated", "Amt ->Amount"})
        bottom->addWidget(new QLabel(legend));
    bottom->addStretch();
    cmdOk = named(new QPushButton("&Ok"), "cmdOk");
    cmdcancel = named(new QPushButton("&Cancel"), "cmdcancel");
    bottom->addWidget(cmdOk);
    bottom->addWidget(cmdcancel);
    outer->addLayout(bottom);

    // Increment boxes, then OK, in the order the operator fills them.
    std::vector<QWidget*> order = {txtPaycodeFrom, txtapplicablefrom};
    for (int h : {0, 1, 2, 3, 4, kTdsHead})
        order.push_back(incrementBoxes[h]);
    for (int n = 1; n <= 4; ++n)
        order.push_back(incrementBoxes[earningHead(n)]);
    // Deduction 1 comes between earnings 4 and 5, so the order follows neither the head numbers
    // nor the tabs.
    order.push_back(incrementBoxes[deductionHead(1)]);
    order.push_back(incrementBoxes[earningHead(5)]);
    for (int n = 2; n <= 5; ++n)
        order.push_back(incrementBoxes[deductionHead(n)]);
    // OK is reached after the first five earnings and deductions; numbers 6 to 10 come after it.
    order.push_back(cmdOk);
    for (int n = 6; n <= 10; ++n)
        order.push_back(incrementBoxes[earningHead(n)]);
    for (int n = 6; n <= 10; ++n)
        order.push_back(incrementBoxes[deductionHead(n)]);
    order.push_back(cmdcancel);
    // setTabOrder() links just two widgets, so the chain is built pair by pair from the front.
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Connected after the boxes are built, so their starting zeros trigger no sums. The head
    // number is captured by value because the loop variable is gone when the signal comes.
    for (int h = 0; h < kIncrementHeads; ++h)
        connect(incrementBoxes[h], &QLineEdit::textChanged, this, [this, h] { incrementChanged(h); });
    connect(cmdOk, &QPushButton::clicked, this, &frmIncrement::cmdOk_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &frmIncrement::cmdcancel_Click);
}

void frmIncrement::Form_Load()
{
    // The date is set before the signal is connected; otherwise opening the window would run the
    // month checks with no paycode entered. Call this once, since a second call would connect the
    // handler twice.
    txtapplicablefrom->setDate(QDate::currentDate());
    connect(txtapplicablefrom, &QDateEdit::dateChanged, this, &frmIncrement::txtapplicablefrom_Change);
}

QString frmIncrement::paycode() const
{
    return txtPaycodeFrom->text().trimmed();
}

// A box without a valid number counts as 0. A current rate of 5000 with an increment of 250 shows
// 5250; deduction heads are summed the same way.
void frmIncrement::incrementChanged(int head)
{
    const double sum = incrementBoxes[head]->value().value_or(0) + currentBoxes[head]->value().value_or(0);
    calculatedBoxes[head]->setValue(sum);
}

void frmIncrement::txtPaycodeFrom_LostFocus(QWidget* next)
{
    // The lookup is skipped while the employee search is open, when focus goes to no widget of the
    // program, and when it goes anywhere but the month picker or a part of it.
    if (masters::searchState().gbSearchOpen || !next ||
        (next != txtapplicablefrom && !txtapplicablefrom->isAncestorOf(next)))
        return;
    if (!shell::paycodeWithinLogin(txtPaycodeFrom))
        return;
    try {
        const auto employee = findIncrementEmployee(shell::gcnPayroll(), paycode());
        if (!employee) {
            ui::msgBox(kIncrementInvalidPaycode, ui::Buttons::Ok, ui::Icon::Critical);
            // A wrong code is wiped and focus is brought back, so the operator stays on the
            // paycode.
            txtPaycodeFrom->clear();
            txtPaycodeFrom->setFocus();
            return;
        }
        lblempname->setText(employee->name);
        lblempdepartment->setText(employee->designation);
        ShowCurrentSalary();
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
}

void frmIncrement::showRates(const std::optional<paysetup::CurrentSalary>& salary)
{
    // Without a salary the boxes keep what they show.
    if (!salary)
        return;
    for (int h = 0; h < kIncrementHeads; ++h) {
        currentBoxes[h]->setValue(salary->rates[h]);
        // The calculated box starts at the current rate, leaving out any increment already typed,
        // so callers fill or clear the increments after this.
        calculatedBoxes[h]->setValue(salary->rates[h]);
    }
    for (std::size_t n = 0; n < 10; ++n) {
        earningNames[n]->setText(salary->earningNames[n]);
        deductionNames[n]->setText(salary->deductionNames[n]);
    }
}

void frmIncrement::ShowCurrentSalary()
{
    showRates(paysetup::ShowCurrentSalary(shell::gcnPayroll(), paycode(), txtapplicablefrom->date()));
}

void frmIncrement::GetActualSalary()
{
    showRates(paysetup::GetActualSalary(shell::gcnPayroll(), paycode(), txtapplicablefrom->date()));
}

// Shows the month's stored increment. Clearing comes first, then the rates, then the increments,
// whose change signals add them up: 5000 is shown first and becomes 5250 with a stored 250.
void frmIncrement::Update()
{
    ClearAllBoxes();
    GetActualSalary();
    const auto stored = monthIncrement(shell::gcnPayroll(), paycode(), txtapplicablefrom->date());
    if (!stored) {
        // With nothing stored for the month, the rates just shown are replaced by those of
        // ShowCurrentSalary(), and the increments stay at zero.
        ShowCurrentSalary();
        return;
    }
    for (int h = 0; h < kIncrementHeads; ++h)
        incrementBoxes[h]->setValue((*stored)[h]);
}

void frmIncrement::EnableIncrement(bool on)
{
    // This affects the increment boxes alone; the paycode, the month and the buttons stay usable.
    for (ui::NumberBox* box : incrementBoxes)
        box->setEnabled(on);
}

void frmIncrement::EnableTrueIncrement()
{
    EnableIncrement(true);
}

void frmIncrement::EnableFalseIncrement()
{
    EnableIncrement(false);
}

void frmIncrement::ClearIncrementBoxes()
{
    // Each box whose text changes here also brings its calculated box back to the current rate.
    for (ui::NumberBox* box : incrementBoxes)
        box->setText(kZero);
}

void frmIncrement::ClearAllBoxes()
{
    // The calculated boxes come last, because clearing an increment rewrites its sum and would
    // undo their zero text.
    for (const auto* boxes : {&currentBoxes, &incrementBoxes, &calculatedBoxes}) {
        for (ui::NumberBox* box : *boxes)
            box->setText(kZero);
    }
    for (const auto* names : {&earningNames, &deductionNames}) {
        for (QLineEdit* box : *names)
            box->setText(kZero);
    }
}

// True when the month already has an increment, whichever answer is given. Yes loads it for
// editing; any other answer locks the increment boxes.
bool frmIncrement::CheckExistingIncrement()
{
    if (!monthIncrement(shell::gcnPayroll(), paycode(), txtapplicablefrom->date())) {
        ShowCurrentSalary();
        ClearIncrementBoxes();
        return false;
    }
    if (ui::msgBox(kIncrementExistsOnMonth, ui::Buttons::YesNo) == ui::Answer::Yes) {
        Update();
        EnableTrueIncrement();
    } else {
        EnableFalseIncrement();
    }
    return true;
}

void frmIncrement::txtapplicablefrom_Change()
{
    try {
        ClearAllBoxes();
        if (IsSalaryProcessed(shell::gcnPayroll(), paycode(), txtapplicablefrom->date())) {
            // Refusing to change a processed month shows what is stored with the boxes locked, and
            // returns so that the second question is not asked.
            if (ui::msgBox(kIncrementSalaryProcessed, ui::Buttons::YesNo) != ui::Answer::Yes) {
                EnableFalseIncrement();
                Update();
                return;
            }
            EnableTrueIncrement();
            // After a Yes the handler goes on to CheckExistingIncrement(), so a processed month
            // that also has an increment brings two questions.
            Update();
        }
        CheckExistingIncrement();
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
}

void frmIncrement::cmdOk_Click()
{
    // The code is checked again here: it may have been typed and OK pressed
    // without passing the month picker.
    if (!shell::paycodeWithinLogin(txtPaycodeFrom, shell::RefusedPaycode::Kept))
        return;
    db::Connection& conn = shell::gcnPayroll();
    try {
        if (!findIncrementEmployee(conn, paycode())) {
            ui::msgBox(kIncrementInvalidPaycode, ui::Buttons::Ok, ui::Icon::Critical);
            txtPaycodeFrom->setFocus();
            return;
        }
        paysetup::HeadAmounts deltas;
        // Empty or invalid boxes are saved as 0.
        for (int h = 0; h < kIncrementHeads; ++h)
            deltas[h] = incrementBoxes[h]->value().value_or(0);
        // The first check that stops a save by amount: it yields the index of the head at fault,
        // which names the head in the message and picks the box to return to.
        if (const auto oversized = oversizedDelta(deltas)) {
            ui::msgBox("Please enter a number in " + incrementHeadCaption(conn, *oversized), ui::Buttons::Ok,
                       ui::Icon::Information);
            // A disabled box cannot take focus, so it is tested first.
            if (incrementBoxes[*oversized]->isEnabled())
                incrementBoxes[*oversized]->setFocus();
            return;
        }
        const QDate month = txtapplicablefrom->date();
        // The question appears just for a month that already has an increment, and any answer but
        // Yes leaves both the database and the boxes alone.
        if (monthIncrement(conn, paycode(), month) &&
            ui::msgBox(kIncrementExistsOnSave, ui::Buttons::YesNo) != ui::Answer::Yes)
            return;
        SaveIncrement(conn, paycode(), month, deltas);
        // Reached after a successful save; if saving throws, the typed figures stay for another
        // try.
        ClearAllBoxes();
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
}

void frmIncrement::cmdcancel_Click()
{
    close();
}

void openIncrement()
{
    // Owned by the main window until it closes and deletes itself. Form_Load() has to run before
    // it is shown, as it sets the month and connects its handler.
    auto* window = new frmIncrement(shell::frmMdiMain::instance());
    window->Form_Load();
    ui::showModal(window);
}

}  // namespace arrears
