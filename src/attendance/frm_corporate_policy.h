#pragma once
// The time-office policy editor: shows the version in force and saves a new
// version under the next number.
#include "attendance/corporate_policy.h"
#include "platform/ui/values_read.h"

#include <QDialog>
#include <QMap>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace attendance {

class frmCorporatePolicy : public QDialog {
    Q_OBJECT
public:
    explicit frmCorporatePolicy(QWidget* parent = nullptr);

    // The controls of the policy table by name; the ones the window's own
    // rules name are members too.
    QLineEdit* box(const QString& control) const { return boxes_.value(control); }
    QAbstractButton* button(const QString& control) const { return buttons_.value(control); }

    QGroupBox* fraGeneral;
    QGroupBox* fraOther;
    QGroupBox* fraOT;  // "OT Options"
    QLineEdit* txtSetupNo;
    QLineEdit* txtS_end;
    QLineEdit* txtO_end;
    QCheckBox* chkHalf;
    QCheckBox* ChkAutoShift;
    QCheckBox* isOT;
    QCheckBox* Check4;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    ui::Entry entry() const;
    void show(const ui::Entry& entry);
    bool validateCorp();

public Q_SLOTS:
    void cmdOK_Click();
    void cmdCancel_Click();
    void applyEnabledStates();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void loadPolicy();
    void refuse(const PolicyRefusal& refusal);
    QMap<QString, QLineEdit*> boxes_;
    QMap<QString, QAbstractButton*> buttons_;
    ui::ValuesRead valuesRead_;
    bool unloaded_ = false;
};

void openCorporatePolicy();

}  // namespace attendance
