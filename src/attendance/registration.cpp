#include "attendance/registration.h"

#include "attendance/schema.h"
#include "attendance/time_office_rules.h"

namespace attendance {

void registerSchema()
{
    declareTables();
}

void registerWindows()
{
    registerTimeOfficeLoaders();
}

}  // namespace attendance
