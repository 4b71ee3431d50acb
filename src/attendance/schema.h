#pragma once

namespace attendance {

// Declares the tables this subsystem owns in the program's schema.
void declareTables();

}  // namespace attendance
