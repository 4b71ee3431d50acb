#pragma once
// Ending the program from anywhere: any window may decide that the run is over
// (a refused start, a failed connection, the quit question). The caller
// returns right after asking; tests replace the handler to observe it.
#include <functional>

namespace shell {

void endProgram(int exitCode = 0);
bool programEnding();
// Replaces what endProgram does; returns the previous handler. nullptr
// restores the real one (close the connections and every window, leave the
// event loop).
using EndHandler = std::function<void(int)>;
EndHandler setEndHandler(EndHandler handler);
void resetProgramEnding();

// Held by main() after the application object: however main() returns, the
// program's connections close before the application object (and the SQL
// driver layer with it) goes.
class ProgramScope {
public:
    ProgramScope() = default;
    ~ProgramScope();
    ProgramScope(const ProgramScope&) = delete;
    ProgramScope& operator=(const ProgramScope&) = delete;
};

}  // namespace shell
