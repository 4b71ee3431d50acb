/*
 * Runs the dialogs that edit the tax slabs, surcharge bands and constants of Form 16. An open
 * function creates a window, and openEdit calls its Form_Load and shows it modally only if that
 * succeeds. The slab and band windows ask the active browser whether to start a new record or load
 * the selected one. Saving reads the boxes, checks the entry, stores it, notifies the shell and
 * then accepts; a refusal or an exception leaves the window open with its entry. Their done method
 * reports the close to the shell once. The constants window works without a browser and re-enables
 * the main window's Exit entry instead.
 */
#include "incometax/slab_windows.h"

#include "platform/ui/number_box.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/master_browser.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace incometax {

namespace {

// At 96 dots per inch a pixel is 15 twips, so 1500 / 15 = 100.
constexpr int kTopPixels = 100;  // 1500 twips

// Puts the window just right of Picture3, so a panel 200 pixels wide gives the position (200,
// 100). With no main window or no panel the left edge is 0.
void place(QWidget* w)
{
    auto* main = shell::frmMdiMain::instance();
    w->move(main && main->Picture3 ? main->Picture3->width() : 0, kTopPixels);
}

// Sets the object name and hands back the same pointer with its own type, so creation and naming
// fit in one expression. The names matter: box() and refused() find widgets by them.
template <typename W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

ui::NumberBox* numberBox(QWidget* parent, const QString& name, ui::NumberFormat format)
{
    return named(new ui::NumberBox(parent, format), name);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = named(new QPushButton(caption, parent), name);
    // Inside a QDialog a push button is auto-default, and Enter in a box would press it. Turning
    // this off keeps Enter from saving a half-filled entry.
    b->setAutoDefault(false);
    b->setStyleSheet(QStringLiteral("background-color: #C0C0C0;"));
    return b;
}

void fixedDialog(QDialog* d, const QString& name, const QString& title)
{
    d->setObjectName(name);
    d->setWindowTitle(title);
    d->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    d->setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    // The dialog is deleted once closed, so a pointer to it must not be used after it has been
    // shown and dismissed.
    d->setAttribute(Qt::WA_DeleteOnClose);
}

// Returns false when there is no refusal, so the caller goes on to save. Otherwise it shows the
// text and, once the message is dismissed, moves the focus to the widget named in the refusal. An
// empty or unknown name leaves the focus where it was.
bool refused(const std::optional<SlabRefusal>& r, QWidget* window)
{
    if (!r)
        return false;
    ui::msgBox(r->text, ui::Buttons::Ok, r->icon, ui::kPayrollTitle);
    if (!r->focus.isEmpty())
        if (auto* w = window->findChild<QWidget*>(r->focus))
            w->setFocus();
    return true;
}

void showFailure(const std::exception& e)
{
    shell::showError(shell::errorText(e));
}

// Picks the browser's window as parent when a browser is active, otherwise the main window, so the
// dialog belongs to the window it was opened from.
QWidget* editOwner()
{
    shell::MasterBrowser* browser = shell::activeBrowser();
    return browser ? static_cast<QWidget*>(browser->browserWindow())
                   : static_cast<QWidget*>(shell::frmMdiMain::instance());
}

// Form_Load has already told the operator why it failed when it returns false, so the window is
// deleted here without being shown. After showModal the pointer is not touched, because the dialog
// deletes itself on close.
template <typename W>
void openEdit(W* w)
{
    if (!w->Form_Load()) {
        delete w;
        return;
    }
    ui::showModal(w);
}

}  // namespace

// ---- Numbered slabs --------------------------------------------------------

SlabWindow::SlabWindow(const QString& name, const QString& title, const ui::Binding& binding, QWidget* parent)
    : QDialog(parent), binding_(binding)
{
    fixedDialog(this, name, title);
    auto* heading = named(new QLabel(title, this), "lblHeading");
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("background-color: grey; color: white; font-weight: bold;"));
    auto* form = new QFormLayout;
    // The boxes come from the binding, so a field added there appears in the window without a
    // change here. Each box takes the field's control name, which box() later looks up.
    for (const ui::Field& f : binding.fields()) {
        auto* b = numberBox(this, f.control, f.format);
        form->addRow(new QLabel(f.caption, this), b);
    }
    // Comes after the loop so that the boxes named by the binding already exist in the window.
    binding.prepare(this);
    cmdSave = button(this, "cmdSave", "&Save");
    cmdCancel = button(this, "cmdCancel", "&Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, &SlabWindow::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &SlabWindow::cmdCancel_Click);
}

// Gives null when no number box has that name, so callers that take the name from elsewhere test
// the result first.
ui::NumberBox* SlabWindow::box(const QString& name) const
{
    return findChild<ui::NumberBox*>(name);
}

bool SlabWindow::Form_Load()
{
    place(this);
    shell::MasterBrowser* browser = shell::activeBrowser();
    // No browser counts as a new record. The order of the test matters, since the mode can be read
    // only through a browser that exists.
    isNew_ = !browser || browser->m_bModeNew;
    db::Connection& conn = shell::gcnPayroll();
    try {
        if (isNew_) {
            binding_.show(this, binding_.initial());
            // The number is taken when the window opens and kept in idNo_ until cmdSave_Click
            // passes it on.
            idNo_ = nextSlabNumber(conn, binding_.table());
        } else {
            // Text that is not a number becomes 0 with toInt. A number without a row, for instance
            // one deleted since the list was filled, ends in the message below.
            idNo_ = browser->GrdBrowseText(0).trimmed().toInt();
            const auto row = binding_.load(conn, "id_no = ?", {idNo_});
            if (!row) {
                shell::showError("The record " + QString::number(idNo_) + " no longer exists.");
                return false;
            }
            binding_.show(this, binding_.shown(*row));
        }
    } catch (const std::exception& e) {
        showFailure(e);
        return false;
    }
    return true;
}

void SlabWindow::cmdSave_Click()
{
    const ui::Entry entry = binding_.read(this);
    // Only the first refusal is shown, and the focus goes to its box if the window has one.
    if (auto r = binding_.check(entry)) {
        ui::msgBox(r->message, ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        if (auto* b = box(r->control))
            b->setFocus();
        return;
    }
    try {
        // The isNew_ flag tells the save whether idNo_ is a fresh number or that of the loaded
        // row.
        saveNumberedSlab(shell::gcnPayroll(), binding_, entry, isNew_, idNo_);
    } catch (const std::exception& e) {
        showFailure(e);  // the window keeps the entry
        return;
    }
    // This has to come before accept, which runs done and with it afterEditClose. The shell thus
    // hears of the save first and of the close second.
    shell::afterEditSave();
    accept();
}

void SlabWindow::cmdCancel_Click()
{
    reject();
}

void SlabWindow::done(int result)
{
    // Save, Cancel and closing the window all end in done. The flag keeps afterEditClose to a
    // single call should done run again.
    if (!unloaded_) {
        unloaded_ = true;
        shell::afterEditClose();
    }
    QDialog::done(result);
}

frmProfTaxSlab::frmProfTaxSlab(QWidget* parent)
    : SlabWindow("frmProfTaxSlab", "Professional Tax Slab", professionalTaxBinding(), parent)
{
    setStyleSheet(QStringLiteral("QDialog { background-color: #FFE0C0; }"));
    // The base constructor has already built the boxes from the binding, so these pointers only
    // give them typed names. They stay null if the binding has no control of that name.
    mskLLimit = box("mskLLimit");
    mskULimit = box("mskULimit");
    mskFixed = box("mskFixed");
}

frmSDeduction::frmSDeduction(QWidget* parent)
    : SlabWindow("frmSDeduction", "Standard Dedection Slab of Form 16", standardDeductionBinding(), parent)
{
    mskLLimit = box("mskLLimit");
    mskULimit = box("mskULimit");
    mskFactor1 = box("mskFactor1");
    mskFactor2 = box("mskFactor2");
    mskFixed = box("mskFixed");
}

// ---- Income-tax slabs ------------------------------------------------------

frmTaxSlab::frmTaxSlab(QWidget* parent) : QDialog(parent)
{
    fixedDialog(this, "frmTaxSlab", "Tax Slab for Form 16");
    mskcode = named(new QLineEdit(this), "mskcode");
    mskcode->setMaxLength(3);
    // The validator also covers input that does not come from single key presses, such as pasted
    // or dropped text, which the key filter does not judge character by character.
    mskcode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), mskcode));
    mskcode->installEventFilter(this);
    mskLLimit = numberBox(this, "mskLLimit", {9, 0});
    mskULimit = numberBox(this, "mskULimit", {9, 0});
    mskFactor1 = numberBox(this, "mskFactor1", {3, 0});
    mskFixed = numberBox(this, "mskFixed", {9, 0});
    taxSlabBinding().prepare(this);

    auto* row = new QGridLayout;
    const std::pair<QString, QWidget*> columns[] = {{"Code", mskcode},
                                                    {"Lower Limit", mskLLimit},
                                                    {"Upper Limit", mskULimit},
                                                    {"Precent", mskFactor1},
                                                    {"Fixed Tax", mskFixed}};
    int c = 0;
    for (const auto& [caption, w] : columns) {
        row->addWidget(new QLabel(caption, this), 0, c);
        row->addWidget(w, 1, c++);
    }
    auto* statusFrame = named(new QGroupBox(this), "For");
    statusFrame->setFlat(true);
    optionM = named(new QRadioButton("M", statusFrame), "optionM");
    optionM->setToolTip("Click me for man");
    optionf = named(new QRadioButton("F", statusFrame), "optionf");
    optionf->setToolTip("Click me for woman");
    optionSc = named(new QRadioButton("S.C", statusFrame), "optionSc");
    optionSc->setToolTip("Click me for signor citizen ");
    // The group makes the three status buttons exclusive, so status() finds at most one checked.
    statusGroup_ = new QButtonGroup(this);
    auto* statusRow = new QHBoxLayout(statusFrame);
    for (QRadioButton* o : {optionM, optionf, optionSc}) {
        statusGroup_->addButton(o);
        statusRow->addWidget(o);
    }
    // clicked fires on the operator's action and not on setChecked, so Form_Load can mark the
    // stored status without triggering a proposed limit.
    connect(optionM, &QRadioButton::clicked, this, [this] { option_Click("M"); });
    connect(optionf, &QRadioButton::clicked, this, [this] { option_Click("F"); });
    connect(optionSc, &QRadioButton::clicked, this, [this] { option_Click("S"); });
    cmdSave = button(this, "cmdSave", "&Save");
    connect(cmdSave, &QPushButton::clicked, this, &frmTaxSlab::cmdSave_Click);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(statusFrame);
    bottom->addStretch();
    bottom->addWidget(cmdSave);
    layout->addLayout(bottom);
}

bool frmTaxSlab::eventFilter(QObject* watched, QEvent* event)
{
    // Digits, Backspace, Tab and Escape reach the code box; the point passes
    // the filter but no mask position takes it.
    if (watched == mskcode && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString t = key->text();
        // Left, Right and Delete pass as well. Any other key whose text is not a single digit or
        // point, Enter included, is swallowed before the line edit sees it.
        const bool passes = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab ||
                            key->key() == Qt::Key_Escape || key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                            key->key() == Qt::Key_Delete || (t.size() == 1 && (t[0].isDigit() || t[0] == u'.'));
        if (!passes)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Translates the checked button into the stored letter; the button captioned S.C stands for "S".
// With none checked the result is a default value, which the check and the save receive as it is.
EmployeeStatus frmTaxSlab::status() const
{
    if (optionf->isChecked())
        return "F";
    if (optionM->isChecked())
        return "M";
    if (optionSc->isChecked())
        return "S";
    return {};
}

bool frmTaxSlab::Form_Load()
{
    place(this);
    shell::MasterBrowser* browser = shell::activeBrowser();
    isNew_ = !browser || browser->m_bModeNew;
    // A new slab starts with an empty code and no status. The lower limit is proposed later, when
    // a status button is clicked.
    if (isNew_) {
        taxSlabBinding().show(this, taxSlabBinding().initial());
        return true;
    }
    key_ = browser->GrdBrowseText(0).trimmed();
    try {
        // The code is unique over every status, so a slab without one loads too.
        const auto row = taxSlabBinding().load(shell::gcnPayroll(), "id_no = ?", {key_});
        if (!row) {
            shell::showError("The record " + key_ + " no longer exists.");
            return false;
        }
        // The code is the key of the row, so it is locked for an update, and cmdSave_Click passes
        // key_ as the row to change.
        mskcode->setEnabled(false);
        mskcode->setText(row->text("id_no"));
        taxSlabBinding().show(this, taxSlabBinding().shown(*row));
        cmdSave->setText("Update");
        // Trimming and upper-casing let a stored " m " select M. Any other value, an empty one
        // included, leaves the three buttons unchecked and shows a message, but the window still
        // opens so that a type can be chosen.
        const QString stored = row->text("empStatus").trimmed().toUpper();
        if (stored == u"M")
            optionM->setChecked(true);
        else if (stored == u"F")
            optionf->setChecked(true);
        else if (stored == u"S")
            optionSc->setChecked(true);
        else
            ui::msgBox(kNoEmployeeType, ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
    } catch (const std::exception& e) {
        showFailure(e);
        return false;
    }
    return true;
}

// Proposes the lower limit for the chosen status, replacing what the box holds. An existing slab
// keeps its stored limit when its status is changed, and a failed query leaves the box unchanged.
void frmTaxSlab::option_Click(const EmployeeStatus& status)
{
    if (!isNew_)
        return;
    try {
        mskLLimit->setText(proposedLowerLimit(shell::gcnPayroll(), status));
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

void frmTaxSlab::cmdSave_Click()
{
    ui::Entry entry = taxSlabBinding().read(this);
    // The code box is a plain line edit rather than a number box, so its text is put into the
    // entry by hand, under the control name, for the check and the save.
    entry["mskcode"] = mskcode->text();
    db::Connection& conn = shell::gcnPayroll();
    try {
        // The check gets the connection and may throw, so it stands inside the same try as the
        // save. When it refuses, the message has been shown and the window stays open.
        if (refused(checkTaxSlab(conn, entry, status(), isNew_), this))
            return;
        saveTaxSlab(conn, entry, status(), isNew_, key_);
    } catch (const std::exception& e) {
        showFailure(e);  // a check that could not run refuses the save too
        return;
    }
    shell::afterEditSave();
    accept();
}

void frmTaxSlab::done(int result)
{
    if (!unloaded_) {
        unloaded_ = true;
        shell::afterEditClose();
    }
    QDialog::done(result);
}

// ---- Surcharge and cess bands ----------------------------------------------

frmTDSTaxSetup::frmTDSTaxSetup(QWidget* parent) : QDialog(parent)
{
    fixedDialog(this, "frmTDSTaxSetup", "TDS Tax Setup");
    setStyleSheet(QStringLiteral("QDialog { background-color: #E0E0E0; }"));
    mskCode = named(new QLineEdit(this), "mskCode");
    mskCode->setMaxLength(3);
    mskSerchargeRate = numberBox(this, "mskSerchargeRate", {2, 2});
    mskEducationTax = numberBox(this, "mskEducationTax", {2, 2});
    mskServiceTax = numberBox(this, "mskServiceTax", {2, 2});
    auto* modeFrame = new QGroupBox(this);
    modeFrame->setFlat(true);
    opnontexamt = named(new QRadioButton("On Tax Amt", modeFrame), "opnontexamt");
    opnOnTaxRange = named(new QRadioButton("On Tax Range", modeFrame), "opnOnTaxRange");
    auto* modeRow = new QHBoxLayout(modeFrame);
    modeRow->addWidget(opnontexamt);
    modeRow->addWidget(opnOnTaxRange);
    lblLowerAmt = named(new QLabel("Lower Tax Amt", this), "lblLowerAmt");
    lblUpperAmt = named(new QLabel("Upper Tax Amt", this), "lblUpperAmt");
    mskLowerTaxAmount = numberBox(this, "mskLowerTaxAmount", {7, 2});
    MskUpperTaxAmt = numberBox(this, "MskUpperTaxAmt", {7, 2});
    mskMaxDeduction = numberBox(this, "mskMaxDeduction", {7, 2});
    auto* typeFrame = named(new QGroupBox("EmployeeType", this), "fraEmployeeType");
    opnm = named(new QRadioButton("M", typeFrame), "opnm");
    opnf = named(new QRadioButton("F", typeFrame), "opnf");
    opnsc = named(new QRadioButton("SC", typeFrame), "opnsc");
    auto* typeRow = new QHBoxLayout(typeFrame);
    for (QRadioButton* o : {opnm, opnf, opnsc})
        typeRow->addWidget(o);
    cmdSave = button(this, "cmdSave", "&Save");

    auto* form = new QFormLayout;
    form->addRow("Code", mskCode);
    // Wraps a rate box in a row with a "%" label; the form layout takes ownership of the returned
    // layout.
    auto percent = [this](QWidget* w) {
        auto* r = new QHBoxLayout;
        r->addWidget(w);
        r->addWidget(new QLabel("%", this));
        return r;
    };
    form->addRow("Sercharge Rate", percent(mskSerchargeRate));
    form->addRow("Education Tax", percent(mskEducationTax));
    form->addRow("Service Tax", percent(mskServiceTax));
    form->addRow(modeFrame);
    form->addRow(lblLowerAmt, mskLowerTaxAmount);
    form->addRow(lblUpperAmt, MskUpperTaxAmt);
    form->addRow("Max Deductable Amt Under VI-A", mskMaxDeduction);
    form->addRow(typeFrame);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(cmdSave, 0, Qt::AlignRight);
    // Only a click switches the limits on or off. Code that calls setChecked must call VisibleTrue
    // or VisibleFalse itself, as Form_Load does.
    connect(opnOnTaxRange, &QRadioButton::clicked, this, &frmTDSTaxSetup::VisibleTrue);
    connect(opnontexamt, &QRadioButton::clicked, this, &frmTDSTaxSetup::VisibleFalse);
    connect(cmdSave, &QPushButton::clicked, this, &frmTDSTaxSetup::cmdSave_Click);
}

void frmTDSTaxSetup::VisibleTrue()
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblLowerAmt, lblUpperAmt, mskLowerTaxAmount, MskUpperTaxAmt})
        w->setVisible(true);
}

// Hiding does not clear the boxes. If 5000 was entered as the lower amount and the mode is then
// switched to On Tax Amt, band() still reads 5000.
void frmTDSTaxSetup::VisibleFalse()
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblLowerAmt, lblUpperAmt, mskLowerTaxAmount, MskUpperTaxAmt})
        w->setVisible(false);
}

bool frmTDSTaxSetup::Form_Load()
{
    place(this);
    shell::MasterBrowser* browser = shell::activeBrowser();
    isNew_ = !browser || browser->m_bModeNew;
    if (isNew_) {
        // Neither charge mode is checked yet, so the limits stay hidden until On Tax Range is
        // clicked.
        VisibleFalse();
        // A new band has no ceiling until one is typed.
        mskMaxDeduction->clear();
        return true;
    }
    try {
        const auto b = loadTdsBand(shell::gcnPayroll(), browser->GrdBrowseText(0));
        if (!b) {
            shell::showError("The record " + browser->GrdBrowseText(0).trimmed() + " no longer exists.");
            return false;
        }
        mskCode->setText(b->code);
        mskCode->setEnabled(false);
        mskSerchargeRate->setValue(b->surcharge);
        mskServiceTax->setValue(b->serviceTax);
        mskEducationTax->setValue(b->educationTax);
        mskLowerTaxAmount->setValue(b->lowerTaxAmt);
        MskUpperTaxAmt->setValue(b->upperTaxAmt);
        // An absent ceiling is shown as an empty box and not as 0, because 0 would be read back as
        // a real ceiling by band().
        if (b->maxDeductable)
            mskMaxDeduction->setValue(*b->maxDeductable);
        else
            mskMaxDeduction->clear();
        // Kept so that a stored type matching none of the three buttons survives a save: band()
        // falls back to it while no button is checked.
        employeeType_ = b->employeeType;
        // "T" charges on the tax amount and hides the limits; "R" charges on a range and shows
        // them. With any other value neither button is checked.
        if (b->chargeOn == u"T") {
            VisibleFalse();
            opnontexamt->setChecked(true);
        } else if (b->chargeOn == u"R") {
            opnOnTaxRange->setChecked(true);
            VisibleTrue();
        }
        if (b->employeeType == u"M")
            opnm->setChecked(true);
        else if (b->employeeType == u"F")
            opnf->setChecked(true);
        else if (b->employeeType == u"S")
            opnsc->setChecked(true);
    } catch (const std::exception& e) {
        showFailure(e);
        return false;
    }
    return true;
}

// Collects the window's state into one value for both the check and the save. Empty rate and limit
// boxes count as 0, whereas an empty ceiling stays absent, so "no ceiling" and "ceiling 0" remain
// different.
TdsBand frmTDSTaxSetup::band() const
{
    TdsBand b;
    b.code = mskCode->text().trimmed();
    b.serviceTax = mskServiceTax->value().value_or(0);
    b.surcharge = mskSerchargeRate->value().value_or(0);
    b.educationTax = mskEducationTax->value().value_or(0);
    b.chargeOn = opnontexamt->isChecked() ? "T" : opnOnTaxRange->isChecked() ? "R" : "";
    b.lowerTaxAmt = mskLowerTaxAmount->value().value_or(0);
    b.upperTaxAmt = MskUpperTaxAmt->value().value_or(0);
    b.maxDeductable = mskMaxDeduction->value();
    // A checked button wins over the loaded type. If "X" was stored and no button is checked, "X"
    // is written back; after a click on SC the result is "S".
    b.employeeType = opnf->isChecked() ? "F" : opnm->isChecked() ? "M" : opnsc->isChecked() ? "S" : employeeType_;
    return b;
}

void frmTDSTaxSetup::cmdSave_Click()
{
    const TdsBand b = band();
    db::Connection& conn = shell::gcnPayroll();
    try {
        // The band is read once before the try, so the values checked are exactly the values
        // saved.
        if (refused(checkTdsBand(conn, b, isNew_), this))
            return;
        saveTdsBand(conn, b, isNew_);
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    shell::afterEditSave();
    accept();
}

void frmTDSTaxSetup::done(int result)
{
    if (!unloaded_) {
        unloaded_ = true;
        shell::afterEditClose();
    }
    QDialog::done(result);
}

// ---- Constants ---------------------------------------------------------------

frmSurcharge::frmSurcharge(QWidget* parent) : QDialog(parent)
{
    fixedDialog(this, "frmSurcharge", "General Setup for Form 16");
    setStyleSheet(QStringLiteral("QDialog { background-color: #E0E0E0; }"));
    mskFactor2 = numberBox(this, "mskFactor2", {3, 0});
    mskFactor2->setToolTip("Fill Qulify Rate on your amount in %");
    mskFixed = numberBox(this, "mskFixed", {9, 0});
    mskLLimit = numberBox(this, "mskLLimit", {9, 0});
    mskULimit = numberBox(this, "mskULimit", {3, 0});
    mskFactor1 = numberBox(this, "mskFactor1", {3, 0});
    cmdSave = button(this, "cmdSave", "&Save");
    auto* form = new QFormLayout;
    form->addRow("Qulify Rate(%) Under Section 88 C", mskFactor2);
    form->addRow("Women Tax Deduction Under Section 88 C", mskFixed);
    // These boxes are filled by Form_Load but never shown or read back. Their captions and values
    // do not match the usual box names: mskULimit holds a percentage and mskFactor1 the surcharge.
    const std::pair<const char*, ui::NumberBox*> hidden[] = {
        {"Amount", mskLLimit}, {"Precent", mskULimit}, {"Surcharge", mskFactor1}};
    for (const auto& [caption, box] : hidden) {
        auto* label = new QLabel(caption, this);
        form->addRow(label, box);
        label->setVisible(false);
        box->setVisible(false);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(cmdSave, 0, Qt::AlignRight);
    connect(cmdSave, &QPushButton::clicked, this, &frmSurcharge::cmdSave_Click);
}

bool frmSurcharge::Form_Load()
{
    place(this);
    try {
        // The whole record is kept in loaded_, since a save starts from it and replaces just the
        // two visible values.
        loaded_ = loadForm16Setup(shell::gcnPayroll());
    } catch (const std::exception& e) {
        showFailure(e);
        return false;
    }
    mskLLimit->setValue(loaded_.amount);
    mskULimit->setValue(loaded_.percent16);
    mskFactor1->setValue(loaded_.surcharge);
    mskFactor2->setValue(loaded_.qualifyRate);
    mskFixed->setValue(loaded_.womenTaxDeduction);
    return true;
}

void frmSurcharge::cmdSave_Click()
{
    // The three values the window does not show go back exactly as loaded.
    Form16Setup s = loaded_;
    // An emptied box is stored as 0 and does not bring back the loaded value.
    s.qualifyRate = mskFactor2->value().value_or(0);
    s.womenTaxDeduction = mskFixed->value().value_or(0);
    try {
        saveForm16Setup(shell::gcnPayroll(), s);
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    accept();
}

// However the window goes, the main window's Exit is usable again.
void frmSurcharge::Form_Unload()
{
    // Both done and closeEvent come here, and closing a visible QDialog leads on to done through
    // reject. The flag makes the second call do nothing. Exit is re-enabled only if the main
    // window and its menu entry are found.
    if (unloaded_)
        return;
    unloaded_ = true;
    if (auto* main = shell::frmMdiMain::instance())
        if (QAction* exit = main->menuEntry("X"))
            exit->setEnabled(true);
}

void frmSurcharge::done(int result)
{
    // Covers Save as well as Escape, since accept and reject both end in done.
    Form_Unload();
    QDialog::done(result);
}

void frmSurcharge::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

void openProfTaxSlab()
{
    openEdit(new frmProfTaxSlab(editOwner()));
}

void openSDeduction()
{
    openEdit(new frmSDeduction(editOwner()));
}

void openTaxSlab()
{
    openEdit(new frmTaxSlab(editOwner()));
}

void openTDSTaxSetup()
{
    openEdit(new frmTDSTaxSetup(editOwner()));
}

void openSurcharge()
{
    // Belongs to the main window directly and not to a browser: its constants are not picked from
    // a list, so Form_Load asks no browser for a mode or a row.
    openEdit(new frmSurcharge(shell::frmMdiMain::instance()));
}

}  // namespace incometax
