/*
 * Keeps the piece-work entries of one employee for one day. Leaving the paycode field checks the
 * employee and fills the grid; the chosen piece type supplies a rate, and Save writes rate and
 * count through savePiece. Clicking a grid row brings it back into the entry fields, and Del on
 * the grid removes it. The grid is read again from the database after a save or a delete, so it
 * shows what is stored. Form_Load must succeed before the window is shown, because the type list
 * it reads carries the codes and rates used later.
 */
#include "payrun/frm_piece_entry.h"

#include "masters/employee_search.h"
#include "payrun/loan_controls.h"
#include "platform/script/rounding.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/helpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

namespace payrun {

namespace {

// The grid passes 1 for whole and the entry fields pass 3; the decimals are fixed at two.
QString twoPlaces(double v, int whole)
{
    return script::fixedText(v, whole, 2);
}

// Rows of the day as the grid shows them, in the table's column order.
void fillGrid(QTableWidget* grid, const std::vector<PieceRow>& rows)
{
    // The headers and the cells below must keep the same order, and other methods address columns
    // by number: 0 for paycode, 1 for pcode, 2 for rate and 3 for count.
    const QStringList headers{"paycode", "pcode", "prate", "pno", "pamount", "entry_date", "mon_year"};
    // clear also drops the header items, so the labels have to be set again after it.
    grid->clear();
    grid->setColumnCount(headers.size());
    grid->setHorizontalHeaderLabels(headers);
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const PieceRow& r = rows[static_cast<size_t>(i)];
        const QStringList cells{r.paycode,
                                r.pcode,
                                twoPlaces(r.rate, 1),
                                twoPlaces(r.count, 1),
                                twoPlaces(r.amount, 1),
                                r.day.toString("dd/MM/yyyy"),
                                r.month.toString("dd/MM/yyyy")};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid->setItem(i, c, item);
        }
        // The cell text is rounded to two places and the day is formatted, so the raw values are
        // kept beside it. grdManual_Delete takes the day from column 0, and grdManual_Click takes
        // rate and count from columns 2 and 3.
        grid->item(i, 0)->setData(Qt::UserRole, r.day);
        grid->item(i, 2)->setData(Qt::UserRole, r.rate);
        grid->item(i, 3)->setData(Qt::UserRole, r.count);
    }
}

}  // namespace

frmPieceEntry::frmPieceEntry(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmPieceEntry");
    setWindowTitle("Piece Entry");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    txtPayCode = named(new QLineEdit, "txtPayCode");
    new PaycodeBox(txtPayCode, 22, [this](QWidget*) { txtPayCode_LostFocus(); });
    dtpDate = named(new QDateEdit, "dtpDate");
    dtpDate->setDisplayFormat("dd/MM/yyyy");
    lblEmpNameVal = named(new QLabel("------"), "lblEmpNameVal");
    lblEmpDepartmentVal = named(new QLabel("------"), "lblEmpDepartmentVal");
    lblEmpCompanyVal = named(new QLabel("------"), "lblEmpCompanyVal");
    lblEmpCatagoryVal = named(new QLabel("------"), "lblEmpCatagoryVal");
    cboPieceList = named(new QComboBox, "cboPieceList");
    mskPrate = named(new QLineEdit, "mskPrate");
    // Accepts up to three whole digits and two decimals: 125.50 can be typed, 1250 cannot. An
    // empty field also passes and is saved as a rate of 0.
    mskPrate->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}(\\.\\d{0,2})?")), mskPrate));
    mskPieceNo = named(new QLineEdit, "mskPieceNo");
    // Looser than the rate: it lets through any mix of digits and points, such as 1.2.3.
    // cmdSave_Click ignores the press when the text does not convert to a number.
    mskPieceNo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\d.]*")), mskPieceNo));
    grdManual = named(new QTableWidget, "grdManual");
    grdManual->setToolTip("Click on the desired row and press Del to delete the record");
    grdManual->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid has the focus when Del is pressed, so the key is caught by a filter on the grid
    // rather than in keyPressEvent.
    grdManual->installEventFilter(this);
    cmdSave = named(new QPushButton("&Save"), "cmdSave");
    cmdCancel = named(new QPushButton("&Cancel"), "cmdCancel");

    const std::pair<const char*, QWidget*> fields[] = {
        {"Emp Code :", txtPayCode},          {"Date :", dtpDate},
        {"Employee Name:", lblEmpNameVal},   {"Departyment:", lblEmpDepartmentVal},
        {"Company:", lblEmpCompanyVal},      {"Category:", lblEmpCatagoryVal},
        {"Select Piece Type", cboPieceList}, {"Rate", mskPrate},
        {"No. of Piece", mskPieceNo}};
    // The counter runs on past the fields, placing the grid and then the buttons under them, so a
    // new field needs only an entry in the table above.
    int row = 0;
    for (const auto& [caption, field] : fields) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(field, row++, 1, 1, 2);
    }
    grid->addWidget(grdManual, row++, 0, 1, 3);
    grid->addWidget(cmdSave, row, 1);
    grid->addWidget(cmdCancel, row, 2);

    // activated fires for a choice made by the user, not for setCurrentIndex. Form_Load and
    // grdManual_Click therefore call cboPieceList_Click themselves.
    connect(cboPieceList, &QComboBox::activated, this, &frmPieceEntry::cboPieceList_Click);
    connect(grdManual, &QTableWidget::cellClicked, this, &frmPieceEntry::grdManual_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmPieceEntry::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPieceEntry::cmdCancel_Click);
}

// Returns false only when the type list could not be read. An empty list brings up a box, but the
// window still opens.
bool frmPieceEntry::Form_Load()
{
    dtpDate->setDate(QDate::currentDate());
    cboPieceList->clear();
    // A list that could not be read says so, not that no piece type exists;
    // the window does not open without it.
    if (!shell::lookedUp([this] {
            // Each item carries code and rate as a two-element list. The code is read from there,
            // not cut out of the caption, so a dash within a code does no harm.
            for (const PieceType& t : pieceTypes(shell::gcnPayroll()))
                cboPieceList->addItem(t.code + "-" + t.name, QVariantList{t.code, t.rate});
        }))
        return false;
    if (cboPieceList->count() > 0) {
        cboPieceList->setCurrentIndex(0);
        cboPieceList_Click();
    } else {
        ui::msgBox("Please make Piece Type Master entries first...", ui::Buttons::Ok, ui::Icon::Critical);
    }
    return true;
}

void frmPieceEntry::cboPieceList_Click()
{
    // With no current item the list comes back empty, and the size test leaves the rate untouched.
    const QVariantList type = cboPieceList->currentData().toList();
    if (type.size() == 2)
        mskPrate->setText(twoPlaces(type[1].toDouble(), 3));
}

void frmPieceEntry::txtPayCode_LostFocus()
{
    // While the employee search is open, the field has lost focus only to that search; checking
    // now would judge a code not yet chosen.
    if (masters::searchState().gbSearchOpen)
        return;
    const QString paycode = txtPayCode->text().trimmed();
    if (paycode.isEmpty()) {
        // The focus goes back to an empty field, so the user cannot move on without a code.
        txtPayCode->setFocus();
        return;
    }
    if (!shell::paycodeWithinLogin(txtPayCode))
        return;
    auto& conn = shell::gcnPayroll();
    const auto employee = findAdvanceEmployee(conn, paycode);
    if (!employee) {
        ui::msgBox("Invalid Paycode. Please check with Master...");
        txtPayCode->clear();
        txtPayCode->setFocus();
        return;
    }
    // The details are shown before the piece-rate check, so they stay visible when the employee is
    // then refused and the code cleared.
    showEmployee({lblEmpNameVal, lblEmpDepartmentVal, lblEmpCompanyVal, lblEmpCatagoryVal},
                 {employee->name, employee->department, employee->company, employee->category});
    if (isPieceRated(conn, PayBook::current(), paycode)) {
        LoadGrid();
        return;
    }
    ui::msgBox("This Employee is not in Piece Rate. Please check with Master...");
    txtPayCode->clear();
    txtPayCode->setFocus();
}

// Uses the paycode and date as they stand in the fields, so both must be set before the call.
void frmPieceEntry::LoadGrid()
{
    fillGrid(grdManual, pieceDay(shell::gcnPayroll(), txtPayCode->text(), dtpDate->date()));
}

void frmPieceEntry::cmdSave_Click()
{
    bool ok = false;
    const double count = mskPieceNo->text().trimmed().toDouble(&ok);
    // An empty count fails the conversion as well, so Save then does nothing at all.
    if (!ok)
        return;
    // A count of 0 is not stored, yet the grid is still reloaded and the count cleared below.
    if (count > 0) {
        if (!shell::paycodeWithinLogin(txtPayCode, shell::RefusedPaycode::Kept))
            return;
        auto& conn = shell::gcnPayroll();
        try {
            checkPieceEmployee(conn, PayBook::current(), txtPayCode->text());
            PieceEntry e;
            e.paycode = txtPayCode->text();
            // With no piece type selected, value(0) yields an empty string and the save is
            // dropped.
            e.pcode = cboPieceList->currentData().toList().value(0).toString();
            if (e.pcode.isEmpty())
                return;
            e.rate = mskPrate->text().trimmed().toDouble();
            e.count = count;
            e.day = dtpDate->date();
            // The callback puts the overwrite question to the user; savePiece decides whether it
            // is needed.
            savePiece(conn, e, [] {
                return ui::msgBox("Already Exist ... Are sure to Update this record", ui::Buttons::YesNo,
                                  ui::Icon::Question) == ui::Answer::Yes;
            });
        } catch (const Refused& r) {
            // Both handlers return before the fields are reset, so the user can correct the entry
            // and press Save again.
            ui::msgBox(r.message());
            return;
        } catch (const db::Error& e) {
            ui::msgBox(e.text());
            return;
        }
    }
    LoadGrid();
    txtPayCode->setFocus();
    mskPieceNo->clear();
}

void frmPieceEntry::grdManual_Click()
{
    const int r = grdManual->currentRow();
    if (r < 0 || !grdManual->item(r, 1))
        return;
    const QString pcode = grdManual->item(r, 1)->text();
    int found = -1;
    for (int i = 0; i < cboPieceList->count(); ++i) {
        // Codes are matched without regard to case, so a row stored as ab1 finds the type AB1.
        if (cboPieceList->itemData(i).toList().value(0).toString().compare(pcode, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        cboPieceList->setCurrentIndex(found);
        // Takes the rate from the type list, not from the row: a row stored at 2.50 whose type now
        // has 3.00 puts 3.00 in the field.
        cboPieceList_Click();
    } else {
        // The type is gone from the master: the row's own rate is all there is.
        mskPrate->setText(twoPlaces(grdManual->item(r, 2)->data(Qt::UserRole).toDouble(), 3));
    }
    mskPieceNo->setText(twoPlaces(grdManual->item(r, 3)->data(Qt::UserRole).toDouble(), 3));
}

void frmPieceEntry::grdManual_Delete()
{
    const int r = grdManual->currentRow();
    if (r < 0 || !grdManual->item(r, 1))
        return;
    if (ui::msgBox("Are sure to delete this record", ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return;
    try {
        // The record is named by the values held in the row, not by the entry fields, which may
        // have been changed since the grid was filled.
        deletePiece(shell::gcnPayroll(), grdManual->item(r, 0)->text(), grdManual->item(r, 1)->text(),
                    grdManual->item(r, 0)->data(Qt::UserRole).toDate());
    } catch (const db::Error& e) {
        ui::msgBox(e.text());
    }
    // Runs after a failed delete too, so the grid again matches the table.
    LoadGrid();
}

bool frmPieceEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdManual && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        grdManual_Delete();
        // Returning true ends the key press here, so the grid does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmPieceEntry::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        shell::ShowHelpTopic("manpun_canteen.htm");
        return;
    }
    // Other keys must reach QDialog, which handles Esc and Enter.
    QDialog::keyPressEvent(event);
}

void frmPieceEntry::cmdCancel_Click()
{
    close();
}

// A window that failed to load was never shown or closed, so WA_DeleteOnClose does not apply and
// it is deleted by hand. The left offset follows from 15 twips to a pixel at 96 dpi: 2750 / 15 is
// about 183.
void openPieceEntry()
{
    auto* window = new frmPieceEntry(shell::frmMdiMain::instance());
    if (!window->Form_Load()) {
        delete window;
        return;
    }
    // 2750 twips from the left.
    placeWindow(window, 183);
    ui::showModal(window);
}

}  // namespace payrun
