#pragma once
// The filled report before it is drawn: pages of positioned items in
// millimetres from the page's top-left corner. The preview, the printer and
// PDF all paint this one model.
#include <QExplicitlySharedDataPointer>
#include <QImage>
#include <QRectF>
#include <QSharedData>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace report {

// How an amount prints in its box: its pattern, and the box and font it must
// fit; an amount never prints cut, too wide for its box it shows as # marks.
struct NumberLook : QSharedData {
    QString pattern;
    double width = 0;  // mm; 0 for a box of no size
    QString font;
    double size = 9;
    bool bold = false;
    bool italic = false;
};

QString printNumber(double number, const NumberLook& look);

// The text of an item. A page keeps an amount as its number and how it
// prints, and makes the text when it is read: a register holds hundreds of
// thousands of amounts, and most are read only once, when painted.
class ItemText {
public:
    ItemText() = default;
    ItemText(const QString& text) : text_(text) {}
    ItemText(QString&& text) : text_(std::move(text)) {}
    ItemText(const char* text) : text_(QString::fromUtf8(text)) {}
    ItemText(double number, QExplicitlySharedDataPointer<const NumberLook> look)
        : number_(number), look_(std::move(look))
    {
    }
    ItemText& operator=(const QString& text)
    {
        text_ = text;
        look_.reset();
        return *this;
    }
    ItemText& operator=(QString&& text)
    {
        text_ = std::move(text);
        look_.reset();
        return *this;
    }

    QString toString() const { return look_ ? printNumber(number_, *look_) : text_; }
    operator QString() const { return toString(); }
    // An amount always prints something: at least a # mark.
    bool isEmpty() const { return !look_ && text_.isEmpty(); }
    void clear() { *this = QString(); }

    // What it holds: an amount and its look, or a text.
    bool isAmount() const { return bool(look_); }
    double amount() const { return number_; }
    const QExplicitlySharedDataPointer<const NumberLook>& look() const { return look_; }
    const QString& plainText() const { return text_; }

private:
    QString text_;
    double number_ = 0;
    QExplicitlySharedDataPointer<const NumberLook> look_;
};

// An item as it is drawn and read.
struct PageItem {
    enum class Kind : std::uint8_t { Text, Line, Box, Image };
    Kind kind = Kind::Text;
    bool bold = false;
    bool italic = false;
    bool wrap = false;
    int align = 0;  // Qt::Alignment
    QRectF rect;    // a line runs from rect.topLeft() to rect.bottomRight()
    ItemText text;
    QString font;
    double size = 9;         // points
    double lineWidth = 0.2;  // mm
    QImage image;
};

// The width in mm the item's text takes on one line in its font: wider
// than its box, it prints cut.
double textWidth(const PageItem& item);

// What the items drawn from one element of a template share: all but their
// top and their value.
struct ItemStyle {
    PageItem::Kind kind = PageItem::Kind::Text;
    bool bold = false;
    bool italic = false;
    bool wrap = false;
    int align = 0;
    double left = 0;
    double offset = 0;  // its top below the top its band is put at
    double width = 0;
    double height = 0;
    QString font;
    double size = 9;
    double lineWidth = 0.2;
    QExplicitlySharedDataPointer<const NumberLook> look;  // the look of its amounts

    bool operator==(const ItemStyle& o) const;
};

// The items of a page. A register puts a million and more on its pages, and
// every page of it must be held at once for the preview: an item keeps only
// its style, the top of the band it was put with and its value (an amount,
// or the place of its text or picture); what it shares with the other items
// of its element is kept once, in a table the pages of one report share, and
// the items of one band share its top.
class PageItems {
public:
    PageItems();

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // Room for as many items and texts as the other page holds.
    void reserveLike(const PageItems& other)
    {
        items_.reserve(other.items_.size());
        texts_.reserve(other.texts_.size());
        tops_.reserve(other.tops_.size());
    }
    PageItem operator[](size_t i) const;
    void push_back(const PageItem& item);

    // The place of a style in the table, added if it is not there yet.
    std::uint32_t style(const ItemStyle& style);
    // Makes this page use the other page's table (for a page with no items).
    void shareStyles(const PageItems& other);
    // An item of a known style, its top the style's offset below `top`; a
    // text that is an amount of the style's look is kept as its number.
    void add(std::uint32_t style, double top, const ItemText& text = {});
    void add(std::uint32_t style, double top, const QImage& image);
    // An amount that prints in the style's look.
    void addAmount(std::uint32_t style, double top, double number);
    void setText(size_t i, const ItemText& text);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PageItem;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = PageItem;
        const_iterator(const PageItems* items, size_t i) : items_(items), i_(i) {}
        PageItem operator*() const { return (*items_)[i_]; }
        const_iterator& operator++()
        {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

    private:
        const PageItems* items_;
        size_t i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, items_.size()}; }

private:
    enum class Held : std::uint8_t { Nothing, Amount, Text, Image };
    struct Packed {
        std::uint32_t style = 0;
        std::uint32_t top : 30 = 0;  // its band's top, in tops_
        std::uint32_t held : 2 = 0;  // a Held
        Held what() const { return Held(held); }
        void set(Held h) { held = std::uint32_t(h); }
        union {
            double number = 0;
            std::uint32_t index;  // in texts_ or images_
        };
    };
    struct Styles;
    Packed packed(std::uint32_t style, double top);
    void hold(Packed& p, const ItemText& text);

    std::shared_ptr<Styles> styles_;
    std::vector<Packed> items_;
    std::vector<double> tops_;
    std::vector<QString> texts_;
    std::vector<QImage> images_;
};

struct Page {
    PageItems items;
};

// A value of one record that could not be worked out: it printed blank and
// the run went on with the rest.
struct ValueFault {
    int page = 0;         // from 1
    QString record;       // whose value it was: the record's name, or its group's
    QString field;        // the value's text and its line in the template
    QString description;  // why
};

struct PageModel {
    QSizeF size{210, 297};  // mm as the page stands (landscape is wider)
    bool landscape = false;
    QString title;
    std::vector<Page> pages;
    std::vector<ValueFault> faults;
};

// The faults of a run as one message, one a line ("Page 2, 0002 Sita: the
// value AmountInWords(...) (line 164): ..."); empty without.
QString faultsText(const PageModel& model);

// The texts of a page, top to bottom, the items on one line left to right
// joined by a blank: what a reader of the page sees, for tests and search.
QStringList pageLines(const Page& page);

}  // namespace report
