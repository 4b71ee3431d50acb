#pragma once

namespace reports {

// Declares the tables this subsystem owns.
void registerSchema();
// Registers the windows this subsystem opens for the others and the report
// families it serves.
void registerWindows();

}  // namespace reports
