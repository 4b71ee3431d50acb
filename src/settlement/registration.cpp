#include "settlement/registration.h"

#include "settlement/frm_gratuity.h"
#include "settlement/schema.h"
#include "shell/openers.h"

namespace settlement {

void registerSchema()
{
    declareTables();
}

void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmGRATUITY"), [] { openGratuity(); });
}

}  // namespace settlement
