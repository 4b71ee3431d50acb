/*
 * Enters a leave or tour voucher for one paycode or a range over a span of dates, and posts it.
 * Each box is checked as the operator leaves it; leaving the to-date reads the employee, the leave
 * list and the leave already entered for those dates. If there is some, Frame1 takes the place of
 * the entry boxes and offers to add, view, cancel or delete. CmdOK_Click checks everything again,
 * posts and starts the next voucher. rearranging_ silences the leave checks while the window moves
 * its own controls, and vouchersPosted_ counts what the opener gets back.
 */
#include "attendance/frm_leave_application.h"
#include "attendance/window_parts.h"
#include "platform/db/statement.h"

#include "masters/employee_search.h"
#include "platform/ui/messages.h"
#include "platform/ui/text_fit.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/login_filters.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

namespace attendance {

namespace {

const QString kInvalidPaycode = QStringLiteral("Invalid Paycode,Please verify");

// The characters of the chosen leave line that its label shows: the leave
// field and its description.
constexpr int kLeaveCodeShown = 29;

// The style that puts the information and exclamation flags together.
void style112(const QString& text)
{
    ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
}

void information(const QString& text, const QString& title = ui::kPayrollTitle)
{
    ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Information, title);
}

void warning(const QString& text)
{
    ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
}

// The number a code starts with: "00123A" is 123, "E01" is 0.
double leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    // Only the leading run of digits and points counts; a run that is no number, such as "1.2.3",
    // converts to 0.
    qsizetype n = 0;
    while (n < t.size() && (t[n].isDigit() || t[n] == u'.'))
        ++n;
    return t.left(n).toDouble();
}

QString today()
{
    // The same pattern that dateOf reads, so the date clearWindow presets passes the check of the
    // approval date.
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

frmLeaveApplication::frmLeaveApplication(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLeaveApplication"));
    setWindowTitle(QStringLiteral("Leave & Tour Voucher"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A label without a buddy shows "&&" as it stands: one ampersand here.
    auto* heading = new QLabel(QStringLiteral("Leave & Tour Application"));
    txtVoucherNo = named(new QLabel, "txtVoucherNo");
    txtPaycode = named(new QLineEdit, "txtPaycode");
    txtPaycodeTo = named(new QLineEdit, "txtPaycodeTo");
    for (QLineEdit* e : {txtPaycode, txtPaycodeTo})
        e->setMaxLength(10);
    txtDatefrom = named(new QLineEdit, "txtDatefrom");
    txtDateTo = named(new QLineEdit, "txtDateTo");
    txtApprDate = named(new QLineEdit, "txtApprDate");
    // Typing "01032021" gives 01/03/2021: the slashes are the mask's.
    for (QLineEdit* e : {txtDatefrom, txtDateTo, txtApprDate}) {
        // An unfilled box still returns its slashes as text, so an empty date has to be found
        // through dateOf, not through isEmpty.
        e->setInputMask(QStringLiteral("99/99/9999; "));
        e->setToolTip(QStringLiteral("DD/MM/YYYY"));
    }
    cboLeaveCode = named(new QComboBox, "cboLeaveCode");
    // The width comes from the 32 characters set below, not from the lines, which change with each
    // employee; the window's fixed size must not follow them.
    cboLeaveCode->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboLeaveCode->setMinimumContentsLength(32);
    lblLeaveCode = named(new QLabel, "lblLeaveCode");
    // QLabel has no click signal, so the press is caught in eventFilter.
    lblLeaveCode->installEventFilter(this);
    fraDuration = named(new QGroupBox(QStringLiteral("Leave Duration")), "fraDuration");
    auto* durations = new QHBoxLayout(fraDuration);
    // The order is the one duration() reads: index 0 is Quarter, 3 is Full Day.
    const char* captions[] = {"Quarter", "Half Day", "Three Fourth", "Full Day"};
    for (int i = 0; i < 4; ++i) {
        optldur[i] = named(new QRadioButton(QString::fromLatin1(captions[i])), QStringLiteral("optldur_%1").arg(i));
        durations->addWidget(optldur[i]);
        // toggled, unlike clicked, also fires for setChecked, so a choice made in code updates the
        // halves as well.
        connect(optldur[i], &QRadioButton::toggled, this, [this] { showHalves(); });
    }
    // Radio buttons exclude each other within one parent. The halves need their own box, or
    // picking one would uncheck the duration.
    fraHalf = named(new QGroupBox, "fraHalf");
    auto* halves = new QHBoxLayout(fraHalf);
    opthlfleave[0] = named(new QRadioButton(QStringLiteral("First Half")), "opthlfleave_0");
    opthlfleave[1] = named(new QRadioButton(QStringLiteral("Second Half")), "opthlfleave_1");
    halves->addWidget(opthlfleave[0]);
    halves->addWidget(opthlfleave[1]);
    TxttxtLeaveTourvoucherReason = named(new QLineEdit, "TxttxtLeaveTourvoucherReason");
    TxttxtLeaveTourvoucherReason->setMaxLength(25);
    CmdOK = named(new QPushButton(QStringLiteral("O&K")), "CmdOK");
    CmdCancel = named(new QPushButton(QStringLiteral("&Cancel")), "CmdCancel");
    fraEmployee = named(new QGroupBox, "fraEmployee");
    auto* employee = new QGridLayout(fraEmployee);
    lblEmpName = named(new QLabel, "lblEmpName");
    lblCardNo = named(new QLabel, "lblCardNo");
    lblDesignation = named(new QLabel, "lblDesignation");
    lblCompany = named(new QLabel, "lblCompany");
    lblDepartment = named(new QLabel, "lblDepartment");
    lblCategory = named(new QLabel, "lblCategory");
    lblSection = named(new QLabel, "lblSection");
    lblGrade = named(new QLabel, "lblGrade");
    // Each line with the column its text comes from.
    const struct {
        const char* caption;
        QLabel* label;
        // table and column only size the label, through ui::reserveFor; txtDateTo_LostFocus
        // queries the texts itself.
        const char* table;
        const char* column;
    } details[] = {{"Name", lblEmpName, "tblEmployee", "EMPNAME"},
                   {"Card No.", lblCardNo, "tblEmployee", "PRESENTCARDNO"},
                   {"Designation", lblDesignation, "tblEmployee", "DESIGNATION"},
                   {"Company", lblCompany, "tblCompany", "COMPANYNAME"},
                   {"Department", lblDepartment, "tblDepartment", "DEPARTMENTNAME"},
                   {"Category", lblCategory, "tblCatagory", "CATAGORYNAME"},
                   {"Section", lblSection, "tblDivision", "DivisionNAME"},
                   {"Grade", lblGrade, "tblGrade", "GradeNAME"}};
    int line = 0;
    for (const auto& d : details) {
        employee->addWidget(new QLabel(QString::fromLatin1(d.caption)), line, 0);
        employee->addWidget(d.label, line++, 1);
    }
    // The empty row below the last line takes the spare height, which keeps the lines together at
    // the top.
    employee->setRowStretch(line, 1);
    Frame1 = named(new QGroupBox, "Frame1");
    auto* choice = new QVBoxLayout(Frame1);
    choice->addWidget(new QLabel(QStringLiteral("You have already entered the leaves for the same dates.")));
    auto* choiceButtons = new QHBoxLayout;
    choice->addLayout(choiceButtons);
    cmdAdd = named(new QPushButton(QStringLiteral("&Add")), "cmdAdd");
    cmdView = named(new QPushButton(QStringLiteral("&View")), "cmdView");
    mcdCancel = named(new QPushButton(QStringLiteral("&Cancel")), "mcdCancel");
    cmdDelete = named(new QPushButton(QStringLiteral("&Delete")), "cmdDelete");
    // Enter must not press a button from a text box. The first four belong to the choice panel;
    // O&K and Cancel go to the row at the bottom.
    for (QPushButton* b : {cmdAdd, cmdView, mcdCancel, cmdDelete, CmdOK, CmdCancel}) {
        b->setAutoDefault(false);
        if (b != CmdOK && b != CmdCancel)
            choiceButtons->addWidget(b);
    }
    GrdLeave = named(new QTableWidget, "GrdLeave");
    GrdLeave->setColumnCount(10);
    GrdLeave->setHorizontalHeaderLabels(
        {"Paycode", "Date", "Day", "FullDay", "1stHalf", "2ndHalf", "Type", "Amount", "Voucher_No", "leavefield"});
    GrdLeave->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list of leave entered takes the room of the entry it replaces.
    GrdLeave->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    // The choice panel and the list of leave entered take the place of the
    // boxes they replace, so the window keeps its size and every control
    // its place whichever of them shows.
    auto* grid = new QGridLayout;
    // Records which box a caption belongs to, so showEntry can hide the two together. The Voucher
    // No. and Leave Code captions are added without it and stay in view.
    const auto caption = [this, grid](const char* text, QWidget* box, int row, int column) {
        auto* label = new QLabel(QString::fromLatin1(text));
        captions_.push_back({label, box});
        grid->addWidget(label, row, column);
    };
    grid->addWidget(new QLabel(QStringLiteral("Voucher No.")), 0, 0);
    grid->addWidget(txtVoucherNo, 0, 1);
    caption("Paycode From", txtPaycode, 1, 0);
    grid->addWidget(txtPaycode, 1, 1);
    caption("To", txtPaycodeTo, 1, 2);
    grid->addWidget(txtPaycodeTo, 1, 3);
    caption("Date from", txtDatefrom, 2, 0);
    grid->addWidget(txtDatefrom, 2, 1);
    caption("Date To", txtDateTo, 2, 2);
    grid->addWidget(txtDateTo, 2, 3);
    // Covers rows 1 and 2, where the paycode and date boxes are, so only one of the two sets may
    // show at a time; showEntry sees to that.
    grid->addWidget(Frame1, 1, 0, 2, 4);
    grid->addWidget(new QLabel(QStringLiteral("Leave Code ")), 3, 0);
    grid->addWidget(cboLeaveCode, 3, 1, 1, 3);
    // Shares its cells with cboLeaveCode: the list shows while picking, the label once a line is
    // picked.
    grid->addWidget(lblLeaveCode, 3, 1, 1, 3);
    grid->addWidget(fraDuration, 4, 0, 1, 4);
    grid->addWidget(fraHalf, 5, 0, 1, 4);
    caption("Reason", TxttxtLeaveTourvoucherReason, 6, 0);
    grid->addWidget(TxttxtLeaveTourvoucherReason, 6, 1, 1, 3);
    caption("Approved  Date", txtApprDate, 7, 0);
    grid->addWidget(txtApprDate, 7, 1);
    // Lies over rows 4 to 7, the durations down to the approval date, which are hidden while the
    // choice panel is up.
    grid->addWidget(GrdLeave, 4, 0, 4, 4);
    grid->addWidget(fraEmployee, 0, 4, 8, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The texts the labels show vary; the room they take, measured in the
    // window's font for the longest text each can be given, does not: an
    // employee with long details shows them whole without the window moving.
    // A screen too narrow for them shows the window in a scroll area.
    ui::reserveFor(lblLeaveCode, kLeaveCodeShown);
    for (const auto& d : details)
        ui::reserveFor(d.label, d.table, d.column);
    // What hides keeps its room.
    std::vector<QWidget*> placed = {CmdOK, CmdCancel};
    // Has to come after the last addWidget on the grid, since it finds only what is already
    // placed. Items that hold no widget give null and are skipped.
    for (int i = 0; i < grid->count(); ++i)
        if (QWidget* w = grid->itemAt(i)->widget())
            placed.push_back(w);
    for (QWidget* w : placed) {
        // sizePolicy() returns a copy, so the change counts only once it is set back.
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }

    setTabOrder(txtPaycode, txtPaycodeTo);
    setTabOrder(txtPaycodeTo, txtDatefrom);
    setTabOrder(txtDatefrom, txtDateTo);
    setTabOrder(txtDateTo, cboLeaveCode);
    setTabOrder(cboLeaveCode, TxttxtLeaveTourvoucherReason);
    setTabOrder(TxttxtLeaveTourvoucherReason, txtApprDate);
    setTabOrder(txtApprDate, CmdOK);
    setTabOrder(CmdOK, CmdCancel);
    // Only these four boxes are checked on leaving. The approval date waits for
    // ValidateApplication.
    for (QLineEdit* e : {txtPaycode, txtPaycodeTo, txtDatefrom, txtDateTo})
        e->installEventFilter(this);

    // activated comes only from the operator's pick. Filling the list in code therefore chooses no
    // leave, and lblLeaveCode gets its text from a real choice.
    connect(cboLeaveCode, &QComboBox::activated, this, &frmLeaveApplication::cboLeaveCode_Click);
    connect(CmdOK, &QPushButton::clicked, this, &frmLeaveApplication::CmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmLeaveApplication::CmdCancel_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmLeaveApplication::cmdAdd_Click);
    connect(cmdView, &QPushButton::clicked, this, &frmLeaveApplication::cmdView_Click);
    connect(mcdCancel, &QPushButton::clicked, this, &frmLeaveApplication::mcdCancel_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmLeaveApplication::cmdDelete_Click);
    // The picked employee's code goes into both paycode boxes.
    masters::wireEmployeeSearch(txtPaycode, 3, {txtPaycode, txtPaycodeTo});
}

// Sets Full Day and First Half once, for the opening. clearWindow leaves both alone, so the next
// voucher starts with the durations of the last one.
void frmLeaveApplication::Form_Load()
{
    optldur[3]->setChecked(true);
    opthlfleave[0]->setChecked(true);
    showHalves();
    startNextVoucher();
}

// The halves matter for Half Day alone, and they stay away while the choice panel is up, as the
// durations above them are hidden then.
void frmLeaveApplication::showHalves()
{
    fraHalf->setVisible(optldur[1]->isChecked() && !choosing());
}

// Gives the place of the control that takes the focus, which the leave checks compare with a
// range. The list and its label share 4. Null and controls not listed give -1, which lies outside
// each range tested.
int frmLeaveApplication::tabIndexOf(const QWidget* w) const
{
    const std::vector<std::pair<const QWidget*, int>> order = {{txtPaycode, 0},
                                                               {txtPaycodeTo, 1},
                                                               {txtDatefrom, 2},
                                                               {txtDateTo, 3},
                                                               {cboLeaveCode, 4},
                                                               {lblLeaveCode, 4},
                                                               {TxttxtLeaveTourvoucherReason, 7},
                                                               {txtApprDate, 8},
                                                               {CmdOK, 9},
                                                               {CmdCancel, 10}};
    for (const auto& [widget, index] : order)
        if (w == widget)
            return index;
    return -1;
}

// isHidden tells the panel's own state. isVisible would also be false while the dialog is not yet
// on screen, as during Form_Load.
bool frmLeaveApplication::choosing() const
{
    return !Frame1->isHidden();
}

bool frmLeaveApplication::eventFilter(QObject* watched, QEvent* event)
{
    // Tab, Shift+Tab, the mouse and a shortcut key count as the operator's moves. A plain
    // setFocus() in a handler has another reason, so sending the focus back does not set off the
    // next box's check; neither does switching to another window.
    const auto byOperator = [](QEvent* e) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
               r == Qt::ShortcutFocusReason;
    };
    // Only the operator's moves are checked, not the window's own.
    if (event->type() == QEvent::FocusOut && byOperator(event) && !rearranging_) {
        // By the time FocusOut arrives Qt has already set the new focus widget, so this is where
        // the operator is heading. It may be null, which tabIndexOf turns into -1.
        QWidget* next = QApplication::focusWidget();
        if (watched == txtPaycode)
            txtPaycode_LostFocus(next);
        else if (watched == txtPaycodeTo)
            txtPaycodeTo_LostFocus(next);
        else if (watched == txtDatefrom)
            txtDatefrom_LostFocus(next);
        else if (watched == txtDateTo)
            txtDateTo_LostFocus();
    } else if (watched == lblLeaveCode && event->type() == QEvent::MouseButtonPress) {
        lblLeaveCode_Click();
    }
    // The event is passed on after the check, so the box still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

void frmLeaveApplication::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic(kLeaveVoucherHelp);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmLeaveApplication::knownEmployee(const QString& paycode)
{
    // May throw on a database error; both callers keep it inside a try block.
    return shell::gcnPayroll().exists("SELECT 1 FROM tblEmployee WHERE PAYCODE = ?", {paycode.trimmed()});
}

bool frmLeaveApplication::employeesWithinLogin(shell::RefusedPaycode refused)
{
    if (!shell::paycodeWithinLogin(txtPaycode, refused))
        return false;
    // The to-box is tested only when its code differs, so a single employee is not looked up, or
    // refused, twice.
    return txtPaycodeTo->text().trimmed().compare(txtPaycode->text().trimmed(), Qt::CaseInsensitive) == 0 ||
           shell::paycodeWithinLogin(txtPaycodeTo, refused);
}

QDate frmLeaveApplication::dateOf(const QLineEdit* box) const
{
    // Gives an invalid date for a half-filled box and for a day that does not exist, such as
    // 31/02/2021; callers test isValid().
    return QDate::fromString(box->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

bool frmLeaveApplication::inCalendar(const QDate& d) const
{
    // Both end years count: with limits 2020 and 2022, 31/12/2022 is inside and 01/01/2023 is not.
    // An invalid date has year 0, so test validity first.
    return d.year() >= shell::g().gintCalendarMinYear && d.year() <= shell::g().gintCalendarMaxYear;
}

void frmLeaveApplication::txtPaycode_LostFocus(QWidget* next)
{
    // Whichever control takes the focus, an employee outside the login is
    // refused before the window shows anything of him.
    if (!shell::paycodeWithinLogin(txtPaycode))
        return;
    // Only a move on to places 1 to 7 looks the code up. Cancel (10) and controls not listed (-1)
    // can be reached with any code, so the operator can leave the window with a wrong one.
    const int to = tabIndexOf(next);
    if (to < 1 || to > 7)
        return;
    try {
        if (knownEmployee(txtPaycode->text())) {
            // Overwrites the to-box each time, which makes a single employee the default; a range
            // is typed after this.
            txtPaycodeTo->setText(txtPaycode->text());
            return;
        }
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
        return;
    }
    style112(kInvalidPaycode);
    txtPaycode->setFocus();
}

void frmLeaveApplication::txtPaycodeTo_LostFocus(QWidget* next)
{
    // Nothing is checked while the employee search is open, since that search fills this box
    // itself.
    if (masters::searchState().gbSearchOpen || !shell::paycodeWithinLogin(txtPaycodeTo))
        return;
    // Going back to the from-box (0 is below 2) is allowed without a check, so a wrong range can
    // be put right from either end.
    const int to = tabIndexOf(next);
    if (to < 2 || to > 7)
        return;
    try {
        if (!knownEmployee(txtPaycodeTo->text())) {
            information(kInvalidPaycode);
            txtPaycodeTo->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
        return;
    }
    // Codes compare by their leading digits.
    if (leadingNumber(txtPaycodeTo->text()) < leadingNumber(txtPaycode->text())) {
        ui::msgBox(QStringLiteral("Paycode TO should be greater than Paycode FROM"), ui::Buttons::Ok, ui::Icon::None,
                   QString());
        txtPaycodeTo->setFocus();
    }
}

void frmLeaveApplication::txtDatefrom_LostFocus(QWidget* next)
{
    // A move to the to-date (3) or the reason (7) is checked; going back to the paycodes (0 and 1)
    // is not.
    const int to = tabIndexOf(next);
    if (to != 3 && to != 5 && to != 6 && to != 7)
        return;
    const QDate d = dateOf(txtDatefrom);
    if (!d.isValid()) {
        style112(QStringLiteral("Valid Date is required  "));
        txtDatefrom->setFocus();
    } else if (!inCalendar(d)) {
        style112(QStringLiteral("No Roster Exist for this date"));
        // A real date outside the calendar is cleared, while text that is no date stays for
        // correction.
        txtDatefrom->clear();
        txtDatefrom->setFocus();
    } else {
        // Presets a one-day leave; a longer one is typed over it.
        txtDateTo->setText(txtDatefrom->text());
    }
}

// Takes no target, unlike the other three: it runs on each operator move out of the to-date, since
// the leave list and the leave already entered depend on all four boxes.
void frmLeaveApplication::txtDateTo_LostFocus()
{
    const QDate from = dateOf(txtDatefrom), to = dateOf(txtDateTo);
    // No message here: the focus just returns to the box that holds no date, the from-date first
    // if both are wrong.
    if (!from.isValid() || !to.isValid()) {
        (from.isValid() ? txtDateTo : txtDatefrom)->setFocus();
        return;
    }
    // leaveLines is given a single year, that of the from-date, so 28/12/2021 to 03/01/2022 has to
    // be entered as two vouchers.
    if (from.year() != to.year()) {
        information(QStringLiteral("Year must be same"));
        txtPaycodeTo->setFocus();
        return;
    }
    // The boxes may have been left for controls that do not check them.
    if (!employeesWithinLogin(shell::RefusedPaycode::Kept))
        return;
    const QString codeFrom = txtPaycode->text().trimmed(), codeTo = txtPaycodeTo->text().trimmed();
    db::Connection& conn = shell::gcnPayroll();
    try {
        QStringList lines;
        if (codeFrom.compare(codeTo, Qt::CaseInsensitive) == 0) {
            // A code the employee does not carry, or one no longer in its
            // master, leaves that line blank rather than hiding him.
            const auto e = conn.queryRow(
                "SELECT e.EMPNAME, e.PRESENTCARDNO, e.DESIGNATION, c.CompanyName, d.DepartmentName, g.CatagoryName,"
                " s.DivisionNAME, r.GradeNAME FROM tblEmployee e LEFT JOIN tblCompany c ON c.CompanyCode ="
                " e.CompanyCode LEFT JOIN tblDepartment d ON d.DepartmentCode = e.DepartmentCode LEFT JOIN"
                " tblCatagory g ON g.Cat = e.Cat LEFT JOIN tblDivision s ON s.DivisionCode = e.DivisionCode LEFT"
                " JOIN tblGrade r ON r.GradeCode = e.GradeCode WHERE e.PAYCODE = ?",
                {codeFrom});
            if (codeFrom.isEmpty() || !e) {
                style112(kInvalidPaycode);
                txtPaycode->setFocus();
                return;
            }
            // Texts are taken by position, so this label order and the eight columns of the SELECT
            // must change together.
            int column = 0;
            for (QLabel* l :
                 {lblEmpName, lblCardNo, lblDesignation, lblCompany, lblDepartment, lblCategory, lblSection, lblGrade})
                l->setText(e->text(column++).trimmed());
            fraEmployee->show();
            lines = leaveLines(conn, codeFrom, from.year());
        } else {
            // A range has no one employee to show, and its leave lines are read without an
            // employee or a year.
            fraEmployee->hide();
            lines = leaveLines(conn);
        }
        cboLeaveCode->clear();
        cboLeaveCode->addItems(lines);
        cboLeaveCode->setCurrentIndex(0);
        cboLeaveCode->show();
        lblLeaveCode->hide();
        // The last read in the block: if any read fails, the catch returns before the grid or the
        // choice panel is touched.
        entered_ = enteredLeave(conn, codeFrom, codeTo, from, to);
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
        return;
    }
    // Setting the count also drops rows left from an earlier, longer result.
    GrdLeave->setRowCount(int(entered_.size()));
    for (int r = 0; r < int(entered_.size()); ++r) {
        const LeaveDay& d = entered_[r];
        // In the order of the headers the constructor gives GrdLeave; the column hidden in
        // cmdView_Click counts on it too.
        const QStringList cells = {d.paycode,
                                   d.date.toString("dd/MM/yyyy"),
                                   QString::number(d.date.day()),
                                   d.fullDay,
                                   d.firstHalf,
                                   d.secondHalf,
                                   d.type,
                                   QString::number(d.amount),
                                   d.voucher,
                                   d.leaveField};
        // The table owns the items it is given and deletes the one a new item replaces.
        for (int c = 0; c < cells.size(); ++c)
            GrdLeave->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Leave already entered brings up the choice panel; with none, the entry simply goes on.
    if (!entered_.empty())
        showEntry(false);
}

// Copies the picked line to the label and swaps the two. From here on the label's text is the
// chosen leave: ValidateApplication asks whether it is filled, and CmdOK_Click takes the leave
// field from its start.
void frmLeaveApplication::cboLeaveCode_Click()
{
    lblLeaveCode->setText(cboLeaveCode->currentText().left(kLeaveCodeShown));
    lblLeaveCode->show();
    cboLeaveCode->hide();
}

void frmLeaveApplication::lblLeaveCode_Click()
{
    // The label keeps its text while the list is open, so opening the list does not undo the
    // earlier choice.
    lblLeaveCode->hide();
    cboLeaveCode->show();
    cboLeaveCode->setFocus();
}

Duration frmLeaveApplication::duration() const
{
    // Full Day is also the answer when no button is checked.
    if (optldur[0]->isChecked())
        return Duration::Quarter;
    if (optldur[1]->isChecked())
        return Duration::HalfDay;
    if (optldur[2]->isChecked())
        return Duration::ThreeFourth;
    return Duration::FullDay;
}

// Returns true when the voucher may be posted. The tests run from the paycodes to the balance and
// stop at the first failure, so the operator gets one message at a time; later tests rely on
// earlier ones, such as valid dates before their years are compared.
bool frmLeaveApplication::ValidateApplication()
{
    if (txtPaycode->text().trimmed().isEmpty()) {
        warning(QStringLiteral("Invalid paycode"));
        txtPaycode->setFocus();
        return false;
    }
    if (txtPaycodeTo->text().trimmed().isEmpty()) {
        warning(QStringLiteral("Invalid paycode"));
        txtPaycodeTo->setFocus();
        return false;
    }
    if (!employeesWithinLogin(shell::RefusedPaycode::Kept))
        return false;
    const QDate from = dateOf(txtDatefrom), to = dateOf(txtDateTo);
    for (QLineEdit* box : {txtDatefrom, txtDateTo}) {
        if (!dateOf(box).isValid()) {
            warning(QStringLiteral("Invalid Date"));
            box->setFocus();
            return false;
        }
    }
    // Both dates are valid here, so the years compared are real ones.
    if (!inCalendar(from) || !inCalendar(to)) {
        information(QStringLiteral("No calender present for this date"));
        txtDatefrom->setFocus();
        return false;
    }
    // Equal dates pass: that is a leave of one day.
    if (to < from) {
        information(QStringLiteral("To Date should be greater than From Date"));
        txtDateTo->setFocus();
        return false;
    }
    // The label is asked, not the list, because the list shows its first line even when nobody has
    // picked one.
    if (lblLeaveCode->text().trimmed().isEmpty()) {
        warning(QStringLiteral("Invalid leavecode"));
        lblLeaveCode_Click();
        return false;
    }
    if (!dateOf(txtApprDate).isValid()) {
        warning(QStringLiteral("Invalid Date"));
        txtApprDate->setFocus();
        return false;
    }
    // Only a one-day leave is stopped here for a weekly off or holiday. Comparing the texts is
    // enough, as both have already parsed under the same fixed pattern.
    if (txtDatefrom->text().trimmed() == txtDateTo->text().trimmed()) {
        try {
            // The fragment brings its condition and the matching parameters. They are appended
            // after the paycode below, in the order of the question marks.
            const db::Fragment on = db::Fragment::onDay("DATEOFFICE", from);
            const auto day = shell::gcnPayroll().queryRow(
                "SELECT SHIFT, HOLIDAY_VALUE FROM tblTimeRegister WHERE PAYCODE = ? AND " + on.sql,
                db::Params{txtPaycode->text().trimmed()} + on.params);
            // A day without a register row passes, since nothing there marks it as off or holiday.
            if (day && (day->text("SHIFT").trimmed().toUpper() == QStringLiteral("OFF") ||
                        day->number("HOLIDAY_VALUE") == 1)) {
                // The C locale gives English month names on any system: 05/03/2021 shows as
                // 05/Mar/2021.
                ui::msgBox("WO / Holiday declared on " + QLocale::c().toString(from, QStringLiteral("dd/MMM/yyyy")) +
                               " Can't assign leave",
                           ui::Buttons::Ok, ui::Icon::None, QString());
                return false;
            }
        } catch (const std::exception& e) {
            shell::showError(shell::errorText(e));
            return false;
        }
    }
    const QString line = cboLeaveCode->currentText();
    // Also catches an empty list, whose current text has no characters.
    if (line.size() <= 9) {
        ui::msgBox(QStringLiteral("Please Enter the valid Leave Code From the List Only"), ui::Buttons::Ok,
                   ui::Icon::None, QString());
        return false;
    }
    // With balance left the voucher passes without a question; otherwise the operator decides, and
    // only Yes lets it through.
    if (lineHasBalance(line))
        return true;
    return ui::msgBox("Want to assign Negative Leave for Leave Code " + line.left(4) +
                          "..... <Yes> to Sanction ..<No> Otherwise",
                      ui::Buttons::YesNo, ui::Icon::None, QString()) == ui::Answer::Yes;
}

void frmLeaveApplication::CmdOK_Click()
{
    if (!ValidateApplication())
        return;
    Voucher v;
    v.number = txtVoucherNo->text();
    v.paycodeFrom = txtPaycode->text().trimmed();
    v.paycodeTo = txtPaycodeTo->text().trimmed();
    v.from = dateOf(txtDatefrom);
    v.to = dateOf(txtDateTo);
    // The label's text begins with the leave field, so its first three characters are the field to
    // post.
    v.leaveField = lblLeaveCode->text().left(3);
    v.duration = duration();
    // Read whatever the duration is; the hidden halves keep their last state, so this has a
    // meaning only together with HalfDay.
    v.secondHalf = opthlfleave[1]->isChecked();
    v.approved = dateOf(txtApprDate);
    v.reason = TxttxtLeaveTourvoucherReason->text();
    PostingResult result;
    try {
        result = postVoucher(shell::gcnPayroll(), v);
    } catch (const std::exception& e) {
        // The entry stays for another try.
        shell::showError(shell::errorText(e));
        return;
    }
    // Only a posting that ran through and posted at least one day counts for the caller of
    // openLeaveApplication.
    if (!result.stopped && result.daysPosted > 0)
        ++vouchersPosted_;
    for (const Notice& n : result.notices)
        ui::msgBox(n.text, ui::Buttons::Ok, n.icon, n.title);
    // Decides whether the entry stays for correction. A posting stopped by a single notice keeps
    // it, unless that notice is kContinuousLimit. A stop with two notices, or with none, goes on
    // to the next voucher like a finished posting.
    if (result.stopped && result.notices.size() == 1 && result.notices.front().text != kContinuousLimit)
        return;
    startNextVoucher();
}

// clearWindow does not touch the voucher number, so if the number cannot be read the old one stays
// in view beside an emptied form.
void frmLeaveApplication::startNextVoucher()
{
    try {
        txtVoucherNo->setText(nextVoucherNumber(shell::gcnPayroll()));
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
    clearWindow();
}

void frmLeaveApplication::CmdCancel_Click()
{
    cboLeaveCode->clear();
    reject();
}

// Switches between the entry boxes (true) and the choice panel (false). The list of leave entered
// is hidden either way and comes back through cmdView_Click.
void frmLeaveApplication::showEntry(bool entry)
{
    // Hiding the box that has the focus moves it on; that is no leaving.
    const QScopedValueRollback<bool> rearranging(rearranging_, true);
    for (QWidget* w :
         std::initializer_list<QWidget*>{fraDuration, CmdOK, CmdCancel, txtPaycode, txtPaycodeTo, txtDatefrom,
                                         txtDateTo, TxttxtLeaveTourvoucherReason, txtApprDate})
        w->setVisible(entry);
    // Follows the loop above, because each caption copies the state its box has just been given.
    for (const auto& [label, box] : captions_)
        label->setVisible(!box->isHidden());
    Frame1->setVisible(!entry);
    GrdLeave->hide();
    // Comes last: showHalves asks choosing(), which reads the state of Frame1 set two lines up.
    showHalves();
}

void frmLeaveApplication::clearWindow()
{
    // showEntry sets and restores the same flag, but restores it to the true it finds here, so the
    // focus change at the end is still covered.
    const QScopedValueRollback<bool> rearranging(rearranging_, true);
    showEntry(true);
    for (QLineEdit* e : {txtPaycode, txtPaycodeTo, txtDatefrom, txtDateTo, TxttxtLeaveTourvoucherReason})
        e->clear();
    for (QLabel* l :
         {lblEmpName, lblCardNo, lblDesignation, lblCompany, lblDepartment, lblCategory, lblSection, lblGrade})
        l->clear();
    lblLeaveCode->clear();
    // The one box that is preset rather than emptied.
    txtApprDate->setText(today());
    cboLeaveCode->clear();
    entered_.clear();
    txtPaycode->setFocus();
}

void frmLeaveApplication::cmdAdd_Click()
{
    // Further days join the voucher of the first day when it has one.
    if (!employeesWithinLogin(shell::RefusedPaycode::Kept))
        return;
    try {
        const db::Fragment on = db::Fragment::onDay("DATEOFFICE", dateOf(txtDatefrom));
        const QString voucher = shell::gcnPayroll()
                                    .scalar("SELECT Voucher_No FROM tblTimeRegister WHERE PAYCODE = ? AND " + on.sql,
                                            db::Params{txtPaycode->text().trimmed()} + on.params)
                                    .toString()
                                    .trimmed();
        // An empty result, from no row or a row without a voucher, leaves the new number in place.
        if (!voucher.isEmpty())
            txtVoucherNo->setText(voucher);
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
    }
    // Runs after a failed read as well: the message has been shown, and the entry goes on under
    // the number in view.
    showEntry(true);
}

void frmLeaveApplication::cmdView_Click()
{
    GrdLeave->show();
    // Columns count from 0, so this hides "FullDay".
    GrdLeave->setColumnHidden(3, true);
}

void frmLeaveApplication::mcdCancel_Click()
{
    clearWindow();
}

void frmLeaveApplication::cmdDelete_Click()
{
    if (!employeesWithinLogin(shell::RefusedPaycode::Kept))
        return;
    std::optional<QString> refusal;
    try {
        refusal = withdrawLeave(shell::gcnPayroll(), txtPaycode->text().trimmed(), txtPaycodeTo->text().trimmed(),
                                dateOf(txtDatefrom), dateOf(txtDateTo));
    } catch (const std::exception& e) {
        shell::showError(shell::errorText(e));
        return;
    }
    // A refusal is a text, not an exception. Either way the choice panel stays up, and only a
    // withdrawal that went through starts the next voucher.
    if (refusal) {
        information(*refusal);
        return;
    }
    startNextVoucher();
}

// Runs the window and returns how many vouchers were posted while it was open.
int openLeaveApplication()
{
    QPointer<frmLeaveApplication> w = new frmLeaveApplication(shell::frmMdiMain::instance());
    w->Form_Load();
    ui::showModal(w);
    // Has to be read before the delete. The QPointer is null if the main window has already taken
    // the dialog down, and the answer is then 0.
    const int posted = w ? w->vouchersPosted() : 0;
    delete w.data();
    return posted;
}

}  // namespace attendance
