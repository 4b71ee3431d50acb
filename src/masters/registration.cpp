#include "masters/registration.h"

#include "masters/schema.h"

namespace masters {

void registerSchema() { declareTables(); }

void registerWindows() {}

}  // namespace masters
