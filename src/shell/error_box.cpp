#include "shell/error_box.h"

#include "platform/db/connection.h"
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

}  // namespace shell
