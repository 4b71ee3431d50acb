/*
 * Edits the time-office policy in one dialog whose controls are built from the table policyFields
 * returns. Values travel as a ui::Entry looked up by control name: loadPolicy fetches the policy
 * in force and show puts it into the controls, then on OK entry collects them and savePolicy
 * stores them. Before saving, the setup number, two times and the numbers are checked in turn, and
 * a failed check keeps the dialog open. applyEnabledStates ties dependent boxes to their ticks and
 * options, and done reloads the setup rules once when the dialog closes.
 */
#include "attendance/frm_corporate_policy.h"

#include "attendance/time_office_rules.h"
#include "platform/ui/messages.h"
#include "platform/ui/typing.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/master_browser.h"
#include "shell/time_office_state.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace attendance {

namespace {

// Expects displayText, where an untouched 99:99 mask reads as blanks around a colon. Dropping the
// colon and trimming leaves nothing, while "05:00" leaves "0500".
bool emptyTimeMask(const QString& displayed)
{
    QString t = displayed;
    t.remove(u':');
    return t.trimmed().isEmpty();
}

// The boxes that take digits and the full stop only.
bool numericBox(const PolicyField& f)
{
    const QString c = f.field.control;
    // These boxes are ruled out by name before the form is looked at, so they take free text even
    // if their form is one of those below.
    if (c == "txtShort" || c == "txtprewo" || c == "txtLinesPerPage" || c == "txtLunchRate")
        return false;
    return f.form == PolicyForm::AsTyped || f.form == PolicyForm::Whole || f.form == PolicyForm::Number;
}

}  // namespace

frmCorporatePolicy::frmCorporatePolicy(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmCorporatePolicy");
    setWindowTitle(" ");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    move(0, 0);

    fraGeneral = new QGroupBox(this);
    fraGeneral->setObjectName("fraGeneral");
    fraOther = new QGroupBox(this);
    fraOther->setObjectName("fraOther");
    fraOT = new QGroupBox("OT Options", this);
    fraOT->setObjectName("fraOT");
    QGroupBox* groups[] = {fraGeneral, fraOther, fraOT};
    // A field's group number indexes both groups and forms, so the two arrays must keep the same
    // order.
    QFormLayout* forms[] = {new QFormLayout(fraGeneral), new QFormLayout(fraOther), new QFormLayout(fraOT)};
    // The three groups stand side by side on a laptop's screen: a caption
    // too long for its row goes above its box, a tick takes the whole row.
    for (QFormLayout* form : forms)
        form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    // The overtime group in three parts, each under its heading: how OT is
    // counted, what is deducted from it, and the limits of its durations.
    const std::pair<QString, QString> otHeadings[] = {
        {"Option1", "OT Parameter Options"}, {"txtWODeductOT", "OT Deductions"}, {"txtOTEarlyComing", "OT Durations"}};
    // The table's order is the order of the rows within each group.
    for (const PolicyField& f : policyFields()) {
        QGroupBox* owner = groups[f.group];
        QFormLayout* form = forms[f.group];
        const QString name = f.field.control;
        // A heading goes in just before the field it is paired with, so "OT Deductions" stands
        // directly above txtWODeductOT wherever the table places that field.
        for (const auto& [first, heading] : otHeadings) {
            if (first != name)
                continue;
            auto* label = new QLabel(heading, owner);
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            form->addRow(label);
        }
        if (f.form == PolicyForm::Tick || f.form == PolicyForm::Option) {
            QAbstractButton* b = f.form == PolicyForm::Tick ? static_cast<QAbstractButton*>(new QCheckBox(owner))
                                                            : new QRadioButton(owner);
            b->setText(f.field.caption);
            b->setObjectName(name);
            buttons_.insert(name, b);
            form->addRow(b);
            connect(b, &QAbstractButton::toggled, this, &frmCorporatePolicy::applyEnabledStates);
            continue;
        }
        auto* e = new QLineEdit(owner);
        e->setObjectName(name);
        e->setMaximumWidth(90);
        if (f.form == PolicyForm::Time)
            e->setInputMask("99:99");
        else if (numericBox(f))
            ui::setTyping(e, 0, ui::Typing::Digits);
        // Lets eventFilter fill in a default when the focus leaves a box left empty.
        e->installEventFilter(this);
        boxes_.insert(name, e);
        form->addRow(f.field.caption, e);
    }
    // These members point at controls made in the loop above, so they are set after it. They must
    // also be set before loadPolicy, since applyEnabledStates uses them without a null check.
    txtSetupNo = box("txtSetupNo");
    txtS_end = box("txtS_end");
    txtO_end = box("txtO_end");
    chkHalf = qobject_cast<QCheckBox*>(button("chkHalf"));
    ChkAutoShift = qobject_cast<QCheckBox*>(button("ChkAutoShift"));
    isOT = qobject_cast<QCheckBox*>(button("isOT"));
    Check4 = qobject_cast<QCheckBox*>(button("Check4"));
    Option1 = qobject_cast<QRadioButton*>(button("Option1"));
    Option2 = qobject_cast<QRadioButton*>(button("Option2"));
    Option3 = qobject_cast<QRadioButton*>(button("Option3"));

    cmdOK = new QPushButton("&OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    auto* columns = new QHBoxLayout;
    for (QGroupBox* g : groups)
        columns->addWidget(g, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmCorporatePolicy::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCorporatePolicy::cmdCancel_Click);

    loadPolicy();
}

void frmCorporatePolicy::loadPolicy()
{
    try {
        if (const std::optional<ui::Entry> policy = policyInForce(shell::gcnPayroll())) {
            show(*policy);
            if (txtSetupNo->text().isEmpty())
                ui::msgBox(noSetupNumberAbove(), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        }
        // Reached only when reading and showing threw nothing, and also when there is no policy in
        // force. cmdOK_Click asks valuesRead_ before it saves, so a failed read must not get here.
        valuesRead_.markRead();
    } catch (const std::exception& e) {
        ui::msgBox(shell::errorText(e), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
    }
    // Needed here as well because show is skipped when there is no policy or the read fails.
    applyEnabledStates();
}

void frmCorporatePolicy::show(const ui::Entry& e)
{
    policyBinding().show(this, e);
    // The options are set apart from the binding, by "Y". Any other value leaves a button as it
    // is.
    for (QRadioButton* o : {Option1, Option2, Option3})
        if (e.value(o->objectName()) == "Y")
            o->setChecked(true);
    // The toggled signal comes only when a button changes, so an entry that matches the present
    // ticks would not update the boxes by itself.
    applyEnabledStates();
}

ui::Entry frmCorporatePolicy::entry() const
{
    ui::Entry e = policyBinding().read(this);
    // An option is stored as "Y" or empty, the same form that show reads back.
    for (const QRadioButton* o : {Option1, Option2, Option3})
        e[o->objectName()] = o->isChecked() ? "Y" : "";
    // With the mask, text() of an untouched box is ":" and not empty, so a blank time is replaced
    // by an empty string here.
    for (const QLineEdit* t : {txtS_end, txtO_end})
        e[t->objectName()] = emptyTimeMask(t->displayText()) ? QString() : t->text();
    return e;
}

void frmCorporatePolicy::applyEnabledStates()
{
    const bool half = chkHalf->isChecked();
    box("txtMaxHlfAbsDur")->setEnabled(half);
    box("txtShort")->setEnabled(half);
    const bool autoShift = ChkAutoShift->isChecked();
    box("txtPermisEarlyMinAutoShift")->setEnabled(autoShift);
    box("txtPermisLateMinAutoShift")->setEnabled(autoShift);
    // Overtime settings mean nothing without overtime; the tick itself stays
    // in its own group, so it can always be ticked again.
    fraOT->setEnabled(isOT->isChecked());
    // Option3 alone opens Check4 and the three duration boxes.
    const bool earlyAndLate = Option3->isChecked();
    Check4->setEnabled(earlyAndLate);
    for (const char* name : {"txtOTEarlyComing", "txtOTLateComingDur", "txtOTRestrictEndDur"}) {
        QLineEdit* b = box(name);
        b->setEnabled(earlyAndLate);
        // Choosing Option1 or Option2 overwrites the durations with 0, also while a stored policy
        // is being shown, and going back to Option3 does not restore them. With no option chosen
        // the values are kept.
        if (!earlyAndLate && (Option1->isChecked() || Option2->isChecked()))
            b->setText("0");
    }
}

bool frmCorporatePolicy::eventFilter(QObject* watched, QEvent* event)
{
    auto* e = qobject_cast<QLineEdit*>(watched);
    if (e && event->type() == QEvent::FocusOut) {
        const PolicyField* f = policyField(e->objectName());
        if (f && f->form == PolicyForm::Time) {
            // Of the time boxes, only txtS_end gets its default on leaving; a blank txtO_end waits
            // for validateCorp.
            if (e == txtS_end && emptyTimeMask(e->displayText()))
                e->setText("05:00");
        } else if (f && !f->emptyValue.isEmpty() && e->text().trimmed().isEmpty()) {
            e->setText(f->emptyValue);
        }
    }
    // The event is passed on, so the box still does its own handling of the lost focus.
    return QDialog::eventFilter(watched, event);
}

// Fills blank times with their defaults first, then checks both. The mask lets through any digits,
// so "25:00" can be typed and is caught here. If both times are wrong, each gets its message and
// the focus ends in txtO_end.
bool frmCorporatePolicy::validateCorp()
{
    if (emptyTimeMask(txtS_end->displayText()))
        txtS_end->setText("05:00");
    if (emptyTimeMask(txtO_end->displayText()))
        txtO_end->setText("07:00");
    bool valid = true;
    for (QLineEdit* t : {txtS_end, txtO_end}) {
        if (QTime::fromString(t->text(), "HH:mm").isValid())
            continue;
        ui::msgBox("Invalid Time, Pl. verify", ui::Buttons::Ok, ui::Icon::Information);
        t->setFocus();
        valid = false;
    }
    return valid;
}

void frmCorporatePolicy::cmdOK_Click()
{
    if (!valuesRead_.maySave())
        return;
    db::Connection& c = shell::gcnPayroll();
    try {
        if (const std::optional<PolicyRefusal> refusal = checkSetupNumber(c, txtSetupNo->text())) {
            refuse(*refusal);
            return;
        }
    } catch (const std::exception& e) {
        ui::msgBox(shell::errorText(e), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        return;
    }
    if (!validateCorp()) {
        LoadSetupRules();
        return;
    }
    // Read after validateCorp, so that the default times it may have filled in are part of what is
    // saved.
    const ui::Entry e = entry();
    if (const std::optional<PolicyRefusal> refusal = checkPolicyNumbers(e)) {
        refuse(*refusal);
        return;
    }
    // The answer decides only whether the changes go to the employees too; the policy is saved
    // after a No as well.
    const bool copy = ui::msgBox("Make these changes to all employee ? ", ui::Buttons::YesNo, ui::Icon::Question,
                                 ui::kPayrollTitle) == ui::Answer::Yes;
    try {
        savePolicy(c, e, copy);
    } catch (const std::exception& ex) {
        // Nothing was stored; the window stays with the entry.
        ui::msgBox(shell::errorText(ex), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        return;
    }
    // Called before accept, because accept runs done, which reloads the rules and refreshes the
    // browser from what was just stored.
    shell::afterEditSave();
    accept();
}

void frmCorporatePolicy::refuse(const PolicyRefusal& refusal)
{
    ui::msgBox(refusal.text, ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
    // The focus moves only if the refusal names one of this dialog's boxes.
    if (QLineEdit* b = box(refusal.control))
        b->setFocus();
}

void frmCorporatePolicy::cmdCancel_Click()
{
    reject();
}

void frmCorporatePolicy::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        if (shell::timeOffice().gbIsHelp)
            shell::ShowHelpTopic("Setup_Master.htm");
        // F1 is consumed here even when help is switched off.
        return;
    }
    QDialog::keyPressEvent(event);
}

// OK, Cancel, Escape and the title bar's close button all end here, so the reload and the refresh
// also follow a cancelled edit. unloaded_ keeps them from running twice.
void frmCorporatePolicy::done(int result)
{
    if (!unloaded_) {
        unloaded_ = true;
        LoadSetupRules();
        shell::afterEditClose();
        if (shell::MasterBrowser* b = shell::activeBrowser())
            b->RefreshDataControl();
    }
    QDialog::done(result);
}

void openCorporatePolicy()
{
    shell::MasterBrowser* browser = shell::activeBrowser();
    // Without an active browser the dialog opens with no parent. The QPointer guards the delete in
    // case the dialog is destroyed while it is open.
    QPointer<frmCorporatePolicy> w = new frmCorporatePolicy(browser ? browser->browserWindow() : nullptr);
    ui::showModal(w);
    delete w.data();
}

}  // namespace attendance
