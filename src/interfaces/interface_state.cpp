/*
 * Fetches the interface's shared state from the shell's session store and resets it to defaults.
 */
#include "interfaces/interface_state.h"

#include "shell/globals.h"

namespace interfaces {

InterfaceState& interfaceState()
{
    return shell::sessionState<InterfaceState>();
}

void resetInterfaceState()
{
    interfaceState() = InterfaceState{};
}

}  // namespace interfaces
