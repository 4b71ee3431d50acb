#pragma once
// The rules of the increment entry: which employee may receive one, whether
// the month's pay is already captured, the month's stored increment and its
// replacement. The window (frm_increment.h) only shows and asks.
#include "paysetup/increments.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <optional>

namespace arrears {

inline const QString kIncrementInvalidPaycode = QStringLiteral("Invalid Paycode Please check EmployeeSetupMaster");
inline const QString kIncrementSalaryProcessed =
    QStringLiteral("Salary allready Process in your selected month Do you want to Update ?");
inline const QString kIncrementExistsOnMonth =
    QStringLiteral("Increment already Exist in selected month, Do you want to Update ?");
inline const QString kIncrementExistsOnSave =
    QStringLiteral("Increment allready Exists for the selected month, Do you want to Update ?");

// The employee an increment is for: a tblEmployee row with a pay master row
// in the login's pay book.
struct IncrementEmployee {
    QString name, designation;
};
std::optional<IncrementEmployee> findIncrementEmployee(db::Connection& conn, const QString& paycode);

// Whether the month has been captured for the employee in the login's book.
bool IsSalaryProcessed(db::Connection& conn, const QString& paycode, const QDate& month);

// The employee's increment row of the month, if any.
std::optional<paysetup::HeadAmounts> monthIncrement(db::Connection& conn, const QString& paycode, const QDate& month);

// The largest delta a head's column holds: nine digits for basic, DA, HRA
// and TDS, five for the others.
double incrementLimit(int head);
// A delta as it is stored: whole rupees, halves away from zero.
double storedDelta(double delta);
// The first head whose stored delta its column cannot hold, if any.
std::optional<int> oversizedDelta(const paysetup::HeadAmounts& deltas);

// What a refusal calls a head: its caption, or the payroll setup's name of
// an earning or deduction head ("Earning 6" for one without a name).
QString incrementHeadCaption(db::Connection& conn, int head);

// Replaces the employee's row of the month by these deltas (stored whole),
// in one transaction: a failed insert keeps the old row.
void SaveIncrement(db::Connection& conn, const QString& paycode, const QDate& month,
                   const paysetup::HeadAmounts& deltas);

}  // namespace arrears
