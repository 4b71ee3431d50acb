/*
 * Builds a code master window from its definition, fills it from the row chosen in the active
 * browser, and checks and saves what the operator enters. The base constructor makes the controls
 * and ends in Form_Load, which decides between a new record and a Modify; the derived constructors
 * then only pick up pointers to the controls already made. OK runs from the valuesRead_ gate
 * through Validate to the save, and closes the window only when all three succeed. Each way of
 * closing passes through done, which tells the shell once.
 */
#include "masters/frm_code_masters.h"
#include "shell/error_box.h"

#include "platform/ui/number_box.h"
#include "platform/ui/window_host.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/master_browser.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace masters {

using shell::errorText;
using shell::showError;

// Keeps a reference to the definition, not a copy, so `def` must outlive the window.
CodeMasterForm::CodeMasterForm(const CodeMasterDef& def, QWidget* parent) : QDialog(parent), def_(def)
{
    setObjectName(def.windowName);
    setWindowTitle(def.title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);

    lblHeading = new QLabel(def.heading, this);
    lblHeading->setObjectName("lblHeading");
    lblHeading->setAlignment(Qt::AlignCenter);
    QFont bold = lblHeading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lblHeading->setFont(bold);

    auto* form = new QFormLayout;
    for (const ui::Field& f : def.binding.fields()) {
        if (f.kind == ui::Kind::Tick) {
            auto* tick = new QCheckBox(f.caption, this);
            tick->setObjectName(f.control);
            ticks_.insert(f.control, tick);
            // A tick box carries its own caption, so the label column stays empty.
            form->addRow(QString(), tick);
            continue;
        }
        QLineEdit* box = f.kind == ui::Kind::Number ? new ui::NumberBox(this) : new QLineEdit(this);
        box->setObjectName(f.control);
        // The typing limit decides the width when there is one, else the stored length: typing 0
        // with length 30 gives a wide box, typing 8 with length 30 does not.
        if ((f.typing > 0 ? f.typing : f.length) > 10)
            box->setMinimumWidth(300);
        boxes_.insert(f.control, box);
        auto* label = new QLabel(f.caption, this);
        label->setBuddy(box);
        form->addRow(label, box);
    }
    def.binding.prepare(this);
    // The definition's code field must be one of the fields that made a box above; for a tick or
    // an unknown name codeBox() is null and this line crashes.
    codeBox()->installEventFilter(this);
    // textEdited comes from the user's edits, a paste by mouse included, but not from setText, so
    // filling the box from code does not count as typing.
    connect(codeBox(), &QLineEdit::textEdited, this, [this] { codeTyped_ = "TRUE"; });

    cmdOK = new QPushButton("O&K", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    CmdClose = new QPushButton("&Cancel", this);
    CmdClose->setObjectName("CmdClose");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(CmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &CodeMasterForm::cmdOK_Click);
    connect(CmdClose, &QPushButton::clicked, this, &CodeMasterForm::CmdClose_Click);

    // Runs before the derived constructor has set its members, so Form_Load and what it calls must
    // reach controls through the maps or the binding, never through members such as
    // txtCompanyCode.
    Form_Load();
}

bool CodeMasterForm::eventFilter(QObject* watched, QEvent* event)
{
    // Every key the operator types into the code box counts, also one the
    // box refuses.
    if (watched == codeBox() && event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty())
        codeTyped_ = "TRUE";
    // The key is only noted and still goes on to the box. Keys without text, such as the arrows,
    // leave the flag alone.
    return QDialog::eventFilter(watched, event);
}

void CodeMasterForm::Form_Load()
{
    shell::MasterBrowser* browser = shell::activeBrowser();
    // Without a browser there is no row to modify, so the window opens for a new record.
    isNew_ = !browser || browser->m_bModeNew;
    codeTyped_ = "FALSE";
    // A new record has nothing to read first; a Modify is marked further down, only after its
    // stored row is shown.
    valuesRead_.markRead(isNew_);
    if (!isNew_) {
        // The first column of the browser's current row is the key. It is kept as it was listed,
        // for the load here and for the save later.
        key_ = browser->GrdBrowseText(0);
        try {
            const std::optional<CodeEntry> stored = loadCodeMaster(shell::gcnPayroll(), def_, key_);
            if (stored) {
                GETVALUE(*stored);
                valuesRead_.markRead();
            } else {
                showError("The record " + key_.trimmed() + " no longer exists.");
            }
        } catch (const std::exception& e) {
            showError(errorText(e));
        }
        // Also done when the load failed: the window still opens, but without the mark that
        // cmdOK_Click asks for.
        codeBox()->setEnabled(false);
    }
    codeTyped_ = isNew_ ? "True" : "False";
}

CodeEntry CodeMasterForm::entry() const
{
    return def_.binding.read(this);
}

void CodeMasterForm::GETVALUE(const CodeEntry& e)
{
    def_.binding.show(this, e);
}

bool CodeMasterForm::Validate()
{
    std::optional<CodeRefusal> refusal;
    try {
        // For a new record the last argument is true whatever codeTyped_ holds.
        refusal = validateCodeMaster(shell::gcnPayroll(), def_, entry(), isNew_ || codeTyped_ == "TRUE");
    } catch (const std::exception& e) {
        // A check that could not run refuses the save.
        showError(errorText(e));
        return false;
    }
    if (!refusal)
        return true;
    ui::msgBox(refusal->text, ui::Buttons::Ok, refusal->icon, refusal->title);
    // A refusal may name a control that is not a text box; textBox then gives null and the focus
    // stays where it is.
    if (QLineEdit* box = textBox(refusal->focus))
        box->setFocus();
    return false;
}

void CodeMasterForm::cmdOK_Click()
{
    if (!valuesRead_.maySave())
        return;
    if (!Validate())
        return;
    try {
        // key_ is the code as listed when the window opened; it stays empty for a new record.
        saveCodeMaster(shell::gcnPayroll(), def_, entry(), isNew_, key_);
    } catch (const std::exception& e) {
        // The window stays open with the entry, so nothing typed is lost.
        showError(errorText(e));
        return;
    }
    // Comes before accept(), so the shell hears of the save before done reports the close.
    shell::afterEditSave();
    accept();
}

void CodeMasterForm::CmdClose_Click()
{
    reject();
}

void CodeMasterForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        if (!def_.helpTopic.isEmpty())
            shell::ShowHelpTopic(def_.helpTopic);
        // F1 ends here even without a help topic and is not passed on to QDialog.
        return;
    }
    QDialog::keyPressEvent(event);
}

void CodeMasterForm::done(int result)
{
    // OK, Cancel and Esc all arrive here, and a second call must not report the close again.
    if (!unloaded_) {
        unloaded_ = true;
        shell::afterEditClose();
    }
    QDialog::done(result);
}

// The members point at controls the base class made and the window owns. A name missing from the
// definition leaves its member null.
frmCompany::frmCompany(QWidget* parent) : CodeMasterForm(codeMaster("frmCompany"), parent)
{
    txtCompanyCode = textBox("txtCompanyCode");
    txtCompanyName = textBox("txtCompanyName");
    txtCompanyAddress = textBox("txtCompanyAddress");
    txtCompanyShortnameofCompany = textBox("txtCompanyShortnameofCompany");
    txtPan = textBox("txtPan");
    txtTan = textBox("txtTan");
    txtLc = textBox("txtLc");
    txtPf = textBox("txtPf");
    TxtEsi = textBox("TxtEsi");
    txtESILocalOffice = textBox("txtESILocalOffice");
    ChkDefault = tickBox("ChkDefault");
}

frmDepartment::frmDepartment(QWidget* parent) : CodeMasterForm(codeMaster("frmDepartment"), parent)
{
    TxtDepartmentCode = textBox("TxtDepartmentCode");
    txtdepartmentDepartmentName = textBox("txtdepartmentDepartmentName");
    txtDepartmentDepartmentHOD = textBox("txtDepartmentDepartmentHOD");
    txtemail = textBox("txtemail");
    ChkMail = tickBox("ChkMail");
}

frmDivision::frmDivision(QWidget* parent) : CodeMasterForm(codeMaster("frmDivision"), parent)
{
    txtDivisionCode = textBox("txtDivisionCode");
    txtDivisionName = textBox("txtDivisionName");
}

frmGrade::frmGrade(QWidget* parent) : CodeMasterForm(codeMaster("frmGrade"), parent)
{
    txtGradeCode = textBox("txtGradeCode");
    txtGradeName = textBox("txtGradeName");
}

frmCategory::frmCategory(QWidget* parent) : CodeMasterForm(codeMaster("frmCategory"), parent)
{
    txtCategoryCode = textBox("txtCategoryCode");
    txtCategoryName = textBox("txtCategoryName");
}

frmBankInformation::frmBankInformation(QWidget* parent) : CodeMasterForm(codeMaster("frmBankInformation"), parent)
{
    txtBankCode = textBox("txtBankCode");
    txtBankName = textBox("txtBankName");
    txtBankAddress = textBox("txtBankAddress");
    txtShortnameofBank = textBox("txtShortnameofBank");
    txtBranchCode = textBox("txtBranchCode");
}

frmPieceMaster::frmPieceMaster(QWidget* parent) : CodeMasterForm(codeMaster("frmPieceMaster"), parent)
{
    txtPieceCode = textBox("txtPieceCode");
    txtPieceName = textBox("txtPieceName");
    // A plain QLineEdit pointer, whichever box class the field's kind made.
    mskPrate = textBox("mskPrate");
}

void openCodeMaster(const QString& name)
{
    shell::MasterBrowser* browser = shell::activeBrowser();
    QWidget* owner = browser ? browser->browserWindow() : nullptr;
    // Turns null by itself if the window is destroyed while it is shown, for instance along with
    // its owner, so the delete at the end cannot free it twice.
    QPointer<CodeMasterForm> w;
    if (name == "frmCompany")
        w = new frmCompany(owner);
    else if (name == "frmDepartment")
        w = new frmDepartment(owner);
    else if (name == "frmDivision")
        w = new frmDivision(owner);
    else if (name == "frmGrade")
        w = new frmGrade(owner);
    else if (name == "frmCategory")
        w = new frmCategory(owner);
    else if (name == "frmBankInformation")
        w = new frmBankInformation(owner);
    else if (name == "frmPieceMaster")
        w = new frmPieceMaster(owner);
    // An unknown name opens nothing.
    if (!w)
        return;
    ui::showModal(w);
    delete w.data();
}

}  // namespace masters
