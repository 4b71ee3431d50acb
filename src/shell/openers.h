#pragma once
// Windows of later subsystems are opened by name: each subsystem registers the
// windows it has built, so the shell never depends on a later library.
#include <QString>
#include <functional>

namespace shell {

using Opener = std::function<void()>;

void registerWindow(const QString& windowName, Opener opener);
bool hasWindow(const QString& windowName);
// Opens the window; when no subsystem has built it yet, says so in one box
// and returns false.
bool openWindow(const QString& windowName);
QString notBuiltText(const QString& windowName);

}  // namespace shell
