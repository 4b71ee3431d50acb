/*
 * Prepares a message and passes it to one shared responder, which shows a QMessageBox unless
 * another has been installed. msgBox builds the message and show completes it: default title,
 * shortened text, override cursor lifted. An installed responder therefore receives the text
 * exactly as the screen would show it. This responder is separate from the one for file, font,
 * colour and text dialogs, so replacing one leaves the other in place.
 */
#include "platform/ui/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {
namespace {

class ScreenResponder : public Responder {
public:
    Answer respond(const Message& m) override
    {
        QMessageBox box;
        box.setText(m.text);
        box.setWindowTitle(m.title);
        switch (m.icon) {
            case Icon::None:
                box.setIcon(QMessageBox::NoIcon);
                break;
            case Icon::Information:
                box.setIcon(QMessageBox::Information);
                break;
            case Icon::Exclamation:
                box.setIcon(QMessageBox::Warning);
                break;
            case Icon::Critical:
                box.setIcon(QMessageBox::Critical);
                break;
            case Icon::Question:
                box.setIcon(QMessageBox::Question);
                break;
        }
        if (m.systemModal)
            box.setWindowModality(Qt::ApplicationModal);
        using SB = QMessageBox::StandardButton;
        switch (m.buttons) {
            case Buttons::Ok:
                box.setStandardButtons(SB::Ok);
                break;
            case Buttons::OkCancel:
                box.setStandardButtons(SB::Ok | SB::Cancel);
                break;
            case Buttons::YesNo:
                box.setStandardButtons(SB::Yes | SB::No);
                break;
            case Buttons::YesNoCancel:
                box.setStandardButtons(SB::Yes | SB::No | SB::Cancel);
                break;
            case Buttons::AbortRetryIgnore:
                box.setStandardButtons(SB::Abort | SB::Retry | SB::Ignore);
                break;
            case Buttons::RetryCancel:
                box.setStandardButtons(SB::Retry | SB::Cancel);
                break;
        }
        if (m.defaultAnswer) {
            const SB wanted = *m.defaultAnswer == Answer::Yes      ? SB::Yes
                              : *m.defaultAnswer == Answer::No     ? SB::No
                              : *m.defaultAnswer == Answer::Cancel ? SB::Cancel
                                                                   : SB::Ok;
            // button gives null for a button the box does not have, so a default outside the
            // chosen set is passed over and Qt picks its own.
            if (box.button(wanted))
                box.setDefaultButton(wanted);
        }
        // Ok has no case here: it reaches the code after the switch, where clickedButton tells a
        // pressed Ok from a box closed without a button.
        switch (box.exec()) {
            case SB::Cancel:
                return Answer::Cancel;
            case SB::Yes:
                return Answer::Yes;
            case SB::No:
                return Answer::No;
            case SB::Abort:
                return Answer::Abort;
            case SB::Retry:
                return Answer::Retry;
            case SB::Ignore:
                return Answer::Ignore;
            default:
                break;
        }
        // The close box of a box with a Cancel button means Cancel.
        if (m.buttons == Buttons::OkCancel || m.buttons == Buttons::YesNoCancel || m.buttons == Buttons::RetryCancel)
            return box.clickedButton() ? Answer::Ok : Answer::Cancel;
        return Answer::Ok;
    }
};

// Cuts `s` to `max` characters by putting an ellipsis in place of its middle:
// the start and the end of a value (a file's name, a row's cause) stay.
QString cutMiddle(const QString& s, qsizetype max)
{
    if (s.size() <= max)
        return s;
    // One place goes to the ellipsis, and two thirds of the rest to the start: a limit of 100
    // gives 66 + 1 + 33. `max` must be at least 3, or `head` is 0 and the look at the character
    // before it falls outside the text.
    qsizetype head = (max - 1) * 2 / 3;
    qsizetype tail = max - 1 - head;
    // A character outside the basic plane takes two QChars. Where a cut would split such a pair,
    // the half left over is dropped too, so the result can be a little shorter than `max`.
    if (s.at(head - 1).isHighSurrogate())
        --head;
    if (s.at(s.size() - tail).isLowSurrogate())
        --tail;
    return s.left(head) + kEllipsis + s.right(tail);
}

// Each run of characters without a blank cut to kMaxWord.
QString cutWords(const QString& line)
{
    QString out;
    qsizetype start = 0;
    // Runs one step past the last character so that the final word is added too. The blanks
    // themselves are copied unchanged.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i < line.size() && !line.at(i).isSpace())
            continue;
        out += cutMiddle(line.mid(start, i - start), kMaxWord);
        if (i < line.size())
            out += line.at(i);
        start = i + 1;
    }
    return out;
}

std::shared_ptr<Responder>& current()
{
    static std::shared_ptr<Responder> responder = std::make_shared<ScreenResponder>();
    return responder;
}

}  // namespace

QString readableText(const QString& text)
{
    QStringList lines = text.split(u'\n');
    if (lines.size() > kMaxLines) {
        // For 40 lines this keeps the first 30, the ellipsis and the last 9. Lines are dropped
        // before the rest are shortened.
        const qsizetype head = kMaxLines * 3 / 4;
        lines = lines.mid(0, head) + QStringList{kEllipsis} + lines.mid(lines.size() - (kMaxLines - 1 - head));
    }
    // Words are cut before the line, so one long word does not cost the line its other words
    // unless the line is still too long.
    for (QString& line : lines)
        line = cutMiddle(cutWords(line), kMaxLine);
    return lines.join(u'\n');
}

Answer show(Message message)
{
    if (message.title.isEmpty())
        message.title = kDefaultTitle;
    message.text = readableText(message.text);
    // Takes off one override cursor, such as a wait cursor, so the box can be used with the normal
    // pointer. It is not put back afterwards; without an override the call does nothing.
    QApplication::restoreOverrideCursor();
    return current()->respond(message);
}

Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    // Leaves the default button open; a caller that wants to choose it fills a Message and calls
    // show.
    return show(Message{text, title, buttons, icon, false, std::nullopt});
}

QString framed(const QString& text)
{
    // "Failed" becomes two line breaks, "Failed" and one more break, which readableText counts as
    // four lines.
    return QStringLiteral("\n\n") + text + QStringLiteral("\n");
}

QString undoneText(const QString& work, const QString& reason)
{
    // Only words the message: the rollback must already have succeeded, since the text says that
    // nothing has been changed.
    return work +
           QStringLiteral(
               " could not be completed and was undone: nothing has been changed. It can be run again.\n\n"
               "The database reported: ") +
           reason;
}

std::shared_ptr<Responder> setResponder(std::shared_ptr<Responder> responder)
{
    // Copied before the assignment, so a test can hand it back to setResponder when it ends.
    auto previous = current();
    current() = responder ? std::move(responder) : std::make_shared<ScreenResponder>();
    return previous;
}

}  // namespace ui
