#pragma once
#include <QString>

class QLockFile;

namespace shell {

// The program's entry: single instance, date format, splash. Returns false
// when the program is to end at once.
bool Main();

// Shows the splash modeless (no start-up road uses it; Main shows it modal).
// A failure shows "Software Verification" with its reason and ends the program.
void ShowSplashScreen();

// Holds the lock of the single running copy at `lockPath` (or the user's
// runtime folder); false when another copy holds it.
bool acquireSingleInstance(const QString& lockPath = QString());
void releaseSingleInstance();

// Whether the short-date setting is the one the program requires; shows the
// message when it is not.
bool checkShortDateFormat();

}  // namespace shell
