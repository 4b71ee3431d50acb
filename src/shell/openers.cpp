#include "shell/openers.h"

#include "platform/ui/messages.h"

#include <map>

namespace shell {
namespace {
std::map<QString, Opener>& openers()
{
    static std::map<QString, Opener> m;
    return m;
}
}  // namespace

void registerWindow(const QString& windowName, Opener opener)
{
    openers()[windowName.toLower()] = std::move(opener);
}

bool hasWindow(const QString& windowName)
{
    return openers().count(windowName.toLower()) > 0;
}

QString notBuiltText(const QString& windowName)
{
    return QStringLiteral("The window %1 is not part of this version of the program yet.").arg(windowName);
}

bool openWindow(const QString& windowName)
{
    auto it = openers().find(windowName.toLower());
    if (it == openers().end()) {
        ui::msgBox(notBuiltText(windowName), ui::Buttons::Ok, ui::Icon::Information, ui::kPayrollTitle);
        return false;
    }
    it->second();
    return true;
}

}  // namespace shell
