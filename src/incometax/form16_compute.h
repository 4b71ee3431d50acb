#pragma once
// The whole worksheet worked out again from its input boxes: salary, the
// standard deduction, chapter VI-A, the tax on total income, the rebates,
// the surcharge and the tax payable, each line written through the sheet so
// its change rule runs before the next line is worked out.
#include "incometax/form16_rules.h"
#include "incometax/form16_sheet.h"
#include "platform/db/connection.h"

#include <vector>

namespace incometax {

// The slabs of one run, read once: the standard-deduction slabs and the
// income-tax slabs of the employee's status, each by ascending lower limit.
struct Form16Slabs {
    std::vector<StandardDeductionSlab> standard;
    std::vector<IncomeTaxSlab> tax;
};

// Reads both slab tables and the employee's sex and birth date (a paycode
// without an employee is taxed as a woman under 65, as any sex but "M"
// is). A slab without both limits holds no income and is left out. Throws
// db::Error.
Form16Slabs readForm16Slabs(db::Connection& conn, const QString& paycode, const QDate& periodEnd);

// Works the worksheet out from its inputs. When the donation limit moves the
// total income away from the income the tax was worked on, the lines from
// the tax on total income on are worked out once more on the new income.
void recalcForm16(Form16Sheet& sheet, const Form16Slabs& slabs);

}  // namespace incometax
