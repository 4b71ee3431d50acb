#pragma once
// The yearly leave credits: for each active employee and each accruing leave
// type, a carried type earns by days present and carries last year's balance
// up to its limit; a fixed type repeats last year's credit. The window's run
// and the yearly run by setup are the same computation with different
// parameters.
#include "platform/db/statement.h"

#include <QString>
#include <functional>
#include <vector>

namespace attendance {

// Makes the employee's ledger row of the year with every availed and
// credited day 0, when he has none; an accrual's row is marked accrued.
void makeLedgerRow(db::Connection& conn, const QString& paycode, int year, bool accrued);

// A carried type's credit: the days present over PRESENT (0 taken as 1)
// times LEAVE, rounded to whole days, plus the carry, at most the limit.
// No lower bound: an overdrawn year lowers the credit.
double carriedCredit(double daysPresent, double present, double leave, double limit, double carry);

struct AccrualRun {
    explicit AccrualRun(db::Fragment employees) : employees(std::move(employees)) {}

    int year = 0;          // the year credited
    int presenceYear = 0;  // the year whose days present are counted
    // Which active employees take part (a condition on tblEmployee); no
    // default, so that a run cannot forget the login's.
    db::Fragment employees;
    // Refuse the run when any ledger row of the year is marked accrued.
    bool refuseWhenDone = false;
};

enum class AccrualOutcome { Completed, AlreadyDone };

// One transaction: every employee's ledger row of the year is made (zeros)
// or kept, marked accrued, and given the credits of the accruing types;
// availed and encashed days are never touched. Raises db::Error.
AccrualOutcome accrueLeave(db::Connection& conn, const AccrualRun& run,
                           const std::function<void(int percent)>& progress = {});

// The window's run for year Y: days present of Y, employees within the
// login filters. The yearly run: days present of Y - 1, every active
// employee, refused once done.
AccrualRun openingAccrual(int year);
AccrualRun yearlyAccrual(int year);

}  // namespace attendance

namespace attendance {

// A leave type as the manual entry lists it: position i is the i-th type in
// field order.
struct CreditBox {
    QString field;
    QString description;  // trimmed, at most 19 characters
};
std::vector<CreditBox> creditBoxes(db::Connection& conn);

// The credits the boxes start from: the first ledger row of the range's
// `employees` (a condition on tblEmployee's columns: the login's) and year,
// 0 without one.
std::vector<double> startingCredits(db::Connection& conn, const QString& paycodeFrom, const QString& paycodeTo,
                                    int year, const std::vector<CreditBox>& boxes, const db::Fragment& employees);

// Writes credit i into the credited column of box i's field for every active
// employee of the range among `employees`, making missing rows with zeros
// first. Inactive employees are passed over. One transaction; returns the
// employees written. Raises db::Error.
int writeManualCredits(db::Connection& conn, const QString& paycodeFrom, const QString& paycodeTo, int year,
                       const std::vector<CreditBox>& boxes, const std::vector<double>& credits,
                       const db::Fragment& employees);

}  // namespace attendance
