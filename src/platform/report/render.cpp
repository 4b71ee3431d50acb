#include "platform/report/render.h"

#include "platform/report/errors.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

void paintPage(QPainter& painter, const Page& page, double dotsPerMm)
{
    auto dots = [dotsPerMm](const QRectF& r) {
        return QRectF(r.x() * dotsPerMm, r.y() * dotsPerMm, r.width() * dotsPerMm, r.height() * dotsPerMm);
    };
    painter.save();
    for (const PageItem& item : page.items) {
        QPen pen(Qt::black);
        pen.setWidthF(std::max(1.0, item.lineWidth * dotsPerMm));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRectF r = dots(item.rect);
        switch (item.kind) {
            case PageItem::Kind::Line:
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            case PageItem::Kind::Box:
                painter.drawRect(r);
                break;
            case PageItem::Kind::Image:
                painter.drawImage(r, item.image);
                break;
            case PageItem::Kind::Text: {
                QFont font(item.font);
                font.setPointSizeF(item.size);
                font.setBold(item.bold);
                font.setItalic(item.italic);
                painter.setFont(font);
                int flags = (item.align ? item.align : int(Qt::AlignLeft)) | Qt::AlignTop;
                if (item.wrap)
                    flags |= Qt::TextWordWrap;
                // A box of no size lets the text run on from its corner.
                const QRectF box = r.width() > 0 && r.height() > 0 ? r : QRectF(r.topLeft(), QSizeF(1e6, 1e6));
                painter.drawText(box, flags, item.text);
                break;
            }
        }
    }
    painter.restore();
}

namespace {

QPageLayout layoutOf(const PageModel& model)
{
    // The page size is the paper's in portrait; the orientation turns it.
    const QSizeF paper = model.landscape ? model.size.transposed() : model.size;
    return QPageLayout(QPageSize(paper, QPageSize::Millimeter),
                       model.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

void paintAll(const PageModel& model, QPagedPaintDevice& device, QPainter& painter)
{
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    for (size_t i = 0; i < model.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(painter, model.pages[i], dotsPerMm);
    }
}

class DefaultPrinter : public PrintSink {
public:
    void print(const PageModel& model) override { printOnDefaultPrinter(model); }
};

std::shared_ptr<PrintSink>& currentSink()
{
    static std::shared_ptr<PrintSink> sink = std::make_shared<DefaultPrinter>();
    return sink;
}

}  // namespace

void writePdf(const PageModel& model, const QString& file)
{
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setTitle(model.title);
    writer.setCreator(QStringLiteral("Carrowby Payroll"));
    writer.setPageLayout(layoutOf(model));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(kOutputFailed, QStringLiteral("The file %1 cannot be written").arg(file));
    paintAll(model, writer, painter);
    painter.end();
}

void printPages(const PageModel& model, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(kOutputFailed, QStringLiteral("The printer %1 cannot be used").arg(printer.printerName()));
    paintAll(model, printer, painter);
    painter.end();
}

bool printerInstalled()
{
    return !QPrinterInfo::defaultPrinter().isNull();
}

void printOnDefaultPrinter(const PageModel& model)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw ReportError(kNoPrinter, QStringLiteral("No printer is installed."));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(model.title);
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(model));
    printPages(model, printer);
}

std::shared_ptr<PrintSink> setPrintSink(std::shared_ptr<PrintSink> sink)
{
    auto previous = currentSink();
    currentSink() = sink ? std::move(sink) : std::make_shared<DefaultPrinter>();
    return previous;
}

PrintSink& printSink()
{
    return *currentSink();
}

}  // namespace report
