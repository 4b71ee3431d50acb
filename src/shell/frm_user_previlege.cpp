/*
 * Edits one user account: name, description, password, type and the rights, shown as check boxes
 * on eight tabs. The boxes are created from rightDefinitions() and found again through two maps
 * with upper-case keys. Form_Load fills the dialog, account() reads it back, and Validate and
 * saveUser decide whether it is stored. The authorised companies and departments are not held in
 * widgets but travel through g(). CmdOK_Click saves only if valuesRead_ permits it, and done()
 * tidies up when the dialog finishes.
 */
#include "shell/frm_user_previlege.h"
#include "shell/error_box.h"

#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/frm_option_user.h"
#include "shell/globals.h"
#include "shell/master_browser.h"
#include "shell/user_rights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shell {
namespace {

// The tab each group right opens.
const QMap<QString, int>& groupTabs()
{
    // The keys are upper case, so a column name has to be converted before a lookup. The numbers
    // are positions in kTabCaptions.
    static const QMap<QString, int> tabs = {{"MAIN", 1},    {"V_TRANSACTION", 2}, {"LEAVE", 3},      {"ADMIN", 4},
                                            {"PAYROLL", 5}, {"REPORTS", 6},       {"DATAPROCESS", 7}};
    return tabs;
}

// The order is fixed: RightDef::tab and groupTabs() address the tabs by position, so a caption
// inserted in the middle would shift the rights to the wrong pages.
const char* kTabCaptions[] = {"Rights", "Master",  "Transaction", "Leave",
                              "Admin",  "Payroll", "Report",      "Data Process/Others"};

}  // namespace

frmUserPrevilege::frmUserPrevilege(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmUserPrevilege");
    setWindowTitle("User Rights");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto line = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    txtUser = line("txtUser");
    txtUser->setMaxLength(20);
    txtUser_Description = line("txtUser_Description");
    txtUser_Description->setMaxLength(50);
    txtPassword = line("txtPassword");
    // A stored password is never shown; what is typed here replaces it.
    txtPassword->setEchoMode(QLineEdit::Password);
    cbousertype = new QComboBox(this);
    cbousertype->setObjectName("cbousertype");
    // The order of the entries carries meaning: the code tests for index 0 (administrator), 1
    // (Selection button) and 2 (paycode).
    cbousertype->addItems(kUserTypeEntries);
    txtPayCode = line("txtPayCode");
    txtPayCode->setMaxLength(10);
    lblPayCode = new QLabel("User Paycode", this);
    lblPayCode->setObjectName("lblPayCode");
    cmdselectction = new QPushButton("Selection", this);
    cmdselectction->setObjectName("cmdselectction");

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    // Filled in step with the tabs, so r.tab picks both a page and its grid.
    std::vector<QGridLayout*> grids;
    for (const char* caption : kTabCaptions) {
        auto* page = new QWidget(SSTab1);
        auto* grid = new QGridLayout(page);
        grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        grids.push_back(grid);
        SSTab1->addTab(page, caption);
    }
    std::vector<int> counts(grids.size(), 0);
    for (const RightDef& r : rightDefinitions()) {
        auto* box = new QCheckBox(QString::fromLatin1(r.caption), SSTab1->widget(r.tab));
        box->setObjectName(QString::fromLatin1(r.checkBox));
        // Boxes run down a column of nine and then start the next one. The twelfth box of a tab
        // has n = 11 and lands in row 11 % 9 = 2, column 11 / 9 = 1.
        const int n = counts[r.tab]++;
        grids[r.tab]->addWidget(box, n % 9, n / 9);
        byColumn_.insert(QString::fromLatin1(r.column).toUpper(), box);
        byName_.insert(QString::fromLatin1(r.checkBox).toUpper(), box);
        const QString column = QString::fromLatin1(r.column);
        // Uses toggled, not clicked, so that a group box ticked by code while an account loads
        // opens its tab as well. The lambda holds its own copy of the column name because it
        // outlives this pass of the loop.
        if (groupTabs().contains(column.toUpper()))
            connect(box, &QCheckBox::toggled, this, [this, column](bool on) { groupClicked(column, on); });
    }

    CmdOK = new QPushButton("O&K", this);
    CmdOK->setObjectName("CmdOK");
    CmdOK->setDefault(true);
    CmdCancel = new QPushButton("&Cancel", this);
    CmdCancel->setObjectName("CmdCancel");

    auto* form = new QFormLayout;
    form->addRow("&User Name ", txtUser);
    form->addRow("User &Description", txtUser_Description);
    form->addRow("Password", txtPassword);
    form->addRow("User Type", cbousertype);
    auto* paycodeRow = new QHBoxLayout;
    paycodeRow->addWidget(txtPayCode);
    paycodeRow->addWidget(cmdselectction);
    form->addRow(lblPayCode, paycodeRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);
    setMinimumWidth(640);

    // activated is emitted only for a choice by the user, so code that sets the index has to call
    // cbousertype_Click itself, as Form_Load does.
    connect(cbousertype, &QComboBox::activated, this, &frmUserPrevilege::cbousertype_Click);
    connect(cmdselectction, &QPushButton::clicked, this, &frmUserPrevilege::cmdselectction_Click);
    connect(CmdOK, &QPushButton::clicked, this, &frmUserPrevilege::CmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmUserPrevilege::CmdCancel_Click);
    connect(txtUser, &QLineEdit::textEdited, this, &frmUserPrevilege::txtUser_Change);

    Form_Load();
}

// Accepts a check box name or a column name in any case; the check box name is tried first. Gives
// null when neither map knows the key.
QCheckBox* frmUserPrevilege::rightBox(const QString& nameOrColumn) const
{
    const QString key = nameOrColumn.toUpper();
    if (auto* box = byName_.value(key))
        return box;
    return byColumn_.value(key);
}

// Only columns found in groupTabs() are connected to this. For any other name value() would give
// 0, the Rights tab.
void frmUserPrevilege::groupClicked(const QString& groupColumn, bool on)
{
    SSTab1->setTabEnabled(groupTabs().value(groupColumn.toUpper()), on);
}

void frmUserPrevilege::Form_Load()
{
    MasterBrowser* browser = activeBrowser();
    // Without an active browser the dialog creates a new user. Past this line a false isNew_
    // therefore also guarantees that browser is not null.
    isNew_ = !browser || browser->m_bModeNew;
    // Every tab shows: the holidays (Transaction) and the back-date
    // processing (Data Process) are governed by rights ticked there.
    for (int tab = 2; tab <= 7; ++tab)
        SSTab1->setTabEnabled(tab, false);
    SSTab1->setCurrentIndex(0);
    if (!isNew_) {
        txtUser->setEnabled(false);
        txtPassword->setPlaceholderText("unchanged when left empty");
    }

    if (isNew_) {
        // These globals may still hold the lists of a user edited earlier, and account() would
        // copy them into the new one.
        g().gstrAuthComp.clear();
        g().gstrAuthDept.clear();
        cbousertype->setCurrentIndex(0);
        cbousertype_Click();
        txtPayCode->setVisible(false);
        lblPayCode->setVisible(false);
        valuesRead_.markRead();
        return;
    }
    try {
        const QString key = browser->GrdBrowseText(0).trimmed();
        // The first column of the browser's current row identifies the user. The account is loaded
        // afresh, so a user deleted in the meantime is noticed here.
        const std::optional<UserAccount> stored = loadUser(gcnPayroll(), key);
        if (!stored) {
            showError("The user " + key + " no longer exists.");
            return;
        }
        txtUser->setText(stored->name);
        txtUser_Description->setText(stored->description);
        // The stored rights go in first and the type's rule is applied after them, so for the
        // boxes the rule names it overrides what was stored.
        showAccountRights(*stored);
        g().gstrAuthComp = stored->authComp;
        g().gstrAuthDept = stored->authDept;
        cbousertype->setCurrentIndex(kUserTypeEntries.indexOf(stored->typeText));
        cbousertype_Click();
        const bool user = cbousertype->currentIndex() == 2;
        txtPayCode->setVisible(user);
        lblPayCode->setVisible(user);
        txtPayCode->setText(user ? stored->payCode : QString());
        // Reached only when every field has been filled. A missing user or an exception skips it,
        // and CmdOK_Click asks valuesRead_ before saving, so that a half-filled form does not
        // replace a stored account.
        valuesRead_.markRead();
    } catch (const std::exception& e) {
        showError(errorText(e));
    }
}

// A definition without a check box is passed over here, unlike in account(), which needs a box for
// each definition.
void frmUserPrevilege::showAccountRights(const UserAccount& account)
{
    for (const RightDef& r : rightDefinitions())
        if (QCheckBox* box = rightBox(QString::fromLatin1(r.column)))
            box->setChecked(account.right(QString::fromLatin1(r.column)));
}

// Applies the rule of the chosen type. Administrators get the listed boxes ticked; every other
// type gets them cleared. Boxes in checkedAndEnabled are also locked for the other types, while
// those in checkedOnly can still be changed by hand. Each column in a rule must have a check box,
// because the pointers are used without a test.
void frmUserPrevilege::cbousertype_Click()
{
    const TypeRule& rule = typeRule();
    const int type = cbousertype->currentIndex();
    const bool admin = type == 0;
    for (const QString& column : rule.checkedAndEnabled) {
        QCheckBox* box = rightBox(column);
        box->setChecked(admin);
        box->setEnabled(admin);
    }
    for (const QString& column : rule.checkedOnly)
        rightBox(column)->setChecked(admin);
    txtPayCode->setVisible(type == 2);
    lblPayCode->setVisible(type == 2);
    cmdselectction->setVisible(type == 1);
    if (type != 2)
        SSTab1->setEnabled(true);
}

// Strips blanks as the user types, so one typed at the end vanishes at once: "JOHN" followed by a
// blank is "JOHN" again. Calling setText here does not emit textEdited, so the handler does not
// call itself.
void frmUserPrevilege::txtUser_Change()
{
    const QString trimmed = txtUser->text().trimmed();
    if (trimmed != txtUser->text()) {
        txtUser->setText(trimmed);
        txtUser->setCursorPosition(trimmed.size());
    }
}

void frmUserPrevilege::cmdselectction_Click()
{
    const QString type = cbousertype->currentText().left(1);
    // The picker may be destroyed while it is shown. QPointer then turns null, and deleteLater is
    // not called on a dead object.
    QPointer<FrmOptionuser> picker = new FrmOptionuser(type, this);
    ui::showModal(picker);
    if (picker)
        picker->deleteLater();
}

// Reads the widgets and globals anew on each call. The password is whatever was typed, so for a
// stored user an empty one stands for "unchanged", as the placeholder says.
UserAccount frmUserPrevilege::account() const
{
    UserAccount a;
    a.name = txtUser->text();
    a.description = txtUser_Description->text();
    a.password = txtPassword->text();
    a.typeText = cbousertype->currentText();
    a.authComp = g().gstrAuthComp;
    a.authDept = g().gstrAuthDept;
    a.payCode = txtPayCode->text();
    for (const RightDef& r : rightDefinitions()) {
        const QString column = QString::fromLatin1(r.column);
        a.rights[column] = rightBox(column)->isChecked();
    }
    return a;
}

// A refusal names the widget to focus by its object name, so renaming a widget in the constructor
// breaks that link. findChild gives null for an unknown name, and then only the message appears.
bool frmUserPrevilege::Validate()
{
    const std::optional<UserRefusal> refusal = validateAccount(account(), isNew_);
    if (!refusal)
        return true;
    ui::msgBox(refusal->text);
    if (auto* w = findChild<QWidget*>(refusal->focus))
        w->setFocus();
    return false;
}

void frmUserPrevilege::CmdOK_Click()
{
    if (!valuesRead_.maySave())
        return;
    if (!Validate())
        return;
    // Kept in a variable because the form is brought into line with it after saveUser, even when
    // the save is refused.
    UserAccount a = account();
    try {
        const std::optional<UserRefusal> refusal = saveUser(gcnPayroll(), a, isNew_);
        // The cleared groups and the name without blanks show as they are saved.
        for (const RightGroup& group : rightGroups())
            if (!a.right(QString::fromLatin1(group.column)))
                rightBox(QString::fromLatin1(group.column))->setChecked(false);
        if (isNew_)
            txtUser->setText(a.name);
        // saveUser can still refuse what Validate let through. The dialog then stays open with its
        // entries for a correction.
        if (refusal) {
            ui::msgBox(refusal->text);
            if (auto* w = findChild<QWidget*>(refusal->focus))
                w->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        showError(errorText(e));
        return;
    }
    // The browser is made usable again before the dialog ends; CmdCancel_Click does the same, as
    // neither path may leave it disabled.
    if (MasterBrowser* b = activeBrowser()) {
        b->EnableBtns();
        b->setBrowserEnabled(true);
    }
    accept();
}

void frmUserPrevilege::CmdCancel_Click()
{
    if (MasterBrowser* b = activeBrowser()) {
        b->EnableBtns();
        b->setBrowserEnabled(true);
    }
    reject();
}

// accept() and reject() both end here, and so does closing by the title bar, which makes this the
// one place for the final step. The flag is set before afterEditClose runs, so a second call or a
// failure does not repeat it.
void frmUserPrevilege::done(int result)
{
    if (!unloaded_) {
        unloaded_ = true;
        // The browser lists its own columns again; the grid never shows the
        // password column.
        try {
            afterEditClose();
        } catch (const std::exception&) {
            // The list says its own failure as it lists; nothing of it may
            // keep the window from closing.
        }
    }
    QDialog::done(result);
}

}  // namespace shell
