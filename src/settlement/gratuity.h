#pragma once
// Gratuity: the years of service from the date of joining, and the company's
// gratuity formula priced on the employee's rates with the whole years in
// place of " YEAR ". One rule for the gratuity run of every employee and for
// the settlement of a leaver.
#include "paybook/heads.h"
#include "payrun/schema.h"
#include "paysetup/formula_engine.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>

namespace settlement {

struct GratuitySetup {
    QString formula;                 // GRADUTY_FORMULA, the text itself
    std::optional<double> minYears;  // GRADUTY_YRLIMIT; none: no gratuity
};

GratuitySetup readGratuitySetup(db::Connection& conn);

// (days from the date of joining to the end date + 1) / 365, to two decimals.
double serviceYears(const QDate& joined, const QDate& end);

// The formula with every " YEAR " (in capitals) replaced by the whole years
// as "07.00". A token at the very start or end of the stored text counts.
QString gratuityFormulaText(const QString& formula, double wholeYears);

inline const QString kNoDateOfJoining =
    QStringLiteral("Date of Joining not feeded in Employee Maser, Cannot Process Gratuity of :");

struct GratuityFigures {
    bool due = false;   // the minimum was met: the amount is the formula's
    double years = 0;   // whole years when due, else to two decimals
    double amount = 0;  // whole rupees
};

// Prices gratuities, each formula text prepared once per distinct number of
// years.
class GratuityCalculator {
public:
    GratuityCalculator(GratuitySetup setup, paysetup::FormulaSource& source);
    // Raises payrun::SalaryFormulaError naming the paycode when the formula
    // cannot be computed.
    GratuityFigures compute(const QDate& joined, const QDate& end, const paysetup::PayValues& values,
                            const QString& paycode);
    const GratuitySetup& setup() const { return setup_; }

private:
    GratuitySetup setup_;
    paysetup::FormulaSource& source_;
    std::map<int, paysetup::PreparedFormula> prepared_;
    std::map<qint64, double> years_;  // by days of service
};

// The values the gratuity formula sees: the rates of a pay master or month
// row (basic, DA, HRA, conveyance, medical, overtime rate, earnings and
// deductions); every other token is 0.
template <typename R>
paysetup::PayValues gratuityValues(const R& row)
{
    paysetup::PayValues v;
    v.basic = row.number("VBASIC");
    v.da = row.number("VDA_RATE");
    v.hra = row.number("VHRA_RATE");
    v.conv = row.number("VCONV_RATE");
    v.med = row.number("VMED_RATE");
    v.otRate = row.number("VOT_RATE");
    for (int k = 1; k <= 10; ++k) {
        v.earn[k - 1] = row.number(paybook::earningHead(k).rate);
        v.deduct[k - 1] = row.number(paybook::deductionHead(k).rate);
    }
    return v;
}

// The gratuity of every employee of the book's pay master with an employee
// row among `employees` (a condition on tblEmployee's columns: the window
// hands it the login's), active or not, as on a date: entitled employees who
// meet the minimum get their row of PAY_GRATUITY written (whole years, the
// as-on date); the others keep what they had. One transaction. Returns the
// employees read. Raises db::Error and payrun::SalaryFormulaError, having
// rolled back.
int runGratuity(db::Connection& conn, const payrun::PayBook& book, const QDate& asOn, const db::Fragment& employees);

}  // namespace settlement
