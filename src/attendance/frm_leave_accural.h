#pragma once
// "Leave Accural Entry Form": the credited days of every leave type typed for
// one employee, or given alike to a range, for one leave year.
#include "attendance/leave_accrual.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class NumberBox;
}

namespace attendance {

class frmLeaveAccural : public QDialog {
    Q_OBJECT
public:
    explicit frmLeaveAccural(QWidget* parent = nullptr);
    void Form_Load();

    QLabel* lblHeading;
    QLineEdit* txtPaycodeFrom;
    QLineEdit* txtPaycodeTo;
    QLineEdit* txtOnlyYear;
    QGroupBox* fraEmployee;
    QLabel* lblCardNo;
    QLabel* lblName;
    QLabel* lblDesignation;
    QLabel* lblCompany;
    QLabel* lblDepartment;
    QLabel* lblCategory;
    std::array<QLabel*, 20> Label3{};
    std::array<QLabel*, 20> lblLeaveAccured{};
    std::array<ui::NumberBox*, 20> mLeaveAccrual{};
    QPushButton* cmdOK;
    QPushButton* CmdCancel;

public Q_SLOTS:
    void txtPaycodeFrom_LostFocus();
    // Loads the range's boxes; false when it stopped with a message.
    bool loadRange();
    void cmdOK_Click();
    void CmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restart();
    std::vector<CreditBox> boxes_;
    bool loaded_ = false;
    bool closing_ = false;
    bool leaving_ = false;
};

inline const QString kLeaveAccrualHelp = QStringLiteral("leave_Accrual.htm");

void openLeaveAccural();

}  // namespace attendance
