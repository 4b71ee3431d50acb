/*
 * Edits one employee's pay master row in a tabbed dialog, for a new row or a stored one. Values
 * travel as a PayMasterEntry keyed by the widgets' object names: entry() collects them, show()
 * puts them back, and the load and save functions work on that map. Form_Load must succeed before
 * the window is shown; it fills the lists, then takes defaults through PUTVALUE or the stored row
 * through GETVALUE. Both record in valuesRead_ whether reading worked, and cmdOk_Click saves only
 * if it did. held_ carries state from the loading of a row to its saving.
 */
#include "paysetup/frm_master_maintenance.h"

#include "masters/frm_browse.h"
#include "paysetup/payroll_setup.h"
#include "platform/ui/binding.h"
#include "platform/ui/messages.h"
#include "platform/ui/month_box.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/login_filters.h"
#include "shell/master_browser.h"
#include "shell/paycode_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace paysetup {

namespace {

// The object name is more than a label: entry(), show() and the focus after a refused save find
// the box by it, so renaming one changes the key its value travels under. A limit of 0 sets no
// typing limit here.
QLineEdit* box(QWidget* parent, const QString& name, int limit = 0)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    if (limit > 0)
        ui::setTyping(b, limit);
    return b;
}

// The list is not editable, so its text is one of its items, or empty when nothing is selected.
QComboBox* list(QWidget* parent, const QString& name, const QStringList& items = {})
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->addItems(items);
    return c;
}

QCheckBox* check(QWidget* parent, const QString& name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

}  // namespace

// Builds the widgets and gives them their starting texts before any signal is connected, so no
// handler runs on a half-built window. The lists of formulas and banks stay empty until Form_Load.
frmMasterMaintenance::frmMasterMaintenance(shell::MasterBrowser* browser, QWidget* parent)
    : QDialog(parent), browser_(browser)
{
    setObjectName(QStringLiteral("frmMasterMaintenance"));
    setWindowTitle(QStringLiteral("Employee Setup Information"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* heading = new QLabel(QStringLiteral("Master Maintinance"), this);
    heading->setObjectName(QStringLiteral("lblHeading"));

    // Head area.
    auto* Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtPaycode = box(Frame1, "txtPaycode");
    txtCardNo = box(Frame1, "txtCardNo", 8);
    lblEmpName = new QLabel(Frame1);
    lblEmpName->setObjectName(QStringLiteral("lblEmpName"));
    lblDepartmentName = new QLabel(Frame1);
    lblDepartmentName->setObjectName(QStringLiteral("lblDepartmentName"));
    txtPayMonth = new ui::MonthBox(Frame1);
    txtPayMonth->setObjectName(QStringLiteral("txtPayMonth"));
    txtPayMonth->setDisplayFormat(QStringLiteral("MM/yyyy"));
    auto* payMonthLabel = new QLabel(QStringLiteral("Pay Month"), Frame1);
    // Hidden from the operator, yet still in use: its date goes to loadPayMaster and
    // savePayMaster, and Form_Load sets it to today.
    txtPayMonth->hide();
    payMonthLabel->hide();
    auto* head = new QGridLayout(Frame1);
    head->addWidget(new QLabel(QStringLiteral("Paycode:"), Frame1), 0, 0);
    head->addWidget(txtPaycode, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Card No.:"), Frame1), 0, 2);
    head->addWidget(txtCardNo, 0, 3);
    head->addWidget(payMonthLabel, 0, 4);
    head->addWidget(txtPayMonth, 0, 5);
    head->addWidget(new QLabel(QStringLiteral("Name : "), Frame1), 1, 0);
    head->addWidget(lblEmpName, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Department :"), Frame1), 1, 2);
    head->addWidget(lblDepartmentName, 1, 3);

    SSTab2 = new QTabWidget(this);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));

    // Tab "Basic".
    auto* fraFormula = new QWidget(SSTab2);
    fraFormula->setObjectName(QStringLiteral("fraFormula"));
    txtBasic = box(fraFormula, "txtBasic");
    txtHRA = box(fraFormula, "txtHRA");
    cboHra = list(fraFormula, "cboHra", kRateRules);
    txtConveyance = box(fraFormula, "txtConveyance");
    cboConveyance = list(fraFormula, "cboConveyance", kRateRules);
    txtMedical = box(fraFormula, "txtMedical");
    cboMedical = list(fraFormula, "cboMedical", kRateRules);
    txtDA = box(fraFormula, "txtDA");
    cboDA = list(fraFormula, "cboDA", kRateRules);
    txtOT = box(fraFormula, "txtOT");
    txtOTFormula = list(fraFormula, "txtOTFormula");
    txtTDS = box(fraFormula, "txtTDS");
    cboTDS = list(fraFormula, "cboTDS");
    cboTDS->setEnabled(false);
    txtCPFNo = box(fraFormula, "txtCPFNo");
    txtPFNo = box(fraFormula, "txtPFNo", 10);
    // Being hidden does not take the box out of the entry: entry() collects it like the visible
    // ones, and a paycode lookup for a new row fills it.
    txtPFNo->hide();
    txtESINo = box(fraFormula, "txtESINo");
    txtPanNo = box(fraFormula, "txtPanNo");
    cboActive = list(fraFormula, "cboActive", kPaymentModes);
    txtBankno = box(fraFormula, "txtBankno");
    cboEmpType = list(fraFormula, "cboEmpType", kEmployeeTypes);
    CboBankInfo = list(fraFormula, "CboBankInfo");
    auto* basic = new QGridLayout(fraFormula);
    // A row is a caption, an amount box and the list of its rule or formula; Basic has no list,
    // hence the nullptr that the loop tests.
    const std::pair<const char*, std::pair<QWidget*, QWidget*>> rows[] = {
        {"Basic", {txtBasic, nullptr}},
        {"HRA", {txtHRA, cboHra}},
        {"Conveyance", {txtConveyance, cboConveyance}},
        {"Medical", {txtMedical, cboMedical}},
        {"DA", {txtDA, cboDA}},
        {"O.T. Rate/H.", {txtOT, txtOTFormula}},
        {"TDS", {txtTDS, cboTDS}},
    };
    int r = 0;
    for (const auto& [caption, widgets] : rows) {
        basic->addWidget(new QLabel(QString::fromLatin1(caption), fraFormula), r, 0);
        basic->addWidget(widgets.first, r, 1);
        if (widgets.second)
            basic->addWidget(widgets.second, r, 2);
        ++r;
    }
    const std::pair<const char*, QWidget*> right[] = {
        {"UAN No", txtCPFNo},       {"ESI No", txtESINo},       {"PAN No.", txtPanNo},
        {"Payment by", cboActive},  {"Bank A/c No", txtBankno}, {"Type of Employee", cboEmpType},
        {"Bank Name", CboBankInfo},
    };
    r = 0;
    for (const auto& [caption, widget] : right) {
        basic->addWidget(new QLabel(QString::fromLatin1(caption), fraFormula), r, 3);
        basic->addWidget(widget, r, 4);
        ++r;
    }
    // The loop over seven captions leaves r at 7, so the hidden box gets the free row below them
    // and overlaps no other widget.
    basic->addWidget(txtPFNo, r, 4);
    SSTab2->addTab(fraFormula, QStringLiteral("Basic"));

    // Tabs "Deduction" and "Earning": ten rows each.
    auto heads = [this](const QString& frameName, const QString& tab, std::array<QLineEdit*, 10>& names,
                        std::array<QLineEdit*, 10>& rates, std::array<QComboBox*, 10>& formulas,
                        const QString& namePrefix, const QString& ratePrefix, const QString& formulaPrefix) {
        auto* frame = new QWidget(SSTab2);
        frame->setObjectName(frameName);
        auto* grid = new QGridLayout(frame);
        grid->addWidget(new QLabel(QStringLiteral("Description"), frame), 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Rate / Amt"), frame), 0, 2);
        grid->addWidget(new QLabel(QStringLiteral("Formula"), frame), 0, 3);
        // Index i is head i + 1 in grid row i + 1, below the captions in row 0. For i = 0 on the
        // Deduction tab the three widgets are named txtDed1, txtDedRate1 and txtDedFormula1.
        for (int i = 0; i < 10; ++i) {
            const auto k = static_cast<std::size_t>(i);
            names[k] = box(frame, namePrefix + QString::number(i + 1));
            names[k]->setEnabled(false);
            rates[k] = box(frame, ratePrefix + QString::number(i + 1));
            formulas[k] = list(frame, formulaPrefix + QString::number(i + 1));
            // Names and formulas are shown but not changed by the operator here; only the rate can
            // be typed, and disableUnnamedHeads decides for which heads.
            formulas[k]->setEnabled(false);
            grid->addWidget(new QLabel(QString::number(i + 1), frame), i + 1, 0);
            grid->addWidget(names[k], i + 1, 1);
            grid->addWidget(rates[k], i + 1, 2);
            grid->addWidget(formulas[k], i + 1, 3);
        }
        SSTab2->addTab(frame, tab);
    };
    heads("Frame4", "Deduction", txtDed, txtDedRate, txtDedFormula, "txtDed", "txtDedRate", "txtDedFormula");
    heads("Frame5", "Earning", txtErn, txtErnRate, txtErnFormula, "txtErn", "txtErnRate", "txtErnFormula");

    // Bottom area.
    auto* Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    chkPF = check(Frame3, "chkPF", "PF ");
    chkEsi = check(Frame3, "chkEsi", "ESI");
    chkVPF = check(Frame3, "chkVPF", "VPF ");
    chkBonus = check(Frame3, "chkBonus", "Bonus");
    chkGraduty = check(Frame3, "chkGraduty", "Gratuity");
    chkProf = check(Frame3, "chkProf", "Prof. Tax");
    TxtVPF = box(Frame3, "TxtVPF", 3);
    TxtVpfLimit = box(Frame3, "TxtVpfLimit", 7);
    TxtVpfLimit->setText(QStringLiteral("0"));
    TxtVpfLimit->setEnabled(false);
    TxtVPF->setEnabled(false);  // as the VPF tick, cleared
    TxtTotalBasic = box(Frame3, "TxtTotalBasic");
    TxtTotalBasic->setText(QStringLiteral("0"));
    TxtTotalBasic->setEnabled(false);
    auto* vpfLimitLabel = new QLabel(QStringLiteral("VPF Limit"), Frame3);
    // The VPF tick stands beside its rate and limit.
    auto* bottom = new QHBoxLayout(Frame3);
    for (QWidget* w : std::initializer_list<QWidget*>{chkPF, chkEsi, chkBonus, chkGraduty, chkProf, chkVPF, TxtVPF,
                                                      vpfLimitLabel, TxtVpfLimit})
        bottom->addWidget(w);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("Total"), Frame3));
    bottom->addWidget(TxtTotalBasic);

    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Buttons in a QDialog are auto-default, so Close would become the Enter button whenever it
    // had the focus. Switching that off leaves OK as the default.
    cmdClose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(Frame1);
    layout->addWidget(SSTab2);
    layout->addWidget(Frame3);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &frmMasterMaintenance::cmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmMasterMaintenance::cmdClose_Click);
    connect(cboActive, &QComboBox::currentIndexChanged, this, &frmMasterMaintenance::cboActive_Click);
    connect(chkVPF, &QCheckBox::toggled, this, &frmMasterMaintenance::chkVPF_Click);
    // A change in one of these 16 boxes recomputes the total: the five amounts, the first
    // deduction rate and the ten earning rates. The total box itself must stay out of the list,
    // since ComputeTotal writes to it.
    std::vector<QLineEdit*> totalled = {txtBasic, txtDA, txtHRA, txtConveyance, txtMedical, txtDedRate[0]};
    totalled.insert(totalled.end(), txtErnRate.begin(), txtErnRate.end());
    for (QLineEdit* b : totalled)
        connect(b, &QLineEdit::textChanged, this, &frmMasterMaintenance::ComputeTotal);
    // A new month reads the row again. Form_Load sets the date itself while loading_ is true,
    // which keeps that from starting a read before the lists are finished.
    connect(txtPayMonth, &QDateEdit::dateChanged, this, [this] {
        if (!loading_)
            GETVALUE();
    });
    // The typing limits of the boxes bound to the pay master's columns.
    payMasterBinding(QStringLiteral("pay_master")).prepare(this);
    // The line edits have no signal that tells where the focus went and why, so entering and
    // leaving these boxes is followed in eventFilter.
    txtPaycode->installEventFilter(this);
    txtCardNo->installEventFilter(this);
    txtPayMonth->installEventFilter(this);
    // Closing a visible dialog ends in finished, whether by a button, Escape or the window frame,
    // so the leave-taking hangs on this one signal.
    connect(this, &QDialog::finished, this, [this] { Form_Unload(); });
}

// With no browser behind it the window always works on a new row; otherwise the browser's flag
// decides, and it is read afresh at each call.
bool frmMasterMaintenance::modeNew() const
{
    return browser_ ? browser_->m_bModeNew : true;
}

// Returns false when the formulas or banks could not be read, after showing the error; the caller
// must then discard the window. Lists are filled before values because show() can only select an
// item that is already there.
bool frmMasterMaintenance::Form_Load()
{
    if (auto* main = shell::frmMdiMain::instance()) {
        adjustSize();
        // Puts the window right of Picture3 and centres it by height: with a main window 800 high
        // and this one 600, y is 400 - 300 = 100. adjustSize comes first because the result
        // depends on the final height.
        move(main->Picture3 ? main->Picture3->width() : 0, main->height() / 2 - height() / 2);
    }
    db::Connection& conn = shell::gcnPayroll();
    loading_ = true;
    QStringList codes;
    try {
        codes = formulaCodes(conn);
        const std::vector<Bank> banks = bankChoices(conn);
        CboBankInfo->clear();
        // The first item carries no bank code in either case, so index 0 stands for "no bank" and
        // gives an empty code when saving. The real banks keep their code as item data.
        if (banks.empty()) {
            CboBankInfo->addItem(kNoData);
        } else {
            CboBankInfo->addItem(kNotApplicable);
            for (const Bank& b : banks)
                CboBankInfo->addItem(b.name, b.code);
        }
        CboBankInfo->setCurrentIndex(0);
        // Reached only when both queries succeeded; an error in either leaves it unset, and the
        // window does not open.
        listsRead_ = true;
    } catch (const db::Error& e) {
        shell::showError(e.text());
    }
    // Each formula list gets the stored codes and ends with kNone. This runs after a failed read
    // too, with whatever codes had arrived by then.
    for (const QString& name : formulaLists()) {
        auto* l = findChild<QComboBox*>(name);
        l->clear();
        l->addItems(codes);
        l->addItem(kNone);
    }
    cboActive->setCurrentIndex(0);
    // Called by hand because setting index 0 on a list already at 0 emits no signal, and the bank
    // boxes would keep the state they were built with.
    cboActive_Click();
    cboEmpType->setCurrentIndex(0);
    txtPayMonth->setDate(QDate::currentDate());
    loading_ = false;
    // What kept the lists from being read keeps the row from it too: the
    // failure is said once, and a window that could not save without its
    // lists does not open, on either back end.
    if (!listsRead_)
        return false;
    if (modeNew())
        PUTVALUE();
    else
        GETVALUE();
    return true;
}

// Takes a snapshot of the window, hidden and disabled widgets and all tabs included. Ticks become
// "Y" or an empty text. Unnamed boxes and those named "qt_" are skipped: the latter are Qt's own,
// such as the line edit inside the date box. The bank goes in by name only, so callers that need
// its code must take it from the list.
PayMasterEntry frmMasterMaintenance::entry() const
{
    PayMasterEntry e;
    for (const QLineEdit* b : findChildren<QLineEdit*>())
        if (!b->objectName().isEmpty() && !b->objectName().startsWith(u"qt_"))
            e[b->objectName()] = b->text();
    for (const QComboBox* l : findChildren<QComboBox*>())
        e[l->objectName()] = l->currentText();
    for (const QCheckBox* c : findChildren<QCheckBox*>())
        e[c->objectName()] = c->isChecked() ? QStringLiteral("Y") : QString();
    return e;
}

// The reverse of entry(). Keys that match no widget are passed over, and widgets without a key
// keep what they show, so a partial entry can be laid over the window. Setting values fires the
// connected handlers as typing would.
void frmMasterMaintenance::show(const PayMasterEntry& e)
{
    // Ticks first: clearing the VPF tick zeroes the VPF boxes, which the
    // entry then fills.
    for (auto it = e.begin(); it != e.end(); ++it)
        if (auto* c = findChild<QCheckBox*>(it.key()))
            c->setChecked(it.value() == u"Y");
    // A tick set as it already stood runs no click: the VPF boxes follow it here.
    TxtVPF->setEnabled(chkVPF->isChecked());
    TxtVpfLimit->setEnabled(chkVPF->isChecked());
    for (auto it = e.begin(); it != e.end(); ++it) {
        if (it.key() == CboBankInfo->objectName())
            continue;  // chosen by its code: two banks may share a name
        if (auto* l = findChild<QComboBox*>(it.key())) {
            const int i = l->findText(it.value());
            // An empty text is no selection; a text that is no item leaves the list.
            if (it.value().isEmpty())
                l->setCurrentIndex(-1);
            else if (i >= 0)
                l->setCurrentIndex(i);
        } else if (auto* b = findChild<QLineEdit*>(it.key())) {
            // The total is worked out from the other boxes as their texts change, so a total in
            // the entry is not written over it.
            if (b != TxtTotalBasic)
                b->setText(it.value());
        }
    }
}

// A rate can be typed only for a head that has a name; a name of blanks counts as none. The box is
// merely disabled: a rate already in it stays and is still collected by entry(). Run this after
// the names were shown.
void frmMasterMaintenance::disableUnnamedHeads()
{
    for (std::size_t i = 0; i < 10; ++i) {
        txtErnRate[i]->setEnabled(!txtErn[i]->text().trimmed().isEmpty());
        txtDedRate[i]->setEnabled(!txtDed[i]->text().trimmed().isEmpty());
    }
}

// An empty code, or one that is not in the list, leaves the selection as it is.
void frmMasterMaintenance::selectBank(const QString& code)
{
    const int i = code.isEmpty() ? -1 : CboBankInfo->findData(code);
    if (i >= 0)
        CboBankInfo->setCurrentIndex(i);
}

// Fills a new row from the defaults; when there are none, the window keeps its starting values and
// may still be saved. A failed read is marked, so that cmdOk_Click will not store a row whose
// defaults were never seen.
void frmMasterMaintenance::PUTVALUE()
{
    try {
        if (const auto defaults = newRowDefaults(shell::gcnPayroll()))
            show(*defaults);
        valuesRead_.markRead(listsRead_);
    } catch (const db::Error& e) {
        valuesRead_.markRead(false);
        shell::showError(e.text());
    }
    disableUnnamedHeads();
}

// Loads a stored row, with the paycode coming from one of two places. Normally it is column 2 of
// the browser's current row; when there is no browser, or when "add another" set
// mintReloadByPaycode to 1, it is the paycode box. The flag counts for one call and is put back to
// 0 as it is used.
void frmMasterMaintenance::GETVALUE()
{
    QString paycode;
    if (mintReloadByPaycode == 1 || !browser_) {
        paycode = txtPaycode->text();
        mintReloadByPaycode = 0;
    } else {
        paycode = browser_->GrdBrowseText(2);
    }
    // Dropped before anything can return early, so a save never carries what was held for the
    // employee shown before.
    held_.reset();
    if (!shell::paycodeWithinLogin(paycode, txtPaycode, shell::RefusedPaycode::Cleared))
        return;
    try {
        // The window's present entry goes in and the entry to show comes out, whether or not a row
        // was found. The bank is chosen only for a found row.
        const LoadedRow loaded = loadPayMaster(shell::gcnPayroll(), paycode, txtPayMonth->date(), entry());
        held_ = loaded.held;
        show(loaded.entry);
        if (loaded.found)
            selectBank(loaded.bankCode);
        valuesRead_.markRead(listsRead_);
    } catch (const db::Error& e) {
        valuesRead_.markRead(false);
        shell::showError(e.text());
        // The window still names the employee it failed to read, so Save
        // can say that his values were not read rather than ask for a paycode.
        // His card is not looked up: the failure is said once.
        txtPaycode->setText(paycode.trimmed());
        cboActive_Click();
        disableUnnamedHeads();
        return;
    }
    // Must follow show() and selectBank. If the payment mode did not change, no signal came, and
    // for a mode other than "Cheque" or "Bank Transfer" this puts the bank back to the first item
    // and empties the account number.
    cboActive_Click();
    disableUnnamedHeads();
    PaycodeLost();
}

void frmMasterMaintenance::showNoEmployee()
{
    txtCardNo->clear();
    lblEmpName->clear();
    lblDepartmentName->clear();
}

// Looks up the employee for the paycode in the box and returns his card, or nullopt with the focus
// back on the paycode. A failed lookup keeps the paycode, while one that finds nobody clears it.
// needsCompany is handed on to findEmployee.
std::optional<EmployeeCard> frmMasterMaintenance::showEmployee(bool needsCompany)
{
    // Until he is found, the box names no one: never the employee shown
    // before beside a paycode that is not his.
    showNoEmployee();
    if (!shell::paycodeWithinLogin(txtPaycode)) {
        // Refused or failed: either way the paycode box is where to go on.
        txtPaycode->setFocus();
        return std::nullopt;
    }
    std::optional<EmployeeCard> card;
    if (!shell::lookedUp([&] { card = findEmployee(shell::gcnPayroll(), txtPaycode->text(), needsCompany); })) {
        // The employee may well be stored: his paycode stays for another try.
        txtPaycode->setFocus();
        return std::nullopt;
    }
    if (!card) {
        ui::msgBox(kInvalidPaycode, ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        txtPaycode->clear();
        txtPaycode->setFocus();
        return std::nullopt;
    }
    txtCardNo->setText(card->cardNo);
    lblEmpName->setText(card->name);
    lblDepartmentName->setText(card->department);
    return card;
}

// Used after a row is loaded. The returned card is ignored on purpose of the flow: only card
// number, name and department are refreshed, and the numbers of the loaded row stay.
void frmMasterMaintenance::PaycodeLost()
{
    showEmployee(true);
}

// Runs when the clerk moves on from the paycode; next is the widget that took the focus. With an
// empty paycode he is told so, but sent back only if he went to txtBasic, so he can still reach
// the other controls.
void frmMasterMaintenance::txtPaycode_LostFocus(QWidget* next)
{
    if (txtPaycode->text().trimmed().isEmpty()) {
        ui::msgBox(kPaycodeEmptyLookup, ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        txtPaycode->clear();
        showNoEmployee();
        if (next == txtBasic)
            txtPaycode->setFocus();
        return;
    }
    const auto card = showEmployee(false);
    // In Modify the numbers of the stored row stay.
    if (card && modeNew()) {
        txtCPFNo->setText(card->pfNo);
        txtPFNo->setText(card->pfNumber);
        txtESINo->setText(card->esiNo);
        txtBankno->setText(card->bankAcc);
    }
}

// Catches a duplicate as soon as the clerk goes on to the card number, before he types a whole
// row. It applies to new rows only, since in Modify the row is expected to exist. A failed lookup
// does not hold him back.
void frmMasterMaintenance::txtCardNo_GotFocus()
{
    if (!modeNew())
        return;
    bool exists = false;
    if (!shell::lookedUp([&] { exists = payMasterExists(shell::gcnPayroll(), txtPaycode->text()); }))
        return;
    if (exists) {
        ui::msgBox(kPayMasterExists, ui::Buttons::Ok, ui::Icon::Information, kDuplicateTitle);
        txtPaycode->setFocus();
    }
}

// Sets the bank boxes by payment mode. "Bank Transfer" opens both the bank list and the account
// number; "Cheque" opens the list and leaves the account box as it was; other modes reset and
// close both, which loses a typed account number.
void frmMasterMaintenance::cboActive_Click()
{
    const QString mode = cboActive->currentText();
    if (mode == u"Cheque") {
        CboBankInfo->setEnabled(true);
    } else if (mode == u"Bank Transfer") {
        CboBankInfo->setEnabled(true);
        txtBankno->setEnabled(true);
    } else {
        CboBankInfo->setCurrentIndex(0);
        CboBankInfo->setEnabled(false);
        txtBankno->setEnabled(false);
        txtBankno->clear();
    }
}

// Unticking sets both boxes to "0" as well as closing them, so no old rate is saved for an
// employee without VPF. Ticking again starts from 0, not from the earlier figures.
void frmMasterMaintenance::chkVPF_Click()
{
    const bool on = chkVPF->isChecked();
    TxtVpfLimit->setEnabled(on);
    TxtVPF->setEnabled(on);
    if (!on) {
        TxtVpfLimit->setText(QStringLiteral("0"));
        TxtVPF->setText(QStringLiteral("0"));
    }
}

// Works from a full snapshot, so the total reflects the boxes as they stand now. While show()
// fills them one by one it runs repeatedly, and the last change gives the final figure.
void frmMasterMaintenance::ComputeTotal()
{
    TxtTotalBasic->setText(monthlyTotal(entry()));
}

// Shows a message from the save and then moves the focus to the control it names, if any. An empty
// title falls back to the payroll title. The focus is set after the box has closed.
void frmMasterMaintenance::ask(const SaveRefusal& refusal)
{
    const ui::Icon icon = refusal.message == kIncrementMade ? ui::Icon::None : ui::Icon::Information;
    ui::msgBox(refusal.message, ui::Buttons::Ok, icon, refusal.title.isEmpty() ? ui::kPayrollTitle : refusal.title);
    if (!refusal.control.isEmpty())
        if (auto* w = findChild<QWidget*>(refusal.control))
            w->setFocus();
}

// Saves in a fixed order: values must have been read, the paycode must be within the login, then
// the row is written, and only after that does the window close or go on to another employee. Each
// early return leaves the window open.
void frmMasterMaintenance::cmdOk_Click()
{
    if (!valuesRead_.maySave())
        return;
    PayMasterEntry e = entry();
    // The code comes from the selected item's data, because the entry holds only the bank's name;
    // the first item gives an empty text.
    const QString bankCode = CboBankInfo->currentData().toString();
    std::optional<SaveRefusal> refused;
    if (!shell::paycodeWithinLogin(e.value("txtPaycode"), txtPaycode, shell::RefusedPaycode::Kept))
        return;
    bool ratesKept = false;
    try {
        refused = savePayMaster(shell::gcnPayroll(), e, bankCode, modeNew(), txtPayMonth->date(), held_, &ratesKept);
    } catch (const std::exception& error) {
        // Nothing was written; the operator's entry stays for another try.
        shell::showError(shell::errorText(error));
        return;
    }
    // The entry goes back into the boxes before a refusal is handled, so the message and the focus
    // refer to what the window now shows.
    show(e);
    if (refused) {
        ask(*refused);
        return;
    }
    // The rates stayed as stored; what else was typed is saved.
    if (ratesKept)
        ask(SaveRefusal{kIncrementMade, {}, {}, false});
    const QString paycode = txtPaycode->text().trimmed();
    // The listing reads the criterion back with a quote written twice.
    masters::browseFind() = "(Paycode='" + QString(paycode).replace("'", "''") + "')";
    // A change ends here. The browser is not refreshed by this branch; the closing itself leads to
    // Form_Unload.
    if (!modeNew()) {
        ui::msgBox(kDataSaved);
        close();
        return;
    }
    mintReloadByPaycode = 0;
    if (ui::msgBox(kSavedAskAnother, ui::Buttons::YesNo, ui::Icon::Information) == ui::Answer::Yes) {
        // Makes the coming GETVALUE read the paycode box, where the next employee is put below,
        // instead of the browser's current row.
        mintReloadByPaycode = 1;
        QString next;
        const bool nextRead = shell::lookedUp(
            [&] { next = nextEmployeePaycode(shell::gcnPayroll(), paycode, shell::loginEmployeeColumns()); });
        // The employee just saved is named no more: his card, name and
        // department go with his paycode, whether or not the next one's can
        // be read.
        txtPaycode->setText(next);
        showNoEmployee();
        // The paycode is empty when there is no next employee and also when the lookup failed; in
        // both cases typing goes on in that box.
        if (next.isEmpty())
            txtPaycode->setFocus();
        // Rates and switches carry over to the next new row; the statutory
        // numbers, PAN and bank account belong to one person only, so the
        // next employee starts without them unless his stored row has them.
        for (QLineEdit* box : {txtCPFNo, txtPFNo, txtESINo, txtPanNo, txtBankno})
            box->clear();
        // The bank belongs to the person as the account number does, so it returns to the first
        // item, which has no code.
        CboBankInfo->setCurrentIndex(0);
        // Said once: the clerk types the next paycode himself.
        if (nextRead)
            GETVALUE();
        return;
    }
    // The new row is fetched and pending events are handled before the browser is enabled again,
    // so the operator returns to an up-to-date list.
    if (browser_) {
        browser_->RefreshDataControl();
        QApplication::processEvents();
        browser_->setBrowserEnabled(true);
    }
    close();
}

void frmMasterMaintenance::cmdClose_Click()
{
    close();
}

// F1 is used up here; other keys must reach QDialog, which gives Escape and Enter their usual
// meaning.
void frmMasterMaintenance::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic(kHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Turns focus events into the paycode and card number checks. Events are passed on to the base
// class and not swallowed, so the boxes still draw their cursor and selection as usual.
bool frmMasterMaintenance::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the window (for a message box, another window, or as it
    // closes) and coming back is neither leaving a box nor entering one.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QDialog::eventFilter(watched, event);
    }
    if (watched == txtPaycode && event->type() == QEvent::FocusOut) {
        // Enter presses OK without leaving the box: the save checks the paycode
        // itself. A click on Close, or its key, is closing the window, not
        // leaving the box: a lookup there would wait, say its failure again
        // and lose the click. Shift+Tab from the paycode comes round to Close
        // too, but that is the clerk moving on: the paycode is looked up.
        QWidget* next = QApplication::focusWidget();
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool closing = next == cmdClose && (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason);
        // At FocusOut Qt already reports the widget that takes the focus, so next is where the
        // clerk is going. The visibility test keeps a window that is being hidden from starting a
        // lookup.
        if (next != txtPaycode && !closing && isVisible())
            txtPaycode_LostFocus(next);
    } else if (watched == txtCardNo && event->type() == QEvent::FocusIn) {
        txtCardNo_GotFocus();
    } else if (watched == txtPayMonth && event->type() == QEvent::FocusOut) {
        if (TxtVPF->text().trimmed().isEmpty())
            TxtVPF->setText(QStringLiteral("0"));
    }
    return QDialog::eventFilter(watched, event);
}

// Runs its work once, however often it is called. afterEditClose is called only while the browser
// that opened the window is still the active one; a window opened on its own skips it.
void frmMasterMaintenance::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    if (browser_ && browser_ == shell::activeBrowser())
        shell::afterEditClose();
}

// Opens over the active browser, or over the main window when there is none, which also makes it a
// window for a new row. If loading fails the window was never closed, so it is deleted here; after
// showModal it deletes itself and must not be touched.
void openPayMasterWindow()
{
    shell::MasterBrowser* browser = shell::activeBrowser();
    QWidget* owner = browser ? static_cast<QWidget*>(browser->browserWindow())
                             : static_cast<QWidget*>(shell::frmMdiMain::instance());
    auto* window = new frmMasterMaintenance(browser, owner);
    if (!window->Form_Load()) {
        delete window;
        return;
    }
    ui::showModal(window);
}

}  // namespace paysetup
