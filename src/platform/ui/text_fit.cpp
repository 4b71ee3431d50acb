#include "platform/ui/text_fit.h"

#include "platform/db/schema.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The characters the declared column holds; none for a column not declared.
int declaredSize(const char* table, const char* column)
{
    const db::Table* t = db::Schema::instance().find(QString::fromLatin1(table));
    const db::Column* c = t ? t->column(QString::fromLatin1(column)) : nullptr;
    return c ? c->size : 0;
}

// The room `characters` characters take in the font at their widest.
int widestText(const QFontMetrics& fm, int characters)
{
    // What names, places and codes are written with; a run of a mark no
    // name holds (an "@", a "%") would be no fair measure of one.
    static const QString written =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 &'()-.,/");
    const QFontMetricsF exact(fm);
    QChar widest = written.front();
    for (const QChar c : written)
        if (exact.horizontalAdvance(c) > exact.horizontalAdvance(widest))
            widest = c;
    // Measured as a run, the fractions of a pixel each character takes add up.
    return int(std::ceil(exact.horizontalAdvance(QString(characters, widest))));
}

}  // namespace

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
    if (const int size = declaredSize(table, column); size > 0)
        widenFor(box, size);
}

int widthFor(QLabel* label, int characters)
{
    label->ensurePolished();
    const QFontMetrics fm(label->font());
    // A label given no indent indents half an "x" when it has a frame.
    const int indent =
        label->indent() >= 0 ? label->indent() : (label->frameWidth() > 0 ? fm.horizontalAdvance(u'x') / 2 : 0);
    const QMargins around = label->contentsMargins();  // the frame's width among them
    return around.left() + around.right() + 2 * label->margin() + indent + widestText(fm, characters);
}

void reserveFor(QLabel* label, int characters)
{
    // A fixed width, not a least one under an ignored hint: a grid lays out
    // such a column by its hint alone and hands its room to the neighbouring
    // column, the labels then running past the frame that holds them.
    label->setFixedWidth(widthFor(label, characters));
}

void reserveFor(QLabel* label, const char* table, const char* column)
{
    reserveFor(label, declaredSize(table, column));
}

}  // namespace ui
