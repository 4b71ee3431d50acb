#pragma once

namespace incometax {

// Declares the tables this subsystem owns.
void registerSchema();
// Registers the windows this subsystem opens for the others.
void registerWindows();

}  // namespace incometax
