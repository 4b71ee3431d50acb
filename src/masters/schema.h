#pragma once

namespace masters {

// Declares the tables this subsystem owns in the program's schema.
void declareTables();

}  // namespace masters
