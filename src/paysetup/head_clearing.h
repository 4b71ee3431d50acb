#pragma once
// Clearing of pay heads: the monthly rate of chosen earning or deduction heads
// set to zero for every employee of the login's pay book at once.
#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <QString>
#include <array>
#include <vector>

namespace paysetup {

enum class HeadKind { Earning, Deduction };

// The setup's names of the ten heads of the kind (empty where the setup has
// no name or no row).
std::array<QString, 10> headNames(db::Connection& conn, HeadKind kind);

// Sets VI_n (earnings) or VD_n (deductions) to 0 in the row of the login's
// pay book of every one of `employees` (a condition on tblEmployee's columns:
// the window hands it the login's) for each head n (1 to 10) given, all in
// one transaction. Throws db::Error (nothing written) or
// std::invalid_argument for a number that is no head.
void clearHeads(db::Connection& conn, HeadKind kind, const std::vector<int>& heads, const db::Fragment& employees);

}  // namespace paysetup
