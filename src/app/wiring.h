#pragma once

namespace app {

// Every subsystem declares its tables and registers the windows it opens for
// the others. Called once by the program and by every test program.
void registerSubsystems();

}  // namespace app
