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

private:
    QString text_;
    double number_ = 0;
    QExplicitlySharedDataPointer<const NumberLook> look_;
};

// A register holds over a million of these: the small members go together.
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

struct Page {
    std::vector<PageItem> items;
};

struct PageModel {
    QSizeF size{210, 297};  // mm as the page stands (landscape is wider)
    bool landscape = false;
    QString title;
    std::vector<Page> pages;
};

// The texts of a page, top to bottom, the items on one line left to right
// joined by a blank: what a reader of the page sees, for tests and search.
QStringList pageLines(const Page& page);

}  // namespace report
