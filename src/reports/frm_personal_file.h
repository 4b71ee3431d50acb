#pragma once
// The personal-file windows: "Personal File Reports " keeps the office's
// standing choice of documents; "Personal File Report" prints chosen
// documents for a range of employees.
#include "platform/ui/values_read.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QAbstractButton;

namespace reports {

class FrmPersonalFileReport : public QDialog {
    Q_OBJECT
public:
    explicit FrmPersonalFileReport(QWidget* parent = nullptr);
    // Reads the stored row into the controls; an error is shown and ends
    // the loading.
    void Form_Load();
    // Whether the last Form_Load read the stored row (or found none).
    bool valuesRead() const { return valuesRead_.isRead(); }

    QLabel* lblHeading;
    QCheckBox* chkBioData;
    QGroupBox* fraBioData;  // the format frame
    QRadioButton* optBioDataEng1;
    QRadioButton* optBioDataEng2;
    QRadioButton* optBioDataHindi;
    QCheckBox* chkForm2;
    QCheckBox* chkFormF;
    QCheckBox* chkEnrForm;
    QCheckBox* chkEmpWages;
    QCheckBox* chkForm1;
    QCheckBox* chkAgeProof;
    QCheckBox* chkForm11;
    QCheckBox* chkAppLetter;
    QGroupBox* fraAppLetter;  // the language frame
    QRadioButton* optAppLetterEng;
    QRadioButton* optAppLetterHindi1;
    QRadioButton* optAppLetterHindi2;  // never shown
    QCheckBox* chkForm3;
    QPushButton* cmdSave;
    QPushButton* cmdClose;

    // The sixteen controls in the table's column order.
    std::vector<QAbstractButton*> choiceControls() const;

public Q_SLOTS:
    void chkBioData_Click();
    void chkAppLetter_Click();
    void cmdSave_Click();
    void cmdClose_Click();

private:
    ui::ValuesRead valuesRead_;
};

// Opens the one window of the program's run: loaded at its first opening,
// then shown as it was last left; loaded again while its row could not be
// read.
void openPersonalFileReport();
// Unloads it, so that the next login's first opening reads the stored row.
void forgetPersonalFileReport();

class FrmPFileReport : public QDialog {
    Q_OBJECT
public:
    explicit FrmPFileReport(QWidget* parent = nullptr);

    QLineEdit* txtFromPaycode;
    QLineEdit* txtToPaycode;
    QRadioButton* optToWindows;
    QRadioButton* optToPrinter;
    QCheckBox* chkApplication;
    QGroupBox* fraApplication;
    QCheckBox* chkApplicationEnglish;
    QCheckBox* chkApplicationHindi;
    QCheckBox* chkAppointment;
    QGroupBox* fraAppointment;
    QCheckBox* chkAppointmentEnglish;
    QCheckBox* chkAppointmentHindi;
    QCheckBox* chkForm11;
    QCheckBox* chkForm2;
    QCheckBox* chkForm1;
    QCheckBox* chkFormF;
    QCheckBox* chkFormD;
    QCheckBox* chkConfirmation;
    QPushButton* cmdGenerate;
    QPushButton* cmdClose;

public Q_SLOTS:
    void txtFromPaycode_LostFocus();
    void chkApplication_Click();
    void chkAppointment_Click();
    void cmdGenerate_Click();
    void cmdClose_Click();
};

void openPFileReport();

class FrmSalInformationReport : public QDialog {
    Q_OBJECT
public:
    explicit FrmSalInformationReport(QWidget* parent = nullptr);

    // The 45 item boxes, in their counting order.
    std::vector<QCheckBox*> items;
    QPushButton* cmdGenerate;
    QPushButton* cmdClose;

    int CountSelectedItems();

public Q_SLOTS:
    void cmdGenerate_Click();

private:
    int count_ = 0;
};

void openSalInformationReport();

}  // namespace reports
