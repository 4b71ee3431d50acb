/*
 * Runs the modal edit window for one terminal record, from building the controls to writing the
 * row back. The constructor takes the mode and the record key from the active browser, and in
 * modify mode GETVALUE spreads the loaded row over the controls. The chosen purpose decides
 * whether the IN/OUT frame or the canteen list is visible, and entry() folds those choices back
 * into A_R and IN_OUT. Save has to pass valuesRead_, VALIDMACHINE and saveTerminal in that order
 * before the window closes, and done() then re-enables the browser.
 */
#include "masters/frm_machine.h"

#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/master_browser.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace masters {

using shell::errorText;
using shell::showError;

frmmachine::frmmachine(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmmachine");
    setWindowTitle("Machine Master");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    move(0, 700 / 15);

    txtidno = new QLineEdit(this);
    txtidno->setObjectName("txtidno");
    txtloc = new QLineEdit(this);
    txtloc->setObjectName("txtloc");
    txtloc->setMinimumWidth(250);
    terminalBinding().prepare(this);
    // Digits only: the number is one or two digits.
    txtidno->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), txtidno));

    // The owner matters: radio buttons with the same parent exclude each other, so the purposes
    // and the IN/OUT pair need separate group boxes to hold one choice each.
    auto option = [this](QWidget* owner, const char* name, const char* caption) {
        auto* o = new QRadioButton(caption, owner);
        o->setObjectName(name);
        return o;
    };
    auto* purposes = new QGroupBox(this);
    optAccess = option(purposes, "optAccess", "Access");
    optAttendance = option(purposes, "optAttendance", "Attendance");
    optCanteen = option(purposes, "optCanteen", "Canteen");
    optVehicle = option(purposes, "optVehicle", "Vehicle");
    auto* purposeLayout = new QVBoxLayout(purposes);
    for (QRadioButton* o : {optAccess, optAttendance, optCanteen, optVehicle}) {
        purposeLayout->addWidget(o);
        // A switch fires toggled twice, once for the button going off and once for the one coming
        // on; only the second may act. No button is checked until Frame2 and cboCanteenList exist,
        // which purposeChosen() needs.
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                purposeChosen();
        });
    }
    cboCanteenList = new QComboBox(this);
    cboCanteenList->setObjectName("cboCanteenList");
    cboCanteenList->addItems(canteenItems());
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName("Frame2");
    Option3 = option(Frame2, "Option3", "IN");
    Option4 = option(Frame2, "Option4", "OUT");
    auto* inOut = new QHBoxLayout(Frame2);
    inOut->addWidget(Option3);
    inOut->addWidget(Option4);

    Command1 = new QPushButton("&Save", this);
    Command1->setObjectName("Command1");
    Command1->setDefault(true);
    Command2 = new QPushButton("&Cancel", this);
    Command2->setObjectName("Command2");

    auto* form = new QFormLayout;
    form->addRow("Machine ID No. :", txtidno);
    form->addRow("Location            :", txtloc);
    auto* choices = new QHBoxLayout;
    choices->addWidget(purposes);
    auto* right = new QVBoxLayout;
    right->addWidget(cboCanteenList);
    right->addWidget(Frame2);
    right->addStretch();
    choices->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    // Keeps the window at its size hint, so it follows when the frame or the list is shown or
    // hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(Command1, &QPushButton::clicked, this, &frmmachine::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmmachine::Command2_Click);

    // Form_Load
    cboCanteenList->setCurrentIndex(0);
    cboCanteenList->setVisible(false);
    optAttendance->setChecked(true);
    Option3->setChecked(true);
    Frame2->setVisible(false);
    // Buttons are matched by caption, so a changed caption must still equal the text
    // purposesOffered() returns. A purpose not offered is only hidden: GETVALUE can still check it
    // for a stored row.
    const QStringList offered = purposesOffered(shell::g().gintModuleSet);
    for (QRadioButton* o : {optAccess, optAttendance, optCanteen, optVehicle})
        o->setVisible(offered.contains(o->text()));

    shell::MasterBrowser* browser = shell::activeBrowser();
    // Without a browser there is no row to modify, so the window adds; the test also guards the
    // pointer used below.
    isNew_ = !browser || browser->m_bModeNew;
    // An add has no stored row to wait for. A modify is marked only after GETVALUE has filled the
    // window, so a failed load does not end in a save of blank values.
    valuesRead_.markRead(isNew_);
    if (!isNew_) {
        key_ = browser->GrdBrowseText(0);
        try {
            const std::optional<db::Row> row = terminalBinding().load(shell::gcnPayroll(), "ID_NO = ?", {key_});
            if (row) {
                GETVALUE(terminalBinding().shown(*row));
                valuesRead_.markRead();
            } else {
                showError("The machine " + key_.trimmed() + " no longer exists.");
            }
        } catch (const std::exception& e) {
            showError(errorText(e));
        }
        // The number identifies the stored row, so a modify locks it, also when the load failed.
        txtidno->setEnabled(false);
    }
}

// The button captions double as the purpose values that entry(), GETVALUE and purposeChosen()
// compare.
QString frmmachine::purpose() const
{
    for (QRadioButton* o : {optAccess, optAttendance, optCanteen, optVehicle})
        if (o->isChecked())
            return o->text();
    return "Attendance";
}

void frmmachine::purposeChosen()
{
    const QString p = purpose();
    const bool gate = p == "Access" || p == "Vehicle";
    Frame2->setVisible(gate);
    cboCanteenList->setVisible(p == "Canteen");
}

// A_R and IN_OUT have no box of their own and are worked out after the bound boxes are read.
// Vehicle with OUT gives "O"; Canteen gives no direction, although Option3 or Option4 is still
// checked.
ui::Entry frmmachine::entry() const
{
    ui::Entry e = terminalBinding().read(this);
    const QString p = purpose();
    e["A_R"] = purposeLetter(p, cboCanteenList->currentText());
    e["IN_OUT"] = p == "Access" || p == "Vehicle" ? (Option3->isChecked() ? "I" : "O") : QString();
    return e;
}

void frmmachine::GETVALUE(const ui::Entry& e)
{
    terminalBinding().show(this, e);
    const auto [p, item] = purposeOf(e.value("A_R"));
    // Only "I", ignoring case and outer spaces, selects IN; a blank or other direction selects
    // OUT.
    if (p == "Access" || p == "Vehicle") {
        (p == "Access" ? optAccess : optVehicle)->setChecked(true);
        Frame2->setEnabled(true);
        (e.value("IN_OUT").trimmed().toUpper() == "I" ? Option3 : Option4)->setChecked(true);
    } else if (p == "Canteen") {
        optCanteen->setChecked(true);
        // An item missing from the list leaves the current selection unchanged.
        cboCanteenList->setCurrentText(item);
    } else {
        optAttendance->setChecked(true);
    }
    // Called directly because setChecked() on a button that is already checked emits no toggled
    // signal.
    purposeChosen();
}

bool frmmachine::VALIDMACHINE()
{
    std::vector<TerminalRefusal> refusals;
    try {
        refusals = validMachine(shell::gcnPayroll(), entry(), isNew_);
    } catch (const std::exception& e) {
        showError(errorText(e));
        return false;
    }
    // Each refusal gets its own message, and the last one that names an existing line edit keeps
    // the focus. The lookup goes by the object names set in the constructor.
    for (const TerminalRefusal& r : refusals) {
        ui::msgBox(r.text, ui::Buttons::Ok, r.icon, r.title);
        if (r.emptyNumber)
            txtidno->clear();
        if (auto* box = findChild<QLineEdit*>(r.focus))
            box->setFocus();
    }
    return refusals.empty();
}

void frmmachine::Command1_Click()
{
    if (!valuesRead_.maySave())
        return;
    if (!VALIDMACHINE())
        return;
    try {
        saveTerminal(shell::gcnPayroll(), entry(), isNew_, key_);
    } catch (const std::exception& e) {
        // Shown with the program's title; the entry stays to be corrected.
        showError(errorText(e));
        return;
    }
    // Reached only after a successful save. The browser is looked up again because the window
    // keeps no pointer to it.
    if (shell::MasterBrowser* b = shell::activeBrowser())
        b->Table_Details();
    accept();
}

void frmmachine::Command2_Click()
{
    reject();
}

void frmmachine::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic("machine_master.htm");
        return;
    }
    // Other keys must reach QDialog, which handles Escape and Enter.
    QDialog::keyPressEvent(event);
}

// Save, Cancel, Escape and the title bar's close button all end here, so this is the one place
// that gives the browser back. unloaded_ stops a second call from doing it again.
void frmmachine::done(int result)
{
    if (!unloaded_) {
        unloaded_ = true;
        if (shell::MasterBrowser* b = shell::activeBrowser()) {
            b->EnableBtns();
            b->setBrowserEnabled(true);
        }
    }
    QDialog::done(result);
}

void openMachineMaster()
{
    shell::MasterBrowser* browser = shell::activeBrowser();
    // The QPointer turns null if the parent destroys the window while it is open, and deleting
    // null does nothing.
    QPointer<frmmachine> w = new frmmachine(browser ? browser->browserWindow() : nullptr);
    ui::showModal(w);
    delete w.data();
}

}  // namespace masters
