#include "paysetup/schema.h"

#include "platform/db/schema.h"

namespace paysetup {

void declareTables() {}

}  // namespace paysetup
