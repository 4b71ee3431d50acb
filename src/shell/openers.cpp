/*
 * Maps window names to the functions that open them, ignoring case. Subsystems fill the map
 * through registerWindow, and openWindow looks a name up, asks whether it is available and runs
 * its opener.
 */
#include "shell/openers.h"

#include "platform/ui/messages.h"

#include <map>

namespace shell {
namespace {
struct Entry {
    QString name;
    Opener opener;
    Availability available;
};
std::map<QString, Entry>& openers()
{
    static std::map<QString, Entry> m;
    return m;
}
}  // namespace

void registerWindow(const QString& windowName, Opener opener, Availability available)
{
    // Registering a name again, in any case, replaces the earlier entry; the spelling given is
    // kept for registeredWindows.
    openers()[windowName.toLower()] = Entry{windowName, std::move(opener), std::move(available)};
}

bool hasWindow(const QString& windowName)
{
    return openers().count(windowName.toLower()) > 0;
}

QStringList registeredWindows()
{
    QStringList names;
    for (const auto& [key, entry] : openers())
        names << entry.name;
    return names;
}

QString notBuiltText(const QString& caption)
{
    return QStringLiteral("%1 is not part of this version of the program yet.").arg(caption);
}

bool openWindow(const QString& windowName, const QString& caption)
{
    const auto it = openers().find(windowName.toLower());
    // An entry without an availability function counts as available; the test also avoids calling
    // an empty std::function, which would throw.
    if (it == openers().end() || (it->second.available && !it->second.available())) {
        ui::msgBox(notBuiltText(caption.isEmpty() ? windowName : caption), ui::Buttons::Ok, ui::Icon::Information,
                   ui::kPayrollTitle);
        return false;
    }
    it->second.opener();
    return true;
}

}  // namespace shell
