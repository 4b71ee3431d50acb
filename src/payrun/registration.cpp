#include "payrun/registration.h"

#include "payrun/schema.h"

namespace payrun {

void registerSchema()
{
    declareTables();
}

void registerWindows() {}

}  // namespace payrun
