#pragma once
// "PF Challan Details" / "ESI Challan Details": how one month's contribution
// was paid (the bank paid into, the cheque, the depositor), kept as one row
// per month for the challans to print.
#include "platform/db/connection.h"

#include <QDate>
#include <QDialog>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class NumberBox;
}

namespace reports {

struct ChallanDetails {
    QString toBank, bank, branch, chequeNo, depositor;
    QDate chequeDate;
    double amount = 0;
};

// The month's stored details of the key's table ("PF7": PF, "ESI3": ESI), or
// nothing when the month has none or the key keeps none.
std::optional<ChallanDetails> storedChallanDetails(db::Connection& conn, const QString& key, const QDate& month);

// Whether the login may store challan details: the payroll office, that is a
// user holding the Payroll right whose login reaches every employee (not
// narrowed to some companies, departments or an own paycode). Any other sees
// the month's stored details without a way to store them.
bool mayStoreChallanDetails();

// Replaces the month's row of the key's table ("PF7": PF, "ESI3": ESI) in
// one transaction; other keys store nothing. Returns whether a row was kept.
bool saveChallanDetails(db::Connection& conn, const QString& key, const QDate& month, const ChallanDetails& d);

// What the report window hands the dialog: its key and From date.
struct ChallanDetailsHandOver {
    QString key;
    QDate from;
};
ChallanDetailsHandOver& challanDetailsHandOver();

class frmPFDetails : public QDialog {
    Q_OBJECT
public:
    explicit frmPFDetails(QWidget* parent = nullptr);
    void Form_Load();

    QLabel* lblHeading;
    QLineEdit* txtPFBankName;
    QLineEdit* txtBankName;
    QLineEdit* txtBankBranch;
    QLineEdit* txtChequeNo;
    QDateEdit* dtpChequeDate;
    ui::NumberBox* mskChequeAmt;
    QLineEdit* txtDepositor;
    QPushButton* cmdOK;

public Q_SLOTS:
    void cmdOK_Click();
};

void openPFDetails();

}  // namespace reports
