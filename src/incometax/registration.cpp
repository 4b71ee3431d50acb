#include "incometax/registration.h"

#include "incometax/schema.h"
#include "shell/openers.h"

namespace incometax {

void registerSchema()
{
    declareTables();
}

void registerWindows()
{
}

}  // namespace incometax
