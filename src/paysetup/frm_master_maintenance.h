#pragma once
// "Employee Setup Information": keeps one employee's pay structure in the
// login's pay book. The master browser opens it after Append (a new row) or
// Modify (the row under its cursor).
#include "paysetup/pay_master.h"
#include "platform/ui/values_read.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace shell {
class MasterBrowser;
}

namespace paysetup {

class frmMasterMaintenance : public QDialog {
    Q_OBJECT
public:
    // `browser` is the master browser that opened the window; nullptr opens
    // it on its own, for a new row.
    explicit frmMasterMaintenance(shell::MasterBrowser* browser, QWidget* parent = nullptr);
    // False when the formula and bank lists could not be read (the failure
    // was said): the window does not open without them.
    bool Form_Load();

    QLineEdit* txtPaycode;
    QLineEdit* txtCardNo;
    QLabel* lblEmpName;
    QLabel* lblDepartmentName;
    QDateEdit* txtPayMonth;
    QTabWidget* SSTab2;

    QLineEdit* txtBasic;
    QLineEdit* txtHRA;
    QComboBox* cboHra;
    QLineEdit* txtConveyance;
    QComboBox* cboConveyance;
    QLineEdit* txtMedical;
    QComboBox* cboMedical;
    QLineEdit* txtDA;
    QComboBox* cboDA;
    QLineEdit* txtOT;
    QComboBox* txtOTFormula;
    QLineEdit* txtTDS;
    QComboBox* cboTDS;
    QLineEdit* txtCPFNo;
    QLineEdit* txtPFNo;
    QLineEdit* txtESINo;
    QLineEdit* txtPanNo;
    QComboBox* cboActive;
    QLineEdit* txtBankno;
    QComboBox* cboEmpType;
    QComboBox* CboBankInfo;

    // Rows 1 to 10 at index 0 to 9.
    std::array<QLineEdit*, 10> txtDed{};
    std::array<QLineEdit*, 10> txtDedRate{};
    std::array<QComboBox*, 10> txtDedFormula{};
    std::array<QLineEdit*, 10> txtErn{};
    std::array<QLineEdit*, 10> txtErnRate{};
    std::array<QComboBox*, 10> txtErnFormula{};

    QCheckBox* chkPF;
    QCheckBox* chkEsi;
    QCheckBox* chkVPF;
    QCheckBox* chkBonus;
    QCheckBox* chkGraduty;
    QCheckBox* chkProf;
    QLineEdit* TxtVPF;
    QLineEdit* TxtVpfLimit;
    QLineEdit* TxtTotalBasic;

    QPushButton* cmdOk;
    QPushButton* cmdClose;

    int mintReloadByPaycode = 0;

    // Defaults of a new row; a stored row with its increments in force.
    void PUTVALUE();
    void GETVALUE();
    // The employee of a loaded row: card, name, department.
    void PaycodeLost();
    // What every control shows, by control name.
    PayMasterEntry entry() const;

public Q_SLOTS:
    void cmdOk_Click();
    void cmdClose_Click();
    // The paycode box left for `next` (the control taking the focus).
    void txtPaycode_LostFocus(QWidget* next);
    void txtCardNo_GotFocus();
    void cboActive_Click();
    void chkVPF_Click();
    void ComputeTotal();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const PayMasterEntry& e);
    // Card, name and department of the paycode's employee; "Invalid Paycode"
    // and an empty box when there is none. A lookup that fails is said, and
    // the paycode stays in its box, which keeps the focus. Whenever no
    // employee is found, no card, name or department is shown.
    std::optional<EmployeeCard> showEmployee(bool needsCompany);
    // Card, name and department shown as those of no employee.
    void showNoEmployee();
    void selectBank(const QString& code);
    void disableUnnamedHeads();
    bool modeNew() const;
    void Form_Unload();
    void ask(const SaveRefusal& refusal);

    shell::MasterBrowser* browser_;
    bool unloaded_ = false;
    bool loading_ = false;
    // The book's row as last read or written, which a Modify must still find.
    HeldRow held_;
    // Whether the formula and bank lists were read: lists left empty would
    // save "None" for every formula.
    bool listsRead_ = false;
    // The lists, and the row or the new row's starting values shown last.
    ui::ValuesRead valuesRead_;
};

void openPayMasterWindow();

}  // namespace paysetup
