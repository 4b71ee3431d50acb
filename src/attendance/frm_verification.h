#pragma once
// "Verification": re-applies the policy's weekly-off rules to one month of
// the daily time register.
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace attendance {

class frmVerification : public QDialog {
    Q_OBJECT
public:
    explicit frmVerification(QWidget* parent = nullptr);

    QLabel* lblProcDate;
    QDateEdit* dtpProcDate;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    // Kept callable; there is nothing for it to do.
    void reverification() {}

public Q_SLOTS:
    void cmdOk_Click();
    void cmdCancel_Click();
};

void openVerification();

}  // namespace attendance
