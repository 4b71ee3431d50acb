#pragma once
// "Import utility": one month of attendance into the pay register without a
// pay run. The source choice stays hidden with the attendance product's days
// chosen.
#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace attendance {

class FrmImport : public QDialog {
    Q_OBJECT
public:
    explicit FrmImport(QWidget* parent = nullptr);
    void Form_Load();

    QLabel* lblHeading;
    QDateEdit* txtDateFrom;
    QDateEdit* txtDateTo;
    QLineEdit* txtPaycodeFrom;
    QLineEdit* txtPaycodeTo;
    QGroupBox* fraSource;
    QRadioButton* OptFromFeldaneTime;
    QRadioButton* OptFromAttendance;
    QProgressBar* Progress;
    QLabel* lbldisplay;
    QPushButton* CmdProcess;
    QPushButton* CmdClose;

public Q_SLOTS:
    void txtDateFrom_LostFocus();
    void txtPaycodeFrom_Change();
    void CmdProcess_Click();
    void CmdClose_Click();

protected:
    // While the import runs, closing the window stops it instead.
    void reject() override;

private:
    bool running_ = false;
    bool cancelRequested_ = false;
};

void openImport();

}  // namespace attendance
