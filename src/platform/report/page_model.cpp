#include "platform/report/page_model.h"

#include <algorithm>

namespace report {

QStringList pageLines(const Page& page)
{
    std::vector<const PageItem*> texts;
    for (const PageItem& item : page.items) {
        if (item.kind == PageItem::Kind::Text && !item.text.isEmpty())
            texts.push_back(&item);
    }
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
        const int ta = qRound(a->rect.top() * 10), tb = qRound(b->rect.top() * 10);
        return ta != tb ? ta < tb : a->rect.left() < b->rect.left();
    });
    QStringList lines;
    int lineTop = 0;
    for (const PageItem* item : texts) {
        const int top = qRound(item->rect.top() * 10);
        if (lines.isEmpty() || top != lineTop) {
            lines << item->text.toString();
            lineTop = top;
        } else {
            lines.last() += u' ' + item->text.toString();
        }
    }
    return lines;
}

}  // namespace report
