/*
 * Runs the visitor register window and the small question window that asks what to do with a
 * card's latest issue. The question passes its answer back through the shared gintVisitorAnswer: 1
 * loads the issue into the boxes, 2 deletes it, 3 clears the boxes, and 0 means no answer was
 * given. Answer 1 also keeps the issue in correcting_, which cmdSave_Click hands to saveVisitor
 * only while the answer is still 1. A successful save ends in newEntryMode, which resets boxes,
 * answer and correcting_ together and leaves the window open for the next visitor.
 */
#include "masters/frm_visitor.h"

#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/helpers.h"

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

// Each button stores its number in gintVisitorAnswer before closing the window, so the caller
// reads the global after the modal call and not the dialog's result. Closing by the frame or
// Escape stores nothing and leaves the value the caller set beforehand.
frmVisitorMsg::frmVisitorMsg(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmVisitorMsg");
    setWindowTitle("Message");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto button = [this](const char* name, const char* caption, int answer) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [this, answer] {
            gintVisitorAnswer = answer;
            accept();
        });
        return b;
    };
    cmdEdit = button("cmdEdit", "Edit Last Entry", 1);
    cmdDelete = button("cmdDelete", "Delete Last Entry", 2);
    cmdCancel = button("cmdCancel", "Close This Screen", 3);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(cmdEdit);
    layout->addWidget(cmdDelete);
    layout->addWidget(cmdCancel);
}

frmVisitor::frmVisitor(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmVisitor");
    setWindowTitle("Visitor Master");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);

    auto* heading = new QLabel("Visitor Information", this);
    heading->setObjectName("lblHeading");
    heading->setAlignment(Qt::AlignCenter);
    auto box = [this](const char* name, int width = 0) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        if (width)
            e->setMinimumWidth(width);
        return e;
    };
    txtCardIssued = box("txtCardIssued");
    chkNewEdit = new QCheckBox("Modify Last Entry", this);
    chkNewEdit->setObjectName("chkNewEdit");
    txtName = box("txtName", 220);
    txtPurpose = box("txtPurpose", 220);
    // The address and time boxes are handled by hand here, in entry and in chkNewEdit_Click, next
    // to what the binding does. Another box of this sort needs a line in all three places.
    txtAddress1 = box("txtAddress1", 340);
    txtAddress1->setMaxLength(50);
    txtAddress2 = box("txtAddress2", 340);
    txtAddress2->setMaxLength(50);
    txtPersonToMeet = box("txtPersonToMeet", 220);
    txtDepartment = box("txtDepartment", 200);
    txtValidFromTime = box("txtValidFromTime");
    // The mask only fixes the shape, digits around a colon. It would let 29:75 through, which is
    // why cmdSave_Click runs ValidateTimeBox on both boxes.
    txtValidFromTime->setInputMask("99:99");
    txtValidTillTime = box("txtValidTillTime");
    txtValidTillTime->setInputMask("99:99");
    // It is given only the window, so it comes after the boxes have been created and named.
    visitorBinding().prepare(this);
    cmdSave = new QPushButton("&Save", this);
    cmdSave->setObjectName("cmdSave");
    // Enter in a box presses Save, as QDialog passes the key to its default button.
    cmdSave->setDefault(true);
    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");

    auto* card = new QHBoxLayout;
    card->addWidget(txtCardIssued);
    card->addWidget(chkNewEdit);
    auto* times = new QHBoxLayout;
    times->addWidget(txtValidFromTime);
    times->addWidget(new QLabel("Till :", this));
    times->addWidget(txtValidTillTime);
    auto* form = new QFormLayout;
    form->addRow("Card Issued :", card);
    form->addRow("Name :", txtName);
    form->addRow("Purpose :", txtPurpose);
    form->addRow("Address :", txtAddress1);
    form->addRow(QString(), txtAddress2);
    form->addRow("Person To Meet :", txtPersonToMeet);
    form->addRow("Department:", txtDepartment);
    form->addRow("Card Valid From :", times);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Connected to clicked and not to toggled: setChecked in the code does not emit clicked, so
    // taking the tick back never runs the slot again.
    connect(chkNewEdit, &QCheckBox::clicked, this, &frmVisitor::chkNewEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmVisitor::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Read once, so both times come from the same moment. At 14:20 the boxes show 14:20 and 15:20;
    // at 23:30 the second shows 00:30, since only the time of day is kept.
    const QDateTime now = visitorNow();
    txtValidFromTime->setText(now.toString("HH:mm"));
    txtValidTillTime->setText(now.addSecs(60 * 60).toString("HH:mm"));
}

// The keys are the boxes' object names, the same ones chkNewEdit_Click uses to fill the boxes from
// an issue. A time's text keeps the colon of its mask, so an empty time box gives ":" and not an
// empty text.
ui::Entry frmVisitor::entry() const
{
    ui::Entry e = visitorBinding().read(this);
    e["txtAddress1"] = txtAddress1->text();
    e["txtAddress2"] = txtAddress2->text();
    e["txtValidFromTime"] = txtValidFromTime->text();
    e["txtValidTillTime"] = txtValidTillTime->text();
    return e;
}

// Leaves the two times to the caller, because they differ: 09:00 to 10:00 after answers 2 and 3,
// the present hour for a new entry.
void frmVisitor::emptyBoxes()
{
    for (QLineEdit* e : {txtCardIssued, txtName, txtPurpose, txtAddress1, txtAddress2, txtPersonToMeet, txtDepartment})
        e->clear();
}

// Works on the card number typed at the moment of the tick. A failed lookup, or a card with no
// issue, ends before the question and leaves the boxes as they are.
void frmVisitor::chkNewEdit_Click()
{
    if (!chkNewEdit->isChecked())
        return;
    const QString card = txtCardIssued->text();
    std::optional<VisitorIssue> issue;
    try {
        issue = latestIssue(shell::gcnPayroll(), card);
    } catch (const std::exception& e) {
        showError(errorText(e));
        return;
    }
    if (!issue)
        return;
    // Closed by its frame the question answers nothing: the box is unchecked.
    gintVisitorAnswer = 0;
    // The window can be destroyed while its modal loop runs, for instance together with its
    // parent. The QPointer is then null and the delete below does nothing.
    QPointer<frmVisitorMsg> question = new frmVisitorMsg(this);
    ui::showModal(question);
    delete question.data();
    switch (gintVisitorAnswer) {
        case 1:
            visitorBinding().show(this, issue->boxes);
            txtAddress1->setText(issue->boxes.value("txtAddress1"));
            txtAddress2->setText(issue->boxes.value("txtAddress2"));
            txtValidFromTime->setText(issue->boxes.value("txtValidFromTime"));
            txtValidTillTime->setText(issue->boxes.value("txtValidTillTime"));
            // The issue being corrected is found by its card and start time, so neither may change
            // before the save. newEntryMode enables both again.
            txtCardIssued->setEnabled(false);
            txtValidFromTime->setEnabled(false);
            correcting_ = issue;
            break;
        case 2:
            try {
                // A second issue in the same minute since the read: neither
                // goes, and the entry stays as it is.
                if (!deleteIssue(shell::gcnPayroll(), card, *issue))
                    return;
            } catch (const std::exception& e) {
                showError(errorText(e));
                return;
            }
            emptyBoxes();
            txtValidFromTime->setText("09:00");
            txtValidTillTime->setText("10:00");
            break;
        case 3:
            emptyBoxes();
            txtValidFromTime->setText("09:00");
            txtValidTillTime->setText("10:00");
            chkNewEdit->setChecked(false);
            txtCardIssued->setFocus();
            break;
        // Only the tick is taken back; unlike answer 3, what was typed stays.
        default:
            chkNewEdit->setChecked(false);
            break;
    }
}

// The second time is checked only once the first has passed, so the operator deals with one box at
// a time.
void frmVisitor::cmdSave_Click()
{
    if (!shell::ValidateTimeBox(txtValidFromTime) || !shell::ValidateTimeBox(txtValidTillTime))
        return;
    try {
        saveVisitor(shell::gcnPayroll(), entry(), visitorNow(),
                    gintVisitorAnswer == 1 ? correcting_ : std::optional<VisitorIssue>());
    } catch (const std::exception& e) {
        // Shown with the program's title; the entry stays to be saved again.
        showError(errorText(e));
        return;
    }
    newEntryMode();
}

// Undoes what answer 1 changed, the locked boxes included. The answer and correcting_ must go
// together: if both stayed, the next visitor would be saved as a correction of the last one.
void frmVisitor::newEntryMode()
{
    emptyBoxes();
    txtCardIssued->setEnabled(true);
    txtValidFromTime->setEnabled(true);
    chkNewEdit->setChecked(false);
    const QDateTime now = visitorNow();
    txtValidFromTime->setText(now.toString("HH:mm"));
    txtValidTillTime->setText(now.addSecs(60 * 60).toString("HH:mm"));
    txtCardIssued->setFocus();
    gintVisitorAnswer = 0;
    correcting_.reset();
}

// F1 ends here. Other keys must reach QDialog, or Escape and Enter would stop working in the
// window.
void frmVisitor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic("visitor_master.htm");
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returns once the window is closed. The main window owns it as parent and might destroy it first,
// hence the QPointer around the delete.
void openVisitorRegister()
{
    QPointer<frmVisitor> w = new frmVisitor(shell::frmMdiMain::instance());
    ui::showModal(w);
    delete w.data();
}

}  // namespace masters
