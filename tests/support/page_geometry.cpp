#include "support/page_geometry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QTextLayout>
#include <algorithm>
#include <vector>

namespace test {

namespace {

// Texts are laid out on a device of 1200 dots per inch, finer than any
// printer's, so hinting moves no edge by a measurable amount.
constexpr double kDotsPerInch = 1200;
constexpr double kMmPerDot = 25.4 / kDotsPerInch;
// Two texts of one line closer than this run together to the eye.
constexpr double kLeastGap = 1.0;
// What measuring on another device may add to a width or a height.
constexpr double kSlack = 0.05;

QPaintDevice* pointDevice()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(qRound(kDotsPerInch / 0.0254));
        i.setDotsPerMeterY(qRound(kDotsPerInch / 0.0254));
        return i;
    }();
    return &image;
}

// A text as the renderer lays it out in its box, in mm on the page: each
// line's place (blanks at either end left out) and the ink of its letters.
struct Line {
    QRectF place;  // the line's height, across its letters' advances
    QRectF ink;    // where the letters put ink
};
struct Laid {
    QString text;
    QRectF box;
    bool clipped = false;  // runs out of its box, so the renderer cuts it there
    std::vector<Line> lines;
};

Laid layOut(const report::PageItem& item, bool cut = true)
{
    Laid laid;
    laid.text = item.text.toString();
    // A box of no size lets the text run on from its corner.
    const bool sized = item.rect.width() > 0 && item.rect.height() > 0;
    laid.box = sized ? item.rect : QRectF(item.rect.topLeft(), QSizeF(1e6, 1e6));
    QString text = laid.text;
    text.replace(u'\n', QChar::LineSeparator);
    QFont font(item.font);
    font.setPointSizeF(item.size);
    font.setBold(item.bold);
    font.setItalic(item.italic);
    const QFontMetricsF metrics(font, pointDevice());
    QTextLayout layout(text, font, pointDevice());
    QTextOption option(Qt::Alignment(item.align ? item.align : int(Qt::AlignLeft)) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(item.wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(laid.box.width() / kMmPerDot);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    double width = 0;
    for (int l = 0; l < layout.lineCount(); ++l) {
        const QTextLine line = layout.lineAt(l);
        width = std::max(width, line.naturalTextWidth() * kMmPerDot);
        int first = line.textStart();
        int last = line.textStart() + line.textLength() - 1;
        while (first <= last && text[first].isSpace())
            ++first;
        while (last >= first && text[last].isSpace())
            --last;
        if (first > last)
            continue;
        const QPointF origin = laid.box.topLeft();
        const double left = line.cursorToX(first);
        const double right = line.cursorToX(last + 1);
        Line out;
        out.place = QRectF(origin.x() + std::min(left, right) * kMmPerDot, origin.y() + line.y() * kMmPerDot,
                           std::abs(right - left) * kMmPerDot, line.height() * kMmPerDot);
        const QRectF tight = metrics.tightBoundingRect(text.mid(first, last - first + 1));
        out.ink = QRectF(origin.x() + (std::min(left, right) + tight.left()) * kMmPerDot,
                         origin.y() + (line.y() + line.ascent() + tight.top()) * kMmPerDot, tight.width() * kMmPerDot,
                         tight.height() * kMmPerDot);
        laid.lines.push_back(out);
    }
    laid.clipped = width > laid.box.width() || y * kMmPerDot > laid.box.height();
    // What runs out of its box is cut at the box.
    if (laid.clipped && cut) {
        std::vector<Line> shown;
        for (const Line& l : laid.lines) {
            const Line c{l.place.intersected(laid.box), l.ink.intersected(laid.box)};
            if (!c.ink.isEmpty())
                shown.push_back(c);
        }
        laid.lines = std::move(shown);
    }
    return laid;
}

// How far the ink of the text's lines reaches out of the rectangle.
double reachOut(const std::vector<QRectF>& ink, const QRectF& r)
{
    double out = 0;
    for (const QRectF& i : ink)
        out = std::max({out, r.left() - i.left(), i.right() - r.right(), r.top() - i.top(), i.bottom() - r.bottom()});
    return out;
}

QString mm(double v)
{
    return QString::number(v, 'f', 1);
}

}  // namespace

QStringList misplacedTexts(const report::PageModel& model)
{
    // A fault of a band repeated on every page is told once, with its pages.
    QStringList order;
    QHash<QString, QStringList> pagesOf;
    const QRectF paper(QPointF(0, 0), model.size);
    for (size_t p = 0; p < model.pages.size(); ++p) {
        QStringList faults;
        std::vector<Laid> texts;
        for (const report::PageItem& item : model.pages[p].items) {
            if (item.kind != report::PageItem::Kind::Text || item.text.isEmpty())
                continue;
            Laid laid = layOut(item);
            if (laid.lines.empty())
                continue;
            const QString quoted = u'"' + laid.text + u'"';
            std::vector<QRectF> ink;
            for (const Line& l : laid.lines)
                ink.push_back(l.ink);
            if (laid.clipped) {
                // Measured uncut: the renderer cuts at the box what reaches past it.
                Laid whole = layOut(item, false);
                std::vector<QRectF> wholeInk;
                for (const Line& l : whole.lines)
                    wholeInk.push_back(l.ink);
                if (const double out = reachOut(wholeInk, laid.box); out > kSlack)
                    faults << quoted + " cut at its box (" + mm(out) + " mm)";
            }
            if (const double out = reachOut(ink, paper); out > 0)
                faults << quoted + " past the paper's edge (" + mm(out) + " mm)";
            texts.push_back(std::move(laid));
        }
        // Two lines of text stand on one line of the page when they share
        // more than half the lower one's height.
        for (size_t a = 0; a < texts.size(); ++a) {
            for (size_t b = a + 1; b < texts.size(); ++b) {
                bool touching = false;
                double gap = 0;
                for (const Line& la : texts[a].lines) {
                    for (const Line& lb : texts[b].lines) {
                        const QRectF& pa = la.place;
                        const QRectF& pb = lb.place;
                        const double shared = std::min(pa.bottom(), pb.bottom()) - std::max(pa.top(), pb.top());
                        if (shared <= std::min(pa.height(), pb.height()) / 2)
                            continue;
                        gap = std::max(la.ink.left(), lb.ink.left()) - std::min(la.ink.right(), lb.ink.right());
                        if (gap < kLeastGap) {
                            touching = true;
                            break;
                        }
                    }
                    if (touching)
                        break;
                }
                if (touching) {
                    const bool aFirst = texts[a].lines.front().ink.left() <= texts[b].lines.front().ink.left();
                    const Laid& left = aFirst ? texts[a] : texts[b];
                    const Laid& right = aFirst ? texts[b] : texts[a];
                    faults << u'"' + left.text + "\" and \"" + right.text + "\" touching (" +
                                  (gap < 0 ? "overlapping by " + mm(-gap) : mm(gap) + " mm apart") +
                                  (gap < 0 ? QStringLiteral(" mm)") : QStringLiteral(")"));
                }
            }
        }
        for (const QString& fault : faults) {
            QStringList& pages = pagesOf[fault];
            if (pages.isEmpty())
                order << fault;
            if (pages.isEmpty() || pages.last() != QString::number(p + 1))
                pages << QString::number(p + 1);
        }
    }
    QStringList out;
    for (const QString& fault : order)
        out << fault + " on page " + pagesOf[fault].join(", ");
    return out;
}

}  // namespace test
