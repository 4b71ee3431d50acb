#pragma once
// The shift master window: a shift's times in "HH:MM" boxes, worked out as
// the operator leaves each box.
#include "masters/shift_master.h"
#include "platform/ui/values_read.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace masters {

class frmShift : public QDialog {
    Q_OBJECT
public:
    explicit frmShift(QWidget* parent = nullptr);

    QGroupBox* fraShiftSetup;
    QGroupBox* fraAdvancedSetup;
    QLineEdit* txtShiftCode;
    QLineEdit* txtStartTime;
    QLineEdit* txtShiftEndTime;
    QLineEdit* txtShiftHours;
    QLineEdit* txtShiftLunchStartTime;
    QLineEdit* txtLunchDuration;
    QLineEdit* txtShiftLunchEndTime;
    QComboBox* ComboShiftPosition;
    QLineEdit* txtLunchDeduction;
    QLineEdit* txtOTStartAfter;
    QLineEdit* txtOTdeductAfter;
    QLineEdit* txtOTDeduct;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    bool isNew() const { return isNew_; }
    QString codeTyped() const { return codeTyped_; }
    // The boxes as a shift, and a shift into the boxes.
    ShiftEntry entry() const;
    void GETVALUE(const ShiftEntry& shift);
    // The position in the window's tab order that the leave checks compare.
    int tabIndexOf(const QWidget* widget) const;

public Q_SLOTS:
    // The checks of a time box the focus leaves for `next`.
    void boxLeft(QLineEdit* box, QWidget* next);
    void Calculate_Hrs(const QString& option);
    bool ShiftValidate();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void normalise(QLineEdit* box);
    void validate(QLineEdit* box);
    QMap<const QWidget*, int> tabIndex_;
    QString key_;
    QString codeTyped_ = "FALSE";
    // The stored row a Modify saves back, read as the window opened.
    ui::ValuesRead valuesRead_;
    bool isNew_ = true;
    bool unloaded_ = false;
};

void openShiftMaster();

}  // namespace masters
