#pragma once
// "Leave Encash  Entry ": one employee's unused leave of one year paid out.
#include "settlement/leave_cash.h"

#include <QDate>
#include <QDialog>
#include <array>
#include <functional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class NumberBox;
}

namespace settlement {

class frmLeaveEncash : public QDialog {
    Q_OBJECT
public:
    explicit frmLeaveEncash(QWidget* parent = nullptr);
    // Defaults and the two checks; false when the window is not to open.
    bool Form_Load();
    // The day the window takes as today for its defaults (tests fix it; an
    // empty function gives back the clock's).
    static void setToday(std::function<QDate()> today);

    QLabel* lblHeading;
    QLineEdit* txtPaycodeFrom;
    QLineEdit* txtOnlyYear;
    QDateEdit* txtPayableMonth;
    QLabel* txtEmpName;
    QLabel* txtCardNo;
    QLabel* txtDesig;
    QLabel* txtCompany;
    QLabel* txtDepartment;
    QLabel* txtCatagory;
    QGroupBox* frmLeaveAccural;
    std::array<QLabel*, 20> lblLeaveAccured{};
    // 0-19 the balances, 20-39 the days to encash.
    std::array<ui::NumberBox*, 40> mLeaveAccrual{};
    QPushButton* cmdOk;
    QPushButton* cmdcancel;

    // The kinds the setup marks encashable, with the days typed for each.
    bool Validate();
    const std::vector<LeaveDays>& leaveCashSet() const { return cashSet_; }

public Q_SLOTS:
    void txtPaycodeFrom_LostFocus(QWidget* next);
    void txtOnlyYear_LostFocus();
    // The year step; true when the balances are shown.
    bool yearStep();
    void cmdOk_Click();
    void cmdcancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restart();
    void hideLeave();
    // Whether the balances shown are those of the paycode and year typed.
    bool showsTypedEntry() const;
    std::vector<LeaveKind> kinds_;
    LeaveSetup setup_;
    std::vector<LeaveDays> cashSet_;
    QString shownPaycode_;  // the paycode and year whose balances are shown
    int shownYear_ = 0;
    bool closing_ = false;
    bool inStep_ = false;
};

void openLeaveEncash();

}  // namespace settlement
