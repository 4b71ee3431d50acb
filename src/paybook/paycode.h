#pragma once
// Paycodes match without regard to case and surrounding blanks: the key
// under which a run or a report keeps what it read for one employee.
#include <QString>

namespace paybook {

inline QString paycodeKey(const QString& paycode)
{
    return paycode.trimmed().toUpper();
}

}  // namespace paybook
