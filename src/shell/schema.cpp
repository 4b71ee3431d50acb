#include "shell/schema.h"

#include "platform/db/schema.h"

namespace shell {

void declareTables() {}

}  // namespace shell
