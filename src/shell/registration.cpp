#include "shell/registration.h"

#include "platform/db/schema.h"
#include "shell/schema.h"
#include "shell/user_rights.h"

namespace shell {

void registerSchema()
{
    db::Schema::instance().add(tblUserTable());
    declareTables();
}

void registerWindows() {}

}  // namespace shell
