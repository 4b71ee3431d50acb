/*
 * Builds the payroll setup window, fills it from the stored setup and writes the operator's
 * changes back. openPayrollSetup() creates the window and runs Form_Load() before showing it;
 * Form_Load() reads the formula codes, then the setup, then the leave types, and passes the setup
 * to fill(). On Apply, controlValues() gathers the controls into one PayrollSetup, which is
 * checked and then written. Plain boxes travel through setupBinding(); option pairs, bonus months,
 * tick groups and the leave list are moved by hand, so a new control of those kinds needs a line
 * in both fill() and controlValues(). valuesRead_ joins the two halves: the outcome of the reads
 * decides whether Apply may go on.
 */
#include "paysetup/frm_setup.h"

#include "paysetup/formula_language.h"
#include "paysetup/hand_over.h"
#include "platform/ui/messages.h"
#include "platform/ui/named.h"
#include "platform/ui/number_box.h"
#include "platform/ui/window_host.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/helpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace paysetup {

namespace {

using ui::named;

// Typing limits and number formats come from the binding table.
QLineEdit* textBox(QWidget* parent, const QString& name)
{
    // The name matters beyond display: focusControl() finds a refused control by it through
    // findChild(), so it must be unique within the window.
    return named(new QLineEdit(parent), name);
}

// Returned as a plain QLineEdit, so the rest of the window treats number and text boxes alike; the
// number handling stays inside ui::NumberBox.
QLineEdit* numberBox(QWidget* parent, const QString& name)
{
    return named(new ui::NumberBox(parent), name);
}

// The caption may be left out where a grid heading already says what the box means, as in the
// Round columns of the first tab.
QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption = QString())
{
    return named(new QCheckBox(caption, parent), name);
}

QComboBox* formulaList(QWidget* parent, const QString& name)
{
    auto* c = named(new QComboBox(parent), name);
    // Not editable, so the operator can pick only a code that Form_Load() put in the list, or the
    // "None" entry.
    c->setEditable(false);
    return c;
}

// Shows only the month, though the control holds a whole date. It starts on today's date, and
// fill() and controlValues() use just the month number of it.
QDateEdit* monthPicker(QWidget* parent, const QString& name)
{
    auto* d = named(new QDateEdit(QDate::currentDate(), parent), name);
    d->setDisplayFormat(QStringLiteral("MMM"));
    return d;
}

// Turns a zero-based index into a two-digit, one-based caption: 0 gives "Earning 01" and 9 gives
// "Earning 10".
QString earningCaption(int i)
{
    return QStringLiteral("Earning %1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

// Adds a caption and its control (and an optional second control) as one row.
void addRow(QGridLayout* grid, const QString& caption, QWidget* control, QWidget* second = nullptr)
{
    // rowCount() is read once, before the label goes in, because adding the label makes the grid
    // grow and would put the control one row lower. An empty QGridLayout already counts one row,
    // so the first caption lands in row 1.
    const int row = grid->rowCount();
    // A grid not yet placed in a widget, such as pfFields or esiFields while it is being filled,
    // has no parent widget. Its labels then start without a parent and get one when the grid is
    // added to the tab's layout.
    grid->addWidget(new QLabel(caption, grid->parentWidget()), row, 0);
    grid->addWidget(control, row, 1);
    if (second)
        grid->addWidget(second, row, 2);
}

// Lays check boxes out in columns of `rows`, top to bottom, then left to right.
void addInColumns(QGridLayout* grid, std::initializer_list<QCheckBox*> boxes, int rows)
{
    int k = 0;
    for (QCheckBox* c : boxes) {
        // The remainder gives the row and the quotient the column. With five rows, the eighth box
        // (k = 7) goes to row 2, column 1. `rows` must not be zero.
        grid->addWidget(c, k % rows, k / rows);
        ++k;
    }
}

// Copies stored flags to check boxes by position alone. The order in which a ...RelTicks() method
// lists its boxes therefore decides which flag each box shows; N being shared makes a difference
// in length a compile error.
template <std::size_t N>
void tick(const std::array<QCheckBox*, N>& boxes, const std::array<bool, N>& ticks)
{
    for (std::size_t i = 0; i < N; ++i)
        boxes[i]->setChecked(ticks[i]);
}

// The reverse of tick(): slot i of the result is box i. As both directions use the same
// ...RelTicks() list, a flag that is loaded and saved untouched returns to its own slot.
template <std::size_t N>
std::array<bool, N> ticked(const std::array<QCheckBox*, N>& boxes)
{
    std::array<bool, N> t{};
    for (std::size_t i = 0; i < N; ++i)
        t[i] = boxes[i]->isChecked();
    return t;
}

// With no stored value neither button is touched. Only the chosen button is checked, since the
// exclusive group clears the other. setChecked() does not emit clicked(), so the click handlers do
// not run from here and fill() has to call them itself.
void selectOption(QRadioButton* yes, QRadioButton* no, const std::optional<bool>& value)
{
    if (!value)
        return;
    (*value ? yes : no)->setChecked(true);
}

}  // namespace

frmSetup::frmSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Payroll Setup"));
    // Closing the window destroys it and the controls it owns, so it must be created with new, and
    // a pointer to it is not to be used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);

    lblTitle = named(new QLabel(QStringLiteral("Payroll Setup"), this), QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    lblTitle->setFont(titleFont);
    cmdSave = named(new QPushButton(QStringLiteral("&Apply"), this), QStringLiteral("cmdSave"));
    cmdCancel = named(new QPushButton(QStringLiteral("&Close"), this), QStringLiteral("cmdCancel"));
    // In a QDialog push buttons are auto-default unless told otherwise, and Enter in a text box
    // would then press one of them. Switching it off on both keeps Enter from applying or closing
    // the setup halfway through typing.
    cmdSave->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    SSTab1 = named(new QTabWidget(this), QStringLiteral("SSTab1"));

    // --- Gen Setup ---------------------------------------------------------
    auto* gen = new QWidget(SSTab1);
    auto* genLayout = new QGridLayout(gen);
    auto* earnings = named(new QGroupBox(QStringLiteral("Earnings"), gen), QStringLiteral("fraEarnings"));
    auto* deductions = named(new QGroupBox(QStringLiteral("Deductions"), gen), QStringLiteral("fraDeductions"));
    // Puts the four headings into row 0 from column 1 on. Column 0 is left free for the row
    // numbers, and the entry rows below begin at row 1.
    auto headGrid = [](QGroupBox* box) {
        auto* grid = new QGridLayout(box);
        int column = 1;
        for (const char* caption : {"Description", "Rate / Amt", "Formula", "Round"})
            grid->addWidget(new QLabel(QString::fromLatin1(caption), box), 0, column++);
        return grid;
    };
    QGridLayout* earnGrid = headGrid(earnings);
    QGridLayout* dedGrid = headGrid(deductions);
    // Arrays count from 0 while control names and grid rows count from 1: i = 0 makes txtErn1 in
    // grid row 1, and i = 9 makes txtErn10 in row 10. The names must keep this numbering, since
    // controls are looked up by name.
    for (int i = 0; i < 10; ++i) {
        const int n = i + 1;
        txtErn[i] = textBox(earnings, QStringLiteral("txtErn%1").arg(n));
        txtErnRate[i] = numberBox(earnings, QStringLiteral("txtErnRate%1").arg(n));
        txtErnFormula[i] = formulaList(earnings, QStringLiteral("txtErnFormula%1").arg(n));
        chkrndEarn[i] = checkBox(earnings, QStringLiteral("chkrndEarn%1").arg(n));
        earnGrid->addWidget(new QLabel(QString::number(n), earnings), n, 0);
        earnGrid->addWidget(txtErn[i], n, 1);
        earnGrid->addWidget(txtErnRate[i], n, 2);
        earnGrid->addWidget(txtErnFormula[i], n, 3);
        earnGrid->addWidget(chkrndEarn[i], n, 4);

        txtded[i] = textBox(deductions, QStringLiteral("txtded%1").arg(n));
        // The two sides differ in the letter case of their names: txtded and txtdedformula, but
        // txtDedRate and chkrndDed. Object names are compared case-sensitively, so the spelling
        // must be kept exactly.
        txtDedRate[i] = numberBox(deductions, QStringLiteral("txtDedRate%1").arg(n));
        txtdedformula[i] = formulaList(deductions, QStringLiteral("txtdedformula%1").arg(n));
        chkrndDed[i] = checkBox(deductions, QStringLiteral("chkrndDed%1").arg(n));
        dedGrid->addWidget(new QLabel(QString::number(n), deductions), n, 0);
        dedGrid->addWidget(txtded[i], n, 1);
        dedGrid->addWidget(txtDedRate[i], n, 2);
        dedGrid->addWidget(txtdedformula[i], n, 3);
        dedGrid->addWidget(chkrndDed[i], n, 4);
    }
    // TDS is set per employee in the pay master: the row is kept, never shown.
    fraTDS = named(new QWidget(deductions), QStringLiteral("fraTDS"));
    auto* tdsRow = new QHBoxLayout(fraTDS);
    tdsRow->setContentsMargins(0, 0, 0, 0);
    txtTDS = numberBox(fraTDS, QStringLiteral("txtTDS"));
    cboTDS = formulaList(fraTDS, QStringLiteral("cboTDS"));
    chkrndTDS = checkBox(fraTDS, QStringLiteral("chkrndTDS"));
    tdsRow->addWidget(new QLabel(QStringLiteral("TDS :"), fraTDS));
    tdsRow->addWidget(txtTDS);
    tdsRow->addWidget(cboTDS);
    tdsRow->addWidget(chkrndTDS);
    // Row 11 follows heading row 0 and deduction rows 1 to 10, and the span of five covers the
    // number column and the four entry columns.
    dedGrid->addWidget(fraTDS, 11, 0, 1, 5);
    // Hides the container, not its controls one by one. They still exist, and cboTDS is still
    // filled with codes as one of formulaLists().
    fraTDS->setVisible(false);

    auto* rounding = named(new QGroupBox(gen), QStringLiteral("fraRounding"));
    auto* roundingLayout = new QHBoxLayout(rounding);
    chkrndBasic = checkBox(rounding, QStringLiteral("chkrndBasic"), QStringLiteral("Basic Round"));
    chkrndHra = checkBox(rounding, QStringLiteral("chkrndHra"), QStringLiteral("Hra Round"));
    chkrndDA = checkBox(rounding, QStringLiteral("chkrndDA"), QStringLiteral("DA Round"));
    chkrndConv = checkBox(rounding, QStringLiteral("chkrndConv"), QStringLiteral("Conveyance Round"));
    chkrndMedical = checkBox(rounding, QStringLiteral("chkrndMedical"), QStringLiteral("Medical  Round"));
    chkrndOTAMT = checkBox(rounding, QStringLiteral("chkrndOTAMT"), QStringLiteral("OT Amount  Round"));
    for (QCheckBox* c : {chkrndBasic, chkrndHra, chkrndDA, chkrndConv, chkrndMedical, chkrndOTAMT})
        roundingLayout->addWidget(c);
    auto* maxDays = new QHBoxLayout;
    txtMaxDaysforFullCalculation = textBox(gen, QStringLiteral("txtMaxDaysforFullCalculation"));
    maxDays->addWidget(new QLabel(QStringLiteral("Max Absent Days for Full Days Calculation"), gen));
    maxDays->addWidget(txtMaxDaysforFullCalculation);
    maxDays->addStretch();
    genLayout->addWidget(earnings, 0, 0);
    genLayout->addWidget(deductions, 0, 1);
    // Spans both columns, so the rounding switches and the line below them run under the earnings
    // and the deductions together.
    genLayout->addWidget(rounding, 1, 0, 1, 2);
    genLayout->addLayout(maxDays, 2, 0, 1, 2);
    SSTab1->addTab(gen, QStringLiteral("Gen Setup"));

    // --- PF Setup ----------------------------------------------------------
    auto* pfTab = new QWidget(SSTab1);
    auto* pfLayout = new QHBoxLayout(pfTab);
    auto* pfFields = new QGridLayout;
    auto* pfPage = pfTab;
    mskPFLimit = numberBox(pfPage, QStringLiteral("mskPFLimit"));
    chkPfFixed = checkBox(pfPage, QStringLiteral("chkPfFixed"), QStringLiteral("Fixed"));
    mskPFDed = numberBox(pfPage, QStringLiteral("mskPFDed"));
    mskEPFLimit = numberBox(pfPage, QStringLiteral("mskEPFLimit"));
    chkEPfFixed = checkBox(pfPage, QStringLiteral("chkEPfFixed"), QStringLiteral("Fixed"));
    mskEPFDed = numberBox(pfPage, QStringLiteral("mskEPFDed"));
    mskFPFLimit = numberBox(pfPage, QStringLiteral("mskFPFLimit"));
    chkFPfFixed = checkBox(pfPage, QStringLiteral("chkFPfFixed"), QStringLiteral("Fixed"));
    mskFPFDed = numberBox(pfPage, QStringLiteral("mskFPFDed"));
    mskPFDedE = numberBox(pfPage, QStringLiteral("mskPFDedE"));
    mskVPFDed = numberBox(pfPage, QStringLiteral("mskVPFDed"));
    mskPFRound = numberBox(pfPage, QStringLiteral("mskPFRound"));
    mskPFac02 = numberBox(pfPage, QStringLiteral("mskPFac02"));
    mskPFac21 = numberBox(pfPage, QStringLiteral("mskPFac21"));
    mskPFac22 = numberBox(pfPage, QStringLiteral("mskPFac22"));
    ChkEPF58 =
        checkBox(pfPage, QStringLiteral("ChkEPF58"), QStringLiteral("If More then 58 years the FPF Will Not Deduct"));
    chklvPF = checkBox(pfPage, QStringLiteral("chklvPF"), QStringLiteral("PF Allowed on Leave Incash"));
    addRow(pfFields, QStringLiteral("Limit of Employee's PF Deduction"), mskPFLimit, chkPfFixed);
    addRow(pfFields, QStringLiteral("Employer's PF Deduction"), mskPFDed);
    addRow(pfFields, QStringLiteral("Limit of EPF Deduction"), mskEPFLimit, chkEPfFixed);
    addRow(pfFields, QStringLiteral("Employer's EPF Deduction"), mskEPFDed);
    addRow(pfFields, QStringLiteral("Limit of FPF Deduction"), mskFPFLimit, chkFPfFixed);
    addRow(pfFields, QStringLiteral("Employer's FPF Deduction"), mskFPFDed);
    addRow(pfFields, QStringLiteral("Employees PF Deduction"), mskPFDedE);
    addRow(pfFields, QStringLiteral("Employees VPF Deduction"), mskVPFDed);
    addRow(pfFields, QStringLiteral("Rounding with Decimal Place of"), mskPFRound);
    addRow(pfFields, QStringLiteral("PF A/C 02"), mskPFac02);
    addRow(pfFields, QStringLiteral("PF A/C 21"), mskPFac21);
    addRow(pfFields, QStringLiteral("PF A/C 22"), mskPFac22);
    pfFields->addWidget(ChkEPF58, pfFields->rowCount(), 0, 1, 3);
    pfFields->addWidget(chklvPF, pfFields->rowCount(), 0, 1, 3);
    // Setting a stretch on the row after the last one creates an empty row that takes up the spare
    // height, so the fields stay together at the top of the tab.
    pfFields->setRowStretch(pfFields->rowCount(), 1);

    auto* pfOn =
        named(new QGroupBox(QStringLiteral("Amount on Which PF will Deducted"), pfTab), QStringLiteral("fraPFRel"));
    auto* pfOnLayout = new QGridLayout(pfOn);
    chkPFBasic = checkBox(pfOn, QStringLiteral("chkPFBasic"), QStringLiteral("Basic"));
    chkPFHra = checkBox(pfOn, QStringLiteral("chkPFHra"), QStringLiteral("HRA"));
    chkPFDa = checkBox(pfOn, QStringLiteral("chkPFDa"), QStringLiteral("Special Allowance"));
    chkPFConv = checkBox(pfOn, QStringLiteral("chkPFConv"), QStringLiteral("Conveyance"));
    chkPFMedical = checkBox(pfOn, QStringLiteral("chkPFMedical"), QStringLiteral("Medical"));
    // The grid position of these boxes is for the eye only. Which stored flag a box stands for is
    // settled in pfRelTicks().
    for (int i = 0; i < 10; ++i)
        chkPFEarn[i] = checkBox(pfOn, QStringLiteral("chkPFEarn%1").arg(i + 1), earningCaption(i));
    {
        int k = 0;
        for (QCheckBox* c : {chkPFBasic, chkPFHra, chkPFDa, chkPFConv, chkPFMedical})
            pfOnLayout->addWidget(c, k++, 0);
        // The five fixed components fill column 0, and the ten earnings follow in two columns of
        // five: i = 7, Earning 08, goes to row 2, column 2.
        for (int i = 0; i < 10; ++i)
            pfOnLayout->addWidget(chkPFEarn[i], i % 5, 1 + i / 5);
    }
    pfLayout->addLayout(pfFields);
    pfLayout->addWidget(pfOn);
    SSTab1->addTab(pfTab, QStringLiteral("PF Setup"));

    // --- ESI Setup ---------------------------------------------------------
    auto* esiTab = new QWidget(SSTab1);
    auto* esiLayout = new QHBoxLayout(esiTab);
    auto* esiFields = new QGridLayout;
    mskESILimit = numberBox(esiTab, QStringLiteral("mskESILimit"));
    ChkEsiFixed = checkBox(esiTab, QStringLiteral("ChkEsiFixed"), QStringLiteral("Fixed"));
    mskESIDed = numberBox(esiTab, QStringLiteral("mskESIDed"));
    mskESIDedE = numberBox(esiTab, QStringLiteral("mskESIDedE"));
    mskESIRound = numberBox(esiTab, QStringLiteral("mskESIRound"));
    chklvESI = checkBox(esiTab, QStringLiteral("chklvESI"), QStringLiteral("ESI on Leave Incash"));
    addRow(esiFields, QStringLiteral("Limit of ESI Deduction"), mskESILimit, ChkEsiFixed);
    addRow(esiFields, QStringLiteral("Employer's ESI Deduction"), mskESIDed);
    addRow(esiFields, QStringLiteral("Employees ESI Deduction"), mskESIDedE);
    addRow(esiFields, QStringLiteral("Rounding with Decimal Place of"), mskESIRound);
    esiFields->addWidget(chklvESI, esiFields->rowCount(), 0, 1, 3);
    esiFields->setRowStretch(esiFields->rowCount(), 1);
    auto* esiOn =
        named(new QGroupBox(QStringLiteral("Amount on Which ESI will Deducted"), esiTab), QStringLiteral("fraESIRel"));
    auto* esiOnLayout = new QGridLayout(esiOn);
    chkEsiBasic = checkBox(esiOn, QStringLiteral("chkEsiBasic"), QStringLiteral("Basic"));
    chkEsiHra = checkBox(esiOn, QStringLiteral("chkEsiHra"), QStringLiteral("HRA"));
    chkEsiDA = checkBox(esiOn, QStringLiteral("chkEsiDA"), QStringLiteral("Special Allowance"));
    chkEsiConv = checkBox(esiOn, QStringLiteral("chkEsiConv"), QStringLiteral("Conveyance"));
    chkESIMedical = checkBox(esiOn, QStringLiteral("chkESIMedical"), QStringLiteral("Medical"));
    for (int i = 0; i < 10; ++i)
        chkEsiEarn[i] = checkBox(esiOn, QStringLiteral("chkEsiEarn%1").arg(i + 1), earningCaption(i));
    ChkEsiOt = checkBox(esiOn, QStringLiteral("ChkEsiOt"), QStringLiteral("OT"));
    {
        // Six boxes stand in column 0 here, with OT in row 5, one row below the last earning. On
        // screen OT thus comes before the earnings, while in esiRelTicks() it comes after them.
        int k = 0;
        for (QCheckBox* c : {chkEsiBasic, chkEsiHra, chkEsiDA, chkEsiConv, chkESIMedical, ChkEsiOt})
            esiOnLayout->addWidget(c, k++, 0);
        for (int i = 0; i < 10; ++i)
            esiOnLayout->addWidget(chkEsiEarn[i], i % 5, 1 + i / 5);
    }
    esiLayout->addLayout(esiFields);
    esiLayout->addWidget(esiOn);
    SSTab1->addTab(esiTab, QStringLiteral("ESI Setup"));

    // --- Tab 3: gratuity and bonus -----------------------------------------
    auto* tab3 = new QWidget(SSTab1);
    auto* tab3Layout = new QVBoxLayout(tab3);
    fraGratuityBonus = named(new QGroupBox(tab3), QStringLiteral("fraGratuityBonus"));
    auto* gbLayout = new QHBoxLayout(fraGratuityBonus);
    auto* gratuity = named(new QGroupBox(QStringLiteral("Gratutiy"), fraGratuityBonus), QStringLiteral("fraGratuity"));
    auto* gratuityGrid = new QGridLayout(gratuity);
    mskGradutyYear = numberBox(gratuity, QStringLiteral("mskGradutyYear"));
    txtGradutyFormula = textBox(gratuity, QStringLiteral("txtGradutyFormula"));
    addRow(gratuityGrid, QStringLiteral("Minimum Years For Gratuity"), mskGradutyYear);
    addRow(gratuityGrid, QStringLiteral("Gratuity Formula"), txtGradutyFormula);
    auto* bonus = named(new QGroupBox(QStringLiteral("Bonus"), fraGratuityBonus), QStringLiteral("fraBonus"));
    auto* bonusGrid = new QGridLayout(bonus);
    MskBonusSalaryLimit = numberBox(bonus, QStringLiteral("MskBonusSalaryLimit"));
    mskBonusWD = numberBox(bonus, QStringLiteral("mskBonusWD"));
    DtpBonusYearFrom = monthPicker(bonus, QStringLiteral("DtpBonusYearFrom"));
    DtpBonusYearTo = monthPicker(bonus, QStringLiteral("DtpBonusYearTo"));
    mskBonusWLimit = numberBox(bonus, QStringLiteral("mskBonusWLimit"));
    mskBonusLimit = numberBox(bonus, QStringLiteral("mskBonusLimit"));
    mskBonusRate = numberBox(bonus, QStringLiteral("mskBonusRate"));
    // The bonus formula is picked from the list of codes, unlike the gratuity formula, which is
    // typed as text and put into its normal form on Apply.
    TxtBonusFormula = formulaList(bonus, QStringLiteral("TxtBonusFormula"));
    ChkBonusRound = checkBox(bonus, QStringLiteral("ChkBonusRound"), QStringLiteral("Bonus Round"));
    chkBonusArrier =
        checkBox(bonus, QStringLiteral("chkBonusArrier"), QStringLiteral("Bonus Allowed on Arrier Also  "));
    addRow(bonusGrid, QStringLiteral("Bonus Basic Salary Limit"), MskBonusSalaryLimit);
    addRow(bonusGrid, QStringLiteral("Minimum Working Days for Bonus"), mskBonusWD);
    addRow(bonusGrid, QStringLiteral("Year From"), DtpBonusYearFrom);
    addRow(bonusGrid, QStringLiteral("YearTo"), DtpBonusYearTo);
    addRow(bonusGrid, QStringLiteral("Bonus Wages Limit"), mskBonusWLimit);
    addRow(bonusGrid, QStringLiteral("Bonus Amount Limit"), mskBonusLimit);
    addRow(bonusGrid, QStringLiteral("Bonus Rate"), mskBonusRate);
    addRow(bonusGrid, QStringLiteral("Bonus Formula"), TxtBonusFormula);
    bonusGrid->addWidget(ChkBonusRound, bonusGrid->rowCount(), 0, 1, 2);
    bonusGrid->addWidget(chkBonusArrier, bonusGrid->rowCount(), 0, 1, 2);
    gbLayout->addWidget(gratuity, 0, Qt::AlignTop);
    gbLayout->addWidget(bonus);
    tab3Layout->addWidget(fraGratuityBonus);
    tab3Layout->addStretch();
    SSTab1->addTab(tab3, QStringLiteral("Tab 3"));

    // --- Tab 4: switches, reimbursement, leave encashment -------------------
    auto* tab4 = new QWidget(SSTab1);
    auto* tab4Layout = new QGridLayout(tab4);
    fraGeneral = named(new QGroupBox(QStringLiteral("General"), tab4), QStringLiteral("fraGeneral"));
    auto* generalLayout = new QVBoxLayout(fraGeneral);
    chkBonus = checkBox(fraGeneral, QStringLiteral("chkBonus"), QStringLiteral("Bonus"));
    chkGraduty = checkBox(fraGeneral, QStringLiteral("chkGraduty"), QStringLiteral("Gratuity"));
    chkVPF = checkBox(fraGeneral, QStringLiteral("chkVPF"), QStringLiteral("VPF "));
    chkEsi = checkBox(fraGeneral, QStringLiteral("chkEsi"), QStringLiteral("ESI"));
    chkPF = checkBox(fraGeneral, QStringLiteral("chkPF"), QStringLiteral("PF "));
    chkProf = checkBox(fraGeneral, QStringLiteral("chkProf"), QStringLiteral("Prof. Tax"));
    for (QCheckBox* c : {chkBonus, chkGraduty, chkVPF, chkEsi, chkPF, chkProf})
        generalLayout->addWidget(c);
    generalLayout->addStretch();

    // The twelve and fifteen components stand in columns of five, as on the
    // PF and ESI tabs, so the tab stays within a laptop's screen.
    fraReimbursement =
        named(new QGroupBox(QStringLiteral("Reimbursement Allowed"), tab4), QStringLiteral("fraReimbursement"));
    auto* reimbLayout = new QGridLayout(fraReimbursement);
    chkRemConv = checkBox(fraReimbursement, QStringLiteral("chkRemConv"), QStringLiteral("Conveyance"));
    chkRemMed = checkBox(fraReimbursement, QStringLiteral("chkRemMed"), QStringLiteral("Medical"));
    for (int i = 0; i < 10; ++i)
        chkRemEarn[i] = checkBox(fraReimbursement, QStringLiteral("chkRemEarn%1").arg(i + 1), earningCaption(i));
    reimbLayout->addWidget(chkRemConv, 0, 0);
    reimbLayout->addWidget(chkRemMed, 1, 0);
    for (int i = 0; i < 10; ++i)
        reimbLayout->addWidget(chkRemEarn[i], i % 5, 1 + i / 5);

    fraLeaveEncashOn =
        named(new QGroupBox(QStringLiteral("Leave Encash On"), tab4), QStringLiteral("fraLeaveEncashOn"));
    auto* leaveOnLayout = new QGridLayout(fraLeaveEncashOn);
    chklvBasic = checkBox(fraLeaveEncashOn, QStringLiteral("chklvBasic"), QStringLiteral("Basic"));
    chklvHRA = checkBox(fraLeaveEncashOn, QStringLiteral("chklvHRA"), QStringLiteral("HRA"));
    chklvDA = checkBox(fraLeaveEncashOn, QStringLiteral("chklvDA"), QStringLiteral("DA"));
    chklvCONV = checkBox(fraLeaveEncashOn, QStringLiteral("chklvCONV"), QStringLiteral("Conveyance"));
    chklvMED = checkBox(fraLeaveEncashOn, QStringLiteral("chklvMED"), QStringLiteral("Medical"));
    for (int i = 0; i < 10; ++i)
        chklvEARN[i] = checkBox(fraLeaveEncashOn, QStringLiteral("chklvEARN%1").arg(i + 1), earningCaption(i));
    // The boxes are given in the same order as in leaveRelTicks(), so the first column holds the
    // five fixed components and the next two hold Earning 01 to 05 and 06 to 10.
    addInColumns(leaveOnLayout,
                 {chklvBasic, chklvHRA, chklvDA, chklvCONV, chklvMED, chklvEARN[0], chklvEARN[1], chklvEARN[2],
                  chklvEARN[3], chklvEARN[4], chklvEARN[5], chklvEARN[6], chklvEARN[7], chklvEARN[8], chklvEARN[9]},
                 5);

    fraLeaveType = named(new QGroupBox(QStringLiteral("Leave Type For Encash"), tab4), QStringLiteral("fraLeaveType"));
    auto* leaveTypeLayout = new QVBoxLayout(fraLeaveType);
    // Stays empty until Form_Load() adds one checkable line for each leave type.
    lstLeaveBalance = named(new QListWidget(fraLeaveType), QStringLiteral("lstLeaveBalance"));
    leaveTypeLayout->addWidget(lstLeaveBalance);

    fraLeaveEncash = named(new QGroupBox(QStringLiteral("Leave Encash"), tab4), QStringLiteral("fraLeaveEncash"));
    auto* leaveEncashLayout = new QGridLayout(fraLeaveEncash);
    OptLINoOfDays =
        named(new QRadioButton(QStringLiteral("No Of Days"), fraLeaveEncash), QStringLiteral("OptLINoOfDays"));
    OptLIMonthDays =
        named(new QRadioButton(QStringLiteral("Month Days"), fraLeaveEncash), QStringLiteral("OptLIMonthDays"));
    TxtLINoDays = textBox(fraLeaveEncash, QStringLiteral("TxtLINoDays"));
    leaveEncashLayout->addWidget(OptLINoOfDays, 0, 0);
    leaveEncashLayout->addWidget(TxtLINoDays, 0, 1);
    leaveEncashLayout->addWidget(OptLIMonthDays, 1, 0);
    leaveEncashLayout->setRowStretch(2, 1);

    // The General box spans both rows on the left; the other four boxes form a two-by-two block
    // beside it.
    tab4Layout->addWidget(fraGeneral, 0, 0, 2, 1);
    tab4Layout->addWidget(fraReimbursement, 0, 1);
    tab4Layout->addWidget(fraLeaveEncashOn, 0, 2);
    tab4Layout->addWidget(fraLeaveType, 1, 1);
    tab4Layout->addWidget(fraLeaveEncash, 1, 2);
    SSTab1->addTab(tab4, QStringLiteral("Tab 4"));

    // --- Extra Setup ---------------------------------------------------------
    auto* extra = new QWidget(SSTab1);
    auto* extraLayout = new QVBoxLayout(extra);
    auto* days = named(new QGroupBox(QStringLiteral("Days Calculation On -"), extra), QStringLiteral("fraDays"));
    auto* daysLayout = new QGridLayout(days);
    OptMonthDays = named(new QRadioButton(QStringLiteral("Month Days"), days), QStringLiteral("OptMonthDays"));
    OptNoOfDays = named(new QRadioButton(QStringLiteral("No Of Days"), days), QStringLiteral("OptNoOfDays"));
    TxtNoDays = textBox(days, QStringLiteral("TxtNoDays"));
    ChkPresent = checkBox(days, QStringLiteral("ChkPresent"), QStringLiteral("Present"));
    ChkHoliday = checkBox(days, QStringLiteral("ChkHoliday"), QStringLiteral("Holiday"));
    ChkWo = checkBox(days, QStringLiteral("ChkWo"), QStringLiteral("Weekly Off"));
    ChkLeave = checkBox(days, QStringLiteral("ChkLeave"), QStringLiteral("Leave"));
    daysLayout->addWidget(new QLabel(QStringLiteral("Salary Divided By:"), days), 0, 0);
    daysLayout->addWidget(OptMonthDays, 0, 1);
    daysLayout->addWidget(OptNoOfDays, 0, 2);
    daysLayout->addWidget(TxtNoDays, 0, 3);
    daysLayout->addWidget(new QLabel(QStringLiteral("Salary Calculated On:"), days), 1, 0);
    daysLayout->addWidget(ChkPresent, 1, 1);
    daysLayout->addWidget(ChkHoliday, 1, 2);
    daysLayout->addWidget(ChkWo, 1, 3);
    daysLayout->addWidget(ChkLeave, 1, 4);
    auto* remarks = named(new QGroupBox(QStringLiteral("Remark To be print on Salary Slip - "), extra),
                          QStringLiteral("fraRemarks"));
    auto* remarksGrid = new QGridLayout(remarks);
    for (int i = 0; i < 5; ++i) {
        TxtRemark[i] = textBox(remarks, QStringLiteral("TxtRemark%1").arg(i + 1));
        addRow(remarksGrid, QStringLiteral("Remark %1 :").arg(i + 1), TxtRemark[i]);
    }
    extraLayout->addWidget(days);
    extraLayout->addWidget(remarks);
    extraLayout->addStretch();
    SSTab1->addTab(extra, QStringLiteral("Extra Setup"));
    // The two salary-day options answer together; so do the two leave ones.
    auto* salaryDays = new QButtonGroup(this);
    salaryDays->addButton(OptMonthDays);
    salaryDays->addButton(OptNoOfDays);
    auto* leaveDays = new QButtonGroup(this);
    leaveDays->addButton(OptLIMonthDays);
    leaveDays->addButton(OptLINoOfDays);

    // --- Notice --------------------------------------------------------------
    auto* notice = new QWidget(SSTab1);
    auto* noticeLayout = new QVBoxLayout(notice);
    auto* noticeBox =
        named(new QGroupBox(QStringLiteral("Notice Calculation Setting :"), notice), QStringLiteral("fraNotice"));
    auto* noticeGrid = new QGridLayout(noticeBox);
    TxtNoticeFormula = textBox(noticeBox, QStringLiteral("TxtNoticeFormula"));
    addRow(noticeGrid, QStringLiteral("Formula :"), TxtNoticeFormula);
    noticeLayout->addWidget(noticeBox);
    noticeLayout->addStretch();
    SSTab1->addTab(notice, QStringLiteral("Notice"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, &frmSetup::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetup::cmdCancel_Click);
    // clicked() reports the operator's clicks and not setChecked(), so loading a setup does not
    // reach these handlers through the signal. It also fires when the option already chosen is
    // clicked again, which sets the day count back to 0.
    connect(OptLINoOfDays, &QRadioButton::clicked, this, &frmSetup::OptLINoOfDays_Click);
    connect(OptLIMonthDays, &QRadioButton::clicked, this, &frmSetup::OptLIMonthDays_Click);
    // Comes last because the binding's limits and number formats are applied to controls that must
    // already exist and carry their names.
    setupBinding().prepare(this);
}

// Gathers the lists that offer formula codes so that Form_Load() can fill them alike: earnings at
// 0 to 9, deductions at 10 to 19, TDS at 20 and bonus at 21. A further formula list needs a larger
// array here, or it would stay empty.
std::array<QComboBox*, 22> frmSetup::formulaLists() const
{
    std::array<QComboBox*, 22> lists{};
    for (int i = 0; i < 10; ++i) {
        lists[i] = txtErnFormula[i];
        lists[10 + i] = txtdedformula[i];
    }
    lists[20] = cboTDS;
    lists[21] = TxtBonusFormula;
    return lists;
}

// Makes three reads, each with its own try block, so a failure is reported and the rest is still
// attempted. The formula lists have to be filled before fill() runs, because a stored code can
// only be selected in a list that already contains it.
void frmSetup::Form_Load()
{
    db::Connection& conn = shell::gcnPayroll();
    // Lists left empty would save "None" for every formula, and a list of
    // leave types left empty no encashable leave: any failed read counts.
    bool read = true;
    try {
        // Read before any list is cleared, so an error here leaves the lists as they were instead
        // of filling some and not others.
        const QStringList codes = formulaCodes(conn);
        for (QComboBox* list : formulaLists()) {
            list->clear();
            list->addItems(codes);
            list->addItem(kNoFormula);
            // "None" is added last and selected as the starting choice. With three codes the list
            // has four entries and index 3 is chosen; with no codes at all, "None" is the only
            // entry, at index 0.
            list->setCurrentIndex(list->count() - 1);
        }
    } catch (const db::Error& e) {
        read = false;
        ui::msgBox(e.text());
    }

    std::optional<PayrollSetup> setup;
    try {
        setup = loadPayrollSetup(conn);
        // An absent record is told to the operator but is no database error, so `read` is left as
        // it stands; the leave list and fill() are then skipped.
        if (!setup)
            ui::msgBox(kRecordNotFound, ui::Buttons::Ok, ui::Icon::Critical);
    } catch (const db::Error& e) {
        read = false;
        ui::msgBox(e.text());
    }

    if (setup) {
        // Set before the loop, because each entry is checked against this text to decide whether
        // its line starts ticked.
        lvField_ = setup->lvField;
        try {
            lstLeaveBalance->clear();
            for (const QString& entry : leaveEncashEntries(conn)) {
                // Giving the list to the constructor both adds the item and hands over its
                // ownership, so nothing here deletes it.
                auto* item = new QListWidgetItem(entry, lstLeaveBalance);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(isEncashable(entry, lvField_) ? Qt::Checked : Qt::Unchecked);
            }
        } catch (const db::Error& e) {
            read = false;
            ui::msgBox(e.text());
        }
        fill(*setup);
    }
    // Recorded once, after the last read, so that one failure among the three is enough to count.
    // cmdSave_Click() asks for this result before it collects anything.
    valuesRead_.markRead(read);
    SSTab1->setCurrentIndex(GenSetup);
}

// Shows a loaded setup. The option buttons come first and the binding's boxes last: the leave
// option handlers write "0" into TxtLINoDays, and if they ran after the binding they would wipe a
// day count it had just shown.
void frmSetup::fill(const PayrollSetup& s)
{
    selectOption(OptMonthDays, OptNoOfDays, s.salOnMonDay);
    // The handler is called by hand so that the day-count box is enabled or disabled to suit the
    // option. When no choice is stored, neither the buttons nor the box are touched.
    if (s.liOnMonDay) {
        selectOption(OptLIMonthDays, OptLINoOfDays, s.liOnMonDay);
        if (*s.liOnMonDay)
            OptLIMonthDays_Click();
        else
            OptLINoOfDays_Click();
    }
    // A month that is not stored leaves the picker on its own date.
    const int year = QDate::currentDate().year();
    // Only a month is stored, so the date is completed with this year and day 1, a day that exists
    // in every month. A stored 4 becomes the first of April and shows as that month alone.
    if (s.bonusYearFrom)
        DtpBonusYearFrom->setDate(QDate(year, *s.bonusYearFrom, 1));
    if (s.bonusYearTo)
        DtpBonusYearTo->setDate(QDate(year, *s.bonusYearTo, 1));
    tick<15>(pfRelTicks(), s.pfRel);
    tick<16>(esiRelTicks(), s.esiRel);
    tick<12>(reimbRelTicks(), s.reimbRel);
    tick<15>(leaveRelTicks(), s.leaveRel);

    // A stored code that is no longer among the formulas leaves its list at
    // "None"; the operator is told once which codes those are.
    QStringList missing;
    // show() returns the stored codes it could not find in their lists. Several lists may use the
    // same lost code, so repeats are dropped: A, A, B is reported as "A, B".
    for (const QString& code : setupBinding().show(this, setupEntry(s)))
        if (!missing.contains(code))
            missing << code;
    if (!missing.isEmpty()) {
        const QString text = missing.size() == 1
                                 ? QStringLiteral("Formula %1 no longer exists; \"None\" is shown in its place.")
                                 : QStringLiteral("Formulas %1 no longer exist; \"None\" is shown in their place.");
        ui::msgBox(text.arg(missing.join(QStringLiteral(", "))));
    }
}

// Slot order of the pfRel flags: the five fixed components at 0 to 4, then Earning 01 to 10 at 5
// to 14. Loading and saving both rely on it, so moving a box here would give setups already stored
// another meaning.
std::array<QCheckBox*, 15> frmSetup::pfRelTicks() const
{
    return {chkPFBasic,   chkPFHra,     chkPFDa,      chkPFConv,    chkPFMedical,
            chkPFEarn[0], chkPFEarn[1], chkPFEarn[2], chkPFEarn[3], chkPFEarn[4],
            chkPFEarn[5], chkPFEarn[6], chkPFEarn[7], chkPFEarn[8], chkPFEarn[9]};
}

// Same order as for PF, with OT added at the end in slot 15. The earnings thereby keep slots 5 to
// 14.
std::array<QCheckBox*, 16> frmSetup::esiRelTicks() const
{
    return {chkEsiBasic,   chkEsiHra,     chkEsiDA,      chkEsiConv,    chkESIMedical, chkEsiEarn[0],
            chkEsiEarn[1], chkEsiEarn[2], chkEsiEarn[3], chkEsiEarn[4], chkEsiEarn[5], chkEsiEarn[6],
            chkEsiEarn[7], chkEsiEarn[8], chkEsiEarn[9], ChkEsiOt};
}

// Only two fixed components come first here, so the earnings sit at 2 to 11 instead of 5 to 14;
// Earning 01 is slot 2.
std::array<QCheckBox*, 12> frmSetup::reimbRelTicks() const
{
    return {chkRemConv,    chkRemMed,     chkRemEarn[0], chkRemEarn[1], chkRemEarn[2], chkRemEarn[3],
            chkRemEarn[4], chkRemEarn[5], chkRemEarn[6], chkRemEarn[7], chkRemEarn[8], chkRemEarn[9]};
}

// Fifteen slots in the same order as pfRelTicks(), but made of the leave encashment boxes.
std::array<QCheckBox*, 15> frmSetup::leaveRelTicks() const
{
    return {chklvBasic,   chklvHRA,     chklvDA,      chklvCONV,    chklvMED,
            chklvEARN[0], chklvEARN[1], chklvEARN[2], chklvEARN[3], chklvEARN[4],
            chklvEARN[5], chklvEARN[6], chklvEARN[7], chklvEARN[8], chklvEARN[9]};
}

// Builds the setup from what the window shows, without changing a control or touching the
// database. The binding's values form the base, and the parts fill() sets by hand are then laid
// over them.
PayrollSetup frmSetup::controlValues() const
{
    PayrollSetup s = setupOf(setupBinding().read(this));
    // One button answers for the pair: checked means month days, anything else is stored as false.
    // The result therefore holds a value even if the loaded setup had none.
    s.salOnMonDay = OptMonthDays->isChecked();
    s.liOnMonDay = OptLIMonthDays->isChecked();
    s.bonusYearFrom = DtpBonusYearFrom->date().month();
    s.bonusYearTo = DtpBonusYearTo->date().month();
    s.pfRel = ticked<15>(pfRelTicks());
    s.esiRel = ticked<16>(esiRelTicks());
    s.reimbRel = ticked<12>(reimbRelTicks());
    s.leaveRel = ticked<15>(leaveRelTicks());
    // Collects the texts of the ticked lines in list order and turns them into the single stored
    // text, the counterpart of the isEncashable() test in Form_Load(). With nothing ticked, an
    // empty list is passed on.
    QStringList tickedEntries;
    for (int i = 0; i < lstLeaveBalance->count(); ++i) {
        if (lstLeaveBalance->item(i)->checkState() == Qt::Checked)
            tickedEntries << lstLeaveBalance->item(i)->text();
    }
    s.lvField = encashFieldText(tickedEntries);
    return s;
}
// Brings a control named by a refusal into view and gives it the focus. An unknown name does
// nothing, so the operator still has the message but the focus stays where it was.
void frmSetup::focusControl(const QString& name)
{
    auto* control = findChild<QWidget*>(name);
    if (!control)
        return;
    // The tab holding the control is found by ancestry, so it does not matter how deeply group
    // boxes are nested. It is brought to the front first, because a control on a page that is not
    // showing cannot take the keyboard focus at once.
    for (int tab = 0; tab < SSTab1->count(); ++tab) {
        if (SSTab1->isTabVisible(tab) && SSTab1->widget(tab)->isAncestorOf(control)) {
            SSTab1->setCurrentIndex(tab);
            break;
        }
    }
    if (!control->isHidden())
        control->setFocus();
}

// Apply: collects, checks, normalises the gratuity formula, writes, and closes only on success.
// Each earlier exit leaves the window open with the operator's entries still in it.
void frmSetup::cmdSave_Click()
{
    if (!valuesRead_.maySave())
        return;
    PayrollSetup setup = controlValues();
    // A refusal shows its message first and moves the focus afterwards, so the operator comes back
    // from the message box to the control in question. Nothing has been written at this point.
    if (const auto refusal = checkPayrollSetup(setup)) {
        ui::msgBox(refusal->message, ui::Buttons::Ok, ui::Icon::Exclamation);
        focusControl(refusal->control);
        return;
    }
    // The editor upper-cases what is typed; the gratuity box is given the same
    // treatment so its tokens are read as tokens.
    const QString gratuity = NormaliseFormula(txtGradutyFormula->text().toUpper());
    // The normalised text goes to three places: the shared hand-over, the box, and the setup about
    // to be written. The last is needed because controlValues() ran earlier and `setup` still
    // holds the text as it was typed.
    handOver().gstrNormalisedFormula = gratuity;
    txtGradutyFormula->setText(gratuity);
    setup.gradutyFormula = gratuity;
    try {
        applyPayrollSetup(shell::gcnPayroll(), setup);
    } catch (const db::Error& e) {
        // The window stays open after a failed write, so the entries can be applied again without
        // retyping.
        ui::msgBox(statementFailedText(e), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    lvField_ = setup.lvField;
    ui::msgBox(kSetupSaved, ui::Buttons::Ok, ui::Icon::Information);
    // Closes the dialog with the accepted result. As the window is deleted on close, nothing that
    // uses its members should be added after this line.
    accept();
}

// Closes without collecting or writing any values; changes not yet applied go with the window.
void frmSetup::cmdCancel_Click()
{
    close();
}

// Runs on a click and also from fill(). It opens the day-count box and starts it at 0; during
// loading the binding's values are shown after this.
void frmSetup::OptLINoOfDays_Click()
{
    TxtLINoDays->setEnabled(true);
    TxtLINoDays->setText(QStringLiteral("0"));
}

// A fixed day count has no meaning when the month's own days are used, so the box is set to 0
// before it is locked and no earlier number stays in it.
void frmSetup::OptLIMonthDays_Click()
{
    TxtLINoDays->setText(QStringLiteral("0"));
    TxtLINoDays->setEnabled(false);
}

// F1 opens the help topic and goes no further. Other keys must reach QDialog, which is what makes
// Escape close the window.
void frmSetup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic(QStringLiteral("userprivilege.html"));
        return;
    }
    QDialog::keyPressEvent(event);
}

// Opens the setup window modally. Loading comes before showing, so messages about failed reads or
// lost formulas appear ahead of the window.
void openPayrollSetup()
{
    auto* main = shell::frmMdiMain::instance();
    auto* window = new frmSetup(main);
    window->Form_Load();
    // Beside the main window's button panel, centred on its height.
    if (main) {
        // The window has not been shown yet, so it is given its proper size first; the centring
        // below needs its real height. With a main window 800 high and a setup window 600 high,
        // the top is placed at 400 - 300 = 100. Without a main window the position is left to Qt.
        window->adjustSize();
        window->move(main->Picture3 ? main->Picture3->width() : 0, main->height() / 2 - window->height() / 2);
    }
    ui::showModal(window);
}

}  // namespace paysetup
