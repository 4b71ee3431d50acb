#pragma once
// The filled report before it is drawn: pages of positioned items in
// millimetres from the page's top-left corner. The preview, the printer and
// PDF all paint this one model.
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace report {

struct PageItem {
    enum class Kind { Text, Line, Box, Image };
    Kind kind = Kind::Text;
    QRectF rect;  // a line runs from rect.topLeft() to rect.bottomRight()
    QString text;
    QString font;
    double size = 9;  // points
    bool bold = false;
    bool italic = false;
    int align = 0;  // Qt::Alignment
    bool wrap = false;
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
