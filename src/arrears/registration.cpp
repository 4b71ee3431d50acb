/*
 * Connects the arrears code to the program: one function declares its table, the other ties two
 * window names to the callbacks opening them.
 */
#include "arrears/registration.h"

#include "arrears/arrear_entry.h"
#include "arrears/frm_increment.h"
#include "arrears/frm_new_arrier.h"
#include "arrears/schema.h"
#include "shell/openers.h"

namespace arrears {

void registerSchema()
{
    declareTables();
}

void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmIncrement"), [] { openIncrement(); });
    shell::registerWindow(QStringLiteral("frmNewArrier"), [] { openNewArrier(); });
}

}  // namespace arrears
