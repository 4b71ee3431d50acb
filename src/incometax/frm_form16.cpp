/*
 * Builds and runs a three-page tax worksheet window over a Form16Sheet, which holds the values and
 * runs the rules. The constructor makes one line edit for each entry of form16Boxes() that the
 * window's kind admits and ties them to the sheet both ways: typing goes in through sheet_->set(),
 * and results come back through the sheet's changed callback to showBox(). Form_Load() has to
 * succeed before the window is shown, as openWorksheet() arranges. From there the buttons process
 * a paycode, step through the pages, and store or delete the record; their handlers catch database
 * errors, show them and leave the worksheet open.
 */
#include "incometax/frm_form16.h"

#include "incometax/form16_process.h"
#include "incometax/form16_rules.h"
#include "incometax/form16_store.h"
#include "platform/ui/messages.h"
#include "platform/ui/text_fit.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/openers.h"
#include "shell/paycode_box.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace incometax {

// The resting button colour. ResetColor16() compares palettes against it to find the buttons that
// need repainting, so a button painted otherwise is put back on the next mouse move.
const QColor Form16Window::kPlainColor = QColor(0xC0, 0xC0, 0xC0);
const QColor Form16Window::kHoverColor = QColor(0xFF, 0xE0, 0xC0);

const QString kNoPaycodeForNext = QStringLiteral("No paycode specified. Cannot show the next page...");
const QString kShowingStored = QStringLiteral("Going to show the previously stored data");
const QString kUnknownPaycode = QStringLiteral("Paycode not available in master...");
const QString kUnknownPaycodeTitle = QStringLiteral("Unrecognized Paycode");
const QString kProcessFirst = QStringLiteral("Please process your query first. Cannot show the next page now");
const QString kDeleteQuestion = QStringLiteral("Are you sure to delete this record ?");

namespace {

// The opening size, 10905 by 8850 twips.
constexpr int kWidth = 727;
// Fifteen twips make a pixel here: 10905 / 15 = 727 and 8850 / 15 = 590.
constexpr int kHeight = 590;

// Boxes whose text becomes its value in the amount form on leaving; boxes
// whose text, when a number, is put in that form; by window.
const QStringList kByValue = {"txtMediclaim",   "txtMediclaimD", "txtDonation", "txtDonationD", "txtIntHousing",
                              "txtIntHousingD", "txt9DValue",    "txt9DValueD", "txtIncOther",  "txtEnterAll"};
// These two lists count in the proposed window alone, because leaving() tests sheet_->proposed()
// first. In the final window txtTaxDeducted, for one, keeps its text as typed.
const QStringList kByValueProposed = {"txtTutionFees", "txtGrPensionPlan", "txtlessunder16b", "txtTaxDeducted"};
const QStringList kAsTypedProposed = {"txtBonusB", "txtOthersB", "txtSec89"};

QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* tip = nullptr)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit
    // would then click one of them.
    b->setAutoDefault(false);
    // A push button's background role is QPalette::Button, so with the fill on, the colour set by
    // paint() shows behind the button.
    b->setAutoFillBackground(true);
    if (tip)
        b->setToolTip(QString::fromLatin1(tip));
    return b;
}

// Changes the Button role alone, on a copy of the button's own palette, so its text and other
// colours stay as they were.
void paint(QPushButton* b, const QColor& c)
{
    QPalette p = b->palette();
    p.setColor(QPalette::Button, c);
    b->setPalette(p);
}

}  // namespace

// Works in a fixed order: frames and grids, then the boxes from the table, then the buttons, then
// the named pointers, and the connections and sheet callbacks last. The callbacks reach the boxes
// through boxes_ and the pickers through their members, so both must exist before the sheet can
// report a change.
Form16Window::Form16Window(Form16Kind kind, QWidget* parent)
    : QDialog(parent), sheet_(std::make_unique<Form16Sheet>(kind))
{
    const bool proposed = kind == Form16Kind::Proposed;
    setObjectName(proposed ? "frmForm16" : "frmForm16Final");
    setWindowTitle("Form 16 (Page 1 of 3)");
    // Closing the window frees it, so a caller must not use its pointer after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // With tracking on, mouse moves arrive with no button held. That lets mouseMoveEvent() take
    // the hover colour off once the pointer has left a button for the bare window.
    setMouseTracking(true);

    // Page 1 is the window's surface; pages 2 and 3 are frames over it.
    fraPage2 = new QFrame(this);
    fraPage2->setObjectName("fraPage2");
    fraPage3 = new QFrame(this);
    fraPage3->setObjectName("fraPage3");
    // Made without a parent because scroll->setWidget() below takes ownership of it; page3Inner
    // has no scroll area and gets its frame as parent at once.
    auto* page2Inner = new QWidget;
    auto* page3Inner = new QWidget(fraPage3);
    for (QFrame* f : {fraPage2, fraPage3}) {
        f->setAutoFillBackground(true);
        f->setMouseTracking(true);
        f->installEventFilter(this);
    }
    auto* scroll = new QScrollArea(fraPage2);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page2Inner);
    (new QVBoxLayout(fraPage2))->addWidget(scroll);
    (new QVBoxLayout(fraPage3))->addWidget(page3Inner);

    auto* page1Grid = new QGridLayout;
    auto* splitColumn = new QVBoxLayout;
    // This grid is installed on its widget right away, while the grids of pages 1 and 3 are nested
    // in outer layouts further down. The boxes are therefore given their parent explicitly and do
    // not rely on a layout to adopt them.
    auto* page2Grid = new QGridLayout(page2Inner);
    auto* page3Grid = new QGridLayout;
    QGridLayout* grids[] = {page1Grid, page2Grid, page3Grid};
    // The layout cursor of each page, indexed by page number less one: the row in use and the next
    // free column in it. Column 0 is kept for captions, so the columns start at 1.
    int rows[] = {0, 0, 0};
    int columns[] = {1, 1, 1};
    QWidget* surfaces[] = {this, page2Inner, page3Inner};
    const QStringList split = {"txtBasicB", "txtHraB", "txtConveyanceB", "txtLeaveSalaryB", "txtBonusB", "txtOthersB"};

    dtpDateFrom = new QDateEdit(this);
    dtpDateFrom->setObjectName("dtpDateFrom");
    dtpDateTo = new QDateEdit(this);
    dtpDateTo->setObjectName("dtpDateTo");
    // The pickers show month and year, but the date beneath still carries a day, and that full
    // date is what goes to the sheet.
    for (QDateEdit* d : {dtpDateFrom, dtpDateTo})
        d->setDisplayFormat("MMM/yyyy");
    page1Grid->addWidget(new QLabel("PERIOD  FROM", this), rows[0], 0);
    page1Grid->addWidget(dtpDateFrom, rows[0], 1);
    page1Grid->addWidget(new QLabel("TO", this), rows[0], 2);
    page1Grid->addWidget(dtpDateTo, rows[0]++, 3);

    // Headings that stand above a box's line: titles, groups, column heads.
    const QString line13 =
        proposed ? "13.  Rebate & Relief under chapter VIII - A" : "13.  Rebate & Relief under chapter VIII";
    const QHash<QString, QStringList> headings = {
        {"txtGross", {"DETAIL  OF  SALARY  PAID  AND  ANY  OTHER  INCOME  AND  TAX  DEDUCTED"}},
        {"txtConveyance", {"2.   Less : Allowance to the extent exempt under"}},
        {"txtStandardDed", {"4.   DEDUCTIONS"}},
        {"txtMediclaim",
         {"9.   Deduction under chapter (VI - A)", "Gross Amount", "Qualifying Amount", "Deductable Amount"}},
        {"txtPf", {line13}},
        {"txtPf#", {"I.  Under Section 88 (Please Specify)", "Gross Amount", "Qualifying Amount", "Tax/Rebate Relief"}},
        {"txt88AMatterA", {"II.  Under Section 88A (Please Specify)"}},
        {"txtWomenTax", {"III. Under Section 88C"}},
        {"txtTaxDeducted", {proposed ? "16.   LESS : " : ""}},
    };
    // Puts the texts registered under a key on a new row, the first in column 0 and the rest in
    // columns 1 onwards, above the value boxes they name. A key with no texts, or with empty ones
    // as txtTaxDeducted has in the final window, takes no row.
    auto heading = [&](int page, const QString& key) {
        const QStringList texts = headings.value(key);
        if (texts.isEmpty() || texts.join(QString()).isEmpty())
            return;
        ++rows[page];
        for (int i = 0; i < texts.size(); ++i)
            grids[page]->addWidget(new QLabel(texts[i], surfaces[page]), rows[page], i);
    };
    const QStringList wideBoxes = {"txtCompName", "txtAddress1", "txtAddress2", "txtEmpName", "txtDesignation",
                                   "txtPan",      "txtTan",      "txtTDS",      "txtPanEmp"};
    // Lines whose one value stands in the right-hand column of page 2.
    const QStringList rightColumn = {"txtGrossTotalIncB", "txtTotalDeductable", "txtMaxDeduction", "txtSum5",
                                     "txtTotalIncome",    "txtTotalTax",        "txtSec89"};
    auto* bifurcation = new QLabel("G R O S S   B I F E R C A T I O N", this);
    bifurcation->setStyleSheet("color: blue;");
    splitColumn->addWidget(bifurcation);

    // The order of the table decides the layout, since a box is placed relative to those before
    // it. A captioned box opens a row and takes column 1; two boxes without captions after it take
    // columns 2 and 3, which puts the three under headings such as Gross Amount, Qualifying Amount
    // and Deductable Amount.
    for (const BoxDef& def : form16Boxes()) {
        // A box skipped here never enters boxes_, so box() gives null for it in the final window,
        // and code for both windows has to allow for that.
        if (def.proposedOnly && !proposed)
            continue;
        const QString name = QString::fromLatin1(def.name);
        const int page = def.page - 1;
        QWidget* surface = surfaces[page];
        heading(page, name);
        heading(page, name + "#");
        auto* box = new QLineEdit(surface);
        box->setObjectName(name);
        boxes_.insert(name, box);
        names_.insert(box, name);
        // A maxLength of zero sets no limit, which leaves the default of QLineEdit in force.
        if (def.maxLength > 0)
            box->setMaxLength(def.maxLength);
        // A locked box still takes the focus and lets its text be selected, while a greyed one is
        // disabled outright; showBox() keeps it so.
        switch (def.kind) {
            case BoxKind::Locked:
                box->setReadOnly(true);
                break;
            case BoxKind::Greyed:
                box->setEnabled(false);
                break;
            case BoxKind::Hidden:
                box->setVisible(false);
                break;
            default:
                break;
        }
        box->installEventFilter(this);
        // textEdited fires for the user's typing and not for setText(). Were textChanged used,
        // each result written by showBox() would be set on the sheet again and run the rules once
        // more.
        connect(box, &QLineEdit::textEdited, this, [this, name](const QString& text) {
            sheet_->set(name, text);
            // A band that could not be read: line 15 went on without it.
            if (const QString error = sheet_->takeError(); !error.isEmpty())
                shell::showError(error);
        });
        QString caption = QString::fromLatin1(def.caption);
        if (!proposed && name == "txtSum10")
            caption = "(b)   Total Tax Payable";
        if (!proposed && name == "txtTaxDeducted")
            caption = "16.   LESS : TAX DEDUCTED AT SOURCE";
        // The six parts of the gross stand one under another in a column beside the page 1 grid,
        // and leave the grid's row and column counts untouched.
        if (split.contains(name)) {
            splitColumn->addWidget(new QLabel(caption, surface));
            splitColumn->addWidget(box);
            continue;
        }
        // A hidden box is made and registered, so the sheet can still report to it by name, but it
        // takes no cell and moves no cursor.
        if (def.kind == BoxKind::Hidden)
            continue;
        // This caption and box continue the current row in its next two columns, where a caption
        // would normally open a row.
        if (name == u"txtHraActPayed") {
            auto* paid = new QLabel(caption, surface);
            paid->setStyleSheet("color: blue;");
            grids[page]->addWidget(paid, rows[page], columns[page]++);
            grids[page]->addWidget(box, rows[page], columns[page]++);
            continue;
        }
        QGridLayout* grid = grids[page];
        // A name, an address line or a number from the masters has a row of
        // its own across the value columns, room for the longest one.
        if (wideBoxes.contains(name)) {
            ++rows[page];
            if (!caption.isEmpty())
                grid->addWidget(new QLabel(caption, surface), rows[page], 0);
            grid->addWidget(box, rows[page], 1, 1, 3);
            columns[page] = 4;
            continue;
        }
        // A box without a caption stays on the row of the box before it. For the names in
        // rightColumn the value goes to column 3, leaving columns 1 and 2 of that row empty.
        if (!caption.isEmpty()) {
            ++rows[page];
            columns[page] = rightColumn.contains(name) ? 3 : 1;
            grid->addWidget(new QLabel(caption, surface), rows[page], 0);
        }
        grid->addWidget(box, rows[page], columns[page]++);
    }

    cmdProcess = button(this, "cmdProcess", "Process Query", "Click me to process your query");
    cmdRefresh = button(this, "cmdRefresh", "Refresh Calculation", "Click me to refresh calculations");
    cmdDelete = button(this, "cmdDelete", "&Delete");
    cmdClose = button(this, "cmdClose", "&Close");
    cmdNext = button(this, "cmdNext", "&Next >>");
    cmdRefresh2 = button(page2Inner, "cmdRefresh2", "Refresh Calculation", "Click me to refresh calculations");
    cmdNext2 = button(page2Inner, "cmdNext2", "&Next >>");
    cmdBack = button(page2Inner, "cmdBack", "<< &Back");
    cmdAccept = button(page3Inner, "cmdAccept", "&Accept");
    cmdBack2 = button(page3Inner, "cmdBack2", "<< &Back");

    splitColumn->addStretch();
    auto* page1Buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdProcess, cmdRefresh, cmdDelete, cmdClose, cmdNext})
        page1Buttons->addWidget(b);
    page1Buttons->addStretch();
    // The frames of pages 2 and 3 are left out of this layout on purpose: they must cover the
    // whole window, and resizeEvent() sizes them.
    auto* page1 = new QHBoxLayout(this);
    page1->addLayout(page1Grid, 1);
    page1->addLayout(splitColumn);
    page1->addLayout(page1Buttons);
    auto* page2Buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdRefresh2, cmdNext2, cmdBack})
        page2Buttons->addWidget(b);
    page2Buttons->addStretch();
    // rows[1] is the last row used, so the span of rows[1] + 1 runs from row 0 down to it. Column
    // 5 lies to the right of the columns given to captions and values.
    page2Grid->addLayout(page2Buttons, 0, 5, rows[1] + 1, 1);
    auto* page3Layout = new QVBoxLayout(page3Inner);
    page3Layout->addLayout(page3Grid);
    auto* page3Buttons = new QHBoxLayout;
    page3Buttons->addWidget(cmdAccept);
    page3Buttons->addWidget(cmdBack2);
    page3Buttons->addStretch();
    page3Layout->addLayout(page3Buttons);
    page3Layout->addStretch();

    // clang-format off
    txtPaycode = box("txtPaycode");
    txtCompName = box("txtCompName");
    txtAddress1 = box("txtAddress1");
    txtAddress2 = box("txtAddress2");
    txtEmpName = box("txtEmpName");
    txtDesignation = box("txtDesignation");
    txtPan = box("txtPan");
    txtTan = box("txtTan");
    txtTDS = box("txtTDS");
    txtPanEmp = box("txtPanEmp");
    txtAssessYear1 = box("txtAssessYear1");
    txtAssessYear2 = box("txtAssessYear2");
    txtGross = box("txtGross");
    txtConveyance = box("txtConveyance");
    txtHRA = box("txtHRA");
    txtHraActPayed = box("txtHraActPayed");
    txtSum1 = box("txtSum1");
    txtSum2 = box("txtSum2");
    txtStandardDed = box("txtStandardDed");
    txtEnterAll = box("txtEnterAll");
    txtProfTax = box("txtProfTax");
    txtSum3 = box("txtSum3");
    txtSum4 = box("txtSum4");
    txtIncOther = box("txtIncOther");
    txtGrossTotalInc = box("txtGrossTotalInc");
    txtBasicB = box("txtBasicB");
    txtHraB = box("txtHraB");
    txtConveyanceB = box("txtConveyanceB");
    txtLeaveSalaryB = box("txtLeaveSalaryB");
    txtBonusB = box("txtBonusB");
    txtOthersB = box("txtOthersB");
    txtGrossTotalIncB = box("txtGrossTotalIncB");
    txtMediclaim = box("txtMediclaim");
    txtMediclaimQ = box("txtMediclaimQ");
    txtMediclaimD = box("txtMediclaimD");
    txtDonation = box("txtDonation");
    txtDonationQ = box("txtDonationQ");
    txtDonationD = box("txtDonationD");
    txtIntHousing = box("txtIntHousing");
    txtIntHousingQ = box("txtIntHousingQ");
    txtIntHousingD = box("txtIntHousingD");
    txt9DMatter = box("txt9DMatter");
    txt9DValue = box("txt9DValue");
    txt9DValueQ = box("txt9DValueQ");
    txt9DValueD = box("txt9DValueD");
    txtTutionFees = box("txtTutionFees");
    txtQuTutionFees = box("txtQuTutionFees");
    txtDeductedTutionFee = box("txtDeductedTutionFee");
    txtGrPensionPlan = box("txtGrPensionPlan");
    txtQuPensionPlan = box("txtQuPensionPlan");
    txtDedPensionPlan = box("txtDedPensionPlan");
    txtTotalDeductable = box("txtTotalDeductable");
    txtMaxDeduction = box("txtMaxDeduction");
    txtSum5 = box("txtSum5");
    txtTotalIncome = box("txtTotalIncome");
    txtTotalTax = box("txtTotalTax");
    txtPf = box("txtPf");
    txtPfQ = box("txtPfQ");
    txtLIC = box("txtLIC");
    txtLICQ = box("txtLICQ");
    txtNSC = box("txtNSC");
    txtNSCQ = box("txtNSCQ");
    txtIntNSC = box("txtIntNSC");
    txtIntNSCQ = box("txtIntNSCQ");
    txtPrincipalAmtHousing = box("txtPrincipalAmtHousing");
    txtPrincipalAmtHousingQ = box("txtPrincipalAmtHousingQ");
    txtEduAllowance = box("txtEduAllowance");
    txtEduAllowanceQ = box("txtEduAllowanceQ");
    txtInvInBonds = box("txtInvInBonds");
    txtInvInBondsQ = box("txtInvInBondsQ");
    txt13GMatter = box("txt13GMatter");
    txt13GValue = box("txt13GValue");
    txt13GValueQ = box("txt13GValueQ");
    txtSum6 = box("txtSum6");
    txtSum6Q = box("txtSum6Q");
    txtSum6Final = box("txtSum6Final");
    txt88AMatterA = box("txt88AMatterA");
    txt88AValueA = box("txt88AValueA");
    txt88AValueAQ = box("txt88AValueAQ");
    txt88AMatterB = box("txt88AMatterB");
    txt88AValueB = box("txt88AValueB");
    txt88AValueBQ = box("txt88AValueBQ");
    txtSum7 = box("txtSum7");
    txtSum7Q = box("txtSum7Q");
    txtWomenTax = box("txtWomenTax");
    txtWomenTaxQ = box("txtWomenTaxQ");
    txtSec89 = box("txtSec89");
    txtSum8 = box("txtSum8");
    txtSum9 = box("txtSum9");
    txtSurcharge = box("txtSurcharge");
    txtserviceTax = box("txtserviceTax");
    txtEducationTax = box("txtEducationTax");
    txtSum10 = box("txtSum10");
    txtTaxDeducted = box("txtTaxDeducted");
    txtlessunder16b = box("txtlessunder16b");
    txtSum11 = box("txtSum11");
    // clang-format on

    // The boxes filled from the masters show the longest name, address line
    // and number their columns hold.
    ui::widenFor(txtPaycode, "tblEmployee", "PAYCODE");
    ui::widenFor(txtCompName, "tblCompany", "COMPANYNAME");
    ui::widenFor(txtAddress1, kAddressLineChars);
    ui::widenFor(txtAddress2, kAddressLineChars);
    ui::widenFor(txtEmpName, "tblEmployee", "EMPNAME");
    ui::widenFor(txtDesignation, "tblGrade", "GradeNAME");
    ui::widenFor(txtPan, "tblCompany", "PANNUM");
    ui::widenFor(txtTan, "tblCompany", "TANNUMBER");
    ui::widenFor(txtTDS, "tblCompany", "TDSCIRCLE");
    ui::widenFor(txtPanEmp, "pay_master", "VPAN_NO");
    // The filter is what gives the buttons their hover colour. It is installed from buttons(), the
    // same list ResetColor16() goes through, so whatever can be lit can also be put back.
    for (QPushButton* b : buttons())
        b->installEventFilter(this);
    ResetColor16();

    connect(cmdProcess, &QPushButton::clicked, this, &Form16Window::cmdProcess_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &Form16Window::cmdRefresh_Click);
    connect(cmdRefresh2, &QPushButton::clicked, this, &Form16Window::cmdRefresh_Click);
    connect(cmdNext, &QPushButton::clicked, this, &Form16Window::cmdNext_Click);
    connect(cmdBack, &QPushButton::clicked, this, &Form16Window::cmdBack_Click);
    connect(cmdNext2, &QPushButton::clicked, this, &Form16Window::cmdNext2_Click);
    connect(cmdBack2, &QPushButton::clicked, this, &Form16Window::cmdBack2_Click);
    connect(cmdAccept, &QPushButton::clicked, this, &Form16Window::cmdAccept_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &Form16Window::cmdDelete_Click);
    connect(cmdClose, &QPushButton::clicked, this, &Form16Window::cmdClose_Click);
    // A new start date may come back from the sheet under the name dtpDateFrom. showBox() then
    // moves the other picker, whose own signal hands the end date to the sheet through the next
    // connection.
    connect(dtpDateFrom, &QDateEdit::dateChanged, this, [this](const QDate& d) { sheet_->setDateFrom(d); });
    connect(dtpDateTo, &QDateEdit::dateChanged, this, [this](const QDate& d) { sheet_->setDateTo(d); });

    sheet_->changed = [this](const QString& name) { showBox(name); };
    // Line 15 reads the band of the employee's sex as the operator types; an
    // employee outside the login lends the worksheet nothing of his.
    sheet_->bandOf = [this](const QString& paycode) -> std::optional<TaxBand> {
        if (!shell::paycodeWithinLogin(paycode, txtPaycode, shell::RefusedPaycode::Quiet))
            return std::nullopt;
        return taxBandOf(shell::gcnPayroll(), paycode);
    };
}

// The sheet outlives this body and the boxes outlive the sheet's pointer to them, so the callback
// into the window is cut first and nothing can call showBox() on a half-destroyed object.
Form16Window::~Form16Window()
{
    sheet_->changed = nullptr;
}

// Any button that should change colour under the pointer has to be listed here, since both the
// event filter and the colour reset are driven from this list. The order does not matter.
std::vector<QPushButton*> Form16Window::buttons() const
{
    return {cmdProcess, cmdClose, cmdDelete, cmdNext, cmdRefresh, cmdNext2, cmdBack, cmdBack2, cmdAccept, cmdRefresh2};
}

// Receives the name of a changed value and copies text and enabled state from the sheet to its
// box. The name dtpDateFrom is a special case: it brings the end-of-period picker into line. Names
// with no box in this window are passed over.
void Form16Window::showBox(const QString& name)
{
    if (name == u"dtpDateFrom") {
        dtpDateTo->setDate(sheet_->dateTo());
        return;
    }
    QLineEdit* b = boxes_.value(name);
    if (!b)
        return;
    // setText() moves the cursor to the end, so a box that already shows the sheet's text is left
    // alone. Someone typing in the middle of a number keeps their place.
    if (b->text() != sheet_->text(name))
        b->setText(sheet_->text(name));
    // A box greyed by the table stays disabled even when the sheet calls it enabled; for the
    // others the sheet decides.
    bool greyed = false;
    for (const BoxDef& def : form16Boxes())
        if (name == QLatin1String(def.name))
            greyed = def.kind == BoxKind::Greyed;
    b->setEnabled(!greyed && sheet_->enabled(name));
}

// Prepares the window before it is shown. False means the constants could not be read and the
// error has been shown; the caller must then discard the window.
bool Form16Window::Form_Load()
{
    move(0, 0);
    resize(kWidth, kHeight);
    selColor16 = kHoverColor;
    // The frames are children of the window and would appear with it, covering page 1, unless they
    // are hidden here.
    showPage(1);
    // There is nothing to delete until cmdProcess_Click() finds a stored record and turns the
    // button on.
    cmdDelete->setEnabled(false);
    try {
        // When no constants come back, the sheet keeps those it was made with.
        if (auto c = loadForm16Constants(shell::gcnPayroll()))
            sheet_->constants = *c;
    } catch (const db::Error& e) {
        shell::showError(e.text());
        return false;
    }
    const QDate today = QDate::currentDate();
    dtpDateFrom->setDate(QDate(today.year(), 4, 1));
    // setDate() signals only when the date really changes, so the sheet is told outright as well.
    sheet_->setDateFrom(dtpDateFrom->date());
    return true;
}

// Stretches both frames over the full client area, hidden or not, so a page has the right size the
// moment it is shown.
void Form16Window::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fraPage2->setGeometry(rect());
    fraPage3->setGeometry(rect());
}

void Form16Window::mouseMoveEvent(QMouseEvent* event)
{
    ResetColor16();
    QDialog::mouseMoveEvent(event);
}

// Asks isHidden() and not isVisible(), because isVisible() stays false until the window itself is
// on screen. The answer is therefore right straight after Form_Load() too.
int Form16Window::page() const
{
    if (!fraPage2->isHidden())
        return 2;
    if (!fraPage3->isHidden())
        return 3;
    return 1;
}

// Page 1 has no frame, so hiding both frames uncovers it. A shown frame is raised because it
// shares its area with the widgets of page 1 and the other frame, and would otherwise depend on
// the stacking order.
void Form16Window::showPage(int page)
{
    fraPage2->setVisible(page == 2);
    fraPage3->setVisible(page == 3);
    if (page > 1)
        (page == 2 ? fraPage2 : fraPage3)->raise();
    setWindowTitle(QStringLiteral("Form 16 (Page %1 of 3)").arg(page));
}

// Shows page 3 as the frames have it, the caption as it was.
void Form16Window::ShowPage3()
{
    fraPage2->setVisible(false);
    fraPage3->setVisible(true);
    fraPage3->raise();
}

// Checks the paycode as the sheet holds it. The handlers that read or write an employee's data
// call this first and stop when it refuses.
bool Form16Window::paycodeWithinLogin()
{
    return shell::paycodeWithinLogin(sheet_->text("txtPaycode"), txtPaycode, shell::RefusedPaycode::Kept);
}

// A failed read of the slabs leaves the worksheet as it stands.
void Form16Window::recalculate()
{
    try {
        recalculateForm16(shell::gcnPayroll(), *sheet_);
    } catch (const db::Error& e) {
        shell::showError(e.text());
    }
}

// Checks the login, has processForm16() fill the sheet, and sets the Delete button by the outcome.
// A database error returns before the outcome is looked at, so the button then keeps its state.
void Form16Window::cmdProcess_Click()
{
    // One message is enough for one fault, however often it is reported during the run. The key
    // joins formula code and error number, so code HRA with error 11 gives "HRA11". The set lives
    // for a single click, and the next click shows the fault again.
    QSet<QString> faultsShown;
    auto fault = [&faultsShown](const payrun::SalaryFormulaError& e) {
        const QString key = e.formulaCode() + QString::number(e.number());
        if (faultsShown.contains(key))
            return;
        faultsShown.insert(key);
        ui::msgBox(e.boxText(), ui::Buttons::Ok, ui::Icon::Critical);
    };
    if (!paycodeWithinLogin())
        return;
    ProcessOutcome outcome;
    try {
        outcome = processForm16(shell::gcnPayroll(), *sheet_, payrun::PayBook::current(), fault);
    } catch (const db::Error& e) {
        shell::showError(e.text());
        return;
    }
    switch (outcome) {
        case ProcessOutcome::Stored:
            // A stored record was found, which gives the Delete button something to act on; the
            // other two outcomes turn it off.
            cmdDelete->setEnabled(true);
            ui::msgBox(kShowingStored, ui::Buttons::Ok, ui::Icon::Information);
            break;
        case ProcessOutcome::Built:
            cmdDelete->setEnabled(false);
            break;
        case ProcessOutcome::UnknownPaycode:
            cmdDelete->setEnabled(false);
            ui::msgBox(kUnknownPaycode, ui::Buttons::Ok, ui::Icon::Information, kUnknownPaycodeTitle);
            txtPaycode->setFocus();
            break;
    }
}

void Form16Window::cmdRefresh_Click()
{
    if (paycodeWithinLogin())
        recalculate();
}

// Moves to page 2 once three checks pass in turn: a paycode is entered, the query has been
// processed, and the paycode is within the login. The cheap checks on the sheet come first.
void Form16Window::cmdNext_Click()
{
    if (sheet_->text("txtPaycode").trimmed().isEmpty()) {
        ui::msgBox(kNoPaycodeForNext, ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    // A gross of zero is taken to mean that the query has not been processed yet.
    if (sheet_->number("txtGross") == 0) {
        ui::msgBox(kProcessFirst, ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    if (!paycodeWithinLogin())
        return;
    // The page changes before the figures are worked out, so if the slabs cannot be read the error
    // appears over page 2 with the earlier figures still in it.
    showPage(2);
    recalculate();
}

void Form16Window::cmdBack_Click()
{
    showPage(1);
}

void Form16Window::cmdNext2_Click()
{
    showPage(3);
}

void Form16Window::cmdBack2_Click()
{
    showPage(2);
}

// Stores the worksheet and, once that has succeeded, empties it and returns to page 1. With no
// paycode to store under, or after a database error, it returns early and page 3 keeps what was
// entered.
void Form16Window::cmdAccept_Click()
{
    if (!paycodeWithinLogin())
        return;
    try {
        if (!storeForm16(shell::gcnPayroll(), *sheet_)) {
            ui::msgBox(kNoPaycodeToStore, ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
            return;
        }
    } catch (const db::Error& e) {
        shell::showError(e.text());  // the worksheet stays as typed
        return;
    }
    sheet_->clear();
    showPage(1);
}

void Form16Window::cmdDelete_Click()
{
    if (!paycodeWithinLogin())
        return;
    const ui::Message question{kDeleteQuestion,       QString(), ui::Buttons::YesNo,
                               ui::Icon::Information, false,     ui::Answer::No};
    if (ui::show(question) == ui::Answer::Yes) {
        try {
            // A failure here returns before the worksheet is cleared, so the record stays on
            // screen and the button stays on for another try.
            deleteForm16(shell::gcnPayroll(), *sheet_);
        } catch (const db::Error& e) {
            shell::showError(e.text());
            return;
        }
    }
    sheet_->clear();
    cmdDelete->setEnabled(false);
}

void Form16Window::cmdClose_Click()
{
    close();
}

// Runs on mouse moves, so it repaints only the buttons whose colour differs and spares the rest a
// palette change.
void Form16Window::ResetColor16()
{
    for (QPushButton* b : buttons())
        if (b->palette().color(QPalette::Button) != kPlainColor)
            paint(b, kPlainColor);
}

// Says whether a key may reach an amount box; eventFilter() swallows it on false. Keys that
// produce no text pass, as do the digits. A point passes once: with "12.5" in the box a second one
// is refused.
bool Form16Window::amountKey(QLineEdit* box, QKeyEvent* key) const
{
    const QString t = key->text();
    if (t.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Escape)
        return true;
    if (t.size() != 1)
        return false;
    if (t[0] >= u'0' && t[0] <= u'9')
        return true;
    return t[0] == u'.' && !box->text().contains(u'.');
}

// Rewrites the text of an amount box when the focus leaves it, not during typing, where it would
// disturb the entry. The result goes in through sheet_->set() and so takes the same path as typed
// text, coming back to the box through showBox().
void Form16Window::leaving(const QString& name)
{
    const bool proposed = sheet_->proposed();
    if (kByValue.contains(name) || (proposed && kByValueProposed.contains(name)))
        sheet_->set(name, amountText(sheet_->number(name)));
    else if (proposed && kAsTypedProposed.contains(name))
        sheet_->set(name, asTypedAmount(sheet_->text(name)));
}

// Serves three kinds of watched object: buttons for the hover colour, the two frames for taking it
// off again, and boxes for key checks and the rewriting on leaving. Returning true swallows the
// event; the rest goes on to QDialog.
bool Form16Window::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* b = qobject_cast<QPushButton*>(watched)) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
            // Clearing first leaves one button lit when the pointer passes straight from one
            // button to the next.
            ResetColor16();
            paint(b, selColor16);
        }
        return QDialog::eventFilter(watched, event);
    }
    if ((watched == fraPage2 || watched == fraPage3) && event->type() == QEvent::MouseMove)
        ResetColor16();
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        const QString name = names_.value(box);
        if (event->type() == QEvent::KeyPress) {
            bool amount = false;
            for (const BoxDef& def : form16Boxes())
                if (name == QLatin1String(def.name))
                    amount = def.kind == BoxKind::Amount;
            if (amount && !amountKey(box, static_cast<QKeyEvent*>(event)))
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            leaving(name);
        }
    }
    return QDialog::eventFilter(watched, event);
}

frmForm16::frmForm16(QWidget* parent) : Form16Window(Form16Kind::Proposed, parent) {}

frmForm16Final::frmForm16Final(QWidget* parent) : Form16Window(Form16Kind::Final, parent) {}

namespace {

// Makes a worksheet window of the given class and shows it modally once it has loaded.
template <typename W>
void openWorksheet()
{
    auto* w = new W(shell::frmMdiMain::instance());
    if (!w->Form_Load()) {
        // The window was never shown or closed, so delete-on-close will not free it and it has to
        // be deleted by hand.
        delete w;
        return;
    }
    ui::showModal(w);
}

}  // namespace

void openForm16()
{
    openWorksheet<frmForm16>();
}

void openForm16Final()
{
    openWorksheet<frmForm16Final>();
}

}  // namespace incometax
