/*
 * Reads, shows and stores one month's challan payment details. The report window puts a key and a
 * From date into challanDetailsHandOver(), and openPFDetails then loads and shows the dialog from
 * them. The key picks the table through challanTable, and the date picks the row.
 * mayStoreChallanDetails splits the dialog into two uses: a login that may store gets an empty
 * form whose OK replaces the month's row, and any other gets the stored row read-only. After a
 * save, the bank paid into and the depositor also go to challanHandOver().
 */
#include "reports/frm_pf_details.h"

#include "platform/db/statement.h"
#include "platform/ui/messages.h"
#include "platform/ui/named.h"
#include "platform/ui/number_box.h"
#include "platform/ui/typing.h"
#include "platform/ui/window_host.h"
#include "reports/catalogue.h"
#include "reports/hand_over.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/session.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

using ui::named;

namespace {

// The table of a key and its column of the bank paid into; nothing for a key
// that keeps no details.
std::optional<std::pair<QString, QString>> challanTable(const QString& key)
{
    // Table and column names cannot be bound as SQL parameters, so the statements below join them
    // in as text; they come only from these literals, never from the key itself.
    if (keyIs(key, "PF7"))
        return std::pair<QString, QString>{"TblPfChallanDetails", "PfBankName"};
    if (keyIs(key, "ESI3"))
        return std::pair<QString, QString>{"TblEsiChallanDetails", "ESIBankName"};
    return std::nullopt;
}

}  // namespace

// Gives nothing both for a key without a table and for a month without a row, so a caller cannot
// tell the two apart. Database errors pass through to the caller.
std::optional<ChallanDetails> storedChallanDetails(db::Connection& conn, const QString& key, const QDate& month)
{
    const auto table = challanTable(key);
    if (!table)
        return std::nullopt;
    // saveChallanDetails builds its condition from the same column and writes the date it was
    // given into Mon_Year, so reading a row back needs the date it was stored under.
    const db::Fragment ofMonth = db::Fragment::onDay("Mon_Year", month);
    const auto row = conn.queryRow("SELECT " + table->second +
                                       ", BankName, BranchName, ChequeAmt, ChequeDate, ChequeNo, Depositor FROM " +
                                       table->first + " WHERE " + ofMonth.sql,
                                   ofMonth.params);
    if (!row)
        return std::nullopt;
    ChallanDetails d;
    // The one column whose name differs between the two tables, hence read by the name
    // challanTable supplied.
    d.toBank = row->text(table->second);
    d.bank = row->text("BankName");
    d.branch = row->text("BranchName");
    d.amount = row->number("ChequeAmt");
    d.chequeDate = row->date("ChequeDate");
    d.chequeNo = row->text("ChequeNo");
    d.depositor = row->text("Depositor");
    return d;
}

// Form_Load and cmdOK_Click both ask this, so the read-only boxes and what OK does follow one
// rule; a change to the rule belongs here.
bool mayStoreChallanDetails()
{
    return shell::sessionHolds(QStringLiteral("PayRoll")) && shell::loginEmployeeColumns().isAll();
}

bool saveChallanDetails(db::Connection& conn, const QString& key, const QDate& month, const ChallanDetails& d)
{
    const auto table = challanTable(key);
    if (!table)
        return false;
    // Opened before the DELETE so that removal and insertion count as one step: if the INSERT
    // throws, commit() is never reached and the old row is not lost. Deleting first also serves a
    // month without a row, where it simply removes nothing.
    db::Transaction tx(conn);
    const db::Fragment ofMonth = db::Fragment::onDay("Mon_Year", month);
    conn.execute("DELETE FROM " + table->first + " WHERE " + ofMonth.sql, ofMonth.params);
    // The values are matched to the columns by order alone: the month first, then the bank paid
    // into, and so on to the depositor. A new column needs its name, a question mark and its value
    // at the same place in all three lists.
    conn.execute("INSERT INTO " + table->first + " (Mon_Year, " + table->second +
                     ", BankName, BranchName, ChequeAmt, ChequeDate, ChequeNo, Depositor) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {month, d.toBank, d.bank, d.branch, d.amount, d.chequeDate, d.chequeNo, d.depositor});
    tx.commit();
    return true;
}

// One shared object for the whole program. The dialog keeps no copy and reads it at loading and
// again at OK, so it must be filled before openPFDetails and left alone while the dialog is open.
ChallanDetailsHandOver& challanDetailsHandOver()
{
    static ChallanDetailsHandOver h;
    return h;
}

frmPFDetails::frmPFDetails(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmPFDetails");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    lblHeading = named(new QLabel("Reports"), "lblHeading");
    lblHeading->setAutoFillBackground(true);
    lblHeading->setStyleSheet(
        "background: grey; color: white; font-family: Arial; font-size: 12pt; font-weight: bold; "
        "text-decoration: underline;");
    layout->addWidget(lblHeading);
    auto* form = new QFormLayout;
    // Each call adds its row to the form at once, so the order of the calls below is the order on
    // screen; limit is passed on to setTyping for that box.
    const auto box = [&](const char* name, const char* caption, int limit) {
        auto* edit = named(new QLineEdit, name);
        ui::setTyping(edit, limit);
        form->addRow(caption, edit);
        return edit;
    };
    txtPFBankName = box("txtPFBankName", "To Bank Name", 50);
    txtBankName = box("txtBankName", "Bank Name", 50);
    txtBankBranch = box("txtBankBranch", "Bank Branch", 50);
    txtChequeNo = box("txtChequeNo", "Cheque No.", 20);
    dtpChequeDate = named(new QDateEdit, "dtpChequeDate");
    dtpChequeDate->setDisplayFormat("dd/MM/yyyy");
    dtpChequeDate->setCalendarPopup(true);
    form->addRow("Dated", dtpChequeDate);
    // Ten rupee digits and paise: nothing but an amount can be typed.
    mskChequeAmt = named(new ui::NumberBox(nullptr, {10, 2}), "mskChequeAmt");
    form->addRow("Cheque Amount", mskChequeAmt);
    txtDepositor = box("txtDepositor", "Depositor", 50);
    layout->addLayout(form);
    cmdOK = named(new QPushButton("&OK"), "cmdOK");
    layout->addWidget(cmdOK, 0, Qt::AlignRight);
    connect(cmdOK, &QPushButton::clicked, this, &frmPFDetails::cmdOK_Click);
}

void frmPFDetails::Form_Load()
{
    const ChallanDetailsHandOver& h = challanDetailsHandOver();
    // ESI3 alone gets the ESI title; any other key shows the PF one.
    setWindowTitle(keyIs(h.key, "ESI3") ? "ESI Challan Details" : "PF Challan Details");
    move(260, 100);  // 3900 twips from the left, 1500 from the top
    dtpChequeDate->setDate(h.from);
    // Empty, not 0: an amount left out is stored as 0 all the same.
    mskChequeAmt->clear();
    // A login that may store stops here with an empty form, the cheque date set to the From date;
    // the stored row is not loaded for it.
    if (mayStoreChallanDetails())
        return;
    // Shown, not stored: the month's details as the challan prints them.
    for (QLineEdit* box :
         {txtPFBankName, txtBankName, txtBankBranch, txtChequeNo, static_cast<QLineEdit*>(mskChequeAmt), txtDepositor})
        box->setReadOnly(true);
    // Set apart from the loop because a QDateEdit is not a QLineEdit. If no row is found below, it
    // goes on showing the From date.
    dtpChequeDate->setReadOnly(true);
    try {
        if (const auto stored = storedChallanDetails(shell::gcnPayroll(), h.key, h.from)) {
            txtPFBankName->setText(stored->toBank);
            txtBankName->setText(stored->bank);
            txtBankBranch->setText(stored->branch);
            txtChequeNo->setText(stored->chequeNo);
            dtpChequeDate->setDate(stored->chequeDate);
            mskChequeAmt->setValue(stored->amount);
            txtDepositor->setText(stored->depositor);
        }
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Critical, ui::kPayrollTitle);
    }
}

void frmPFDetails::cmdOK_Click()
{
    // Only the payroll office confirms; for anyone else OK only closes.
    if (!mayStoreChallanDetails()) {
        reject();
        return;
    }
    const ChallanDetailsHandOver& h = challanDetailsHandOver();
    ChallanDetails d;
    d.toBank = txtPFBankName->text();
    d.bank = txtBankName->text();
    d.branch = txtBankBranch->text();
    d.chequeNo = txtChequeNo->text();
    d.depositor = txtDepositor->text();
    d.chequeDate = dtpChequeDate->date();
    d.amount = mskChequeAmt->value().value_or(0);
    // The row is written under h.from, the same date Form_Load looks up, so the next read-only
    // viewer of that month sees this entry.
    try {
        saveChallanDetails(shell::gcnPayroll(), h.key, h.from, d);
    } catch (const db::Error& e) {
        // The month's earlier row stays; the operator's entry stays for
        // another try.
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Critical, ui::kPayrollTitle);
        return;
    }
    // Handed over only once the row is stored; after a failed save the earlier values remain.
    challanHandOver().toBank = d.toBank;
    challanHandOver().depositor = d.depositor;
    accept();
}

void openPFDetails()
{
    auto* window = new frmPFDetails(shell::frmMdiMain::instance());
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Has to come before showing, since the constructor only builds the controls: title, dates and
    // the read-only state are set in Form_Load.
    window->Form_Load();
    ui::showModal(window);
}

}  // namespace reports
