#pragma once
// The leave encashment of one employee and leave year: the checks of the
// year step, the undo of an earlier encashment of the year, and OK's store.
#include "payrun/schema.h"
#include "settlement/leave_cash.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace settlement {

inline const QString kFullFinalMade = QStringLiteral("This Paycode full and final already made,Please verify");
inline const QString kInvalidPaycode = QStringLiteral("Invalid Paycode,Please verify");
inline const QString kNoAccrual = QStringLiteral("No Accrual for This year ");
inline const QString kNoPayStructure = QStringLiteral("No pay structure for this Paycode, Please verify");
inline const QString kYearOfFourDigits = QStringLiteral("For Year must be a year of four digits.");
inline const QString kEncashAboveBalance = QStringLiteral("Encash days are more than the balance of ");
inline const QString kNoEncashDays = QStringLiteral("Type the days to encash: an encashment of 0 days is not stored.");

bool hasSettlement(db::Connection& conn, const QString& paycode);
bool hasEncashment(db::Connection& conn, const QString& paycode, int year);

// The employee as the window shows it; only an active employee whose
// company, department and category exist.
struct EncashEmployee {
    QString cardNo, name, designation, company, department, category;
};
std::optional<EncashEmployee> activeEmployee(db::Connection& conn, const QString& paycode);

// Gives the ledger back the days the year's encashment booked and deletes
// it. One transaction.
void undoEncashment(db::Connection& conn, const QString& paycode, int year);

struct EncashRequest {
    QString paycode;
    int year = 0;
    QDate payableMonth;           // the month the amount is paid with, whose rates and days price it
    std::vector<LeaveDays> days;  // every encashable kind, also with 0 days
};

struct EncashFigures {
    double amount = 0;
    LeaveDeductions deductions;
};

// Stores the year's encashment: the row's amount, payment month, PF and ESI
// replaced, the days of the row and the ledger set. One transaction. A
// refusal (no days, no pay structure, no divisor) stores nothing and gives
// its text.
struct EncashOutcome {
    std::optional<QString> refusal;
    EncashFigures figures;
};
EncashOutcome storeEncashment(db::Connection& conn, const payrun::PayBook& book, const EncashRequest& request);

}  // namespace settlement
