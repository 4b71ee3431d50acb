/*
 * Builds and fills the widgets that the loan windows share. buildLoanEmployeeControls creates the
 * employee controls and hands back the type options for the caller to place; showEmployee later
 * fills the labels and showSchedule the grid. Amounts arrive in paise and become rupee text
 * through amountText, while lastInstalmentText pads its own. No state is kept between calls.
 */
#include "payrun/loan_controls.h"

#include "platform/ui/typing.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/openers.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

namespace payrun {

QString amountText(Paise paise)
{
    return QString::number(toRupees(paise), 'f', 2);
}

std::optional<QString> lastInstalmentText(const BuiltMonths& built, const QString& full)
{
    // With no month built, back() below would have no element to read.
    if (built.rows.empty())
        return std::nullopt;
    const Paise last = built.rows.back().instalment;
    if (last >= built.standard)
        return full;
    // Width 9 counts the point and both decimals, leaving six digits for rupees; a longer amount
    // is not cut.
    return QStringLiteral("%1").arg(toRupees(last), 9, 'f', 2, QLatin1Char('0'));
}

void showSchedule(QTableWidget* grid, const std::vector<ScheduleRow>& rows, bool withCash)
{
    QStringList headers{"MON_YEAR", "INST_AMT"};
    if (withCash)
        headers << "CASH_AMT";
    headers << "BALANCE_AMT";
    // clear() drops the header texts along with the cells, so the headers are set again on every
    // call, and after the column count, since labels beyond the existing columns are ignored.
    grid->clear();
    grid->setColumnCount(headers.size());
    grid->setHorizontalHeaderLabels(headers);
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const ScheduleRow& r = rows[static_cast<size_t>(i)];
        QStringList cells{r.month.toString("dd/MM/yyyy"), amountText(r.instalment)};
        if (withCash)
            cells << amountText(r.cash);
        cells << amountText(r.balance);
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // Kept as a date, so that a reader of the row need not parse the dd/MM/yyyy text.
            if (c == 0)
                item->setData(Qt::UserRole, r.month);
            grid->setItem(i, c, item);
        }
    }
}

void showEmployee(const std::vector<QLabel*>& labels, const QStringList& values)
{
    // Stops at the shorter list: labels without a value keep their old text.
    for (size_t i = 0; i < labels.size() && i < static_cast<size_t>(values.size()); ++i)
        labels[i]->setText(values[static_cast<qsizetype>(i)]);
}

void placeWindow(QWidget* window, int left)
{
    auto* main = shell::frmMdiMain::instance();
    if (!main)
        return;
    // Settles the height first, because the centring below uses it: a main window 800 high and a
    // window 300 high give a top of 400 - 150 = 250.
    window->adjustSize();
    if (left < 0)
        left = main->Picture3 ? main->Picture3->width() : 0;
    window->move(left, main->height() / 2 - window->height() / 2);
}

LoanTypeOptions buildLoanEmployeeControls(LoanEmployeeControls& c, QWidget* window, QGridLayout* grid, int searchCaller,
                                          const QString& placeholder, std::function<void(QWidget*)> leaving, int& row)
{
    c.txtPayCode = named(new QLineEdit, "txtPayCode");
    new PaycodeBox(c.txtPayCode, searchCaller, std::move(leaving));
    c.lblEmpCardnoVal = named(new QLabel(placeholder), "lblEmpCardnoVal");
    c.lblEmpNameVal = named(new QLabel(placeholder), "lblEmpNameVal");
    c.lblEmpDepartmentVal = named(new QLabel(placeholder), "lblEmpDepartmentVal");
    c.lblEmpCompanyVal = named(new QLabel(placeholder), "lblEmpCompanyVal");
    c.lblEmpCatagoryVal = named(new QLabel(placeholder), "lblEmpCatagoryVal");
    c.cboIDno = named(new QComboBox, "cboIDno");

    grid->addWidget(new QLabel("Pay Code :"), 0, 0);
    grid->addWidget(c.txtPayCode, 0, 1);
    grid->addWidget(new QLabel("ID No."), 0, 2);
    grid->addWidget(c.cboIDno, 0, 3);
    const std::pair<const char*, QLabel*> labels[] = {{"Card No. :", c.lblEmpCardnoVal},
                                                      {"Name :", c.lblEmpNameVal},
                                                      {"Department :", c.lblEmpDepartmentVal},
                                                      {"Company :", c.lblEmpCompanyVal},
                                                      {"Category :", c.lblEmpCatagoryVal}};
    // Set here whatever the caller passed in; five labels take rows 1 to 5, so it ends at 6.
    row = 1;
    for (const auto& [caption, label] : labels) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(label, row++, 1, 1, 3);
    }

    // The window owns the group, but the layout has no parent until the caller adds it to one.
    LoanTypeOptions options{new QHBoxLayout, new QButtonGroup(window)};
    const char* typeCaptions[] = {"Advance", "Loan"};
    for (int i = 0; i < 2; ++i) {
        c.chkType[i] = named(new QRadioButton(typeCaptions[i]), QStringLiteral("chkType_%1").arg(i));
        // The button's id equals its index in chkType: 0 for Advance, 1 for Loan.
        options.group->addButton(c.chkType[i], i);
        options.layout->addWidget(c.chkType[i]);
    }
    return options;
}

}  // namespace payrun
