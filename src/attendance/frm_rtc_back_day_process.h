#pragma once
// "Back Day Processing ": processes the attendance again from a chosen past
// day up to today, for all employees or after checking a paycode range.
#include <QDialog>
#include <array>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace attendance {

class frmRTCBackDayProcess : public QDialog {
    Q_OBJECT
public:
    explicit frmRTCBackDayProcess(QWidget* parent = nullptr);

    QLabel* lblHeading;
    std::array<QRadioButton*, 2> OpAll{};  // "&All", "&Selective"
    QLabel* lblPaycode;
    QLineEdit* txtPaycode;
    QLabel* lblPaycodeTo;
    QLineEdit* txtPaycodeTo;
    QLabel* lblProcessDate;
    QDateEdit* dtpProcessDate;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public Q_SLOTS:
    void OpAll_Click(int index);
    void txtPaycodeTo_GotFocus();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool selective() const;
    // False, after "Invalid Paycode" and with the box emptied and focused,
    // when a code of the range is no employee of the user's.
    bool rangeValid();
    void processOnServer();
    void processOnTerminalRoad();
};

// Shows the window as the command asks: modal or modeless.
void openBackDayProcess();

}  // namespace attendance
