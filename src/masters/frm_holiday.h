#pragma once
// The holiday window: date, reason, OT factor, adjustment day and the
// companies and departments the holiday is for.
#include "masters/holiday_master.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace masters {

class frmHoliday : public QDialog {
    Q_OBJECT
public:
    explicit frmHoliday(QWidget* parent = nullptr);

    QLabel* lblHeading;
    QLineEdit* txtDate;
    QLineEdit* txtHoliday;
    QLineEdit* txtOtFactor;
    QLineEdit* txtAdjustmentHoliday;
    QPushButton* cmdselectction;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

    bool isNew() const { return isNew_; }
    HolidayEntry entry() const;
    bool validateHoliday();

public Q_SLOTS:
    void cmdselectction_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    bool isNew_ = true;
    bool unloaded_ = false;
};

void openHolidayMaster();

}  // namespace masters
