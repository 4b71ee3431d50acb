#pragma once
// A test of how a window or box sits on a laptop's screen runs in a program
// whose one screen is that laptop's: where the test program's own screen is
// another, the test runs again in a child program given that screen.
#include <QSize>

namespace test {

inline const QSize kLaptop(1366, 768);

// Runs the current test again in a program whose one screen is a laptop's,
// and fails it here as it fails there; false, running nothing, when this
// program's screen is the laptop's already.
bool ranOnALaptopScreen();

}  // namespace test
