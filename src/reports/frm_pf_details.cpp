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

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

using ui::named;

bool saveChallanDetails(db::Connection& conn, const QString& key, const QDate& month, const ChallanDetails& d)
{
    QString table, toBankColumn;
    if (keyIs(key, "PF7")) {
        table = "TblPfChallanDetails";
        toBankColumn = "PfBankName";
    } else if (keyIs(key, "ESI3")) {
        table = "TblEsiChallanDetails";
        toBankColumn = "ESIBankName";
    } else {
        return false;
    }
    db::Transaction tx(conn);
    conn.execute("DELETE FROM " + table + " WHERE Mon_Year = ?", {month});
    conn.execute("INSERT INTO " + table + " (Mon_Year, " + toBankColumn +
                     ", BankName, BranchName, ChequeAmt, ChequeDate, ChequeNo, Depositor) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {month, d.toBank, d.bank, d.branch, d.amount, d.chequeDate, d.chequeNo, d.depositor});
    tx.commit();
    return true;
}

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
    setWindowTitle(keyIs(h.key, "ESI3") ? "ESI Challan Details" : "PF Challan Details");
    move(260, 100);  // 3900 twips from the left, 1500 from the top
    dtpChequeDate->setDate(h.from);
    // Empty, not 0: an amount left out is stored as 0 all the same.
    mskChequeAmt->clear();
}

void frmPFDetails::cmdOK_Click()
{
    const ChallanDetailsHandOver& h = challanDetailsHandOver();
    ChallanDetails d;
    d.toBank = txtPFBankName->text();
    d.bank = txtBankName->text();
    d.branch = txtBankBranch->text();
    d.chequeNo = txtChequeNo->text();
    d.depositor = txtDepositor->text();
    d.chequeDate = dtpChequeDate->date();
    d.amount = mskChequeAmt->value().value_or(0);
    try {
        saveChallanDetails(shell::gcnPayroll(), h.key, h.from, d);
    } catch (const db::Error& e) {
        // The month's earlier row stays; the operator's entry stays for
        // another try.
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Critical, ui::kPayrollTitle);
        return;
    }
    challanHandOver().toBank = d.toBank;
    challanHandOver().depositor = d.depositor;
    accept();
}

void openPFDetails()
{
    auto* window = new frmPFDetails(shell::frmMdiMain::instance());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Form_Load();
    ui::showModal(window);
}

}  // namespace reports
