#pragma once
// "Employee Information": two nominees and two witnesses per employee, typed
// by paycode; after a save the window offers the next employee of the pay
// master.
#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <QDialog>
#include <QVariantMap>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace masters {

// The name of the employee of the paycode within the login filters, or
// nothing. Throws db::Error.
std::optional<QString> employeeInformationName(db::Connection& connection, const QString& paycode);

// The paycode after `paycode` in the first pay book's pay master among
// `employees` (a condition on tblEmployee's columns: the login's); empty after
// the last one or when the paycode has no pay master. Throws db::Error.
QString nextPayMasterPaycode(db::Connection& connection, const QString& paycode, const db::Fragment& employees);

class frmEmployeeAdditional : public QDialog {
    Q_OBJECT
public:
    explicit frmEmployeeAdditional(QWidget* parent = nullptr);

    QLineEdit* TxtPaycode;
    QLabel* lblEmployeeName;
    QLineEdit *txtNName1, *txtnDOB1, *txtNShare1, *txtnRelation1;
    QPlainTextEdit* txtNAddress1;
    QLineEdit *txtnName2, *txtnDOB2, *txtnShare2, *txtnRelation2;
    QPlainTextEdit* txtnAddress2;
    QLineEdit* txtwName1;
    QPlainTextEdit* txtwAddress1;
    QLineEdit* txtwName2;
    QPlainTextEdit* txtwAddress2;
    QPushButton *cmdSave, *cmdClose;

    void LoadInformation();
    void ClearInformation();

public Q_SLOTS:
    void TxtPaycode_LostFocus();
    void cmdSave_Click();
    void cmdClose_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

void openEmployeeInformation();

}  // namespace masters
