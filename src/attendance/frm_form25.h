#pragma once
// "Query Analyser" (Attendance Entry Form): a month of day codes kept by
// hand for a range of employees.
#include <QDialog>
#include <array>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace attendance {

class FrmForm25 : public QDialog {
    Q_OBJECT
public:
    explicit FrmForm25(QWidget* parent = nullptr);
    void Form_Load();

    QLabel* lblHeading;
    QCalendarWidget* MonthView1;
    QListWidget* List1;
    QRadioButton* OptFull;
    QRadioButton* OptHalf;
    QRadioButton* OptSelected;
    QRadioButton* OptAll;
    QComboBox* CboCompany;
    QComboBox* cboDepartment;
    QLineEdit* TxtFromPaycode;
    QLineEdit* TxtToPaycode;
    QPushButton* CmdProcess;
    QPushButton* Command1;
    QProgressBar* ProgressBar1;
    std::array<QLabel*, 31> LblDay{};
    std::array<QLineEdit*, 31> masOtHour{};

    // How many day boxes the month shows.
    int shownDays() const;

public Q_SLOTS:
    void MonthView1_Click();
    void List1_DblClick(QListWidgetItem* item);
    void TxtFromPaycode_Change();
    void CmdProcess_Click();
    void Command1_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int remembered_ = 0;
};

void openForm25();

}  // namespace attendance
