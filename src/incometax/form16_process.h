#pragma once
// "Process Query" of the two worksheets: the accepted worksheet of the
// employee and year when there is one, else a new one, projected from the
// pay master (proposed) or summed from the year's pay results (final), and
// then worked out in full.
#include "incometax/form16_sheet.h"
#include "payrun/salary.h"
#include "payrun/schema.h"
#include "platform/db/connection.h"

#include <functional>

namespace incometax {

// The company's address shows on two lines of this many characters.
inline constexpr int kAddressLineChars = 45;

enum class ProcessOutcome {
    Stored,         // an accepted worksheet is shown
    Built,          // a new worksheet was worked out
    UnknownPaycode  // the paycode has no pay master row in the book
};

// The salary of the period as the worksheet's split shows it.
struct SalaryTotals {
    double basic = 0;  // the basic rate once a month (proposed) or the basic paid
    double hraReceived = 0;
    double conveyance = 0;
    double others = 0;  // DA, medical in the salary, earning heads (and overtime and arrears paid)
    double pf = 0;      // PF with VPF
    double profTax = 0;
    double taxDeducted = 0;
    int months = 0;
};

// The month's pay of the projection: the salary engine on the pay master's
// rates for a month paid in full, with no attendance, overtime, instalments,
// arrears or bonus, PF as the structure reports price it.
payrun::SalaryVariant projectionVariant(const QDate& month);

// Every month from the first day of `from`'s month to `to`'s month priced by
// the salary engine and added up. Formula faults go to `fault` and price
// their head at 0.
SalaryTotals projectSalary(const payrun::MonthRow& master, const payrun::SalarySetup& setup,
                           const payrun::FormulaBook& formulas, const std::vector<payrun::TaxSlab>& profTaxSlabs,
                           const QDate& from, const QDate& to,
                           const std::function<void(const payrun::SalaryFormulaError&)>& fault = {});

// The pay results of the book from `from`'s month to `to`'s month summed.
SalaryTotals sumPayResults(db::Connection& conn, const payrun::PayBook& book, const QString& paycode, const QDate& from,
                           const QDate& to);

// Fills the sheet for its paycode and period from the database; writes
// nothing. Formula faults of the projection are handed to `fault` once
// each. Throws db::Error.
ProcessOutcome processForm16(db::Connection& conn, Form16Sheet& sheet, const payrun::PayBook& book,
                             const std::function<void(const payrun::SalaryFormulaError&)>& fault = {});

// Works the sheet out in full on the slabs of its employee (one read of each
// slab table). Throws db::Error.
void recalculateForm16(db::Connection& conn, Form16Sheet& sheet);

}  // namespace incometax
