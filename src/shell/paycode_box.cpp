#include "shell/paycode_box.h"

#include "platform/ui/typing.h"
#include "shell/error_box.h"
#include "shell/globals.h"
#include "shell/login_filters.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>

namespace shell {

namespace {

EmployeeSearchWiring& searchWiring()
{
    static EmployeeSearchWiring wiring;
    return wiring;
}

}  // namespace

void registerEmployeeSearch(EmployeeSearchWiring wiring)
{
    searchWiring() = std::move(wiring);
}

PaycodeBox::PaycodeBox(QLineEdit* box, int searchCaller, std::function<void(QWidget*)> leaving)
    : QObject(box), box_(box), leaving_(std::move(leaving))
{
    box->setMaxLength(10);
    box->installEventFilter(this);
    // The search's keys are seen before ours: F2 never reaches this filter.
    if (const auto& wire = searchWiring())
        wire(box, searchCaller);
    ui::setTyping(box, 0, ui::Typing::UpperCase);
}

bool PaycodeBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_ && event->type() == QEvent::FocusOut && leaving_) {
        leaving_(QApplication::focusWidget());
    }
    return QObject::eventFilter(watched, event);
}

bool paycodeWithinLogin(QLineEdit* box, RefusedPaycode refused)
{
    return paycodeWithinLogin(box->text(), box, refused);
}

namespace {

// Runs a check of the login that shows its own refusal; a failed check is
// shown and refuses too. A refusal leaves the box as `refused` says, with
// the focus.
bool withinLogin(const std::function<bool()>& check, QLineEdit* box, RefusedPaycode refused)
{
    bool within = false;
    if (!lookedUp([&] { within = check(); }))
        return false;
    if (within)
        return true;
    if (refused == RefusedPaycode::Cleared)
        box->clear();
    box->setFocus();
    return false;
}

}  // namespace

bool paycodeWithinLogin(const QString& paycode, QLineEdit* box, RefusedPaycode refused)
{
    if (refused == RefusedPaycode::Quiet)
        return paycode.trimmed().isEmpty() || employeeWithinLogin(gcnPayroll(), paycode);
    return withinLogin([&] { return checkEmployeeWithinLogin(gcnPayroll(), paycode); }, box, refused);
}

bool paycodeRangeWithinLogin(QLineEdit* from, QLineEdit* to, RefusedPaycode refused)
{
    return withinLogin([&] { return checkRangeWithinLogin(gcnPayroll(), from->text(), to->text()); }, from, refused);
}

}  // namespace shell
