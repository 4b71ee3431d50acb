/*
 * Declares the leave type window with its controls as public members, which the constructor
 * creates and other code may reach directly. entry and showEntry carry a LeaveTypeEntry out of and
 * into those controls, while the private flags record the mode, whether the values were read and
 * whether the close was reported.
 */
#pragma once
// "Leave Master": the edit window of a leave type, opened by the master
// browser's Append and Modify.
#include "attendance/leave_master.h"
#include "platform/ui/values_read.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class NumberBox;
}

namespace attendance {

class frmLeave : public QDialog {
    Q_OBJECT
public:
    explicit frmLeave(QWidget* parent = nullptr);

    bool isNew() const { return isNew_; }
    LeaveTypeEntry entry() const;
    void showEntry(const LeaveTypeEntry& e);

    QLineEdit* txtLEaveField;
    QComboBox* cboLeaveField;
    QLineEdit* txtLeaveCode;
    QLineEdit* txtLeaveDescription;
    QComboBox* cboLeaveType;
    QCheckBox* chkWOinclude;
    QCheckBox* chkHolidayInclude;
    QCheckBox* Check1;
    QGroupBox* fraAccrual;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QGroupBox* fraSanction;
    ui::NumberBox* SanLimitMin;
    ui::NumberBox* SanLimitMax;
    QLabel* lblPre;
    ui::NumberBox* maskPre;
    QLabel* lblLv;
    ui::NumberBox* maskLv;
    QLabel* lblLimit;
    ui::NumberBox* maskLimit;
    QPushButton* Cmdok;
    QPushButton* CmdClose;

public Q_SLOTS:
    // True when nothing was refused. It shows its own messages, so a caller adds none.
    bool validateEntry();
    void Check1_Click();
    void Option1_Click();
    void Option2_Click();
    void Cmdok_Click();
    void CmdClose_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void showCarried(bool on);
    bool refused(const LeaveRefusal& r);
    // Fixed by the constructor and handed to both the check and the save.
    bool isNew_ = true;
    // Until this is marked, Cmdok_Click must not save what the boxes show.
    ui::ValuesRead valuesRead_;
    // Set by the first done().
    bool unloaded_ = false;
};

void openLeaveMaster();

}  // namespace attendance
