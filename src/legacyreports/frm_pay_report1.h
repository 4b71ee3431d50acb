#pragma once
// "Report Generation": the older report window. The operator picks the
// report from seven tabs of option buttons, a sort order and the period (or
// the accounting year), and Generate runs it through the window's own report
// control.
#include "legacyreports/options.h"
#include "platform/report/report_control.h"

#include <QDate>
#include <QDialog>
#include <array>
#include <vector>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace legacyreports {

class frmPayReport1 : public QDialog {
    Q_OBJECT
public:
    explicit frmPayReport1(QWidget* parent = nullptr);

    // Position, the tab, the period of the month before `today`'s, the
    // inputs of no option and the eighteen switches.
    void Form_Load(const QDate& today);
    void EnableBonus();
    void OptionClear(int tab);
    // Not bound to any event: the option's index and the current tab's caption.
    void StoreOption(int index);
    // The selected report; none before the first tab change.
    Option selectedOption() const;
    LegacyInputs inputs() const;

    // The text-mode salary register of this window's period.
    void ReportByMenu(const QString& sortOrder);
    void Yearly_SalaryRegister(const QString& sortOrder);
    QString mstrReportName;  // nothing in the program sets it

    QString mstrOpt;
    QString mstrFile_Name;
    QString strsortorder;
    bool bMasterInformation = false;
    // When set before Form_Load, each disables its option; nothing sets them.
    bool bSalaryRegister = false, bSalarySlip = false, bSummaryStatement = false;
    bool bPFStatement = false, bPFReturn6A = false, bPFReturn3A = false, bPfFormFive = false, bPfFormTen = false;
    bool bESIStatement = false, bESIReturn6A = false;
    bool bLoanApplication = false, bAdvanceFine = false, bLoanDeduction = false, bLoanStatement = false,
         bAdvanceDeduction = false;
    bool bArrearSlip = false, bBonusStatement = false, bBonusPayment = false;

    QTabWidget* SSTab1;
    // The option buttons of each tab, by index.
    std::array<std::vector<QRadioButton*>, kTabs> options;
    QGroupBox* fraSort;
    std::array<QRadioButton*, 4> optSort;
    QGroupBox* Frame4;
    QLabel* lblFromDate;
    QLabel* lblToDate;
    QDateEdit* txtFromDate;
    QDateEdit* TxtToDate;
    QLabel* lblAccyear;
    QLineEdit* txtAccyearFrom;
    QLineEdit* txtAccyearTo;
    QPushButton* cmdSelection;
    QPushButton* cmdGenerate;
    QPushButton* cmdClose;
    // The selection text of the last Generate, shown on the window.
    QLabel* lblSelectionText;
    // The window's own report control; the main window's is never touched.
    report::ReportControl rptPayroll;

public Q_SLOTS:
    void SSTab1_Click(int tab);
    void optReportMaster_Click();
    void optSort_Click(int index);
    void txtFromDate_LostFocus();
    void cmdSelection_Click();
    void cmdGenerate_Click();
    void cmdClose_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QButtonGroup* reportOptions_;
    QDate today_;
};

// Shows the window modally.
void openPayReport1();

}  // namespace legacyreports
