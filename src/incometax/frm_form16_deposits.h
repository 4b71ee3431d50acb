#pragma once
// The income tax deposited for employees: one row per deposit (paycode, day,
// accounting year, amount, bank), entered here or deleted when entered
// twice; the Form 16 report of a year lists them.
#include "payrun/schema.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace incometax {

inline const QString kInvalidAccountingYear = QStringLiteral("Invalid Acccounting year");
inline const QString kInvalidDepositPaycode = QStringLiteral("Invalid Paycode");
inline const QString kDepositPresent = QStringLiteral("Record already present for this date.Want to DELETE ?");

struct TaxDeposit {
    QString paycode;
    QDate date;
    QString accountingYear;  // the two four-digit years run together
    double amount = 0;
    QString bank;
};

// A year box holds a year of four digits.
bool validDepositYear(const QString& text);
// Whether the paycode has a pay master row in the book.
bool depositPaycodeKnown(db::Connection& conn, const payrun::PayBook& book, const QString& paycode);
// Deposits of the paycode on the day with the amount (to the paisa).
bool depositPresent(db::Connection& conn, const TaxDeposit& d);
// Each in one transaction; throw db::Error.
void storeDeposit(db::Connection& conn, const TaxDeposit& d);
void deleteDeposits(db::Connection& conn, const TaxDeposit& d);

class frmForm16Deposits : public QDialog {
    Q_OBJECT
public:
    explicit frmForm16Deposits(QWidget* parent = nullptr);
    void Form_Load();

    QLineEdit* txtAccYear1;
    QLineEdit* txtAccYear2;
    QLineEdit* txtPaycode;
    QDateEdit* dtpDate1;
    QLineEdit* txtAmount;
    QLineEdit* txtBank;
    QPushButton* cmdSave;
    QPushButton* cmdExit;

public Q_SLOTS:
    void cmdSave_Click();
    void cmdExit_Click();
    void txtBank_LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tells the operator and puts the focus back when the paycode is outside
    // the login or has no pay master row in the book of the login.
    bool CheckDepositPaycode();
};

void openForm16Deposits();

}  // namespace incometax
