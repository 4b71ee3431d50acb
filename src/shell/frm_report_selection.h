#pragma once
// "Selection Criteria": the export screens' picker of companies, employees,
// departments, categories, shifts, sections and grades and of the active
// flag. "&Ok" leaves the condition in g().gvarSelectionWhere and the picked
// companies' names in mainState().gstrCompanyName; "&Cancel" leaves both.
#include "platform/db/statement.h"
#include "shell/frm_option_user.h"

#include <QDateTime>
#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace shell {

// The picked codes of each list and the two active boxes.
struct SelectionPicks {
    QStringList employees;
    QStringList categories;
    QStringList departments;
    QStringList companies;
    QStringList shifts;
    QStringList sections;
    QStringList grades;
    bool active = true;
    bool notActive = true;
};

// The condition over tblEmployee and tblTimeRegister: the codes of a list
// OR-ed, the lists AND-ed, 'Y' or 'N' on tblEmployee.Active when only one
// box is checked. Empty (no SQL at all) when nothing restricts the rows.
db::Fragment selectionWhere(const SelectionPicks& picks);
// The same over the columns of one table, unqualified (the shift as
// "Shift"), without the active flag.
db::Fragment singleTableSelectionWhere(const SelectionPicks& picks);
// A shift's hours as its list entry shows them: "09:00 - 17:30".
QString shiftHours(const QDateTime& start, const QDateTime& end);

class frmReportSelection : public QDialog {
    Q_OBJECT
public:
    explicit frmReportSelection(QWidget* parent = nullptr);

    QTabWidget* SSTab1;
    QListWidget* LstCompanySource;
    QListWidget* LstCompanyTarget;
    QPushButton* CmdAddOneCompany;
    QPushButton* CmdAddAllCompany;
    QPushButton* CmdRemoveOneCompany;
    QPushButton* CmdRemoveAllCompanies;
    QListWidget* LstEmployeesSource;
    QListWidget* LstEmployeesTarget;
    QPushButton* CmdAddOneEmployee;
    QPushButton* CmdAddAllEmployees;
    QPushButton* CmdRemoveOneEmployee;
    QPushButton* CmdRemoveAllEmployee;
    QListWidget* LstDepartmentsSource;
    QListWidget* LstDepartmentsTarget;
    QPushButton* CmdAddOneDepartment;
    QPushButton* CmdAddAllDepartments;
    QPushButton* CmdRemoveOneDepartment;
    QPushButton* CmdRemoveAllDepartments;
    QListWidget* LstCategorySource;
    QListWidget* LstCategoryTarget;
    QPushButton* CmdAddOneCategory;
    QPushButton* CmdAddAllCategories;
    QPushButton* CmdRemoveOneCategory;
    QPushButton* CmdRemoveAllCategories;
    QListWidget* LstShiftSource;
    QListWidget* LstShiftTarget;
    QPushButton* CmdAddOneShift;
    QPushButton* CmdAddAllShifts;
    QPushButton* CmdRemoveOneShift;
    QPushButton* CmdRemoveAllShifts;
    QListWidget* lstDivisionSource;
    QListWidget* lstDivisionTarget;
    QPushButton* CmdAddOneDivision;
    QPushButton* CmdAddAllDivision;
    QPushButton* CmdRemoveOneDivision;
    QPushButton* CmdRemoveAllDivision;
    QListWidget* lstGradeSource;
    QListWidget* lstGradetarget;
    QPushButton* CmdAddOneGrade;
    QPushButton* CmdAddAllGrade;
    QPushButton* CmdRemoveOneGrade;
    QPushButton* CmdRemoveAllGrade;
    QRadioButton* optsexall;
    QRadioButton* optsexmen;
    QRadioButton* optsexfemale;
    QPushButton* cmdFind;
    QCheckBox* chkActive;
    QCheckBox* chkNotActive;
    QPushButton* cmdGenerate;
    QPushButton* cmdCancel;

    // What the lists and boxes pick now.
    SelectionPicks picks() const;
    // Reloads both employee lists for the sex option chosen; picks are dropped.
    void AddtoEmployeeList();
    void Set_Filter_Crystal();
    void Set_Filter_Crystal2();

public Q_SLOTS:
    void cmdGenerate_Click();
    void cmdCancel_Click();
    void cmdFind_Click();
    void chkActive_Click();
    void chkNotActive_Click();

private:
    void Form_Load();
    void setCompanyNames();
};

}  // namespace shell
