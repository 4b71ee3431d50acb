#pragma once
// The employee part of the loan and settlement windows and their schedule
// grid; the paycode box they use is the shell's.
#include "payrun/advances.h"
#include "platform/ui/named.h"
#include "shell/paycode_box.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace payrun {

using shell::PaycodeBox;

using ui::named;

// The employee part of the advance and settlement windows: the paycode box,
// the employee's labels, the id list and the "Advance"/"Loan" options.
struct LoanEmployeeControls {
    QLineEdit* txtPayCode = nullptr;
    QLabel* lblEmpCardnoVal = nullptr;
    QLabel* lblEmpNameVal = nullptr;
    QLabel* lblEmpDepartmentVal = nullptr;
    QLabel* lblEmpCompanyVal = nullptr;
    QLabel* lblEmpCatagoryVal = nullptr;
    QComboBox* cboIDno = nullptr;
    std::array<QRadioButton*, 2> chkType{};  // "Advance", "Loan"
};

// Makes those controls for `window` and lays them out from row 0 of `grid`
// (the labels showing `placeholder` until an employee is shown). Returns the
// options' row, not yet placed, and their group; `row` is the next free row.
struct LoanTypeOptions {
    QHBoxLayout* layout;
    QButtonGroup* group;
};
LoanTypeOptions buildLoanEmployeeControls(LoanEmployeeControls& c, QWidget* window, QGridLayout* grid, int searchCaller,
                                          const QString& placeholder, std::function<void(QWidget*)> leaving, int& row);

// A schedule in the grid: month, instalment, (cash,) balance; each row keeps
// its month as the first cell's data.
void showSchedule(QTableWidget* grid, const std::vector<ScheduleRow>& rows, bool withCash);
// Amounts as the grids and boxes show them: "3000.00".
QString amountText(Paise paise);
// The amount box after a save built months: a last instalment short of the
// standard one zero-padded as "001000.00", else `full`; nothing when no month
// was built.
std::optional<QString> lastInstalmentText(const BuiltMonths& built, const QString& full);
// The labels showing an employee, "--" style placeholders put back by `clear`.
void showEmployee(const std::vector<QLabel*>& labels, const QStringList& values);

// Places a loan window as the main window's other entry windows: its top at
// half the main window's height less half its own, left at `left` or, when
// negative, at the side panel's width.
void placeWindow(QWidget* window, int left = -1);

}  // namespace payrun
