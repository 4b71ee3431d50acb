#pragma once

namespace shell {

// Declares the tables the shell owns.
void registerSchema();
// Registers the windows the shell opens for other subsystems.
void registerWindows();

}  // namespace shell
