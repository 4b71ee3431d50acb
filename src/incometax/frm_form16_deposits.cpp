/*
 * Records tax deposits of employees in pay_form16pay through a small entry dialog. The free
 * functions check the input and do the database work; frmForm16Deposits gathers the fields into a
 * TaxDeposit and calls them in order. Save starts disabled and comes on when the bank box is left
 * with a bank and a positive amount entered. Saving checks the years and the paycode, then looks
 * for the same deposit: a new one is inserted, and for one already there the user is asked and may
 * have it deleted.
 */
#include "incometax/frm_form16_deposits.h"

#include "incometax/form16_rules.h"
#include "platform/db/statement.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/paycode_box.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace incometax {

namespace {

// Fifteen twips make a pixel, so 1500 / 15 = 100, 6315 / 15 = 421 and 3885 / 15 = 259.
constexpr int kTopPixels = 100;  // 1500 twips
constexpr int kWidth = 421;      // 6315 twips
constexpr int kHeight = 259;     // 3885 twips

// An amount matches a stored one to the paisa; the stored figure has two
// decimals on every back end.
constexpr double kHalfPaisa = 0.005;

// Returns the widget with its own type kept, so it can be made, named and assigned in one
// expression.
template <typename W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = named(new QPushButton(caption, parent), name);
    // Keeps Enter in one of the boxes from pressing Save or Exit.
    b->setAutoDefault(false);
    b->setStyleSheet(QStringLiteral("background-color: #C0C0C0;"));
    return b;
}

}  // namespace

// Accepts exactly four ASCII digits once outer blanks are trimmed: "2004" passes, "204" and "20.4"
// do not. The key filter lets a point into the year boxes, so this check is what turns it away.
bool validDepositYear(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() != 4)
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool depositPaycodeKnown(db::Connection& conn, const payrun::PayBook& book, const QString& paycode)
{
    return conn.exists("SELECT PAYCODE FROM " + book.payMaster + " WHERE PAYCODE = ?", {paycode.trimmed()});
}

// The deposits of an employee on the deposit's day of the deposit's amount.
db::Fragment sameDeposit(const TaxDeposit& d)
{
    // Bank and accounting year take no part in the match. With two stored decimals, 1500.00
    // matches 1500.00, while 1500.01 is 0.01 away, more than the half paisa allowed, and counts as
    // another deposit.
    return db::Fragment::eq("paycode", d.paycode.trimmed()) && db::Fragment::onDay("paydate", d.date) &&
           db::Fragment{"ABS(amount - ?) < ?", {d.amount, kHalfPaisa}};
}

// Uses the same condition as deleteDeposits(), so what is found here is exactly what a delete
// would remove.
bool depositPresent(db::Connection& conn, const TaxDeposit& d)
{
    const db::Fragment same = sameDeposit(d);
    return conn.exists("SELECT paycode FROM pay_form16pay WHERE " + same.sql, same.params);
}

// Inserts without looking for an equal row; the caller asks depositPresent() first.
void storeDeposit(db::Connection& conn, const TaxDeposit& d)
{
    db::Transaction t(conn);
    conn.execute("INSERT INTO pay_form16pay (paycode, paydate, acc_year, amount, bank) VALUES (?, ?, ?, ?, ?)",
                 {d.paycode.trimmed(), d.date, d.accountingYear, d.amount, d.bank});
    t.commit();
}

// Removes all rows that match, which can be more than one if equal deposits were stored.
void deleteDeposits(db::Connection& conn, const TaxDeposit& d)
{
    db::Transaction t(conn);
    const db::Fragment same = sameDeposit(d);
    conn.execute("DELETE FROM pay_form16pay WHERE " + same.sql, same.params);
    t.commit();
}

frmForm16Deposits::frmForm16Deposits(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmForm16Deposits");
    setWindowTitle("Form 16 Deposits");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("QDialog { background-color: #E0E0E0; }"));

    txtAccYear1 = named(new QLineEdit(this), "txtAccYear1");
    txtAccYear2 = named(new QLineEdit(this), "txtAccYear2");
    txtPaycode = named(new QLineEdit(this), "txtPaycode");
    dtpDate1 = named(new QDateEdit(this), "dtpDate1");
    dtpDate1->setCalendarPopup(true);
    dtpDate1->setDisplayFormat("dd/MM/yyyy");
    txtAmount = named(new QLineEdit(this), "txtAmount");
    txtBank = named(new QLineEdit(this), "txtBank");
    cmdSave = button(this, "cmdSave", "&Save");
    cmdExit = button(this, "cmdExit", "&Exit");
    txtAccYear1->setMaxLength(4);
    txtAccYear2->setMaxLength(4);
    txtPaycode->setMaxLength(10);
    txtBank->setMaxLength(100);  // the width of the stored column

    auto* grid = new QGridLayout;
    auto* years = new QHBoxLayout;
    years->addWidget(txtAccYear1);
    years->addWidget(new QLabel("-", this));
    years->addWidget(txtAccYear2);
    grid->addWidget(new QLabel("Accounting  Year", this), 0, 0);
    grid->addLayout(years, 0, 1);
    grid->addWidget(new QLabel("Paycode", this), 1, 0);
    grid->addWidget(txtPaycode, 1, 1);
    grid->addWidget(new QLabel("Date", this), 2, 0);
    grid->addWidget(dtpDate1, 2, 1);
    grid->addWidget(new QLabel("Amount", this), 3, 0);
    grid->addWidget(txtAmount, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel("Name of Bank and Branch where tax deposited", this));
    layout->addWidget(txtBank);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);

    // The number boxes get the key filter, while the bank box is watched for losing the focus.
    for (QLineEdit* b : {txtAmount, txtAccYear1, txtAccYear2})
        b->installEventFilter(this);
    txtBank->installEventFilter(this);
    connect(cmdSave, &QPushButton::clicked, this, &frmForm16Deposits::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmForm16Deposits::cmdExit_Click);
}

// Places the dialog just right of the main window's Picture3, or at the left edge when there is
// none, and sets the starting state. It has to run before the dialog is shown.
void frmForm16Deposits::Form_Load()
{
    auto* main = shell::frmMdiMain::instance();
    move(main && main->Picture3 ? main->Picture3->width() : 0, kTopPixels);
    resize(kWidth, kHeight);
    dtpDate1->setDate(QDate::currentDate());
    cmdSave->setEnabled(false);
}

// Swallows by returning true. The bank box is dealt with first and returns, so the digits-only
// rule below never touches its text.
bool frmForm16Deposits::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtBank) {
        if (event->type() == QEvent::FocusOut)
            txtBank_LostFocus();
        return QDialog::eventFilter(watched, event);
    }
    // Digits, the decimal point, Backspace, Tab and Escape reach the box, and
    // the keys that move within the text or delete forward, which type
    // nothing.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Backspace:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Escape:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Delete:
                return QDialog::eventFilter(watched, event);
            default:
                break;
        }
        const QString t = key->text();
        if (t.size() == 1 && ((t[0] >= u'0' && t[0] <= u'9') || t[0] == u'.'))
            return QDialog::eventFilter(watched, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmForm16Deposits::txtBank_LostFocus()
{
    if (!txtBank->text().trimmed().isEmpty() && readNumber(txtAmount->text()) > 0)
        cmdSave->setEnabled(true);
}

// Tests the login before the pay master, so a paycode outside the login is refused without a query
// on it. A failed read counts as not known, but shows the database error in place of the invalid
// paycode message.
bool frmForm16Deposits::CheckDepositPaycode()
{
    if (!shell::paycodeWithinLogin(txtPaycode, shell::RefusedPaycode::Kept))
        return false;
    bool known = false;
    try {
        known = depositPaycodeKnown(shell::gcnPayroll(), payrun::PayBook::current(), txtPaycode->text());
    } catch (const db::Error& e) {
        shell::showError(e.text());
        return false;
    }
    if (!known) {
        ui::msgBox(kInvalidDepositPaycode);
        txtPaycode->setFocus();
    }
    return known;
}

void frmForm16Deposits::cmdSave_Click()
{
    if (!validDepositYear(txtAccYear1->text()) || !validDepositYear(txtAccYear2->text())) {
        ui::msgBox(kInvalidAccountingYear);
        txtAccYear1->setFocus();
        return;
    }
    if (!CheckDepositPaycode())
        return;
    // The two years are stored joined without a separator: 2004 and 2005 become "20042005".
    const TaxDeposit d{txtPaycode->text().trimmed(), dtpDate1->date(),
                       txtAccYear1->text().trimmed() + txtAccYear2->text().trimmed(), readNumber(txtAmount->text()),
                       txtBank->text()};
    db::Connection& conn = shell::gcnPayroll();
    try {
        // An existing match is never overwritten or doubled. Yes deletes the matching rows and
        // stores nothing in their place; any other answer leaves them.
        if (!depositPresent(conn, d))
            storeDeposit(conn, d);
        else if (ui::msgBox(kDepositPresent, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes)
            deleteDeposits(conn, d);
    } catch (const db::Error& e) {
        shell::showError(e.text());  // the entry stays for another try
        return;
    }
    // Years and date stay, ready for the next employee's deposit. Save goes off again until a bank
    // and an amount have been entered anew.
    txtPaycode->clear();
    txtAmount->clear();
    txtBank->clear();
    txtPaycode->setFocus();
    cmdSave->setEnabled(false);
}

void frmForm16Deposits::cmdExit_Click()
{
    close();
}

void openForm16Deposits()
{
    auto* w = new frmForm16Deposits(shell::frmMdiMain::instance());
    w->Form_Load();
    ui::showModal(w);
}

}  // namespace incometax
