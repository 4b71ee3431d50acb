#pragma once
// The file, font, colour and text-input dialogs go through here, so that a
// test can answer them in order as it answers the message boxes.
#include <QColor>
#include <QFont>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace ui {

struct DialogRequest {
    enum class Kind { OpenFile, SaveFile, Font, Colour, Text };
    Kind kind = Kind::OpenFile;
    QString title;
    QString filter;  // file dialogs: "Name (*.EXT);;All Files (*.*)"
    QString prompt;  // text input
    QFont font;      // the font the font dialog starts with
    QColor colour;   // the colour the colour dialog starts with
};

// The answer; nullopt when the operator cancelled.
struct DialogAnswer {
    QString text;  // file name or typed text
    QFont font;
    QColor colour;
};

class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    virtual std::optional<DialogAnswer> respond(const DialogRequest& request, QWidget* parent) = 0;
};

// Each gives nullopt on cancel.
std::optional<QString> openFileName(QWidget* parent, const QString& title, const QString& filter);
std::optional<QString> saveFileName(QWidget* parent, const QString& title, const QString& filter);
std::optional<QFont> chooseFont(QWidget* parent, const QString& title, const QFont& initial);
std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial);
std::optional<QString> inputText(QWidget* parent, const QString& prompt, const QString& title);

// Replaces the responder; nullptr restores the on-screen dialogs. Returns the
// previous one.
std::shared_ptr<DialogResponder> setDialogResponder(std::shared_ptr<DialogResponder> responder);

}  // namespace ui
