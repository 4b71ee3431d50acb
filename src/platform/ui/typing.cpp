#include "platform/ui/typing.h"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace ui {

namespace {

bool isMark(char32_t c)
{
    const QChar::Category k = QChar::category(c);
    return k == QChar::Mark_NonSpacing || k == QChar::Mark_SpacingCombining;
}

// The zero-width joiners pick a conjunct's written form in Indic scripts; they
// belong to the letter before them as its marks do.
bool isJoiner(char32_t c)
{
    return c == 0x200C || c == 0x200D;
}

bool isApostrophe(char32_t c)
{
    return c == u'\'' || c == 0x2019;
}

char32_t upperLatin(char32_t c)
{
    return QChar::script(c) == QChar::Script_Latin ? QChar::toUpper(c) : c;
}

void append(QString& out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(static_cast<char16_t>(c));
    }
}

// Filters `text` by the rule; `pos` (a cursor position in it) moves back by
// what is dropped before it. `afterLetter`: the text follows a letter or one
// of its marks.
QString filtered(Typing rule, const QString& text, int* pos, bool afterLetter = false)
{
    if (rule == Typing::Any)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text.at(i).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        bool keep = false;
        bool letterLike = false;
        switch (rule) {
            case Typing::Any:
            case Typing::UpperCase:
                keep = true;
                break;
            case Typing::CodeKey:
                keep = (c < 128 && QChar::isLetterOrNumber(c)) || c == u'.';
                break;
            case Typing::Digits:
                keep = (c >= u'0' && c <= u'9') || c == u'.';
                break;
            case Typing::Name:
                letterLike = QChar::isLetter(c) || (afterLetter && (isMark(c) || isJoiner(c)));
                keep = letterLike || c == u' ' || c == u'.' || isApostrophe(c);
                break;
        }
        if (keep) {
            append(out, rule == Typing::Digits ? c : upperLatin(c));
            afterLetter = letterLike;
        } else if (pos && i < *pos) {
            *pos -= static_cast<int>(std::min<qsizetype>(units, *pos - i));
        }
        i += units;
    }
    return out;
}

class TypingValidator : public QValidator {
public:
    TypingValidator(QLineEdit* box, int limit, Typing rule) : QValidator(box), box_(box), limit_(limit), rule_(rule)
    {
        last_ = box->text();
        connect(box, &QLineEdit::textChanged, this, [this](const QString& t) { last_ = t; });
    }

    State validate(QString& input, int& pos) const override
    {
        // setText() validates too, yet leaves the box unmodified: a text the
        // program shows (a stored value) is shown as it is.
        if (rule_ != Typing::Any && box_->isModified())
            filterChange(input, pos);
        // Only what is typed is limited (setText leaves the box unmodified):
        // a longer text already in the box (a stored value) stays whole, and
        // nothing more goes in.
        const qsizetype room = std::max<qsizetype>(limit_, last_.size());
        if (limit_ > 0 && box_->isModified() && input.size() > room) {
            const qsizetype excess = input.size() - room;
            if (excess > pos)
                return Invalid;
            input.remove(pos - excess, excess);
            pos -= static_cast<int>(excess);
        }
        return Acceptable;
    }

private:
    // Filters what this change brings into the box, typed or pasted; the
    // text that was there (a stored name with a hyphen, say) stays as it is.
    void filterChange(QString& input, int& pos) const
    {
        qsizetype head = 0;
        while (head < last_.size() && head < input.size() && last_.at(head) == input.at(head))
            ++head;
        if (head > 0 && input.at(head - 1).isHighSurrogate())
            --head;
        qsizetype tail = 0;
        while (tail < last_.size() - head && tail < input.size() - head &&
               last_.at(last_.size() - 1 - tail) == input.at(input.size() - 1 - tail))
            ++tail;
        if (tail > 0 && input.at(input.size() - tail).isLowSurrogate())
            --tail;
        const QString added = input.mid(head, input.size() - head - tail);
        bool afterLetter = false;
        if (head > 0) {
            char32_t before = input.at(head - 1).unicode();
            if (head > 1 && input.at(head - 1).isLowSurrogate() && input.at(head - 2).isHighSurrogate())
                before = QChar::surrogateToUcs4(input.at(head - 2), input.at(head - 1));
            afterLetter = QChar::isLetter(before) || isMark(before) || isJoiner(before);
        }
        int at = static_cast<int>(std::clamp<qsizetype>(pos - head, 0, added.size()));
        const QString kept = filtered(rule_, added, &at, afterLetter);
        if (pos > head + added.size())
            pos -= static_cast<int>(added.size() - kept.size());
        else if (pos >= head)
            pos = static_cast<int>(head) + at;
        input = input.left(head) + kept + input.right(tail);
    }

    QLineEdit* box_;
    int limit_;
    Typing rule_;
    QString last_;  // the text before the change being validated
};

}  // namespace

QString upperLatin(const QString& text)
{
    return filtered(Typing::UpperCase, text, nullptr);
}

QString typedAs(Typing rule, const QString& text)
{
    return filtered(rule, text, nullptr);
}

void setTyping(QLineEdit* box, int limit, Typing rule)
{
    if (limit <= 0 && rule == Typing::Any) {
        box->setValidator(nullptr);
        return;
    }
    box->setValidator(new TypingValidator(box, limit, rule));
}

}  // namespace ui
