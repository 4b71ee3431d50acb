#pragma once
// The twin windows that zero chosen earning or deduction heads for every
// employee of the login's pay book: "Clear Earning" and "Clear Deduction".
#include "paysetup/head_clearing.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace paysetup {

class ClearHeadsWindow : public QDialog {
    Q_OBJECT
public:
    // False when the heads' names could not be read (the failure was shown).
    bool Form_Load();

    // Head n is txtDed[n-1] (its name) and Check[n-1] (chosen).
    std::array<QLineEdit*, 10> txtDed{};
    std::array<QCheckBox*, 10> Check{};
    QDateEdit* DTPicker1;
    QPushButton* cmdOK;
    QPushButton* CmdCancel;

public Q_SLOTS:
    void cmdOK_Click();
    void CmdCancel_Click();

protected:
    ClearHeadsWindow(HeadKind kind, QWidget* parent);

private:
    HeadKind kind_;
};

class frmClearEarning : public ClearHeadsWindow {
    Q_OBJECT
public:
    explicit frmClearEarning(QWidget* parent = nullptr);
};

class frmClearDeduction : public ClearHeadsWindow {
    Q_OBJECT
public:
    explicit frmClearDeduction(QWidget* parent = nullptr);
    QLabel* lblTitle;
};

inline const QString kClearEarningQuestion = QStringLiteral("Are you sure to delete Earning from tbe database ?");
inline const QString kClearDeductionQuestion = QStringLiteral("Are you sure to delete deduction from tbe database ?");
inline const QString kDeductionCleared = QStringLiteral("Deduction clear sucessfully.");

void openClearEarning();
void openClearDeduction();

}  // namespace paysetup
