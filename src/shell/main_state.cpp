/*
 * Holds one MainWindowState for the program's life; a reset overwrites it in place, so references
 * stay valid.
 */
#include "shell/main_state.h"

namespace shell {

MainWindowState& mainState()
{
    static MainWindowState state;
    return state;
}

void resetMainState()
{
    mainState() = MainWindowState{};
}

}  // namespace shell
