/*
 * Builds the report window and turns what is chosen on it into the inputs of one report run. The
 * option buttons of all tabs form one exclusive group, and the checked one decides which date
 * inputs show and which report runs. A tab change selects that tab's first option and then
 * refreshes the date inputs. Generate gathers the state through inputs(), runs the report on the
 * window's own control and puts the outcome back on the window. Form_Load must follow the
 * constructor before the window is shown, as it sets the dates and the disabled options. The text
 * register takes a separate path through ReportByMenu, which writes a file and loads it into the
 * editor.
 */
#include "legacyreports/frm_pay_report1.h"

#include "legacyreports/legacy_pipeline.h"
#include "platform/ui/messages.h"
#include "platform/ui/named.h"
#include "platform/ui/window_host.h"
#include "reports/frm_editor.h"
#include "reports/frm_pay_option.h"
#include "reports/frm_pay_report.h"
#include "reports/selection.h"
#include "reports/text_register.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/helpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace legacyreports {

using ui::named;

namespace {

QDateEdit* datePicker(const QString& name)
{
    auto* d = named(new QDateEdit, name);
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
    return d;
}

// Twips to pixels at the usual 15 twips a pixel.
constexpr int px(int twips)
{
    // Whole division drops the remainder: 700 twips give 46 pixels, not 46.67.
    return twips / 15;
}

}  // namespace

frmPayReport1::frmPayReport1(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmPayReport1");
    setWindowTitle("Report Generation");
    auto* grid = new QGridLayout(this);

    SSTab1 = named(new QTabWidget, "SSTab1");
    // One group for all tabs: radio buttons exclude only their siblings by themselves, so without
    // it each tab could keep a checked option of its own.
    reportOptions_ = new QButtonGroup(this);
    reportOptions_->setExclusive(true);
    int id = 0;
    for (int tab = 0; tab < kTabs; ++tab) {
        auto* page = new QGroupBox;
        page->setObjectName(groupName(tab));
        auto* column = new QVBoxLayout(page);
        const QStringList& captions = optionCaptions(tab);
        for (int i = 0; i < captions.size(); ++i) {
            auto* option = named(new QRadioButton(captions[i]), groupName(tab) + "_" + QString::number(i));
            options[size_t(tab)].push_back(option);
            // The ids run on from tab to tab and so stay unique in the group; selectedOption()
            // goes by tab and position instead.
            reportOptions_->addButton(option, id++);
            column->addWidget(option);
            // Only here does the choice within a tab change the date inputs: option 0 hides the
            // period and the others show it. On the other tabs the tab alone decides, and
            // SSTab1_Click sees to that.
            if (tab == kMaster)
                connect(option, &QRadioButton::clicked, this, &frmPayReport1::optReportMaster_Click);
        }
        column->addStretch();
        SSTab1->addTab(page, tabCaptions()[tab]);
    }
    grid->addWidget(SSTab1, 0, 0, 3, 1);

    fraSort = named(new QGroupBox("Sorting"), "fraSort");
    auto* sorts = new QVBoxLayout(fraSort);
    for (int i = 0; i < 4; ++i) {
        optSort[size_t(i)] = named(new QRadioButton(sortCaptions()[i]), QStringLiteral("optSort_%1").arg(i));
        sorts->addWidget(optSort[size_t(i)]);
        connect(optSort[size_t(i)], &QRadioButton::clicked, this, [this, i] { optSort_Click(i); });
    }
    // Checking by code emits no clicked signal, so optSort_Click does not run here; inputs() reads
    // the buttons themselves.
    optSort[0]->setChecked(true);
    grid->addWidget(fraSort, 0, 1);

    Frame4 = named(new QGroupBox("Date Selection"), "Frame4");
    auto* dates = new QGridLayout(Frame4);
    lblFromDate = named(new QLabel("From"), "lblFromDate");
    lblToDate = named(new QLabel("To"), "lblToDate");
    txtFromDate = datePicker("txtFromDate");
    TxtToDate = datePicker("TxtToDate");
    // The date box has no signal for losing focus, so eventFilter() watches for it.
    txtFromDate->installEventFilter(this);
    lblAccyear = named(new QLabel("Accounting Year"), "lblAccyear");
    txtAccyearFrom = named(new QLineEdit, "txtAccyearFrom");
    txtAccyearTo = named(new QLineEdit, "txtAccyearTo");
    for (QLineEdit* year : {txtAccyearFrom, txtAccyearTo})
        year->installEventFilter(this);
    dates->addWidget(lblFromDate, 0, 0);
    dates->addWidget(txtFromDate, 0, 1);
    dates->addWidget(lblToDate, 1, 0);
    dates->addWidget(TxtToDate, 1, 1);
    dates->addWidget(lblAccyear, 2, 0);
    dates->addWidget(txtAccyearFrom, 2, 1);
    dates->addWidget(txtAccyearTo, 2, 2);
    grid->addWidget(Frame4, 1, 1);

    auto* buttons = new QHBoxLayout;
    cmdSelection = named(new QPushButton("&Selection >>"), "cmdSelection");
    cmdGenerate = named(new QPushButton("&Generate"), "cmdGenerate");
    cmdClose = named(new QPushButton("&Close"), "cmdClose");
    for (QPushButton* b : {cmdSelection, cmdGenerate, cmdClose})
        buttons->addWidget(b);
    grid->addLayout(buttons, 2, 1);
    lblSelectionText = named(new QLabel, "lblSelectionText");
    lblSelectionText->setWordWrap(true);
    grid->addWidget(lblSelectionText, 3, 0, 1, 2);

    // Connected after the tabs are added, because adding the first one already changes the current
    // index and would select an option.
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmPayReport1::SSTab1_Click);
    connect(cmdSelection, &QPushButton::clicked, this, &frmPayReport1::cmdSelection_Click);
    connect(cmdGenerate, &QPushButton::clicked, this, &frmPayReport1::cmdGenerate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmPayReport1::cmdClose_Click);
}

void frmPayReport1::Form_Load(const QDate& today)
{
    today_ = today;
    setGeometry(px(0), px(700), px(10200), px(6000));
    {
        // Choosing the first tab here is no tab change: no option is chosen.
        const QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(0);
    }
    lblAccyear->setVisible(false);
    txtAccyearFrom->setVisible(false);
    txtAccyearTo->setVisible(false);
    // The whole month before today's: 15 March 2024 gives 1 February to 29 February 2024. Starting
    // from the first of the month keeps the step back free of month lengths.
    const QDate previous = QDate(today.year(), today.month(), 1).addMonths(-1);
    txtFromDate->setDate(previous);
    TxtToDate->setDate(previous.addMonths(1).addDays(-1));
    EnableBonus();
    const std::pair<bool, Option> switches[] = {
        {bSalaryRegister, {kSalary, 0}},
        {bSalarySlip, {kSalary, 1}},
        {bSummaryStatement, {kSalary, 2}},
        {bPFStatement, {kPF, 0}},
        {bPFReturn6A, {kPF, 1}},
        {bPFReturn3A, {kPF, 2}},
        {bPfFormFive, {kPF, 3}},
        {bPfFormTen, {kPF, 4}},
        {bESIStatement, {kESI, 0}},
        {bESIReturn6A, {kESI, 1}},
        {bLoanApplication, {kAdvance, 0}},
        {bAdvanceFine, {kAdvance, 2}},
        {bLoanDeduction, {kAdvance, 3}},
        {bLoanStatement, {kAdvance, 4}},
        {bAdvanceDeduction, {kAdvance, 5}},
        {bArrearSlip, {kArrear, 0}},
        {bBonusStatement, {kArrear, 2}},
        {bBonusPayment, {kArrear, 3}},
    };
    // A switch that is set turns its option off. They are read only here, so setting one later has
    // no effect.
    for (const auto& [off, option] : switches)
        options[size_t(option.tab)][size_t(option.index)]->setEnabled(!off);
}

Option frmPayReport1::selectedOption() const
{
    for (int tab = 0; tab < kTabs; ++tab) {
        for (size_t i = 0; i < options[size_t(tab)].size(); ++i) {
            if (options[size_t(tab)][i]->isChecked())
                return {tab, int(i)};
        }
    }
    return {};
}

// Shows the accounting year for the kStatury tab, neither input for option 0 of kMaster, and the
// period for everything else, including no option at all. It reads the checked button, so it must
// run after the selection has changed.
void frmPayReport1::EnableBonus()
{
    const Option o = selectedOption();
    bool period = true, year = false;
    if (o.is(kArrear, 2) || o.is(kArrear, 3) || o.is(kESI, 0)) {
        period = true;
    } else if (o.tab == kStatury) {
        period = false;
        year = true;
    } else if (o.is(kMaster, 0)) {
        period = false;
    }
    // The casts give the list one element type, which it cannot deduce from labels and date boxes
    // together.
    for (QWidget* w : {static_cast<QWidget*>(lblFromDate), static_cast<QWidget*>(lblToDate),
                       static_cast<QWidget*>(txtFromDate), static_cast<QWidget*>(TxtToDate)})
        w->setVisible(period);
    for (QWidget* w : {static_cast<QWidget*>(lblAccyear), static_cast<QWidget*>(txtAccyearFrom),
                       static_cast<QWidget*>(txtAccyearTo)})
        w->setVisible(year);
}

void frmPayReport1::OptionClear(int tab)
{
    // A tab widget reports -1 when it has no current tab.
    if (tab < 0 || tab >= kTabs)
        return;
    // Every option of every tab off, then the tab's first on.
    reportOptions_->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, which is why the rule is
    // lifted around this loop.
    for (QAbstractButton* b : reportOptions_->buttons())
        b->setChecked(false);
    reportOptions_->setExclusive(true);
    // Needs at least one option on the tab. No clicked signal follows, so the caller has to
    // refresh the date inputs.
    options[size_t(tab)].front()->setChecked(true);
}

// Index 2 gives "2" followed directly by the tab's caption. A tab must be current.
void frmPayReport1::StoreOption(int index)
{
    mstrOpt = QString::number(index) + tabCaptions()[SSTab1->currentIndex()];
}

LegacyInputs frmPayReport1::inputs() const
{
    LegacyInputs in;
    in.option = selectedOption();
    in.from = txtFromDate->date();
    in.to = TxtToDate->date();
    in.accYearFrom = txtAccyearFrom->text();
    in.accYearTo = txtAccyearTo->text();
    for (int i = 0; i < 4; ++i) {
        if (optSort[size_t(i)]->isChecked())
            in.sortOption = i;
    }
    in.firstPayBook = shell::g().gbFirstPayBook;
    in.altDbMode = shell::g().gstrAltDbMode == "Y";
    // today_ is invalid until Form_Load has run; the system date stands in until then.
    in.today = today_.isValid() ? today_ : QDate::currentDate();
    return in;
}

void frmPayReport1::SSTab1_Click(int tab)
{
    // First the option, then the inputs: in the other order EnableBonus() would still see the
    // option of the tab just left.
    OptionClear(tab);
    EnableBonus();
}

void frmPayReport1::optReportMaster_Click()
{
    EnableBonus();
}

void frmPayReport1::optSort_Click(int index)
{
    strsortorder = sortOrder(index);
}

// Ends the period one month less a day after its start, replacing any end date already entered: 15
// March gives 14 April. 31 January 2023 first becomes 28 February and then, less the day, 27
// February.
void frmPayReport1::txtFromDate_LostFocus()
{
    // A day past the end of the shorter month becomes its last day.
    TxtToDate->setDate(txtFromDate->date().addMonths(1).addDays(-1));
}

void frmPayReport1::cmdSelection_Click()
{
    reports::showSelection(this);
}

void frmPayReport1::cmdGenerate_Click()
{
    // The outcome names the input that needs attention, if it is one of these two, and the focus
    // goes there. The selection text is replaced whatever the outcome.
    const LegacyOutcome out = generateLegacyReport(shell::gcnPayroll(), rptPayroll, inputs());
    if (out.focus == reports::RunFocus::AccountingYear)
        txtAccyearFrom->setFocus();
    else if (out.focus == reports::RunFocus::ToDate)
        TxtToDate->setFocus();
    lblSelectionText->setText(out.shownSelection);
}

void frmPayReport1::cmdClose_Click()
{
    close();
}

bool frmPayReport1::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed, so the date box still handles its own loss of focus.
    if (watched == txtFromDate && event->type() == QEvent::FocusOut)
        txtFromDate_LostFocus();
    if ((watched == txtAccyearFrom || watched == txtAccyearTo) && event->type() == QEvent::KeyPress) {
        // Returning true swallows the key before the year box sees it; accepted keys go on as
        // usual.
        if (!reports::yearBoxTakes(static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmPayReport1::keyPressEvent(QKeyEvent* event)
{
    // F1 stops here; other keys reach QDialog, which closes on Escape and presses the default
    // button on Enter.
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic(QStringLiteral("report1.html"));
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPayReport1::Yearly_SalaryRegister(const QString& sortOrder)
{
    reports::TextRegisterInputs in;
    in.from = txtFromDate->date();
    in.to = TxtToDate->date();
    in.filter = reports::selection().gstrPaySqlFilter;
    in.sortOrder = sortOrder;
    const QString path = reports::writeSalaryRegister(shell::gcnPayroll(), in);
    // An empty path leaves the file name as it was.
    if (!path.isEmpty())
        mstrFile_Name = path;
}

void frmPayReport1::ReportByMenu(const QString& sortOrder)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (mstrReportName == QStringLiteral("Yearly_SalaryRegister"))
        Yearly_SalaryRegister(sortOrder);
    // A failed load ends in a message instead of leaving the function, so the wait cursor is still
    // taken off below. With no file name nothing is loaded.
    try {
        if (!mstrFile_Name.isEmpty())
            reports::FrmEditor::instance()->loadFile(mstrFile_Name);
    } catch (const std::exception& e) {
        ui::msgBox(QString::fromUtf8(e.what()), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
    }
    QApplication::restoreOverrideCursor();
}

void openPayReport1()
{
    auto* window = new frmPayReport1(shell::frmMdiMain::instance());
    // The window frees itself once closed, so the pointer must not be used after showModal().
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Form_Load(QDate::currentDate());
    ui::showModal(window);
}

}  // namespace legacyreports
