#pragma once
// "Full Final Entry Window": one leaver's dues worked out by APPLY and stored
// by "&Ok".
#include "settlement/full_final.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ui {
class NumberBox;
}

namespace settlement {

class FrmFullFinal : public QDialog {
    Q_OBJECT
public:
    explicit FrmFullFinal(QWidget* parent = nullptr);
    void Form_Load();

    QLabel* lblHeading;
    QLineEdit* txtPaycodeFrom;
    QDateEdit* txtapplicablefrom;
    QDateEdit* txtPayableMonth;
    QLabel* LblEmployeename;
    QLabel* LblDepartment;
    QLabel* LblDesignation;
    QLineEdit* Txtnetpay;
    ui::NumberBox* txtGratuity;
    ui::NumberBox* txtLeave;
    ui::NumberBox* txtLeaveInCash;
    QPushButton* cmdLeaveShow;
    QListWidget* lstLeaveBalance;
    ui::NumberBox* txtNoticeMonth;
    ui::NumberBox* txtNoticePay;
    QCheckBox* ChkPlus;
    ui::NumberBox* txtLoan;
    ui::NumberBox* txtAdvance;
    ui::NumberBox* TxtDeduction;
    QCheckBox* prvMonth;
    QPushButton* CmdBonusShow;
    QGroupBox* FrameBonusDuration;
    QDateEdit* DtpBonusFrom;
    QDateEdit* DtpBonusTo;
    ui::NumberBox* TxtBonus;
    QGroupBox* fraReimbursement;
    QLabel* lblConveyance;
    QLabel* lblMedical;
    ui::NumberBox* txtEarningConv;
    ui::NumberBox* txtEarningMed;
    std::array<QLabel*, 10> lbl{};
    std::array<ui::NumberBox*, 10> txtEarningEarn{};
    QPushButton* cmdAccept;
    QPushButton* cmdOk;
    QPushButton* cmdcancel;
    // What "&Ok" stored last, until the next paycode is typed.
    QLabel* lblStored;

    // The days chosen in the leave list, per leave kind.
    const std::vector<LeaveDays>& leaveCashSet() const { return leaveSet_; }

public Q_SLOTS:
    void txtPaycodeFrom_LostFocus(QWidget* next);
    void cmdAccept_Click();
    void cmdOk_Click();
    void cmdcancel_Click();
    void cmdLeaveShow_Click();
    void CmdBonusShow_Click();

private:
    void resetAmounts();
    // Another paycode typed: the employee shown and every figure of the
    // entry belong to the one before, and go.
    void paycodeEdited();
    void clearEmployee();
    // What APPLY would be asked to price now.
    SettlementRequest request() const;
    // Drops APPLY's figures once what they were priced on changes, so that
    // "&Ok" stores nothing APPLY did not price.
    void entryChanged();
    void forgetApplied();
    QString paycode() const;
    QString checked_;   // the paycode that passed the check
    QString declined_;  // the paycode whose settlement was kept
    std::vector<LeaveDays> leaveSet_;
    std::optional<SettlementFigures> applied_;  // APPLY's figures for checked_
    // What they were priced on: the entry, the leave chosen and "Plus".
    SettlementRequest appliedRequest_;
    std::vector<LeaveDays> appliedLeave_;
    bool appliedPlus_ = false;
};

void openFullFinal();

}  // namespace settlement
