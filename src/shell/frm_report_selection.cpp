/*
 * Lets the user pick codes in seven pairs of source and target lists and turns them into a
 * parameterised SQL condition. The constructor builds the widgets and then runs Form_Load, which
 * fills the lists from the database. picks() takes a snapshot of the target lists and check boxes,
 * and the free functions build the condition from that snapshot alone, without touching a widget.
 * The result goes to the caller through the globals, which cmdGenerate_Click fills before it
 * accepts the dialog.
 */
#include "shell/frm_report_selection.h"

#include "platform/ui/messages.h"
#include "shell/connections.h"
#include "shell/error_box.h"
#include "shell/globals.h"
#include "shell/input_box.h"
#include "shell/login_filters.h"
#include "shell/main_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shell {

namespace {

// A list without picks means no restriction, not "match nothing": {} gives all(), while {"01",
// "02"} gives in(column, codes).
db::Fragment group(const QString& column, const QStringList& codes)
{
    return codes.isEmpty() ? db::Fragment::all() : db::Fragment::in(column, codes);
}

// An empty condition, not "1=1", stands for every row.
db::Fragment orEmpty(const db::Fragment& f)
{
    // Applied once the groups are joined; until then all() stands for a group that restricts
    // nothing.
    return f.isAll() ? db::Fragment{} : f;
}

// The code is read from the item's user data because the visible text carries the name as well.
QStringList codesOf(const QListWidget* list)
{
    QStringList codes;
    for (int i = 0; i < list->count(); ++i)
        codes << list->item(i)->data(Qt::UserRole).toString();
    return codes;
}

}  // namespace

// Joins the seven groups with AND. With departments D1 and D2 picked and only the active box
// checked, just two groups restrict: DepartmentCode in (D1, D2) and Active = 'Y'. The columns
// carry their table names, so a query using a shift condition must also bring in tblTimeRegister.
db::Fragment selectionWhere(const SelectionPicks& p)
{
    db::Fragment f = group("tblEmployee.Paycode", p.employees) && group("tblEmployee.CAT", p.categories) &&
                     group("tblEmployee.DepartmentCode", p.departments) &&
                     group("tblEmployee.CompanyCode", p.companies) &&
                     group("tblTimeRegister.ShiftAttended", p.shifts) &&
                     group("tblEmployee.DivisionCode", p.sections) && group("tblEmployee.GradeCode", p.grades);
    // The flag restricts only when the boxes differ. Both checked gives no condition, and so does
    // both unchecked; active alone gives "Y", not active alone "N".
    if (p.active != p.notActive)
        f = f && db::Fragment::eq("tblEmployee.Active", p.active ? "Y" : "N");
    return orEmpty(f);
}

// Needs a table that holds all the picked columns itself. p.active and p.notActive are not read,
// so the check boxes have no effect on this condition.
db::Fragment singleTableSelectionWhere(const SelectionPicks& p)
{
    return orEmpty(group("CAT", p.categories) && group("DepartmentCode", p.departments) &&
                   group("CompanyCode", p.companies) && group("Shift", p.shifts) && group("DivisionCode", p.sections) &&
                   group("GradeCode", p.grades) && group("Paycode", p.employees));
}

// Only the times of day are used, so a night shift reads "22:00 - 06:00" with no sign of the date
// change. An invalid QDateTime formats as an empty string and leaves just the dash.
QString shiftHours(const QDateTime& start, const QDateTime& end)
{
    return start.toString("HH:mm") + " - " + end.toString("HH:mm");
}

// Widgets come first, then the signal connections, then the data. The order of the tabs matters
// too, because the employee page is fetched by its index further down.
frmReportSelection::frmReportSelection(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmReportSelection");
    setWindowTitle("Selection Criteria");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");

    const ListPair c = addListPairTab(SSTab1, "&Company",
                                      {"LstCompanySource", "LstCompanyTarget", "CmdAddOneCompany", "CmdAddAllCompany",
                                       "CmdRemoveOneCompany", "CmdRemoveAllCompanies"},
                                      true);
    const ListPair e = addListPairTab(SSTab1, "&Employee",
                                      {"LstEmployeesSource", "LstEmployeesTarget", "CmdAddOneEmployee",
                                       "CmdAddAllEmployees", "CmdRemoveOneEmployee", "CmdRemoveAllEmployee"},
                                      false);
    const ListPair d = addListPairTab(SSTab1, "&Department",
                                      {"LstDepartmentsSource", "LstDepartmentsTarget", "CmdAddOneDepartment",
                                       "CmdAddAllDepartments", "CmdRemoveOneDepartment", "CmdRemoveAllDepartments"},
                                      false);
    const ListPair k = addListPairTab(SSTab1, "C&atagory",
                                      {"LstCategorySource", "LstCategoryTarget", "CmdAddOneCategory",
                                       "CmdAddAllCategories", "CmdRemoveOneCategory", "CmdRemoveAllCategories"},
                                      false);
    const ListPair s = addListPairTab(SSTab1, "&Shift",
                                      {"LstShiftSource", "LstShiftTarget", "CmdAddOneShift", "CmdAddAllShifts",
                                       "CmdRemoveOneShift", "CmdRemoveAllShifts"},
                                      false);
    const ListPair v = addListPairTab(SSTab1, "Sec&tion",
                                      {"lstDivisionSource", "lstDivisionTarget", "CmdAddOneDivision",
                                       "CmdAddAllDivision", "CmdRemoveOneDivision", "CmdRemoveAllDivision"},
                                      false);
    const ListPair r = addListPairTab(SSTab1, "&Grade",
                                      {"lstGradeSource", "lstGradetarget", "CmdAddOneGrade", "CmdAddAllGrade",
                                       "CmdRemoveOneGrade", "CmdRemoveAllGrade"},
                                      false);
    // Copies the pointers of a pair into the named members, so a member and its ListPair field
    // refer to the same widget. The reference parameters are positional: two swapped buttons of
    // the same type would still compile.
    auto take = [](const ListPair& p, QListWidget*& src, QListWidget*& tgt, QPushButton*& one, QPushButton*& all,
                   QPushButton*& rOne, QPushButton*& rAll) {
        src = p.source;
        tgt = p.target;
        one = p.addOne;
        all = p.addAll;
        rOne = p.removeOne;
        rAll = p.removeAll;
    };
    take(c, LstCompanySource, LstCompanyTarget, CmdAddOneCompany, CmdAddAllCompany, CmdRemoveOneCompany,
         CmdRemoveAllCompanies);
    take(e, LstEmployeesSource, LstEmployeesTarget, CmdAddOneEmployee, CmdAddAllEmployees, CmdRemoveOneEmployee,
         CmdRemoveAllEmployee);
    take(d, LstDepartmentsSource, LstDepartmentsTarget, CmdAddOneDepartment, CmdAddAllDepartments,
         CmdRemoveOneDepartment, CmdRemoveAllDepartments);
    take(k, LstCategorySource, LstCategoryTarget, CmdAddOneCategory, CmdAddAllCategories, CmdRemoveOneCategory,
         CmdRemoveAllCategories);
    take(s, LstShiftSource, LstShiftTarget, CmdAddOneShift, CmdAddAllShifts, CmdRemoveOneShift, CmdRemoveAllShifts);
    take(v, lstDivisionSource, lstDivisionTarget, CmdAddOneDivision, CmdAddAllDivision, CmdRemoveOneDivision,
         CmdRemoveAllDivision);
    take(r, lstGradeSource, lstGradetarget, CmdAddOneGrade, CmdAddAllGrade, CmdRemoveOneGrade, CmdRemoveAllGrade);
    // A further pair of lists has to be entered here as well as in a take() call.
    for (const ListPair& p : {c, e, d, k, s, v, r})
        wireListPair(this, p);

    // The employee tab's sex options and search.
    auto* employeePage = SSTab1->widget(1);
    // The three options share one parent, which makes Qt treat them as mutually exclusive.
    optsexall = new QRadioButton("&All", employeePage);
    optsexall->setObjectName("optsexall");
    optsexmen = new QRadioButton("&Male", employeePage);
    optsexmen->setObjectName("optsexmen");
    optsexfemale = new QRadioButton("&Female", employeePage);
    optsexfemale->setObjectName("optsexfemale");
    cmdFind = new QPushButton("&Find", employeePage);
    cmdFind->setObjectName("cmdFind");
    auto* sexRow = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{optsexall, optsexmen, optsexfemale})
        sexRow->addWidget(w);
    sexRow->addStretch();
    sexRow->addWidget(cmdFind);
    // The cast is unchecked and relies on addListPairTab giving its page a QGridLayout. The row
    // goes to grid row 2, column 0, and spans three columns.
    static_cast<QGridLayout*>(employeePage->layout())->addLayout(sexRow, 2, 0, 1, 3);

    chkActive = new QCheckBox("Active Employee", this);
    chkActive->setObjectName("chkActive");
    chkNotActive = new QCheckBox("Not Active Employee", this);
    chkNotActive->setObjectName("chkNotActive");
    cmdGenerate = new QPushButton("&Ok", this);
    cmdGenerate->setObjectName("cmdGenerate");
    cmdGenerate->setDefault(true);
    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkActive);
    bottom->addWidget(chkNotActive);
    bottom->addStretch();
    bottom->addWidget(cmdGenerate);
    bottom->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(bottom);

    // These connections use clicked, which setChecked does not emit. So Form_Load can preset the
    // options without reloading the employees, and the two check box handlers can set each other's
    // box without calling each other.
    for (QRadioButton* o : {optsexall, optsexmen, optsexfemale})
        connect(o, &QRadioButton::clicked, this, &frmReportSelection::AddtoEmployeeList);
    connect(cmdFind, &QPushButton::clicked, this, &frmReportSelection::cmdFind_Click);
    connect(chkActive, &QCheckBox::clicked, this, &frmReportSelection::chkActive_Click);
    connect(chkNotActive, &QCheckBox::clicked, this, &frmReportSelection::chkNotActive_Click);
    connect(cmdGenerate, &QPushButton::clicked, this, &frmReportSelection::cmdGenerate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmReportSelection::cmdCancel_Click);

    Form_Load();
}

// Sets the options before the lists are loaded, because AddtoEmployeeList reads the sex option.
// Companies, departments and employees are narrowed to what the login may see; shifts, sections,
// grades and categories are listed in full.
void frmReportSelection::Form_Load()
{
    optsexall->setChecked(true);
    chkActive->setChecked(true);
    chkNotActive->setChecked(true);
    CentreForm(this, parentWidget());
    SSTab1->setCurrentIndex(0);

    AddDataToSourceLists(LstShiftSource, LstShiftTarget,
                         "SELECT SHIFT, STARTTIME, ENDTIME FROM tblShiftMaster ORDER BY SHIFT", {},
                         [](const db::RowView& row) { return shiftHours(row.dateTime(1), row.dateTime(2)); });
    // The text after WHERE is always written, so the filter's sql must not be empty even for an
    // unrestricted login. Its params have to go along with it, as they fill the placeholders in
    // that text.
    const db::Fragment company = filterFor(LoginFilter::Company, {"tblCompany"});
    AddDataToSourceLists(
        LstCompanySource, LstCompanyTarget,
        "SELECT CompanyCode, CompanyName FROM tblCompany WHERE " + company.sql + " ORDER BY CompanyCode",
        company.params);
    AddtoEmployeeList();
    const db::Fragment dept = filterFor(LoginFilter::Dept, {"tblDepartment"});
    AddDataToSourceLists(
        LstDepartmentsSource, LstDepartmentsTarget,
        "SELECT DepartmentCode, DepartmentName FROM tblDepartment WHERE " + dept.sql + " ORDER BY DepartmentCode",
        dept.params);
    AddDataToSourceLists(lstDivisionSource, lstDivisionTarget,
                         "SELECT DivisionCode, DivisionName FROM tblDivision ORDER BY DivisionCode");
    AddDataToSourceLists(lstGradeSource, lstGradetarget,
                         "SELECT GradeCode, GradeName FROM tblGrade ORDER BY GradeCode");
    AddDataToSourceLists(LstCategorySource, LstCategoryTarget,
                         "SELECT Cat, CatagoryName FROM tblCatagory ORDER BY Cat");
}

// The login's own restriction stays in force whatever option is chosen; the sex condition is only
// added to it. With "Male" chosen the query asks for SEX = 'M' and the login's condition.
void frmReportSelection::AddtoEmployeeList()
{
    db::Fragment f = loginEmployeeColumns();
    if (!optsexall->isChecked())
        f = db::Fragment::eq("SEX", optsexmen->isChecked() ? "M" : "F") && f;
    AddDataToSourceLists(LstEmployeesSource, LstEmployeesTarget,
                         "SELECT PayCode, EmpName FROM tblEmployee WHERE " + f.sql + " ORDER BY PayCode", f.params);
}

// Returns copies, so later changes to the lists do not alter a snapshot already taken. The
// division list is what fills `sections`.
SelectionPicks frmReportSelection::picks() const
{
    SelectionPicks p;
    p.employees = codesOf(LstEmployeesTarget);
    p.categories = codesOf(LstCategoryTarget);
    p.departments = codesOf(LstDepartmentsTarget);
    p.companies = codesOf(LstCompanyTarget);
    p.shifts = codesOf(LstShiftTarget);
    p.sections = codesOf(lstDivisionTarget);
    p.grades = codesOf(lstGradetarget);
    p.active = chkActive->isChecked();
    p.notActive = chkNotActive->isChecked();
    return p;
}

// Rebuilds the names from the target list on each call. With no company picked the stored text
// becomes empty.
void frmReportSelection::setCompanyNames()
{
    QString names;
    for (int i = 0; i < LstCompanyTarget->count(); ++i) {
        const QListWidgetItem* item = LstCompanyTarget->item(i);
        const QString code = item->data(Qt::UserRole).toString();
        // An entry reads as the code, three separating characters and the name. For the code "C01"
        // the name therefore starts at position 3 + 3 = 6. Each name is followed by ", ", the last
        // one included.
        names += item->text().mid(code.size() + 3).trimmed() + ", ";
    }
    mainState().gstrCompanyName = names;
}

// Replaces the names and the condition together, so that a report heading and its rows come from
// the same picks.
void frmReportSelection::Set_Filter_Crystal()
{
    setCompanyNames();
    g().gvarSelectionWhere = selectionWhere(picks());
}

// The variant for a query on one table with unqualified columns. It writes the same two globals,
// so whichever of the two methods runs last decides the condition.
void frmReportSelection::Set_Filter_Crystal2()
{
    setCompanyNames();
    g().gvarSelectionWhere = singleTableSelectionWhere(picks());
}

// The condition is stored before accept(), so a caller that sees the dialog accepted finds it
// ready. Override cursors are stacked in Qt, which is why the set call is paired with a restore.
void frmReportSelection::cmdGenerate_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Set_Filter_Crystal();
    QApplication::restoreOverrideCursor();
    accept();
}

void frmReportSelection::cmdCancel_Click()
{
    reject();
}

void frmReportSelection::cmdFind_Click()
{
    // A prompt without a value becomes an empty string here, so cancelling and entering only
    // blanks both end the search quietly.
    const QString text = InputBox::ask("Enter the text", ui::kPayrollTitle, this).value_or(QString()).trimmed();
    if (text.isEmpty())
        return;
    // Each search starts at the top, so the same text finds the same first entry again. The match
    // ignores case and may lie anywhere in the entry, in the code or in the name.
    for (int i = 0; i < LstEmployeesSource->count(); ++i) {
        if (LstEmployeesSource->item(i)->text().contains(text, Qt::CaseInsensitive)) {
            LstEmployeesSource->setCurrentRow(i);
            return;
        }
    }
    ui::msgBox("Text not Found", ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
}

// One of the two boxes always stays checked.
void frmReportSelection::chkActive_Click()
{
    // With only "Active Employee" checked, clicking it off checks "Not Active Employee" instead,
    // so a click cannot leave both flags false.
    if (!chkActive->isChecked() && !chkNotActive->isChecked())
        chkNotActive->setChecked(true);
}

// The mirror image of chkActive_Click; both handlers are needed because either box may be the last
// one checked.
void frmReportSelection::chkNotActive_Click()
{
    if (!chkActive->isChecked() && !chkNotActive->isChecked())
        chkActive->setChecked(true);
}

}  // namespace shell
