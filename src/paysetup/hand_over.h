#pragma once
// Values the pay setup windows leave for one another.
// Kept here, not in the shell, because no other subsystem reads them; the
// session's reset puts them back.
#include <QString>

namespace paysetup {

struct HandOver {
    QString gstrNormalisedFormula;  // what the last formula or gratuity check normalised
};

HandOver& handOver();

}  // namespace paysetup
