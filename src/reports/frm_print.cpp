/*
 * Prints report text in two ways and holds the dialogs for both. FrmPrint writes its text to a
 * work file, cuts out a page range if asked, and passes the file to print::PrintTextFile with the
 * chosen printer, font and copies. DosPrinting asks for the pages through frmPageSelection and
 * sends the bytes to the lp command as one job. The dialogs, DosPrinting and the print loop
 * communicate through the shared print::printState(), so its fields must be set before the step
 * that reads them. FillUserCombo stands apart and fills a window's user list.
 */
#include "reports/frm_print.h"

#include "platform/print/text_print.h"
#include "platform/registry/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"
#include "shell/globals.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <stdexcept>

namespace reports {

namespace {

// Returns the widget with its own type, so it can be created, named and assigned to a member in
// one expression.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Limits the length to four characters but sets no validator, so letters can be typed as well;
// rangeBoxPage decides later what counts as a page.
QLineEdit* pageBox(const char* name)
{
    auto* box = named(new QLineEdit, name);
    box->setMaxLength(4);
    box->setValidator(nullptr);
    box->setText(QStringLiteral("0001"));
    return box;
}

// The page a paper of this orientation shows, for the orientation picture.
QPixmap orientationPicture(bool landscape)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(Qt::white);
    // The two rectangles are the same sheet with its sides swapped: 40 by 28 for landscape, 28 by
    // 40 for portrait.
    painter.drawRect(landscape ? QRect(4, 12, 40, 28) : QRect(12, 4, 28, 40));
    return pixmap;
}

// Shared by both dialogs with a page range. The casts give the list a single element type, which
// the loop needs to compile.
void setRangeVisible(bool visible, QLabel* lblFrom, QLabel* lblTo, QLineEdit* from, QLineEdit* to)
{
    for (QWidget* w : {static_cast<QWidget*>(lblFrom), static_cast<QWidget*>(lblTo), static_cast<QWidget*>(from),
                       static_cast<QWidget*>(to)})
        w->setVisible(visible);
}

}  // namespace

// Accepts exactly four digits and otherwise returns the fallback: "0012" gives 12, while "12",
// "12a4" and an empty box do not match. Callers pass 1 for From and kLastPage for To, so "0003"
// with "12" means page 3 up to kLastPage.
int rangeBoxPage(const QString& text, int fallback)
{
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    return fourDigits.match(text).hasMatch() ? text.toInt() : fallback;
}

FrmPrint::FrmPrint(const QString& text, QWidget* parent) : QDialog(parent), text_(text)
{
    setObjectName(QStringLiteral("FrmPrint"));
    setWindowTitle(QStringLiteral("Print"));
    // Qt deletes the dialog when it closes, so it has to be created with new and not used by its
    // caller afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    fraPrinter = named(new QGroupBox(QStringLiteral("Printer")), "fraPrinter");
    cmbPrinter = named(new QComboBox, "cmbPrinter");
    cmdRefresh = named(new QPushButton(QStringLiteral("&Refresh")), "cmdRefresh");
    lblType = named(new QLabel(QStringLiteral("Type :")), "lblType");
    lblStatus = named(new QLabel(QStringLiteral("Status :")), "lblStatus");
    lblTitle = named(new QLabel, "lblTitle");
    auto* printerName = new QLabel(QStringLiteral("&Name :"));
    printerName->setBuddy(cmbPrinter);
    auto* pg = new QGridLayout(fraPrinter);
    pg->addWidget(printerName, 0, 0);
    pg->addWidget(cmbPrinter, 0, 1);
    pg->addWidget(cmdRefresh, 0, 2);
    pg->addWidget(lblType, 1, 0, 1, 3);
    pg->addWidget(lblStatus, 2, 0, 1, 3);
    pg->addWidget(lblTitle, 3, 0, 1, 3);

    fraOrientation = named(new QGroupBox(QStringLiteral("Oriantation")), "fraOrientation");
    optPortrait = named(new QRadioButton(QStringLiteral("&Portrait")), "optPortrait");
    optLandscape = named(new QRadioButton(QStringLiteral("&LandScape")), "optLandscape");
    picOrientation = named(new QLabel, "picOrientation");
    auto* og = new QGridLayout(fraOrientation);
    og->addWidget(optPortrait, 0, 0);
    og->addWidget(optLandscape, 1, 0);
    og->addWidget(picOrientation, 0, 1, 2, 1);

    fraColor = named(new QGroupBox(QStringLiteral("Color")), "fraColor");
    optColor = named(new QRadioButton(QStringLiteral("Color")), "optColor");
    optGrey = named(new QRadioButton(QStringLiteral("Grey")), "optGrey");
    optGrey->setChecked(true);
    auto* cg = new QVBoxLayout(fraColor);
    cg->addWidget(optColor);
    cg->addWidget(optGrey);

    auto* fraCopies = named(new QGroupBox(QStringLiteral("Copies")), "fraCopies");
    cmbCopies = named(new QComboBox, "cmbCopies");
    auto* copiesLabel = new QLabel(QStringLiteral("Number of &Copies :"));
    copiesLabel->setBuddy(cmbCopies);
    auto* kg = new QHBoxLayout(fraCopies);
    kg->addWidget(copiesLabel);
    kg->addWidget(cmbCopies);

    auto* fraFont = named(new QGroupBox(QStringLiteral("Font Size")), "fraFont");
    txtFontSize = named(new QLineEdit, "txtFontSize");
    // The mask allows two digits on each side of a fixed point and shows blanks as underscores. A
    // size below ten is therefore written with a leading zero, as Activate does with 08.16.
    txtFontSize->setInputMask(QStringLiteral("99.99;_"));
    (new QHBoxLayout(fraFont))->addWidget(txtFontSize);

    fraPages = named(new QGroupBox(QStringLiteral("Page Selection")), "fraPages");
    optAll = named(new QRadioButton(QStringLiteral("All")), "optAll");
    optRange = named(new QRadioButton(QStringLiteral("Range")), "optRange");
    lblFrom = named(new QLabel(QStringLiteral("From")), "lblFrom");
    lblTo = named(new QLabel(QStringLiteral("To")), "lblTo");
    txtFrom = pageBox("txtFrom");
    txtTo = pageBox("txtTo");
    auto* rg = new QGridLayout(fraPages);
    rg->addWidget(optAll, 0, 0);
    rg->addWidget(optRange, 1, 0);
    rg->addWidget(lblFrom, 0, 1);
    rg->addWidget(txtFrom, 0, 2);
    rg->addWidget(lblTo, 1, 1);
    rg->addWidget(txtTo, 1, 2);

    cmdPrint = named(new QPushButton(QStringLiteral("Prin&t")), "cmdPrint");
    cmdAbort = named(new QPushButton(QStringLiteral("&Abort")), "cmdAbort");
    cmdCancel = named(new QPushButton(QStringLiteral("Can&cel")), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdAbort);
    buttons->addWidget(cmdCancel);

    auto* grid = new QGridLayout(this);
    grid->addWidget(fraPrinter, 0, 0, 1, 2);
    grid->addWidget(fraOrientation, 1, 0);
    grid->addWidget(fraColor, 1, 1);
    grid->addWidget(fraCopies, 2, 0);
    grid->addWidget(fraFont, 2, 1);
    grid->addWidget(fraPages, 3, 0, 1, 2);
    grid->addLayout(buttons, 4, 0, 1, 2);

    connect(cmdRefresh, &QPushButton::clicked, this, &FrmPrint::PrinterRefresh);
    // activated is sent only for the operator's own choice, not for setCurrentIndex(), which is
    // why PrinterRefresh calls cmbPrinter_Click itself.
    connect(cmbPrinter, &QComboBox::activated, this, &FrmPrint::cmbPrinter_Click);
    // One connection covers both orientations: choosing landscape unchecks portrait, and that
    // toggles it too.
    connect(optPortrait, &QRadioButton::toggled, this, &FrmPrint::showOrientation);
    connect(optRange, &QRadioButton::clicked, this, &FrmPrint::optRange_Click);
    connect(optAll, &QRadioButton::clicked, this, &FrmPrint::optAll_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &FrmPrint::cmdPrint_Click);
    connect(cmdAbort, &QPushButton::clicked, this, &FrmPrint::cmdAbort_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmPrint::cmdCancel_Click);

    // Loading.
    FillNoOfCopiesCombo(50);
    // The initial state is set after the connections and after all controls exist, since
    // PrinterRefresh and Activate write to several of them.
    optPortrait->setChecked(true);
    showOrientation();
    PrinterRefresh();
    Activate();
}

// Offers 1 to count and selects 1. cmdPrint_Click turns the chosen text back into a number, so the
// entries must stay plain numerals.
void FrmPrint::FillNoOfCopiesCombo(int count)
{
    cmbCopies->clear();
    for (int i = 1; i <= count; ++i)
        cmbCopies->addItem(QString::number(i));
    if (count > 0)
        cmbCopies->setCurrentIndex(0);
}

// Rebuilds the list and selects the system's default printer. It serves both the constructor and
// the Refresh button; a failure ends in a message, because an exception must not leave a slot.
void FrmPrint::PrinterRefresh()
{
    try {
        print::TextPrintSink& sink = print::textPrintSink();
        cmbPrinter->clear();
        cmbPrinter->addItems(sink.printers());
        // Ours: the same pages written to a PDF file the operator names.
        cmbPrinter->addItem(print::kPdfPrinter);
        const int current = cmbPrinter->findText(sink.defaultPrinter());
        // findText gives -1 when the default printer is not listed; the first entry is taken then,
        // which is the PDF one if there are no printers.
        cmbPrinter->setCurrentIndex(current >= 0 ? current : 0);
        // The first refresh is the constructor's and leaves the focus alone; from the second on
        // the operator pressed Refresh and is taken to the new list.
        if (++refreshes_ > 1)
            cmbPrinter->setFocus();
        cmbPrinter_Click();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::msgBox(QString::fromStdString(e.what()), ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("Printing Information"));
    }
}

// Puts title, font size and page selection back to their starting values. Printer, orientation,
// colour and copies are left as chosen. The title is read from the shared state here, so
// gstrReportTitle must be set before the dialog is shown.
void FrmPrint::Activate()
{
    cmbPrinter_Click();
    lblTitle->setText(print::printState().gstrReportTitle);
    txtFontSize->setText(QStringLiteral("08.16"));
    optAll->setChecked(true);
    // Called by hand because setChecked() does not emit clicked; without it the range boxes would
    // stay visible beside a checked All.
    optAll_Click();
    txtFrom->setText(QStringLiteral("0001"));
    txtTo->setText(QStringLiteral("0001"));
}

// Repeats the reset when the window is shown, so the title is the one current at that moment
// rather than the one at construction.
void FrmPrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Activate();
}

void FrmPrint::cmbPrinter_Click()
{
    lblType->setText(QStringLiteral("Type : ") + cmbPrinter->currentText());
}

void FrmPrint::showOrientation()
{
    picOrientation->setPixmap(orientationPicture(!optPortrait->isChecked()));
}

// Returns both pages to 0001 at each click on Range, even when Range was already selected. The
// same is done in frmPageSelection.
void FrmPrint::optRange_Click()
{
    setRangeVisible(true, lblFrom, lblTo, txtFrom, txtTo);
    txtFrom->setText(QStringLiteral("0001"));
    txtTo->setText(QStringLiteral("0001"));
}

void FrmPrint::optAll_Click()
{
    setRangeVisible(false, lblFrom, lblTo, txtFrom, txtTo);
}

// Takes the job from the controls, writes the pages to a work file and hands that file to the
// printing loop. The dialog stays open afterwards, so the same text can be printed again with
// other settings.
void FrmPrint::cmdPrint_Click()
{
    print::TextJob job;
    job.printer = cmbPrinter->currentText();
    if (job.printer == print::kPdfPrinter) {
        const auto file = ui::saveFileName(this, QStringLiteral("Save As"), QStringLiteral("PDF files (*.pdf)"));
        // Cancelling the file dialog ends the whole print before anything is written.
        if (!file)
            return;
        job.pdfFile = *file;
    }
    const double size = txtFontSize->text().toDouble();
    // "08.16" gives 8.16. Zero, and text that is not a number and so converts to 0, become size 1,
    // so the job always has a positive font size.
    job.fontSize = txtFontSize->text() == QStringLiteral("00.00") || size <= 0 ? 1 : size;
    job.landscape = !optPortrait->isChecked();
    job.colour = optColor->isChecked();
    const int copies = cmbCopies->currentText().toInt();
    // Called by the printing code to report its state; the wait cursor lasts from a call with busy
    // set to the next one without it.
    auto progress = [this](const QString& status, bool busy) {
        lblStatus->setText(status);
        if (busy)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    };
    try {
        const QString all = platform::programFile(QStringLiteral("EdBXTmp"));
        const QStringList lines = print::textLines(text_);
        // The full text goes to the first file even when a range is wanted. The range is then cut
        // from that file into a second one, and path ends up naming whichever of the two is to be
        // printed.
        print::writeLines(all, lines);
        QString path = all;
        if (optRange->isChecked()) {
            print::PrintState& s = print::printState();
            // Kept in the shared state as well as used for the cut below. With All selected these
            // two fields are not touched and may still hold an earlier range.
            s.gintPrintFromPage = rangeBoxPage(txtFrom->text(), 1);
            s.gintPrintToPage = rangeBoxPage(txtTo->text(), kLastPage);
            path = platform::programFile(QStringLiteral("TEMPREP.TXT"));
            print::writeLines(path,
                              print::copyPageRange(print::readLines(all), s.gintPrintFromPage, s.gintPrintToPage));
        }
        // Prin&t is disabled while the job prints: the loop lets clicks
        // through for Abort, and one job at a time owns the printer.
        cmdPrint->setEnabled(false);
        // The destructor runs on every way out of the try block, so the button is enabled again
        // after an exception too, before the handler shows its message.
        struct Enable {
            QPushButton* button;
            ~Enable() { button->setEnabled(true); }
        } enable{cmdPrint};
        print::PrintTextFile(path, job, copies, progress);
    } catch (const std::exception& e) {
        // An exception can skip the closing progress call, which would leave the wait cursor on
        // the dialog.
        unsetCursor();
        ui::msgBox(QString::fromStdString(e.what()), ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("File Open Information"));
    }
}

// Does not stop the job itself: it clears gbPrintContinue and returns to the loop that is
// printing. gbPrintJobActive tells whether there is such a loop; without one the operator just
// gets a message.
void FrmPrint::cmdAbort_Click()
{
    print::PrintState& s = print::printState();
    if (!s.gbPrintJobActive) {
        ui::msgBox(QStringLiteral("        Nothing to Abort        "), ui::Buttons::Ok, ui::Icon::None,
                   QStringLiteral("Aborting"));
        return;
    }
    // The loop drops the job before its next line.
    lblStatus->setText(QStringLiteral("Status : Printing Aborted"));
    unsetCursor();
    s.gbPrintContinue = false;
}

void FrmPrint::cmdCancel_Click()
{
    try {
        // The default printer is selected again where it is listed; otherwise the current choice
        // stays.
        const int current = cmbPrinter->findText(print::textPrintSink().defaultPrinter());
        if (current >= 0)
            cmbPrinter->setCurrentIndex(current);
    } catch (const std::exception& e) {
        ui::msgBox(QString::fromStdString(e.what()), ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("Printing Information"));
    }
    // Outside the try block, so the dialog closes even when the printers could not be asked.
    reject();
}

// Asks which pages to print and leaves the answer in print::printState(). It cannot be asked for
// the answer later, because it deletes itself on closing.
frmPageSelection::frmPageSelection(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPageSelection"));
    setWindowTitle(QStringLiteral("Page Range"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* heading = new QGroupBox(QStringLiteral("Page Selection"));
    optAll = named(new QRadioButton(QStringLiteral("All")), "optAll");
    optRange = named(new QRadioButton(QStringLiteral("Range")), "optRange");
    lblFrom = named(new QLabel(QStringLiteral("From")), "lblFrom");
    lblTo = named(new QLabel(QStringLiteral("To")), "lblTo");
    txtFrom = pageBox("txtFrom");
    txtTo = pageBox("txtTo");
    cmdOk = named(new QPushButton(QStringLiteral("&Ok")), "cmdOk");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel")), "cmdCancel");
    cmdOk->setDefault(true);
    auto* grid = new QGridLayout(heading);
    grid->addWidget(optAll, 0, 0);
    grid->addWidget(optRange, 1, 0);
    grid->addWidget(lblFrom, 0, 1);
    grid->addWidget(txtFrom, 0, 2);
    grid->addWidget(lblTo, 1, 1);
    grid->addWidget(txtTo, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(optAll, &QRadioButton::clicked, this, [this] { setRangeVisible(false, lblFrom, lblTo, txtFrom, txtTo); });
    connect(optRange, &QRadioButton::clicked, this, [this] {
        setRangeVisible(true, lblFrom, lblTo, txtFrom, txtTo);
        txtFrom->setText(QStringLiteral("0001"));
        txtTo->setText(QStringLiteral("0001"));
    });
    connect(txtFrom, &QLineEdit::editingFinished, this, &frmPageSelection::txtFrom_Validate);
    connect(cmdOk, &QPushButton::clicked, this, &frmPageSelection::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPageSelection::cmdCancel_Click);

    // Setting the button from code does not run the clicked handler above, so the range boxes are
    // hidden explicitly.
    optAll->setChecked(true);
    setRangeVisible(false, lblFrom, lblTo, txtFrom, txtTo);
}

// Copies From to To when From is finished, so 0005 alone selects just page 5. To print 5 to 9, To
// is filled in afterwards.
void frmPageSelection::txtFrom_Validate()
{
    txtTo->setText(txtFrom->text());
}

void frmPageSelection::cmdOk_Click()
{
    print::PrintState& s = print::printState();
    // With All selected the page numbers are left as they were, so a reader has to test
    // gbPrintAllPages before using them.
    s.gbPrintAllPages = optAll->isChecked();
    if (!s.gbPrintAllPages) {
        s.gintPrintFromPage = rangeBoxPage(txtFrom->text(), 1);
        s.gintPrintToPage = rangeBoxPage(txtTo->text(), kLastPage);
    }
    accept();
}

void frmPageSelection::cmdCancel_Click()
{
    // The flag is only ever raised here, never lowered, so the code that opens the dialog clears
    // it beforehand, as DosPrinting does.
    print::printState().gbPageSelectCancelled = true;
    reject();
}

// A frameless notice with one centred label and no buttons. Being a tool window, it gets no
// taskbar entry of its own on Windows.
frmMessage::frmMessage(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmMessage"));
    setStyleSheet(QStringLiteral("background: white;"));
    lblMessage = named(new QLabel(QStringLiteral(" Printing...")), "lblMessage");
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setStyleSheet(QStringLiteral("color: #0000C0;"));
    lblMessage->setFont(QFont(QStringLiteral("Arial"), 12));
    (new QVBoxLayout(this))->addWidget(lblMessage);
    resize(420, 56);
}

// Sends the text unformatted to the line printer: check for a printer, ask for the pages, write
// the file, read it back and pass it to lp. Every failure on the way becomes an exception, so the
// single handler at the end reports them all.
void DosPrinting(QWidget* parent, const QString& text)
{
    print::PrintState& s = print::printState();
    try {
        // Tested before anything else, so nobody is asked for a page range that could not be
        // printed.
        if (!print::rawPrinter().printerInstalled()) {
            ui::msgBox(print::kNoPrinter, ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
            return;
        }
        // Cleared before the dialog opens, or a cancel from an earlier print would stop this one
        // as well. The flags are read right after showModal, which relies on that call returning
        // only once the dialog is closed.
        s.gbPageSelectCancelled = false;
        ui::showModal(new frmPageSelection(parent));
        if (s.gbPageSelectCancelled)
            return;
        QStringList lines = print::textLines(text);
        if (!s.gbPrintAllPages)
            lines = print::copyPageRange(lines, s.gintPrintFromPage, s.gintPrintToPage);
        const QString path = platform::programFile(QStringLiteral("TempRep.txt"));
        // A line printer needs both halves of the line end.
        print::writeLines(path, lines, QStringLiteral("\r\n"));
        QFile file(path);
        // Opened without the text flag, which would turn each CR LF back into a bare LF on reading
        // and undo the line ends just written.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        // DC2 first: condensed printing off.
        const QByteArray job = QByteArray(1, '\x12') + file.readAll();
        // The result is an error text, and an empty one means success; anything else is thrown to
        // reach the common handler.
        const QString error = print::rawPrinter().run(QStringLiteral("lp"), print::lpArguments(), job);
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::msgBox(QString::fromStdString(e.what()), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
    }
}

// Works on any window that has a combo box named cmbUser and returns silently for one that has
// none. The old entries go first, so calling it again does not double the list.
void FillUserCombo(QWidget* window)
{
    auto* list = window->findChild<QComboBox*>(QStringLiteral("cmbUser"));
    if (!list)
        return;
    try {
        list->clear();
        shell::gcnPayroll().each(QStringLiteral(" SELECT DISTINCT  user_r from tblUser "), {},
                                 [&](const db::RowView& r) { list->addItem(r.text(0)); });
        // Selects the first user; with no rows the list stays empty and nothing is selected.
        if (list->count() > 0)
            list->setCurrentIndex(0);
    } catch (const std::exception& e) {
        ui::msgBox(QString::fromStdString(e.what()), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Err : "));
    }
}

}  // namespace reports
