/*
 * Shows a filled report one page at a time as a picture in a scroll area, and sends it to a
 * printer or a PDF file. A change of page or zoom, or of the window's size while the page is
 * fitted to it, ends in `render`, which paints the current page afresh at the dots per millimetre
 * `scale` gives. The page box and the zoom list both call into `showPage` and `setZoom` and are
 * set by them, so their signals are blocked during the update. Printing and export work from the
 * model, not from the picture, so the zoom has no effect on them.
 */
#include "platform/report/preview.h"

#include "platform/report/errors.h"
#include "platform/report/render.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_host.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWindow>

namespace report {

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Keeps Enter from pressing one of these buttons when they stand in a dialog.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The model must not be null: its title and pages are read at once. Sharing it keeps the pages
// alive as long as the preview needs them.
ReportPreview::ReportPreview(std::shared_ptr<const PageModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model))
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(model_->title.isEmpty() ? QStringLiteral("Report") : model_->title);
    cmdFirst = button(this, "cmdFirst", QStringLiteral("|<"));
    cmdPrevious = button(this, "cmdPrevious", QStringLiteral("<"));
    txtPage = new QSpinBox(this);
    txtPage->setObjectName(QStringLiteral("txtPage"));
    // A report without pages still needs a valid range, so the box then stands at 1 beside "of 0".
    txtPage->setRange(1, std::max(1, pageCount()));
    lblPages = new QLabel(QStringLiteral("of %1").arg(pageCount()), this);
    lblPages->setObjectName(QStringLiteral("lblPages"));
    cmdNext = button(this, "cmdNext", QStringLiteral(">"));
    cmdLast = button(this, "cmdLast", QStringLiteral(">|"));
    cboZoom = new QComboBox(this);
    cboZoom->setObjectName(QStringLiteral("cboZoom"));
    // The data beside each entry is the zoom itself: 0 and -1 mark the two fits, a positive number
    // is a percentage. `setZoom` and `scale` rely on the same values.
    cboZoom->addItem(QStringLiteral("Fit page"), 0);
    cboZoom->addItem(QStringLiteral("Fit width"), -1);
    for (int percent : {50, 75, 100, 150, 200, 300, 400})
        cboZoom->addItem(QStringLiteral("%1 %").arg(percent), percent);
    cmdPrint = button(this, "cmdPrint", QStringLiteral("&Print..."));
    cmdExport = button(this, "cmdExport", QStringLiteral("&Export PDF..."));
    cmdClose = button(this, "cmdClose", QStringLiteral("&Close"));
    scrPage = new QScrollArea(this);
    scrPage->setObjectName(QStringLiteral("scrPage"));
    scrPage->setAlignment(Qt::AlignCenter);
    scrPage->setBackgroundRole(QPalette::Dark);
    picPage = new QLabel;
    picPage->setObjectName(QStringLiteral("picPage"));
    // The scroll area takes ownership of the label, which is why it was made without a parent.
    scrPage->setWidget(picPage);

    auto* bar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdFirst, cmdPrevious, txtPage, lblPages, cmdNext, cmdLast,
                                                      cboZoom, cmdPrint, cmdExport, cmdClose})
        bar->addWidget(w);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scrPage, 1);
    resize(900, 700);

    // Connected only after the controls are filled: the first entry added to the zoom list changes
    // its current index and would otherwise call `setZoom` while `scrPage` and `picPage` are not
    // made yet.
    connect(cmdFirst, &QPushButton::clicked, this, &ReportPreview::cmdFirst_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &ReportPreview::cmdPrevious_Click);
    connect(cmdNext, &QPushButton::clicked, this, &ReportPreview::cmdNext_Click);
    connect(cmdLast, &QPushButton::clicked, this, &ReportPreview::cmdLast_Click);
    // The box counts pages from 1, `showPage` from 0.
    connect(txtPage, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    connect(cboZoom, &QComboBox::currentIndexChanged, this, [this](int i) { setZoom(cboZoom->itemData(i).toInt()); });
    connect(cmdPrint, &QPushButton::clicked, this, &ReportPreview::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &ReportPreview::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Shortcuts are tried before the focused child gets the key, so Page Down turns the page where
    // the scroll area would have scrolled.
    const std::pair<QKeySequence, void (ReportPreview::*)()> keys[] = {
        {QKeySequence(Qt::Key_PageUp), &ReportPreview::cmdPrevious_Click},
        {QKeySequence(Qt::Key_PageDown), &ReportPreview::cmdNext_Click},
        {QKeySequence(Qt::Key_Home), &ReportPreview::cmdFirst_Click},
        {QKeySequence(Qt::Key_End), &ReportPreview::cmdLast_Click},
        {QKeySequence::Print, &ReportPreview::cmdPrint_Click},
    };
    for (const auto& [key, slot] : keys) {
        auto* s = new QShortcut(key, this);
        connect(s, &QShortcut::activated, this, slot);
    }
    render();
}

// Takes an index from 0 and brings it into range: of 3 pages, 7 shows the last and -1 the first.
// Without pages it settles on 0, and `render` draws a blank sheet.
void ReportPreview::showPage(int index)
{
    index = std::clamp(index, 0, std::max(0, pageCount() - 1));
    // The same page is not painted twice, unless there is no picture yet.
    if (index == page_ && !picPage->pixmap().isNull())
        return;
    page_ = index;
    // Without the blocker `setValue` would call `showPage` again from inside itself.
    const QSignalBlocker block(txtPage);
    txtPage->setValue(page_ + 1);
    render();
}

// Anything but the two fits is held between 50 and 400: 20 becomes 50, 1000 becomes 400. A
// percentage missing from the list, such as 120, is used all the same, and the list keeps the
// entry it showed before.
void ReportPreview::setZoom(int percent)
{
    zoom_ = percent == 0 || percent == -1 ? percent : std::clamp(percent, 50, 400);
    const int i = cboZoom->findData(zoom_);
    if (i >= 0) {
        const QSignalBlocker block(cboZoom);
        cboZoom->setCurrentIndex(i);
    }
    render();
}

// Gives dots per millimetre of paper. At 96 dots per inch, 100 % is 96 / 25.4 = 3.78 and 150 % is
// 5.67.
double ReportPreview::scale() const
{
    const double real = logicalDpiX() / 25.4;
    const QSizeF page = model_->size;
    // Leaves a few dots free around the page, so a fitted page stays smaller than the view and
    // brings up no scroll bars.
    const QSize room = scrPage->viewport()->size() - QSize(8, 8);
    // The smaller ratio lets the whole page in: an A4 sheet in a room of 892 by 600 dots gets
    // min(4.25, 2.02) = 2.02. The floor of 0.5 keeps the picture from shrinking to nothing, or to
    // a negative size, in a very small window.
    if (zoom_ == 0)
        return std::max(0.5, std::min(room.width() / page.width(), room.height() / page.height()));
    // A page fitted to the width is usually taller than the view. Taking off the vertical scroll
    // bar's width beforehand leaves room for it, so that it does not force a horizontal one.
    if (zoom_ == -1)
        return std::max(0.5, (room.width() - scrPage->verticalScrollBar()->sizeHint().width()) / page.width());
    return real * zoom_ / 100.0;
}

void ReportPreview::render()
{
    const double dotsPerMm = scale();
    // An A4 page at 3.78 dots per millimetre makes a picture of 794 by 1123 dots. Its memory grows
    // with the square of the zoom.
    const QSize size(qRound(model_->size.width() * dotsPerMm), qRound(model_->size.height() * dotsPerMm));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Fonts are sized in points against the image's own resolution.
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    // Without pages the sheet stays white. The painter lives in this block only, so it has
    // finished with the image before the image is turned into a pixmap.
    if (page_ < pageCount()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paintPage(painter, model_->pages[size_t(page_)], dotsPerMm);
    }
    picPage->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not size its widget by itself here; its scroll bars follow the size the
    // label is given.
    picPage->resize(size);
    // Set at each drawing, so the buttons agree with `page_` however the page was reached. On the
    // last of 3 pages `page_` is 2, and Next and Last go grey.
    cmdFirst->setEnabled(page_ > 0);
    cmdPrevious->setEnabled(page_ > 0);
    cmdNext->setEnabled(page_ + 1 < pageCount());
    cmdLast->setEnabled(page_ + 1 < pageCount());
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Both fits are 0 or below and depend on the room in the window; a fixed percentage gives the
    // same picture at any window size.
    if (zoom_ <= 0)
        render();
}

// Handles the page keys when they reach the preview as plain key events instead of through the
// shortcuts. Other keys go to the base class, which lets them pass on to a parent.
void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_PageUp:
            cmdPrevious_Click();
            break;
        case Qt::Key_PageDown:
            cmdNext_Click();
            break;
        case Qt::Key_Home:
            cmdFirst_Click();
            break;
        case Qt::Key_End:
            cmdLast_Click();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void ReportPreview::cmdPrint_Click()
{
    QPrinter printer(QPrinter::HighResolution);
    // Puts the origin at the paper's corner rather than at the printable area's, to agree with the
    // model, whose positions count from the page's corner.
    printer.setFullPage(true);
    // Set before the dialog is made, so it opens with the report's orientation.
    printer.setPageOrientation(model_->landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (ui::showModal(&dialog) != QDialog::Accepted)
        return;
    // A failure is told in a message and ends here, as an exception must not leave a slot and run
    // through Qt's event loop. The preview stays open for another try.
    try {
        printPages(*model_, printer);
    } catch (const ReportError& e) {
        ui::msgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical);
    }
}

void ReportPreview::cmdExport_Click()
{
    QFileDialog dialog(this, QStringLiteral("Export PDF"), QString(), QStringLiteral("PDF files (*.pdf)"));
    dialog.setObjectName(QStringLiteral("dlgExport"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the name typed has no ending: "june" is saved as "june.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (ui::showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    try {
        writePdf(*model_, dialog.selectedFiles().first());
    } catch (const ReportError& e) {
        ui::msgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical);
    }
}

// The preview deletes itself when closed, so the pointer returned is good only until then and the
// caller must not delete it.
ReportPreview* showPreview(std::shared_ptr<const PageModel> model, bool maximised)
{
    auto* preview = new ReportPreview(std::move(model));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowFlag(Qt::Window);
    // Tied to the open modal window as its transient, the preview takes
    // input while the report window is up, and stays when that one closes.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // Asking for the id makes the native window; before that `windowHandle` returns null and
        // there would be nothing to tie.
        preview->winId();
        if (preview->windowHandle() && modal->window()->windowHandle())
            preview->windowHandle()->setTransientParent(modal->window()->windowHandle());
    }
    // Added to the present state before the window is shown, so it opens maximised at once instead
    // of changing size before the user's eyes.
    if (maximised)
        preview->setWindowState(preview->windowState() | Qt::WindowMaximized);
    ui::showModeless(preview);
    return preview;
}

}  // namespace report
