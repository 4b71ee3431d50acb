#include "attendance/schema.h"

#include "platform/db/schema.h"

namespace attendance {

void declareTables() {}

}  // namespace attendance
