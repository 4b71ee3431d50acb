#pragma once
// "Gratuity Processing": the gratuity of every employee as on a date.
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace settlement {

class frmGRATUITY : public QDialog {
    Q_OBJECT
public:
    explicit frmGRATUITY(QWidget* parent = nullptr);

    QLabel* lblHeading;
    QDateEdit* dtpProcessDate;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public Q_SLOTS:
    void cmdOK_Click();
    void cmdCancel_Click();
};

void openGratuity();

}  // namespace settlement
