#include "attendance/registration.h"

#include "attendance/schema.h"

namespace attendance {

void registerSchema() { declareTables(); }

void registerWindows() {}

}  // namespace attendance
