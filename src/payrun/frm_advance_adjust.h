#pragma once
// "Advance / Loan  Settelment": one month of a schedule settled by salary or
// cash, the later months rebuilt with the standard instalment.
#include "payrun/advances.h"
#include "payrun/loan_controls.h"

#include <QDialog>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace payrun {

class frmAdvanceAdjust : public QDialog, public LoanEmployeeControls {
    Q_OBJECT
public:
    explicit frmAdvanceAdjust(QWidget* parent = nullptr);
    void Form_Load();

    QGroupBox* frmNew;
    std::array<QRadioButton*, 2> optType;  // "Salary", "Cash"
    QLineEdit* txtAdInstallmentAmt;
    QTableWidget* grdAdvance;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;

    int tabIndex(const QWidget* control) const;

public Q_SLOTS:
    void txtPayCode_LostFocus(QWidget* next);
    void chkType_Click(int index);
    void cboIDno_Click();
    void grdAdvance_RowColChange();
    void cmdSave_Click();
    void cmdCancel_Click();

private:
    AdvanceKind kind() const;
    qint64 selectedId() const;
    void ShowSchedule();
};

void openAdvanceAdjust();

}  // namespace payrun
