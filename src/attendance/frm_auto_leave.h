#pragma once
// "Auto Leave Opening Calculation": credits a chosen year's leave by the
// leave types' accrual rules.
#include <QDialog>

class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;

namespace attendance {

class frmAutoLeave : public QDialog {
    Q_OBJECT
public:
    explicit frmAutoLeave(QWidget* parent = nullptr);

    QLabel* lblHeading;
    QDateEdit* TxtDutyDate;
    QPushButton* cmdDutyRoster;
    QPushButton* cmdExit;
    QProgressBar* ProgressBar1;

public Q_SLOTS:
    void cmdDutyRoster_Click();
    void cmdExit_Click();
};

void openAutoLeave();

// The yearly accrual of the system date's year, asked for first; refused
// once the year is accrued. Reports through message boxes.
void AccrueLeaveForYear();

}  // namespace attendance
