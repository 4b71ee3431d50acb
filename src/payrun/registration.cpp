#include "payrun/registration.h"

#include "payrun/frm_capture.h"
#include "payrun/schema.h"
#include "shell/openers.h"

namespace payrun {

void registerSchema()
{
    declareTables();
}

void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmCapture"), [] { openCapture(); });
}

}  // namespace payrun
