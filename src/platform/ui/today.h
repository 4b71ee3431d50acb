#pragma once
// The day a window takes for today: the calendar's, unless a test fixes it.
#include <QDate>
#include <functional>
#include <utility>

namespace ui {

class Today {
public:
    QDate operator()() const { return fixed_ ? fixed_() : QDate::currentDate(); }
    // An empty function gives the calendar's day back.
    void set(std::function<QDate()> fixed) { fixed_ = std::move(fixed); }

private:
    std::function<QDate()> fixed_;
};

}  // namespace ui
