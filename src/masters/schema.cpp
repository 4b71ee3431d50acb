#include "masters/schema.h"

#include "platform/db/schema.h"

namespace masters {

void declareTables() {}

}  // namespace masters
