#pragma once
// "Employee Master": the edit window of the employee list. Tabs 0 and 1 are
// shown; the time-office, shift, terminal, nominee and document tabs are
// hidden yet loaded and saved with the rest.
#include "masters/employee_master.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QDateEdit;
class QGroupBox;

namespace masters {

class frmEmployee : public QDialog {
    Q_OBJECT
public:
    explicit frmEmployee(QWidget* parent = nullptr);

    // Picks a picture file: (window, title, start folder, filter) -> path, or
    // empty when cancelled. Tests replace it.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static void setFileChooser(FileChooser chooser);

    bool isNew() const { return isNew_; }
    bool loaded() const { return loaded_; }

    // Tab 0 "Official".
    QTabWidget* sstabEmployee;
    QLineEdit *txtPaycode, *txtCardNo, *txtName, *txtGuardianName;
    QComboBox *CboCompany, *DBCombDept, *DBCombDivision, *DBCombGrade, *DBCombCat, *cboActive, *cboEmpType;
    QLabel *lblLeavingDate, *lblLeavingReason;
    QLineEdit *txtLeavingDate, *txtLeavingReason, *txtCPFNo, *txtPFNo, *txtESINo;
    QLabel *picEmployeePhoto, *picEmployeeSignature;
    QPushButton *cmdBrowse, *cmdRemovePhoto, *CmdBrowseSig, *cmdRemoveSig;
    // Tab 1 "Personal".
    QRadioButton *OptMale, *OptFemale;
    QLineEdit *txtDateOfBirth, *txtDateOfJoin;
    QComboBox *cboMarried, *cboBlood;
    QLineEdit *txtDesignation, *txtExperience, *txtQualification, *txttechnical;
    QPlainTextEdit *txtAddress_1, *txtTemporaryAddress;
    QLineEdit *txtPinCode_1, *txtTelephone_1, *txtPinCode_2, *txtTempTeleNo, *txtEMail_1, *txtBusRoute, *txtVehicleNo,
        *txtBankno;
    // Tab 2 "TimeOfficePolicy".
    QCheckBox *chkRTC, *chkTimeLoss, *chkHalf, *chkshort, *chkOS, *chkOTApplicable;
    QRadioButton *optNoPunch, *optSinglePunchOnly, *optTwoPunch, *optFourPunch, *OptMultiple, *Option1, *Option2;
    QGroupBox* fraSinglePunchOnly;
    QLineEdit *txtOTRate, *txtPermisLatearrival, *PermisEarlyDeparture, *masMaxWork, *txtPresWrkDuration,
        *txtMaxHlfAbsDur, *txtShort;
    // Tab 3 "Shift/WO Policy".
    QComboBox *CboShift, *cboShiftType, *CboShiftPattern, *cboSPat, *CboAutoAddShift, *cboRemoveAutoShift,
        *CboFirstOffDay, *CboSecondOffDay, *ListSecondHalfType, *CboHalfDayShift;
    QLabel *lblstarttime, *lblendtime, *lblShiftPattern, *lblAuthorisedShift;
    QPushButton *cmdAddPattern, *cmdDelPattern, *cmdAdd, *cmdRemove;
    QLineEdit *TxtEmpMastSCAHMD, *TXTShiftRemainDays, *txtWeekdays;
    QCheckBox* chkRunAuthoShift;
    QGroupBox* fraAuthorisedShift;
    std::array<QCheckBox*, 5> chkWeekDays{};
    // Tab 4 "Machine Authorisation".
    QListWidget *lstAvailableMachine, *lstSelectedMachine;
    QPushButton *cmdSingleForwardMachine, *cmdAllForwardMachine, *cmdSingleBackMachine, *cmdAllBackMachine;
    // Tabs 5 and 6: the personal file.
    std::array<QComboBox*, 2> cmbnomrel{}, cmbnomfatrel{}, cmbnommotrel{}, cmbnomyear{};
    QComboBox *cmbfcrel, *cmbscrel, *cmbtcrel, *cmbrelmother, *cmbrelfather, *cmbwiferel, *cmbreligion;
    QComboBox *cmbfatyear, *cmbmotyear, *txtfcage2, *txtscage4, *txttcage3, *txtwifeage0;
    std::array<QLineEdit*, 16> Text1{};  // "Others" boxes (some indexes unused)
    std::array<QCheckBox*, 4> Check1{};  // driving licence, PAN, passport, voter id
    std::array<QLineEdit*, 8> Text2{};   // document numbers at 0, 2, 4 and 7
    std::array<QDateEdit*, 4> DTPicker1{};
    QCheckBox* chksenior;
    QPushButton *cmdOK, *CmdCancel;

    // The window's procedures under their own names.
    bool ValidData();
    void GETVALUE(const db::Row& shift);
    void PUTVALUE(QVariantMap& shift) const;
    void SetNewEmployeeDefaults();
    void cboshift_onchangeorclick();

public Q_SLOTS:
    void cmdOK_Click();
    void CmdCancel_Click();
    void cboActive_Click();
    void txtCardNo_LostFocus();
    void DBCombGrade_Click();
    void cboShiftType_Click();
    void cmdAddPattern_Click();
    void cmdDelPattern_Click();
    void chkRunAuthoShift_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void CboFirstOffDay_Click();
    void CboSecondOffDay_Click();
    void chkWeekDays_Click(int index);
    void moveMachines(bool forward, bool all);
    void cmdBrowse_Click();
    void cmdRemovePhoto_Click();
    void CmdBrowseSig_Click();
    void cmdRemoveSig_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    enum class Picture { Untouched, Chosen, Removed };
    struct PictureChoice {
        Picture state = Picture::Untouched;
        QByteArray bytes;
    };
    void buildOfficial(QWidget* tab);
    void buildPersonal(QWidget* tab);
    void buildTimeOffice(QWidget* tab);
    void buildShift(QWidget* tab);
    void buildMachines(QWidget* tab);
    void buildNominees(QWidget* tab);
    void buildOthers(QWidget* tab);
    void Form_Load();
    void Add_CDC(const QString& kind);
    void Assign_Value(const db::Row& employee);
    // The personal file's year and relation lists with their columns.
    struct ColumnList {
        const char* column;
        QComboBox* list;
    };
    std::vector<ColumnList> yearLists() const;
    std::vector<ColumnList> relationLists() const;
    void LoadPersonalFile(const db::Row& personal);
    void SavePersonalFile(QVariantMap& personal) const;
    void fillMachines(const QString& stored);
    void showLeaving(bool visible);
    void resetWeekBoxes();
    void choosePicture(bool photo);
    void showPicture(QLabel* box, const QByteArray& bytes);
    void applyRelation(QComboBox* list, const QString& value);
    QString relationValue(QComboBox* list) const;
    void documentTicked(int index);
    EmployeeRecord record() const;
    void restoreStoredCard();
    // The card holders' verdict on the card in the box, applied to the entry;
    // false when the card was refused and put back.
    bool cardHoldersAllow();

    bool isNew_ = true;
    bool loaded_ = false;
    bool unloaded_ = false;
    bool patternCleared_ = false;  // the operator removed the rotation's last code
    QString key_;
    // The employee's rows as a Modify read them, which its save must still find.
    HeldEmployee held_;
    QString storedCard_;
    PictureChoice photo_, signature_;
    std::map<QComboBox*, QLineEdit*> others_;  // relation list -> "Others" box
};

// Opens the employee window for the browser's Append or Modify.
void openEmployeeMaster();

}  // namespace masters
