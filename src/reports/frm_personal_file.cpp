/*
 * Builds three report dialogs and the functions that open them. The first edits a stored row of
 * choices: Form_Load copies the row into the controls and cmdSave_Click writes them back, both
 * walking choiceControls() so that a position means the same column in each direction. Its one
 * window is kept between openings, while the other two dialogs are created anew each time and
 * deleted on closing. The second gathers a paycode range, the ticked documents and the destination
 * into a PersonalFileRun for printPersonalFiles. The third lays out 45 item boxes and compares the
 * number ticked with a limit of ten.
 */
#include "reports/frm_personal_file.h"

#include "platform/ui/messages.h"
#include "platform/ui/named.h"
#include "platform/ui/window_host.h"
#include "reports/personal_file.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/report_control.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace reports {

using ui::named;

namespace {

// Passed to setWindowFlags, this replaces the whole set of flags the dialog had, so just a title
// bar with a close button remains. The fixed-size hint gives the window its thin, non-resizing
// border on Windows.
Qt::WindowFlags fixedDialog()
{
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

// Returns a reference, so opening and forgetting the window act on the same variable. It is a
// QPointer because the window is a child of the main window: when the parent destroys it, the
// pointer turns null by itself and the next opening builds a new window instead of using a dead
// address.
QPointer<FrmPersonalFileReport>& personalFileWindow()
{
    static QPointer<FrmPersonalFileReport> w;
    return w;
}

}  // namespace

// ---------------------------------------------------------------- the choice

FrmPersonalFileReport::FrmPersonalFileReport(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrmPersonalFileReport");
    setWindowTitle("Personal File Reports ");
    setWindowFlags(fixedDialog());
    auto* layout = new QVBoxLayout(this);
    lblHeading = named(new QLabel("Select Reports to be generate For Personal File:"), "lblHeading");
    layout->addWidget(lblHeading);

    const auto box = [&](const char* name, const char* caption) { return named(new QCheckBox(caption), name); };
    const auto option = [](const char* name, const char* caption) { return named(new QRadioButton(caption), name); };

    chkBioData = box("chkBioData", "Bio Data");
    fraBioData = named(new QGroupBox, "fraBioData");
    optBioDataEng1 = option("optBioDataEng1", "English-1");
    optBioDataEng2 = option("optBioDataEng2", "English-2");
    optBioDataHindi = option("optBioDataHindi", "Hindi");
    // A layout set on the frame makes the frame the parent of the options added to it. Radio
    // buttons exclude each other per parent, so the three formats form one group, apart from the
    // letter languages below.
    auto* format = new QHBoxLayout(fraBioData);
    for (QRadioButton* o : {optBioDataEng1, optBioDataEng2, optBioDataHindi})
        format->addWidget(o);
    chkForm2 = box("chkForm2", "Form - 2");
    chkFormF = box("chkFormF", "Form - F");
    chkEnrForm = box("chkEnrForm", "Enrollment Form");
    chkEmpWages = box("chkEmpWages", "Employee Wages / Salary History");
    chkForm1 = box("chkForm1", "Form - 1");
    chkAgeProof = box("chkAgeProof", "Age Proof");
    chkForm11 = box("chkForm11", "Form - 11");
    chkAppLetter = box("chkAppLetter", "Appointment Letter");
    fraAppLetter = named(new QGroupBox, "fraAppLetter");
    optAppLetterEng = option("optAppLetterEng", "English");
    optAppLetterHindi1 = option("optAppLetterHindi1", "Hindi- I");
    optAppLetterHindi2 = option("optAppLetterHindi2", "Hindi - 2");
    auto* language = new QHBoxLayout(fraAppLetter);
    for (QRadioButton* o : {optAppLetterEng, optAppLetterHindi1, optAppLetterHindi2})
        language->addWidget(o);
    // Hidden, yet still built and listed in choiceControls(): without it chkForm3 would move from
    // position 15 to 14 and its value would land in another control's column.
    optAppLetterHindi2->setVisible(false);
    chkForm3 = box("chkForm3", "Form - 3");

    // Each frame comes right after the box that opens it, so it unfolds beneath that box. The list
    // type is spelled out because the pointers are of different widget classes.
    for (QWidget* w :
         std::initializer_list<QWidget*>{chkBioData, fraBioData, chkForm2, chkFormF, chkEnrForm, chkEmpWages, chkForm1,
                                         chkAgeProof, chkForm11, chkAppLetter, fraAppLetter, chkForm3})
        layout->addWidget(w);
    fraBioData->setVisible(false);
    fraAppLetter->setVisible(false);

    auto* buttons = new QHBoxLayout;
    cmdSave = named(new QPushButton("Save"), "cmdSave");
    cmdClose = named(new QPushButton("Close"), "cmdClose");
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    // clicked is not emitted by setChecked(), so putting stored values into the boxes does not run
    // these slots; Form_Load has to bring the frames into line itself.
    connect(chkBioData, &QCheckBox::clicked, this, &FrmPersonalFileReport::chkBioData_Click);
    connect(chkAppLetter, &QCheckBox::clicked, this, &FrmPersonalFileReport::chkAppLetter_Click);
    connect(cmdSave, &QPushButton::clicked, this, &FrmPersonalFileReport::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &FrmPersonalFileReport::cmdClose_Click);
}

// Position is the sole link between a control and its stored value: 0 is chkBioData with its
// formats at 1 to 3, 11 is chkAppLetter with its languages at 12 to 14, and 15 is chkForm3. An
// entry added or moved here needs the same change in PersonalFileChoice and in the code that loads
// and saves it. The two frames are left out because they hold no value of their own.
std::vector<QAbstractButton*> FrmPersonalFileReport::choiceControls() const
{
    return {chkBioData,      optBioDataEng1,     optBioDataEng2,     optBioDataHindi, chkForm2,  chkFormF,
            chkEnrForm,      chkEmpWages,        chkForm1,           chkAgeProof,     chkForm11, chkAppLetter,
            optAppLetterEng, optAppLetterHindi1, optAppLetterHindi2, chkForm3};
}

// Ends in one of three ways: a failed read marks the values unread, a missing row marks them read
// and leaves the controls as they are, and a stored row is copied in by position. The mark decides
// later whether openPersonalFileReport loads again, and cmdSave_Click consults the same object
// before it writes.
void FrmPersonalFileReport::Form_Load()
{
    fraBioData->setVisible(false);
    fraAppLetter->setVisible(false);
    std::optional<PersonalFileChoice> choice;
    try {
        choice = loadPersonalFileChoice(shell::gcnPayroll());
    } catch (const db::Error& e) {
        // After a failed read the controls do not reflect the stored row; saving them would
        // replace choices the operator never saw.
        valuesRead_.markRead(false);
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    // Marked before the test for a row, because finding none is still a successful read: an office
    // without a stored choice can make its first one from the blank controls.
    valuesRead_.markRead();
    if (!choice)
        return;
    const std::vector<QAbstractButton*> controls = choiceControls();
    // An option is set only to choose it: clearing one would leave the
    // frame's other option as it was.
    for (size_t i = 0; i < controls.size(); ++i) {
        // Check boxes are independent, so they are set both ways. A row beginning 1, 0, 1, 0 ticks
        // chkBioData and selects optBioDataEng2, while the zeros for the other two formats touch
        // nothing.
        if (auto* box = qobject_cast<QCheckBox*>(controls[i]))
            box->setChecked((*choice)[i]);
        else if ((*choice)[i])
            controls[i]->setChecked(true);
    }
    fraBioData->setVisible(chkBioData->isChecked());
    fraAppLetter->setVisible(chkAppLetter->isChecked());
}

// Changes only what is visible. The format picked in the frame stays selected, and cmdSave_Click
// stores it even while the box is unticked.
void FrmPersonalFileReport::chkBioData_Click()
{
    fraBioData->setVisible(chkBioData->isChecked());
}

// The counterpart of chkBioData_Click for the letter's languages; here too the selected language
// survives the hiding.
void FrmPersonalFileReport::chkAppLetter_Click()
{
    fraAppLetter->setVisible(chkAppLetter->isChecked());
}

// Stores the state of all sixteen controls, hidden ones included, in the order Form_Load reads
// them. It returns without a message when the values may not be saved.
void FrmPersonalFileReport::cmdSave_Click()
{
    if (!valuesRead_.maySave())
        return;
    PersonalFileChoice choice{};
    const std::vector<QAbstractButton*> controls = choiceControls();
    for (size_t i = 0; i < controls.size(); ++i)
        choice[i] = controls[i]->isChecked();
    try {
        savePersonalFileChoice(shell::gcnPayroll(), choice);
    } catch (const db::Error& e) {
        // The stored row stays as it was; the boxes stay for another try.
        ui::msgBox(e.text());
        return;
    }
    // Reached only after the row has been written, so a closed dialog means a stored choice; the
    // error branch returns earlier and keeps the window open.
    accept();
}

// Closes without storing. The window object lives on, so ticks that were not saved are there again
// at the next opening, until forgetPersonalFileReport drops the window.
void FrmPersonalFileReport::cmdClose_Click()
{
    reject();
}

void openPersonalFileReport()
{
    // Bound by reference, so the window created below is remembered for the next call. Once a read
    // has succeeded, reopening does not load again and keeps what the operator left in the
    // controls; after a failed read each opening tries again.
    QPointer<FrmPersonalFileReport>& w = personalFileWindow();
    if (!w)
        w = new FrmPersonalFileReport(shell::frmMdiMain::instance());
    if (!w->valuesRead())
        w->Form_Load();
    ui::showModal(w);
}

// A new login starts from the stored row again.
void forgetPersonalFileReport()
{
    // Deleting the window also removes it from the main window's children, so the parent will not
    // delete it a second time. If it was never opened the pointer is null and delete does nothing.
    delete personalFileWindow().data();
    personalFileWindow() = nullptr;
}

// ---------------------------------------------------------------- the printing

FrmPFileReport::FrmPFileReport(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrmPFileReport");
    setWindowTitle("Personal File Report");
    setWindowFlags(fixedDialog());
    auto* layout = new QVBoxLayout(this);
    auto* range = new QGridLayout;
    txtFromPaycode = named(new QLineEdit, "txtFromPaycode");
    txtToPaycode = named(new QLineEdit, "txtToPaycode");
    range->addWidget(new QLabel("From Paycode"), 0, 0);
    range->addWidget(txtFromPaycode, 0, 1);
    range->addWidget(new QLabel("To Paycode"), 0, 2);
    range->addWidget(txtToPaycode, 0, 3);
    layout->addLayout(range);

    const auto box = [](const char* name, const char* caption) { return named(new QCheckBox(caption), name); };
    chkApplication = box("chkApplication", "Application Letter");
    // The languages here are check boxes, not radio buttons as in the dialog above, so one run can
    // ask for a letter in both.
    fraApplication = named(new QGroupBox, "fraApplication");
    chkApplicationEnglish = box("chkApplicationEnglish", "English");
    chkApplicationHindi = box("chkApplicationHindi", "Hindi");
    auto* application = new QHBoxLayout(fraApplication);
    application->addWidget(chkApplicationEnglish);
    application->addWidget(chkApplicationHindi);
    chkAppointment = box("chkAppointment", "Appointment Letter");
    fraAppointment = named(new QGroupBox, "fraAppointment");
    chkAppointmentEnglish = box("chkAppointmentEnglish", "English");
    chkAppointmentHindi = box("chkAppointmentHindi", "Hindi");
    auto* appointment = new QHBoxLayout(fraAppointment);
    appointment->addWidget(chkAppointmentEnglish);
    appointment->addWidget(chkAppointmentHindi);
    chkForm11 = box("chkForm11", "Form - 11");
    chkForm2 = box("chkForm2", "Form - 2");
    chkForm1 = box("chkForm1", "Form - 1");
    chkFormF = box("chkFormF", "Form - F");
    chkFormD = box("chkFormD", "Form - D");
    chkConfirmation = box("chkConfirmation", "Confirmation Letter");
    for (QWidget* w :
         std::initializer_list<QWidget*>{chkApplication, fraApplication, chkAppointment, fraAppointment, chkForm11,
                                         chkForm2, chkForm1, chkFormF, chkFormD, chkConfirmation})
        layout->addWidget(w);
    fraApplication->setVisible(false);
    fraAppointment->setVisible(false);

    auto* destination = new QHBoxLayout;
    optToWindows = named(new QRadioButton("To Windows"), "optToWindows");
    optToPrinter = named(new QRadioButton("To Printer"), "optToPrinter");
    // Both destination buttons have the dialog as parent and so exclude each other. With one
    // checked from the start, cmdGenerate_Click need look at optToPrinter alone.
    optToWindows->setChecked(true);
    destination->addWidget(optToWindows);
    destination->addWidget(optToPrinter);
    layout->addLayout(destination);
    auto* buttons = new QHBoxLayout;
    cmdGenerate = named(new QPushButton("Generate"), "cmdGenerate");
    cmdClose = named(new QPushButton("Close"), "cmdClose");
    buttons->addStretch();
    buttons->addWidget(cmdGenerate);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);

    connect(txtFromPaycode, &QLineEdit::editingFinished, this, &FrmPFileReport::txtFromPaycode_LostFocus);
    connect(chkApplication, &QCheckBox::clicked, this, &FrmPFileReport::chkApplication_Click);
    connect(chkAppointment, &QCheckBox::clicked, this, &FrmPFileReport::chkAppointment_Click);
    connect(cmdGenerate, &QPushButton::clicked, this, &FrmPFileReport::cmdGenerate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &FrmPFileReport::cmdClose_Click);
}

// Runs when Enter is pressed in the From box or the focus leaves it. One employee then needs a
// single entry; for a range, To is typed after From, since finishing From overwrites whatever To
// held.
void FrmPFileReport::txtFromPaycode_LostFocus()
{
    txtToPaycode->setText(txtFromPaycode->text());
}

namespace {

// A letter checked shows its languages with English ticked; cleared, it hides
// them and leaves the ticks as they are.
void letterClicked(QCheckBox* letter, QGroupBox* frame, QCheckBox* english)
{
    // English is set only on ticking, so if the operator removed it, ticking the letter again
    // brings it back. Hindi keeps its state either way.
    frame->setVisible(letter->isChecked());
    if (letter->isChecked())
        english->setChecked(true);
}

}  // namespace

void FrmPFileReport::chkApplication_Click()
{
    letterClicked(chkApplication, fraApplication, chkApplicationEnglish);
}

void FrmPFileReport::chkAppointment_Click()
{
    letterClicked(chkAppointment, fraAppointment, chkAppointmentEnglish);
}

// Copies the controls into one PersonalFileRun and prints it in a single call. The dialog stays
// open afterwards, so another range can be run with the same ticks.
void FrmPFileReport::cmdGenerate_Click()
{
    PersonalFileRun run;
    run.fromPaycode = txtFromPaycode->text();
    run.toPaycode = txtToPaycode->text();
    run.toPrinter = optToPrinter->isChecked();
    // Only a capital "Y" switches this on; any other text, an empty one included, counts as off.
    run.altDbMode = shell::g().gstrAltDbMode == "Y";
    PersonalFileDocuments& d = run.documents;
    // Language flags are copied as they stand, whether or not their letter is ticked. Tick
    // Application and clear it again: application is false while applicationEnglish is still true,
    // so code reading these flags has to look at the letter first.
    d.application = chkApplication->isChecked();
    d.applicationEnglish = chkApplicationEnglish->isChecked();
    d.applicationHindi = chkApplicationHindi->isChecked();
    d.appointment = chkAppointment->isChecked();
    d.appointmentEnglish = chkAppointmentEnglish->isChecked();
    d.appointmentHindi = chkAppointmentHindi->isChecked();
    d.form11 = chkForm11->isChecked();
    d.form2 = chkForm2->isChecked();
    d.form1 = chkForm1->isChecked();
    d.formF = chkFormF->isChecked();
    d.formD = chkFormD->isChecked();
    d.confirmation = chkConfirmation->isChecked();
    try {
        printPersonalFiles(shell::gcnPayroll(), shell::rptPayroll(), run);
    } catch (const db::Error& e) {
        ui::msgBox(e.text());
    }
}

void FrmPFileReport::cmdClose_Click()
{
    reject();
}

void openPFileReport()
{
    // A new window for each opening, so nothing carries over from the last run. Because Qt deletes
    // it on closing, it has to be created with new.
    auto* window = new FrmPFileReport(shell::frmMdiMain::instance());
    window->setAttribute(Qt::WA_DeleteOnClose);
    ui::showModal(window);
}

// ---------------------------------------------------------------- salary information

FrmSalInformationReport::FrmSalInformationReport(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrmSalInformationReport");
    setWindowTitle("Salary Information");
    setWindowFlags(fixedDialog());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(named(new QLabel("Salary Information Report"), "lblHeading"));
    auto* choose = named(new QGroupBox("Please Select Information to be print : -"), "fraSelect");
    auto* chooseLayout = new QHBoxLayout(choose);
    auto* date = named(new QDateEdit(QDate::currentDate()), "dtpMonth");
    date->setDisplayFormat("dd/MM/yyyy");
    chooseLayout->addWidget(date);
    auto* salary = named(new QRadioButton("Salary"), "optSalary");
    chooseLayout->addWidget(salary);
    chooseLayout->addWidget(named(new QRadioButton("Master"), "optMaster"));
    salary->setChecked(true);
    layout->addWidget(choose);

    // A caption's place in this list fixes its box's object name, grid cell and index in items, so
    // inserting one in the middle renumbers all that follow. The 25 captions here and the two runs
    // of ten below make up the 45 boxes.
    QStringList captions = {"Paycode",
                            "CardNo.",
                            "Name",
                            "Gurdian Name",
                            "Company",
                            "Department",
                            "Catagory",
                            "Section",
                            "Designation",
                            "DOB",
                            "DOJ",
                            "Sex",
                            "Basic",
                            "HRA",
                            "Conveyance",
                            "Medical",
                            "DA",
                            "OT Rate",
                            "TDS",
                            "PF Applicable",
                            "ESI Applicable",
                            "VPF Applicable",
                            "Bonus Applicable",
                            "Gratutity Applicable",
                            "Prof. Tax Applicable"};
    for (int i = 1; i <= 10; ++i)
        captions << QStringLiteral("Earning%1").arg(i);
    for (int i = 1; i <= 10; ++i)
        captions << QStringLiteral("Deduction%1").arg(i);
    auto* master = named(new QGroupBox("Master"), "fraMaster");
    auto* grid = new QGridLayout(master);
    for (int i = 0; i < captions.size(); ++i) {
        auto* box = named(new QCheckBox(captions[i]), QStringLiteral("chkItem%1").arg(i));
        items.push_back(box);
        // Five boxes to a row, filled from the left: i = 12 ("Basic") goes to row 2, column 2, and
        // i = 25 ("Earning1") starts row 5. The last box, i = 44, ends row 8.
        grid->addWidget(box, i / 5, i % 5);
    }
    layout->addWidget(master);
    auto* buttons = new QHBoxLayout;
    cmdGenerate = named(new QPushButton("Generate"), "cmdGenerate");
    cmdClose = named(new QPushButton("Close"), "cmdClose");
    buttons->addStretch();
    buttons->addWidget(cmdGenerate);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(cmdGenerate, &QPushButton::clicked, this, &FrmSalInformationReport::cmdGenerate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Uses the member count_ as its running total and sets it to zero both before and after, so no
// count carries over between calls. The total is copied to a local first because the member is
// cleared before returning.
int FrmSalInformationReport::CountSelectedItems()
{
    count_ = 0;
    for (QCheckBox* box : items) {
        if (box->checkState() == Qt::Checked)
            ++count_;
    }
    const int result = count_;
    count_ = 0;
    return result;
}

void FrmSalInformationReport::cmdGenerate_Click()
{
    // Ten itself is within the limit: ten ticked boxes take the first branch, eleven the second.
    if (CountSelectedItems() <= 10)
        ui::msgBox("How are your Please wait for Result I am rady for display your selected result");
    else
        ui::msgBox("The selected options are more then ten");
}

void openSalInformationReport()
{
    // Lives like the window of openPFileReport: new at each opening and deleted by Qt when closed.
    auto* window = new FrmSalInformationReport(shell::frmMdiMain::instance());
    window->setAttribute(Qt::WA_DeleteOnClose);
    ui::showModal(window);
}

}  // namespace reports
