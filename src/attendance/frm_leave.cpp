/*
 * Builds and runs the modal window that adds or edits one leave type. The constructor takes the
 * mode from the active master browser, reads a free field or the stored type into a LeaveTypeEntry
 * and hands it to showEntry, which also decides which panels show. O&K goes the other way: entry
 * reads the controls back, and the struct passes validateLeaveEntry and checkLeaveNumbers before
 * saveLeaveType gets it. The window accepts only after a save without an exception, and done tells
 * the shell once that it closed.
 */
#include "attendance/frm_leave.h"
#include "attendance/window_parts.h"

#include "platform/ui/binding.h"
#include "platform/ui/number_box.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/master_browser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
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

frmLeave::frmLeave(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLeave"));
    setWindowTitle(QStringLiteral("Leave Master"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    txtLEaveField = named(new QLineEdit, "txtLEaveField");
    txtLEaveField->setMaxLength(3);
    txtLEaveField->setEnabled(false);
    cboLeaveField = named(new QComboBox, "cboLeaveField");
    cboLeaveField->hide();
    txtLeaveCode = named(new QLineEdit, "txtLeaveCode");
    ui::setTyping(txtLeaveCode, 3, ui::Typing::UpperCase);
    txtLeaveDescription = named(new QLineEdit, "txtLeaveDescription");
    txtLeaveDescription->setMaxLength(20);
    ui::setTyping(txtLeaveDescription, 0, ui::Typing::Name);
    cboLeaveType = named(new QComboBox, "cboLeaveType");
    cboLeaveType->addItems({"Leave", "Absent", "Present"});
    chkWOinclude = named(new QCheckBox("Weekly Off Include (Yes/No)"), "chkWOinclude");
    chkHolidayInclude = named(new QCheckBox("Holiday Include (Yes/No)"), "chkHolidayInclude");
    Check1 = named(new QCheckBox("Is Accrual (Yes/No)"), "Check1");
    fraAccrual = named(new QGroupBox, "fraAccrual");
    Option1 = named(new QRadioButton("Carried"), "Option1");
    Option2 = named(new QRadioButton("Fixed"), "Option2");
    fraSanction = named(new QGroupBox("Sanction Limit"), "fraSanction");
    const ui::NumberFormat days{2, 2}, limit{3, 2};
    SanLimitMin = named(new ui::NumberBox(nullptr, days), "SanLimitMin");
    SanLimitMax = named(new ui::NumberBox(nullptr, days), "SanLimitMax");
    lblPre = named(new QLabel(kPresentCaption), "lblPre");
    maskPre = named(new ui::NumberBox(nullptr, days), "maskPre");
    lblLv = named(new QLabel(kLeaveCaption), "lblLv");
    maskLv = named(new ui::NumberBox(nullptr, days), "maskLv");
    lblLimit = named(new QLabel(kLimitCaption), "lblLimit");
    maskLimit = named(new ui::NumberBox(nullptr, limit), "maskLimit");
    Cmdok = named(new QPushButton("O&K"), "Cmdok");
    CmdClose = named(new QPushButton("&Cancel"), "CmdClose");
    // QDialog makes its push buttons auto-default, so without this Enter in a text box would press
    // one of them.
    for (QPushButton* b : {Cmdok, CmdClose})
        b->setAutoDefault(false);

    auto* options = new QHBoxLayout(fraAccrual);
    options->addWidget(Option1);
    options->addWidget(Option2);
    auto* sanction = new QHBoxLayout(fraSanction);
    sanction->addWidget(new QLabel(kMinCaption));
    sanction->addWidget(SanLimitMin);
    sanction->addWidget(new QLabel(kMaxCaption));
    sanction->addWidget(SanLimitMax);
    auto* grid = new QGridLayout;
    // row++ stands on the last widget of a line, so the label and boxes placed before it share
    // that row.
    int row = 0;
    grid->addWidget(new QLabel("Leave Field"), row, 0);
    grid->addWidget(txtLEaveField, row, 1);
    grid->addWidget(cboLeaveField, row++, 2);
    grid->addWidget(new QLabel("Leave Code"), row, 0);
    grid->addWidget(txtLeaveCode, row++, 1);
    grid->addWidget(new QLabel("Description"), row, 0);
    grid->addWidget(txtLeaveDescription, row++, 1, 1, 2);
    grid->addWidget(new QLabel("Leave Type"), row, 0);
    grid->addWidget(cboLeaveType, row++, 1);
    grid->addWidget(chkWOinclude, row++, 0, 1, 3);
    grid->addWidget(chkHolidayInclude, row++, 0, 1, 3);
    grid->addWidget(Check1, row++, 0, 1, 3);
    grid->addWidget(fraSanction, row++, 0, 1, 3);
    grid->addWidget(fraAccrual, row++, 0, 1, 3);
    grid->addWidget(lblPre, row, 0);
    grid->addWidget(maskPre, row++, 1);
    grid->addWidget(lblLv, row, 0);
    grid->addWidget(maskLv, row++, 1);
    grid->addWidget(lblLimit, row, 0);
    grid->addWidget(maskLimit, row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmdok);
    buttons->addWidget(CmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The window follows its size hint, so it shrinks and grows as the accrual panels hide and
    // show.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // clicked, unlike toggled, does not fire for setChecked. showEntry can therefore show an
    // accrual type stored as Fixed without Check1_Click switching it to Carried.
    connect(Check1, &QCheckBox::clicked, this, &frmLeave::Check1_Click);
    connect(Option1, &QRadioButton::clicked, this, &frmLeave::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &frmLeave::Option2_Click);
    connect(Cmdok, &QPushButton::clicked, this, &frmLeave::Cmdok_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frmLeave::CmdClose_Click);

    // Form_Load
    shell::MasterBrowser* browser = shell::activeBrowser();
    // Without a browser the window opens for a new type, so a false isNew_ also guarantees that
    // browser can be dereferenced below.
    isNew_ = !browser || browser->m_bModeNew;
    LeaveTypeEntry e;
    e.type = QStringLiteral("Leave");
    try {
        if (isNew_) {
            // A new type takes the lowest free field.
            const QStringList free = freeLeaveFields(shell::gcnPayroll());
            cboLeaveField->addItems(free);
            // value(0) gives an empty field when no free one is left, where an index would run out
            // of range.
            e.field = free.value(0);
            // Marked only once the reads are through: an exception skips it, and Cmdok_Click asks
            // valuesRead_ before it saves.
            valuesRead_.markRead();
        } else if (const auto stored = loadLeaveType(shell::gcnPayroll(), browser->GrdBrowseText(0))) {
            e = *stored;
            valuesRead_.markRead();
        } else {
            // Deleted on another workstation since the list was read: a Save
            // would store the blank boxes as that type.
            e.field = browser->GrdBrowseText(0).trimmed();
            shell::showError("The leave type " + e.field + " no longer exists.");
        }
    } catch (const std::exception& ex) {
        shell::showError(shell::errorText(ex));
    }
    showEntry(e);
    txtLeaveCode->setFocus();
}

// Reads the controls as they stand: numbers stay text, for checkLeaveNumbers to judge, and hidden
// boxes are read as well. carried follows Option1 even when accrual is off.
LeaveTypeEntry frmLeave::entry() const
{
    LeaveTypeEntry e;
    e.field = txtLEaveField->text();
    e.code = txtLeaveCode->text();
    e.description = txtLeaveDescription->text();
    e.type = cboLeaveType->currentText();
    e.offInclude = chkWOinclude->isChecked();
    e.holidayInclude = chkHolidayInclude->isChecked();
    e.accrual = Check1->isChecked();
    e.carried = Option1->isChecked();
    e.smin = SanLimitMin->numberText();
    e.smax = SanLimitMax->numberText();
    e.present = maskPre->numberText();
    e.leave = maskLv->numberText();
    e.limit = maskLimit->numberText();
    return e;
}

void frmLeave::showEntry(const LeaveTypeEntry& e)
{
    txtLEaveField->setText(e.field);
    txtLeaveCode->setText(e.code);
    txtLeaveDescription->setText(e.description);
    // findText is exact and case-sensitive: a stored "LEAVE" gives -1, the combo then selects
    // nothing, and entry() would read an empty type.
    cboLeaveType->setCurrentIndex(cboLeaveType->findText(e.type));
    chkWOinclude->setChecked(e.offInclude);
    chkHolidayInclude->setChecked(e.holidayInclude);
    Check1->setChecked(e.accrual);
    Option1->setChecked(e.carried);
    // Qt ignores unchecking the checked button of an exclusive pair, so going from Carried to
    // Fixed takes effect here, by checking Option2.
    Option2->setChecked(!e.carried);
    SanLimitMin->setText(e.smin);
    SanLimitMax->setText(e.smax);
    maskPre->setText(e.present);
    maskLv->setText(e.leave);
    maskLimit->setText(e.limit);
    fraSanction->setVisible(e.accrual);
    fraAccrual->setVisible(e.accrual);
    showCarried(e.accrual && e.carried);
}

// Changes visibility only: numbers typed before Fixed was chosen stay in the hidden boxes.
void frmLeave::showCarried(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblPre, maskPre, lblLv, maskLv, lblLimit, maskLimit})
        w->setVisible(on);
}

// Ticking accrual starts at Carried each time, even if Fixed was chosen earlier, so the carried
// boxes show together with the two panels. Unticking hides all of it but keeps the option and the
// numbers.
void frmLeave::Check1_Click()
{
    const bool on = Check1->isChecked();
    fraSanction->setVisible(on);
    fraAccrual->setVisible(on);
    if (on)
        Option1->setChecked(true);
    showCarried(on);
}

void frmLeave::Option1_Click()
{
    Option1->setChecked(true);
    showCarried(true);
}

void frmLeave::Option2_Click()
{
    Option2->setChecked(true);
    showCarried(false);
}

// Shows one refusal and moves the focus to the control whose object name is r.focus; renaming a
// control breaks that link without a compile error. A name that matches nothing leaves the focus
// where it is.
bool frmLeave::refused(const LeaveRefusal& r)
{
    ui::msgBox(r.text, ui::Buttons::Ok, r.icon, ui::kPayrollTitle);
    if (auto* w = findChild<QWidget*>(r.focus))
        w->setFocus();
    return true;
}

// Shows the refusals one after another, so two refusals mean two messages, and the last one whose
// control is found keeps the focus.
bool frmLeave::validateEntry()
{
    std::vector<LeaveRefusal> refusals;
    try {
        refusals = validateLeaveEntry(shell::gcnPayroll(), entry(), isNew_);
    } catch (const std::exception& e) {
        // A check that could not run refuses the save.
        shell::showError(shell::errorText(e));
        return false;
    }
    for (const LeaveRefusal& r : refusals)
        refused(r);
    return refusals.empty();
}

void frmLeave::Cmdok_Click()
{
    if (!valuesRead_.maySave())
        return;
    if (!validateEntry())
        return;
    const LeaveTypeEntry e = entry();
    // Runs after the other checks have passed, so the operator sees a number refusal only once
    // those are settled.
    if (const auto r = checkLeaveNumbers(e)) {
        refused(*r);
        return;
    }
    try {
        saveLeaveType(shell::gcnPayroll(), e, isNew_);
    } catch (const std::exception& ex) {
        // The window stays open with the entry.
        shell::showError(shell::errorText(ex));
        return;
    }
    accept();
}

void frmLeave::CmdClose_Click()
{
    reject();
}

void frmLeave::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic("leave_master.htm");
        return;
    }
    QDialog::keyPressEvent(event);
}

// accept, reject and the window's close button all end here. The flag keeps afterEditClose to one
// call should done run again, and the call comes before QDialog::done hides the window.
void frmLeave::done(int result)
{
    if (!unloaded_) {
        unloaded_ = true;
        shell::afterEditClose();
    }
    QDialog::done(result);
}

void openLeaveMaster()
{
    shell::MasterBrowser* browser = shell::activeBrowser();
    // If the parent is destroyed while the window is open, the window goes with it; the QPointer
    // then reads null and the delete below does nothing.
    QPointer<frmLeave> w = new frmLeave(browser ? browser->browserWindow() : nullptr);
    ui::showModal(w);
    delete w.data();
}

}  // namespace attendance
