#pragma once
// Values the employee window leaves for the processing that follows it.
// Kept here, not in the shell, because no other subsystem reads them; the
// session's reset puts them back.
#include <QString>

namespace masters {

struct HandOver {
    // The first day the employee's attendance is processed from, left by the
    // employee window's save.
    QString gstrProcessDateFrom;
};

HandOver& handOver();

}  // namespace masters
