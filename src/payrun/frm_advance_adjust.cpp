/*
 * Lets a user pick an employee's advance or loan, choose one month of its schedule and enter the
 * amount that settles it. Leaving the paycode box or switching the type lists the ids through
 * chkType_Click, which selects the first one and shows its schedule. Moving to a grid row copies
 * that row's amount into the box and enables Save. Saving passes the row's month to settleAdvance
 * and reads the schedule again. The controls themselves hold the state: paycode, type, id and
 * month are read from them when needed. Form_Load has to run after the constructor and before the
 * window is shown.
 */
#include "payrun/frm_advance_adjust.h"

#include "masters/employee_search.h"
#include "payrun/loan_controls.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/login_filters.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace payrun {

frmAdvanceAdjust::frmAdvanceAdjust(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAdvanceAdjust");
    setWindowTitle("Advance / Loan  Settelment");
    // close() frees the window, so openAdvanceAdjust neither deletes it nor keeps the pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);

    int row = 0;
    // Has to come first: the paycode box, type buttons and id box are not created in this
    // constructor, yet the tab order and the connections below use them.
    const LoanTypeOptions options = buildLoanEmployeeControls(
        *this, this, grid, 11, QString(), [this](QWidget* next) { txtPayCode_LostFocus(next); }, row);
    QHBoxLayout* types = options.layout;
    QButtonGroup* typeGroup = options.group;
    grid->addLayout(types, row++, 0, 1, 4);

    frmNew = named(new QGroupBox, "frmNew");
    auto* form = new QHBoxLayout(frmNew);
    const char* byCaptions[] = {"Salary", "Cash"};
    for (int i = 0; i < 2; ++i) {
        // Index 0 is Salary and 1 is Cash; cmdSave_Click tests only index 1. Being siblings inside
        // frmNew, the two exclude each other without a button group.
        optType[i] = named(new QRadioButton(byCaptions[i]), QStringLiteral("optType_%1").arg(i));
        form->addWidget(optType[i]);
    }
    txtAdInstallmentAmt = named(new QLineEdit, "txtAdInstallmentAmt");
    form->addWidget(new QLabel("Adjustment Amount"));
    form->addWidget(txtAdInstallmentAmt);
    grid->addWidget(frmNew, row++, 0, 1, 4);

    grdAdvance = named(new QTableWidget, "grdAdvance");
    grdAdvance->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->addWidget(grdAdvance, row++, 0, 1, 4);
    cmdSave = named(new QPushButton("&Save"), "cmdSave");
    cmdCancel = named(new QPushButton("&Cancel"), "cmdCancel");
    grid->addWidget(cmdSave, row, 2);
    grid->addWidget(cmdCancel, row, 3);

    QWidget* order[] = {cmdSave, cmdCancel,  chkType[0], chkType[1], txtAdInstallmentAmt,
                        cboIDno, txtPayCode, optType[1], optType[0]};
    // setTabOrder needs both widgets in the same window, so the chain is built only after the
    // layouts have given each control its parent. The order matches the table in tabIndex.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // idClicked and activated answer the user, not setChecked or setCurrentIndex. Code that
    // changes a selection itself must therefore refresh the list or the schedule itself.
    connect(typeGroup, &QButtonGroup::idClicked, this, &frmAdvanceAdjust::chkType_Click);
    connect(cboIDno, &QComboBox::activated, this, &frmAdvanceAdjust::cboIDno_Click);
    connect(grdAdvance, &QTableWidget::currentCellChanged, this, &frmAdvanceAdjust::grdAdvance_RowColChange);
    connect(cmdSave, &QPushButton::clicked, this, &frmAdvanceAdjust::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAdvanceAdjust::cmdCancel_Click);
}

int frmAdvanceAdjust::tabIndex(const QWidget* control) const
{
    // The numbers are positions with gaps, not a count. txtPayCode_LostFocus relies on Save and
    // Cancel being 0 and 1, and on -1 for a control that is not in the table.
    const std::pair<const QWidget*, int> indexes[] = {{cmdSave, 0},    {cmdCancel, 1},           {chkType[0], 3},
                                                      {chkType[1], 4}, {txtAdInstallmentAmt, 6}, {cboIDno, 8},
                                                      {txtPayCode, 9}, {optType[1], 23},         {optType[0], 24}};
    for (const auto& [w, i] : indexes) {
        if (w == control)
            return i;
    }
    return -1;
}

void frmAdvanceAdjust::Form_Load()
{
    chkType[0]->setChecked(true);
    optType[0]->setChecked(true);
    // Nothing can be saved until a grid row becomes current; grdAdvance_RowColChange then enables
    // the button.
    cmdSave->setEnabled(false);
    txtAdInstallmentAmt->setText("0");
}

AdvanceKind frmAdvanceAdjust::kind() const
{
    return chkType[1]->isChecked() ? AdvanceKind::Loan : AdvanceKind::Advance;
}

qint64 frmAdvanceAdjust::selectedId() const
{
    // An empty id box gives 0, because toLongLong returns 0 for text that is not a number.
    return cboIDno->currentText().trimmed().toLongLong();
}

void frmAdvanceAdjust::txtPayCode_LostFocus(QWidget* next)
{
    const int to = tabIndex(next);
    // The paycode is looked up, with a message if it fails, only on the way to Save or Cancel.
    // Going to the amount box, for example, gives 6 and skips straight to listing the ids.
    if (!masters::searchState().gbSearchOpen && to >= 0 && to <= 1) {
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
            txtPayCode->setFocus();
            return;
        }
        // Labels and values are paired by position, so both lists must keep the same order.
        showEmployee({lblEmpCardnoVal, lblEmpNameVal, lblEmpDepartmentVal, lblEmpCompanyVal, lblEmpCatagoryVal},
                     {employee->cardNo, employee->name, employee->department, employee->company, employee->category});
    }
    // The ids listed follow the type selected.
    chkType_Click(chkType[1]->isChecked() ? 1 : 0);
}

void frmAdvanceAdjust::chkType_Click(int)
{
    // Whatever was chosen for the previous type or employee is dropped before the new ids are
    // read.
    cmdSave->setEnabled(false);
    txtAdInstallmentAmt->setText("0");
    cboIDno->clear();
    // The box may be left for any control, not only past the checks of
    // Save and Cancel: nothing of an employee outside the login is listed.
    if (shell::paycodeWithinLogin(txtPayCode))
        for (qint64 id : advanceIds(shell::gcnPayroll(), txtPayCode->text(), kind()))
            cboIDno->addItem(QString::number(id));
    if (cboIDno->count() > 0) {
        cboIDno->setCurrentIndex(0);
        ShowSchedule();
    } else {
        // Without ids, an empty schedule clears the rows left from the previous selection.
        showSchedule(grdAdvance, {}, true);
    }
    // Repeated at the end because refilling the grid can move its current cell, and
    // grdAdvance_RowColChange would then have enabled Save again.
    cmdSave->setEnabled(false);
}

void frmAdvanceAdjust::ShowSchedule()
{
    showSchedule(grdAdvance, advanceSchedule(shell::gcnPayroll(), txtPayCode->text(), selectedId(), kind()), true);
}

void frmAdvanceAdjust::cboIDno_Click()
{
    ShowSchedule();
    cmdSave->setEnabled(false);
}

void frmAdvanceAdjust::grdAdvance_RowColChange()
{
    const int r = grdAdvance->currentRow();
    // item() is null for a cell that was never filled, and the current row is -1 when the grid has
    // none; in both cases the amount stays as it is.
    if (grdAdvance->rowCount() > 0 && r >= 0 && grdAdvance->item(r, 1))
        txtAdInstallmentAmt->setText(grdAdvance->item(r, 1)->text());
    cmdSave->setEnabled(true);
}

void frmAdvanceAdjust::cmdSave_Click()
{
    const int r = grdAdvance->currentRow();
    // Save can be enabled while no row is current, since grdAdvance_RowColChange enables it in
    // either case; without a row there is no month to settle.
    if (r < 0 || !grdAdvance->item(r, 0))
        return;
    Settlement s;
    s.paycode = txtPayCode->text();
    s.kind = kind();
    s.id = selectedId();
    // The month comes from the date stored in the first column's user role, so it does not depend
    // on how the cell's text is formatted.
    s.month = grdAdvance->item(r, 0)->data(Qt::UserRole).toDate();
    s.by = optType[1]->isChecked() ? SettleBy::Cash : SettleBy::Salary;
    if (txtAdInstallmentAmt->text().trimmed().isEmpty())
        txtAdInstallmentAmt->setText("0");
    s.amount = txtAdInstallmentAmt->text();
    BuiltMonths rebuilt;
    try {
        if (!shell::paycodeWithinLogin(txtPayCode, shell::RefusedPaycode::Kept))
            return;
        settleAdvance(shell::gcnPayroll(), s, &rebuilt);
    } catch (const Refused& refused) {
        ui::msgBox(refused.message(), ui::Buttons::Ok, ui::Icon::Information);
        // The refusal names its control by object name, so the names given in the constructor must
        // stay in step with those settleAdvance reports. An unknown name only leaves the focus
        // where it was.
        if (auto* control = findChild<QWidget*>(refused.control()))
            control->setFocus();
        return;
    } catch (const db::Error& e) {
        // Unlike a refusal this does not return, so the schedule below is read again from the
        // database.
        ui::msgBox(e.text());
    }
    // The box shows the last month rebuilt: its short instalment, or the
    // standard one.
    if (const auto last = lastInstalmentText(rebuilt, amountText(rebuilt.standard)))
        txtAdInstallmentAmt->setText(*last);
    // The ids are not listed again, so the settled one stays selected.
    ShowSchedule();
}

void frmAdvanceAdjust::cmdCancel_Click()
{
    close();
}

void openAdvanceAdjust()
{
    auto* window = new frmAdvanceAdjust(shell::frmMdiMain::instance());
    window->Form_Load();
    placeWindow(window);
    ui::showModal(window);
}

}  // namespace payrun
