/*
 * Builds a prompt box in code and turns its outcome into an optional text. ask() creates the box
 * on the heap, runs it through ui::showModal, reads the field only after acceptance and then hands
 * the box to Qt for deletion. The two buttons do no more than end the dialog with accept or
 * reject.
 */
#include "shell/input_box.h"

#include "platform/ui/window_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

InputBox::InputBox(const QString& prompt, const QString& title, const QString& defaultText, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("InputBox");
    setWindowTitle(title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    lblPrompt = new QLabel(prompt, this);
    lblPrompt->setObjectName("lblPrompt");
    lblPrompt->setWordWrap(true);
    txtInput = new QLineEdit(defaultText, this);
    txtInput->setObjectName("txtInput");
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    // Enter in the text field presses the default button, so it answers like a click on OK.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(lblPrompt, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(txtInput);
    setMinimumWidth(360);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<QString> InputBox::ask(const QString& prompt, const QString& title, QWidget* parent,
                                     const QString& defaultText)
{
    // The pointer turns null if the box is destroyed while it is shown, for instance along with
    // its parent; the answer then stays empty and the dead box is not touched.
    QPointer<InputBox> box = new InputBox(prompt, title, defaultText, parent);
    const int result = ui::showModal(box);
    std::optional<QString> answer;
    if (box) {
        // OK on an empty field gives a present but empty text, which a caller can tell apart from
        // the missing value after Cancel.
        if (result == QDialog::Accepted)
            answer = box->txtInput->text();
        box->deleteLater();
    }
    return answer;
}

}  // namespace shell
