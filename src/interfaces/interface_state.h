#pragma once
// What the payroll interface's windows hand each other.
#include <QString>

namespace interfaces {

struct InterfaceState {
    // The link file the operator confirmed at Next, read by the field links.
    QString gstrLinkFile;
};

InterfaceState& interfaceState();
void resetInterfaceState();

}  // namespace interfaces
