#pragma once
// Answers the program's file, font, colour and text dialogs in the order a
// test expects them, and fails the test on a dialog it did not expect.
#include "platform/ui/dialogs.h"

#include <gtest/gtest.h>
#include <deque>
#include <memory>
#include <optional>

namespace test {

class ScriptedDialogs : public ui::DialogResponder {
public:
    using Kind = ui::DialogRequest::Kind;

    static std::shared_ptr<ScriptedDialogs> install()
    {
        auto d = std::make_shared<ScriptedDialogs>();
        d->previous_ = ui::setDialogResponder(d);
        return d;
    }
    ~ScriptedDialogs() override = default;
    void uninstall() { ui::setDialogResponder(previous_); }

    // The next dialog must be of this kind; nullopt answers it with Cancel.
    ScriptedDialogs& expect(Kind kind, std::optional<ui::DialogAnswer> answer)
    {
        expected_.push_back({kind, std::move(answer)});
        return *this;
    }
    ScriptedDialogs& file(Kind kind, const QString& name)
    {
        ui::DialogAnswer a;
        a.text = name;
        return expect(kind, a);
    }
    ScriptedDialogs& text(const QString& typed)
    {
        ui::DialogAnswer a;
        a.text = typed;
        return expect(Kind::Text, a);
    }

    std::optional<ui::DialogAnswer> respond(const ui::DialogRequest& request, QWidget*) override
    {
        asked.push_back(request);
        if (expected_.empty()) {
            ADD_FAILURE() << "unexpected dialog titled " << request.title.toStdString();
            return std::nullopt;
        }
        auto [kind, answer] = expected_.front();
        expected_.pop_front();
        EXPECT_EQ(int(kind), int(request.kind)) << request.title.toStdString();
        return answer;
    }

    void verify()
    {
        EXPECT_TRUE(expected_.empty()) << expected_.size() << " expected dialogs were not shown";
        expected_.clear();
    }

    std::vector<ui::DialogRequest> asked;

private:
    std::deque<std::pair<Kind, std::optional<ui::DialogAnswer>>> expected_;
    std::shared_ptr<ui::DialogResponder> previous_;
};

}  // namespace test
