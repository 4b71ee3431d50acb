#include "attendance/registration.h"

#include "attendance/schema.h"
#include "attendance/time_office_rules.h"
#include "payrun/attendance_import.h"

namespace attendance {

void registerSchema()
{
    declareTables();
}

void registerWindows()
{
    registerTimeOfficeLoaders();
    payrun::registerPayRunImport();
}

}  // namespace attendance
