#pragma once
// "Loan / Advance Entry Window": an employee's advances and loans with their
// month-by-month schedules; grants a new one and deletes one.
#include "payrun/advances.h"
#include "payrun/loan_controls.h"

#include <QDialog>
#include <array>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace payrun {

class frmAdvanceEntry : public QDialog, public LoanEmployeeControls {
    Q_OBJECT
public:
    explicit frmAdvanceEntry(QWidget* parent = nullptr);
    void Form_Load();

    std::array<QRadioButton*, 3> optType;  // "View", "New", "Delete"
    QGroupBox* frmNew;
    QLineEdit* txtAdTotAdvance;
    QLineEdit* txtAdInstallmentAmt;
    QLineEdit* txtAdInstallemtTimes;
    QDateEdit* dtpMonth;
    QDateEdit* dtpTmonth;
    QTableWidget* grdAdvance;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;

    // The tab index of a control, -1 for one outside the tab order.
    int tabIndex(const QWidget* control) const;

public Q_SLOTS:
    void txtPayCode_LostFocus(QWidget* next);
    void chkType_Click(int index);
    void cboIDno_Click();
    void optType_Click(int index);
    void txtAdInstallmentAmt_Change();
    void txtAdTotAdvance_LostFocus();
    void cmdSave_Click();
    void cmdCancel_Click();

private:
    AdvanceKind kind() const;
    qint64 selectedId() const;
    void ListIds();
    void ShowSchedule();
    void RecomputeCount();
    void setMode(int index);
};

void openAdvanceEntry();

}  // namespace payrun
