#include "shell/error_box.h"

#include "platform/db/connection.h"
#include "platform/db/waiting.h"
#include "platform/ui/messages.h"

namespace shell {

QString errorText(const std::exception& e)
{
    if (const auto* dbError = dynamic_cast<const db::Error*>(&e))
        return dbError->text();
    return QString::fromUtf8(e.what());
}

void showError(const QString& text)
{
    ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
}

bool lookedUp(const std::function<void()>& lookup)
{
    try {
        lookup();
        return true;
    } catch (const std::exception& e) {
        showError(errorText(e));
        return false;
    }
}

QString failureText(const std::exception& e, const std::function<QString(const QString& reason)>& frame)
{
    if (const auto* dbError = dynamic_cast<const db::Error*>(&e); dbError && db::inProgramWords(*dbError))
        return dbError->text();
    return frame(errorText(e));
}

void undoneBox(const QString& work, const std::exception& e)
{
    ui::msgBox(failureText(e, [&work](const QString& reason) { return ui::undoneText(work, reason); }), ui::Buttons::Ok,
               ui::Icon::Critical, ui::kPayrollTitle);
}

}  // namespace shell
