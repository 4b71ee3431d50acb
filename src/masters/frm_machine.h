#pragma once
// The terminal window: number, location, purpose, canteen item and the
// in/out choice of door and gate terminals.
#include "masters/terminal_master.h"
#include "platform/ui/values_read.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace masters {

class frmmachine : public QDialog {
    Q_OBJECT
public:
    explicit frmmachine(QWidget* parent = nullptr);

    QLineEdit* txtidno;
    QLineEdit* txtloc;
    QRadioButton* optAccess;
    QRadioButton* optAttendance;
    QRadioButton* optCanteen;
    QRadioButton* optVehicle;
    QComboBox* cboCanteenList;
    QGroupBox* Frame2;
    QRadioButton* Option3;  // IN
    QRadioButton* Option4;  // OUT
    QPushButton* Command1;
    QPushButton* Command2;

    bool isNew() const { return isNew_; }
    QString purpose() const;
    ui::Entry entry() const;
    void GETVALUE(const ui::Entry& entry);
    bool VALIDMACHINE();

public Q_SLOTS:
    void purposeChosen();
    void Command1_Click();
    void Command2_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    QString key_;
    // The stored row a Modify saves back, read as the window opened.
    ui::ValuesRead valuesRead_;
    bool isNew_ = true;
    bool unloaded_ = false;
};

void openMachineMaster();

}  // namespace masters
