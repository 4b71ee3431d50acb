/*
 * Joins the subsystems into one program. Tables are declared for ten of them before a single
 * window is registered, so window registration can count on the whole schema being declared. A new
 * subsystem has to be added here, in both halves if it has tables and windows.
 */
#include "app/wiring.h"

#include "arrears/registration.h"
#include "attendance/registration.h"
#include "incometax/registration.h"
#include "interfaces/registration.h"
#include "legacyreports/registration.h"
#include "masters/registration.h"
#include "payrun/registration.h"
#include "paysetup/registration.h"
#include "reports/registration.h"
#include "settlement/registration.h"
#include "shell/registration.h"

namespace app {

void registerSubsystems()
{
    shell::registerSchema();
    masters::registerSchema();
    paysetup::registerSchema();
    attendance::registerSchema();
    payrun::registerSchema();
    reports::registerSchema();
    arrears::registerSchema();
    incometax::registerSchema();
    settlement::registerSchema();
    interfaces::registerSchema();
    shell::registerWindows();
    masters::registerWindows();
    paysetup::registerWindows();
    attendance::registerWindows();
    payrun::registerWindows();
    interfaces::registerWindows();
    reports::registerWindows();
    arrears::registerWindows();
    incometax::registerWindows();
    settlement::registerWindows();
    // The legacy reports take part in the second half alone: no schema call is made for them
    // above.
    legacyreports::registerWindows();
}

}  // namespace app
