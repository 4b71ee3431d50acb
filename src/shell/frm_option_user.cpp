/*
 * Lets the user sort companies and departments between an unselected and a selected list, and
 * hands the selected codes on as one comma-separated string. The free functions work on any list
 * pair; the dialog builds two such pairs, fills them from the database, then moves over the codes
 * the session already holds. Entries carry code and name in one text, and the code is read back
 * from that text at each hand-over. OK passes through a virtual step, so the rights picker writes
 * to the session while the holiday picker keeps the result in its own members.
 */
#include "shell/frm_option_user.h"

#include "platform/ui/messages.h"
#include "shell/error_box.h"
#include "shell/globals.h"
#include "shell/input_box.h"
#include "shell/login_codes.h"
#include "shell/login_filters.h"
#include "shell/session.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shell {

QString codeEntry(const QString& code, const QString& name)
{
    // The separator has to stay the one entryCode looks for; otherwise codes can no longer be read
    // back from the entries.
    return code + QLatin1String(" - ") + name;
}

QString entryCode(const QString& entry)
{
    // The first separator counts, so "C01 - North - East" still gives "C01". For the same reason a
    // code must not itself contain " - ".
    const qsizetype separator = entry.indexOf(QLatin1String(" - "));
    return (separator < 0 ? entry : entry.left(separator)).trimmed();
}

void AddDataToSourceLists(QListWidget* source, QListWidget* target, const QString& sql, const db::Params& params,
                          const std::function<QString(const db::RowView&)>& nameOf)
{
    target->clear();
    source->clear();
    try {
        gcnPayroll().each(sql, params, [&](const db::RowView& row) {
            const QString code = row.text(0);
            auto* item = new QListWidgetItem(codeEntry(code, nameOf ? nameOf(row) : row.text(1)));
            // The data keeps the code exactly as the row gave it, while entryCode returns it
            // trimmed.
            item->setData(Qt::UserRole, code);
            source->addItem(item);
        });
    } catch (const db::Error& e) {
        // Rows read before the failure are dropped, so a partly filled list is not taken for the
        // full one.
        source->clear();
        // A caller may have set a wait cursor; it is taken off before the message box waits for
        // the user. Without an override cursor this call does nothing.
        QApplication::restoreOverrideCursor();
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
    }
    if (source->count() > 0)
        source->setCurrentRow(0);
    if (target->count() > 0)
        target->setCurrentRow(0);
}

namespace {
// Sets the current rows and the buttons after a move, where `from` may be either side. Moving the
// last entry to the right leaves the source empty, so ">" and ">>" go off while "<" and "<<" come
// on; the next move to the left switches the first two on again.
void afterMove(QListWidget* from, QListWidget* to, QPushButton* fromOne, QPushButton* fromAll, QPushButton* toOne,
               QPushButton* toAll)
{
    if (from->count() > 0)
        from->setCurrentRow(0);
    if (to->count() > 0)
        to->setCurrentRow(0);
    if (from->count() == 0) {
        fromOne->setEnabled(false);
        fromAll->setEnabled(false);
    }
    if (to->count() > 0) {
        toOne->setEnabled(true);
        toAll->setEnabled(true);
    }
}
}  // namespace

void AddOneItem(QListWidget* from, QListWidget* to, QPushButton* fromOne, QPushButton* fromAll, QPushButton* toOne,
                QPushButton* toAll)
{
    // The picked entries are known before the first one leaves: taking an
    // entry out moves the current row, which in a single-selection list
    // selects the entry it lands on.
    const QList<QListWidgetItem*> selected = from->selectedItems();
    const QSet<QListWidgetItem*> picked(selected.begin(), selected.end());
    // Runs from the bottom up, because taking a row out shifts the rows below it; the rows still
    // to be checked keep their numbers.
    for (int i = from->count() - 1; i >= 0; --i) {
        if (picked.contains(from->item(i)))
            to->addItem(from->takeItem(i));
    }
    afterMove(from, to, fromOne, fromAll, toOne, toAll);
}

void AddAllItem(QListWidget* from, QListWidget* to, QPushButton* fromOne, QPushButton* fromAll, QPushButton* toOne,
                QPushButton* toAll)
{
    // takeItem gives up ownership of the entry and addItem hands it to the other list, so the same
    // item object moves with its data.
    while (from->count() > 0)
        to->addItem(from->takeItem(0));
    afterMove(from, to, fromOne, fromAll, toOne, toAll);
}

ListPair addListPairTab(QTabWidget* tabs, const QString& caption, const ListPairNames& names, bool singleSource)
{
    auto* page = new QWidget(tabs);
    auto* source = new QListWidget(page);
    source->setObjectName(names.source);
    // The list sorts by entry text, whatever order the rows arrive in: code "10" comes before "2".
    source->setSortingEnabled(true);
    source->setSelectionMode(singleSource ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    auto* target = new QListWidget(page);
    target->setObjectName(names.target);
    target->setSortingEnabled(true);
    target->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto button = [page](const char* name, const QString& text) {
        auto* b = new QPushButton(text, page);
        b->setObjectName(name);
        return b;
    };
    // The order follows the members of ListPair. Four of them have the same type, so the compiler
    // would not notice a swap.
    ListPair p{source,
               target,
               button(names.addOne, ">"),
               button(names.addAll, ">>"),
               button(names.removeOne, "<"),
               button(names.removeAll, "<<")};
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {p.addOne, p.addAll, p.removeOne, p.removeAll})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel("Unselected", page), 0, 0);
    grid->addWidget(new QLabel("Selected", page), 0, 2);
    grid->addWidget(source, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(target, 1, 2);
    tabs->addTab(page, caption);
    return p;
}

// The handlers outlive this call, so they hold copies of the pair's pointers and of the callback.
// The connections end with `context`. Here `afterMove` is the caller's callback, not the function
// above that sets the buttons.
void wireListPair(QObject* context, const ListPair& p, const std::function<void()>& afterMove)
{
    auto then = [afterMove] {
        // The callback is optional, and calling an empty std::function would throw.
        if (afterMove)
            afterMove();
    };
    auto right = [p, then] {
        AddOneItem(p.source, p.target, p.addOne, p.addAll, p.removeOne, p.removeAll);
        then();
    };
    // The same move with the sides exchanged: lists and button pairs must be swapped together, or
    // the wrong buttons would be switched.
    auto left = [p, then] {
        AddOneItem(p.target, p.source, p.removeOne, p.removeAll, p.addOne, p.addAll);
        then();
    };
    auto allRight = [p, then] {
        AddAllItem(p.source, p.target, p.addOne, p.addAll, p.removeOne, p.removeAll);
        then();
    };
    auto allLeft = [p, then] {
        AddAllItem(p.target, p.source, p.removeOne, p.removeAll, p.addOne, p.addAll);
        then();
    };
    QObject::connect(p.addOne, &QPushButton::clicked, context, right);
    QObject::connect(p.source, &QListWidget::itemDoubleClicked, context, right);
    QObject::connect(p.removeOne, &QPushButton::clicked, context, left);
    QObject::connect(p.target, &QListWidget::itemDoubleClicked, context, left);
    QObject::connect(p.addAll, &QPushButton::clicked, context, allRight);
    QObject::connect(p.removeAll, &QPushButton::clicked, context, allLeft);
}

// Compares whole codes, ignoring case and outer spaces: " c01 " finds "C01 - Head Office", but
// "C0" does not. Returns false and changes nothing when no entry matches. Buttons and the
// `afterMove` callback are not involved.
bool moveEntryByCode(QListWidget* from, QListWidget* to, const QString& code)
{
    for (int i = 0; i < from->count(); ++i) {
        if (entryCode(from->item(i)->text()).trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0) {
            to->addItem(from->takeItem(i));
            return true;
        }
    }
    return false;
}

namespace {

// Joins the codes in list order: A and B give "A,B", or "'A','B'" when quoted. An empty list gives
// an empty string, or a pair of apostrophes when quoted.
QString handOver(const QListWidget* target, bool quoted)
{
    QStringList codes;
    for (int i = 0; i < target->count(); ++i) {
        const QString code = entryCode(target->item(i)->text());
        codes << (quoted ? "'" + code + "'" : code);
    }
    if (quoted && codes.isEmpty())
        return "''";
    return codes.join(",");
}

}  // namespace

FrmOptionuser::FrmOptionuser(const QString& userType, QWidget* parent)
    : FrmOptionuser("FrmOptionuser", userType, false, parent)
{
}

// Only the first letter of the type is kept, in upper case, so "head" becomes "H". An override in
// a derived class is not reachable while this constructor runs, so Form_Load tells the pickers
// apart by `quoted_`, which is set before the body starts.
FrmOptionuser::FrmOptionuser(const QString& objectName, const QString& userType, bool quoted, QWidget* parent)
    : QDialog(parent), userType_(userType.left(1).toUpper()), quoted_(quoted)
{
    setObjectName(objectName);
    build();
    Form_Load();
}

void FrmOptionuser::build()
{
    setWindowTitle("Selection Criteria");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    const ListPair c = addListPairTab(SSTab1, "&Company",
                                      {"LstCompanySource", "LstCompanyTarget", "CmdAddOneCompany", "CmdAddAllCompany",
                                       "CmdRemoveOneCompany", "CmdRemoveAllCompanies"},
                                      true);
    const ListPair d = addListPairTab(SSTab1, "&Department",
                                      {"LstDepartmentsSource", "LstDepartmentsTarget", "CmdAddOneDepartment",
                                       "CmdAddAllDepartments", "CmdRemoveOneDepartment", "CmdRemoveAllDepartments"},
                                      false);
    LstCompanySource = c.source;
    LstCompanyTarget = c.target;
    CmdAddOneCompany = c.addOne;
    CmdAddAllCompany = c.addAll;
    CmdRemoveOneCompany = c.removeOne;
    CmdRemoveAllCompanies = c.removeAll;
    LstDepartmentsSource = d.source;
    LstDepartmentsTarget = d.target;
    CmdAddOneDepartment = d.addOne;
    CmdAddAllDepartments = d.addAll;
    CmdRemoveOneDepartment = d.removeOne;
    CmdRemoveAllDepartments = d.removeAll;

    cmdGenerate = new QPushButton("&Ok", this);
    cmdGenerate->setObjectName("cmdGenerate");
    cmdGenerate->setDefault(true);
    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdGenerate);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);

    // Only company moves reload the departments; a department move needs no follow-up.
    wire(c, true);
    wire(d, false);
    connect(cmdGenerate, &QPushButton::clicked, this, &FrmOptionuser::cmdGenerate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmOptionuser::cmdCancel_Click);
}

void FrmOptionuser::wire(const ListPair& p, bool companyTab)
{
    wireListPair(this, p, companyTab ? std::function<void()>([this] { listpopulation(); }) : std::function<void()>());
}

// Rebuilds the pair from the dialog's fields, in the member order of ListPair.
ListPair FrmOptionuser::companies() const
{
    return {LstCompanySource, LstCompanyTarget,    CmdAddOneCompany,
            CmdAddAllCompany, CmdRemoveOneCompany, CmdRemoveAllCompanies};
}

ListPair FrmOptionuser::departments() const
{
    return {LstDepartmentsSource, LstDepartmentsTarget,   CmdAddOneDepartment,
            CmdAddAllDepartments, CmdRemoveOneDepartment, CmdRemoveAllDepartments};
}

namespace {
// The login's companies or departments; before any login has set a filter
// the pickers list every row.
db::Fragment pickerFilter(const LoginFilterState& state, const db::Fragment& reached)
{
    return state.mode == LoginFilterState::Mode::Unset ? db::Fragment::all() : reached;
}
}  // namespace

// The condition's text goes into the statement while its values travel beside it, so `sql` and
// `params` of the filter must be passed on together.
db::Fragment FrmOptionuser::companyQuery() const
{
    const db::Fragment f = pickerFilter(g().gstrCompanyFilter, loginCompanyCodes("tblCompany.CompanyCode"));
    return {"SELECT CompanyCode, CompanyName FROM tblCompany WHERE " + f.sql + " ORDER BY CompanyCode", f.params};
}

// Limited by the login's departments; the companies picked on the other tab play no part.
db::Fragment FrmOptionuser::departmentQuery() const
{
    const db::Fragment f = pickerFilter(g().gstrDeptFilter, loginDepartmentCodes("tblDepartment.DepartmentCode"));
    return {"SELECT DepartmentCode, DepartmentName FROM tblDepartment WHERE " + f.sql + " ORDER BY DepartmentCode",
            f.params};
}

void FrmOptionuser::Form_Load()
{
    SSTab1->setCurrentIndex(0);
    // The department tab is for heads of department; a holiday is always for
    // departments, so its picker keeps it on.
    SSTab1->setTabEnabled(1, quoted_ || userType_ == "H");
    const db::Fragment companies = companyQuery();
    AddDataToSourceLists(LstCompanySource, LstCompanyTarget, companies.sql, companies.params);
    // Filled even when the tab is disabled: that only keeps the user out, and OK still reads the
    // selected departments.
    const db::Fragment departments = departmentQuery();
    AddDataToSourceLists(LstDepartmentsSource, LstDepartmentsTarget, departments.sql, departments.params);
    // The holiday picker starts with nothing picked; the rights window's
    // picker shows the user's stored authorities.
    if (quoted_)
        return;
    // Has to follow the filling, which clears both lists. A stored code that the query did not
    // return is passed over and does not appear as selected.
    for (const QString& code : storedCodes(g().gstrAuthDept))
        moveEntryByCode(LstDepartmentsSource, LstDepartmentsTarget, code);
    for (const QString& code : storedCodes(g().gstrAuthComp))
        moveEntryByCode(LstCompanySource, LstCompanyTarget, code);
}

void FrmOptionuser::listpopulation()
{
    // The selected codes are noted first because the refill empties both lists. A department the
    // query no longer returns drops out of the selection.
    QStringList kept;
    for (int i = 0; i < LstDepartmentsTarget->count(); ++i)
        kept << entryCode(LstDepartmentsTarget->item(i)->text());
    const db::Fragment departments = departmentQuery();
    AddDataToSourceLists(LstDepartmentsSource, LstDepartmentsTarget, departments.sql, departments.params);
    for (const QString& code : kept)
        moveEntryByCode(LstDepartmentsSource, LstDepartmentsTarget, code);
}

void FrmOptionuser::Set_Filter_Crystal()
{
    g().gstrAuthComp = handOver(LstCompanyTarget, false);
    g().gstrAuthDept = handOver(LstDepartmentsTarget, false);
    // Applies to type "H" alone; for other types either list may be empty without a message.
    if (userType_ == "H" && (g().gstrAuthComp.isEmpty() || g().gstrAuthDept.isEmpty()))
        ui::msgBox("For Department Head Company and Department both selections required", ui::Buttons::Ok,
                   ui::Icon::Exclamation, ui::kPayrollTitle);
}

void FrmOptionuser::cmdGenerate_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Virtual, so the same click serves both pickers. It runs before accept(), so the codes are in
    // place when the dialog closes.
    Set_Filter_Crystal();
    QApplication::restoreOverrideCursor();
    accept();
}

void FrmOptionuser::cmdCancel_Click()
{
    // Set_Filter_Crystal is not run, so codes handed over earlier stay as they were.
    reject();
}

void FrmOptionuser::FindListText()
{
    try {
        // A cancelled box and a blank text both end up empty here, and the search stops without a
        // message.
        const QString text = InputBox::ask("Enter the text", "HALVERN", this).value_or(QString()).trimmed();
        if (text.isEmpty())
            return;
        QListWidget* list = SSTab1->currentIndex() == 1 ? LstDepartmentsSource : LstCompanySource;
        for (int i = 0; i < list->count(); ++i) {
            // Looks at the whole entry, so part of a code or of a name will do. Each search starts
            // at the top, so repeating a text finds the same entry.
            if (list->item(i)->text().contains(text, Qt::CaseInsensitive)) {
                list->setCurrentRow(i);
                return;
            }
        }
        ui::msgBox("Text not Found", ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
    } catch (const std::exception& e) {
        ui::msgBox(errorText(e), ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
    }
}

// "A" is not the head-of-department type; `quoted` is what keeps the department tab on and skips
// the session's stored codes.
frmHolidayOption::frmHolidayOption(QWidget* parent) : FrmOptionuser("frmHolidayOption", "A", true, parent) {}

// Replaces the base step entirely, so the check for heads of department does not run either.
void frmHolidayOption::Set_Filter_Crystal()
{
    pickedCompanies = handOver(LstCompanyTarget, true);
    pickedDepartments = handOver(LstDepartmentsTarget, true);
}

}  // namespace shell
