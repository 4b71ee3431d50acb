#pragma once
// "Increment": one employee's increment for one applicable month, shown
// against the rates in force, and saved in place of that month's row.
#include "paysetup/increments.h"

#include <QDialog>
#include <array>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class NumberBox;
}

namespace arrears {

class frmIncrement : public QDialog {
    Q_OBJECT
public:
    explicit frmIncrement(QWidget* parent = nullptr);
    void Form_Load();

    QLineEdit* txtPaycodeFrom;
    QDateEdit* txtapplicablefrom;
    QLabel* lblempname;
    QLabel* lblempdepartment;
    // By head, in the order of paysetup::incrementHeads().
    std::array<ui::NumberBox*, paysetup::kIncrementHeads> currentBoxes{};
    std::array<ui::NumberBox*, paysetup::kIncrementHeads> incrementBoxes{};
    std::array<ui::NumberBox*, paysetup::kIncrementHeads> calculatedBoxes{};
    std::array<QLineEdit*, 10> earningNames{};    // txtErn1 .. txtErn10
    std::array<QLineEdit*, 10> deductionNames{};  // txtDed1 .. txtDed10
    QPushButton* cmdOk;
    QPushButton* cmdcancel;

    void Update();
    void GetActualSalary();
    void EnableTrueIncrement();
    void EnableFalseIncrement();

public Q_SLOTS:
    void txtPaycodeFrom_LostFocus(QWidget* next);
    void txtapplicablefrom_Change();
    void cmdOk_Click();
    void cmdcancel_Click();

private:
    void incrementChanged(int head);
    void ShowCurrentSalary();
    void showRates(const std::optional<paysetup::CurrentSalary>& salary);
    void EnableIncrement(bool on);
    void ClearIncrementBoxes();
    void ClearAllBoxes();
    bool CheckExistingIncrement();
    QString paycode() const;
};

void openIncrement();

}  // namespace arrears
