#pragma once

namespace interfaces {

// Declares this subsystem's tables in the program's schema.
void registerSchema();

// Registers the windows this subsystem opens for the others.
void registerWindows();

}  // namespace interfaces
