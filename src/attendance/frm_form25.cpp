/*
 * Fills a month of day codes by hand and hands them to processRegister for a range of employees.
 * Form_Load fills the code list and the company and department boxes, and the page shown in the
 * calendar decides which of the 31 day boxes are visible. Double-clicking a code writes it into
 * all visible days or into the day box last left. CmdProcess_Click then gathers the day texts, the
 * paycode range and the two filters into one call.
 */
#include "attendance/frm_form25.h"
#include "attendance/window_parts.h"

#include "attendance/attendance_register.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/frm_option_user.h"
#include "shell/globals.h"
#include "shell/login_filters.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace attendance {

namespace {

// Must stay a text that codeOf recognises as "ALL" after trimming and upper-casing, otherwise the
// entry would be read as a code.
const QString kAll = QStringLiteral("All");
const QString kSeparator = QStringLiteral("  -  ");

// The code of a list entry "CODE  -  Name"; empty for "All".
QString codeOf(const QComboBox* box)
{
    // Case and outer blanks are ignored, so "All" and " all " both give the empty code, meaning no
    // single company or department is picked.
    const QString text = box->currentText();
    if (text.trimmed().toUpper() == QStringLiteral("ALL"))
        return QString();
    return shell::entryCode(text);
}

}  // namespace

FrmForm25::FrmForm25(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmForm25"));
    setWindowTitle(QStringLiteral("Query Analyser"));
    setAttribute(Qt::WA_DeleteOnClose);
    lblHeading = named(new QLabel(QStringLiteral("Attendance Entry Form")), "lblHeading");
    MonthView1 = named(new QCalendarWidget, "MonthView1");
    List1 = named(new QListWidget, "List1");
    OptFull = named(new QRadioButton(QStringLiteral("Full")), "OptFull");
    OptHalf = named(new QRadioButton(QStringLiteral("Half")), "OptHalf");
    OptSelected = named(new QRadioButton(QStringLiteral("Selected")), "OptSelected");
    OptAll = named(new QRadioButton(QStringLiteral("All")), "OptAll");
    OptFull->setChecked(true);
    OptAll->setChecked(true);
    CboCompany = named(new QComboBox, "CboCompany");
    cboDepartment = named(new QComboBox, "cboDepartment");
    // The range texts are set before textChanged is connected, so the to-box keeps ZZZZZZZZ until
    // the from-box is first edited.
    TxtFromPaycode = named(new QLineEdit(QStringLiteral("00000000")), "TxtFromPaycode");
    TxtToPaycode = named(new QLineEdit(QStringLiteral("ZZZZZZZZ")), "TxtToPaycode");
    CmdProcess = named(new QPushButton(QStringLiteral("Process")), "CmdProcess");
    Command1 = named(new QPushButton(QStringLiteral("Cancel")), "Command1");
    ProgressBar1 = named(new QProgressBar, "ProgressBar1");
    // Dialog buttons are auto-default in Qt, so without this Enter in a day box could press
    // Process.
    for (QPushButton* b : {CmdProcess, Command1})
        b->setAutoDefault(false);

    auto* days = new QGridLayout;
    for (int i = 0; i < 31; ++i) {
        LblDay[i] = named(new QLabel(QStringLiteral(" Day - %1").arg(i + 1)), QStringLiteral("LblDay_%1").arg(i));
        masOtHour[i] = named(new QLineEdit, QStringLiteral("masOtHour_%1").arg(i));
        // Lets eventFilter notice which day box was left last.
        masOtHour[i]->installEventFilter(this);
        // Eleven days to a column pair: i = 10 is the last row of the first pair, i = 11 starts
        // the second. For i = 30 the row is 30 % 11 = 8 and the columns are 4 and 5.
        days->addWidget(LblDay[i], i % 11, (i / 11) * 2);
        days->addWidget(masOtHour[i], i % 11, (i / 11) * 2 + 1);
    }
    // Radio buttons exclude each other within one parent. The two group boxes keep Full/Half and
    // Selected/All as independent choices.
    auto* fullHalf = new QGroupBox;
    auto* fh = new QHBoxLayout(fullHalf);
    fh->addWidget(OptFull);
    fh->addWidget(OptHalf);
    auto* selAll = new QGroupBox;
    auto* sa = new QHBoxLayout(selAll);
    sa->addWidget(OptSelected);
    sa->addWidget(OptAll);
    auto* side = new QVBoxLayout;
    side->addWidget(MonthView1);
    side->addWidget(List1);
    side->addWidget(fullHalf);
    side->addWidget(selAll);
    auto* range = new QGridLayout;
    range->addWidget(new QLabel(QStringLiteral("Company")), 0, 0);
    range->addWidget(CboCompany, 0, 1, 1, 3);
    range->addWidget(new QLabel(QStringLiteral("Department")), 1, 0);
    range->addWidget(cboDepartment, 1, 1, 1, 3);
    range->addWidget(new QLabel(QStringLiteral("Paycode Range -")), 2, 0);
    range->addWidget(TxtFromPaycode, 2, 1);
    range->addWidget(TxtToPaycode, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ProgressBar1, 1);
    buttons->addWidget(CmdProcess);
    buttons->addWidget(Command1);
    auto* main = new QVBoxLayout;
    main->addWidget(lblHeading);
    main->addLayout(days);
    main->addLayout(range);
    main->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(main, 1);
    layout->addLayout(side);

    // A click on a date and a turn of the page both refresh the day boxes; the slot ignores the
    // signals' arguments and reads the calendar itself.
    connect(MonthView1, &QCalendarWidget::clicked, this, &FrmForm25::MonthView1_Click);
    connect(MonthView1, &QCalendarWidget::currentPageChanged, this, &FrmForm25::MonthView1_Click);
    connect(List1, &QListWidget::itemDoubleClicked, this, &FrmForm25::List1_DblClick);
    connect(TxtFromPaycode, &QLineEdit::textChanged, this, &FrmForm25::TxtFromPaycode_Change);
    connect(CmdProcess, &QPushButton::clicked, this, &FrmForm25::CmdProcess_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmForm25::Command1_Click);
}

// Call it once, after construction and before the window is shown: the lists are appended to, so a
// second call would double the entries.
void FrmForm25::Form_Load()
{
    // addMonths keeps the date valid: 31 March gives the last day of February.
    const QDate lastMonth = QDate::currentDate().addMonths(-1);
    MonthView1->setSelectedDate(lastMonth);
    db::Connection& conn = shell::gcnPayroll();
    try {
        List1->addItems(dayCodeEntries(conn));
        CboCompany->addItem(kAll);
        // The login's filter stands alone after WHERE, so its sql must be a complete condition.
        // Its values travel separately as parameters.
        const db::Fragment ofCompanies = shell::filterFor(shell::LoginFilter::Company, {"tblCompany"});
        const auto companies =
            conn.query("SELECT CompanyCode, CompanyName FROM tblCompany WHERE " + ofCompanies.sql, ofCompanies.params);
        for (const auto& r : companies)
            CboCompany->addItem(r.text(0) + kSeparator + r.text(1).trimmed());
        // Only a notice; "All" remains in the box and loading goes on.
        if (companies.empty())
            ui::msgBox(QStringLiteral("Please Check the company in the Company Master"), ui::Buttons::Ok,
                       ui::Icon::Information);
        cboDepartment->addItem(kAll);
        const db::Fragment ofDepartments = shell::filterFor(shell::LoginFilter::Dept, {"tblDepartment"});
        const auto departments =
            conn.query("SELECT DepartmentCode, DepartmentName FROM tblDepartment WHERE " + ofDepartments.sql,
                       ofDepartments.params);
        for (const auto& r : departments)
            cboDepartment->addItem(r.text(0) + kSeparator + r.text(1).trimmed());
        if (departments.empty())
            ui::msgBox(QStringLiteral("Please Check the Deartment in the Department Master"), ui::Buttons::Ok,
                       ui::Icon::Information);
    } catch (const std::exception& e) {
        // One failed query skips the loads after it, but the window still opens with whatever was
        // filled so far.
        shell::showError(shell::errorText(e));
    }
    CboCompany->setCurrentIndex(0);
    cboDepartment->setCurrentIndex(0);
    // The boxes follow the month shown from the start.
    MonthView1_Click();
}

// Counts from the first box up to the first hidden one, which works because MonthView1_Click hides
// only the end of the row. isHidden is used since isVisible is also false for every box while the
// window itself is not shown.
int FrmForm25::shownDays() const
{
    int n = 0;
    while (n < 31 && !masOtHour[n]->isHidden())
        ++n;
    return n;
}

// Follows the page shown, not the selected date. For April i = 30 is not below 30, so the 31st box
// is hidden; its text is kept, not cleared.
void FrmForm25::MonthView1_Click()
{
    const QDate month(MonthView1->yearShown(), MonthView1->monthShown(), 1);
    for (int i = 0; i < 31; ++i) {
        const bool shown = i < month.daysInMonth();
        LblDay[i]->setVisible(shown);
        masOtHour[i]->setVisible(shown);
    }
}

bool FrmForm25::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on the list takes the focus away from the day box, so its index has to be
    // noted as it leaves. Until a day box has been left, remembered_ is 0, the first day.
    if (event->type() == QEvent::FocusOut)
        for (int i = 0; i < 31; ++i)
            if (watched == masOtHour[i])
                remembered_ = i;
    return QDialog::eventFilter(watched, event);
}

void FrmForm25::List1_DblClick(QListWidgetItem* item)
{
    if (!item)
        return;
    // The Half option is read at the moment of the double-click, so days filled earlier keep their
    // codes when it changes.
    const QString code = dayCode(item->text(), OptHalf->isChecked());
    if (OptAll->isChecked()) {
        for (int i = 0; i < shownDays(); ++i)
            masOtHour[i]->setText(code);
    } else {
        masOtHour[remembered_]->setText(code);
    }
}

// Typing one paycode selects a single employee. For a range the to-box must be filled after the
// from-box, since each change here overwrites it.
void FrmForm25::TxtFromPaycode_Change()
{
    TxtToPaycode->setText(TxtFromPaycode->text());
}

void FrmForm25::CmdProcess_Click()
{
    // All 31 boxes are read, blank and hidden ones too, so that position i stands for day i + 1.
    // The month passed along tells how many of them count.
    QStringList texts;
    for (QLineEdit* box : masOtHour)
        texts << box->text();
    RegisterSelection s(shell::loginEmployeeColumns());
    s.paycodeFrom = TxtFromPaycode->text().trimmed();
    s.paycodeTo = TxtToPaycode->text().trimmed();
    s.companyCode = codeOf(CboCompany);
    s.departmentCode = codeOf(cboDepartment);
    try {
        processRegister(shell::gcnPayroll(), QDate(MonthView1->yearShown(), MonthView1->monthShown(), 1),
                        texts.mid(0, 31), s);
    } catch (const std::exception& e) {
        // The window stays open with its entries, so the run can be repeated.
        shell::showError(shell::errorText(e));
        return;
    }
    ui::msgBox(QStringLiteral("Process Complete."), ui::Buttons::Ok, ui::Icon::None);
}

void FrmForm25::Command1_Click()
{
    reject();
}

void openForm25()
{
    auto* window = new FrmForm25(shell::frmMdiMain::instance());
    window->Form_Load();
    ui::showModal(window);
}

}  // namespace attendance
