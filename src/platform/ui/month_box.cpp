/*
 * Collects the digits and slash typed into a date box in typed_, apart from the box's own text,
 * and turns them into a date. keyPressEvent() tests each new character through read() and
 * isMonth(), then shows the part typed so far or, once it is complete, calls settle(). The other
 * handlers call settle() before the base class acts, so that it works on the typed month.
 */
#include "platform/ui/month_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace ui {

namespace {

// What the digits typed so far stand for.
struct Reading {
    QString month, year;
    bool slash = false;
};

// Without a slash the split moves as digits arrive: "1120" is 11 and 20, "11202" is 1 and 1202,
// "112026" is 11 and 2026. "3202" gives 3 and 202, since 32 is no month.
Reading read(const QString& typed)
{
    Reading r;
    const qsizetype slash = typed.indexOf(u'/');
    if (slash >= 0) {
        r.slash = true;
        r.month = typed.left(slash);
        r.year = typed.mid(slash + 1);
        return r;
    }
    const qsizetype n = typed.size();
    qsizetype monthDigits = 1;
    if (n == 5 && typed.at(0) == u'0')
        monthDigits = 2;  // "0" is no month: the sixth digit is still to come
    else if (n >= 5)
        monthDigits = n - 4;
    else if (n >= 2 && typed.left(2).toInt() >= 1 && typed.left(2).toInt() <= 12)
        monthDigits = 2;
    r.month = typed.left(monthDigits);
    r.year = typed.mid(monthDigits);
    return r;
}

bool isMonth(const QString& month)
{
    const int m = month.toInt();
    return !month.isEmpty() && m >= 1 && m <= 12;
}

}  // namespace

MonthBox::MonthBox(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("MM/yyyy"));
}

void MonthBox::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = event->text();
    const bool digit = text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9';
    if (plain && (digit || text == QStringLiteral("/"))) {
        event->accept();
        const QString next = typed_ + text;
        const Reading r = read(next);
        const bool withoutSlash = !r.slash;
        bool fits = next.count(u'/') <= 1 && !r.month.isEmpty() && r.month.size() <= 2 && r.year.size() <= 4 &&
                    (!withoutSlash || next.size() <= 6);
        // "0" may still become "01"; anything else must be a month already.
        if (fits && !(r.month == QStringLiteral("0") && r.year.isEmpty() && !r.slash))
            fits = isMonth(r.month);
        // The event is already accepted, so a refused key changes nothing: after "13202" a 6 would
        // make the month 13.
        if (!fits)
            return;
        typed_ = next;
        // Complete: a year after the slash, or six digits. Five digits wait for
        // a sixth ("11202" may become "112026") or for the box to be left.
        if (r.year.size() == 4 && (r.slash || next.size() == 6))
            settle();
        else
            showTyped();
        return;
    }
    if (plain && event->key() == Qt::Key_Backspace && !typed_.isEmpty()) {
        event->accept();
        typed_.chop(1);
        showTyped();
        return;
    }
    settle();
    QDateEdit::keyPressEvent(event);
}

void MonthBox::focusInEvent(QFocusEvent* event)
{
    settle();
    QDateEdit::focusInEvent(event);
}

void MonthBox::focusOutEvent(QFocusEvent* event)
{
    settle();
    QDateEdit::focusOutEvent(event);
}

void MonthBox::mousePressEvent(QMouseEvent* event)
{
    settle();
    QDateEdit::mousePressEvent(event);
}

void MonthBox::wheelEvent(QWheelEvent* event)
{
    settle();
    QDateEdit::wheelEvent(event);
}

bool MonthBox::focusNextPrevChild(bool next)
{
    settle();
    return QWidget::focusNextPrevChild(next);
}

void MonthBox::showTyped()
{
    QString shown;
    if (typed_.isEmpty()) {
        shown = textFromDateTime(dateTime());
    } else {
        const Reading r = read(typed_);
        shown = r.month;
        if (r.slash || !r.year.isEmpty())
            shown += u'/' + r.year;
    }
    QLineEdit* edit = lineEdit();
    // Unblocked, the date box would hear textChanged and parse a half-typed "3/20" itself.
    const QSignalBlocker quiet(edit);
    edit->setText(shown);
    edit->setCursorPosition(static_cast<int>(shown.size()));
}

void MonthBox::settle()
{
    // showTyped() puts the cursor at the end; with nothing typed that would lose the section the
    // arrow keys act on.
    if (typed_.isEmpty())
        return;
    Reading r = read(typed_);
    // Five digits without a slash: one for the month, four for the year.
    if (!r.slash && typed_.size() == 5) {
        r.month = typed_.left(1);
        r.year = typed_.mid(1);
    }
    // Cleared before setDate(), whose dateChanged handlers may lead back here, and because
    // showTyped() shows the date only when typed_ is empty.
    typed_.clear();
    if (isMonth(r.month)) {
        const int year = r.year.size() == 4 ? r.year.toInt() : date().year();
        const QDate month(year, r.month.toInt(), 1);
        // The first of the month itself must lie in the range: a minimum of 15 March 2026 refuses
        // "032026". QDate has no year 0, so "0000" fails isValid().
        if (month.isValid() && month >= minimumDate() && month <= maximumDate())
            setDate(month);
    }
    // Runs for a refused month too, putting back the date the box still holds.
    showTyped();
}

}  // namespace ui
