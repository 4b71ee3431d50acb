#pragma once
// Answers the program's message boxes in the order a test expects them and
// fails the test on any box it did not expect.
#include "platform/ui/messages.h"

#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace test {

class ScriptedMessages : public ui::Responder {
public:
    struct Expected {
        QString text;  // the exact text, or a part of it when partial
        bool partial = false;
        ui::Answer answer = ui::Answer::Ok;
        QString title;  // checked when not empty
        std::optional<ui::Icon> icon;
    };

    // Installs itself as the program's responder until destroyed.
    static std::shared_ptr<ScriptedMessages> install();
    ~ScriptedMessages() override;

    // The next box must show exactly this text; it is answered with `answer`.
    ScriptedMessages& expect(const QString& text, ui::Answer answer = ui::Answer::Ok);
    ScriptedMessages& expect(Expected expected);
    // The next box's text must contain this part.
    ScriptedMessages& expectContaining(const QString& part, ui::Answer answer = ui::Answer::Ok);

    ui::Answer respond(const ui::Message& message) override;

    const std::vector<ui::Message>& shown() const { return shown_; }
    // True when every expected box has been shown.
    bool done() const { return expected_.empty(); }
    // Fails the test when expected boxes were not shown; clears them.
    void verify();

private:
    std::deque<Expected> expected_;
    std::vector<ui::Message> shown_;
    std::shared_ptr<ui::Responder> previous_;
};

}  // namespace test
