#pragma once
// Column shapes the pay tables share.
#include "platform/db/schema.h"

namespace paybook {

// Money and rates in rupees and paise.
db::Column money(const QString& name);

}  // namespace paybook
