#include "reports/hand_over.h"

#include "shell/globals.h"

namespace reports {

HandOver& handOver()
{
    return shell::sessionState<HandOver>();
}

}  // namespace reports
