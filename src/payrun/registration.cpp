/*
 * Connects the pay run to the rest of the program: one function declares its tables, the other
 * gives the shell an opener for each window name.
 */
#include "payrun/registration.h"

#include "payrun/frm_advance_adjust.h"
#include "payrun/frm_advance_entry.h"
#include "payrun/frm_capture.h"
#include "payrun/frm_piece_entry.h"
#include "payrun/schema.h"
#include "shell/openers.h"

namespace payrun {

void registerSchema()
{
    declareTables();
}

void registerWindows()
{
    // No window is created here; an opener runs only when its lambda is called.
    shell::registerWindow(QStringLiteral("frmCapture"), [] { openCapture(); });
    shell::registerWindow(QStringLiteral("frmAdvanceEntry"), [] { openAdvanceEntry(); });
    shell::registerWindow(QStringLiteral("frmAdvanceAdjust"), [] { openAdvanceAdjust(); });
    shell::registerWindow(QStringLiteral("frmPieceEntry"), [] { openPieceEntry(); });
}

}  // namespace payrun
