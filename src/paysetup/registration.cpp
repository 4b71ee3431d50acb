#include "paysetup/registration.h"

#include "paysetup/schema.h"

namespace paysetup {

void registerSchema() { declareTables(); }

void registerWindows() {}

}  // namespace paysetup
