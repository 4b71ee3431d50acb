/*
 * Holds a queue of expected message boxes and answers each box the program raises from the front
 * of it, reporting differences as GoogleTest failures that do not stop the test. install()
 * registers the object as responder, the expect calls fill the queue, respond() uses up one entry
 * per box, and verify() reports what is left.
 */
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

namespace test {

std::shared_ptr<ScriptedMessages> ScriptedMessages::install()
{
    auto self = std::make_shared<ScriptedMessages>();
    self->previous_ = ui::setResponder(self);
    return self;
}

ScriptedMessages::~ScriptedMessages() = default;

ScriptedMessages& ScriptedMessages::expect(const QString& text, ui::Answer answer)
{
    return expect(Expected{text, false, answer, {}, {}});
}

ScriptedMessages& ScriptedMessages::expect(Expected expected)
{
    expected_.push_back(std::move(expected));
    return *this;
}

ScriptedMessages& ScriptedMessages::expectContaining(const QString& part, ui::Answer answer)
{
    return expect(Expected{part, true, answer, {}, {}});
}

ui::Answer ScriptedMessages::respond(const ui::Message& message)
{
    shown_.push_back(message);
    if (expected_.empty()) {
        ADD_FAILURE() << "Unexpected message box: \"" << message.text.toStdString() << "\" (title \""
                      << message.title.toStdString() << "\")";
        // The program still needs an answer to go on: No where the box offers it, so that nothing
        // is agreed to by accident, and Ok for other button sets.
        return message.buttons == ui::Buttons::YesNo || message.buttons == ui::Buttons::YesNoCancel ? ui::Answer::No
                                                                                                    : ui::Answer::Ok;
    }
    // The entry is used up before it is checked, so a wrong box costs one failure and the queue
    // stays in step: with A and B expected, showing X and then B fails only once.
    Expected e = expected_.front();
    expected_.pop_front();
    const bool matches = e.partial ? message.text.contains(e.text) : message.text == e.text;
    EXPECT_TRUE(matches) << "Message box shows \"" << message.text.toStdString() << "\" where the test expected "
                         << (e.partial ? "a text containing \"" : "\"") << e.text.toStdString() << "\"";
    if (!e.title.isEmpty()) {
        EXPECT_EQ(message.title.toStdString(), e.title.toStdString())
            << "title of \"" << message.text.toStdString() << "\"";
    }
    if (e.icon) {
        EXPECT_EQ(int(message.icon), int(*e.icon)) << "icon of \"" << message.text.toStdString() << "\"";
    }
    return e.answer;
}

void ScriptedMessages::verify()
{
    for (const auto& e : expected_)
        ADD_FAILURE() << "Expected message box never shown: \"" << e.text.toStdString() << "\"";
    expected_.clear();
}

}  // namespace test
