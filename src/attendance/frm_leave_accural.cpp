/*
 * Takes the opening leave balances of one employee, or one set of balances for a range of
 * paycodes, for a given year. restart empties the form, leaving the from-box copies the code to
 * the to-box and calls loadRange, and loadRange checks the codes and fills the number boxes.
 * cmdOK_Click writes the typed credits and restarts. boxes_ ties the parts together: credit i
 * belongs to boxes_[i] from the read to the write. loaded_ tells whether the last load went
 * through, while closing_ and leaving_ keep focus changes made by the window itself from starting
 * the checks again.
 */
#include "attendance/frm_leave_accural.h"
#include "attendance/window_parts.h"

#include "platform/ui/binding.h"
#include "platform/ui/messages.h"
#include "platform/ui/number_box.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/login_filters.h"
#include "shell/paycode_box.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace attendance {

namespace {

void information(const QString& text, const QString& title = ui::kPayrollTitle)
{
    ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Information, title);
}

}  // namespace

frmLeaveAccural::frmLeaveAccural(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLeaveAccural"));
    setWindowTitle(QStringLiteral("Leave Accural Entry Form"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblHeading = named(new QLabel(QStringLiteral("Leave Accural Entry Form")), "lblHeading");
    txtPaycodeFrom = named(new QLineEdit, "txtPaycodeFrom");
    txtPaycodeTo = named(new QLineEdit, "txtPaycodeTo");
    for (QLineEdit* e : {txtPaycodeFrom, txtPaycodeTo}) {
        ui::setTyping(e, 10, ui::Typing::UpperCase);
    }
    txtOnlyYear = named(new QLineEdit, "txtOnlyYear");
    txtOnlyYear->setMaxLength(4);
    fraEmployee = named(new QGroupBox, "fraEmployee");
    auto* employee = new QGridLayout(fraEmployee);
    int row = 0;
    // Each pair carries the address of a label member, so the loop both creates the label and sets
    // the member.
    for (auto [label, caption] : {std::pair{&lblCardNo, "Card No."},
                                  {&lblName, "Name"},
                                  {&lblDesignation, "Designation"},
                                  {&lblCompany, "Company"},
                                  {&lblDepartment, "Department"},
                                  {&lblCategory, "Category"}}) {
        *label = new QLabel;
        employee->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
        employee->addWidget(*label, row++, 1);
    }
    lblCardNo->setObjectName(QStringLiteral("lblCardNo"));
    lblName->setObjectName(QStringLiteral("lblName"));
    auto* credits = new QGridLayout;
    for (int i = 0; i < 20; ++i) {
        // Goes into no layout and stays hidden; loadRange keeps the leave field of box i in its
        // text.
        Label3[i] = named(new QLabel, QStringLiteral("Label3_%1").arg(i));
        Label3[i]->hide();
        lblLeaveAccured[i] = named(new QLabel, QStringLiteral("lblLeaveAccured_%1").arg(i));
        mLeaveAccrual[i] = named(new ui::NumberBox(nullptr, {3, 2}), QStringLiteral("mLeaveAccrual_%1").arg(i));
        lblLeaveAccured[i]->hide();
        mLeaveAccrual[i]->hide();
        // Eight rows to a block, each block a label column and a box column: i = 10 lands in row
        // 2, columns 2 and 3.
        credits->addWidget(lblLeaveAccured[i], i % 8, (i / 8) * 2);
        credits->addWidget(mLeaveAccrual[i], i % 8, (i / 8) * 2 + 1);
    }
    auto* opening = new QGroupBox(QStringLiteral("Opening Balance"));
    opening->setLayout(credits);
    cmdOK = named(new QPushButton(QStringLiteral("O&K")), "cmdOK");
    CmdCancel = named(new QPushButton(QStringLiteral("&Close")), "CmdCancel");
    // Enter ends the editing of a box and so starts its load; an auto-default O&K would be pressed
    // by the same key.
    for (QPushButton* b : {cmdOK, CmdCancel})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Paycode From")), 0, 0);
    grid->addWidget(txtPaycodeFrom, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Paycode To")), 0, 2);
    grid->addWidget(txtPaycodeTo, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Year :")), 0, 4);
    grid->addWidget(txtOnlyYear, 0, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(CmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addLayout(grid);
    layout->addWidget(fraEmployee);
    layout->addWidget(opening);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // editingFinished comes for Enter as well as for lost focus, so both start the check.
    connect(txtPaycodeFrom, &QLineEdit::editingFinished, this, &frmLeaveAccural::txtPaycodeFrom_LostFocus);
    // Leaving the to-box or the year loads the range once there is one.
    for (QLineEdit* box : {txtPaycodeTo, txtOnlyYear})
        connect(box, &QLineEdit::editingFinished, this, [this] {
            if (!closing_ && !txtPaycodeFrom->text().trimmed().isEmpty())
                loadRange();
        });
    connect(cmdOK, &QPushButton::clicked, this, &frmLeaveAccural::cmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmLeaveAccural::CmdCancel_Click);
}

// Must run before the window is shown: the constructor leaves the year empty and the to-box
// enabled.
void frmLeaveAccural::Form_Load()
{
    restart();
}

// Puts the form back to its first state, on opening and after each write. The year returns to the
// current one, so a year typed for the last entry does not carry over to the next.
void frmLeaveAccural::restart()
{
    loaded_ = false;
    txtPaycodeFrom->clear();
    txtPaycodeTo->clear();
    txtPaycodeTo->setEnabled(false);
    txtOnlyYear->setText(QString::number(QDate::currentDate().year()));
    fraEmployee->show();
    for (int i = 0; i < 20; ++i) {
        lblLeaveAccured[i]->hide();
        mLeaveAccrual[i]->hide();
    }
    txtPaycodeFrom->setFocus();
}

void frmLeaveAccural::txtPaycodeFrom_LostFocus()
{
    // Moving the focus on below leaves the box again.
    if (closing_ || leaving_)
        return;
    // The rollback clears the flag on each way out, the early returns included.
    const QScopedValueRollback<bool> leaving(leaving_, true);
    if (txtPaycodeFrom->text().trimmed().isEmpty()) {
        // Leaving towards Close says nothing.
        if (CmdCancel->underMouse())
            return;
        ui::msgBox(QStringLiteral("PayCode From value required"), ui::Buttons::Ok, ui::Icon::Exclamation,
                   QStringLiteral("Leave Information"));
        txtPaycodeFrom->setFocus();
        return;
    }
    txtPaycodeTo->setEnabled(true);
    // One employee is the default: "E01" here makes the range "E01" to "E01", and a later change
    // of the to-box loads the wider range.
    txtPaycodeTo->setText(txtPaycodeFrom->text());
    txtPaycodeTo->setFocus();
    loadRange();
}

bool frmLeaveAccural::loadRange()
{
    if (closing_)
        return false;
    // Cleared first, so each early return below leaves the form as not loaded and cmdOK_Click has
    // to load again.
    loaded_ = false;
    const QString from = txtPaycodeFrom->text().trimmed(), to = txtPaycodeTo->text().trimmed();
    if (to.isEmpty()) {
        ui::msgBox(QStringLiteral("PayCode To value required"), ui::Buttons::Ok, ui::Icon::Exclamation,
                   QStringLiteral("Leave Information"));
        txtPaycodeTo->setFocus();
        return false;
    }
    db::Connection& conn = shell::gcnPayroll();
    // Text that is no number reads as 0 here; cmdOK_Click insists on four digits before anything
    // is written.
    const int year = txtOnlyYear->text().trimmed().toInt();
    const db::Fragment login = shell::loginEmployeeColumns();
    try {
        // Codes that differ only in case, such as "e01" and "E01", count as one employee and take
        // the branch that shows his details.
        if (from.compare(to, Qt::CaseInsensitive) != 0) {
            if (!shell::paycodeRangeWithinLogin(txtPaycodeFrom, txtPaycodeTo))
                return false;
            // BETWEEN includes both ends and finds nothing when they are reversed, so a range
            // typed backwards is refused here too.
            if (!conn.exists("SELECT 1 FROM tblEmployee WHERE PAYCODE BETWEEN ? AND ?", {from, to})) {
                information(QStringLiteral("Invalid Paycode,Please verify"));
                txtPaycodeFrom->setFocus();
                return false;
            }
            fraEmployee->hide();
        } else {
            if (!shell::paycodeWithinLogin(txtPaycodeFrom))
                return false;
            // The LEFT JOINs keep an employee whose company, department or category code has no
            // master row; an inner join would report his paycode as invalid.
            const auto e = conn.queryRow(
                "SELECT e.PresentCardNo, e.EmpName, e.Designation, c.CompanyName, d.DepartmentName, g.CatagoryName"
                " FROM tblEmployee e LEFT JOIN tblCompany c ON c.CompanyCode = e.CompanyCode LEFT JOIN tblDepartment"
                " d ON d.DepartmentCode = e.DepartmentCode LEFT JOIN tblCatagory g ON g.Cat = e.Cat"
                " WHERE e.PAYCODE = ?",
                {from});
            if (!e) {
                information(QStringLiteral("Invalid Paycode,Please verify"));
                txtPaycodeFrom->setFocus();
                return false;
            }
            // The labels must stand in the order of the SELECT's columns, since the texts are
            // taken by position.
            int i = 0;
            for (QLabel* l : {lblCardNo, lblName, lblDesignation, lblCompany, lblDepartment, lblCategory})
                l->setText(e->text(i++));
            fraEmployee->show();
        }
        boxes_ = creditBoxes(conn);
        if (boxes_.empty()) {
            // Nothing to credit: the window closes; the program goes on.
            ui::msgBox(QStringLiteral("No leaves entered in the master "), ui::Buttons::Ok, ui::Icon::Information);
            // Set before reject(), because closing takes the focus from a box and that would
            // otherwise start another load.
            closing_ = true;
            reject();
            return false;
        }
        // Read by position below, so it needs a value for each entry of boxes_.
        const std::vector<double> credits = startingCredits(conn, from, to, year, boxes_, login);
        // Runs over all 20 pairs, not just those in use: with 6 leave types, 0 to 5 show and 6 to
        // 19 are hidden and lose the texts of an earlier load.
        for (int i = 0; i < 20; ++i) {
            const bool used = i < int(boxes_.size());
            Label3[i]->setText(used ? boxes_[i].field : QString());
            lblLeaveAccured[i]->setText(used ? boxes_[i].description : QString());
            lblLeaveAccured[i]->setVisible(used);
            mLeaveAccrual[i]->setVisible(used);
            if (used)
                mLeaveAccrual[i]->setValue(credits[i]);
        }
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
        return false;
    }
    loaded_ = true;
    // The first box is in use here, since an empty boxes_ has already returned.
    mLeaveAccrual[0]->setFocus();
    return true;
}

void frmLeaveAccural::cmdOK_Click()
{
    if (!QRegularExpression(QStringLiteral("^\\d{4}$")).match(txtOnlyYear->text().trimmed()).hasMatch()) {
        information(QStringLiteral("Please enter the year with four digits"));
        txtOnlyYear->setFocus();
        return;
    }
    // Writing needs boxes_ and a checked range. If the last load stopped, it is tried again, and a
    // second stop ends the save with the message loadRange has shown.
    if (!loaded_ && !loadRange())
        return;
    std::vector<double> credits;
    // An empty box counts as 0 rather than being skipped, so the positions stay in step with
    // boxes_: 5, empty, 2.5 gives 5, 0, 2.5.
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        credits.push_back(mLeaveAccrual[i]->value().value_or(0));
    try {
        writeManualCredits(shell::gcnPayroll(), txtPaycodeFrom->text().trimmed(), txtPaycodeTo->text().trimmed(),
                           txtOnlyYear->text().trimmed().toInt(), boxes_, credits, shell::loginEmployeeColumns());
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
        return;
    }
    // Reached only after a write without an exception; a failed one returns above and leaves the
    // typed credits in place.
    restart();
}

void frmLeaveAccural::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic(kLeaveAccrualHelp);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmLeaveAccural::CmdCancel_Click()
{
    reject();
}

void openLeaveAccural()
{
    QPointer<frmLeaveAccural> w = new frmLeaveAccural(shell::frmMdiMain::instance());
    // Fills the form before it shows. The QPointer turns null if the main window takes the form
    // down with it, and the delete then does nothing.
    w->Form_Load();
    ui::showModal(w);
    delete w.data();
}

}  // namespace attendance
