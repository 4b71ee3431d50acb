#include "platform/report/render.h"

#include "platform/files/safe_save.h"
#include "platform/report/errors.h"

#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>
#include <QTextLayout>
#include <QVarLengthArray>
#include <optional>

namespace report {

namespace {

// Lines from the top of the box, aligned across it and broken at words when
// asked: the layout QPainter::drawText gives the same flags.
void layOut(QTextLayout& layout, const QRectF& box, int flags)
{
    QTextOption option(Qt::Alignment(flags & Qt::AlignHorizontal_Mask));
    option.setWrapMode((flags & Qt::TextWordWrap) ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

// A character of a line and the glyph its font's character map gives it.
struct CharGlyph {
    QRawFont font;
    quint32 glyph = 0;
    qreal advance = 0;
    bool mapped = false;
};

// The characters of `line` with their own glyphs, and whether shaping left
// every character its own glyph in place. Where it did not (a conjunct, a
// vowel sign drawn before its consonant, a ligature), a PDF writer that maps
// glyphs back to characters through the character map loses or reorders
// the characters of the text layer.
bool ownGlyphs(const QTextLayout& layout, const QTextLine& line, std::vector<CharGlyph>& chars)
{
    const QString& text = layout.text();
    const int end = line.textStart() + line.textLength();
    bool kept = true;
    QRawFont previous;
    for (int i = line.textStart(); i < end;) {
        const int n = text[i].isHighSurrogate() && i + 1 < end ? 2 : 1;
        CharGlyph c;
        const QList<QGlyphRun> runs = layout.glyphRuns(i, n);
        QList<quint32> shaped;
        for (const QGlyphRun& run : runs) {
            if (!c.font.isValid())
                c.font = run.rawFont();
            shaped += run.glyphIndexes();
        }
        // A blank may have no glyph of its own: it goes with the font before.
        if (!c.font.isValid())
            c.font = previous;
        int count = 1;
        if (c.font.isValid() && c.font.glyphIndexesForChars(text.constData() + i, n, &c.glyph, &count) && count == 1) {
            c.mapped = true;
            QPointF advance;
            c.font.advancesForGlyphIndexes(&c.glyph, &advance, 1);
            c.advance = advance.x();
            if (!runs.isEmpty() && (shaped.size() != 1 || shaped[0] != c.glyph))
                kept = false;
            previous = c.font;
        }
        chars.push_back(c);
        i += n;
    }
    return kept;
}

// Whether the line is one run of glyphs, each the one its font's character
// map gives the character at its place: what nearly every line of a register
// is, told from one look at the line instead of one per character.
bool plainGlyphs(const QTextLayout& layout, const QTextLine& line)
{
    const QList<QGlyphRun> runs = line.glyphRuns();
    if (runs.size() != 1)
        return false;
    const int n = line.textLength();
    const QList<quint32> shaped = runs.front().glyphIndexes();
    if (n <= 0 || shaped.size() != n)
        return false;
    QVarLengthArray<quint32, 64> own(n);
    int count = n;
    if (!runs.front().rawFont().glyphIndexesForChars(layout.text().constData() + line.textStart(), n, own.data(),
                                                     &count) ||
        count != n)
        return false;
    for (int i = 0; i < n; ++i) {
        if (own[i] == 0 || own[i] != shaped[i])
            return false;
    }
    return true;
}

// Draws a laid-out text into a PDF so that its text layer reads as the text.
// A line whose glyphs map back to its characters is drawn as text. Any
// other is drawn as the outlines of its shaped glyphs, and its characters go
// underneath as transparent glyphs of their own, one after another across
// the width the line takes: what a reader searches and copies.
void drawSearchable(QPainter& painter, const QTextLayout& layout, const QPointF& origin)
{
    for (int l = 0; l < layout.lineCount(); ++l) {
        const QTextLine line = layout.lineAt(l);
        std::vector<CharGlyph> chars;
        if (plainGlyphs(layout, line) || ownGlyphs(layout, line, chars)) {
            line.draw(&painter, origin);
            continue;
        }
        QPainterPath outline;
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size(); ++i)
                outline.addPath(run.rawFont().pathForGlyph(glyphs[i]).translated(positions[i]));
        }
        painter.fillPath(outline.translated(origin), painter.pen().color());

        qreal own = 0;
        for (const CharGlyph& c : chars)
            own += c.advance;
        const QRectF shown = line.naturalTextRect();
        const qreal scale = own > 0 ? shown.width() / own : 1;
        const qreal baseline = line.y() + line.ascent();
        qreal x = shown.left();
        painter.save();
        painter.setPen(Qt::transparent);
        for (size_t i = 0; i < chars.size();) {
            // One run per font.
            const QRawFont font = chars[i].font;
            QList<quint32> glyphs;
            QList<QPointF> positions;
            size_t j = i;
            for (; j < chars.size() && (!chars[j].mapped || chars[j].font == font); ++j) {
                if (chars[j].mapped) {
                    glyphs << chars[j].glyph;
                    positions << QPointF(x, baseline);
                }
                x += chars[j].advance * scale;
            }
            if (!glyphs.isEmpty() && font.isValid()) {
                QGlyphRun run;
                run.setRawFont(font);
                run.setGlyphIndexes(glyphs);
                run.setPositions(positions);
                painter.drawGlyphRun(origin, run);
            }
            i = j;
        }
        painter.restore();
    }
}

void drawText(QPainter& painter, const QRectF& box, int flags, QString text)
{
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, painter.font(), painter.device());
    // Keeps the shaped glyphs past the layout, for the drawing and the look
    // at them, instead of shaping the text again for each.
    layout.setCacheEnabled(true);
    layOut(layout, box, flags);
    qreal width = 0, height = 0;
    for (int l = 0; l < layout.lineCount(); ++l) {
        width = std::max(width, layout.lineAt(l).naturalTextWidth());
        height += layout.lineAt(l).height();
    }
    // Text that runs out of its box is cut at the box.
    const bool clip = width > box.width() || height > box.height();
    if (clip) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    if (painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf)
        drawSearchable(painter, layout, box.topLeft());
    else
        layout.draw(&painter, box.topLeft());
    if (clip)
        painter.restore();
}

}  // namespace

void paintPage(QPainter& painter, const Page& page, double dotsPerMm)
{
    auto dots = [dotsPerMm](const QRectF& r) {
        return QRectF(r.x() * dotsPerMm, r.y() * dotsPerMm, r.width() * dotsPerMm, r.height() * dotsPerMm);
    };
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // A PDF writes every change of pen or font into the page: they change
    // only where an item's differ from the one before.
    double penWidth = -1;
    struct FontOf {
        QString font;
        double size = 0;
        bool bold = false;
        bool italic = false;
    };
    std::optional<FontOf> fontOf;
    for (const PageItem& item : page.items) {
        const double width = std::max(1.0, item.lineWidth * dotsPerMm);
        if (width != penWidth) {
            QPen pen(Qt::black);
            pen.setWidthF(width);
            painter.setPen(pen);
            penWidth = width;
        }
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
                if (!fontOf || fontOf->size != item.size || fontOf->bold != item.bold ||
                    fontOf->italic != item.italic || fontOf->font != item.font) {
                    QFont font(item.font);
                    font.setPointSizeF(item.size);
                    font.setBold(item.bold);
                    font.setItalic(item.italic);
                    painter.setFont(font);
                    fontOf = FontOf{item.font, item.size, item.bold, item.italic};
                }
                int flags = (item.align ? item.align : int(Qt::AlignLeft)) | Qt::AlignTop;
                if (item.wrap)
                    flags |= Qt::TextWordWrap;
                // A box of no size lets the text run on from its corner.
                const QRectF box = r.width() > 0 && r.height() > 0 ? r : QRectF(r.topLeft(), QSizeF(1e6, 1e6));
                drawText(painter, box, flags, item.text);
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
    try {
        files::SafeSave save(file);
        {
            QPdfWriter writer(&save.device());
            writer.setResolution(600);
            writer.setTitle(model.title);
            writer.setCreator(QStringLiteral("Carrowby Payroll"));
            writer.setPageLayout(layoutOf(model));
            // The PDF writer takes no notice of a write the system refused;
            // the save's device does, and names the system's reason.
            const QString notDrawn = QStringLiteral("the PDF could not be drawn.");
            QPainter painter;
            if (!painter.begin(&writer))
                save.abandon(notDrawn);
            paintAll(model, writer, painter);
            if (!painter.end())
                save.abandon(notDrawn);
        }
        save.commit();
    } catch (const files::Error& e) {
        throw ReportError(kOutputFailed, e.text());
    }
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
