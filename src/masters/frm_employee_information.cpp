/*
 * Runs the modal window that keeps nominee and witness details for one employee at a time. Leaving
 * the paycode box looks the employee up within the login's filters and then fills the boxes from
 * the stored row; saving repeats the check and replaces that row in one transaction. Twelve text
 * columns travel through one shared binding, while the two birth dates and the paycode are handled
 * beside it by hand.
 */
#include "masters/frm_employee_information.h"

#include "masters/employee_master.h"
#include "platform/db/statement.h"
#include "platform/ui/binding.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/paycode_box.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace masters {

namespace {

// Each entry ties a column to the object name the constructor gives a box, so renaming one side
// alone breaks the pairing. Paycode, NDOB1 and NDOB2 are left out, which is why LoadInformation
// and cmdSave_Click deal with them separately.
const ui::Binding& information()
{
    static const ui::Binding b("tblEmployeeInformation",
                               {ui::text("NName1", "txtNName1", 50), ui::text("NShare1", "txtNShare1", 50),
                                ui::text("NRelation1", "txtnRelation1", 50), ui::text("NAddress1", "txtNAddress1", 500),
                                ui::text("NName2", "txtnName2", 50), ui::text("NShare2", "txtnShare2", 50),
                                ui::text("NRelation2", "txtnRelation2", 50), ui::text("NAddress2", "txtnAddress2", 500),
                                ui::text("WName1", "txtwName1", 50), ui::text("WAddress1", "txtwAddress1", 500),
                                ui::text("WName2", "txtwName2", 50), ui::text("WAddress2", "txtwAddress2", 500)});
    return b;
}

}  // namespace

// The result is empty both for a paycode that does not exist and for one outside the login's
// filters, so callers cannot tell the two apart. A found employee gives a value even if the name
// itself is blank.
std::optional<QString> employeeInformationName(db::Connection& c, const QString& paycode)
{
    // Within the login's companies and departments, as every other list.
    const db::Fragment where = db::Fragment::eq("PAYCODE", paycode) && shell::loginEmployeeColumns();
    const auto row = c.queryRow("SELECT EMPNAME FROM tblEmployee WHERE " + where.sql, where.params);
    if (!row)
        return std::nullopt;
    return row->text("EMPNAME");
}

QString nextPayMasterPaycode(db::Connection& c, const QString& paycode, const db::Fragment& employees)
{
    // A paycode that has no pay master row of its own gets no successor, even when later paycodes
    // exist.
    if (!c.exists("SELECT PAYCODE FROM pay_master WHERE PAYCODE = ?", {paycode}))
        return QString();
    const db::Fragment within = shell::paycodesOf(employees, QStringLiteral("PAYCODE"));
    // The smallest paycode above the given one is the next: with A01, A03 and A07 stored and
    // allowed, A03 gives A07. After A07 the MIN runs over no rows and yields NULL, which ends as
    // an empty string. The paycode's placeholder stands before those of the login condition, so
    // its value must lead the parameters.
    return c
        .scalar("SELECT MIN(PAYCODE) FROM pay_master WHERE PAYCODE > ? AND " + within.sql,
                db::Params{paycode} + within.params)
        .toString()
        .trimmed();
}

frmEmployeeAdditional::frmEmployeeAdditional(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmEmployeeAdditional");
    setWindowTitle("Employee Information");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const auto line = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    const auto date = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        // The space after the semicolon is the mask's blank character. An untouched box still
        // returns its slashes from text(), so emptiness has to be tested with isBlankDate and not
        // with isEmpty().
        e->setInputMask("99/99/9999; ");
        return e;
    };
    const auto address = [this](const char* name) {
        auto* e = new QPlainTextEdit(this);
        e->setObjectName(name);
        e->setTabChangesFocus(true);
        e->setMaximumHeight(60);
        return e;
    };
    TxtPaycode = line("TxtPaycode");
    TxtPaycode->setMaxLength(10);
    TxtPaycode->installEventFilter(this);
    lblEmployeeName = new QLabel("---", this);
    lblEmployeeName->setObjectName("lblEmployeeName");
    txtNName1 = line("txtNName1");
    txtnDOB1 = date("txtnDOB1");
    txtNShare1 = line("txtNShare1");
    txtnRelation1 = line("txtnRelation1");
    txtNAddress1 = address("txtNAddress1");
    txtnName2 = line("txtnName2");
    txtnDOB2 = date("txtnDOB2");
    txtnShare2 = line("txtnShare2");
    txtnRelation2 = line("txtnRelation2");
    txtnAddress2 = address("txtnAddress2");
    txtwName1 = line("txtwName1");
    txtwAddress1 = address("txtwAddress1");
    txtwName2 = line("txtwName2");
    txtwAddress2 = address("txtwAddress2");
    cmdSave = new QPushButton("Save", this);
    cmdSave->setObjectName("cmdSave");
    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");

    auto* top = new QFormLayout;
    top->addRow("Paycode", TxtPaycode);
    top->addRow("Name", lblEmployeeName);
    const auto nominee = [this](const QString& caption, QWidget* name, QWidget* dob, QWidget* share, QWidget* relation,
                                QWidget* addr) {
        auto* frame = new QGroupBox(caption, this);
        auto* f = new QFormLayout(frame);
        f->addRow("Name", name);
        f->addRow("D. O. B.", dob);
        f->addRow("Share", share);
        f->addRow("Relation", relation);
        f->addRow("Address", addr);
        return frame;
    };
    const auto witness = [this](const QString& caption, QWidget* name, QWidget* addr) {
        auto* frame = new QGroupBox(caption, this);
        auto* f = new QFormLayout(frame);
        f->addRow("Name", name);
        f->addRow("Address", addr);
        return frame;
    };
    auto* nominees = new QHBoxLayout;
    nominees->addWidget(nominee("Nominee Detail - 1", txtNName1, txtnDOB1, txtNShare1, txtnRelation1, txtNAddress1));
    nominees->addWidget(nominee("Nominee Detail - 2", txtnName2, txtnDOB2, txtnShare2, txtnRelation2, txtnAddress2));
    auto* witnesses = new QHBoxLayout;
    witnesses->addWidget(witness("Witness Detail - 1", txtwName1, txtwAddress1));
    witnesses->addWidget(witness("Witness Detail - 2", txtwName2, txtwAddress2));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(nominees);
    layout->addLayout(witnesses);
    layout->addLayout(buttons);

    // The binding knows the boxes by object name, so they have to exist and be named before this
    // call.
    information().prepare(this);
    ClearInformation();
    lblEmployeeName->setText("---");
    connect(cmdSave, &QPushButton::clicked, this, &frmEmployeeAdditional::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmEmployeeAdditional::cmdClose_Click);
}

bool frmEmployeeAdditional::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TxtPaycode && event->type() == QEvent::FocusOut)
        TxtPaycode_LostFocus();
    return QDialog::eventFilter(watched, event);
}

void frmEmployeeAdditional::TxtPaycode_LostFocus()
{
    // An empty box names no employee: leaving it (for Close) asks nothing.
    if (TxtPaycode->text().trimmed().isEmpty())
        return;
    if (!shell::paycodeWithinLogin(TxtPaycode))
        return;
    try {
        const std::optional<QString> name = employeeInformationName(shell::gcnPayroll(), TxtPaycode->text());
        if (!name) {
            ui::msgBox("Invalid Paycode");
            return;
        }
        lblEmployeeName->setText(*name);
        // Has no handler of its own: a database error in it lands in the catch below.
        LoadInformation();
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
}

void frmEmployeeAdditional::LoadInformation()
{
    const ui::Binding& b = information();
    const auto row = b.load(shell::gcnPayroll(), "Paycode = ?", {TxtPaycode->text()});
    if (!row)
        return;
    b.show(this, b.shown(*row));
    txtnDOB1->setText(boxOfDate(row->date("NDOB1")));
    txtnDOB2->setText(boxOfDate(row->date("NDOB2")));
}

void frmEmployeeAdditional::ClearInformation()
{
    // Empties the key too, so a caller that still needs the paycode takes a copy first, as
    // cmdSave_Click does.
    TxtPaycode->clear();
    information().show(this, information().initial());
    txtnDOB1->setText(boxOfDate({}));
    txtnDOB2->setText(boxOfDate({}));
    lblEmployeeName->setText("----");
}

void frmEmployeeAdditional::cmdSave_Click()
{
    for (QLineEdit* d : {txtnDOB1, txtnDOB2}) {
        // A blank date is allowed, a wrong or half-typed one is not: 31/02/2001 is neither blank
        // nor a real day, so the save stops with the focus on that box.
        if (!isBlankDate(d->text()) && !dateOfBox(d->text()).isValid()) {
            ui::msgBox("Invalid Date of Birth", ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
            d->setFocus();
            return;
        }
    }
    // This trimmed copy serves the lookup, the delete, the insert and the search for the next
    // paycode, so all four name the same employee.
    const QString paycode = TxtPaycode->text().trimmed();
    if (!shell::paycodeWithinLogin(TxtPaycode, shell::RefusedPaycode::Kept))
        return;
    // Only an employee the lookup finds gets nominees: a paycode typed and
    // saved without a good lookup is refused as the lookup refuses it.
    try {
        if (!employeeInformationName(shell::gcnPayroll(), paycode)) {
            ui::msgBox("Invalid Paycode");
            TxtPaycode->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
        return;
    }
    // A null value that still carries the date type, so a birth date left blank is written as NULL
    // and not as an invalid date.
    const QVariant noDate(QMetaType(QMetaType::QDate));
    const auto dateValue = [&](QLineEdit* d) {
        return isBlankDate(d->text()) ? noDate : QVariant(dateOfBox(d->text()));
    };
    db::Connection& c = shell::gcnPayroll();
    try {
        // One row per employee: the old one goes with the new one's insert.
        db::Transaction tx(c);
        c.execute("DELETE FROM tblEmployeeInformation WHERE Paycode = ?", {paycode});
        // Adds the three columns the binding lacks to its twelve. On an employee's first save the
        // delete above matches no row, and the insert is the same either way.
        information().insert(c, information().read(this),
                             {{"Paycode", paycode}, {"NDOB1", dateValue(txtnDOB1)}, {"NDOB2", dateValue(txtnDOB2)}});
        // Reached only when both statements succeeded; an exception from either skips it and
        // leaves the entry in the boxes.
        tx.commit();
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
        return;
    }
    if (ui::msgBox(" Data saved successful \r Do you want to another ", ui::Buttons::YesNo, ui::Icon::Information) !=
        ui::Answer::Yes)
        return;
    ClearInformation();
    try {
        // Must follow ClearInformation, which would wipe it. Setting the text loads nothing by
        // itself: the details come when the focus leaves the box, which is why the focus is put
        // there next. After the last paycode the box stays empty.
        TxtPaycode->setText(nextPayMasterPaycode(c, paycode, shell::loginEmployeeColumns()));
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
    TxtPaycode->setFocus();
}

void frmEmployeeAdditional::cmdClose_Click()
{
    reject();
}

void openEmployeeInformation()
{
    // The main window is the parent and could destroy this one while it is open. The QPointer then
    // turns null, and deleting null does nothing.
    QPointer<frmEmployeeAdditional> w = new frmEmployeeAdditional(shell::frmMdiMain::instance());
    ui::showModal(w);
    delete w.data();
}

}  // namespace masters
