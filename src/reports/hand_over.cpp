/*
 * Hands out references to the session's state, so what one report window writes there another can
 * read; an empty choice keeps the earlier report key.
 */
#include "reports/hand_over.h"

#include "shell/globals.h"
#include "shell/show_request.h"

namespace reports {

HandOver& handOver()
{
    return shell::sessionState<HandOver>();
}

ChosenReport& chosenReport()
{
    return shell::sessionState<ChosenReport>();
}

void takeReportChoice()
{
    const QString& choice = shell::requestedShow().choice;
    if (!choice.isEmpty())
        chosenReport().key = choice;
}

ChallanHandOver& challanHandOver()
{
    return shell::sessionState<ChallanHandOver>();
}

}  // namespace reports
