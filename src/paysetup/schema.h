#pragma once

namespace paysetup {

// Declares the tables this subsystem owns in the program's schema.
void declareTables();

}  // namespace paysetup
