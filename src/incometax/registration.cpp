/*
 * Connects this subsystem to the rest of the program: registerSchema adds its tables to the shared
 * schema, and registerWindows pairs each window name with the function that opens that window.
 */
#include "incometax/registration.h"

#include "incometax/frm_form16.h"
#include "incometax/frm_form16_deposits.h"
#include "incometax/schema.h"
#include "incometax/slab_windows.h"
#include "shell/openers.h"

namespace incometax {

void registerSchema()
{
    declareTables();
}

void registerWindows()
{
    // What is registered is a callable, so no dialog is built at this point.
    shell::registerWindow(QStringLiteral("frmProfTaxSlab"), [] { openProfTaxSlab(); });
    shell::registerWindow(QStringLiteral("frmTaxSlab"), [] { openTaxSlab(); });
    shell::registerWindow(QStringLiteral("frmTDSTaxSetup"), [] { openTDSTaxSetup(); });
    shell::registerWindow(QStringLiteral("frmSDeduction"), [] { openSDeduction(); });
    shell::registerWindow(QStringLiteral("frmSurcharge"), [] { openSurcharge(); });
    shell::registerWindow(QStringLiteral("frmForm16"), [] { openForm16(); });
    shell::registerWindow(QStringLiteral("frmForm16Final"), [] { openForm16Final(); });
    shell::registerWindow(QStringLiteral("frmForm16Deposits"), [] { openForm16Deposits(); });
}

}  // namespace incometax
