/*
 * Gives money columns one shared shape, a decimal of 18, 2.
 */
#include "paybook/columns.h"

namespace paybook {

db::Column money(const QString& name)
{
    return db::decimal(name, 18, 2);
}

}  // namespace paybook
