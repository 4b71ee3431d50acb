#pragma once
// Ending the program from anywhere: any window may decide that the run is over
// (a refused start, a failed connection, the quit question). The caller
// returns right after asking; tests replace the handler to observe it.
#include <functional>

namespace shell {

void endProgram(int exitCode = 0);
bool programEnding();
// Replaces what endProgram does; returns the previous handler. nullptr
// restores the real one (close every window, leave the event loop).
using EndHandler = std::function<void(int)>;
EndHandler setEndHandler(EndHandler handler);
void resetProgramEnding();

}  // namespace shell
