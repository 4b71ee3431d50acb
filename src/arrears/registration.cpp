#include "arrears/registration.h"

#include "arrears/frm_increment.h"
#include "shell/openers.h"

namespace arrears {

void registerSchema() {}

void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmIncrement"), [] { openIncrement(); });
}

}  // namespace arrears
