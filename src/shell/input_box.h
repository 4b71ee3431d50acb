#pragma once
// The program's input box: a prompt, one line of text, OK and Cancel. Shown
// through the window host, so tests answer it like any modal window (its
// objectName is "InputBox").
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

class InputBox : public QDialog {
    Q_OBJECT
public:
    InputBox(const QString& prompt, const QString& title, const QString& defaultText = QString(),
             QWidget* parent = nullptr);

    QLabel* lblPrompt;
    QLineEdit* txtInput;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // The typed text after OK; nothing after Cancel (which the program reads
    // as an empty answer, as it always has).
    static std::optional<QString> ask(const QString& prompt, const QString& title, QWidget* parent = nullptr,
                                      const QString& defaultText = QString());
};

}  // namespace shell
