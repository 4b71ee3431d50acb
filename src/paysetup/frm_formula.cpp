/*
 * Runs the window in which an operator writes a pay formula. The constructor builds the controls,
 * Form_Load then fills them for a new or a stored formula, and a false result from it means the
 * window must not be shown. Typing and buttons both change the one text box, which cmdOk_Click
 * normalises, checks for computability and writes to the database. Leaving the window ends in
 * Form_Unload, which gives control back to the browser that opened it.
 */
#include "paysetup/frm_formula.h"

#include "paysetup/formula_language.h"
#include "paysetup/formula_store.h"
#include "paysetup/hand_over.h"
#include "paysetup/payroll_setup.h"
#include "platform/db/waiting.h"
#include "platform/ui/binding.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/master_browser.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace paysetup {

const QString kAllFormulaCodesUsed = QStringLiteral(
    "All formula codes from A to Z are in use. Delete a formula that is no longer needed to add a new one.");

QString formulaGoneText(const QString& code)
{
    return QStringLiteral("Formula %1 does not exist any more; it may have been deleted on another workstation.")
        .arg(code);
}

QString formulaTakenText(const QString& code)
{
    return QStringLiteral(
               "Formula %1 was added on another workstation meanwhile. Nothing was saved; close this "
               "window and add the formula again.")
        .arg(code);
}

namespace {

// Limits typing and the buttons alike, but not the text that Form_Load or cmdOk_Click puts in the
// box.
constexpr int kMaxFormulaLength = 355;

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the formula
    // box would then press one of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

frmFormula::frmFormula(shell::MasterBrowser* browser, QWidget* parent) : QDialog(parent), browser_(browser)
{
    setObjectName(QStringLiteral("frmFormula"));
    setWindowTitle(QStringLiteral("Formula Setting"));
    // The window deletes itself once closed, so it has to be created with new, and a pointer to it
    // must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);

    cboFormulaCode = new QComboBox(this);
    cboFormulaCode->setObjectName(QStringLiteral("cboFormulaCode"));
    cboFormulaCode->setEditable(false);
    txtFormula = new QLineEdit(this);
    txtFormula->setObjectName(QStringLiteral("txtFormula"));
    // Typing is limited; a stored formula (whose normalised form is longer
    // than its entry) is shown and saved back whole.
    ui::setTyping(txtFormula, kMaxFormulaLength);

    auto* operands = new QGroupBox(QStringLiteral("Select Formula Values"), this);
    operands->setObjectName(QStringLiteral("fraValues"));
    auto* operandGrid = new QGridLayout(operands);
    // Paired by position with formulaOperandButtons(): entry i of that table creates the button
    // stored through members[i]. Both hold 23 entries in the same order; a button added, removed
    // or moved in one must be changed in the other too.
    QPushButton** members[] = {&cmdBasic,  &cmdDA,      &cmdHRA,     &cmdPF,       &cmdFPF,   &cmdESI,
                               &cmdPRE,    &cmdABS,     &cmdHld,     &cmdLATE,     &cmdEARLY, &cmdOT,
                               &cmdCL,     &cmdSL,      &cmdPL_EL,   &cmdOTHER_LV, &cmdLEAVE, &cmdTDAYS,
                               &cmdT_LATE, &cmdT_EARLY, &cmdMON_DAY, &cmdOT_RATE,  &cmdPfMax};
    const auto& table = formulaOperandButtons();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const FormulaButton& entry = table[i];
        QPushButton* b = button(operands, entry.name, entry.caption);
        *members[i] = b;
        // Six buttons to a row: entry 8 (cmdHld) lands in row 1, column 2.
        operandGrid->addWidget(b, static_cast<int>(i) / 6, static_cast<int>(i) % 6);
        const QString appends = entry.appends;
        connect(b, &QPushButton::clicked, this, [this, appends] { append(appends); });
    }

    auto* heads = new QGroupBox(this);
    heads->setObjectName(QStringLiteral("fraHeads"));
    auto* headGrid = new QGridLayout(heads);
    // Ten earning heads and an eleventh button without caption. The design captions set here stand
    // until Form_Load puts in the names from the payroll setup.
    for (int i = 0; i < 11; ++i) {
        cmdEarn[i] =
            button(heads, QStringLiteral("cmdEarn%1").arg(i), i < 10 ? earnButtonCaption(i, std::nullopt) : QString());
        headGrid->addWidget(cmdEarn[i], 0 + i / 6, i % 6);
        connect(cmdEarn[i], &QPushButton::clicked, this, [this, i] { cmdEarn_Click(i); });
    }
    for (int i = 0; i < 10; ++i) {
        cmdDeduct[i] = button(heads, QStringLiteral("cmdDeduct%1").arg(i), deductButtonCaption(i, std::nullopt));
        // Starts at row 2 because the eleven earning buttons take up rows 0 and 1; deduction 7
        // lands in row 3, column 1.
        headGrid->addWidget(cmdDeduct[i], 2 + i / 6, i % 6);
        connect(cmdDeduct[i], &QPushButton::clicked, this, [this, i] { cmdDeduct_Click(i); });
    }

    auto* operatorRow = new QHBoxLayout;
    operatorRow->addWidget(new QLabel(QStringLiteral("Operators -"), this));
    const QStringList& operators = formulaOperatorButtons();
    // Runs to the size of cmdOperator, so formulaOperatorButtons() must supply at least that many
    // entries.
    for (int i = 0; i < static_cast<int>(cmdOperator.size()); ++i) {
        const QString op = operators.at(i);
        cmdOperator[i] = button(this, QStringLiteral("cmdOperator%1").arg(i), op);
        operatorRow->addWidget(cmdOperator[i]);
        connect(cmdOperator[i], &QPushButton::clicked, this, [this, op] { append(op); });
    }
    operatorRow->addStretch();

    cmdClear = button(this, QStringLiteral("cmdClear"), QStringLiteral("&Clear Formula"));
    cmdOk = button(this, QStringLiteral("cmdOk"), QStringLiteral("&Ok"));
    cmdClose = button(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"));

    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(QStringLiteral("Formula Code"), this));
    codeRow->addWidget(cboFormulaCode);
    codeRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdClear);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(codeRow);
    layout->addWidget(txtFormula);
    layout->addWidget(operands);
    layout->addWidget(heads);
    layout->addLayout(operatorRow);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &frmFormula::cmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmFormula::cmdClose_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmFormula::cmdClear_Click);
    // textEdited reports the operator's own edits and not setText, so the correction made in
    // txtFormula_Change does not call it again.
    connect(txtFormula, &QLineEdit::textEdited, this, &frmFormula::txtFormula_Change);
    // Hooked to finished so that Ok, the Close button and the window's own close all reach
    // Form_Unload. A window deleted without having been shown does not emit it.
    connect(this, &QDialog::finished, this, [this] { Form_Unload(); });
}

// Places and fills the window. Each false return has already told the operator why, so the caller
// adds no message and just discards the window.
bool frmFormula::Form_Load()
{
    if (auto* main = shell::frmMdiMain::instance()) {
        // Sizes the window first, because the vertical centring below uses its height.
        adjustSize();
        move(main->Picture3 ? main->Picture3->width() : 0, main->height() / 2 - height() / 2);
    }
    // Without a browser the window can only add. The edit branch below relies on this when it uses
    // browser_ without a check.
    modeNew_ = browser_ ? browser_->m_bModeNew : true;
    db::Connection& conn = shell::gcnPayroll();
    try {
        cboFormulaCode->clear();
        txtFormula->clear();
        if (modeNew_) {
            // The list is a snapshot: another workstation may take one of these codes before Ok is
            // pressed, which then shows up as a duplicate key on insert.
            const QStringList free = freeFormulaCodes(storedFormulaCodes(conn));
            if (free.isEmpty()) {
                ui::msgBox(kAllFormulaCodesUsed, ui::Buttons::Ok, ui::Icon::Information);
                return false;
            }
            cboFormulaCode->addItems(free);
            cboFormulaCode->setCurrentIndex(0);
        } else {
            const QString code = browser_->GrdBrowseText(0).trimmed();
            const auto text = storedFormula(conn, code);
            if (!text) {
                ui::msgBox(formulaGoneText(code), ui::Buttons::Ok, ui::Icon::Information);
                return false;
            }
            // The stored code is the sole choice, so an edit cannot move the formula to another
            // code.
            cboFormulaCode->addItem(code);
            cboFormulaCode->setCurrentIndex(0);
            txtFormula->setText(*text);
        }

        // Only the captions follow the setup. The buttons still append EARN_1 or DEDUCT_1,
        // whatever name the head carries. Without a setup row the design captions remain.
        const auto names = setupHeadNames(conn);
        for (int i = 0; i < 10; ++i) {
            cmdEarn[i]->setText(earnButtonCaption(i, names ? std::optional(names->earnings[i]) : std::nullopt));
            cmdDeduct[i]->setText(deductButtonCaption(i, names ? std::optional(names->deductions[i]) : std::nullopt));
        }
    } catch (const db::Error& e) {
        shell::showError(e.text(), ui::Icon::Critical, QString());
        return false;
    }
    return true;
}

void frmFormula::append(const QString& text)
{
    // Buttons always add at the end, wherever the cursor was.
    // A button adds no more than typing could.
    const QString longer = txtFormula->text() + text;
    // With 350 characters present, "TDS" makes 353 and is added, while "EARN_1" would make 356 and
    // is left out whole. A stored text already longer than the limit stays as it is, and adding
    // nothing to it still passes.
    if (longer.size() <= std::max<qsizetype>(kMaxFormulaLength, txtFormula->text().size()))
        txtFormula->setText(longer);
    txtFormula->setCursorPosition(static_cast<int>(txtFormula->text().size()));
    txtFormula->setFocus();
}

void frmFormula::cmdEarn_Click(int index)
{
    // The last button has no head behind it: it adds nothing but still puts
    // the operator back at the end of the text.
    append(index >= 0 && index < 10 ? earnButtonText(index) : QString());
}

void frmFormula::cmdDeduct_Click(int index)
{
    if (index >= 0 && index < 10)
        append(deductButtonText(index));
}

void frmFormula::txtFormula_Change(const QString& typed)
{
    const QString cleaned = typedFormulaText(typed);
    // Leaves text that needs no correction alone, as setText would also discard the undo history.
    if (cleaned == typed)
        return;
    // Keep the cursor where the operator was typing, less what was dropped
    // before it.
    const int cursor = txtFormula->cursorPosition();
    // Pasting b'c after "A+" gives a cursor at 5 with one apostrophe before it; the text becomes
    // "A+BC" and the cursor goes to 4.
    const int dropped = static_cast<int>(typed.left(cursor).count(u'\''));
    // setText moves the cursor to the end, so its position had to be read before this.
    txtFormula->setText(cleaned);
    txtFormula->setCursorPosition(cursor - dropped);
}

void frmFormula::cmdClear_Click()
{
    txtFormula->clear();
    txtFormula->setFocus();
}

// Saves in a fixed order: the entry is normalised, a code is required, the result is proved
// computable, and only then is it written. Each failure returns with the window open, so the
// operator can correct the text or close.
void frmFormula::cmdOk_Click()
{
    if (txtFormula->text().trimmed().isEmpty()) {
        ui::msgBox(kFormulaEmpty, ui::Buttons::Ok, ui::Icon::Information);
        txtFormula->setFocus();
        return;
    }
    // Capitals are made again here because button texts such as " Hld " do not pass through
    // txtFormula_Change.
    const QString typed = txtFormula->text().toUpper();
    txtFormula->setText(typed);
    // For example "BASIC*2" becomes " ( BASIC * 2 ) ", which gives the pay token the blank on each
    // side that the engine looks for. Empty text means a refusal, already shown there, or an entry
    // of nothing but "()".
    const QString normalised = NormaliseFormula(typed);
    handOver().gstrNormalisedFormula = normalised;
    if (normalised.isEmpty()) {
        txtFormula->setFocus();
        return;
    }

    const QString code = cboFormulaCode->currentText().trimmed();
    if (code.isEmpty()) {
        // Only reachable when the window was opened without a code to offer.
        ui::msgBox(kAllFormulaCodesUsed, ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    db::Connection& conn = shell::gcnPayroll();
    // Checked before the box is overwritten, so after a fault the operator still sees the entry
    // without the added blanks.
    if (!computable(conn, code, normalised))
        return;
    txtFormula->setText(normalised);
    try {
        if (modeNew_) {
            insertFormula(conn, code, normalised);
        } else if (!updateFormula(conn, code, normalised)) {
            ui::msgBox(formulaGoneText(code) + QStringLiteral(" Nothing was saved."), ui::Buttons::Ok,
                       ui::Icon::Information);
            return;
        }
    } catch (const db::Error& e) {
        // Only an insert can lose its code to another workstation; an update leaves CODE
        // unchanged, so its errors are reported as failed statements.
        if (modeNew_ && db::isDuplicateKey(e))
            ui::msgBox(formulaTakenText(code), ui::Buttons::Ok, ui::Icon::Information);
        else
            ui::msgBox(statementFailedText(e), ui::Buttons::Ok);
        return;
    }
    // Reached only after a successful write, so the browser lists the saved formula.
    if (browser_)
        browser_->Table_Details();
    cmdClose_Click();
}

// Tests the normalised text, the same text that would be stored. The code must not be empty, since
// its first character is taken; cmdOk_Click has made sure of that.
bool frmFormula::computable(db::Connection& conn, const QString& code, const QString& normalised)
{
    // A new store for each check reads the table afresh, so references are tested against the
    // formulas as they stand now. Its default mode raises an unreadable table as a FormulaError,
    // which the number test below tells apart.
    PayFormulaStore stored(conn);
    const std::optional<FormulaError> fault = formulaFault(normalised, code.at(0), stored);
    if (!fault)
        return true;
    // An unreadable table says nothing about the formula itself, so its text is shown without the
    // "not computable" wording and as a critical error.
    if (fault->number() == kFormulaTableUnreadable)
        ui::msgBox(fault->description(), ui::Buttons::Ok, ui::Icon::Critical);
    else
        ui::msgBox(kFormulaNotComputable + fault->description(), ui::Buttons::Ok, ui::Icon::Information);
    txtFormula->setFocus();
    return false;
}

void frmFormula::cmdClose_Click()
{
    close();
}

void frmFormula::Form_Unload()
{
    // Lets the hand-back to the shell happen once, even if the window finishes more than once.
    if (unloaded_)
        return;
    unloaded_ = true;
    // If another browser has become the active one meanwhile, it is left alone.
    if (browser_ && browser_ == shell::activeBrowser())
        shell::afterEditClose();
}

void openFormulaEditor()
{
    shell::MasterBrowser* browser = shell::activeBrowser();
    // The browser's window owns the editor when there is one, otherwise the main window does.
    QWidget* owner = browser ? static_cast<QWidget*>(browser->browserWindow())
                             : static_cast<QWidget*>(shell::frmMdiMain::instance());
    auto* window = new frmFormula(browser, owner);
    if (!window->Form_Load()) {
        // Deleted directly, as it was never shown: closing would not lead to Form_Unload, which is
        // why afterEditClose is called here instead.
        delete window;
        // The browser lists again, so a formula deleted meanwhile leaves its grid.
        if (browser)
            shell::afterEditClose();
        return;
    }
    ui::showModal(window);
}

}  // namespace paysetup
