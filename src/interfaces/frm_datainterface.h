#pragma once
// "Payroll Interface": the daily-punch DBF export over a period of about a
// month, narrowed by "Selection Criteria" (Option) and the login.
#include <QDate>
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace interfaces {

class frmdatainterface : public QDialog {
    Q_OBJECT
public:
    explicit frmdatainterface(QWidget* parent = nullptr);

    QLineEdit* MaskEDBoxFROM;
    QLineEdit* MaskEdBoxTO;
    QPushButton* cmdGenerate;
    QPushButton* cmdrefresh;
    QPushButton* cmdcancel;
    QPushButton* cmdoption;

    // The day the program takes as today (tests fix it).
    static void setToday(std::function<QDate()> today);

public Q_SLOTS:
    void MaskEDBoxFROM_GotFocus();
    void MaskEDBoxFROM_LostFocus();
    void cmdGenerate_Click();
    void cmdrefresh_Click();
    void cmdcancel_Click();
    void cmdoption_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// An empty date box as it reads.
inline const QString kEmptyDateBox = QStringLiteral("  /  /    ");

// Opens the window modally over the main window, once the payroll
// connection is open; says so otherwise.
void openDataInterface();

}  // namespace interfaces
