#pragma once
// The report windows name each control as the window's code calls it.
#include "platform/ui/named.h"

namespace reports {

using ui::named;

}  // namespace reports
