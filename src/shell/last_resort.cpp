#include "shell/last_resort.h"

#include "platform/db/connection.h"
#include "shell/error_box.h"

#include <exception>

namespace shell {
namespace {

void reportUncaught(const QString& text)
{
    // Whatever was busy when it failed is not busy any more.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    showError(text);
}

}  // namespace

bool runGuarded(const std::function<bool()>& delivery)
{
    // Each delivery is work of its own: an event that arrives while a run
    // repaints cannot join the run's transaction.
    const db::OwnerScope owner;
    try {
        return delivery();
    } catch (const std::exception& e) {
        reportUncaught(errorText(e));
    } catch (...) {
        reportUncaught(QStringLiteral("An unexpected error stopped the command."));
    }
    return false;
}

bool PayrollApplication::notify(QObject* receiver, QEvent* event)
{
    return runGuarded([&] { return QApplication::notify(receiver, event); });
}

}  // namespace shell
