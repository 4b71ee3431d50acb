#pragma once
// Windows of later subsystems are opened by name: each subsystem registers the
// windows it has built, so the shell never depends on a later library.
#include <QString>
#include <QStringList>
#include <functional>

namespace shell {

using Opener = std::function<void()>;

// Whether what a window is asked to show now is built (the master browser
// shows the list the command chose; not every list is part of this version).
using Availability = std::function<bool()>;

void registerWindow(const QString& windowName, Opener opener, Availability available = {});
bool hasWindow(const QString& windowName);
// The names of every window (and command) registered, as registered.
QStringList registeredWindows();
// Opens the window; when no subsystem has built it, or not what it is asked
// to show, says so in one box naming the command's caption (the window's name
// when none is given) and returns false. Nothing else opens then.
bool openWindow(const QString& windowName, const QString& caption = QString());
QString notBuiltText(const QString& caption);

}  // namespace shell
