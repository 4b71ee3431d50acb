/*
 * Collects a paycode range and picked codes in a modal dialog and turns them into the shared
 * selection() on OK. showSelection builds the dialog, lets Form_Load fill the lists from the
 * payroll database and shows it only if that succeeds. Each tab works on one ListPair in lists, so
 * filling, moving and button states are written once and take a tab number. cmdOK_Click reads the
 * selected lists back as text, passes them to buildSelection and then sets the company name and
 * address that head the report.
 */
#include "reports/frm_pay_option.h"

#include "masters/employee_search.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "reports/controls.h"
#include "reports/hand_over.h"
#include "reports/selection.h"
#include "shell/frm_option_user.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/login_filters.h"
#include "shell/main_state.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace reports {

namespace {

// The constructor appends the suffix to the button stems, so "Company" gives
// "cmdSingleForwardCompany" and "cmdAllBackCompany".
struct TabText {
    const char* caption;
    const char* suffix;     // of the button names
    const char* available;  // list name
    const char* selected;   // list name
    const char* lblAvailable;
    const char* lblSelected;
};

// The rows must stand in the order of the Tab enum: the constructor uses one index for kTabs and
// lists, and the other methods reach the same pairs through Company, Department and so on.
const TabText kTabs[] = {
    {"Co&mpany", "Company", "lstAvailableCompany", "lstSelectedCompany", "Available Company", "Selected Company"},
    {"&Department", "Department", "lstAvailableDepartment", "lstSelectedDepartment", "Available Department",
     "Selected Department"},
    {"Cate&gory", "Category", "lstAvailableCategory", "lstSelectedCategory", "Available Category", "Selected Category"},
    {"Tab 3", "Shift", "lstAvailableShift", "lstSelectedShift", "Available Shift", "Selected Shift"},
    {"Tab 4", "Section", "lstAvailableSection", "lstSelectedsection", "Available Section", "Selected Section"},
};

// Returns the texts in row order. An empty list gives an empty result, which cmdOK_Click takes to
// mean that no company was picked.
QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// "CODE - NAME" with the name in capitals, ordered by code.
QStringList codeList(const QString& sql, const db::Fragment& filter)
{
    // The sql must hold a %1 for the filter's condition, while the filter's values travel
    // separately as bound parameters. The order comes from the ORDER BY in the sql. A code "01 "
    // with the name "Head Office" becomes "01 - HEAD OFFICE", and cmdOK_Click later gets the code
    // back from that text through shell::entryCode.
    QStringList texts;
    shell::gcnPayroll().each(sql.arg(filter.sql), filter.params, [&](const db::RowView& r) {
        texts << r.text(0).trimmed() + " - " + r.text(1).trimmed().toUpper();
    });
    return texts;
}

}  // namespace

// Builds and connects the widgets without reading the database; the lists stay empty until
// Form_Load runs.
frmPayOption::frmPayOption(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmPayOption");
    setWindowTitle("Selection Criteria");
    auto* grid = new QGridLayout(this);

    Frame3 = named(new QFrame, "Frame3");
    auto* frameGrid = new QGridLayout(Frame3);
    frameGrid->addWidget(new QLabel("Employee Selection"), 0, 0, 1, 4);
    txtFromPayCode = named(new QLineEdit("0000000000"), "txtFromPayCode");
    txtToPayCode = named(new QLineEdit("ZZZZZZZZZZ"), "txtToPayCode");
    auto* lblFrom = new QLabel("&From");
    lblFrom->setBuddy(txtFromPayCode);
    auto* lblTo = new QLabel("&To");
    lblTo->setBuddy(txtToPayCode);
    frameGrid->addWidget(lblFrom, 1, 0);
    frameGrid->addWidget(txtFromPayCode, 1, 1);
    frameGrid->addWidget(lblTo, 1, 2);
    frameGrid->addWidget(txtToPayCode, 1, 3);
    grid->addWidget(Frame3, 0, 0, 1, 3);

    lblUnit = named(new QLabel("Category"), "lblUnit");
    txtUnit = named(new QLineEdit, "txtUnit");
    cbocategory = named(new QComboBox, "cbocategory");
    grid->addWidget(lblUnit, 1, 0);
    grid->addWidget(txtUnit, 1, 1);
    grid->addWidget(cbocategory, 1, 2);

    SSTab1 = named(new QTabWidget, "SSTab1");
    for (int t = 0; t < 5; ++t) {
        const TabText& text = kTabs[t];
        ListPair& p = lists[t];
        auto* page = new QWidget;
        auto* g = new QGridLayout(page);
        const QString s = QString::fromLatin1(text.suffix);
        p.lblAvailable = new QLabel(text.lblAvailable);
        p.lblSelected = new QLabel(text.lblSelected);
        p.available = named(new QListWidget, text.available);
        p.selected = named(new QListWidget, text.selected);
        p.singleForward = named(new QPushButton(">"), "cmdSingleForward" + s);
        p.allForward = named(new QPushButton(">>"), "cmdAllForward" + s);
        p.singleBack = named(new QPushButton("<"), "cmdSingleBack" + s);
        p.allBack = named(new QPushButton("<<"), "cmdAllBack" + s);
        g->addWidget(p.lblAvailable, 0, 0);
        g->addWidget(p.lblSelected, 0, 2);
        // Each list spans four rows so that the four move buttons stack beside it in the middle
        // column.
        g->addWidget(p.available, 1, 0, 4, 1);
        g->addWidget(p.singleForward, 1, 1);
        g->addWidget(p.allForward, 2, 1);
        g->addWidget(p.singleBack, 3, 1);
        g->addWidget(p.allBack, 4, 1);
        g->addWidget(p.selected, 1, 2, 4, 1);
        SSTab1->addTab(page, text.caption);
        // t is captured by value because the handlers run long after the loop variable is gone.
        connect(p.singleForward, &QPushButton::clicked, this, [this, t] { moveOne(t, true); });
        connect(p.allForward, &QPushButton::clicked, this, [this, t] { moveAll(t, true); });
        connect(p.singleBack, &QPushButton::clicked, this, [this, t] { moveOne(t, false); });
        connect(p.allBack, &QPushButton::clicked, this, [this, t] { moveAll(t, false); });
    }
    // The shift tab's lists take part in no condition and stay out of sight;
    // the section tab shows its buttons only.
    for (QWidget* w :
         {static_cast<QWidget*>(lists[Shift].available), static_cast<QWidget*>(lists[Shift].selected),
          static_cast<QWidget*>(lists[Shift].lblAvailable), static_cast<QWidget*>(lists[Shift].lblSelected),
          static_cast<QWidget*>(lists[Shift].singleForward), static_cast<QWidget*>(lists[Shift].allForward),
          static_cast<QWidget*>(lists[Shift].singleBack), static_cast<QWidget*>(lists[Shift].allBack),
          static_cast<QWidget*>(lists[Section].available), static_cast<QWidget*>(lists[Section].selected),
          static_cast<QWidget*>(lists[Section].lblAvailable), static_cast<QWidget*>(lists[Section].lblSelected)})
        w->setVisible(false);
    grid->addWidget(SSTab1, 2, 0, 1, 3);

    Label16 = named(new QLabel("Type Of Employee"), "Label16");
    cboEmpType = named(new QComboBox, "cboEmpType");
    // "All" must stay first: Form_Load picks index 0, and cmdOK_Click passes the current text on
    // although the box is hidden.
    cboEmpType->addItems({"All", "OnRoll", "Dailly Wages", "Piece Rate"});
    Label16->setVisible(false);
    cboEmpType->setVisible(false);
    grid->addWidget(Label16, 3, 0);
    grid->addWidget(cboEmpType, 3, 1);
    txtInformation = named(new QLabel("Page Selection"), "txtInformation");
    grid->addWidget(txtInformation, 4, 0);
    cmdOK = named(new QPushButton("&OK"), "cmdOK");
    cmdCancel = named(new QPushButton("&Cancel"), "cmdCancel");
    cmdOK->setDefault(true);
    grid->addWidget(cmdOK, 5, 1);
    grid->addWidget(cmdCancel, 5, 2);

    // Connected after both boxes have their starting texts, so the dialog opens on the wide range
    // "0000000000" to "ZZZZZZZZZZ". Connecting first and then setting the From text would copy it
    // into the To box.
    connect(txtFromPayCode, &QLineEdit::textChanged, this, &frmPayOption::txtFromPayCode_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmPayOption::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPayOption::cmdCancel_Click);
    // F2 finds an employee by name; the pick fills both range boxes.
    masters::wireEmployeeSearch(txtFromPayCode, 25, {txtFromPayCode, txtToPayCode});
}

// Must run before the dialog is shown. A db::Error from the queries is left to showSelection,
// which then drops the dialog.
void frmPayOption::Form_Load()
{
    cboEmpType->setCurrentIndex(0);
    for (QWidget* w :
         {static_cast<QWidget*>(lblUnit), static_cast<QWidget*>(txtUnit), static_cast<QWidget*>(cbocategory)})
        w->setVisible(false);

    fillList(Company, codeList("SELECT COMPANYCODE, COMPANYNAME FROM tblCompany WHERE %1 ORDER BY COMPANYCODE",
                               shell::filterFor(shell::LoginFilter::Company, {"tblCompany"})));
    fillList(Department,
             codeList("SELECT DEPARTMENTCODE, DEPARTMENTNAME FROM tblDepartment WHERE %1 ORDER BY DEPARTMENTCODE",
                      shell::filterFor(shell::LoginFilter::Dept, {"tblDepartment"})));
    fillList(Category,
             codeList("SELECT CAT, CATAGORYNAME FROM tblCatagory WHERE %1 ORDER BY CAT", db::Fragment::all()));
    // Shifts are read by code alone, with no name to join, so they bypass codeList.
    QStringList shifts;
    shell::gcnPayroll().each("SELECT SHIFT FROM tblShiftMaster ORDER BY SHIFT", {},
                             [&](const db::RowView& r) { shifts << r.text(0).trimmed().toUpper(); });
    fillList(Shift, shifts);
    fillList(Section, codeList("SELECT DivisionCode, DivisionNAME FROM tblDivision WHERE %1 ORDER BY DivisionCode",
                               db::Fragment::all()));

    txtFromPayCode->selectAll();
    SSTab1->setCurrentIndex(Company);
    SSTab1->setTabVisible(Shift, false);
    // The key is compared without regard to case or outer blanks. For "Salary3" the range boxes
    // and two tabs are hidden but still read on OK, so they hand over what they were set up with:
    // the full range and empty category and section picks.
    const bool summary = chosenReport().key.trimmed().compare("Salary3", Qt::CaseInsensitive) == 0;
    SSTab1->setTabVisible(Category, !summary);
    SSTab1->setTabVisible(Section, !summary);
    Frame3->setVisible(!summary);
}

// Resets a pair to its starting state, with all entries available and none selected. The first row
// is made current so that ">" has an entry to move, and the back buttons stay off until something
// is selected.
void frmPayOption::fillList(int tab, const QStringList& texts)
{
    ListPair& p = lists[size_t(tab)];
    p.available->clear();
    p.selected->clear();
    p.available->addItems(texts);
    if (!texts.isEmpty())
        p.available->setCurrentRow(0);
    p.singleForward->setEnabled(!texts.isEmpty());
    p.allForward->setEnabled(!texts.isEmpty());
    p.singleBack->setEnabled(false);
    p.allBack->setEnabled(false);
}

// Has to follow each move, since a move can empty one list and give the other its first entry.
void frmPayOption::updateButtons(int tab)
{
    ListPair& p = lists[size_t(tab)];
    const bool available = p.available->count() > 0;
    const bool selected = p.selected->count() > 0;
    p.singleForward->setEnabled(available);
    p.allForward->setEnabled(available);
    p.singleBack->setEnabled(selected);
    p.allBack->setEnabled(selected);
}

void frmPayOption::moveOne(int tab, bool forward)
{
    ListPair& p = lists[size_t(tab)];
    QListWidget* from = forward ? p.available : p.selected;
    QListWidget* to = forward ? p.selected : p.available;
    if (from->count() == 0)
        return;
    // With no current row the first entry is moved.
    const int row = from->currentRow() < 0 ? 0 : from->currentRow();
    // takeItem gives up ownership of the item and addItem hands it to the other list, so it is
    // moved rather than copied. It lands at the end, so an entry moved back does not return to its
    // old place in code order.
    to->addItem(from->takeItem(row));
    // Keeps the current row near the gap so that repeated clicks walk through the list. Taking row
    // 0 of 3 leaves row 0, the next entry; taking row 2 of 3 leaves two entries, and min(2, 1)
    // picks row 1.
    if (from->count() > 0)
        from->setCurrentRow(std::min(row, from->count() - 1));
    to->setCurrentRow(to->count() - 1);
    updateButtons(tab);
}

void frmPayOption::moveAll(int tab, bool forward)
{
    ListPair& p = lists[size_t(tab)];
    QListWidget* from = forward ? p.available : p.selected;
    QListWidget* to = forward ? p.selected : p.available;
    // Row 0 is taken each time because the rest shift up, which keeps the entries in their order.
    while (from->count() > 0)
        to->addItem(from->takeItem(0));
    if (to->count() > 0)
        to->setCurrentRow(0);
    updateButtons(tab);
}

// Runs on each change of the From text, so the To box follows it: typing "100" selects that one
// paycode. For a real range the To box must be filled in after the From box, as a later change of
// From overwrites it.
void frmPayOption::txtFromPayCode_Change()
{
    txtToPayCode->setText(txtFromPayCode->text());
}

void frmPayOption::cmdOK_Click()
{
    // Ten characters after trimming pass and eleven are refused. The dialog then stays open on the
    // offending box, and nothing has been stored yet.
    for (QLineEdit* box : {txtFromPayCode, txtToPayCode}) {
        if (box->text().trimmed().size() > 10) {
            ui::msgBox("Invalid Pay Code", ui::Buttons::Ok, ui::Icon::Exclamation, "Error");
            box->setFocus();
            box->selectAll();
            return;
        }
    }
    SelectionInput in;
    in.reportKey = chosenReport().key;
    in.firstPayBook = shell::g().gbFirstPayBook;
    in.fromPaycode = txtFromPayCode->text();
    in.toPaycode = txtToPayCode->text();
    in.companies = items(lists[Company].selected);
    in.departments = items(lists[Department].selected);
    in.categories = items(lists[Category].selected);
    in.sections = items(lists[Section].selected);
    in.employeeType = cboEmpType->currentText();
    // Stored before the heading is looked up, so a database error further down still leaves the
    // new selection in force.
    selection() = buildSelection(in);

    // A reference into the shared main state. It is cleared first because the branch for several
    // companies appends to it.
    QString& name = shell::mainState().gstrCompanyName;
    name.clear();
    auto headWith = [&](const CompanyHeading& h) {
        name = h.name;
        handOver().gstrCompanyAddress1 = h.address1;
        handOver().gstrCompanyAddress2 = h.address2;
        handOver().gstrCompanyAddress3 = h.address3;
    };
    try {
        if (in.companies.isEmpty()) {
            // A report of every company the login sees is still headed with
            // one company, as the report runs head it.
            headWith(loginCompanyHeading(shell::gcnPayroll()));
        } else {
            for (const QString& item : in.companies) {
                const auto row = shell::gcnPayroll().queryRow(
                    "SELECT COMPANYNAME, SHORTNAME, COMPANYADDRESS FROM tblCompany WHERE COMPANYCODE = ?",
                    {shell::entryCode(item)});
                // A code without a row in tblCompany adds nothing to the heading.
                if (!row)
                    continue;
                // One picked company heads the report with its full name and address. Several are
                // joined by short name, so "ABC" and "XYZ" give "ABC,XYZ,".
                if (in.companies.size() == 1)
                    headWith(headingOf(row->text("COMPANYNAME"), row->text("COMPANYADDRESS")));
                else
                    name += row->text("SHORTNAME") + ",";
            }
        }
    } catch (const db::Error& e) {
        // A failed heading lookup is reported but does not stop the dialog from being accepted.
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
    }
    accept();
}

// Leaves selection() and the company heading as they were before the dialog opened.
void frmPayOption::cmdCancel_Click()
{
    reject();
}

void showSelection(QWidget* owner)
{
    auto* dialog = new frmPayOption(owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    try {
        dialog->Form_Load();
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        // WA_DeleteOnClose acts when a window closes; this one was never shown, so it is deleted
        // by hand.
        delete dialog;
        return;
    }
    ui::showModal(dialog);
}

}  // namespace reports
