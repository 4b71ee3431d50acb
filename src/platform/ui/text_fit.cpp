#include "platform/ui/text_fit.h"

#include "platform/db/schema.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <algorithm>

namespace ui {

int widthFor(QLineEdit* box, int characters, bool digits)
{
    box->ensurePolished();
    const QFontMetrics fm(box->font());
    // A line edit's size hint is seventeen "x" plus its frame and margins:
    // what it adds to the text is the hint less those seventeen.
    const int around = box->sizeHint().width() - 17 * fm.horizontalAdvance(u'x');
    if (digits)
        return around + characters * fm.horizontalAdvance(u'0') + 1;
    const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const int perCharacter = (fm.horizontalAdvance(capitals) + capitals.size() - 1) / capitals.size();
    return around + characters * perCharacter + 1;  // and the cursor
}

void widenFor(QLineEdit* box, int characters, bool digits)
{
    box->setMinimumWidth(std::max(box->minimumWidth(), widthFor(box, characters, digits)));
}

void widenFor(QLineEdit* box, const char* table, const char* column)
{
    const db::Table* t = db::Schema::instance().find(QString::fromLatin1(table));
    const db::Column* c = t ? t->column(QString::fromLatin1(column)) : nullptr;
    if (c && c->size > 0)
        widenFor(box, c->size);
}

}  // namespace ui
