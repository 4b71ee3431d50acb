/*
 * Loads one employee's attendance figures for a month into number boxes, saves them back, then
 * moves on to the next employee. Leaving the month box starts the load: the event filter calls
 * txtDate_LostFocus, which runs loadEmployee for the paycode and then GetValues for the figures.
 * GetValues also records the paycode, month and Late/Early texts it loaded, and cmdOk_Click saves
 * only while the window still matches that record. boxes_ holds the figure boxes in MonthFigures
 * order, so loading, saving and tab order all work by index.
 */
#include "attendance/frm_data_maintenance.h"

#include "masters/employee_search.h"
#include "platform/ui/messages.h"
#include "platform/ui/month_box.h"
#include "platform/ui/number_box.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/paycode_box.h"

#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace attendance {

namespace {

// Cuts a date down to the first of its month, so 17/05/2024 becomes 01/05/2024. Loaded and saved
// months can then be compared with a plain != whatever day the month box holds.
QDate monthOf(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

// Shown until a first employee is loaded; clearEmployee later leaves the labels blank instead.
const QString kDashes = QStringLiteral("--");

}  // namespace

frmDataMaintenance::frmDataMaintenance(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmDataMaintenance"));
    setWindowTitle(QStringLiteral("Attendance Maintinance"));
    // The window deletes itself when closed, so nothing may keep using a pointer to it after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    auto label = [](const QString& text) { return new QLabel(text); };
    txtPaycode = new QLineEdit;
    txtPaycode->setObjectName(QStringLiteral("txtPaycode"));
    txtPaycode->setMaxLength(10);
    txtDate = new ui::MonthBox;
    txtDate->setObjectName(QStringLiteral("txtDate"));
    txtDate->setDisplayFormat(QStringLiteral("MM/yyyy"));
    txtCardNo = new QLineEdit;
    txtCardNo->setObjectName(QStringLiteral("txtCardNo"));
    txtCardNo->setMaxLength(8);
    txtCardNo->setEnabled(false);
    lblEmpName = new QLabel(kDashes);
    lblEmpName->setObjectName(QStringLiteral("lblEmpName"));
    lblDepartmentName = new QLabel(kDashes);
    lblDepartmentName->setObjectName(QStringLiteral("lblDepartmentName"));
    grid->addWidget(label("Pay Code"), 0, 0);
    grid->addWidget(txtPaycode, 0, 1);
    grid->addWidget(label("Date"), 0, 2);
    grid->addWidget(txtDate, 0, 3);
    grid->addWidget(label("Card No."), 1, 0);
    grid->addWidget(txtCardNo, 1, 1);
    grid->addWidget(label("Name : "), 2, 0);
    grid->addWidget(lblEmpName, 2, 1, 1, 3);
    grid->addWidget(label("Department :"), 3, 0);
    grid->addWidget(lblDepartmentName, 3, 1, 1, 3);

    // One row per figure. box is the address of the member pointer, so the loop below can fill
    // txtDaysWorked and the others while also filling boxes_.
    struct Box {
        ui::NumberBox** box;
        const char* name;
        const char* caption;
        int whole;
    };
    // The row order is the index order of MonthFigures: row i shows and saves figure i. Moving a
    // row without the matching change there would write values under the wrong figure, and would
    // also shift the indexes in tabIndexOf.
    const std::array<Box, FigureCount> defs = {{{&txtDaysWorked, "txtDaysWorked", "Days Worked", 2},
                                                {&txtWO, "txtWO", "WO", 2},
                                                {&txtHolidays, "txtHolidays", "Holidays ", 2},
                                                {&txtAbsent, "txtAbsent", "Absent / LWP", 2},
                                                {&txtOT, "txtOT", "O.T. Hours", 3},
                                                {&txtLate, "txtLate", "Late Hours", 3},
                                                {&txtEarly, "txtEarly", "Early Hours", 3},
                                                {&txtCL, "txtCL", "CL", 2},
                                                {&txtSL, "txtSL", "SL", 2},
                                                {&txtPLEL, "txtPLEL", "PL/EL", 2},
                                                {&txtOtherLeave, "txtOtherLeave", "Other Leave", 2},
                                                {&txtLateDays, "txtLateDays", "Late Days", 2},
                                                {&txtEarlyDays, "txtEarlyDays", "Early Days", 2}}};
    for (int i = 0; i < FigureCount; ++i) {
        auto* b = new ui::NumberBox(nullptr, {defs[i].whole, 2});
        b->setObjectName(QString::fromLatin1(defs[i].name));
        b->setValue(0);
        *defs[i].box = b;
        boxes_[i] = b;
        // Two figures share a grid row, each with a label and a box. For i = 5 (txtLate) the row
        // is 4 + 5 / 2 = 6, the label column 2 and the box column 3. The last one, i = 12, lands
        // in row 10, which leaves row 11 for the buttons.
        grid->addWidget(label(QString::fromLatin1(defs[i].caption)), 4 + i / 2, (i % 2) * 2);
        grid->addWidget(b, 4 + i / 2, (i % 2) * 2 + 1);
    }
    cmdOk = new QPushButton(QStringLiteral("&Ok"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdClose = new QPushButton(QStringLiteral("&Close"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    grid->addWidget(cmdOk, 11, 2);
    grid->addWidget(cmdClose, 11, 3);

    // The chain built here must keep the same order as the numbers in tabIndexOf, because the
    // month box decides by those numbers whether to load.
    QWidget* previous = txtPaycode;
    for (QWidget* w : std::initializer_list<QWidget*>{txtDate, txtCardNo}) {
        setTabOrder(previous, w);
        previous = w;
    }
    for (ui::NumberBox* b : boxes_) {
        setTabOrder(previous, b);
        previous = b;
    }
    setTabOrder(previous, cmdOk);
    setTabOrder(cmdOk, cmdClose);

    connect(cmdOk, &QPushButton::clicked, this, &frmDataMaintenance::cmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmDataMaintenance::cmdClose_Click);
    // The focus loss of the month box is caught in eventFilter, so the filter has to be installed
    // for a load to start.
    txtDate->installEventFilter(this);
    masters::wireEmployeeSearch(txtPaycode, 16, {txtPaycode});

    // Form_Load: the previous pay month.
    txtDate->setDate(monthOf(QDate::currentDate()).addMonths(-1));
}

// Numbers the controls by hand: 0 to 2 for paycode, month and card number, 3 to 15 for the
// figures, 16 and 17 for the buttons. Late Days is figure 11 and so gets 3 + 11 = 14, the limit
// txtDate_LostFocus tests. A widget outside the list gives -1, which is below that limit and
// therefore loads.
int frmDataMaintenance::tabIndexOf(const QWidget* w) const
{
    if (w == txtPaycode)
        return 0;
    if (w == txtDate)
        return 1;
    if (w == txtCardNo)
        return 2;
    for (int i = 0; i < FigureCount; ++i)
        if (w == boxes_[i])
            return 3 + i;
    if (w == cmdOk)
        return 16;
    if (w == cmdClose)
        return 17;
    return -1;
}

bool frmDataMaintenance::eventFilter(QObject* watched, QEvent* event)
{
    // The focus has moved on when the month box hears that it lost it.
    if (watched == txtDate && event->type() == QEvent::FocusOut)
        txtDate_LostFocus(QApplication::focusWidget());
    // The event is passed on after the load, so the month box still handles its own focus loss.
    return QWidget::eventFilter(watched, event);
}

// A null next, as when the focus leaves the application, loads as well. Moving to Early Hours (9)
// loads, moving to Ok (16) does not.
void frmDataMaintenance::txtDate_LostFocus(QWidget* next)
{
    // Towards Late Days, Early Days, Ok or Close nothing is loaded.
    if (next && tabIndexOf(next) >= 14)
        return;
    loadEmployee();
}

// Empties the employee's own fields but not the figure boxes. GetValues therefore clears
// loadedPaycode_ before calling this, so that figures left on screen cannot be saved.
void frmDataMaintenance::clearEmployee()
{
    txtPaycode->clear();
    txtCardNo->clear();
    lblEmpName->clear();
    lblDepartmentName->clear();
    txtPaycode->setFocus();
}

// Checks the paycode in steps, each ending the load on failure: not empty, within the login's
// range, and known to the database. The name fields are filled only after all three, and GetValues
// then fetches the figures.
void frmDataMaintenance::loadEmployee()
{
    if (txtPaycode->text().isEmpty()) {
        ui::msgBox(QStringLiteral("Paycode should not be empty"), ui::Buttons::Ok, ui::Icon::Information);
        txtPaycode->clear();
        txtPaycode->setFocus();
        return;
    }
    if (!shell::paycodeWithinLogin(txtPaycode))
        return;
    // An empty result means there is no such employee, while a database failure arrives as an
    // exception; the two get different messages.
    std::optional<MaintainedEmployee> e;
    try {
        e = maintainedEmployee(shell::gcnPayroll(), txtPaycode->text());
    } catch (const std::exception& ex) {
        shell::showError(shell::errorText(ex));
        return;
    }
    if (!e) {
        ui::msgBox(QStringLiteral("Invalid Paycode"), ui::Buttons::Ok, ui::Icon::Information);
        txtPaycode->clear();
        txtPaycode->setFocus();
        return;
    }
    txtCardNo->setText(e->cardNo);
    lblEmpName->setText(e->name);
    lblDepartmentName->setText(e->department);
    GetValues();
}

// Fetches the figures for the paycode and month on screen. If the query throws, boxes and loaded
// record both stay as they were, so cmdOk_Click still compares against the figures really shown.
void frmDataMaintenance::GetValues()
{
    std::optional<MonthFigures> f;
    const QDate month = monthOf(txtDate->date());
    try {
        f = loadMonthFigures(shell::gcnPayroll(), payrun::PayBook::current(), txtPaycode->text(), month);
    } catch (const std::exception& ex) {
        shell::showError(shell::errorText(ex));
        return;
    }
    if (!f) {
        loadedPaycode_.clear();
        ui::msgBox(QStringLiteral("No attendance data is available for this employee for the specified period."),
                   ui::Buttons::Ok, ui::Icon::Information);
        clearEmployee();
        return;
    }
    for (int i = 0; i < FigureCount; ++i)
        boxes_[i]->setValue((*f)[i]);
    // Trimmed here and again in cmdOk_Click, so stray blanks around the paycode do not count as a
    // different employee.
    loadedPaycode_ = txtPaycode->text().trimmed();
    loadedMonth_ = month;
    // Taken after setValue, so these are the texts as the boxes format them. cmdOk_Click compares
    // text with text to tell whether Late or Early was edited.
    loadedLate_ = txtLate->text();
    loadedEarly_ = txtEarly->text();
}

// Reads the boxes back in index order; a box without a value counts as 0.
MonthFigures frmDataMaintenance::figures() const
{
    MonthFigures f{};
    for (int i = 0; i < FigureCount; ++i)
        f[i] = boxes_[i]->value().value_or(0);
    return f;
}

// Runs the checks, asks for confirmation, saves, and then brings up the next employee for the same
// month.
void frmDataMaintenance::cmdOk_Click()
{
    const QDate month = monthOf(txtDate->date());
    const MonthFigures f = figures();
    if (!daysFitTheMonth(f, month)) {
        ui::msgBox(QStringLiteral("Total days cannot be greater than the Month Days. Please check"), ui::Buttons::Ok,
                   ui::Icon::Information, QStringLiteral("Total days error"));
        txtDaysWorked->setFocus();
        return;
    }
    // The boxes hold the figures of what was loaded, nothing else.
    if (loadedPaycode_.isEmpty() || loadedPaycode_.compare(txtPaycode->text().trimmed(), Qt::CaseInsensitive) != 0 ||
        loadedMonth_ != month) {
        // Reached, for example, when 05/2024 was loaded, the month changed to 06/2024 and the
        // focus went straight to Ok, a move that loads nothing. Without this stop May's figures
        // would be saved under June.
        ui::msgBox(QStringLiteral("Leave the month box to load these figures before saving."), ui::Buttons::Ok,
                   ui::Icon::Information);
        txtDate->setFocus();
        return;
    }
    if (ui::msgBox(QStringLiteral("Do you want to save changes"), ui::Buttons::YesNo, ui::Icon::Question) !=
        ui::Answer::Yes)
        return;
    const payrun::PayBook& book = payrun::PayBook::current();
    QString next;
    try {
        // The last two arguments tell the save whether the Late and Early texts differ from what
        // was loaded.
        const int changed = saveMonthFigures(shell::gcnPayroll(), book, loadedPaycode_, month, f,
                                             txtLate->text() != loadedLate_, txtEarly->text() != loadedEarly_);
        // With a changed row the user chooses between going on and closing. With none the notice
        // is shown and the window goes on to the next employee without asking.
        if (changed > 0) {
            if (ui::msgBox(QStringLiteral(" Data saved successful \r Do you want to another "), ui::Buttons::YesNo,
                           ui::Icon::Question) != ui::Answer::Yes) {
                close();
                return;
            }
        } else {
            ui::msgBox("Data not update because data not captured on " +
                           QLocale::c().toString(month, QStringLiteral("MMM yyyy")),
                       ui::Buttons::Ok, ui::Icon::Information);
        }
        next = nextMaintainedPaycode(shell::gcnPayroll(), book, loadedPaycode_, shell::loginEmployeeColumns());
    } catch (const std::exception& ex) {
        shell::showError(shell::errorText(ex));
        return;
    }
    // No further paycode: the box is emptied for a new entry.
    if (next.isEmpty()) {
        txtPaycode->clear();
        txtPaycode->setFocus();
        return;
    }
    txtPaycode->setText(next);
    // Called directly because setting the text does not move the focus, so the month box would not
    // trigger the load.
    loadEmployee();
    txtDaysWorked->setFocus();
}

void frmDataMaintenance::cmdClose_Click()
{
    close();
}

void openDataMaintenance()
{
    auto* main = shell::frmMdiMain::instance();
    auto* window = new frmDataMaintenance(main);
    if (main) {
        // The size must be settled before it is used for centring. With a main window 800 high and
        // this one 400, the top edge goes to 400 - 200 = 200; the left edge starts after Picture3.
        window->adjustSize();
        window->move(main->Picture3 ? main->Picture3->width() : 0, main->height() / 2 - window->height() / 2);
    }
    ui::showModeless(window);
}

}  // namespace attendance
