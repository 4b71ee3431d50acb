#pragma once
// The older report window's place in the program: registered with the
// openers under its own name, opened by no menu of its own.

namespace legacyreports {

void registerWindows();

}  // namespace legacyreports
