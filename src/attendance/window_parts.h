#pragma once
// What the attendance windows share when they build their controls.
#include "platform/ui/named.h"

namespace attendance {

using ui::named;

}  // namespace attendance
