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

bool paycodeWithinLogin(const QString& paycode, QLineEdit* box, RefusedPaycode refused)
{
    try {
        if (checkEmployeeWithinLogin(gcnPayroll(), paycode))
            return true;
    } catch (const std::exception& e) {
        showError(errorText(e));
        return false;
    }
    if (refused == RefusedPaycode::Cleared)
        box->clear();
    box->setFocus();
    return false;
}

}  // namespace shell
