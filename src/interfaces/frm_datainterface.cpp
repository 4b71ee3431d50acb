/*
 * Runs the daily punch export for a date range the operator enters and reports the outcome in
 * message boxes. openDataInterface checks the payroll connection and shows the dialog modally.
 * Leaving the From box copies its text into the To box, and Generate checks both boxes before it
 * calls exportDailyPunches. The day taken as today comes from one process-wide source, which fills
 * an empty From box and is also passed to the export. After a run that wrote something the boxes
 * are cleared and the dialog stays open for another range.
 */
#include "interfaces/frm_datainterface.h"

#include "interfaces/daily_punch_export.h"
#include "paysetup/payroll_setup.h"
#include "platform/db/connection.h"
#include "platform/dbf/table.h"
#include "platform/registry/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/text_fit.h"
#include "platform/ui/today.h"
#include "platform/ui/window_host.h"
#include "shell/error_box.h"
#include "shell/frm_mdi_main.h"
#include "shell/globals.h"
#include "shell/openers.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace interfaces {

namespace {

// The source is built on the first call and returned by reference, so setToday and today() work on
// the same object.
ui::Today& todaySource()
{
    static ui::Today today;
    return today;
}

QDate today()
{
    return todaySource()();
}

template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLineEdit* dateBox(const char* name)
{
    auto* box = named(new QLineEdit, name);
    // The space after the semicolon is the mask's blank character. An untouched box therefore
    // displays two blanks, a slash, two blanks, a slash and four blanks, which is the text
    // kEmptyDateBox is compared with.
    box->setInputMask(QStringLiteral("99/99/9999; "));
    return box;
}

// The export's box of a failure: a number, then the reason.
QString failedText(int number, const QString& reason)
{
    return QStringLiteral("File Already Exist ( Pellwick)") + u'\n' + QString::number(number) + u'\n' + reason;
}

}  // namespace

// Replaces the source for the whole process, so windows opened later and the export's own date
// follow it too.
void frmdatainterface::setToday(std::function<QDate()> source)
{
    todaySource().set(std::move(source));
}

frmdatainterface::frmdatainterface(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmdatainterface"));
    setWindowTitle(QStringLiteral("Payroll Interface"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    MaskEDBoxFROM = dateBox("MaskEDBoxFROM");
    MaskEdBoxTO = dateBox("MaskEdBoxTO");
    cmdGenerate = named(new QPushButton(QStringLiteral("&Generate")), "cmdGenerate");
    cmdrefresh = named(new QPushButton(QStringLiteral("&Refresh")), "cmdrefresh");
    cmdcancel = named(new QPushButton(QStringLiteral("&Cancel")), "cmdcancel");
    cmdoption = named(new QPushButton(QStringLiteral("Option")), "cmdoption");
    // Push buttons in a QDialog are auto-default, so without this Enter in a date box would press
    // one of them.
    for (QPushButton* b : {cmdGenerate, cmdrefresh, cmdcancel, cmdoption})
        b->setAutoDefault(false);

    // The controls were created without a parent. This layout, installed on the dialog, makes them
    // its children, so they are deleted with it.
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Date From")), 0, 0);
    grid->addWidget(MaskEDBoxFROM, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Date To")), 1, 0);
    grid->addWidget(MaskEdBoxTO, 1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdGenerate, cmdrefresh, cmdcancel, cmdoption})
        buttons->addWidget(b);
    grid->addLayout(buttons, 2, 0, 1, 2);
    // The border stays fixed at the size the boxes and buttons need, never
    // one the window was given before its controls were laid out.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    for (QLineEdit* box : {MaskEDBoxFROM, MaskEdBoxTO})
        ui::widenFor(box, 10, true);
    // Qt sets a tab order between widgets of the same window, so these calls must follow the
    // layout code that put the controls into the dialog.
    setTabOrder(MaskEDBoxFROM, MaskEdBoxTO);
    setTabOrder(MaskEdBoxTO, cmdGenerate);
    setTabOrder(cmdGenerate, cmdrefresh);
    setTabOrder(cmdrefresh, cmdcancel);
    setTabOrder(cmdcancel, cmdoption);

    MaskEDBoxFROM->installEventFilter(this);
    connect(cmdGenerate, &QPushButton::clicked, this, &frmdatainterface::cmdGenerate_Click);
    connect(cmdrefresh, &QPushButton::clicked, this, &frmdatainterface::cmdrefresh_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &frmdatainterface::cmdcancel_Click);
    connect(cmdoption, &QPushButton::clicked, this, &frmdatainterface::cmdoption_Click);

    // The window opens with the focus, and so today's date, in the From box.
    MaskEDBoxFROM_GotFocus();
    // The window is not shown yet, so this settles which box gets the focus when it is. The
    // FocusIn that follows finds the date already filled and leaves it alone.
    MaskEDBoxFROM->setFocus();
}

// Watches the From box alone and consumes nothing: the event goes on to the base class, so the box
// still handles its own focus change.
bool frmdatainterface::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MaskEDBoxFROM) {
        if (event->type() == QEvent::FocusIn)
            MaskEDBoxFROM_GotFocus();
        else if (event->type() == QEvent::FocusOut)
            MaskEDBoxFROM_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

// Only an empty box takes today's date: a date typed and left is kept when
// the operator comes back to it.
void frmdatainterface::MaskEDBoxFROM_GotFocus()
{
    // displayText keeps the mask's blanks, while text() would drop them and never equal
    // kEmptyDateBox. A half-typed date is not equal either, so it stays.
    if (MaskEDBoxFROM->displayText() == kEmptyDateBox)
        MaskEDBoxFROM->setText(today().toString(QStringLiteral("dd/MM/yyyy")));
}

// The copy is unconditional: 05/03/2024 in From gives a one-day range, and a To date typed earlier
// is replaced whenever From loses the focus.
void frmdatainterface::MaskEDBoxFROM_LostFocus()
{
    MaskEdBoxTO->setText(MaskEDBoxFROM->displayText());
}

// Today's date does not come back here; From takes it the next time it gains the focus. Generate
// also calls this after a run that wrote something.
void frmdatainterface::cmdrefresh_Click()
{
    MaskEDBoxFROM->clear();
    MaskEdBoxTO->clear();
}

void frmdatainterface::cmdcancel_Click()
{
    reject();
}

void frmdatainterface::cmdoption_Click()
{
    shell::openWindow(QStringLiteral("frmReportSelection"));
}

// Each check that fails shows one message and returns with the boxes unchanged, so the operator
// can correct the dates. Blank boxes are tested before parsing to get their own messages.
void frmdatainterface::cmdGenerate_Click()
{
    const QString fromText = MaskEDBoxFROM->displayText();
    const QString toText = MaskEdBoxTO->displayText();
    if (fromText == kEmptyDateBox) {
        ui::msgBox(QStringLiteral("Please Fill the date from"));
        return;
    }
    if (toText == kEmptyDateBox) {
        ui::msgBox(QStringLiteral("Please Fill the Date To"));
        return;
    }
    const std::optional<QDate> from = readBoxDate(fromText);
    // To is parsed only when From was valid; either failure leads to the same message below, and
    // past that test both values can be dereferenced.
    const std::optional<QDate> to = from ? readBoxDate(toText) : std::nullopt;
    if (!from || !to) {
        ui::msgBox(QStringLiteral("Invalid Date, Please verify. The Format of the date is [mm/dd/yyyy]."),
                   ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        return;
    }
    switch (checkSpan(*from, *to)) {
        case SpanCheck::ToBeforeFrom:
            ui::msgBox(QStringLiteral("To-Date is less than From-Date"), ui::Buttons::Ok, ui::Icon::Critical,
                       ui::kPayrollTitle);
            return;
        case SpanCheck::MoreThanAMonth:
            ui::msgBox(QStringLiteral("Difference is more than one month"), ui::Buttons::Ok, ui::Icon::Critical,
                       ui::kPayrollTitle);
            return;
        case SpanCheck::Ok:
            break;
    }

    // Declared outside the try block because the outcome is read after it.
    PunchExportResult result;
    // Override cursors stack, so each way out of the try block restores once, and does so before
    // its message box opens. A handler added here must do the same.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The selection filter is read from the shared globals at this moment, so a selection
        // stored there before Generate is pressed applies to this run.
        result = exportDailyPunches(shell::gcnPayroll(), platform::programFolder(), *from, *to,
                                    shell::g().gvarSelectionWhere, today());
        QApplication::restoreOverrideCursor();
    } catch (const TemplateMissing&) {
        QApplication::restoreOverrideCursor();
        ui::msgBox(kNoPunchTemplate);
        return;
    } catch (const TemplateRefused& e) {
        QApplication::restoreOverrideCursor();
        ui::msgBox(e.text());
        return;
    } catch (const db::Error& e) {
        QApplication::restoreOverrideCursor();
        ui::msgBox(shell::failureText(
            e, [](const QString& reason) { return failedText(paysetup::kStatementFailed, reason); }));
        return;
    } catch (const dbf::Error& e) {
        // A DBF failure shows 0 on the number line, where the database handler above passes
        // kStatementFailed.
        QApplication::restoreOverrideCursor();
        ui::msgBox(failedText(0, e.text()));
        return;
    }
    // This test must come before the one on written. A run that found no rows has written nothing
    // either, and would otherwise be blamed on paycodes with an empty list.
    if (result.rows == 0) {
        ui::msgBox(QStringLiteral("Blank report cannot Be Generated"));
        return;
    }
    if (result.written == 0) {
        ui::msgBox(QStringLiteral("Nothing was written; DINTREPO.DBF is as it was. The file cannot hold these "
                                  "employees' paycodes:\n") +
                       result.notWritten.join(QStringLiteral(", ")),
                   ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
        return;
    }
    ui::msgBox(QStringLiteral("Data Inserted Sucessfully   on Report File DINTREPO.DBF"));
    cmdrefresh_Click();
    // A successful run can still have left out some employees or altered names. Both notes may
    // apply, so they are joined by a blank line into one box.
    QStringList notes;
    if (!result.notWritten.isEmpty())
        notes << QStringLiteral("These employees' days were not written: the file cannot hold their paycodes.\n") +
                     result.notWritten.join(QStringLiteral(", "));
    if (!result.namesCut.isEmpty())
        notes << QStringLiteral(
                     "These employees' names were written with \"?\" for characters the file's code "
                     "page lacks.\n") +
                     result.namesCut.join(QStringLiteral(", "));
    if (!notes.isEmpty())
        ui::msgBox(notes.join(QStringLiteral("\n\n")), ui::Buttons::Ok, ui::Icon::Exclamation, ui::kPayrollTitle);
}

void openDataInterface()
{
    if (!shell::gcnPayroll().isOpen()) {
        ui::msgBox(QStringLiteral("Database connection failed."), ui::Buttons::Ok, ui::Icon::None, ui::kPayrollTitle);
        return;
    }
    // The dialog is a child of the main window and could be destroyed with it while the modal loop
    // runs. QPointer then turns null, and the deleteLater below is skipped.
    QPointer<frmdatainterface> window = new frmdatainterface(shell::frmMdiMain::instance());
    ui::showModal(window);
    if (window)
        window->deleteLater();
}

}  // namespace interfaces
