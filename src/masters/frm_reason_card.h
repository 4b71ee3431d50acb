#pragma once
// The reason card window: a card with leave (leave type and day value) or
// without (the four excuse ticks).
#include "masters/reason_card.h"
#include "platform/ui/values_read.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace masters {

class FrmReasonCard : public QDialog {
    Q_OBJECT
public:
    explicit FrmReasonCard(QWidget* parent = nullptr);

    QLabel* lblHeading;
    QLineEdit* txtReasonCard;
    QLineEdit* txtReasonDescription;
    QRadioButton* optWithoutLeave;
    QRadioButton* optWithLeave;
    QGroupBox* fraWithLeave;
    QComboBox* cboLeaveCode;
    QComboBox* cboLeaveValue;
    QGroupBox* fraWithoutLeave;
    QCheckBox* ChkLate;
    QCheckBox* ChkEarly;
    QCheckBox* ChkExcessLunch;
    QCheckBox* ChkHoursWorked;
    QPushButton* CmdOk;
    QPushButton* cmdClose;

    bool isNew() const { return isNew_; }
    // True when the leave master is empty: the window closes as it is shown.
    bool closesWhenShown() const { return closeOnShow_; }

    ui::Entry entry() const;
    void GETVALUE(const ui::Entry& entry);
    bool validateReason();

public Q_SLOTS:
    void CmdOk_Click();
    void CmdClose_Click();
    void optWithLeave_Click();
    void optWithoutLeave_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void Form_Load();
    QString key_;
    // The stored row a Modify saves back, read as the window opened.
    ui::ValuesRead valuesRead_;
    bool isNew_ = true;
    bool closeOnShow_ = false;
    bool unloaded_ = false;
};

void openReasonCard();

}  // namespace masters
