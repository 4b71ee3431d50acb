#pragma once
// Values the report selection leaves for the report it runs.
// Kept here, not in the shell, because no other subsystem reads them; the
// session's reset puts them back.
#include <QString>

namespace reports {

struct HandOver {
    // The address of the one company a report selection names, in three
    // 50-character lines for the report headings.
    QString gstrCompanyAddress1;
    QString gstrCompanyAddress2;
    QString gstrCompanyAddress3;
};

HandOver& handOver();

}  // namespace reports
