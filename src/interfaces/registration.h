#pragma once

namespace interfaces {

// Registers the windows this subsystem opens for the others.
void registerWindows();

}  // namespace interfaces
