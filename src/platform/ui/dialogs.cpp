/*
 * Turns each file, font, colour or text question into a DialogRequest and hands it to one shared
 * responder, which shows the Qt dialogs unless another has been installed. The public functions
 * fill in the request, pass it through ask and take from the answer the field that fits. The
 * responder is program-wide, so a replacement answers every later request until it is replaced in
 * turn.
 */
#include "platform/ui/dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>

namespace ui {

namespace {

class OnScreen : public DialogResponder {
public:
    std::optional<DialogAnswer> respond(const DialogRequest& r, QWidget* parent) override
    {
        DialogAnswer a;
        // Qt reports a cancel in different ways: an empty file name, an invalid colour, or this
        // flag for font and text. The flag matters for the font, as a cancelled font dialog still
        // returns one.
        bool ok = false;
        switch (r.kind) {
            case DialogRequest::Kind::OpenFile:
                a.text = QFileDialog::getOpenFileName(parent, r.title, QString(), r.filter);
                ok = !a.text.isEmpty();
                break;
            case DialogRequest::Kind::SaveFile:
                a.text = QFileDialog::getSaveFileName(parent, r.title, QString(), r.filter);
                ok = !a.text.isEmpty();
                break;
            case DialogRequest::Kind::Font:
                a.font = QFontDialog::getFont(&ok, r.font, parent, r.title);
                break;
            case DialogRequest::Kind::Colour:
                a.colour = QColorDialog::getColor(r.colour, parent, r.title);
                ok = a.colour.isValid();
                break;
            case DialogRequest::Kind::Text:
                // OK on an empty line counts as an answer: inputText then gives an empty text, not
                // nullopt.
                a.text = QInputDialog::getText(parent, r.title, r.prompt, QLineEdit::Normal, QString(), &ok);
                break;
        }
        if (!ok)
            return std::nullopt;
        return a;
    }
};

// Gives a reference so that setDialogResponder can assign through it.
std::shared_ptr<DialogResponder>& current()
{
    static std::shared_ptr<DialogResponder> responder = std::make_shared<OnScreen>();
    return responder;
}

DialogRequest request(DialogRequest::Kind kind, const QString& title, const QString& filter = QString())
{
    DialogRequest r;
    r.kind = kind;
    r.title = title;
    r.filter = filter;
    return r;
}

std::optional<DialogAnswer> ask(const DialogRequest& r, QWidget* parent)
{
    return current()->respond(r, parent);
}

}  // namespace

std::optional<QString> openFileName(QWidget* parent, const QString& title, const QString& filter)
{
    DialogRequest r = request(DialogRequest::Kind::OpenFile, title, filter);
    // An installed responder may answer with an empty name, which counts as a cancel too.
    if (auto a = ask(r, parent); a && !a->text.isEmpty())
        return a->text;
    return std::nullopt;
}

std::optional<QString> saveFileName(QWidget* parent, const QString& title, const QString& filter)
{
    DialogRequest r = request(DialogRequest::Kind::SaveFile, title, filter);
    if (auto a = ask(r, parent); a && !a->text.isEmpty())
        return a->text;
    return std::nullopt;
}

std::optional<QFont> chooseFont(QWidget* parent, const QString& title, const QFont& initial)
{
    DialogRequest r = request(DialogRequest::Kind::Font, title);
    r.font = initial;
    if (auto a = ask(r, parent))
        return a->font;
    return std::nullopt;
}

std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial)
{
    // With an empty title the Qt dialog uses its own.
    DialogRequest r = request(DialogRequest::Kind::Colour, QString());
    r.colour = initial;
    if (auto a = ask(r, parent))
        return a->colour;
    return std::nullopt;
}

std::optional<QString> inputText(QWidget* parent, const QString& prompt, const QString& title)
{
    DialogRequest r = request(DialogRequest::Kind::Text, title);
    r.prompt = prompt;
    if (auto a = ask(r, parent))
        return a->text;
    return std::nullopt;
}

std::shared_ptr<DialogResponder> setDialogResponder(std::shared_ptr<DialogResponder> responder)
{
    // A copy taken before the assignment, so the caller can put the old responder back later.
    auto previous = current();
    current() = responder ? std::move(responder) : std::make_shared<OnScreen>();
    return previous;
}

}  // namespace ui
