/*
 * Gives the pay setup windows one shared HandOver, held as session state.
 */
#include "paysetup/hand_over.h"

#include "shell/globals.h"

namespace paysetup {

HandOver& handOver()
{
    return shell::sessionState<HandOver>();
}

}  // namespace paysetup
