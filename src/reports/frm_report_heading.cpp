/*
 * Loads and saves the Y/N flags of TblReportHeader and lets the operator tick them in a modal
 * window. openReportHeading builds the window, has Form_Load fill the check boxes and shows it
 * only if the table could be read. Saving collects the boxes, hidden ones included, and replaces
 * the stored row. The map `boxes`, keyed by column name, ties widgets to columns, so the names in
 * kBoxes have to match those of headerFlagColumns().
 */
#include "reports/frm_report_heading.h"

#include "platform/db/statement.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "reports/schema.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace reports {

namespace {

struct Box {
    const char* column;
    const char* caption;
    bool general;  // in "General Information"; else the hidden payroll frame
};

// The order here is the order on screen within each frame: Bank, Cat and Mstatus follow GName in
// the general frame although payroll entries stand between them. A flag column without an entry
// here gets no box, and saving then writes it as "N".
const Box kBoxes[] = {
    {"Paycode", "Paycode", true},
    {"Cardnumber", "Card Number", true},
    {"DOJ", "Date of Join", true},
    {"DOB", "Date of Birth", true},
    {"EmpName", "Name", true},
    {"DepartmentName", "Department Name", true},
    {"Designation", "Designation", true},
    {"PFNumber", "PF Number", true},
    {"ESi", "ESI Number", true},
    {"GName", "Gardian's Name", true},
    {"OT", "O.T.", false},
    {"Medical", "Medical", false},
    {"Conv", "Convyence", false},
    {"DA", "DA", false},
    {"HRA", "HRA", false},
    {"CL", "CL", false},
    {"EL", "EL", false},
    {"SL", "SL", false},
    {"OLeave", "Other Leave", false},
    {"HLD", "HLD/WO", false},
    {"Bank", "Bank Name", true},
    {"Cat", "Category", true},
    {"Mstatus", "Marital Status", true},
};

}  // namespace

std::map<QString, bool> loadReportHeader(db::Connection& conn)
{
    auto row = conn.queryRow("SELECT * FROM TblReportHeader");
    if (!row) {
        // Columns and values both come from the table's seed in the schema, with one mark for each
        // seed column, so the two must stay equal in length.
        const db::Table defaults = reportHeaderTable();
        QStringList marks;
        for (int i = 0; i < defaults.seedColumns.size(); ++i)
            marks << "?";
        conn.execute(
            "INSERT INTO TblReportHeader (" + defaults.seedColumns.join(", ") + ") VALUES (" + marks.join(", ") + ")",
            defaults.seedRows.front());
        row = conn.queryRow("SELECT * FROM TblReportHeader");
    }
    std::map<QString, bool> flags;
    // A null, a lower-case "y" or a row still missing after the insert all give false.
    for (const QString& column : headerFlagColumns())
        flags[column] = row && !row->isNull(column) && row->text(column) == QLatin1String("Y");
    return flags;
}

void saveReportHeader(db::Connection& conn, const std::map<QString, bool>& flags)
{
    QStringList marks;
    db::Params values;
    // Columns and values follow the same list in the same order, which keeps each mark with its
    // column. A column absent from `flags` is stored as "N", and a key that is no flag column is
    // ignored.
    for (const QString& column : headerFlagColumns()) {
        const auto found = flags.find(column);
        marks << "?";
        values << QString(found != flags.end() && found->second ? "Y" : "N");
    }
    // Delete and insert belong together: a table left empty would make the next load put the
    // default row in place of the operator's choices.
    db::Transaction tx(conn);
    conn.execute("DELETE FROM TblReportHeader");
    conn.execute(
        "INSERT INTO TblReportHeader (" + headerFlagColumns().join(", ") + ") VALUES (" + marks.join(", ") + ")",
        values);
    tx.commit();
}

FrmReportHeading::FrmReportHeading(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrmReportHeading");
    setWindowTitle("Report Heading");
    auto* grid = new QGridLayout(this);
    lblHeading = new QLabel("Heading");
    lblHeading->setObjectName("lblHeading");
    fraGeneral = new QGroupBox("General Information");
    fraGeneral->setObjectName("fraGeneral");
    fraPayroll = new QGroupBox("Payroll Information");
    fraPayroll->setObjectName("fraPayroll");
    auto* general = new QGridLayout(fraGeneral);
    auto* payroll = new QGridLayout(fraPayroll);
    // Each frame has its own counter, two boxes to a row: the fifth general box has g = 4 and
    // lands in row 2, column 0.
    int g = 0, p = 0;
    for (const Box& b : kBoxes) {
        auto* box = new QCheckBox(QString::fromLatin1(b.caption));
        box->setObjectName(QStringLiteral("chk") + b.column);
        boxes[QString::fromLatin1(b.column)] = box;
        if (b.general) {
            general->addWidget(box, g / 2, g % 2);
            ++g;
        } else {
            payroll->addWidget(box, p / 2, p % 2);
            ++p;
        }
    }
    // The payroll flags are kept as loaded: the operator does not change them.
    fraPayroll->setVisible(false);
    cmdSave = new QPushButton("Save");
    cmdSave->setObjectName("cmdSave");
    cmdClose = new QPushButton("Close");
    cmdClose->setObjectName("cmdClose");
    grid->addWidget(lblHeading, 0, 0, 1, 2);
    grid->addWidget(fraGeneral, 1, 0, 1, 2);
    grid->addWidget(fraPayroll, 2, 0, 1, 2);
    grid->addWidget(cmdSave, 3, 0);
    grid->addWidget(cmdClose, 3, 1);
    connect(cmdSave, &QPushButton::clicked, this, &FrmReportHeading::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &FrmReportHeading::cmdClose_Click);
}

bool FrmReportHeading::Form_Load()
{
    try {
        const std::map<QString, bool> flags = loadReportHeader(shell::gcnPayroll());
        // Boxes are matched by column name; one whose column was not loaded is unticked.
        for (auto& [column, box] : boxes) {
            const auto found = flags.find(column);
            box->setChecked(found != flags.end() && found->second);
        }
        return true;
    } catch (const db::Error& e) {
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        return false;
    }
}

void FrmReportHeading::cmdSave_Click()
{
    std::map<QString, bool> flags;
    // The hidden payroll boxes are read too; leaving them out would turn their stored flags to
    // "N".
    for (const auto& [column, box] : boxes)
        flags[column] = box->isChecked();
    try {
        saveReportHeader(shell::gcnPayroll(), flags);
    } catch (const db::Error& e) {
        // The window stays open with what was ticked.
        ui::msgBox(e.text(), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        return;
    }
    accept();
}

void FrmReportHeading::cmdClose_Click()
{
    reject();
}

void openReportHeading()
{
    auto* window = new FrmReportHeading(shell::frmMdiMain::instance());
    // Deletion on close covers only a window that was shown. When loading fails it is never
    // closed, so it is deleted by hand below.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->Form_Load()) {
        delete window;
        return;
    }
    ui::showModal(window);
}

}  // namespace reports
