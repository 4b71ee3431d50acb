#pragma once
// "Payroll Setup": the editor of the single payroll setup row. Every rule the
// pay run, the settlement, the reports and the returns read from the row has
// a control here the operator can see and change. Only the TDS row stays
// hidden, loaded and written back unchanged: TDS is set per employee.
#include "paysetup/payroll_setup.h"
#include "platform/ui/values_read.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace paysetup {

class frmSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmSetup(QWidget* parent = nullptr);

    // Fills every control from the setup row.
    void Form_Load();
    // The values the controls hold now, as Apply writes them.
    PayrollSetup controlValues() const;

    QLabel* lblTitle;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
    QTabWidget* SSTab1;

    // Gen Setup. Arrays hold heads 1 to 10 (objectNames txtErn1 ... txtErn10).
    std::array<QLineEdit*, 10> txtErn{};
    std::array<QLineEdit*, 10> txtErnRate{};
    std::array<QComboBox*, 10> txtErnFormula{};
    std::array<QCheckBox*, 10> chkrndEarn{};
    std::array<QLineEdit*, 10> txtded{};
    std::array<QLineEdit*, 10> txtDedRate{};
    std::array<QComboBox*, 10> txtdedformula{};
    std::array<QCheckBox*, 10> chkrndDed{};
    QWidget* fraTDS;
    QLineEdit* txtTDS;
    QComboBox* cboTDS;
    QCheckBox* chkrndTDS;
    QCheckBox* chkrndBasic;
    QCheckBox* chkrndHra;
    QCheckBox* chkrndDA;
    QCheckBox* chkrndConv;
    QCheckBox* chkrndMedical;
    QCheckBox* chkrndOTAMT;
    QLineEdit* txtMaxDaysforFullCalculation;

    // PF Setup.
    QLineEdit* mskPFLimit;
    QCheckBox* chkPfFixed;
    QLineEdit* mskPFDed;
    QLineEdit* mskEPFLimit;
    QCheckBox* chkEPfFixed;
    QLineEdit* mskEPFDed;
    QLineEdit* mskFPFLimit;
    QCheckBox* chkFPfFixed;
    QLineEdit* mskFPFDed;
    QLineEdit* mskPFDedE;
    QLineEdit* mskVPFDed;
    QLineEdit* mskPFRound;
    QLineEdit* mskPFac02;
    QLineEdit* mskPFac21;
    QLineEdit* mskPFac22;
    QCheckBox* ChkEPF58;
    QCheckBox* chklvPF;
    QCheckBox* chkPFBasic;
    QCheckBox* chkPFHra;
    QCheckBox* chkPFDa;
    QCheckBox* chkPFConv;
    QCheckBox* chkPFMedical;
    std::array<QCheckBox*, 10> chkPFEarn{};

    // ESI Setup.
    QLineEdit* mskESILimit;
    QCheckBox* ChkEsiFixed;
    QLineEdit* mskESIDed;
    QLineEdit* mskESIDedE;
    QLineEdit* mskESIRound;
    QCheckBox* chklvESI;
    QCheckBox* chkEsiBasic;
    QCheckBox* chkEsiHra;
    QCheckBox* chkEsiDA;
    QCheckBox* chkEsiConv;
    QCheckBox* chkESIMedical;
    std::array<QCheckBox*, 10> chkEsiEarn{};
    QCheckBox* ChkEsiOt;

    // Tab 3: gratuity and bonus.
    QGroupBox* fraGratuityBonus;
    QLineEdit* mskGradutyYear;
    QLineEdit* txtGradutyFormula;
    QLineEdit* MskBonusSalaryLimit;
    QLineEdit* mskBonusWD;
    QDateEdit* DtpBonusYearFrom;
    QDateEdit* DtpBonusYearTo;
    QLineEdit* mskBonusWLimit;
    QLineEdit* mskBonusLimit;
    QLineEdit* mskBonusRate;
    QComboBox* TxtBonusFormula;
    QCheckBox* ChkBonusRound;
    QCheckBox* chkBonusArrier;

    // Tab 4: general switches, reimbursement, leave encashment.
    QGroupBox* fraGeneral;
    QCheckBox* chkBonus;
    QCheckBox* chkGraduty;
    QCheckBox* chkVPF;
    QCheckBox* chkEsi;
    QCheckBox* chkPF;
    QCheckBox* chkProf;
    QGroupBox* fraReimbursement;
    QCheckBox* chkRemConv;
    QCheckBox* chkRemMed;
    std::array<QCheckBox*, 10> chkRemEarn{};
    QGroupBox* fraLeaveEncashOn;
    QCheckBox* chklvBasic;
    QCheckBox* chklvHRA;
    QCheckBox* chklvDA;
    QCheckBox* chklvCONV;
    QCheckBox* chklvMED;
    std::array<QCheckBox*, 10> chklvEARN{};
    QGroupBox* fraLeaveType;
    QListWidget* lstLeaveBalance;
    QGroupBox* fraLeaveEncash;
    QRadioButton* OptLINoOfDays;
    QRadioButton* OptLIMonthDays;
    QLineEdit* TxtLINoDays;

    // Extra Setup: the salary days and the pay-slip remarks.
    QRadioButton* OptMonthDays;
    QRadioButton* OptNoOfDays;
    QLineEdit* TxtNoDays;
    QCheckBox* ChkPresent;
    QCheckBox* ChkHoliday;
    QCheckBox* ChkWo;
    QCheckBox* ChkLeave;
    std::array<QLineEdit*, 5> TxtRemark{};

    // Notice.
    QLineEdit* TxtNoticeFormula;

    // Indexes of the tabs.
    enum Tab { GenSetup = 0, PfSetup, EsiSetup, Tab3, Tab4, ExtraSetup, Notice };

public Q_SLOTS:
    void cmdSave_Click();
    void cmdCancel_Click();
    void OptLINoOfDays_Click();
    void OptLIMonthDays_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill(const PayrollSetup& setup);
    void focusControl(const QString& name);
    std::array<QComboBox*, 22> formulaLists() const;
    // The ticks of each rule string, in the string's order.
    std::array<QCheckBox*, 15> pfRelTicks() const;
    std::array<QCheckBox*, 16> esiRelTicks() const;
    std::array<QCheckBox*, 12> reimbRelTicks() const;
    std::array<QCheckBox*, 15> leaveRelTicks() const;
    // The encashable fields as loaded, rebuilt from the ticked list on Apply.
    QString lvField_;
    ui::ValuesRead valuesRead_;
};

// Opens the window modally over the main window.
void openPayrollSetup();

}  // namespace paysetup
