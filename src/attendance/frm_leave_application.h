#pragma once
// "Leave & Tour Voucher": a leave voucher filled in, checked and posted, or
// the leave already in its range withdrawn.
#include "attendance/leave_application.h"
#include "shell/paycode_box.h"

#include <QDialog>
#include <array>
#include <utility>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace attendance {

class frmLeaveApplication : public QDialog {
    Q_OBJECT
public:
    explicit frmLeaveApplication(QWidget* parent = nullptr);
    void Form_Load();

    QLabel* txtVoucherNo;
    QLineEdit* txtPaycode;
    QLineEdit* txtPaycodeTo;
    QLineEdit* txtDatefrom;
    QLineEdit* txtDateTo;
    QComboBox* cboLeaveCode;
    QLabel* lblLeaveCode;
    QGroupBox* fraDuration;
    std::array<QRadioButton*, 4> optldur{};
    QGroupBox* fraHalf;
    std::array<QRadioButton*, 2> opthlfleave{};
    QLineEdit* TxttxtLeaveTourvoucherReason;
    QLineEdit* txtApprDate;
    QPushButton* CmdOK;
    QPushButton* CmdCancel;
    QGroupBox* fraEmployee;
    QLabel* lblEmpName;
    QLabel* lblCardNo;
    QLabel* lblDesignation;
    QLabel* lblCompany;
    QLabel* lblDepartment;
    QLabel* lblCategory;
    QLabel* lblSection;
    QLabel* lblGrade;
    QGroupBox* Frame1;
    QPushButton* cmdAdd;
    QPushButton* cmdView;
    QPushButton* mcdCancel;
    QPushButton* cmdDelete;
    QTableWidget* GrdLeave;

    // The vouchers this opening of the window posted.
    int vouchersPosted() const { return vouchersPosted_; }

    // The position in the tab order that the leave checks read.
    int tabIndexOf(const QWidget* w) const;
    bool choosing() const;

public Q_SLOTS:
    void txtPaycode_LostFocus(QWidget* next);
    void txtPaycodeTo_LostFocus(QWidget* next);
    void txtDatefrom_LostFocus(QWidget* next);
    void txtDateTo_LostFocus();
    void cboLeaveCode_Click();
    void lblLeaveCode_Click();
    bool ValidateApplication();
    void CmdOK_Click();
    void CmdCancel_Click();
    void cmdAdd_Click();
    void cmdView_Click();
    void mcdCancel_Click();
    void cmdDelete_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void clearWindow();
    // The next voucher number offered over an empty entry.
    void startNextVoucher();
    void showEntry(bool entry);
    // The half frame stands while "Half Day" is chosen, outside the choice
    // panel.
    void showHalves();
    Duration duration() const;
    // Whether the code names an employee; the login is asked before.
    bool knownEmployee(const QString& paycode);
    // Both paycodes through the login's check, before anything of their
    // employees is read or written.
    bool employeesWithinLogin(shell::RefusedPaycode refused);
    QDate dateOf(const QLineEdit* box) const;
    bool inCalendar(const QDate& d) const;
    std::vector<LeaveDay> entered_;
    // The captions of the boxes the choice panel hides, with their boxes.
    std::vector<std::pair<QLabel*, QWidget*>> captions_;
    bool rearranging_ = false;
    int vouchersPosted_ = 0;
};

inline const QString kLeaveVoucherHelp = QStringLiteral("leave_tour_voucher.htm");

// Shows the window modally; gives the number of vouchers posted in it.
int openLeaveApplication();

}  // namespace attendance
