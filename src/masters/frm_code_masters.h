#pragma once
// The seven code master windows. They share one shape (code, name and a few
// more boxes, OK and Cancel) described by their CodeMasterDef; each is its
// own class with its controls as members under their names.
#include "masters/code_masters.h"
#include "platform/ui/values_read.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace masters {

class CodeMasterForm : public QDialog {
    Q_OBJECT
public:
    CodeMasterForm(const CodeMasterDef& def, QWidget* parent);

    QLabel* lblHeading;
    QPushButton* cmdOK;
    QPushButton* CmdClose;

    const CodeMasterDef& definition() const { return def_; }
    QLineEdit* textBox(const QString& control) const { return boxes_.value(control); }
    QCheckBox* tickBox(const QString& control) const { return ticks_.value(control); }
    QLineEdit* codeBox() const { return textBox(def_.code().control); }
    bool isNew() const { return isNew_; }
    // "TRUE" once the operator typed into the code box.
    QString codeTyped() const { return codeTyped_; }

    CodeEntry entry() const;
    void GETVALUE(const CodeEntry& entry);
    // The checks in order; the first that fails is shown and focused.
    bool Validate();

public Q_SLOTS:
    void cmdOK_Click();
    void CmdClose_Click();

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    const CodeMasterDef& def_;
    QMap<QString, QLineEdit*> boxes_;
    QMap<QString, QCheckBox*> ticks_;
    QString key_;
    QString codeTyped_ = "FALSE";
    // The stored row a Modify saves back, read as the window opened.
    ui::ValuesRead valuesRead_;
    bool isNew_ = true;
    bool unloaded_ = false;
};

class frmCompany : public CodeMasterForm {
    Q_OBJECT
public:
    explicit frmCompany(QWidget* parent = nullptr);
    QLineEdit *txtCompanyCode, *txtCompanyName, *txtCompanyAddress, *txtCompanyShortnameofCompany, *txtPan, *txtTan,
        *txtLc, *txtPf, *TxtEsi, *txtESILocalOffice;
    QCheckBox* ChkDefault;
};

class frmDepartment : public CodeMasterForm {
    Q_OBJECT
public:
    explicit frmDepartment(QWidget* parent = nullptr);
    QLineEdit *TxtDepartmentCode, *txtdepartmentDepartmentName, *txtDepartmentDepartmentHOD, *txtemail;
    QCheckBox* ChkMail;
};

class frmDivision : public CodeMasterForm {
    Q_OBJECT
public:
    explicit frmDivision(QWidget* parent = nullptr);
    QLineEdit *txtDivisionCode, *txtDivisionName;
};

class frmGrade : public CodeMasterForm {
    Q_OBJECT
public:
    explicit frmGrade(QWidget* parent = nullptr);
    QLineEdit *txtGradeCode, *txtGradeName;
};

class frmCategory : public CodeMasterForm {
    Q_OBJECT
public:
    explicit frmCategory(QWidget* parent = nullptr);
    QLineEdit *txtCategoryCode, *txtCategoryName;
};

class frmBankInformation : public CodeMasterForm {
    Q_OBJECT
public:
    explicit frmBankInformation(QWidget* parent = nullptr);
    QLineEdit *txtBankCode, *txtBankName, *txtBankAddress, *txtShortnameofBank, *txtBranchCode;
};

class frmPieceMaster : public CodeMasterForm {
    Q_OBJECT
public:
    explicit frmPieceMaster(QWidget* parent = nullptr);
    QLineEdit *txtPieceCode, *txtPieceName, *mskPrate;
};

// Opens a code master window by its name, owned by the browser.
void openCodeMaster(const QString& windowName);

}  // namespace masters
