#pragma once
// The tables the payroll setup subsystem owns: the setup row, the pay master
// of each pay book and the pay formulas.
#include "platform/db/schema.h"

#include <QString>

namespace paysetup {

// The PF wage limit of a new database's setup row. The built-in login removes
// setup rows whose limit is zero, so the starting row carries a real one.
inline constexpr double kDefaultPfLimit = 15000.0;

db::Table paySetupTable();
// The pay master of the first book ("pay_master") or its second-book twin
// ("pay_masterd"): the same columns under another name.
db::Table payMasterTable(const QString& name = QStringLiteral("pay_master"));
db::Table payFormulaTable();
// The increments (the pay master's layout holding deltas) and the grades
// whose weekly offs are not paid.
db::Table incrementTable();
db::Table woLessGradeTable();

// Declares the tables this subsystem owns in the program's schema.
void declareTables();

}  // namespace paysetup
