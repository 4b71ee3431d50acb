/*
 * Asks whether weekly offs count, runs exportMachine over the session's summary and reports how it
 * ended. The export runs on the interface's thread and its callback moves the bar and lets events
 * in, so the dialog is disabled for that time and enabled again on each handled way out. The
 * result's row, written and skipped figures then decide which message appears.
 */
#include "interfaces/ostrelinterface.h"

#include "interfaces/machine_export.h"
#include "platform/dbf/table.h"
#include "platform/registry/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/today.h"
#include "shell/globals.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace interfaces {

namespace {

ui::Today& todaySource()
{
    // Separate from the source in the utility dialog: setting one leaves the other as it was.
    static ui::Today today;
    return today;
}

}  // namespace

void Ostrelinterface::setToday(std::function<QDate()> source)
{
    todaySource().set(std::move(source));
}

Ostrelinterface::Ostrelinterface(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Ostrelinterface"));
    setWindowTitle(QStringLiteral("Machine.DBF Interface"));
    cmdinterface = new QPushButton(QStringLiteral("Transfer Data"));
    cmdinterface->setObjectName(QStringLiteral("cmdinterface"));
    Command1 = new QPushButton(QStringLiteral("Cancel"));
    Command1->setObjectName(QStringLiteral("Command1"));
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setOrientation(Qt::Vertical);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    for (QPushButton* b : {cmdinterface, Command1})
        b->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdinterface);
    buttons->addWidget(Command1);
    buttons->addStretch();
    auto* row = new QHBoxLayout(this);
    row->addLayout(buttons);
    row->addWidget(ProgressBar1);

    connect(cmdinterface, &QPushButton::clicked, this, &Ostrelinterface::cmdinterface_Click);
    connect(Command1, &QPushButton::clicked, this, &Ostrelinterface::Command1_Click);
}

void Ostrelinterface::cmdinterface_Click()
{
    // Only Yes includes them; any other answer exports without weekly offs.
    const bool weeklyOff = ui::msgBox(QStringLiteral("Do You Want To Include Weekly Off ..."), ui::Buttons::YesNo,
                                      ui::Icon::Information) == ui::Answer::Yes;
    // Clears the filter the summary was made with, whether or not the export then succeeds. The
    // export itself takes no filter: it reads the whole summary.
    shell::g().gvarSelectionWhere = db::Fragment{};
    const QString failed = QStringLiteral("check the file name or other specifications");
    MachineExportResult result;
    // The callback below processes events, so without this a second click could start another
    // export inside the first, or Cancel could close the window under it.
    setEnabled(false);
    try {
        result = exportMachine(shell::gcnPayroll(), platform::programFolder(), weeklyOff, todaySource()(),
                               [this](int done, int total) {
                                   // `total` cannot be 0 here, because exportMachine returns
                                   // before its first callback when the summary is empty.
                                   ProgressBar1->setValue(int(100.0 * done / total));
                                   QCoreApplication::processEvents();
                               });
    } catch (const MachineTemplateRefused& e) {
        // Enabled before the message, as on the other paths. The bar needs no reset here: the
        // template is checked before the first row moves it.
        setEnabled(true);
        ui::msgBox(e.text());
        return;
    } catch (const dbf::Error& e) {
        setEnabled(true);
        ProgressBar1->setValue(0);
        ui::msgBox(e.text() + failed);
        return;
    } catch (const db::Error& e) {
        setEnabled(true);
        ProgressBar1->setValue(0);
        ui::msgBox(e.text() + failed);
        return;
    }
    setEnabled(true);
    // Tested before `written`, which is 0 for an empty summary as well; the other way round the
    // operator would get the message about skipped rows with no paycodes in it.
    if (result.rows == 0) {
        ui::msgBox(QStringLiteral("Data Doesn't inserted since no data is over there"), ui::Buttons::Ok,
                   ui::Icon::Information);
        return;
    }
    if (result.written == 0) {
        ProgressBar1->setValue(0);
        ui::msgBox(QStringLiteral("Nothing was written; Machine.DBF is as it was. These employees' rows have no "
                                  "period end or a code longer than its field:\n") +
                       result.skipped.join(QStringLiteral(", ")),
                   ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
        return;
    }
    ProgressBar1->setValue(100);
    ui::msgBox(QStringLiteral("Data Inserted Sucessfully   on Report File Machine.DBF"));
    ProgressBar1->setValue(0);
    // A file can be written and still lack some rows: of 50 rows with 2 skipped it holds 48, and
    // this second message names the two paycodes.
    if (!result.skipped.isEmpty())
        ui::msgBox(QStringLiteral("These employees' rows were not written: they have no period end or a code "
                                  "longer than its field.\n") +
                       result.skipped.join(QStringLiteral(", ")),
                   ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
}

void Ostrelinterface::Command1_Click()
{
    reject();
    // Cancel also closes the dialog this one was opened from, so the operator is back at the main
    // window in one step. With no parent, or one that is not a dialog, the cast gives null and
    // only this window closes.
    if (auto* owner = qobject_cast<QDialog*>(parentWidget()))
        owner->reject();
}

}  // namespace interfaces
