#include "reports/hand_over.h"

#include "shell/globals.h"

namespace reports {

HandOver& handOver()
{
    static HandOver state;
    // Registered with the first use: nothing can be set before.
    static const bool resettable = [] {
        shell::registerStateReset([] { state = HandOver{}; });
        return true;
    }();
    Q_UNUSED(resettable);
    return state;
}

}  // namespace reports
