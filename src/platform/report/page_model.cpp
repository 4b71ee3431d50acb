/*
 * Packs the items of a page into small records and builds a full `PageItem` again each time one is
 * read. A record refers by index to its style, its band's top and its text or picture, while an
 * amount sits in the record itself. Style indexes belong to a table that several pages can share,
 * so a page must take over another's table before it gets items. The functions at the end turn a
 * page's texts and a run's faults into plain text.
 */
#include "platform/report/page_model.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace report {

// Sizes are compared exactly, and the look by its address, not its contents. Two looks with equal
// values in separate objects make two styles, so elements meant to share a style must share the
// look object.
bool ItemStyle::operator==(const ItemStyle& o) const
{
    return kind == o.kind && bold == o.bold && italic == o.italic && wrap == o.wrap && align == o.align &&
           left == o.left && offset == o.offset && width == o.width && height == o.height && font == o.font &&
           size == o.size && lineWidth == o.lineWidth && look == o.look;
}

// `list` only grows, so an index once given out stays right, even when the vector moves its
// contents. Different styles may have the same hash, hence the multimap.
struct PageItems::Styles {
    std::vector<ItemStyle> list;
    std::unordered_multimap<size_t, std::uint32_t> byHash;

    // Must not take in anything `operator==` ignores, or equal styles could land under different
    // hashes and be stored twice. The look is hashed by address to match.
    static size_t hash(const ItemStyle& s)
    {
        return qHashMulti(0, int(s.kind), s.bold, s.italic, s.wrap, s.align, s.left, s.offset, s.width, s.height,
                          s.font, s.size, s.lineWidth, s.look.data());
    }
};

PageItems::PageItems() : styles_(std::make_shared<Styles>()) {}

std::uint32_t PageItems::style(const ItemStyle& style)
{
    const size_t h = Styles::hash(style);
    const auto [from, to] = styles_->byHash.equal_range(h);
    for (auto it = from; it != to; ++it) {
        if (styles_->list[it->second] == style)
            return it->second;
    }
    if (styles_->list.size() >= UINT32_MAX)
        throw std::length_error("too many kinds of item for one report");
    const auto index = std::uint32_t(styles_->list.size());
    styles_->list.push_back(style);
    styles_->byHash.emplace(h, index);
    return index;
}

// Style numbers mean something only in the table they came from: with items already there, a
// change of table would give them other styles. Numbers obtained from this page's `style` before
// the call are void too. Afterwards both pages add to the one table.
void PageItems::shareStyles(const PageItems& other)
{
    if (!items_.empty())
        throw std::logic_error("a page with items keeps its own styles");
    styles_ = other.styles_;
}

// Needs `p.style` set beforehand, since whether an amount can stay a number depends on the style's
// look being the very same object.
void PageItems::hold(Packed& p, const ItemText& text)
{
    if (text.isAmount() && text.look() == styles_->list[p.style].look) {
        p.set(Held::Amount);
        p.number = text.amount();
    } else if (text.isAmount() || !text.plainText().isEmpty()) {
        // An amount in another look than its element's prints as the text
        // it is.
        if (texts_.size() >= UINT32_MAX)
            throw std::length_error("too many texts for one page");
        p.set(Held::Text);
        p.index = std::uint32_t(texts_.size());
        texts_.push_back(text.toString());
    } else {
        p.set(Held::Nothing);
        p.number = 0;
    }
}

// Only the last top is compared: tops 10, 10, 25 are stored as 10, 25 with indexes 0, 0, 1. Going
// back to 10 would add it again, which costs room but reads the same.
PageItems::Packed PageItems::packed(std::uint32_t style, double top)
{
    // The items of one band come one after another with its top.
    if (tops_.empty() || tops_.back() != top) {
        // The index has 30 bits in `Packed`, the other two saying what is held.
        if (tops_.size() >= (1u << 30))
            throw std::length_error("too many bands for one page");
        tops_.push_back(top);
    }
    Packed p;
    p.style = style;
    p.top = std::uint32_t(tops_.size() - 1);
    return p;
}

void PageItems::add(std::uint32_t style, double top, const ItemText& text)
{
    Packed p = packed(style, top);
    hold(p, text);
    items_.push_back(p);
}

// Skips the check in `hold`, so the style must carry a look; without one the item reads back as an
// empty text.
void PageItems::addAmount(std::uint32_t style, double top, double number)
{
    Packed p = packed(style, top);
    p.set(Held::Amount);
    p.number = number;
    items_.push_back(p);
}

void PageItems::add(std::uint32_t style, double top, const QImage& image)
{
    if (images_.size() >= UINT32_MAX)
        throw std::length_error("too many pictures for one page");
    Packed p = packed(style, top);
    p.set(Held::Image);
    p.index = std::uint32_t(images_.size());
    images_.push_back(image);
    items_.push_back(p);
}

// Replaces the value only; style and top stay. A new text is appended to `texts_` and the item
// pointed at it. An index out of range throws.
void PageItems::setText(size_t i, const ItemText& text)
{
    hold(items_.at(i), text);
}

// The item's own top serves as the band's top, so the style's offset stays 0. Its amount's look
// goes into the style, which lets `hold` keep the number.
void PageItems::push_back(const PageItem& item)
{
    ItemStyle s;
    s.kind = item.kind;
    s.bold = item.bold;
    s.italic = item.italic;
    s.wrap = item.wrap;
    s.align = item.align;
    s.left = item.rect.left();
    s.width = item.rect.width();
    s.height = item.rect.height();
    s.font = item.font;
    s.size = item.size;
    s.lineWidth = item.lineWidth;
    s.look = item.text.look();
    const std::uint32_t at = style(s);
    if (item.kind == PageItem::Kind::Image)
        add(at, item.rect.top(), item.image);
    else
        add(at, item.rect.top(), item.text);
}

// The result is a copy: changing it does not change the page. The top is worked out here, so a
// band at 40 mm with an offset of 2.5 gives 42.5.
PageItem PageItems::operator[](size_t i) const
{
    const Packed& p = items_.at(i);
    const ItemStyle& s = styles_->list[p.style];
    PageItem item;
    item.kind = s.kind;
    item.bold = s.bold;
    item.italic = s.italic;
    item.wrap = s.wrap;
    item.align = s.align;
    item.rect = QRectF(s.left, tops_[p.top] + s.offset, s.width, s.height);
    item.font = s.font;
    item.size = s.size;
    item.lineWidth = s.lineWidth;
    // `number` and `index` share the same bytes, so the kind held must decide which one is read.
    switch (p.what()) {
        case Held::Nothing:
            break;
        case Held::Amount:
            item.text = ItemText(p.number, s.look);
            break;
        case Held::Text:
            item.text = texts_[p.index];
            break;
        case Held::Image:
            item.image = images_[p.index];
            break;
    }
    return item;
}

QStringList pageLines(const Page& page)
{
    struct Text {
        int top;  // tenths of a millimetre
        double left;
        QString text;
    };
    std::vector<Text> texts;
    // Tops are rounded to tenths so that tiny differences don't split a line: 12.01 and 12.04 both
    // become 120, while 12.06 becomes 121 and starts a new line.
    for (const PageItem& item : page.items) {
        if (item.kind == PageItem::Kind::Text && !item.text.isEmpty())
            texts.push_back({qRound(item.rect.top() * 10), item.rect.left(), item.text.toString()});
    }
    // Stable, so texts at the same place keep the order they have on the page.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const Text& a, const Text& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
    QStringList lines;
    int lineTop = 0;
    for (const Text& t : texts) {
        if (lines.isEmpty() || t.top != lineTop) {
            lines << t.text;
            lineTop = t.top;
        } else {
            lines.last() += u' ' + t.text;
        }
    }
    return lines;
}

QString faultsText(const PageModel& model)
{
    if (model.faults.empty())
        return {};
    // A fault repeated on every record is told by its first few.
    constexpr size_t kShown = 20;
    QStringList lines;
    lines << QStringLiteral("These values could not be worked out and print blank; the rest of the report printed:");
    for (size_t i = 0; i < model.faults.size() && i < kShown; ++i) {
        const ValueFault& f = model.faults[i];
        // The three texts go in by a single `arg` call: given one by one, a "%3" inside a record's
        // name would be taken for a place to fill.
        lines << QStringLiteral("Page %1, %2: %3: %4").arg(f.page).arg(f.record, f.field, f.description);
    }
    // With 25 faults, 20 are listed and the last line says 5 more.
    if (model.faults.size() > kShown)
        lines << QStringLiteral("... and %1 more.").arg(model.faults.size() - kShown);
    return lines.join(u'\n');
}

}  // namespace report
