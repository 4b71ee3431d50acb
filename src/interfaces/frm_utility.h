#pragma once
// "Payroll Interface": sums a period's attendance per employee into this
// session's tblPAYOUT, takes the link file's name and hands over to the
// field-link export or the Machine.DBF export.
#include <QDate>
#include <QDialog>
#include <functional>

class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace interfaces {

class frmUtility : public QDialog {
    Q_OBJECT
public:
    explicit frmUtility(QWidget* parent = nullptr);

    QLabel* lblHeading;
    QGroupBox* fraMonth;
    QDateEdit* txtFromDate;
    QDateEdit* txtToDate;
    QPushButton* cmdOption;
    QPushButton* CmdProcess;
    QPushButton* cmdnext;
    QPushButton* cmdcancel;
    QProgressBar* pb;
    QLabel* lblpercentage;
    QLabel* lblpermsg;
    QFrame* Frame2;
    QPushButton* cmdoldinterface;
    QPushButton* cmdnewinterface;

    // The day the program takes as today (tests fix it).
    static void setToday(std::function<QDate()> today);

public Q_SLOTS:
    void txtFromDate_LostFocus();
    void cmdOption_Click();
    void CmdProcess_Click();
    void cmdnext_Click();
    void cmdcancel_Click();
    void cmdoldinterface_Click();
    void cmdnewinterface_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStackedWidget* pages_;
};

// Opens the window modally over the main window.
void openUtility();

}  // namespace interfaces
