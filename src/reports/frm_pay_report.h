#pragma once
// "Payroll Reports": the one window every payroll report runs through. The
// key chosen in the report tree decides the inputs it shows and the period
// it proposes; Generate runs the report.
#include "reports/pipeline.h"

#include <QDate>
#include <QDialog>
#include <array>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace reports {

class frmPayReport : public QDialog {
    Q_OBJECT
public:
    explicit frmPayReport(QWidget* parent = nullptr);

    // The set-up for the key of the chosen report on `today`.
    void InitReportWindow(const QDate& today);
    void EnableBonus(const QDate& today);
    // The window's inputs as a run reads them.
    RunInputs inputs() const;

    // The text-mode salary register: runs it when the window's report name is
    // "Yearly_SalaryRegister", then loads the file it names into the viewer
    // without showing the viewer.
    void ReportByMenu(const QString& strsortorder);
    void Yearly_SalaryRegister(const QString& strsortorder);
    QString mstrReportName;  // nothing in the program sets it
    QString mstrFile_Name;   // the register's file once written

    QLabel* lblReport;
    QLabel* Label1;
    QLabel* lblFromDate;
    QLabel* lblToDate;
    QDateEdit* txtFromDate;
    QDateEdit* TxtToDate;
    QLabel* lblAccyear;
    QLineEdit* txtAccyearFrom;
    QLineEdit* txtAccyearTo;
    std::array<QRadioButton*, 2> optScreen;  // "To Screen", "To Printer"
    QGroupBox* frameReportOption;
    QRadioButton* OptStandardWise;
    QRadioButton* OptSectionWise;
    QRadioButton* OptDepartmentWise;
    QGroupBox* FrameSortSalaryRegister;
    QRadioButton* OptPaycodeWise;
    QRadioButton* OptCardNoWise;
    QGroupBox* FrmEsiPfOption;
    QCheckBox* ChkEsi;
    QCheckBox* ChkWithoutEsi;
    QCheckBox* ChkPF;
    QCheckBox* ChkWithoutPF;
    QGroupBox* Frame4;
    QGroupBox* FrameOT;
    QRadioButton* OptWithOT;
    QRadioButton* OptWithOutOT;
    QGroupBox* FrmFullFinal;
    QRadioButton* OptWithFF;
    QRadioButton* OptWithOutFF;
    QGroupBox* FrameFullFinalSelection;
    QRadioButton* OptAllDate;
    QRadioButton* OptDateRange;
    QGroupBox* FrameDateFullFinal;
    QDateEdit* DtpFromFullFinal;
    QDateEdit* DtpToFullFinal;
    QGroupBox* Frame1;
    std::array<QRadioButton*, 6> optSort;
    QPushButton* cmdSelection;
    QPushButton* cmdGenerate;
    QPushButton* cmdPfDetails;
    QPushButton* cmdClose;
    QLabel* lblEnd;

public Q_SLOTS:
    void txtFromDate_LostFocus();
    void cmdSelection_Click();
    void cmdGenerate_Click();
    void cmdPfDetails_Click();
    void cmdClose_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString key() const;
    QDate today_ = QDate::currentDate();  // the day InitReportWindow was given
};

// Opens the window for the key the report tree chose, modally.
void openPayReport();

// The accounting-year boxes take digits and the keys that move or cancel.
bool yearBoxTakes(int key);

}  // namespace reports
