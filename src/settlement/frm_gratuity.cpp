/*
 * Takes one date and has runGratuity work out the gratuity as on that date in a single call. The
 * window closes after a run that read somebody and stays open after a failure or an empty run, so
 * another date can be tried.
 */
#include "settlement/frm_gratuity.h"

#include "payrun/salary.h"
#include "payrun/schema.h"
#include "platform/ui/messages.h"
#include "platform/ui/named.h"
#include "platform/ui/window_host.h"
#include "settlement/gratuity.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/login_filters.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace settlement {

using ui::named;

frmGRATUITY::frmGRATUITY(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmGRATUITY");
    setWindowTitle("Gratuity Processing");
    // Closing destroys the dialog, which is why openGratuity creates it with new and keeps no
    // pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QVBoxLayout(this);
    lblHeading = named(new QLabel("Gratuity Processing "), "lblHeading");
    outer->addWidget(lblHeading);
    auto* grid = new QGridLayout;
    dtpProcessDate = named(new QDateEdit(QDate::currentDate()), "dtpProcessDate");
    dtpProcessDate->setDisplayFormat("dd/MM/yyyy");
    dtpProcessDate->setCalendarPopup(true);
    grid->addWidget(new QLabel("As on Date"), 0, 0);
    grid->addWidget(dtpProcessDate, 0, 1);
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    cmdOK = named(new QPushButton("&OK"), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton("&Cancel"), "cmdCancel");
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmGRATUITY::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGRATUITY::cmdCancel_Click);
    if (auto* main = shell::frmMdiMain::instance()) {
        // Gives the unshown dialog its real size before height() is used. The lower edge lands at
        // half the main window's height: with 800 and a dialog of 200, y is 400 - 200 = 200.
        adjustSize();
        move(180, main->height() / 2 - height());
    }
}

void frmGRATUITY::cmdOK_Click()
{
    // Both error paths return early, so a 0 at the end means the run itself succeeded but found
    // nobody.
    int read = 0;
    try {
        read = runGratuity(shell::gcnPayroll(), payrun::PayBook::current(), dtpProcessDate->date(),
                           shell::loginEmployeeColumns());
    } catch (const payrun::SalaryFormulaError& e) {
        ui::msgBox(e.boxText(), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    } catch (const std::exception& e) {
        // The run was rolled back whole: nobody's gratuity changed.
        shell::undoneBox("Gratuity processing as on " + dtpProcessDate->date().toString("dd/MM/yyyy"), e);
        return;
    }
    // Nobody to process: the window stays for another date or Cancel.
    if (read > 0)
        close();
}

void frmGRATUITY::cmdCancel_Click()
{
    close();
}

void openGratuity()
{
    ui::showModal(new frmGRATUITY(shell::frmMdiMain::instance()));
}

}  // namespace settlement
