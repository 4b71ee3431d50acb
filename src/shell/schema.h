#pragma once

namespace shell {

// Declares the tables this subsystem owns in the program's schema.
void declareTables();

}  // namespace shell
