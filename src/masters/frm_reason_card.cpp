/*
 * Edits one reason card in a modal window, as a card either with leave or without. Form_Load fills
 * the leave list first, then starts an empty card or passes the row picked in the browser to
 * GETVALUE. The two radio buttons switch between the frames, and each switch resets the frame it
 * disables, so a card does not carry values of both kinds. Ok goes through valuesRead_,
 * validateReason and saveReasonCard, and closing ends in done(), which tells the shell once.
 */
#include "masters/frm_reason_card.h"

#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/master_browser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace masters {

using shell::errorText;
using shell::showError;

FrmReasonCard::FrmReasonCard(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrmReasonCard");
    setWindowTitle("Reason Card");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    move(0, 700 / 15);

    lblHeading = new QLabel("REASON CARD", this);
    lblHeading->setObjectName("lblHeading");
    lblHeading->setAlignment(Qt::AlignCenter);
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);

    txtReasonCard = new QLineEdit(this);
    txtReasonCard->setObjectName("txtReasonCard");
    txtReasonDescription = new QLineEdit(this);
    txtReasonDescription->setObjectName("txtReasonDescription");
    txtReasonDescription->setMinimumWidth(300);
    // Both buttons have the dialog as parent, which is what makes them exclude each other.
    optWithoutLeave = new QRadioButton("Without Leave", this);
    optWithoutLeave->setObjectName("optWithoutLeave");
    optWithLeave = new QRadioButton("With Leave", this);
    optWithLeave->setObjectName("optWithLeave");

    fraWithLeave = new QGroupBox(this);
    fraWithLeave->setObjectName("fraWithLeave");
    cboLeaveCode = new QComboBox(fraWithLeave);
    cboLeaveCode->setObjectName("cboLeaveCode");
    cboLeaveValue = new QComboBox(fraWithLeave);
    cboLeaveValue->setObjectName("cboLeaveValue");
    // kReasonNone has to stay last, because the code below reaches it as count() - 1.
    cboLeaveValue->addItems({"0.25", "0.5", "0.75", "1", kReasonNone});
    auto* leave = new QFormLayout(fraWithLeave);
    leave->addRow("Leave Code ", cboLeaveCode);
    leave->addRow("Leave Value ", cboLeaveValue);

    fraWithoutLeave = new QGroupBox(this);
    fraWithoutLeave->setObjectName("fraWithoutLeave");
    auto tick = [this](const char* name, const char* caption) {
        auto* t = new QCheckBox(caption, fraWithoutLeave);
        t->setObjectName(name);
        return t;
    };
    ChkLate = tick("ChkLate", "Late");
    ChkEarly = tick("ChkEarly", "Early");
    ChkExcessLunch = tick("ChkExcessLunch", "Excess Lunch");
    ChkHoursWorked = tick("ChkHoursWorked", "Hours Worked");
    auto* flags = new QVBoxLayout(fraWithoutLeave);
    for (QCheckBox* t : {ChkLate, ChkEarly, ChkExcessLunch, ChkHoursWorked})
        flags->addWidget(t);

    CmdOk = new QPushButton("&Ok", this);
    CmdOk->setObjectName("CmdOk");
    CmdOk->setDefault(true);
    cmdClose = new QPushButton("&Cancel", this);
    cmdClose->setObjectName("cmdClose");

    auto* form = new QFormLayout;
    form->addRow("Reason Card ", txtReasonCard);
    form->addRow("Description ", txtReasonDescription);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(optWithoutLeave);
    kinds->addWidget(optWithLeave);
    auto* frames = new QHBoxLayout;
    frames->addWidget(fraWithoutLeave);
    frames->addWidget(fraWithLeave);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addLayout(form);
    layout->addLayout(kinds);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    reasonCardBinding().prepare(this);
    // Uses clicked, which setChecked() does not emit, so Form_Load and GETVALUE call these
    // handlers themselves after checking a button.
    connect(optWithLeave, &QRadioButton::clicked, this, &FrmReasonCard::optWithLeave_Click);
    connect(optWithoutLeave, &QRadioButton::clicked, this, &FrmReasonCard::optWithoutLeave_Click);
    connect(CmdOk, &QPushButton::clicked, this, &FrmReasonCard::CmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, &FrmReasonCard::CmdClose_Click);
    // Comes last because it fills the combos and runs handlers that touch both frames.
    Form_Load();
}

void FrmReasonCard::Form_Load()
{
    shell::MasterBrowser* browser = shell::activeBrowser();
    isNew_ = !browser || browser->m_bModeNew;
    try {
        const auto leaves = reasonLeaveEntries(shell::gcnPayroll());
        if (leaves.empty()) {
            ui::msgBox("Fill Your Leave Master First Then try to feed Reason Master", ui::Buttons::Ok,
                       ui::Icon::Critical, ui::kPayrollTitle);
            // A reject() here would come before the window is shown and have no lasting effect, so
            // showEvent does it. Returning early also leaves valuesRead_ unmarked.
            closeOnShow_ = true;
            return;
        }
        // The text is what the operator sees; the code travels as item data, which entry() and
        // GETVALUE use.
        for (const auto& [code, text] : leaves)
            cboLeaveCode->addItem(text, code);
        // The no-leave choice goes after the real codes. entry(), GETVALUE and
        // optWithoutLeave_Click find it by its last position, so nothing may be added behind it.
        cboLeaveCode->addItem(kReasonNone, QString());
        if (isNew_) {
            optWithoutLeave->setChecked(true);
            optWithoutLeave_Click();
            valuesRead_.markRead();
            return;
        }
        // The browser cannot be null here, since a missing one counts as a new card.
        key_ = browser->GrdBrowseText(0);
        if (const std::optional<ui::Entry> stored = loadReasonCard(shell::gcnPayroll(), key_)) {
            GETVALUE(*stored);
            // Marked only once the controls are filled. A missing row or an exception skips this,
            // and CmdOk_Click then does nothing.
            valuesRead_.markRead();
        } else {
            showError("The reason card " + key_.trimmed() + " no longer exists.");
        }
    } catch (const std::exception& e) {
        showError(errorText(e));
    }
}

ui::Entry FrmReasonCard::entry() const
{
    ui::Entry e = reasonCardBinding().read(this);
    // The last position means no leave, whatever its item data. With three leave types the list
    // has four entries: index 3 gives kReasonNone, index 1 the second code. An empty list gives
    // kReasonNone too, as its index -1 equals 0 - 1.
    e["cboLeaveCode"] = cboLeaveCode->currentIndex() == cboLeaveCode->count() - 1
                            ? kReasonNone
                            : cboLeaveCode->currentData().toString();
    e["cboLeaveValue"] = cboLeaveValue->currentText();
    return e;
}

void FrmReasonCard::GETVALUE(const ui::Entry& e)
{
    reasonCardBinding().show(this, e);
    const QString value = e.value("cboLeaveValue");
    // Zero, text that is no number and values not in the list all fall to the last entry. The
    // lookup compares text: "0.5" is found at index 1, while "0.50" is not found and shows index
    // 4.
    const int valueIndex = value.toDouble() != 0 ? cboLeaveValue->findText(value) : -1;
    cboLeaveValue->setCurrentIndex(valueIndex >= 0 ? valueIndex : cboLeaveValue->count() - 1);
    // A card whose leave type is gone shows no leave.
    const QString code = e.value("cboLeaveCode").trimmed();
    // Starts at the no-leave entry, which stands unless a code matches. The loop stops short of
    // that entry, and the first match wins.
    int codeIndex = cboLeaveCode->count() - 1;
    for (int i = 0; i < cboLeaveCode->count() - 1; ++i)
        if (cboLeaveCode->itemData(i).toString().trimmed().compare(code, Qt::CaseInsensitive) == 0) {
            codeIndex = i;
            break;
        }
    cboLeaveCode->setCurrentIndex(codeIndex);
    // The kind of card is worked out from the ticks that show() has just set: one tick is enough
    // for a card without leave, and none means with leave. The handler called next resets the
    // other frame.
    const bool anyFlag =
        ChkLate->isChecked() || ChkEarly->isChecked() || ChkExcessLunch->isChecked() || ChkHoursWorked->isChecked();
    if (anyFlag) {
        optWithoutLeave->setChecked(true);
        optWithoutLeave_Click();
    } else {
        optWithLeave->setChecked(true);
        optWithLeave_Click();
    }
}

// A disabled check box keeps its tick, so the ticks are cleared here and not just greyed out.
void FrmReasonCard::optWithLeave_Click()
{
    fraWithLeave->setEnabled(true);
    fraWithoutLeave->setEnabled(false);
    for (QCheckBox* t : {ChkLate, ChkEarly, ChkExcessLunch, ChkHoursWorked})
        t->setChecked(false);
}

void FrmReasonCard::optWithoutLeave_Click()
{
    fraWithoutLeave->setEnabled(true);
    fraWithLeave->setEnabled(false);
    // The disabled combos would keep their old choice, so both go back to their last entry, the
    // no-leave one.
    cboLeaveCode->setCurrentIndex(cboLeaveCode->count() - 1);
    cboLeaveValue->setCurrentIndex(cboLeaveValue->count() - 1);
}

bool FrmReasonCard::validateReason()
{
    std::optional<ReasonRefusal> refusal;
    try {
        // The masters:: prefix is needed: the plain name would find this member function, not the
        // check against the database.
        refusal = masters::validateReason(shell::gcnPayroll(), entry(), isNew_, key_);
    } catch (const std::exception& e) {
        // A check that could not run refuses the save.
        showError(errorText(e));
        return false;
    }
    if (!refusal)
        return true;
    ui::msgBox(refusal->text, ui::Buttons::Ok, refusal->icon, ui::kPayrollTitle);
    // Only line edits are looked up, by object name; a refusal that names another control leaves
    // the focus where it is.
    if (auto* box = findChild<QLineEdit*>(refusal->focus))
        box->setFocus();
    return false;
}

void FrmReasonCard::CmdOk_Click()
{
    if (!valuesRead_.maySave())
        return;
    if (!validateReason())
        return;
    try {
        saveReasonCard(shell::gcnPayroll(), entry(), isNew_, key_);
    } catch (const std::exception& e) {
        showError(errorText(e));
        return;
    }
    // Runs only when the save went through; a failed one returns above and keeps the window open
    // with the entry.
    shell::afterEditSave();
    accept();
}

void FrmReasonCard::CmdClose_Click()
{
    shell::afterEditSave();
    reject();
}

void FrmReasonCard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero timer lets the show event finish first and rejects from the event loop.
    if (closeOnShow_)
        QTimer::singleShot(0, this, &QDialog::reject);
}

void FrmReasonCard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic("reason_master.htm");
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmReasonCard::done(int result)
{
    // accept() and reject() both lead here, and the flag keeps afterEditClose() from running
    // twice.
    if (!unloaded_) {
        unloaded_ = true;
        shell::afterEditClose();
    }
    QDialog::done(result);
}

void openReasonCard()
{
    shell::MasterBrowser* browser = shell::activeBrowser();
    // The parent may destroy the window while it is open; the QPointer is then null and the delete
    // below harmless.
    QPointer<FrmReasonCard> w = new FrmReasonCard(browser ? browser->browserWindow() : nullptr);
    ui::showModal(w);
    delete w.data();
}

}  // namespace masters
