#include "interfaces/interface_state.h"

namespace interfaces {

InterfaceState& interfaceState()
{
    static InterfaceState state;
    return state;
}

void resetInterfaceState()
{
    interfaceState() = InterfaceState{};
}

}  // namespace interfaces
