#include "platform/ui/number_box.h"

#include "platform/script/rounding.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QValidator>

namespace ui {

namespace {

// The typing rule of a number box.
class NumberValidator : public QValidator {
public:
    explicit NumberValidator(NumberBox* box) : QValidator(box), box_(box)
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString& t) { last_ = t; });
    }

    State validate(QString& input, int& pos) const override
    {
        // What the program sets (setText leaves the box unmodified) is shown
        // as it is; the rule is for typing.
        if (!box_->isModified())
            return Acceptable;
        const NumberFormat f = box_->format();
        if (f.point != u'.')
            input.replace(u'.', f.point);
        // With the whole places full, a further digit goes after the point.
        if (f.decimals > 0 && !input.contains(f.point) && digitsOnly(input) && input.size() > f.whole &&
            input.size() <= f.whole + f.decimals) {
            input.insert(f.whole, f.point);
            if (pos > f.whole)
                ++pos;
        }
        if (fits(input, f))
            return Acceptable;
        // A text that already breaks the rule (a loaded value with more whole
        // digits) may still be shortened.
        return !fits(last_, f) && input.size() < last_.size() ? Intermediate : Invalid;
    }

private:
    static bool digitsOnly(const QString& s)
    {
        for (QChar c : s)
            if (!c.isDigit() || c.unicode() > 127)
                return false;
        return true;
    }

    static bool fits(const QString& text, const NumberFormat& f)
    {
        const qsizetype point = text.indexOf(f.point);
        const QString whole = point < 0 ? text : text.left(point);
        const QString decimals = point < 0 ? QString() : text.mid(point + 1);
        if (point >= 0 && f.decimals == 0)
            return false;
        return digitsOnly(whole) && digitsOnly(decimals) && whole.size() <= f.whole && decimals.size() <= f.decimals;
    }

    NumberBox* box_;
    QString last_;  // the text before the change being validated
};

// The number plainly: no padding, no trailing zeros; nothing for 0.
QString plainForm(double value, const NumberFormat& f)
{
    if (value == 0.0)
        return QString();
    QString text = script::fixedText(value, 1, f.decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (f.point != u'.')
        text.replace(u'.', f.point);
    return text;
}

}  // namespace

QString numberForm(double value, NumberFormat format)
{
    QString text = script::fixedText(value, format.whole, format.decimals);
    if (format.point != u'.')
        text.replace(u'.', format.point);
    return text;
}

std::optional<double> numberIn(const QString& text, QChar point)
{
    QString s = text;
    s.remove(u' ');
    if (point != u'.')
        s.replace(point, u'.');
    static const QRegularExpression decimal(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!decimal.match(s).hasMatch())
        return std::nullopt;
    return s.toDouble();
}

NumberBox::NumberBox(QWidget* parent, NumberFormat format) : QLineEdit(parent), format_(format)
{
    setValidator(new NumberValidator(this));
    setText(numberForm(0, format_));
}

void NumberBox::setFormat(NumberFormat format)
{
    const double v = value().value_or(0);
    format_ = format;
    setValue(v);
}

void NumberBox::setValue(double value)
{
    editing_ = false;
    setText(numberForm(value, format_));
}

QString NumberBox::numberText() const
{
    return editing_ && text() == entered_ ? before_ : text();
}

void NumberBox::focusInEvent(QFocusEvent* event)
{
    // Losing and regaining the window is not entering the box.
    const bool entering = event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    if (entering && !editing_) {
        before_ = text();
        editing_ = true;
        if (const std::optional<double> v = numberIn(before_, format_.point); v && (reformats_ || *v == 0))
            setText(plainForm(*v, format_));
        entered_ = text();
    }
    QLineEdit::focusInEvent(event);
}

void NumberBox::focusOutEvent(QFocusEvent* event)
{
    const bool leaving = event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    if (leaving && editing_) {
        editing_ = false;
        if (text() == entered_) {
            setText(before_);
        } else if (const std::optional<double> v = numberIn(text(), format_.point); v && reformats_) {
            setText(numberForm(*v, format_));
        }
        // An emptied box stays empty: it holds no number, and saving says so.
    }
    QLineEdit::focusOutEvent(event);
}

}  // namespace ui
