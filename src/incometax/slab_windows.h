/*
 * These dialogs put number boxes, option buttons and a save button in front of the load, check and
 * save functions of slabs.h. The two numbered slabs share SlabWindow, which works from a binding,
 * while the other three declare their own boxes and state. In the four slab and band windows
 * isNew_ starts true, matching the insert-or-update argument of the save functions. Each window
 * also has a Form_Load() that reports success as a bool, and a done() override.
 */
#pragma once
// The Form 16 setup windows: the slab editors the master browser opens, the
// surcharge and cess band editor, and the constants window.
#include "incometax/slabs.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class NumberBox;
}

namespace incometax {

// A numbered slab (professional tax, standard deduction): its boxes come from
// the binding.
class SlabWindow : public QDialog {
    Q_OBJECT
public:
    SlabWindow(const QString& name, const QString& title, const ui::Binding& binding, QWidget* parent);
    bool Form_Load();
    int rowNumber() const { return idNo_; }

    QPushButton* cmdSave;
    QPushButton* cmdCancel;

public Q_SLOTS:
    void cmdSave_Click();
    void cmdCancel_Click();

protected:
    // QDialog sends accept(), reject() and a title-bar close through done(), so one override sees
    // each of these endings.
    void done(int result) override;
    ui::NumberBox* box(const QString& name) const;

private:
    // Held by reference, so the binding must outlive the window. The function-local statics in
    // slabs.cpp do.
    const ui::Binding& binding_;
    bool isNew_ = true;
    int idNo_ = 0;
    bool unloaded_ = false;
};

class frmProfTaxSlab : public SlabWindow {
    Q_OBJECT
public:
    explicit frmProfTaxSlab(QWidget* parent = nullptr);
    // The member names equal the control names in professionalTaxBinding(); mskFixed, for
    // instance, goes with TAXAMOUNT.
    ui::NumberBox* mskLLimit;
    ui::NumberBox* mskULimit;
    ui::NumberBox* mskFixed;
};

class frmSDeduction : public SlabWindow {
    Q_OBJECT
public:
    explicit frmSDeduction(QWidget* parent = nullptr);
    ui::NumberBox* mskLLimit;
    ui::NumberBox* mskULimit;
    ui::NumberBox* mskFactor1;
    ui::NumberBox* mskFactor2;
    ui::NumberBox* mskFixed;
};

class frmTaxSlab : public QDialog {
    Q_OBJECT
public:
    explicit frmTaxSlab(QWidget* parent = nullptr);
    bool Form_Load();
    EmployeeStatus status() const;

    // A text box, because codes are stored as text with leading zeros, such as "005".
    QLineEdit* mskcode;
    ui::NumberBox* mskLLimit;
    ui::NumberBox* mskULimit;
    // Bound to percent16 here, unlike the box of the same name in frmSDeduction, which is bound to
    // factor1.
    ui::NumberBox* mskFactor1;
    ui::NumberBox* mskFixed;
    QRadioButton* optionM;
    QRadioButton* optionf;
    QRadioButton* optionSc;
    QPushButton* cmdSave;

public Q_SLOTS:
    void option_Click(const EmployeeStatus& status);
    void cmdSave_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    QButtonGroup* statusGroup_;
    bool isNew_ = true;
    // saveTaxSlab() finds an existing row by such a key and not by the code box.
    QString key_;
    bool unloaded_ = false;
};

class frmTDSTaxSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmTDSTaxSetup(QWidget* parent = nullptr);
    bool Form_Load();
    TdsBand band() const;

    QLineEdit* mskCode;
    ui::NumberBox* mskSerchargeRate;
    ui::NumberBox* mskEducationTax;
    ui::NumberBox* mskServiceTax;
    QRadioButton* opnontexamt;
    QRadioButton* opnOnTaxRange;
    QLabel* lblLowerAmt;
    QLabel* lblUpperAmt;
    ui::NumberBox* mskLowerTaxAmount;
    ui::NumberBox* MskUpperTaxAmt;
    // TdsBand keeps "no ceiling" apart from a ceiling of 0, so an empty box and a zero differ in
    // meaning.
    ui::NumberBox* mskMaxDeduction;
    QRadioButton* opnm;
    QRadioButton* opnf;
    QRadioButton* opnsc;
    QPushButton* cmdSave;

public Q_SLOTS:
    void VisibleTrue();
    void VisibleFalse();
    void cmdSave_Click();

protected:
    void done(int result) override;

private:
    bool isNew_ = true;
    QString employeeType_;  // the loaded band's type, kept when no option is chosen
    bool unloaded_ = false;
};

class frmSurcharge : public QDialog {
    Q_OBJECT
public:
    explicit frmSurcharge(QWidget* parent = nullptr);
    bool Form_Load();

    ui::NumberBox* mskFactor2;
    ui::NumberBox* mskFixed;
    ui::NumberBox* mskLLimit;
    ui::NumberBox* mskULimit;
    ui::NumberBox* mskFactor1;
    QPushButton* cmdSave;

public Q_SLOTS:
    void cmdSave_Click();

protected:
    void done(int result) override;
    // QDialog's own closeEvent() calls reject() on a visible dialog, which leads to done(), so one
    // close can pass through both overrides.
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Unload();
    Form16Setup loaded_;
    bool unloaded_ = false;
};

void openProfTaxSlab();
void openSDeduction();
void openTaxSlab();
void openTDSTaxSetup();
void openSurcharge();

}  // namespace incometax
