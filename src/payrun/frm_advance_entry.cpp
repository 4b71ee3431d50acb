/*
 * Grants a new advance or loan to an employee, shows the schedules of existing ones and deletes
 * them. A valid paycode or a change of type leads to ListIds, which reads the employee's ids and
 * picks the mode: View with the first id's schedule, or New when there are none. setMode keeps the
 * mode buttons, the entry fields and Save in step. While amounts are typed, the number of
 * instalments is worked out from the total and the instalment. Saving passes the fields to
 * grantAdvance as a GrantEntry and then lists the ids again.
 */
#include "payrun/frm_advance_entry.h"

#include "masters/employee_search.h"
#include "payrun/loan_controls.h"
#include "platform/ui/messages.h"
#include "platform/ui/month_box.h"
#include "platform/ui/window_host.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

namespace payrun {

frmAdvanceEntry::frmAdvanceEntry(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAdvanceEntry");
    setWindowTitle("Loan / Advance Entry Window");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);

    int row = 0;
    // The callback receives the control that gets the focus next, which txtPayCode_LostFocus needs
    // to decide whether to check the paycode.
    const LoanTypeOptions options = buildLoanEmployeeControls(
        *this, this, grid, 10, "--", [this](QWidget* next) { txtPayCode_LostFocus(next); }, row);
    QHBoxLayout* types = options.layout;
    QButtonGroup* typeGroup = options.group;
    auto* modes = new QHBoxLayout;
    auto* modeGroup = new QButtonGroup(this);
    const char* modeCaptions[] = {"View", "New", "Delete"};
    for (int i = 0; i < 3; ++i) {
        optType[i] = named(new QRadioButton(modeCaptions[i]), QStringLiteral("optType_%1").arg(i));
        // The ids 0, 1 and 2 are what optType_Click receives and what setMode uses as an index
        // into optType, so captions, ids and array order belong together.
        modeGroup->addButton(optType[i], i);
        modes->addWidget(optType[i]);
    }
    grid->addLayout(types, row, 0, 1, 2);
    grid->addLayout(modes, row++, 2, 1, 2);

    frmNew = named(new QGroupBox, "frmNew");
    auto* form = new QGridLayout(frmNew);
    txtAdTotAdvance = named(new QLineEdit, "txtAdTotAdvance");
    txtAdInstallmentAmt = named(new QLineEdit, "txtAdInstallmentAmt");
    // Allows digits with at most one decimal point. An empty box or a lone point still passes, so
    // the text has to be parsed by paiseOf before it is used as an amount.
    txtAdInstallmentAmt->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), txtAdInstallmentAmt));
    txtAdInstallemtTimes = named(new QLineEdit, "txtAdInstallemtTimes");
    dtpMonth = named(new ui::MonthBox, "dtpMonth");
    dtpTmonth = named(new ui::MonthBox, "dtpTmonth");
    for (QDateEdit* d : {dtpMonth, dtpTmonth})
        d->setDisplayFormat("MM/yyyy");
    const std::pair<const char*, QWidget*> fields[] = {{"Total Advance", txtAdTotAdvance},
                                                       {"Installment Amount", txtAdInstallmentAmt},
                                                       {"Number Of Installment", txtAdInstallemtTimes},
                                                       {"Advance Month ", dtpMonth},
                                                       {"Transaction From Month ", dtpTmonth}};
    int f = 0;
    for (const auto& [caption, field] : fields) {
        form->addWidget(new QLabel(caption), f, 0);
        form->addWidget(field, f++, 1);
    }
    grid->addWidget(frmNew, row++, 0, 1, 4);

    grdAdvance = named(new QTableWidget, "grdAdvance");
    grdAdvance->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->addWidget(grdAdvance, row++, 0, 1, 4);
    cmdSave = named(new QPushButton("&Save"), "cmdSave");
    cmdCancel = named(new QPushButton("&Cancel"), "cmdCancel");
    grid->addWidget(cmdSave, row, 2);
    grid->addWidget(cmdCancel, row, 3);

    QWidget* order[] = {txtPayCode, cboIDno,         chkType[0],          chkType[1],           optType[0], optType[1],
                        optType[2], txtAdTotAdvance, txtAdInstallmentAmt, txtAdInstallemtTimes, cmdSave,    cmdCancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(typeGroup, &QButtonGroup::idClicked, this, &frmAdvanceEntry::chkType_Click);
    connect(modeGroup, &QButtonGroup::idClicked, this, &frmAdvanceEntry::optType_Click);
    connect(cboIDno, &QComboBox::activated, this, &frmAdvanceEntry::cboIDno_Click);
    // textChanged also fires when code sets the text, so the short last instalment shown after a
    // save recomputes the count box too. The grant has been made by then and is not affected.
    connect(txtAdInstallmentAmt, &QLineEdit::textChanged, this, &frmAdvanceEntry::txtAdInstallmentAmt_Change);
    connect(txtAdTotAdvance, &QLineEdit::editingFinished, this, &frmAdvanceEntry::txtAdTotAdvance_LostFocus);
    connect(cmdSave, &QPushButton::clicked, this, &frmAdvanceEntry::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAdvanceEntry::cmdCancel_Click);
}

int frmAdvanceEntry::tabIndex(const QWidget* control) const
{
    // txtPayCode_LostFocus compares these positions with 5, so the controls numbered 0 to 4 are
    // the ones that trigger the paycode check. Moving a control across that limit changes when the
    // check runs.
    const std::pair<const QWidget*, int> indexes[] = {
        {txtPayCode, 0}, {cboIDno, 1},    {chkType[0], 2},      {chkType[1], 3},           {optType[0], 4},
        {optType[1], 5}, {optType[2], 6}, {txtAdTotAdvance, 9}, {txtAdInstallmentAmt, 10}, {txtAdInstallemtTimes, 11},
        {cmdSave, 13},   {cmdCancel, 14}};
    for (const auto& [w, i] : indexes) {
        if (w == control)
            return i;
    }
    return -1;
}

void frmAdvanceEntry::Form_Load()
{
    dtpMonth->setDate(QDate::currentDate());
    dtpTmonth->setDate(QDate::currentDate());
    chkType[0]->setChecked(true);
    optType[0]->setChecked(true);
    // Set directly rather than through setMode: the entry fields and Save start available although
    // View is marked, and remain so until ListIds or a click on a mode calls setMode.
    frmNew->setVisible(true);
    cmdSave->setEnabled(true);
}

AdvanceKind frmAdvanceEntry::kind() const
{
    return chkType[1]->isChecked() ? AdvanceKind::Loan : AdvanceKind::Advance;
}

qint64 frmAdvanceEntry::selectedId() const
{
    // An empty id box gives 0, which optType_Click takes as nothing to delete.
    return cboIDno->currentText().trimmed().toLongLong();
}

void frmAdvanceEntry::txtPayCode_LostFocus(QWidget* next)
{
    const int to = tabIndex(next);
    // The check runs only when the focus goes to the paycode, id or type controls or to View.
    // Clicking New (5) or Cancel (14), or having the employee search open, leaves the paycode
    // unchecked for now, so no message gets in the way.
    if (masters::searchState().gbSearchOpen || to < 0 || to >= 5)
        return;
    if (!shell::paycodeWithinLogin(txtPayCode))
        return;
    const QString paycode = txtPayCode->text().trimmed();
    std::optional<AdvanceEmployee> employee;
    if (!paycode.isEmpty())
        employee = findAdvanceEmployee(shell::gcnPayroll(), paycode);
    if (!employee) {
        ui::msgBox(paycode.isEmpty() ? "Paycode should not be empty" : "Invalid Paycode", ui::Buttons::Ok,
                   ui::Icon::Information);
        txtPayCode->clear();
        // The focus goes back to the paycode, and the return keeps ListIds from running without an
        // employee.
        txtPayCode->setFocus();
        return;
    }
    showEmployee({lblEmpCardnoVal, lblEmpNameVal, lblEmpDepartmentVal, lblEmpCompanyVal, lblEmpCatagoryVal},
                 {employee->cardNo, employee->name, employee->department, employee->company, employee->category});
    ListIds();
}

// Only New shows the entry fields and enables Save. setChecked does not raise idClicked, so
// optType_Click is not entered again from here. Callers pass 0 or 1; Delete is an action that ends
// in one of those two modes.
void frmAdvanceEntry::setMode(int index)
{
    optType[index]->setChecked(true);
    frmNew->setVisible(index == 1);
    cmdSave->setEnabled(index == 1);
}

// Call this after anything that changes which ids exist or which are wanted: a new paycode,
// another type, a grant or a deletion. It replaces both the list and the current mode.
void frmAdvanceEntry::ListIds()
{
    cboIDno->clear();
    for (qint64 id : advanceIds(shell::gcnPayroll(), txtPayCode->text(), kind()))
        cboIDno->addItem(QString::number(id));
    if (cboIDno->count() == 0) {
        setMode(1);
    } else {
        // setCurrentIndex does not raise activated, so the schedule has to be shown explicitly
        // below.
        cboIDno->setCurrentIndex(0);
        setMode(0);
        ShowSchedule();
    }
}

void frmAdvanceEntry::ShowSchedule()
{
    showSchedule(grdAdvance, advanceSchedule(shell::gcnPayroll(), txtPayCode->text(), selectedId(), kind()), false);
}

void frmAdvanceEntry::chkType_Click(int)
{
    ListIds();
}

void frmAdvanceEntry::cboIDno_Click()
{
    // In New mode the grid stays empty, whichever id is picked.
    if (!optType[1]->isChecked())
        ShowSchedule();
}

void frmAdvanceEntry::optType_Click(int index)
{
    if (index == 0) {
        setMode(0);
        ShowSchedule();
    } else if (index == 1) {
        setMode(1);
        // The schedule of the id still selected in the box is cleared, so it is not taken for that
        // of the new grant.
        showSchedule(grdAdvance, {}, false);
    } else {
        const qint64 id = selectedId();
        // With id 0 the test stops before the question is asked. No id, or any answer but Yes,
        // puts the form back in View.
        if (id == 0 || ui::msgBox("Delete ID No. " + QString::number(id) + " and its schedule?", ui::Buttons::YesNo,
                                  ui::Icon::Question) != ui::Answer::Yes) {
            setMode(0);
            ShowSchedule();
            return;
        }
        try {
            deleteAdvance(shell::gcnPayroll(), txtPayCode->text(), id);
        } catch (const db::Error& e) {
            ui::msgBox(e.text());
        }
        // Runs after a failed deletion as well, so the box shows the ids the database still holds.
        // When the last id is gone, ListIds switches to New.
        ListIds();
    }
}

void frmAdvanceEntry::RecomputeCount()
{
    const auto total = paiseOf(txtAdTotAdvance->text());
    const auto instalment = paiseOf(txtAdInstallmentAmt->text());
    // The count is replaced only when both amounts can be read, and instalmentCount is never
    // called from here with a zero instalment. Otherwise the count stays as it is.
    if (total && instalment && *instalment != 0)
        txtAdInstallemtTimes->setText(QString::number(instalmentCount(*total, *instalment)));
}

void frmAdvanceEntry::txtAdInstallmentAmt_Change()
{
    // value_or(-1) keeps unreadable text apart from a real zero: a zero instalment sets the count
    // to 0, while unreadable text gives -1 and goes to RecomputeCount, which then changes nothing.
    if (paiseOf(txtAdInstallmentAmt->text()).value_or(-1) == 0)
        txtAdInstallemtTimes->setText("0");
    else
        RecomputeCount();
}

// Runs when the box loses the focus or Enter is pressed, not on each key. A total that cannot be
// read is cleared; an empty one leaves the count alone.
void frmAdvanceEntry::txtAdTotAdvance_LostFocus()
{
    if (txtAdTotAdvance->text().isEmpty())
        return;
    if (!paiseOf(txtAdTotAdvance->text()))
        txtAdTotAdvance->clear();
    RecomputeCount();
}

void frmAdvanceEntry::cmdSave_Click()
{
    GrantEntry e;
    e.paycode = txtPayCode->text();
    e.kind = kind();
    e.total = txtAdTotAdvance->text();
    e.instalment = txtAdInstallmentAmt->text();
    // Taken as it stands in the box, so a count typed over the computed one is what grantAdvance
    // receives.
    e.count = txtAdInstallemtTimes->text();
    e.advanceMonth = dtpMonth->date();
    e.transactionMonth = dtpTmonth->date();
    e.entryDate = QDate::currentDate();
    qint64 id = 0;
    BuiltMonths built;
    try {
        // The paycode is checked again here because the focus can reach Save without passing the
        // check in txtPayCode_LostFocus.
        if (!shell::paycodeWithinLogin(txtPayCode, shell::RefusedPaycode::Kept))
            return;
        id = grantAdvance(shell::gcnPayroll(), e, &built);
    } catch (const Refused& r) {
        ui::msgBox(r.message(), ui::Buttons::Ok, ui::Icon::Information);
        // findChild searches by object name, so renaming a control in the constructor loses this
        // focus change unless the name in the refusal changes too.
        if (auto* control = findChild<QWidget*>(r.control()))
            control->setFocus();
        return;
    } catch (const db::Error& err) {
        ui::msgBox(err.text());
        // After either error the typed values stay in place for another try, and the message with
        // the new id is not reached.
        return;
    }
    // A short last instalment is shown where the standard one was typed.
    if (const auto last = lastInstalmentText(built, txtAdInstallmentAmt->text()))
        txtAdInstallmentAmt->setText(*last);
    // ListIds selects the first id of the list, which need not be the one just granted; the
    // message below gives the new number.
    ListIds();
    ui::msgBox("Your Transaction Saved On Id Number - " + QString::number(id));
}

void frmAdvanceEntry::cmdCancel_Click()
{
    close();
}

void openAdvanceEntry()
{
    auto* window = new frmAdvanceEntry(shell::frmMdiMain::instance());
    // The dates, type and mode are set here and not in the constructor, so this has to come before
    // the window is shown.
    window->Form_Load();
    placeWindow(window);
    ui::showModal(window);
}

}  // namespace payrun
