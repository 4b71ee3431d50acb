#pragma once
// "Arrear Entry": recomputes one past month of an employee on an increment's
// amounts, the current rates or typed increases, and stores the result as
// the arrear paid with a later month; revises or deletes a stored one.
#include "arrears/arrear_entry.h"

#include <QDialog>
#include <array>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class NumberBox;
}

namespace arrears {

// "Arrear message": Edit (1), Delete (2) or Cancel (3) for a stored arrear.
class frmarrearmessage : public QDialog {
    Q_OBJECT
public:
    explicit frmarrearmessage(QWidget* parent = nullptr);

    QPushButton* cmdEdit;
    QPushButton* cmdDelete;
    QPushButton* cmdCancel;

    // The window's result: the button pressed.
    enum Answer { kEdit = 1, kDelete = 2, kCancel = 3 };
};

class frmNewArrier : public QDialog {
    Q_OBJECT
public:
    explicit frmNewArrier(QWidget* parent = nullptr);
    void Form_Load();

    QLineEdit* txtPaycodeFrom;
    QDateEdit* txtPayableMonth;
    QDateEdit* txtApplicablefrom;
    QDateEdit* txtApplicableTo;
    // By head: basic, DA, HRA, conveyance, medical, earning heads 1 to 10.
    std::array<ui::NumberBox*, kArrearHeads> rateBoxes{};
    std::array<ui::NumberBox*, kArrearHeads> amountBoxes{};
    std::array<QLabel*, 10> lbl{};  // lbl1 .. lbl10: earning head names
    ui::NumberBox* txtCalculatedPF;
    ui::NumberBox* txtCalculatedVPF;
    ui::NumberBox* txtESIAmount;
    std::array<QRadioButton*, 2> optPayable{};  // actual days, days typed
    ui::NumberBox* mskPaidDays;
    QLabel* Label9;
    QRadioButton* OptIncrementedRate;
    QRadioButton* OptBasicRate;
    QRadioButton* OptManualRate;
    QPushButton* cmdAccept;
    QPushButton* cmdOk;
    QPushButton* cmdcancel;

    // The session whose work rows this window keeps.
    const QString& session() const { return session_; }

public Q_SLOTS:
    void txtPaycodeFrom_LostFocus(QWidget* next);
    void txtApplicablefrom_LostFocus();
    void OptBasicRate_Click();
    void OptIncrementedRate_Click();
    void OptManualRate_Click();
    void optPayable_Click();
    void cmdAccept_Click();
    void cmdOk_Click();
    void cmdcancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    QString paycode() const;
    void showRates(const ArrearRates& rates);
    void showAmounts(const ArrearAmounts& amounts);
    void resetWindow();
    void dropWorkRows();

    QString session_;
};

void openNewArrier();

}  // namespace arrears
