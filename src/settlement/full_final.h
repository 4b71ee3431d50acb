#pragma once
// The settlement of one leaver: APPLY's figures (the final month recomputed
// by the salary engine, gratuity, leave in cash, notice pay, pending loan and
// advance, net salary), their store on "&Ok", and the undo of a settlement.
#include "payrun/schema.h"
#include "settlement/leave_cash.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace settlement {

inline const QString kAlreadySettled = QStringLiteral("This employee already has a full and final settlement.");
inline const QString kNoPayResult =
    QStringLiteral("No pay result of the leaving month for this Paycode: capture the month first.");
inline const QString kLeaveDiffers = QStringLiteral("Leave for Incash differs from the leave chosen in the list.");
inline const QString kLeavingReason = QStringLiteral("FULL & FINAL ");
inline const QString kFiguresChanged =
    QStringLiteral("The settlement's figures have changed since APPLY: press APPLY again before Ok.");

struct SettlementRequest {
    QString paycode;
    QDate leavingDate;
    QDate payableMonth;  // any day of it
    double leaveDays = 0;
    double noticeDays = 0;
    bool previousMonth = false;  // add the previous month's net salary
};

struct SettlementFigures {
    double gratuityAmount = 0;  // whole rupees
    double gratuityYears = 0;   // whole when due, else to two decimals; 0 without gratuity
    double leaveInCash = 0;
    double noticePay = 0;
    double loan = 0, advance = 0;
    double netSalary = 0;
    bool operator==(const SettlementFigures&) const = default;
};

struct ApplyOutcome {
    // Why nothing was computed; the text to show, or empty to end silently.
    std::optional<QString> refusal;
    SettlementFigures figures;
    // An entitled employee without a date of joining: the name for the box.
    std::optional<QString> noDateOfJoining;
};

// APPLY: prices the leave on the leaving month's rates, then has the salary
// engine recompute the month once under the settlement variant with that
// leave, and works out the other figures. Stores nothing: the recomputed
// month is rolled back once its figures are read. Raises db::Error and
// payrun::SalaryFormulaError.
ApplyOutcome applySettlement(db::Connection& conn, const payrun::PayBook& book, const SettlementRequest& request);

// Net salary of a month row, as the register and the slip print it: earnings
// with the arrears, the leave and the bonus paid in the month, less the
// deductions (their PF and ESI among them). Nothing when the month has no
// row.
std::optional<double> monthNetSalary(db::Connection& conn, const payrun::PayBook& book, const QString& paycode,
                                     const QDate& month);

// What "&Ok" stores beside the computed figures.
struct SettlementEntry {
    SettlementRequest request;
    SettlementFigures figures;
    std::vector<LeaveDays> leaveSet;  // the days chosen per leave kind
    bool plus = false;                // notice pay paid (else deducted)
    double otherDeduction = 0;
    double conv = 0, med = 0;
    std::array<double, 10> earn{};
};

// "&Ok": the final month recomputed and stored as APPLY priced it (the pay
// runs of the book keep it so until the settlement is undone), the employee
// inactive, the gratuity, the leave folded into the year's encashment row
// (paid with the payable month) with its PF, the days booked, and the
// settlement row with the book. One transaction. Stores nothing and gives
// the text to show when the month can no longer be priced or its figures
// differ from the entry's (kFiguresChanged).
std::optional<QString> storeSettlement(db::Connection& conn, const payrun::PayBook& book, const SettlementEntry& entry);

// Gives back everything a stored settlement booked and deletes it: the
// employee active again, the gratuity row gone, the leave amount and days
// off the encashment row and the ledger, the row's PF, ESI and payment month
// as they were before, and the leaving month of the book it was made in
// (`book` for a settlement stored before the book was kept) priced again as
// the pay run prices it (no bonus paid with it). One transaction; raises
// db::Error and payrun::SalaryFormulaError after the rollback.
void undoSettlement(db::Connection& conn, const payrun::PayBook& book, const QString& paycode);
// The same in the pay book the program works in, where the settlement
// window settles.
void undoSettlement(db::Connection& conn, const QString& paycode);

// The leave balances of the leaving year for the list: encashable kinds,
// credited less taken and encashed. Nothing when there is no ledger row.
struct LeaveBalance {
    QString field, code;
    double balance = 0;
};
std::optional<std::vector<LeaveBalance>> leaveBalances(db::Connection& conn, const QString& paycode, int year);
// "L03 - EL  - 12.00".
QString balanceEntry(const LeaveBalance& b);

// The bonus wage base of a span of months: the basic paid in the months
// whose basic rate is within the bonus wage limit, and, when the setup asks
// for bonus on arrears, the basic arrears of the span.
double bonusBase(db::Connection& conn, const payrun::PayBook& book, const QString& paycode, const QDate& fromMonth,
                 const QDate& toMonth);

}  // namespace settlement
