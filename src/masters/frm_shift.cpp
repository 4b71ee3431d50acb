/*
 * Edits one shift in a modal window and keeps dependent times in step as the operator moves
 * between boxes. An event filter turns a lost focus into boxLeft(), which uses the tab position of
 * the next control to decide whether to format, check and recalculate. entry() gathers the boxes
 * into a ShiftEntry that the calculation, the check and the save work on, and GETVALUE does the
 * reverse for a loaded shift. OK needs a completed read, a passed ShiftValidate and a save without
 * exception before the window closes.
 */
#include "masters/frm_shift.h"
#include "shell/error_box.h"

#include "platform/ui/binding.h"
#include "platform/ui/number_box.h"
#include "platform/ui/window_host.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/master_browser.h"
#include "shell/time_office_state.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace masters {

using shell::errorText;
using shell::showError;

frmShift::frmShift(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmShift");
    setWindowTitle("Shift Master");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);

    fraShiftSetup = new QGroupBox("Shift Setup ", this);
    fraShiftSetup->setObjectName("fraShiftSetup");
    fraAdvancedSetup = new QGroupBox(" Advanced Setup ", this);
    fraAdvancedSetup->setObjectName("fraAdvancedSetup");

    auto timeBox = [this](QWidget* owner, const char* name) {
        // Hours and minutes as typed: "9:30", "0930" and "9.30" alike. The
        // window puts the "HH:MM" form on a box as it is left.
        auto* e = new ui::NumberBox(owner, {2, 2, u':'});
        e->setReformats(false);
        e->setObjectName(name);
        e->setMaximumWidth(80);
        // The filter is what brings a lost focus to boxLeft(); without it a box would keep its
        // time as typed.
        e->installEventFilter(this);
        return e;
    };
    txtShiftCode = new QLineEdit(fraShiftSetup);
    txtShiftCode->setObjectName("txtShiftCode");
    txtShiftCode->setMaximumWidth(80);
    ui::setTyping(txtShiftCode, 3, ui::Typing::CodeKey);
    txtShiftCode->installEventFilter(this);
    // textEdited fires for the operator's edits and not for setText(), so loading a shift does not
    // count as typing its code.
    connect(txtShiftCode, &QLineEdit::textEdited, this, [this] { codeTyped_ = "TRUE"; });
    txtStartTime = timeBox(fraShiftSetup, "txtStartTime");
    txtShiftEndTime = timeBox(fraShiftSetup, "txtShiftEndTime");
    txtShiftHours = timeBox(fraShiftSetup, "txtShiftHours");
    txtShiftLunchStartTime = timeBox(fraShiftSetup, "txtShiftLunchStartTime");
    txtLunchDuration = timeBox(fraShiftSetup, "txtLunchDuration");
    txtShiftLunchEndTime = timeBox(fraShiftSetup, "txtShiftLunchEndTime");
    ComboShiftPosition = new QComboBox(fraAdvancedSetup);
    ComboShiftPosition->setObjectName("ComboShiftPosition");
    ComboShiftPosition->addItems({"DAY", "NIGHT", "HALFDAY"});
    txtLunchDeduction = timeBox(fraAdvancedSetup, "txtLunchDeduction");
    txtOTDeduct = timeBox(fraAdvancedSetup, "txtOTDeduct");
    txtOTStartAfter = timeBox(fraAdvancedSetup, "txtOTStartAfter");
    txtOTdeductAfter = timeBox(fraAdvancedSetup, "txtOTdeductAfter");

    auto* setup = new QFormLayout(fraShiftSetup);
    setup->addRow("Shift Code", txtShiftCode);
    setup->addRow("Shift Start Time", txtStartTime);
    setup->addRow("Shift End Time", txtShiftEndTime);
    setup->addRow("Shift Hours", txtShiftHours);
    setup->addRow("Lunch Start Time", txtShiftLunchStartTime);
    setup->addRow("Lunch Duration", txtLunchDuration);
    setup->addRow("Lunch End Time", txtShiftLunchEndTime);
    auto* advanced = new QFormLayout(fraAdvancedSetup);
    advanced->addRow("Shift Position", ComboShiftPosition);
    advanced->addRow("Lunch Deduction", txtLunchDeduction);
    advanced->addRow("Overtime Deduction", txtOTDeduct);
    advanced->addRow("Overtime Start After", txtOTStartAfter);
    advanced->addRow("Overtime Deduct After", txtOTdeductAfter);

    cmdOK = new QPushButton("O&K", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    auto* groups = new QHBoxLayout;
    groups->addWidget(fraShiftSetup);
    groups->addWidget(fraAdvancedSetup);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The positions the leave checks compare: moving to Cancel or OK (0, 1)
    // never normalises the times, moving within the setup does.
    tabIndex_ = {{cmdCancel, 0},
                 {cmdOK, 1},
                 {fraAdvancedSetup, 2},
                 {ComboShiftPosition, 3},
                 {txtLunchDeduction, 4},
                 {txtOTDeduct, 5},
                 {txtOTStartAfter, 6},
                 {txtOTdeductAfter, 7},
                 {fraShiftSetup, 13},
                 {txtShiftCode, 14},
                 {txtShiftLunchEndTime, 15},
                 {txtLunchDuration, 16},
                 {txtShiftLunchStartTime, 17},
                 {txtShiftHours, 18},
                 {txtShiftEndTime, 19},
                 {txtStartTime, 20}};
    // Tab walks the controls in the order of these positions; the frames
    // take no focus.
    QMap<int, QWidget*> order;
    // The map sorts by position, so the chain runs from cmdCancel (0) and cmdOK (1) over
    // ComboShiftPosition (3) to txtStartTime (20). Positions must be unique: a second control with
    // the same number would replace the first and drop out of the chain.
    for (auto it = tabIndex_.begin(); it != tabIndex_.end(); ++it)
        if (it.key()->focusPolicy() != Qt::NoFocus)
            order.insert(it.value(), const_cast<QWidget*>(it.key()));
    const QList<QWidget*> chain = order.values();
    // Starts at 1 because each step links a control to the one before it.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    connect(cmdOK, &QPushButton::clicked, this, &frmShift::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmShift::cmdCancel_Click);

    // Form_Load
    shell::MasterBrowser* browser = shell::activeBrowser();
    isNew_ = !browser || browser->m_bModeNew;
    // A new shift starts with real zero times, so each box holds a time even if the operator never
    // enters it.
    if (isNew_) {
        for (QLineEdit* box : {txtStartTime, txtShiftEndTime, txtShiftHours, txtShiftLunchStartTime, txtLunchDuration,
                               txtShiftLunchEndTime, txtLunchDeduction, txtOTDeduct, txtOTStartAfter, txtOTdeductAfter})
            box->setText("00:00");
        ComboShiftPosition->setCurrentText("DAY");
        valuesRead_.markRead();
    } else {
        // isNew_ is false only when there is a browser, so the pointer is valid here.
        key_ = browser->GrdBrowseText(0);
        try {
            if (const std::optional<ShiftEntry> stored = loadShift(shell::gcnPayroll(), key_)) {
                GETVALUE(*stored);
                // Stays unmarked when the shift is gone or the load throws, and cmdOK_Click then
                // returns without saving.
                valuesRead_.markRead();
            } else {
                showError("The shift " + key_.trimmed() + " no longer exists.");
            }
        } catch (const std::exception& e) {
            showError(errorText(e));
        }
        // The code identifies the stored shift, so it is locked in a modify.
        txtShiftCode->setEnabled(false);
    }
    // The window opens on the first box there is to fill in.
    (isNew_ ? txtShiftCode : txtStartTime)->setFocus();
    // "True" and "TRUE" are different values: ShiftValidate() compares with "TRUE", which only
    // typing sets, and covers a new shift through isNew_.
    codeTyped_ = isNew_ ? "True" : "False";
}

// Climbs from the widget to its parents, so a child inside a listed control gets that control's
// position. Null, the dialog itself and widgets outside it give -1, which fails each position test
// in boxLeft().
int frmShift::tabIndexOf(const QWidget* widget) const
{
    for (const QWidget* w = widget; w && w != this; w = w->parentWidget())
        if (tabIndex_.contains(w))
            return tabIndex_.value(w);
    return -1;
}

// Reads the times through numberText(). The cast is unchecked, so each box passed to the helper
// must have been made by timeBox in the constructor.
ShiftEntry frmShift::entry() const
{
    // A box the operator is in shows nothing for 00:00 until typed into.
    auto text = [](const QLineEdit* box) { return static_cast<const ui::NumberBox*>(box)->numberText(); };
    ShiftEntry s;
    s.code = txtShiftCode->text();
    s.startTime = text(txtStartTime);
    s.endTime = text(txtShiftEndTime);
    s.shiftHours = text(txtShiftHours);
    s.lunchStart = text(txtShiftLunchStartTime);
    s.lunchDuration = text(txtLunchDuration);
    s.lunchEnd = text(txtShiftLunchEndTime);
    s.lunchDeduction = text(txtLunchDeduction);
    s.otStartAfter = text(txtOTStartAfter);
    s.otDeductAfter = text(txtOTdeductAfter);
    s.otDeduction = text(txtOTDeduct);
    s.position = ComboShiftPosition->currentText();
    return s;
}

void frmShift::GETVALUE(const ShiftEntry& s)
{
    txtShiftCode->setText(s.code);
    txtStartTime->setText(s.startTime);
    txtShiftEndTime->setText(s.endTime);
    txtShiftHours->setText(s.shiftHours);
    txtShiftLunchStartTime->setText(s.lunchStart);
    txtLunchDuration->setText(s.lunchDuration);
    txtShiftLunchEndTime->setText(s.lunchEnd);
    txtLunchDeduction->setText(s.lunchDeduction);
    txtOTStartAfter->setText(s.otStartAfter);
    txtOTdeductAfter->setText(s.otDeductAfter);
    txtOTDeduct->setText(s.otDeduction);
    ComboShiftPosition->setCurrentText(s.position);
}

void frmShift::normalise(QLineEdit* box)
{
    // An emptied box reads "  :  " and stands for no time at all: 00:00.
    const QString text = box->displayText();
    // The text is taken before setText() replaces it. An emptied box is caught first and does not
    // go through FormatTimeText().
    box->setText(isEmptyTimeBox(text) ? QString("00:00") : shell::FormatTimeText(text));
}
// boxLeft() calls this after normalise(), so the check sees the formatted time and not the raw
// typing.
void frmShift::validate(QLineEdit* box)
{
    shell::ValidateTimeBox(box);
}

bool frmShift::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn && box != txtShiftCode) {
        // A mouse click sets the cursor after the focus arrives and would undo a selection made
        // now, so selecting waits for the event loop. With the box as context, the call is dropped
        // if the box is gone by then.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (box && event->type() == QEvent::FocusOut) {
        // When this event arrives, Qt has already moved focusWidget() to the control that gains
        // the focus, so boxLeft() gets the next control, or null if there is none.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the window is not leaving the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && box != txtShiftCode)
            boxLeft(box, QApplication::focusWidget());
    } else if (watched == txtShiftCode && event->type() == QEvent::KeyPress &&
               !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
        // A key that carries text counts as typing the code even if the box stays the same; the
        // textEdited connection covers edits without a key, such as a paste by mouse.
        codeTyped_ = "TRUE";
    }
    // The filter only watches: the event goes on to the box.
    return QDialog::eventFilter(watched, event);
}

void frmShift::boxLeft(QLineEdit* box, QWidget* next)
{
    // Each setup box has its own limit. From txtStartTime, going to OK gives 1 and leaves the text
    // alone, while going to txtShiftEndTime gives 19 and formats it. From txtLunchDuration the
    // limit is 5, so txtOTDeduct (5) skips the work and txtOTStartAfter (6) does it.
    const int to = tabIndexOf(next);
    try {
        if (box == txtStartTime) {
            if (to > 1) {
                normalise(box);
                validate(box);
            }
        } else if (box == txtShiftEndTime) {
            if (to > 2) {
                normalise(box);
                validate(box);
                // Comes after formatting and checking because the calculation reads its times back
                // from the boxes.
                Calculate_Hrs("End");
            }
        } else if (box == txtShiftHours) {
            if (to > 3) {
                normalise(box);
                validate(box);
            }
        } else if (box == txtShiftLunchStartTime) {
            // A lunch start outside the shift is replaced by 00:00 before formatting.
            if (to > 4) {
                if (!insideShift(box->displayText(), txtStartTime->displayText(), txtShiftEndTime->displayText()))
                    box->setText("00:00");
                normalise(box);
                validate(box);
                // The lunch end first follows the new start; leaving txtLunchDuration later runs
                // the "Lunch" calculation, which writes this box again.
                txtShiftLunchEndTime->setText(box->displayText());
            }
        } else if (box == txtLunchDuration) {
            if (to > 5) {
                // The test looks at the lunch start, not at the duration: a lunch that does not
                // start inside the shift gets no length.
                if (!insideShift(txtShiftLunchStartTime->displayText(), txtStartTime->displayText(),
                                 txtShiftEndTime->displayText()))
                    box->setText("00:00");
                normalise(box);
                validate(box);
                // Only a duration longer than the shift hours is refused, such as 09:00 in a shift
                // of 08:00; an equal one passes. A refusal takes the focus back and skips both the
                // calculation and the copy to txtLunchDeduction.
                if (shell::TimeToMinutes(txtShiftHours->displayText()) < shell::TimeToMinutes(box->displayText())) {
                    ui::msgBox("Lunch Duration Should no be Greater then shift hours.", ui::Buttons::Ok,
                               ui::Icon::Exclamation, ui::kPayrollTitle);
                    box->setFocus();
                } else {
                    Calculate_Hrs("Lunch");
                    // Copied after the calculation, which may have rewritten the duration. It
                    // replaces a deduction entered earlier.
                    txtLunchDeduction->setText(txtLunchDuration->displayText());
                }
            }
        } else if (box == txtLunchDeduction || box == txtOTDeduct || box == txtOTStartAfter ||
                   box == txtOTdeductAfter) {
            // These four are formatted wherever the focus goes, OK and Cancel included, and no
            // other box is recalculated from them.
            normalise(box);
            validate(box);
        }
    } catch (const std::exception& e) {
        // Caught here because this runs inside Qt's event delivery, which exceptions must not pass
        // through.
        showError(errorText(e));
    }
}

// Works on a copy of the entry and writes back just the three times below, so the start, end and
// lunch start stay as the operator left them. The masters:: prefix selects the free function
// instead of this member.
void frmShift::Calculate_Hrs(const QString& option)
{
    ShiftEntry s = entry();
    masters::Calculate_Hrs(s, option);
    txtShiftHours->setText(s.shiftHours);
    txtShiftLunchEndTime->setText(s.lunchEnd);
    txtLunchDuration->setText(s.lunchDuration);
}

bool frmShift::ShiftValidate()
{
    std::optional<CodeRefusal> refusal;
    try {
        // The last argument is true for a new shift or once the code was typed; an untouched code
        // in a modify passes false.
        refusal = masters::ShiftValidate(shell::gcnPayroll(), entry(), isNew_ || codeTyped_ == "TRUE");
    } catch (const std::exception& e) {
        // A check that could not run refuses the save.
        showError(errorText(e));
        return false;
    }
    if (!refusal)
        return true;
    ui::msgBox(refusal->text, ui::Buttons::Ok, refusal->icon, refusal->title);
    // Looks for a plain QWidget, so a refusal can also send the focus to the combo box.
    if (auto* w = findChild<QWidget*>(refusal->focus))
        w->setFocus();
    return false;
}

void frmShift::cmdOK_Click()
{
    if (!valuesRead_.maySave())
        return;
    // Times can arrive here as typed, for example "0930": Enter presses the default OK button
    // without moving the focus, and moving to OK skips the formatting of the setup boxes.
    if (!ShiftValidate())
        return;
    try {
        saveShift(shell::gcnPayroll(), entry(), isNew_, key_);
    } catch (const std::exception& e) {
        // The window stays open with the entry.
        showError(errorText(e));
        return;
    }
    // Both shell calls wait for a successful save, so the shift timings are loaded with the new
    // row already stored.
    shell::afterEditSave();
    shell::runLoadShiftTimings();
    accept();
}

void frmShift::cmdCancel_Click()
{
    reject();
}

void frmShift::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic("shift_master.htm");
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmShift::done(int result)
{
    // OK, Cancel and Escape all pass through done(); the flag limits the shell's close step to one
    // run.
    if (!unloaded_) {
        unloaded_ = true;
        shell::afterEditClose();
    }
    QDialog::done(result);
}

void openShiftMaster()
{
    shell::MasterBrowser* browser = shell::activeBrowser();
    // Guards against the parent destroying the window during the modal run, as the delete below
    // then gets null.
    QPointer<frmShift> w = new frmShift(browser ? browser->browserWindow() : nullptr);
    ui::showModal(w);
    delete w.data();
}

}  // namespace masters
