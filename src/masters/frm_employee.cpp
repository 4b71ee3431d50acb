/*
 * Runs the employee master window, which adds or edits one employee together with his shift policy
 * and his personal file. The constructor builds seven tabs and then calls Form_Load, which fills
 * the code lists and shows either the defaults for a new employee or the stored rows, kept in
 * held_. On Save, cmdOK_Click checks the card and the entry, gathers the controls into an
 * EmployeeRecord through record() and hands it to saveEmployee with the rows read at opening.
 * Controls on hidden tabs are loaded and saved like the visible ones, so load and save code must
 * stay in step for both. openEmployeeMaster shows the window only when loading succeeded.
 */
#include "masters/frm_employee.h"

#include "platform/db/statement.h"
#include "platform/ui/binding.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_option_user.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/login_filters.h"
#include "shell/master_browser.h"
#include "shell/time_office_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValidator>

namespace masters {

namespace {

const QString kTitle = ui::kPayrollTitle;

void info(const QString& text)
{
    ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Information, kTitle);
}

// Holds the function that asks for a picture path, one for the whole program. The static is built
// on first use with the ordinary file dialog, and returning a reference lets setFileChooser
// replace it.
frmEmployee::FileChooser& chooser()
{
    static frmEmployee::FileChooser c = [](QWidget* parent, const QString& title, const QString& folder,
                                           const QString& filter) {
        return QFileDialog::getOpenFileName(parent, title, folder, filter);
    };
    return c;
}

// The plain text boxes of the employee row and of the personal file.
const ui::Binding& employeeTexts()
{
    // The second argument of each entry is the object name given to the box in the build methods,
    // so a box and its entry must be renamed together. The same table serves showing a row and
    // reading the boxes back, which keeps load and save on the same columns.
    static const ui::Binding b(
        "tblEmployee",
        {ui::text("QUALIFICATION", "txtQualification", 50), ui::text("EXPERIENCE", "txtExperience", 50),
         ui::text("DESIGNATION", "txtDesignation", 50), ui::text("ADDRESS1", "txtAddress_1", 80),
         ui::text("PINCODE1", "txtPinCode_1", 10), ui::text("TELEPHONE1", "txtTelephone_1", 16),
         ui::text("E_MAIL1", "txtEMail_1", 50), ui::text("BUS", "txtBusRoute", 15),
         ui::text("ADDRESS2", "txtTemporaryAddress", 80), ui::text("PINCODE2", "txtPinCode_2", 10),
         ui::text("TELEPHONE2", "txtTempTeleNo", 16), ui::text("PFNO", "txtCPFNo", 18), ui::text("PF_NO", "txtPFNo", 4),
         ui::text("ESINO", "txtESINo", 18), ui::text("BankAcc", "txtBankno", 18, 12)});
    return b;
}

const ui::Binding& personalTexts()
{
    // The boxes of this table lie on several tabs: txttechnical is on the personal tab, the
    // nominee and child boxes on the nominee tab, the rest on the last one. The names with (0) and
    // (1) are put together in buildNominees from the loop index. The three ui::whole entries are
    // numbers; buildOthers gives their boxes digit validators.
    static const ui::Binding b("tblPersonalFile", {ui::text("mothername", "txtmother", 50),
                                                   ui::text("wifename", "txtwifename", 50),
                                                   ui::text("district", "txtdistrict", 20, 25),
                                                   ui::text("tech_qual", "txttechnical", 50),
                                                   ui::text("insurance", "txtinsurance", 25),
                                                   ui::text("nationality", "txtnationality", 20),
                                                   ui::text("caste", "txtcaste", 25),
                                                   ui::text("region", "txtregion", 25),
                                                   ui::text("languageknown", "txtlang", 50),
                                                   ui::text("dispensary", "txtdispensary", 50),
                                                   ui::text("child1name", "txtfcname", 50),
                                                   ui::text("child2name", "txtscname", 50),
                                                   ui::text("child3name", "txttcnam", 50),
                                                   ui::text("nomname1", "txtnomname(0)", 50),
                                                   ui::text("nomfatname1", "txtnfname(0)", 50),
                                                   ui::text("nommotname1", "txtnommotnam(0)", 50),
                                                   ui::text("nomadd1", "txtnomadd1(0)", 100),
                                                   ui::text("nomname2", "txtnomname(1)", 50),
                                                   ui::text("nomfatname2", "txtnfname(1)", 50),
                                                   ui::text("nommotname2", "txtnommotnam(1)", 50),
                                                   ui::text("nomadd2", "txtnomadd1(1)", 100),
                                                   ui::whole("gross", "txtsalary", "Gross Salary"),
                                                   ui::whole("shareofpfcent1", "txtshare(0)", "Share"),
                                                   ui::whole("shareofpfcent2", "txtshare(1)", "Share")});
    return b;
}

// Year lists and the columns they keep.
struct YearList {
    const char* column;
};

// The first three letters of each entry differ, since PUTVALUE stores only those: SUNDAY becomes
// SUN and NONE becomes NON. A new entry must keep that distinct. NONE also switches the week boxes
// off in CboSecondOffDay_Click.
const QStringList kDays = {"NONE", "SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

// The object name is what findChild and the bindings go by, so it is set here for each list, even
// when the items are added later.
QComboBox* combo(QWidget* parent, const QString& name, const QStringList& items = {})
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

QLineEdit* box(QWidget* parent, const QString& name, int limit = 0, ui::Typing rule = ui::Typing::Any)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // Limits typing only: a longer stored text is shown and saved whole.
    ui::setTyping(e, limit, rule);
    return e;
}

// The mask keeps the slashes fixed and takes digits only, with a space for each place not yet
// typed. An untouched box is therefore not an empty string, and callers ask isBlankDate or
// dateOfBox rather than testing for empty text.
QLineEdit* dateBox(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setInputMask("99/99/9999; ");
    e->setText(boxOfDate({}));
    return e;
}

QLineEdit* timeBox(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setInputMask("99:99; ");
    return e;
}

QCheckBox* tick(QWidget* parent, const QString& name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    return o;
}

// A push button in a dialog takes the Enter key by default once it has focus. Turning autoDefault
// off leaves Enter to the Save button, so Enter cannot move a machine or drop a picture by
// accident.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QString yn(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// Cuts a three-character code and its comma out of a list label; nothing
// when the code is not found.
QString cutCode(const QString& labelText, const QString& code)
{
    // The search ignores case and finds the first occurrence. An empty code must be turned away
    // here, because indexOf finds an empty string at position 0 and the first code of the label
    // would be cut.
    const int p = labelText.indexOf(code, 0, Qt::CaseInsensitive);
    if (code.isEmpty() || p < 0)
        return labelText;
    // With the code at the front, a label of up to four characters, such as "GEN" or "GEN,", holds
    // nothing else and becomes empty. A longer one loses its first four characters: "GEN,A01"
    // becomes "A01".
    if (p == 0)
        return labelText.size() < 5 ? QString() : labelText.mid(4);
    // Further in, the text before the code is kept and four characters are skipped. Cutting "A01"
    // from "GEN,A01,B01," finds position 4 and joins "GEN," to "B01,", which gives "GEN,B01,".
    return labelText.left(p) + labelText.mid(p + 4);
}

}  // namespace

void frmEmployee::setFileChooser(FileChooser c)
{
    // The replacement holds for every employee window opened afterwards, as the chooser is shared.
    // Passing an empty function brings the ordinary file dialog back, so choosePicture has
    // something to call either way.
    chooser() =
        c ? std::move(c)
          : FileChooser([](QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
                return QFileDialog::getOpenFileName(parent, title, folder, filter);
            });
}

frmEmployee::frmEmployee(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmEmployee");
    setWindowTitle("Employee Master");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* heading = label(this, "lblHeading", "Employee Master");
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);

    sstabEmployee = new QTabWidget(this);
    sstabEmployee->setObjectName("sstabEmployee");
    const QStringList captions = {
        "Official",          "Personal",     "TimeOfficePolicy", "Shift/WO Policy", "Machine Authorisation",
        "Nominee's Details", "Other Details"};
    // The order of the captions is the order of the pages, and the numbers are used elsewhere:
    // Form_Load hides tabs 2 to 6 by index, and ValidData opens the tab number that a refusal
    // carries. Moving a page means changing those as well.
    std::vector<QWidget*> tabs;
    for (const QString& c : captions) {
        auto* page = new QWidget(sstabEmployee);
        sstabEmployee->addTab(page, c);
        tabs.push_back(page);
    }
    buildOfficial(tabs[0]);
    buildPersonal(tabs[1]);
    buildTimeOffice(tabs[2]);
    buildShift(tabs[3]);
    buildMachines(tabs[4]);
    buildNominees(tabs[5]);
    // This page must be built after the nominee page. It attaches "Others" boxes to the nominee
    // and child relation lists and puts validators on the share boxes, all of which buildNominees
    // creates.
    buildOthers(tabs[6]);

    cmdOK = new QPushButton("Save", this);
    cmdOK->setObjectName("cmdOK");
    // Save is the default button, so Enter in a text box saves without the focus leaving that box.
    // That is why cmdOK_Click repeats the card check that normally runs on leaving the card box.
    cmdOK->setDefault(true);
    CmdCancel = new QPushButton("&Cancel", this);
    CmdCancel->setObjectName("CmdCancel");
    CmdCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(CmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(sstabEmployee, 1);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmEmployee::cmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmEmployee::CmdCancel_Click);

    // Both bindings are prepared once the tabs hold their boxes and before Form_Load shows values
    // in them. Form_Load stays last because it writes to controls on each of the seven pages.
    employeeTexts().prepare(this);
    personalTexts().prepare(this);
    Form_Load();
}

void frmEmployee::buildOfficial(QWidget* tab)
{
    txtPaycode = box(tab, "txtPaycode", 10);
    // Without smart cards a card is a number.
    const bool numericCards = shell::timeOffice().gstrSmart.trimmed().toUpper() == QLatin1String("N");
    // When gstrSmart is "N", in either case and with spaces ignored, the box takes digits only;
    // with other settings it takes letters too and uses the upper case rule. normaliseCard gets
    // the same setting later, so typing and normalising follow one source.
    txtCardNo = box(tab, "txtCardNo", 8, numericCards ? ui::Typing::Digits : ui::Typing::UpperCase);
    // The filter is how the window learns that the focus leaves the card box or enters the pay
    // code box; eventFilter tells the two apart by pointer.
    txtCardNo->installEventFilter(this);
    txtPaycode->installEventFilter(this);
    txtName = box(tab, "txtName", 25, ui::Typing::Name);
    txtGuardianName = box(tab, "txtGuardianName", 35, ui::Typing::Name);
    CboCompany = combo(tab, "CboCompany");
    DBCombDept = combo(tab, "DBCombDept");
    DBCombDivision = combo(tab, "DBCombDivision");
    DBCombGrade = combo(tab, "DBCombGrade");
    DBCombCat = combo(tab, "DBCombCat");
    // The handlers compare these words as text: "True" means still employed, "False" opens the
    // leaving fields. Form_Load and Assign_Value pick them by index 0 and 1, so neither the words
    // nor their order can change alone.
    cboActive = combo(tab, "cboActive", {"True", "False"});
    lblLeavingDate = label(tab, "lblLeavingDate", "Leaving Date");
    txtLeavingDate = dateBox(tab, "txtLeavingDate");
    lblLeavingReason = label(tab, "lblLeavingReason", "Reason of leaving");
    txtLeavingReason = box(tab, "txtLeavingReason", 35);
    // Only the first letter is stored: P, T or O. Assign_Value maps P to index 0 and T to index 1,
    // and shows Onroll for anything else, so the order of these items matters.
    cboEmpType = combo(tab, "cboEmpType", {"Probation", "Training", "Onroll"});
    txtCPFNo = box(tab, "txtCPFNo");
    txtPFNo = box(tab, "txtPFNo");
    txtESINo = box(tab, "txtESINo");
    picEmployeePhoto = label(tab, "picEmployeePhoto");
    picEmployeeSignature = label(tab, "picEmployeeSignature");
    for (QLabel* p : {picEmployeePhoto, picEmployeeSignature}) {
        p->setFixedSize(120, 120);
        p->setFrameShape(QFrame::Box);
        // Pictures are stretched to the label, whatever their own size, so a large file does not
        // change the layout.
        p->setScaledContents(true);
    }
    // The loop gave both labels the same square; the signature then gets its own wide, low frame.
    // This line has to follow the loop or the square size would win.
    picEmployeeSignature->setFixedSize(160, 60);
    cmdBrowse = button(tab, "cmdBrowse", "Select");
    cmdRemovePhoto = button(tab, "cmdRemovePhoto", "Reomve");
    CmdBrowseSig = button(tab, "CmdBrowseSig", "Select");
    cmdRemoveSig = button(tab, "cmdRemoveSig", "Remove");

    auto* form = new QFormLayout;
    form->addRow("Pay Code", txtPaycode);
    form->addRow("Card No.", txtCardNo);
    form->addRow("Name", txtName);
    form->addRow("Gurdian Name", txtGuardianName);
    form->addRow("Company", CboCompany);
    form->addRow("Department", DBCombDept);
    form->addRow("Section", DBCombDivision);
    form->addRow("Designation", DBCombGrade);
    form->addRow("Catagory", DBCombCat);
    form->addRow("Active", cboActive);
    form->addRow(lblLeavingDate, txtLeavingDate);
    form->addRow(lblLeavingReason, txtLeavingReason);
    // Loaded and saved, never shown.
    for (QWidget* w : std::initializer_list<QWidget*>{cboEmpType, txtCPFNo, txtPFNo, txtESINo})
        w->setVisible(false);
    auto* pictures = new QGridLayout;
    pictures->addWidget(new QLabel("Photograph", tab), 0, 0, 1, 2);
    pictures->addWidget(picEmployeePhoto, 1, 0, 1, 2);
    pictures->addWidget(cmdBrowse, 2, 0);
    pictures->addWidget(cmdRemovePhoto, 2, 1);
    pictures->addWidget(new QLabel("Signature", tab), 3, 0, 1, 2);
    pictures->addWidget(picEmployeeSignature, 4, 0, 1, 2);
    pictures->addWidget(CmdBrowseSig, 5, 0);
    pictures->addWidget(cmdRemoveSig, 5, 1);
    auto* row = new QHBoxLayout(tab);
    row->addLayout(form, 1);
    row->addLayout(pictures);

    // activated fires only when the operator picks an item, not when code sets one. Loading an
    // employee therefore neither runs the card check of cboActive_Click nor replaces the stored
    // designation through DBCombGrade_Click.
    connect(cboActive, qOverload<int>(&QComboBox::activated), this, &frmEmployee::cboActive_Click);
    connect(DBCombGrade, qOverload<int>(&QComboBox::activated), this, &frmEmployee::DBCombGrade_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmEmployee::cmdBrowse_Click);
    connect(cmdRemovePhoto, &QPushButton::clicked, this, &frmEmployee::cmdRemovePhoto_Click);
    connect(CmdBrowseSig, &QPushButton::clicked, this, &frmEmployee::CmdBrowseSig_Click);
    connect(cmdRemoveSig, &QPushButton::clicked, this, &frmEmployee::cmdRemoveSig_Click);
}

void frmEmployee::buildPersonal(QWidget* tab)
{
    OptMale = option(tab, "OptMale", "Male");
    OptFemale = option(tab, "OptFemale", "Female");
    OptMale->setChecked(true);
    txtDateOfBirth = dateBox(tab, "txtDateOfBirth");
    txtDateOfJoin = dateBox(tab, "txtDateOfJoin");
    cboMarried = combo(tab, "cboMarried", {"Yes", "No"});
    // Each entry is three characters long, padded with a blank where needed. Assign_Value pads the
    // stored group to three characters before looking it up, so an entry without the padding would
    // not be found.
    cboBlood = combo(tab, "cboBlood", {"N/A", "O+ ", "O- ", "A+ ", "A- ", "B+ ", "B- ", "AB+", "AB-"});
    txtDesignation = box(tab, "txtDesignation");
    txtExperience = box(tab, "txtExperience");
    txtQualification = box(tab, "txtQualification");
    txttechnical = box(tab, "txttechnical");
    txtAddress_1 = new QPlainTextEdit(tab);
    txtAddress_1->setObjectName("txtAddress_1");
    txtTemporaryAddress = new QPlainTextEdit(tab);
    txtTemporaryAddress->setObjectName("txtTemporaryAddress");
    for (QPlainTextEdit* a : {txtAddress_1, txtTemporaryAddress}) {
        a->setTabChangesFocus(true);
        a->setMaximumHeight(60);
    }
    txtPinCode_1 = box(tab, "txtPinCode_1");
    txtTelephone_1 = box(tab, "txtTelephone_1");
    txtPinCode_2 = box(tab, "txtPinCode_2");
    txtTempTeleNo = box(tab, "txtTempTeleNo");
    txtEMail_1 = box(tab, "txtEMail_1");
    txtBusRoute = box(tab, "txtBusRoute");
    txtVehicleNo = box(tab, "txtVehicleNo", 15);
    txtBankno = box(tab, "txtBankno");
    auto* sex = new QHBoxLayout;
    sex->addWidget(OptMale);
    sex->addWidget(OptFemale);
    auto* form = new QFormLayout;
    form->addRow("Sex", sex);
    form->addRow("Date of Birth", txtDateOfBirth);
    form->addRow("Date of Join", txtDateOfJoin);
    form->addRow("Married", cboMarried);
    form->addRow("Blood Group ", cboBlood);
    form->addRow("Designation", txtDesignation);
    form->addRow("Experience", txtExperience);
    form->addRow("Qualification", txtQualification);
    form->addRow("Technical Qualificatin", txttechnical);
    auto* permanent = new QGroupBox("Permanent", tab);
    auto* p = new QFormLayout(permanent);
    p->addRow("Address :-", txtAddress_1);
    p->addRow("PinCode", txtPinCode_1);
    p->addRow("Telephone", txtTelephone_1);
    auto* temporary = new QGroupBox("Temporary", tab);
    auto* t = new QFormLayout(temporary);
    t->addRow("Address :-", txtTemporaryAddress);
    t->addRow("PinCode", txtPinCode_2);
    t->addRow("Telephone", txtTempTeleNo);
    // The addresses stand beside the personal details, so that the tab is no
    // taller than a laptop's screen.
    auto* addresses = new QFormLayout;
    addresses->addRow(permanent);
    addresses->addRow(temporary);
    addresses->addRow("E-Mail", txtEMail_1);
    addresses->addRow("Bus Route ", txtBusRoute);
    addresses->addRow("Vehicle No.", txtVehicleNo);
    addresses->addRow("Bank A/c No", txtBankno);
    // These boxes are hidden but still hold stored values, which are loaded and saved with the
    // rest. The label of a form row is a separate widget and has to be hidden with its field.
    for (QWidget* w : std::initializer_list<QWidget*>{txtBusRoute, txtVehicleNo, txtBankno}) {
        w->setVisible(false);
        if (QWidget* l = addresses->labelForField(w))
            l->setVisible(false);
    }
    auto* columns = new QHBoxLayout(tab);
    columns->addLayout(form);
    columns->addLayout(addresses);
}

void frmEmployee::buildTimeOffice(QWidget* tab)
{
    chkRTC = tick(tab, "chkRTC", "Round The Clock Working");
    optNoPunch = option(tab, "optNoPunch", "No Punch ");
    optSinglePunchOnly = option(tab, "optSinglePunchOnly", "Single Punch Only");
    optTwoPunch = option(tab, "optTwoPunch", "Two Punches");
    optFourPunch = option(tab, "optFourPunch", "Four Punches");
    OptMultiple = option(tab, "OptMultiple", "Multiple Punch");
    auto* punches = new QGroupBox("Punches Required in a Day", tab);
    auto* pl = new QVBoxLayout(punches);
    // Adding the options to this layout makes the group box their parent. Radio buttons exclude
    // each other within one parent, so these five form one set, apart from Option1 and Option2 in
    // their own frame.
    for (QRadioButton* o : {optNoPunch, optSinglePunchOnly, optTwoPunch, optFourPunch, OptMultiple}) {
        pl->addWidget(o);
        // One choice makes two options toggle, the one switched off and the one switched on, and
        // each time the frame follows optSinglePunchOnly. The lambda reads fraSinglePunchOnly when
        // it runs, and that frame is created just after this loop, so no option may be checked
        // before then.
        connect(o, &QRadioButton::toggled, this,
                [this] { fraSinglePunchOnly->setEnabled(optSinglePunchOnly->isChecked()); });
    }
    fraSinglePunchOnly = new QGroupBox("Single Punch Only", tab);
    fraSinglePunchOnly->setObjectName("fraSinglePunchOnly");
    Option1 = option(fraSinglePunchOnly, "Option1", "Fixed Out Time");
    Option2 = option(fraSinglePunchOnly, "Option2", "Overwrite");
    Option2->setChecked(true);
    auto* sl = new QVBoxLayout(fraSinglePunchOnly);
    sl->addWidget(Option1);
    sl->addWidget(Option2);
    fraSinglePunchOnly->setEnabled(false);
    chkTimeLoss = tick(tab, "chkTimeLoss", "Consider Time Loss ");
    chkTimeLoss->setChecked(true);
    chkHalf = tick(tab, "chkHalf", "Half Day marking");
    chkshort = tick(tab, "chkshort", "Short leave marking");
    chkOS = tick(tab, "chkOS", "Overstay Applicable");
    chkOTApplicable = tick(tab, "chkOTApplicable", "Overtime Applicable");
    txtOTRate = box(tab, "txtOTRate");
    // The mask has three digits, a point and two digits, so values set from code are padded to
    // fit: 12.5 is shown as "012.50" by GETVALUE, and the default is "000.00".
    txtOTRate->setInputMask("999.99");
    // The signal comes only when the tick changes. Code that loads a value therefore also sets the
    // enabled state directly, since setting a box to the state it already has sends nothing.
    connect(chkOTApplicable, &QCheckBox::toggled, txtOTRate, &QLineEdit::setEnabled);
    txtPermisLatearrival = timeBox(tab, "txtPermisLatearrival");
    PermisEarlyDeparture = timeBox(tab, "PermisEarlyDeparture");
    masMaxWork = timeBox(tab, "masMaxWork");
    txtPresWrkDuration = timeBox(tab, "txtPresWrkDuration");
    txtMaxHlfAbsDur = timeBox(tab, "txtMaxHlfAbsDur");
    txtShort = timeBox(tab, "txtShort");
    auto* form = new QFormLayout;
    form->addRow(label(tab, "lblTimeOffice", "Time Office Policy"));
    form->addRow(chkRTC);
    form->addRow(punches);
    form->addRow(fraSinglePunchOnly);
    form->addRow(chkTimeLoss);
    form->addRow(chkHalf);
    form->addRow(chkshort);
    form->addRow(chkOS);
    form->addRow(chkOTApplicable);
    form->addRow("Overtime Rate Per Hour", txtOTRate);
    form->addRow("Permissible Late Arrival", txtPermisLatearrival);
    form->addRow("Permissible Early Deaprture", PermisEarlyDeparture);
    form->addRow("Maximum Working Hours in a Day", masMaxWork);
    form->addRow("Present Marking Duration", txtPresWrkDuration);
    form->addRow("Maximum Working Hours for half day", txtMaxHlfAbsDur);
    form->addRow("Maximum Absent Hours for Short day", txtShort);
    tab->setLayout(form);
}

void frmEmployee::buildShift(QWidget* tab)
{
    CboShift = combo(tab, "CboShift");
    lblstarttime = label(tab, "lblstarttime");
    lblendtime = label(tab, "lblendtime");
    cboShiftType = combo(tab, "cboShiftType", {"Fixed", "Rotational", "Ignore"});
    CboShiftPattern = combo(tab, "CboShiftPattern");
    cmdAddPattern = button(tab, "cmdAddPattern", ">");
    lblShiftPattern = label(tab, "lblShiftPattern");
    cboSPat = combo(tab, "cboSPat");
    cmdDelPattern = button(tab, "cmdDelPattern", "<");
    TxtEmpMastSCAHMD = box(tab, "TxtEmpMastSCAHMD", 2);
    TXTShiftRemainDays = box(tab, "TXTShiftRemainDays", 2);
    // The pattern lets through at most two digits, so the values lie between 0 and 99. An empty
    // box is allowed while typing, and PUTVALUE turns it into 0.
    for (QLineEdit* e : {TxtEmpMastSCAHMD, TXTShiftRemainDays})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d{0,2}"), e));
    chkRunAuthoShift = tick(tab, "chkRunAuthoShift", "Run Auto Shift");
    fraAuthorisedShift = new QGroupBox(tab);
    fraAuthorisedShift->setObjectName("fraAuthorisedShift");
    CboAutoAddShift = combo(fraAuthorisedShift, "CboAutoAddShift");
    cmdAdd = button(fraAuthorisedShift, "cmdAdd", ">");
    cboRemoveAutoShift = combo(fraAuthorisedShift, "cboRemoveAutoShift");
    cmdRemove = button(fraAuthorisedShift, "cmdRemove", "<");
    lblAuthorisedShift = label(fraAuthorisedShift, "lblAuthorisedShift");
    auto* af = new QFormLayout(fraAuthorisedShift);
    af->addRow("Add Shift", CboAutoAddShift);
    af->addRow(QString(), cmdAdd);
    af->addRow("Remove Shift", cboRemoveAutoShift);
    af->addRow(QString(), cmdRemove);
    af->addRow("Authorised Shifts", lblAuthorisedShift);
    // The frame starts disabled to match the unticked box. Afterwards chkRunAuthoShift_Click keeps
    // the two together.
    fraAuthorisedShift->setEnabled(false);
    CboFirstOffDay = combo(tab, "CboFirstOffDay", kDays);
    CboSecondOffDay = combo(tab, "CboSecondOffDay", kDays);
    ListSecondHalfType = combo(tab, "ListSecondHalfType", {"Full", "Half"});
    CboHalfDayShift = combo(tab, "CboHalfDayShift");
    auto* weeks = new QHBoxLayout;
    const QStringList numerals = {"I", "II", "III", "IV", "V"};
    for (int i = 0; i < 5; ++i) {
        chkWeekDays[i] = tick(tab, QStringLiteral("chkWeekDays(%1)").arg(i), numerals[i]);
        weeks->addWidget(chkWeekDays[i]);
        // clicked is used rather than toggled, so ticks set from code while loading do not change
        // txtWeekdays. GETVALUE relies on this: it sets the ticks and the text separately from the
        // same stored string.
        connect(chkWeekDays[i], &QCheckBox::clicked, this, [this, i] { chkWeekDays_Click(i); });
    }
    txtWeekdays = box(tab, "txtWeekdays", 5);
    // The hidden box carries the chosen weeks as digits between loading, clicking and saving. The
    // five check boxes are only its visible side.
    txtWeekdays->setVisible(false);

    auto* form = new QFormLayout;
    form->addRow(label(tab, "lblShiftHeading", "Shift/WO Policy"));
    form->addRow("Shift", CboShift);
    form->addRow("Start Time", lblstarttime);
    form->addRow("End Time", lblendtime);
    form->addRow("Shift Type ", cboShiftType);
    form->addRow("Shift Pattern", CboShiftPattern);
    form->addRow(cmdAddPattern, lblShiftPattern);
    form->addRow("Remove Pattern", cboSPat);
    form->addRow(QString(), cmdDelPattern);
    form->addRow("Shift Change After How Many Days", TxtEmpMastSCAHMD);
    form->addRow("Shift Remaining Days", TXTShiftRemainDays);
    form->addRow(chkRunAuthoShift);
    form->addRow(fraAuthorisedShift);
    form->addRow("First Weekly Off ", CboFirstOffDay);
    form->addRow("Second Weekly Off", CboSecondOffDay);
    form->addRow("Second Wo Type", ListSecondHalfType);
    form->addRow("Half Day Shift", CboHalfDayShift);
    form->addRow("Second Weekly Off Days", weeks);
    form->addRow(txtWeekdays);
    tab->setLayout(form);

    connect(cboShiftType, qOverload<int>(&QComboBox::activated), this, &frmEmployee::cboShiftType_Click);
    // This one listens to text changes, so it also runs when code fills or sets the list, and each
    // change sends a query for the shift's times.
    connect(CboShift, &QComboBox::currentTextChanged, this, &frmEmployee::cboshift_onchangeorclick);
    connect(cmdAddPattern, &QPushButton::clicked, this, &frmEmployee::cmdAddPattern_Click);
    connect(cmdDelPattern, &QPushButton::clicked, this, &frmEmployee::cmdDelPattern_Click);
    connect(chkRunAuthoShift, &QCheckBox::clicked, this, &frmEmployee::chkRunAuthoShift_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmEmployee::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmEmployee::cmdRemove_Click);
    connect(CboFirstOffDay, qOverload<int>(&QComboBox::activated), this, &frmEmployee::CboFirstOffDay_Click);
    connect(CboSecondOffDay, qOverload<int>(&QComboBox::activated), this, &frmEmployee::CboSecondOffDay_Click);
    // The half day shift has a meaning only for a second day off of type Half, so its list opens
    // and closes with that text. CboSecondOffDay_Click applies the same rule when the day itself
    // changes.
    connect(ListSecondHalfType, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { CboHalfDayShift->setEnabled(t == QLatin1String("Half")); });
}

void frmEmployee::buildMachines(QWidget* tab)
{
    lstAvailableMachine = new QListWidget(tab);
    lstAvailableMachine->setObjectName("lstAvailableMachine");
    lstSelectedMachine = new QListWidget(tab);
    lstSelectedMachine->setObjectName("lstSelectedMachine");
    cmdSingleForwardMachine = button(tab, "cmdSingleForwardMachine", ">");
    cmdAllForwardMachine = button(tab, "cmdAllForwardMachine", ">>");
    cmdSingleBackMachine = button(tab, "cmdSingleBackMachine", "<");
    cmdAllBackMachine = button(tab, "cmdAllBackMachine", "<<");
    auto* arrows = new QVBoxLayout;
    for (QPushButton* b : {cmdSingleForwardMachine, cmdAllForwardMachine, cmdSingleBackMachine, cmdAllBackMachine})
        arrows->addWidget(b);
    auto* row = new QHBoxLayout;
    row->addWidget(lstAvailableMachine);
    row->addLayout(arrows);
    row->addWidget(lstSelectedMachine);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(label(tab, "lblMachines", "Machine Authorisation"));
    layout->addLayout(row);
    // The first argument is the direction, true towards the selected list; the second moves the
    // whole list instead of the current row.
    connect(cmdSingleForwardMachine, &QPushButton::clicked, this, [this] { moveMachines(true, false); });
    connect(cmdAllForwardMachine, &QPushButton::clicked, this, [this] { moveMachines(true, true); });
    connect(cmdSingleBackMachine, &QPushButton::clicked, this, [this] { moveMachines(false, false); });
    connect(cmdAllBackMachine, &QPushButton::clicked, this, [this] { moveMachines(false, true); });
}

void frmEmployee::buildNominees(QWidget* tab)
{
    const QStringList nomRel = {"Select",  "Brother", "Sister", "Father", "Mother",  "Child",
                                "Husband", "Wife",    "Uncle",  "Aunt",   "Cousins", "Others"};
    const QStringList motRel = {"Select", "Mother", "Mother-in-Law", "Aunt", "Sister", "Others"};
    const QStringList fatRel = {"Select", "Father", "Husband", "Uncle", "Brother", "Others"};
    auto* layout = new QVBoxLayout(tab);
    // Both nominees use the same object names with (0) or (1) at the end. personalTexts and the
    // validators in buildOthers look for exactly these names.
    for (int n = 0; n < 2; ++n) {
        auto* frame = new QGroupBox(n == 0 ? "1st Nominee's Details" : "2nd Nominee's Details", tab);
        auto* f = new QFormLayout(frame);
        const QString i = QStringLiteral("(%1)").arg(n);
        f->addRow("Nominee Name", box(frame, "txtnomname" + i));
        f->addRow("Nominee's Father's Name", box(frame, "txtnfname" + i));
        f->addRow("Nominee's Mother's Name", box(frame, "txtnommotnam" + i));
        f->addRow("Nominee's Address", box(frame, "txtnomadd1" + i));
        f->addRow("Share for Each Nominee", box(frame, "txtshare" + i));
        cmbnomrel[n] = combo(frame, "cmbnomrel" + i, nomRel);
        cmbnomyear[n] = combo(frame, "cmbnomyear" + i);
        cmbnomfatrel[n] = combo(frame, "cmbnomfatrel" + i, fatRel);
        cmbnommotrel[n] = combo(frame, "cmbnommotrel" + i, motRel);
        f->addRow("Nominee's Relation", cmbnomrel[n]);
        f->addRow("Nominee's Year of Birth", cmbnomyear[n]);
        f->addRow("Nominee's Father Relation", cmbnomfatrel[n]);
        f->addRow("Nominee's Mother Relation", cmbnommotrel[n]);
        layout->addWidget(frame);
    }
    auto* children = new QGroupBox("Children's Details", tab);
    auto* c = new QFormLayout(children);
    const QStringList childRel = {"Select", "Father", "Mother", "Others"};
    c->addRow("First Child Name", box(children, "txtfcname"));
    c->addRow("Second Child Name", box(children, "txtscname"));
    c->addRow("Third Child Name", box(children, "txttcnam"));
    cmbfcrel = combo(children, "cmbfcrel", childRel);
    cmbscrel = combo(children, "cmbscrel", childRel);
    cmbtcrel = combo(children, "cmbtcrel", childRel);
    c->addRow("First Child Relation", cmbfcrel);
    c->addRow("Second Child Relation", cmbscrel);
    c->addRow("Third Child Relation", cmbtcrel);
    // The year lists are created empty; Form_Load fills them all through yearLists(). A new year
    // list has to be added there, or it is neither filled, loaded nor saved.
    txtfcage2 = combo(children, "txtfcage(2)");
    txtscage4 = combo(children, "txtscage(4)");
    txttcage3 = combo(children, "txttcage(3)");
    c->addRow("First Child's Year of Birth", txtfcage2);
    c->addRow("Second Child's Year of Birth ", txtscage4);
    c->addRow("Third Child's Year of Birth", txttcage3);
    layout->addWidget(children);
}

void frmEmployee::buildOthers(QWidget* tab)
{
    auto* layout = new QVBoxLayout(tab);
    auto* ids = new QGroupBox("Personal ID Details", tab);
    auto* idl = new QFormLayout(ids);
    const QStringList documents = {"Driving License", "Pan Card", "Passport Number", "Voter ID Card"};
    // Text2 is sparse: the four documents use indexes 0, 2, 4 and 7. The same table stands in
    // documentTicked and LoadPersonalFile, and SavePersonalFile uses the numbers directly, so they
    // have to be changed together.
    const int numberIndex[4] = {0, 2, 4, 7};
    const QStringList numberCaptions = {"Driving License Number", "PAN Card Number", "Passport Number",
                                        "Voter ID Card Number"};
    for (int d = 0; d < 4; ++d) {
        Check1[d] = tick(ids, QStringLiteral("Check1(%1)").arg(d), documents[d]);
        Text2[numberIndex[d]] = box(ids, QStringLiteral("Text2(%1)").arg(numberIndex[d]), 16);
        idl->addRow(Check1[d]);
        idl->addRow(numberCaptions[d], Text2[numberIndex[d]]);
        // toggled fires for clicks and for changes made by code, so loading a document's tick also
        // enables its number box and date fields.
        connect(Check1[d], &QCheckBox::toggled, this, [this, d] { documentTicked(d); });
    }
    const QStringList pickerCaptions = {"Driving License Issue Date", "PAN Card Issue Date", "Passport Issue Date",
                                        "Passport Expiry Date"};
    for (int p = 0; p < 4; ++p) {
        // A picker has no empty state and starts at today's date; LoadPersonalFile changes it only
        // where a date is stored.
        DTPicker1[p] = new QDateEdit(QDate::currentDate(), ids);
        DTPicker1[p]->setObjectName(QStringLiteral("DTPicker1(%1)").arg(p));
        DTPicker1[p]->setDisplayFormat("dd/MM/yyyy");
        DTPicker1[p]->setCalendarPopup(true);
        idl->addRow(pickerCaptions[p], DTPicker1[p]);
    }
    layout->addWidget(ids);

    auto* family = new QGroupBox("Families Details", tab);
    auto* fl = new QFormLayout(family);
    cmbmotyear = combo(family, "cmbmotyear");
    cmbrelmother = combo(family, "cmbrelmother", {"Select", "Mother", "Mother-in-Law", "Others"});
    cmbfatyear = combo(family, "cmbfatyear");
    cmbrelfather = combo(family, "cmbrelfather", {"Select", "Father", "Husband", "Others"});
    txtwifeage0 = combo(family, "txtwifeage(0)");
    cmbwiferel = combo(family, "cmbwiferel", {"Select", "Wife", "Husband", "Others"});
    fl->addRow("Mother's Name", box(family, "txtmother"));
    fl->addRow("Mother's Birth of Year", cmbmotyear);
    fl->addRow("Relationship of Mother", cmbrelmother);
    fl->addRow("Father's/Husband's Year of Birth", cmbfatyear);
    fl->addRow("Relationship of Father/Husband", cmbrelfather);
    fl->addRow("Wife/Husband Name", box(family, "txtwifename"));
    fl->addRow("Wife/Husband's Year of Birth", txtwifeage0);
    fl->addRow("Wife/Husband Relation", cmbwiferel);
    layout->addWidget(family);

    auto* general = new QGroupBox("General Information", tab);
    auto* gl = new QFormLayout(general);
    chksenior = tick(general, "chksenior", "Senior Citizen");
    cmbreligion = combo(general, "cmbreligion", {"Select", "Hindu", "Muslim", "Sikh", "Jain", "Christian", "Others"});
    gl->addRow(chksenior);
    gl->addRow("District", box(general, "txtdistrict"));
    gl->addRow("Region", box(general, "txtregion"));
    gl->addRow("Nationality", box(general, "txtnationality"));
    gl->addRow("Insurance", box(general, "txtinsurance"));
    gl->addRow("Gross Salary", box(general, "txtsalary"));
    gl->addRow("Languages Known", box(general, "txtlang"));
    gl->addRow("Dispensary", box(general, "txtdispensary"));
    gl->addRow("Religion", cmbreligion);
    gl->addRow("Caste", box(general, "txtcaste"));
    layout->addWidget(general);
    // The search starts from the whole window, because the share boxes sit on the nominee tab. The
    // limits are nine digits for the salary and three for each share, and only digits are
    // accepted.
    for (const auto& [digits, limit] :
         {std::pair{"txtsalary", 9}, std::pair{"txtshare(0)", 3}, std::pair{"txtshare(1)", 3}})
        if (auto* e = findChild<QLineEdit*>(digits))
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QString("\\d{0,%1}").arg(limit)), e));

    // The "Others" boxes beside the relation lists.
    const std::vector<std::pair<QComboBox*, int>> others = {
        {cmbnomrel[0], 0},    {cmbnomfatrel[0], 1}, {cmbnommotrel[0], 2}, {cmbreligion, 3}, {cmbnomrel[1], 4},
        {cmbnomfatrel[1], 5}, {cmbnommotrel[1], 6}, {cmbfcrel, 8},        {cmbscrel, 9},    {cmbtcrel, 10},
        {cmbrelmother, 11},   {cmbrelfather, 14},   {cmbwiferel, 15}};
    for (const auto& [list, index] : others) {
        // The box is created beside its list and added to the same form, so it appears directly in
        // the group it belongs to. The indexes in the table above have gaps, which is why
        // Form_Load tests each Text1 entry before using it.
        auto* other = box(list->parentWidget(), QStringLiteral("Text1(%1)").arg(index), 20);
        Text1[index] = other;
        // others_ is the link that applyRelation and relationValue follow from a list to its free
        // text. Both use at(), which throws for an unknown key, so each list named in
        // relationLists() must also stand in the table above.
        others_[list] = other;
        if (auto* form = qobject_cast<QFormLayout*>(list->parentWidget()->layout()))
            form->addRow(QString(), other);
        QComboBox* l = list;
        // Choosing "Others" shows the box and any other choice hides it without clearing it.
        // relationValue reads the box only while "Others" is chosen, so hidden leftover text is
        // not saved.
        connect(l, &QComboBox::currentTextChanged, other,
                [other](const QString& t) { other->setVisible(t == QLatin1String("Others")); });
    }
}

void frmEmployee::Form_Load()
{
    // The personal file's lists: "Select" and the years.
    QStringList years = {"Select"};
    // The list runs from 1900 to the current year inclusive. LoadPersonalFile adds a stored year
    // outside this range when it meets one.
    for (int y = 1900; y <= QDate::currentDate().year(); ++y)
        years << QString::number(y);
    for (const ColumnList& y : yearLists())
        y.list->addItems(years);
    for (QLineEdit* other : Text1)
        if (other)
            other->setVisible(false);
    // The boxes start unticked and no toggled signal has come yet, so the state is applied by
    // hand: number fields empty and disabled, date fields disabled.
    for (int d = 0; d < 4; ++d)
        documentTicked(d);

    // Tabs 2 to 6 are switched off, which leaves the Official and Personal tabs. Their controls
    // stay alive and full of values, because the save reads them as well.
    for (int t : {4, 3, 2, 5, 6}) {
        sstabEmployee->setTabEnabled(t, false);
        sstabEmployee->setTabVisible(t, false);
        // A hidden tab never shows, so its controls do not size the window.
        sstabEmployee->widget(t)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }
    sstabEmployee->setCurrentIndex(0);
    try {
        // A list left short would show another code, or none, for the
        // stored one, and a save would write it: the window opens on whole
        // lists only.
        for (const char* kind : {"COMPANY", "DEPARTMENT", "CATAGORY", "Division", "Grade"})
            Add_CDC(kind);
        cboMarried->setCurrentIndex(0);
        cboBlood->setCurrentIndex(0);
        cboActive->setCurrentIndex(0);
        cboEmpType->setCurrentIndex(2);
        // The leaving fields are hidden to match "True" in the active list. Assign_Value shows
        // them again for an employee who has left.
        showLeaving(false);
        resetWeekBoxes();
        ListSecondHalfType->setEnabled(false);
        CboHalfDayShift->setEnabled(false);

        shell::MasterBrowser* browser = shell::activeBrowser();
        // Without an open browser there is no row to edit, so the window opens for a new employee.
        // Otherwise the browser's mode decides.
        isNew_ = !browser || browser->m_bModeNew;
        db::Connection& c = shell::gcnPayroll();
        // Read whole before filling: filling the shift list runs its own query.
        QStringList shifts;
        c.each("SELECT Shift FROM tblShiftMaster ORDER BY Shift", {},
               [&shifts](const db::RowView& r) { shifts << r.text(0).trimmed(); });
        // All six lists hold the same shift codes. Adding items to an empty combo box selects the
        // first one, so a new employee starts with the first shift in code order.
        for (QComboBox* list :
             {CboShift, CboHalfDayShift, cboRemoveAutoShift, CboShiftPattern, CboAutoAddShift, cboSPat})
            list->addItems(shifts);
        if (isNew_) {
            // A new employee is active by definition here, so the list is locked at "True" and the
            // leaving fields cannot be opened.
            cboActive->setEnabled(false);
            shell::g().gvarNewEmployee = "Y";
            // The bound boxes get their initial texts before the defaults are set. The order
            // matters because txtCPFNo is one of them and SetNewEmployeeDefaults fills it from the
            // company.
            employeeTexts().show(this, employeeTexts().initial());
            SetNewEmployeeDefaults();
            fillMachines(QString());
        } else {
            cboActive->setEnabled(true);
            shell::g().gvarNewEmployee = "N";
            // The trimmed text of grid column 1 is the pay code of the row to edit. It is kept in
            // key_ and names the employee again at the save, independent of the box on the window.
            key_ = browser->GrdBrowseText(1).trimmed();
            // The rows as read now stay in held_ until the save. saveEmployee compares against
            // them to notice that another workstation has changed the employee in the meantime.
            held_ = readEmployee(c, key_);
            const auto& employee = held_.employee;
            // The row can have been deleted since the browser listed it. Throwing leads to the
            // handler below, so the window does not open empty over a missing employee.
            if (!employee)
                throw db::Error("The employee " + key_ + " is no longer in the employee master.");
            // The pay code identifies the employee and cannot be edited afterwards. The disabled
            // box is still read by record(), PUTVALUE and SavePersonalFile.
            txtPaycode->setEnabled(false);
            Assign_Value(*employee);
            // The shift and personal rows may be missing; their controls then keep the state they
            // were given when the window was built.
            if (held_.shift)
                GETVALUE(*held_.shift);
            txtCPFNo->setText(employee->text("PFNO").trimmed());
            txtPFNo->setText(employee->text("PF_NO").trimmed());
            txtESINo->setText(employee->text("ESINO").trimmed());
            if (held_.personal)
                LoadPersonalFile(*held_.personal);
        }
        // Set only after the last step has succeeded. openEmployeeMaster asks for it and does not
        // show the window when it is false.
        loaded_ = true;
    } catch (const std::exception& e) {
        // A half-loaded window would blank stored values at the next save.
        shell::showError(shell::errorText(e));
        loaded_ = false;
    }
}

void frmEmployee::Add_CDC(const QString& kind)
{
    struct Source {
        const char* kind;
        QString sql;
        db::Fragment filter;
        QComboBox* list;
    };
    // The entries pair a kind with its query, its login filter and its list. Company and
    // department are narrowed by the filters of the logged-in user; division, grade and category
    // are read in full.
    const std::vector<Source> sources = {
        {"COMPANY", "SELECT COMPANYCODE, COMPANYNAME FROM tblCompany WHERE %1 ORDER BY COMPANYCODE",
         shell::filterFor(shell::LoginFilter::Company, {"tblCompany"}), CboCompany},
        {"DEPARTMENT", "SELECT DEPARTMENTCODE, DEPARTMENTNAME FROM tblDepartment WHERE %1 ORDER BY DEPARTMENTCODE",
         shell::filterFor(shell::LoginFilter::Dept, {"tblDepartment"}), DBCombDept},
        {"DIVISION", "SELECT DivisionCode, DivisionNAME FROM tblDivision WHERE %1 ORDER BY DivisionCode",
         db::Fragment::all(), DBCombDivision},
        {"GRADE", "SELECT GradeCode, GradeNAME FROM tblGrade WHERE %1 ORDER BY GradeCode", db::Fragment::all(),
         DBCombGrade},
        {"CATAGORY", "SELECT CAT, CATAGORYNAME FROM tblCatagory WHERE %1 ORDER BY CAT", db::Fragment::all(), DBCombCat},
    };
    for (const Source& s : sources) {
        // The kind is compared in upper case, so "Division" from Form_Load finds "DIVISION". An
        // unknown kind matches no entry and leaves the lists as they are.
        if (kind.trimmed().toUpper() != QLatin1String(s.kind))
            continue;
        // Only the filter's SQL text replaces %1; its values travel as parameters in the same
        // order. The two parts of a fragment have to be passed on together.
        shell::gcnPayroll().each(s.sql.arg(s.filter.sql), s.filter.params, [&s](const db::RowView& r) {
            // codeEntry joins code and name into one line, and codeOf later takes the code back
            // out through entryCode. Items of these lists must be built this way, or the save
            // would not find their code.
            s.list->addItem(shell::codeEntry(r.text(0).trimmed(), r.text(1).trimmed()));
        });
        s.list->setCurrentIndex(s.list->count() > 0 ? 0 : -1);
    }
}

namespace {

// Shows the item of a code list whose code is `code`; empty when none.
void showCode(QComboBox* list, const QString& code)
{
    for (int i = 0; i < list->count(); ++i) {
        if (shell::entryCode(list->itemText(i)).compare(code.trimmed(), Qt::CaseInsensitive) == 0) {
            list->setCurrentIndex(i);
            return;
        }
    }
    // With no match the list shows nothing instead of staying on its first item. Otherwise the
    // wrong code would look like the stored one and be written at the next save.
    list->setCurrentIndex(-1);
}

QString codeOf(const QComboBox* list)
{
    return shell::entryCode(list->currentText());
}

}  // namespace

// Shows the tblEmployee row; record() is its counterpart for saving. It touches neither the shift
// policy nor the personal file, which GETVALUE and LoadPersonalFile show from their own rows.
void frmEmployee::Assign_Value(const db::Row& r)
{
    txtPaycode->setText(r.text("PAYCODE").trimmed());
    txtName->setText(r.text("EMPNAME").trimmed());
    txtGuardianName->setText(r.text("GUARDIANNAME").trimmed());
    // The card as stored is remembered apart from the box. restoreStoredCard puts it back after a
    // refusal, and cmdOK_Click compares with it to see whether the card has changed.
    storedCard_ = r.text("PRESENTCARDNO").trimmed();
    txtCardNo->setText(storedCard_);
    // Anything other than "N" counts as active, an empty column included.
    const bool active = r.text("ACTIVE").trimmed() != QLatin1String("N");
    cboActive->setCurrentIndex(active ? 0 : 1);
    const QString type = r.text("EMPTYPE").trimmed().toUpper();
    cboEmpType->setCurrentIndex(type == "P" ? 0 : type == "T" ? 1 : 2);
    const QString vehicle = r.text("VehicleNo").trimmed();
    // An empty vehicle number is stored as the word NULL, written by record(). It is turned back
    // into an empty box here, so the operator does not see the word.
    txtVehicleNo->setText(vehicle.compare("NULL", Qt::CaseInsensitive) == 0 ? QString() : vehicle);
    if (!active) {
        txtLeavingDate->setText(boxOfDate(r.date("LEAVINGDATE")));
        txtLeavingReason->setText(r.text("LEAVINGREASON"));
    }
    showLeaving(!active);
    showCode(CboCompany, r.text("COMPANYCODE"));
    showCode(DBCombDept, r.text("DEPARTMENTCODE"));
    showCode(DBCombCat, r.text("CAT"));
    showCode(DBCombDivision, r.text("DivisionCode"));
    showCode(DBCombGrade, r.text("GradeCode"));
    cboMarried->setCurrentIndex(r.text("ISMARRIED").trimmed() == QLatin1String("Y") ? 0 : 1);
    // Stored right-trimmed: "O+" is the list's "O+ ".
    const int blood = cboBlood->findText(r.text("BLOODGROUP").trimmed().leftJustified(3, ' '));
    // findText gives -1 for an unknown group, and the maximum with 0 turns that into the first
    // entry, N/A.
    cboBlood->setCurrentIndex(std::max(0, blood));
    txtDateOfJoin->setText(boxOfDate(r.date("DATEOFJOIN")));
    txtDateOfBirth->setText(boxOfDate(r.date("DATEOFBIRTH")));
    const QString sex = r.text("SEX").trimmed().toUpper();
    if (sex == "F")
        OptFemale->setChecked(true);
    else if (sex == "M")
        OptMale->setChecked(true);
    // The bound text boxes are filled in one step, from the same table that record() reads them
    // back with.
    employeeTexts().show(this, employeeTexts().shown(r));
    if (!r.isNull("EmpPicture"))
        showPicture(picEmployeePhoto, r.value("EmpPicture").toByteArray());
    if (!r.isNull("EmpSignaturePicture"))
        showPicture(picEmployeeSignature, r.value("EmpSignaturePicture").toByteArray());
    fillMachines(r.text("AUTHORISEDMACHINE"));
}

void frmEmployee::showLeaving(bool visible)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblLeavingDate, txtLeavingDate, lblLeavingReason, txtLeavingReason})
        w->setVisible(visible);
}

// Splits the machines between the two lists. With "1, 3,,5" stored, the selected list gets 1, 3
// and 5 in that order, without blanks or empty parts, and the other machines of tblmachine go to
// the available list. An empty string, as for a new employee, selects none.
void frmEmployee::fillMachines(const QString& stored)
{
    lstAvailableMachine->clear();
    lstSelectedMachine->clear();
    QStringList ids;
    for (const QString& id : stored.split(',', Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    std::map<QString, QString> locations;
    QStringList others;
    db::Connection& c = shell::gcnPayroll();
    if (c.tableExists("tblmachine")) {
        c.each("SELECT id_no, location FROM tblmachine ORDER BY id_no", {}, [&](const db::RowView& r) {
            const QString id = r.text(0).trimmed();
            // The id is stored in upper case as the key, so a machine authorised as "a1" still
            // finds the location of "A1".
            locations[id.toUpper()] = r.text(1).trimmed();
            if (!ids.contains(id, Qt::CaseInsensitive))
                others << id;
        });
    }
    const auto item = [&](const QString& id) {
        const auto it = locations.find(id.toUpper());
        // A stored id without a row in tblmachine is shown as the bare id and remains selected. It
        // therefore survives a save, even when the table does not exist.
        return it == locations.end() ? id : shell::codeEntry(id, it->second);
    };
    for (const QString& id : ids)
        lstSelectedMachine->addItem(item(id));
    for (const QString& id : others)
        lstAvailableMachine->addItem(item(id));
}

void frmEmployee::moveMachines(bool forward, bool all)
{
    QListWidget* from = forward ? lstAvailableMachine : lstSelectedMachine;
    QListWidget* to = forward ? lstSelectedMachine : lstAvailableMachine;
    if (all) {
        // takeItem removes the row and hands over the item, which addItem gives to the other list.
        // Taking row 0 each time keeps the order.
        while (from->count() > 0)
            to->addItem(from->takeItem(0));
        if (to->count() > 0)
            to->setCurrentRow(0);
    } else {
        const int row = from->currentRow();
        if (row < 0)
            return;
        to->addItem(from->takeItem(row));
        to->setCurrentRow(to->count() - 1);
        // The next row moves up and becomes current, so repeated clicks move one machine after
        // another. After the last of three rows has gone, row 2 is limited to 1, the new last row.
        if (from->count() > 0)
            from->setCurrentRow(std::min(row, from->count() - 1));
    }
    // The buttons follow the lists: a direction is available only while its source has items. The
    // source and target swap with the direction, hence the paired choices below.
    const bool fromHas = from->count() > 0, toHas = to->count() > 0;
    (forward ? cmdSingleForwardMachine : cmdSingleBackMachine)->setEnabled(fromHas);
    (forward ? cmdAllForwardMachine : cmdAllBackMachine)->setEnabled(fromHas);
    (forward ? cmdSingleBackMachine : cmdSingleForwardMachine)->setEnabled(toHas);
    (forward ? cmdAllBackMachine : cmdAllForwardMachine)->setEnabled(toHas);
}

// Sets the shift policy of a new employee from the time office settings. It needs the shift and
// company lists to be filled already, and it uses the same controls as GETVALUE, so a new policy
// field belongs in both.
void frmEmployee::SetNewEmployeeDefaults()
{
    const shell::TimeOfficeState& t = shell::timeOffice();
    cboShiftType->setCurrentText("Fixed");
    // setCurrentText does not send activated, so the handler is called by hand to enable or
    // disable the pattern fields. The second day off and the auto shift tick below need the same.
    cboShiftType_Click();
    TXTShiftRemainDays->setText("7");
    TxtEmpMastSCAHMD->setText("7");
    (t.gstrIsOutWork.trimmed().toUpper() == "Y" ? OptMultiple : optFourPunch)->setChecked(true);
    chkTimeLoss->setChecked(true);
    chkRTC->setChecked(false);
    chkOTApplicable->setChecked(t.gstrIsOtAll.trimmed().toUpper() == "Y");
    // Needed although the tick is connected to the box: setting an unticked box to unticked sends
    // no signal, and the rate would stay enabled.
    txtOTRate->setEnabled(chkOTApplicable->isChecked());
    txtOTRate->setText("000.00");
    CboFirstOffDay->setCurrentText("SUNDAY");
    ListSecondHalfType->setCurrentText("Full");
    CboSecondOffDay->setCurrentText("NONE");
    CboSecondOffDay_Click();
    txtPermisLatearrival->setText(minutesText(t.gintPermisLateArr));
    PermisEarlyDeparture->setText(minutesText(t.gintPermisEarlyDep));
    masMaxWork->setText(minutesText(t.gintMaxWrkDuration));
    txtPresWrkDuration->setText(minutesText(t.gintTime));
    txtMaxHlfAbsDur->setText(minutesText(t.gintHalf));
    txtShort->setText(minutesText(t.gintShort));
    chkRunAuthoShift->setChecked(t.gstrIsAutoShift.trimmed().toUpper() == "Y");
    chkRunAuthoShift_Click();
    chkOS->setChecked(t.gstrIsOverStay.trimmed().toUpper() == "Y");
    chkHalf->setChecked(t.gstrIsHalfDay.trimmed().toUpper() == "Y");
    chkshort->setChecked(t.gstrIsShort.trimmed().toUpper() == "Y");
    // The PF number comes from the company shown first in the list, as that is the one selected at
    // this point. With no company row the box stays as it is.
    if (const auto company =
            shell::gcnPayroll().queryRow("SELECT PFNO FROM tblCompany WHERE COMPANYCODE = ?", {codeOf(CboCompany)}))
        txtCPFNo->setText(company->text("PFNO").trimmed());
}

// Shows the stored shift policy; PUTVALUE writes it back with the same codes. Several handlers are
// called by hand in between, and the order counts, because some of them clear or disable controls
// that are filled afterwards.
void frmEmployee::GETVALUE(const db::Row& r)
{
    const auto flagOf = [&](const char* column) { return r.text(column).trimmed().toUpper(); };
    const QString inOnly = flagOf("INONLY");
    // The punch flags are tested in order of rank. "N" in ISPUNCHALL wins over everything, then a
    // single punch, then two, then multiple; four punches is what remains. PUTVALUE sets at most
    // one of these, so the order matters only for rows with several flags.
    if (flagOf("ISPUNCHALL") == "N") {
        optNoPunch->setChecked(true);
    } else if (!inOnly.isEmpty() && inOnly != "N") {
        optSinglePunchOnly->setChecked(true);
        (inOnly == "O" ? Option2 : Option1)->setChecked(true);
    } else if (flagOf("TWO") == "Y") {
        optTwoPunch->setChecked(true);
    } else if (flagOf("ISOUTWORK") == "Y") {
        OptMultiple->setChecked(true);
    } else {
        optFourPunch->setChecked(true);
    }
    masMaxWork->setText(minutesText(r.integer("MAXDAYMIN")));
    chkRTC->setChecked(flagOf("ISROUNDTHECLOCKWORK") == "Y");
    chkTimeLoss->setChecked(flagOf("ISTIMELOSSALLOWED") == "Y");
    const QString type = flagOf("SHIFTTYPE");
    cboShiftType->setCurrentText(type == "F" ? "Fixed" : type == "R" ? "Rotational" : "Ignore");
    cboShiftType_Click();
    CboShift->setCurrentText(r.text("SHIFT").trimmed());
    // Pattern and day counts are shown for a rotational shift only. For other types the label
    // stays empty, which PUTVALUE reads as "leave the stored pattern alone".
    if (type == "R") {
        const QString pattern = r.text("SHIFTPATTERN").trimmed();
        // The label keeps a comma after each code, so the stored "GEN,A01" is shown as "GEN,A01,".
        // cmdAddPattern_Click can then append directly, and PUTVALUE takes the last comma off
        // again.
        lblShiftPattern->setText(pattern.isEmpty() ? QString() : pattern + ",");
        TXTShiftRemainDays->setText(QString::number(r.integer("SHIFTREMAINDAYS")).rightJustified(2, '0'));
        TxtEmpMastSCAHMD->setText(QString::number(r.integer("CDAYS")));
    }
    CboFirstOffDay->setCurrentText(shell::FullDayName(r.text("FIRSTOFFDAY")));
    CboSecondOffDay->setCurrentText(shell::FullDayName(r.text("SECONDOFFDAY")));
    // Called after both days are set, because it compares them, and before the type and the week
    // boxes are filled, because for NONE it resets them.
    CboSecondOffDay_Click();
    // The text is read again from the list, since the handler may have put it back to NONE when
    // both days were the same.
    if (CboSecondOffDay->currentText() != "NONE") {
        ListSecondHalfType->setCurrentText(flagOf("SECONDOFFTYPE") == "H" ? "Half" : "Full");
        if (ListSecondHalfType->currentText() == "Half")
            CboHalfDayShift->setCurrentText(r.text("HALFDAYSHIFT").trimmed());
    }
    const QString weeks = r.text("ALTERNATE_OFF_DAYS").trimmed();
    // The stored digits are looked up one by one, so their order does not matter: "24" and "42"
    // both tick II and IV.
    for (int i = 0; i < 5; ++i)
        chkWeekDays[i]->setChecked(weeks.contains(QString::number(i + 1)));
    txtWeekdays->setText(weeks);
    chkHalf->setChecked(flagOf("ISHALFDAY") == "Y");
    chkshort->setChecked(flagOf("ISSHORT") == "Y");
    txtPresWrkDuration->setText(minutesText(r.integer("TIME")));
    txtMaxHlfAbsDur->setText(minutesText(r.integer("HALF")));
    txtShort->setText(minutesText(r.integer("SHORT")));
    chkRunAuthoShift->setChecked(flagOf("ISAUTOSHIFT") == "Y");
    chkRunAuthoShift_Click();
    // The label has to be filled after the handler above, which clears it when auto shift is off.
    lblAuthorisedShift->setText(r.text("AUTH_SHIFTS").trimmed());
    chkOTApplicable->setChecked(flagOf("ISOT") == "Y");
    txtOTRate->setEnabled(chkOTApplicable->isChecked());
    // Two decimals and six characters fit the input mask: 7.5 becomes "7.50" and then "007.50".
    // Without the padding the digits would land in the wrong places.
    txtOTRate->setText(QString::number(r.number("OTRATE"), 'f', 2).rightJustified(6, '0'));
    chkOS->setChecked(flagOf("ISOS") == "Y");
    txtPermisLatearrival->setText(minutesText(r.integer("PERMISLATEARRIVAL")));
    PermisEarlyDeparture->setText(minutesText(r.integer("PERMISEARLYDEPRT")));
}

// Collects the shift policy as column values for the save, the reverse of GETVALUE. A column that
// is not put into the map is left for the save to treat as unchanged, so leaving one out is a
// decision and not the same as writing an empty value.
void frmEmployee::PUTVALUE(QVariantMap& s) const
{
    s["PAYCODE"] = txtPaycode->text().trimmed();
    s["CARDNO"] = txtCardNo->text().trimmed();
    s["ISPUNCHALL"] = yn(!optNoPunch->isChecked());
    // The option inside the frame counts only while Single Punch Only is chosen: then "O" or "Y"
    // is written, otherwise "N", whatever the disabled frame still shows.
    s["INONLY"] = optSinglePunchOnly->isChecked() ? (Option2->isChecked() ? "O" : "Y") : "N";
    s["TWO"] = yn(optTwoPunch->isChecked());
    s["ISOUTWORK"] = yn(OptMultiple->isChecked());
    s["MAXDAYMIN"] = textMinutes(masMaxWork->text());
    s["ISROUNDTHECLOCKWORK"] = yn(chkRTC->isChecked());
    s["ISTIMELOSSALLOWED"] = yn(chkTimeLoss->isChecked());
    s["SHIFT"] = CboShift->currentText();
    s["SHIFTTYPE"] = cboShiftType->currentText().left(1);
    // The label shows a pattern only for a rotational shift, so an empty
    // label keeps the stored pattern (a Fixed or Ignore employee keeps his
    // rotation for when he returns to it); only removing its last code clears it.
    const QString pattern = lblShiftPattern->text();
    // A real pattern has at least a code and its comma. The last comma is dropped, so "GEN,A01,"
    // is stored as "GEN,A01".
    if (pattern.size() >= 2)
        s["SHIFTPATTERN"] = pattern.left(pattern.size() - 1);
    else if (patternCleared_ || isNew_)
        s["SHIFTPATTERN"] = QString();
    s["SHIFTREMAINDAYS"] = TXTShiftRemainDays->text().trimmed().toInt();
    s["CDAYS"] = TxtEmpMastSCAHMD->text().trimmed().toInt();
    s["ALTERNATE_OFF_DAYS"] = txtWeekdays->text();
    s["FIRSTOFFDAY"] = CboFirstOffDay->currentText().left(3);
    s["SECONDOFFDAY"] = CboSecondOffDay->currentText().left(3);
    const QString type = ListSecondHalfType->currentText();
    s["SECONDOFFTYPE"] = type == "Full" ? "F" : type == "Half" ? "H" : "";
    s["HALFDAYSHIFT"] = CboHalfDayShift->currentText();
    // Short leave depends on half day marking: without the half day tick, "N" is stored even if
    // the short leave box is ticked.
    s["ISSHORT"] = "N";
    if (chkHalf->isChecked()) {
        s["ISHALFDAY"] = "Y";
        s["ISSHORT"] = yn(chkshort->isChecked());
        // The three durations are put into the map only with half day marking on. Without it they
        // are left out, rather than written from the boxes.
        s["TIME"] = textMinutes(txtPresWrkDuration->text());
        s["HALF"] = textMinutes(txtMaxHlfAbsDur->text());
        s["SHORT"] = textMinutes(txtShort->text());
    } else {
        s["ISHALFDAY"] = "N";
    }
    s["ISAUTOSHIFT"] = yn(chkRunAuthoShift->isChecked());
    s["AUTH_SHIFTS"] = chkRunAuthoShift->isChecked() ? lblAuthorisedShift->text() : QString();
    s["ISOT"] = yn(chkOTApplicable->isChecked());
    s["OTRATE"] = txtOTRate->text();
    s["ISOS"] = yn(chkOS->isChecked());
    s["PERMISEARLYDEPRT"] = textMinutes(PermisEarlyDeparture->text());
    s["PERMISLATEARRIVAL"] = textMinutes(txtPermisLatearrival->text());
}

// Shows the start and end time of the chosen shift. The labels are cleared first, so no times of
// the previous shift remain when the list is empty, the shift is not found or the query fails.
void frmEmployee::cboshift_onchangeorclick()
{
    lblstarttime->clear();
    lblendtime->clear();
    const QString shift = CboShift->currentText().trimmed();
    if (shift.isEmpty())
        return;
    try {
        if (const auto r = shell::gcnPayroll().queryRow("SELECT STARTTIME, ENDTIME FROM tblShiftMaster WHERE SHIFT = ?",
                                                        {shift})) {
            lblstarttime->setText(r->dateTime("STARTTIME").toString("HH:mm"));
            lblendtime->setText(r->dateTime("ENDTIME").toString("HH:mm"));
        }
    } catch (const db::Error& e) {
        // The error is shown here and goes no further, because this slot is also called by Qt
        // while lists are being filled, and an exception must not pass through a signal.
        shell::showError(e.text());
    }
}

// The pattern fields belong to Rotational alone, while the shift itself can be chosen for Fixed
// and Rotational. Values in disabled fields are kept and still read by the save.
void frmEmployee::cboShiftType_Click()
{
    const bool rotational = cboShiftType->currentText() == "Rotational";
    for (QWidget* w : std::initializer_list<QWidget*>{CboShiftPattern, TxtEmpMastSCAHMD, TXTShiftRemainDays, cboSPat,
                                                      cmdAddPattern, cmdDelPattern})
        w->setEnabled(rotational);
    CboShift->setEnabled(cboShiftType->currentText() != "Ignore");
}

void frmEmployee::cmdAddPattern_Click()
{
    // With codes of three characters, each entry takes four places. The label grows from 0 to 4, 8
    // and 12 characters, and at 12 the test fails, so a pattern holds up to three shifts. The same
    // shift may appear more than once.
    if (lblShiftPattern->text().size() < 12 && !CboShiftPattern->currentText().isEmpty()) {
        lblShiftPattern->setText(lblShiftPattern->text() + CboShiftPattern->currentText() + ",");
        patternCleared_ = false;
    }
}

void frmEmployee::cmdDelPattern_Click()
{
    const QString before = lblShiftPattern->text();
    lblShiftPattern->setText(cutCode(before, cboSPat->currentText()));
    // Records that the operator has removed the last code himself. The label was a pattern before
    // and is none now, as when "GEN," becomes empty. Without the flag PUTVALUE could not tell this
    // from a label that was never filled. Adding a code resets it.
    if (before.size() >= 2 && lblShiftPattern->text().size() < 2)
        patternCleared_ = true;
}

void frmEmployee::chkRunAuthoShift_Click()
{
    fraAuthorisedShift->setEnabled(chkRunAuthoShift->isChecked());
    if (!chkRunAuthoShift->isChecked())
        lblAuthorisedShift->clear();
}

// This label has commas only between codes, unlike the pattern label, so the first shift is set
// plainly and later ones are added with a comma in front. A shift already in the label is not
// added again.
void frmEmployee::cmdAdd_Click()
{
    const QString shift = CboAutoAddShift->currentText();
    const QString current = lblAuthorisedShift->text().trimmed();
    if (current.isEmpty())
        lblAuthorisedShift->setText(shift);
    else if (!current.contains(shift, Qt::CaseInsensitive))
        lblAuthorisedShift->setText(lblAuthorisedShift->text() + "," + shift);
}

void frmEmployee::cmdRemove_Click()
{
    if (lblAuthorisedShift->text().trimmed().size() == 1)
        lblAuthorisedShift->clear();
    const QString shift = cboRemoveAutoShift->currentText();
    if (!shift.isEmpty() && lblAuthorisedShift->text().contains(shift, Qt::CaseInsensitive))
        lblAuthorisedShift->setText(cutCode(lblAuthorisedShift->text(), shift));
}

// Two equal days off are refused, with the day just changed going back to NONE.
// CboSecondOffDay_Click does the same from its side; setCurrentText sends no activated signal, so
// the handlers do not set each other off.
void frmEmployee::CboFirstOffDay_Click()
{
    const QString day = CboFirstOffDay->currentText();
    if (day != "NONE" && day == CboSecondOffDay->currentText()) {
        info("First Weekly Off and Second Weekly Off may not be same");
        CboFirstOffDay->setCurrentText("NONE");
    }
}

// Puts the week boxes into their state for "no second day off": disabled, unticked and labelled
// with the plain numeral, without the day's name that CboSecondOffDay_Click adds.
void frmEmployee::resetWeekBoxes()
{
    const QStringList numerals = {"I", "II", "III", "IV", "V"};
    for (int i = 0; i < 5; ++i) {
        chkWeekDays[i]->setEnabled(false);
        chkWeekDays[i]->setChecked(false);
        chkWeekDays[i]->setText(numerals[i]);
    }
}

void frmEmployee::CboSecondOffDay_Click()
{
    const QString day = CboSecondOffDay->currentText();
    if (day != "NONE" && day == CboFirstOffDay->currentText()) {
        info("First Weekly Off and Second Weekly Off may not be same");
        CboSecondOffDay->setCurrentText("NONE");
        resetWeekBoxes();
        return;
    }
    const QStringList numerals = {"I", "II", "III", "IV", "V"};
    if (day != "NONE") {
        for (int i = 0; i < 5; ++i) {
            chkWeekDays[i]->setEnabled(true);
            chkWeekDays[i]->setText(numerals[i] + " - " + day);
        }
        ListSecondHalfType->setEnabled(true);
        // The half day list opens only if the type is already Half. The connected signal covers
        // later changes of the type, but none comes when only the day has changed.
        CboHalfDayShift->setEnabled(ListSecondHalfType->currentText() == "Half");
    } else {
        resetWeekBoxes();
        ListSecondHalfType->setEnabled(false);
        CboHalfDayShift->setEnabled(false);
    }
}

// Keeps txtWeekdays in step with a click. With "2" stored, ticking IV gives "24", and unticking II
// then gives "4". The digits stand in the order of clicking, which is enough because GETVALUE only
// asks whether a digit occurs.
void frmEmployee::chkWeekDays_Click(int index)
{
    QString weeks = txtWeekdays->text().trimmed();
    const QString digit = QString::number(index + 1);
    if (chkWeekDays[index]->isChecked())
        weeks += digit;
    else if (const int p = weeks.indexOf(digit); p >= 0)
        weeks.remove(p, 1);
    txtWeekdays->setText(weeks);
}

void frmEmployee::documentTicked(int d)
{
    const int number[4] = {0, 2, 4, 7};
    const bool on = Check1[d]->isChecked();
    Text2[number[d]]->setEnabled(on);
    // Unticking a document clears its number at once, so ticking it again starts with an empty
    // box.
    if (!on)
        Text2[number[d]]->clear();
    // The documents have different numbers of dates: the licence and the PAN card one each, the
    // passport an issue and an expiry date, the voter card none.
    std::vector<int> pickers;
    if (d == 0)
        pickers = {0};
    else if (d == 1)
        pickers = {1};
    else if (d == 2)
        pickers = {2, 3};
    for (int p : pickers)
        DTPicker1[p]->setEnabled(on);
}

// Shows a stored relation in a list that knows only some of them. An empty value selects "Select",
// a listed one is chosen directly, and other text goes into the "Others" box. "Guardian" from a
// nominee list is thus shown as Others with "Guardian" beside it, and relationValue returns it
// unchanged.
void frmEmployee::applyRelation(QComboBox* list, const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty()) {
        list->setCurrentText("Select");
        return;
    }
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).trimmed() == v) {
            list->setCurrentIndex(i);
            return;
        }
    }
    list->setCurrentText("Others");
    if (QLineEdit* other = others_.at(list)) {
        other->setVisible(true);
        other->setText(v);
    }
}

// The reverse of applyRelation: "Select" is saved as empty and "Others" as the typed text. If
// "Others" is chosen and nothing typed, an empty value is saved, which shows as "Select" when the
// employee is opened again.
QString frmEmployee::relationValue(QComboBox* list) const
{
    if (list->currentText() == "Select")
        return QString();
    if (list->currentText() == "Others")
        return others_.at(list)->text().trimmed();
    return list->currentText().trimmed();
}

// The one table of year lists and their columns, used for filling, loading and saving. The
// pointers are valid once all the tabs are built.
std::vector<frmEmployee::ColumnList> frmEmployee::yearLists() const
{
    return {{"wifeage", txtwifeage0},       {"child1age", txtfcage2},          {"child2age", txtscage4},
            {"child3age", txttcage3},       {"nomyearfbirth1", cmbnomyear[0]}, {"nomyearfbirth2", cmbnomyear[1]},
            {"fatyearofbirth", cmbfatyear}, {"motyearofage", cmbmotyear}};
}

std::vector<frmEmployee::ColumnList> frmEmployee::relationLists() const
{
    return {{"nomrel1", cmbnomrel[0]},       {"nomfatrel1", cmbnomfatrel[0]}, {"nommotrel1", cmbnommotrel[0]},
            {"religion", cmbreligion},       {"nomrel2", cmbnomrel[1]},       {"nomfatrel2", cmbnomfatrel[1]},
            {"nommotrel2", cmbnommotrel[1]}, {"child1rel", cmbfcrel},         {"child2rel", cmbscrel},
            {"child3rel", cmbtcrel},         {"motherrel", cmbrelmother},     {"fatherrel", cmbrelfather},
            {"wiferel", cmbwiferel}};
}

void frmEmployee::LoadPersonalFile(const db::Row& r)
{
    personalTexts().show(this, personalTexts().shown(r));
    for (const ColumnList& y : yearLists()) {
        const int year = r.integer(y.column);
        // A year of 0 stands for "Select", and SavePersonalFile writes 0 for it again.
        const QString text = year == 0 ? QStringLiteral("Select") : QString::number(year);
        // A stored year that the list lacks, for example 1895, is added before it is selected.
        // Otherwise the list would keep "Select" and the next save would replace the year with 0.
        if (y.list->findText(text) < 0)
            y.list->addItem(text);
        y.list->setCurrentText(text);
    }
    chksenior->setChecked(r.text("seniorcitizen").trimmed() == "Y");
    // A document's number ticks it; its flag unticks it only when it says "N"
    // (an older row without flags keeps the numbers it has).
    struct Document {
        const char* number;
        const char* flag;
        std::vector<std::pair<int, const char*>> dates;
    };
    const Document documents[4] = {{"DlNo", "IsDL", {{0, "DLIssue"}}},
                                   {"PanNo", "IsPan", {{1, "PanIssue"}}},
                                   {"PassportNo", "IsPassport", {{2, "PassportIssued"}, {3, "PassportExpiryd"}}},
                                   {"VoterId", "IsVoter", {}}};
    const int number[4] = {0, 2, 4, 7};
    for (int d = 0; d < 4; ++d) {
        const QString stored = r.text(documents[d].number).trimmed();
        if (!stored.isEmpty()) {
            // Ticking runs documentTicked, which enables the number box and its dates.
            Check1[d]->setChecked(true);
            Text2[number[d]]->setText(stored);
        }
        for (const auto& [picker, column] : documents[d].dates)
            if (!r.isNull(column))
                DTPicker1[picker]->setDate(r.date(column));
        // The flag is applied after the number, so it has the last word. An "N" unticks the box,
        // and documentTicked then clears the number just shown; an empty flag leaves the tick that
        // the number gave.
        const QString flag = r.text(documents[d].flag).trimmed().toUpper();
        if (flag == "Y")
            Check1[d]->setChecked(true);
        else if (flag == "N")
            Check1[d]->setChecked(false);
    }
    for (const ColumnList& rel : relationLists())
        applyRelation(rel.list, r.text(rel.column));
}

// Collects the personal file for the save, the reverse of LoadPersonalFile: first the bound text
// boxes, then pay code, years, relations and documents.
void frmEmployee::SavePersonalFile(QVariantMap& p) const
{
    const ui::Binding& b = personalTexts();
    const ui::Entry entry = b.read(this);
    for (const ui::Field& f : b.fields())
        p[f.column] = b.stored(f, entry);
    p["paycode"] = txtPaycode->text().trimmed();
    for (const ColumnList& y : yearLists())
        p[y.column] = y.list->currentText() == "Select" ? 0 : y.list->currentText().trimmed().toInt();
    for (const ColumnList& rel : relationLists())
        p[rel.column] = relationValue(rel.list);
    p["seniorcitizen"] = yn(chksenior->isChecked());
    // The number is saved only for a ticked document, and the flag below is taken from the same
    // tick, so number and flag agree when they are read back.
    p["DlNo"] = Check1[0]->isChecked() ? Text2[0]->text() : QString();
    p["PanNo"] = Check1[1]->isChecked() ? Text2[2]->text() : QString();
    p["PassportNo"] = Check1[2]->isChecked() ? Text2[4]->text() : QString();
    p["VoterId"] = Check1[3]->isChecked() ? Text2[7]->text() : QString();
    p["DLIssue"] = DTPicker1[0]->date();
    p["PanIssue"] = DTPicker1[1]->date();
    p["PassportIssued"] = DTPicker1[2]->date();
    p["PassportExpiryd"] = DTPicker1[3]->date();
    p["IsDL"] = yn(Check1[0]->isChecked());
    p["IsPan"] = yn(Check1[1]->isChecked());
    p["IsPassport"] = yn(Check1[2]->isChecked());
    p["IsVoter"] = yn(Check1[3]->isChecked());
}

// Shows picture bytes from the database or from a chosen file. Bytes that Qt cannot decode clear
// the label, so the picture shown before does not remain as if it belonged to this employee.
void frmEmployee::showPicture(QLabel* box, const QByteArray& bytes)
{
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        box->clear();
        return;
    }
    box->setPixmap(QPixmap::fromImage(image));
    box->setVisible(true);
}

// Serves both pictures; the flag selects title, start folder, label and stored choice. Nothing is
// written to the database here: the choice waits in photo_ or signature_ until record() collects
// it.
void frmEmployee::choosePicture(bool photo)
{
    const shell::Globals& g = shell::g();
    const QString path =
        chooser()(this, photo ? "Carrowby Payroll Employee's Photo" : "Carrowby Payroll Employee's Signature",
                  photo ? g.gstrPhotoPath : g.gstrSignPath,
                  "Bitmap Files(*.bmp);;GIF Files (*.gif);;JPEG Files (*.jpg);;TIFF Files (*.tif)");
    // An empty path means that the operator has cancelled; the picture and an earlier choice stay.
    if (path.isEmpty())
        return;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A file that could not be opened leaves the bytes empty, which gives no image either, so one
    // test and one message cover both cases. It comes before the choice is changed, so a bad file
    // does not replace a good one.
    if (QImage::fromData(bytes).isNull()) {
        info("The file " + path + " cannot be shown as a picture.");
        return;
    }
    PictureChoice& choice = photo ? photo_ : signature_;
    choice.state = Picture::Chosen;
    // The bytes of the file itself are kept, not the scaled image on the label, so the picture is
    // saved in its own format and size.
    choice.bytes = bytes;
    showPicture(photo ? picEmployeePhoto : picEmployeeSignature, bytes);
}

void frmEmployee::cmdBrowse_Click()
{
    choosePicture(true);
}
void frmEmployee::CmdBrowseSig_Click()
{
    choosePicture(false);
}
void frmEmployee::cmdRemovePhoto_Click()
{
    picEmployeePhoto->clear();
    // Removed is a state of its own: record() writes an empty picture for it, while an untouched
    // picture is left out of the save. Clearing the label alone would not remove the stored one.
    photo_ = {Picture::Removed, {}};
}
void frmEmployee::cmdRemoveSig_Click()
{
    picEmployeeSignature->clear();
    signature_ = {Picture::Removed, {}};
}

void frmEmployee::restoreStoredCard()
{
    txtCardNo->setText(isNew_ ? QString() : storedCard_);
}

// Runs when the focus leaves the card box. For a new employee the card as typed is first proposed
// as pay code, then the card is normalised and checked. The result of the check is not needed
// here, because a refusal has already shown its message and reset the box.
void frmEmployee::txtCardNo_LostFocus()
{
    if (isNew_)
        txtPaycode->setText(txtCardNo->text());
    txtCardNo->setText(normaliseCard(txtCardNo->text(), shell::timeOffice().gstrSmart));
    cardHoldersAllow();
}

// Asks whether the card in the box may be used, and carries out what follows from the answer. A
// refusal gives a message, puts the stored card back, or an empty box for a new employee, and
// returns false. A database error also returns false, so a card that could not be checked is not
// saved by cmdOK_Click.
bool frmEmployee::cardHoldersAllow()
{
    try {
        const CardCheck check = checkCard(shell::gcnPayroll(), txtCardNo->text(),
                                          isNew_ ? QString() : txtPaycode->text(), dateOfBox(txtDateOfJoin->text()));
        switch (check.verdict) {
            case CardVerdict::ActiveHolder:
                info(kCardHeldText + check.holderName);
                restoreStoredCard();
                return false;
            case CardVerdict::JoinBeforeLeft:
                info(kJoinBeforeLeftText);
                restoreStoredCard();
                return false;
            case CardVerdict::AllLeft:
                if (isNew_)
                    txtDateOfJoin->setText(boxOfDate(check.leaving));
                return true;
            default:
                return true;
        }
    } catch (const db::Error& e) {
        shell::showError(e.text());
        return false;
    }
}

// Reacts to the operator's change between employed and left. Going back to "True" can collide with
// the card, which someone else may hold by now, so an existing employee is checked first.
void frmEmployee::cboActive_Click()
{
    if (cboActive->currentText() == "False") {
        showLeaving(true);
        return;
    }
    if (!isNew_) {
        try {
            const CardCheck check =
                checkCard(shell::gcnPayroll(), txtCardNo->text(), txtPaycode->text(), dateOfBox(txtDateOfJoin->text()));
            if (check.verdict == CardVerdict::ActiveHolder) {
                info(kCardHeldText + check.holderName);
                // The list returns to "False" while the leaving fields are still visible and
                // filled, so the window is as it was before the attempt. setCurrentText does not
                // call this handler again.
                cboActive->setCurrentText("False");
                return;
            }
            if (check.verdict == CardVerdict::JoinBeforeLeft) {
                info(kJoinBeforeLeftText);
                // Here the stored card returns but the change to active goes on, unlike with an
                // active holder, where it is taken back.
                restoreStoredCard();
            }
        } catch (const db::Error& e) {
            shell::showError(e.text());
            cboActive->setCurrentText("False");
            return;
        }
    }
    showLeaving(false);
    // An active employee has no leaving data, so date and reason are emptied as well as hidden;
    // otherwise record() would still pick up the reason.
    txtLeavingDate->setText(boxOfDate({}));
    txtLeavingReason->clear();
}

// Copies the name of the chosen grade into the designation text, which the operator can then
// change. If the grade is not found, the text stays.
void frmEmployee::DBCombGrade_Click()
{
    try {
        if (const auto r = shell::gcnPayroll().queryRow("SELECT GradeNAME FROM tblGrade WHERE GradeCode = ?",
                                                        {codeOf(DBCombGrade)}))
            txtDesignation->setText(r->text("GradeNAME").trimmed());
    } catch (const db::Error& e) {
        shell::showError(e.text());
    }
}

// Gathers the entry as plain values, has validateEmployee judge it and leads the operator to the
// field at fault. A check that fails with an error counts as refused, so nothing is saved
// unchecked.
bool frmEmployee::ValidData()
{
    EmployeeChecks e;
    e.isNew = isNew_;
    e.card = txtCardNo->text();
    e.paycode = txtPaycode->text();
    e.company = CboCompany->currentText();
    e.category = DBCombCat->currentText();
    e.department = DBCombDept->currentText();
    e.section = DBCombDivision->currentText();
    e.grade = DBCombGrade->currentText();
    e.name = txtName->text();
    e.birth = txtDateOfBirth->text();
    e.join = txtDateOfJoin->text();
    e.firstOff = CboFirstOffDay->currentText();
    e.secondOff = CboSecondOffDay->currentText();
    e.secondType = ListSecondHalfType->currentText();
    e.halfDayShift = CboHalfDayShift->currentText();
    for (QCheckBox* w : chkWeekDays)
        e.anyWeekTicked = e.anyWeekTicked || w->isChecked();
    std::optional<EmployeeRefusal> refusal;
    try {
        refusal = validateEmployee(shell::gcnPayroll(), e, QDate::currentDate());
    } catch (const std::exception& ex) {
        shell::showError(shell::errorText(ex));
        return false;
    }
    if (!refusal)
        return true;
    info(refusal->message);
    // The tab is opened before the focus is set, since a control on a page that is not showing
    // cannot take the focus.
    sstabEmployee->setCurrentIndex(refusal->tab);
    // The rule names the first week box "chkWeekDays0", while the control is called
    // "chkWeekDays(0)", so that one name is translated. Other names are used as object names
    // directly, and an unknown one leaves the focus where it is.
    if (QWidget* w = findChild<QWidget*>(refusal->focus == "chkWeekDays0" ? "chkWeekDays(0)" : refusal->focus))
        w->setFocus();
    return false;
}

// Builds the three column maps for the save from the controls, without changing the window.
// cmdOK_Click calls it after the checks and after filling an empty joining date.
EmployeeRecord frmEmployee::record() const
{
    EmployeeRecord r;
    QVariantMap& e = r.employee;
    const ui::Binding& b = employeeTexts();
    const ui::Entry entry = b.read(this);
    for (const ui::Field& f : b.fields())
        e[f.column] = b.stored(f, entry);
    const bool active = cboActive->currentText() == "True";
    e["PAYCODE"] = txtPaycode->text().trimmed();
    e["EMPNAME"] = txtName->text();
    e["GUARDIANNAME"] = txtGuardianName->text();
    e["PRESENTCARDNO"] = txtCardNo->text().trimmed();
    e["ACTIVE"] = yn(active);
    e["EMPTYPE"] = cboEmpType->currentText().left(1);
    e["COMPANYCODE"] = codeOf(CboCompany);
    e["DEPARTMENTCODE"] = codeOf(DBCombDept);
    e["DivisionCode"] = codeOf(DBCombDivision);
    e["GradeCode"] = codeOf(DBCombGrade);
    e["CAT"] = codeOf(DBCombCat);
    e["ISMARRIED"] = yn(cboMarried->currentText() == "Yes");
    e["BLOODGROUP"] = cboBlood->currentText();
    e["SEX"] = OptFemale->isChecked() ? "F" : "M";
    // The word NULL is stored for an empty vehicle number; Assign_Value turns it back into an
    // empty box.
    e["VehicleNo"] = txtVehicleNo->text().trimmed().isEmpty() ? QStringLiteral("NULL") : txtVehicleNo->text();
    QStringList machines;
    for (int i = 0; i < lstSelectedMachine->count(); ++i)
        machines << shell::entryCode(lstSelectedMachine->item(i)->text());
    e["AUTHORISEDMACHINE"] = machines.join(",");
    // A null that still carries its type: the value is absent but is known to be a date. noPicture
    // below does the same for bytes.
    const QVariant noDate(QMetaType(QMetaType::QDate));
    // No test for a blank date is needed here, because cmdOK_Click has put a date into an empty
    // box beforehand. The other two dates may be blank and are then saved as null.
    e["DATEOFJOIN"] = dateOfBox(txtDateOfJoin->text());
    e["DATEOFBIRTH"] = isBlankDate(txtDateOfBirth->text()) ? noDate : QVariant(dateOfBox(txtDateOfBirth->text()));
    e["LEAVINGDATE"] =
        active || isBlankDate(txtLeavingDate->text()) ? noDate : QVariant(dateOfBox(txtLeavingDate->text()));
    e["LEAVINGREASON"] = txtLeavingReason->text().trimmed().isEmpty() ? QVariant() : txtLeavingReason->text();
    const QVariant noPicture(QMetaType(QMetaType::QByteArray));
    for (const auto& [column, choice] :
         {std::pair{"EmpPicture", &photo_}, std::pair{"EmpSignaturePicture", &signature_}}) {
        // A picture has three cases: a new choice writes its bytes, a removal writes null, and an
        // untouched picture of an existing employee is left out of the map. A new employee gets
        // the null, so the column is present in his row.
        if (choice->state == Picture::Chosen)
            e[column] = choice->bytes;
        else if (choice->state == Picture::Removed || isNew_)
            e[column] = noPicture;
    }
    PUTVALUE(r.shift);
    SavePersonalFile(r.personal);
    return r;
}

// Saves in fixed steps: leaving date, card, the remaining rules, joining date, then the write.
// Each step that fails returns with the window open and the entry kept; only a completed save
// reaches accept().
void frmEmployee::cmdOK_Click()
{
    if (cboActive->currentText() == "False" && !dateOfBox(txtLeavingDate->text()).isValid()) {
        ui::msgBox("Please enter the Date of leaving properly");
        txtLeavingDate->setFocus();
        return;
    }
    // Enter saves without leaving the card box: a card claimed anew is checked
    // here as well. An employee's own stored card claims nothing.
    txtCardNo->setText(normaliseCard(txtCardNo->text(), shell::timeOffice().gstrSmart));
    // The check is skipped when an existing employee's card equals the stored one, ignoring case.
    // The card is normalised just before, so both sides are compared in their normal form.
    if ((isNew_ || txtCardNo->text().compare(storedCard_, Qt::CaseInsensitive) != 0) && !cardHoldersAllow())
        return;
    if (!ValidData())
        return;
    // An empty joining date becomes the first day of the current month: a save on 17 May fills in
    // 1 May. This comes after ValidData, which still sees the box as the operator left it.
    if (isBlankDate(txtDateOfJoin->text())) {
        const QDate today = QDate::currentDate();
        txtDateOfJoin->setText(boxOfDate(QDate(today.year(), today.month(), 1)));
    }
    // Override cursors are stacked, so each way out of the save below has to restore exactly once,
    // and before a message is shown, or the wait cursor would stay over the message box.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool saved = false;
    try {
        // The old key and the rows read at opening go along with the new record, so the save can
        // find the employee and compare his stored state with what the operator saw.
        saved = saveEmployee(shell::gcnPayroll(), record(), isNew_, key_, held_);
    } catch (const std::exception& e) {
        // Nothing was written; the window keeps the entry.
        QApplication::restoreOverrideCursor();
        shell::showError(shell::errorText(e));
        return;
    }
    if (!saved) {
        // Nothing was written: the other workstation's change stays, and the
        // operator's entry stays in the window until it is opened again.
        QApplication::restoreOverrideCursor();
        info(kEmployeeChanged);
        return;
    }
    shell::Globals& g = shell::g();
    // gvarNewEmployee was set by Form_Load. For a new employee in a logged-in session, the start
    // of processing is worked out again from today and his joining date, which has been filled by
    // now.
    if (g.gvarLoggedIn == "Y" && g.gvarNewEmployee == "Y")
        shell::g().gstrProcessDateFrom = processDateFrom(QDate::currentDate(), dateOfBox(txtDateOfJoin->text()));
    QApplication::restoreOverrideCursor();
    // The shell is told of the save before accept() closes the window, since accept() leads to
    // done() and its afterEditClose.
    shell::afterEditSave();
    accept();
}

void frmEmployee::CmdCancel_Click()
{
    if (shell::MasterBrowser* browser = shell::activeBrowser())
        browser->setBrowserEnabled(true);
    reject();
}

bool frmEmployee::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCardNo && event->type() == QEvent::FocusOut)
        txtCardNo_LostFocus();
    // The selection is queued until the current event is finished. A mouse click gives the focus
    // first and places the cursor afterwards, which would undo a selection made at once.
    if (watched == txtPaycode && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(txtPaycode, &QLineEdit::selectAll, Qt::QueuedConnection);
    // The event goes on to the dialog's own handling in either case, so the boxes still receive
    // their focus changes as usual.
    return QDialog::eventFilter(watched, event);
}

void frmEmployee::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic("employee_master.htm");
        return;
    }
    QDialog::keyPressEvent(event);
}

// Accept and reject both end here, and so does closing the window by its frame, which makes it the
// one place to report the end of editing. The flag keeps that report to a single time, even if
// done() is called again.
void frmEmployee::done(int result)
{
    if (!unloaded_) {
        unloaded_ = true;
        shell::afterEditClose();
    }
    QDialog::done(result);
}

void openEmployeeMaster()
{
    shell::MasterBrowser* browser = shell::activeBrowser();
    // A QPointer becomes null when its object is destroyed. Should the window be gone after the
    // modal run, the delete at the end works on a null pointer and does nothing.
    QPointer<frmEmployee> w = new frmEmployee(browser ? browser->browserWindow() : nullptr);
    if (w->loaded())
        ui::showModal(w);
    else
        w->reject();
    delete w.data();
}

}  // namespace masters
