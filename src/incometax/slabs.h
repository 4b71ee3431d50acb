#pragma once
// The Form 16 setup tables as their edit windows keep them: professional-tax,
// standard-deduction and income-tax slabs, the surcharge and cess bands, and
// the row of constants. Checks come first, each save is one transaction.
#include "platform/db/connection.h"
#include "platform/ui/binding.h"
#include "platform/ui/messages.h"

#include <optional>

namespace incometax {

struct SlabRefusal {
    QString text;
    ui::Icon icon = ui::Icon::None;
    QString focus;  // the control to focus, if any
};

// ---- Professional-tax and standard-deduction slabs (numbered rows) --------

const ui::Binding& professionalTaxBinding();
const ui::Binding& standardDeductionBinding();
// The highest id_no plus one; 1 for the first row.
int nextSlabNumber(db::Connection& conn, const QString& table);
// Inserts the row numbered `idNo` or updates it. Throws db::Error.
void saveNumberedSlab(db::Connection& conn, const ui::Binding& binding, const ui::Entry& entry, bool isNew, int idNo);

// ---- Income-tax slabs ------------------------------------------------------

const ui::Binding& taxSlabBinding();
// A code of one to three digits as it is stored: "5" → "005". Empty stays empty.
QString taxSlabCode(const QString& typed);
// "M", "F" or "S"; empty for none.
using EmployeeStatus = QString;
// The lower limit a new slab of the status starts from: "000000" for the
// status's first slab, else its highest upper limit plus one in the box's form.
QString proposedLowerLimit(db::Connection& conn, const EmployeeStatus& status);
// Save's checks in order. `isNew`: the code, the code's use and the range
// are tested; a changed slab is only asked for its status.
std::optional<SlabRefusal> checkTaxSlab(db::Connection& conn, const ui::Entry& entry, const EmployeeStatus& status,
                                        bool isNew);
// Inserts (isNew) or updates the slab of `key`. Throws db::Error.
void saveTaxSlab(db::Connection& conn, const ui::Entry& entry, const EmployeeStatus& status, bool isNew,
                 const QString& key);

const QString kEnterCode = QStringLiteral("Enter Code");
const QString kSelectStatus = QStringLiteral("Please select Employee status");
const QString kCodeExists = QStringLiteral("Code already exit Please chage code");
const QString kLowerLimitInRange = QStringLiteral("Your Lower Limit with in privus range please change");
const QString kNoEmployeeType = QStringLiteral("Your modify component have not Employee type");

// ---- Surcharge and cess bands ----------------------------------------------

struct TdsBand {
    QString code;
    double serviceTax = 0;
    double surcharge = 0;
    double educationTax = 0;
    QString chargeOn;  // "T", "R" or empty
    double lowerTaxAmt = 0;
    double upperTaxAmt = 0;
    // The ceiling of the chapter VI-A deductions; none when not given.
    std::optional<double> maxDeductable;
    QString employeeType;  // "M", "F", "S" or empty
};

std::optional<TdsBand> loadTdsBand(db::Connection& conn, const QString& code);
// Save's checks: a mode chosen, a new band's code unused, and no band of the
// other mode for the employee type (the band being changed aside).
std::optional<SlabRefusal> checkTdsBand(db::Connection& conn, const TdsBand& band, bool isNew);
void saveTdsBand(db::Connection& conn, const TdsBand& band, bool isNew);

const QString kSelectChargeMode = QStringLiteral("Please select On Tax Amt or On Tax Range");
QString chargeOnTakenText(const QString& mode);  // the mode the type already has

// ---- Form 16 constants -----------------------------------------------------

struct Form16Setup {
    bool stored = false;  // row 1 exists
    double amount = 0;
    double percent16 = 0;
    double surcharge = 0;
    double qualifyRate = 0;
    double womenTaxDeduction = 0;
};

Form16Setup loadForm16Setup(db::Connection& conn);
// Writes row 1 (inserting it the first time).
void saveForm16Setup(db::Connection& conn, const Form16Setup& setup);

}  // namespace incometax
