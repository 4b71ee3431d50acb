#pragma once
// The rules of the arrear entry: one past month of one employee recomputed on
// given rates and paid days through the salary engine, kept in a work row of
// the seat's session until it is stored as the employee's arrear for a
// payable month; stored arrears looked up, shown for revision and removed.
//
// The work rows (arreartemp) carry the session key of the login that made
// them, and every statement names its row by session, paycode and recomputed
// month, so two seats computing at once never see each other's figures.
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace arrears {

inline const QString kArrearInvalidPaycode = QStringLiteral("Paycode not be valid");
inline const QString kArrearQuestion = QStringLiteral("Entry already Exists for this employee");
inline const QString kNothingStored =
    QStringLiteral("Nothing was stored: press APPLY for this paycode and month first.");

// The fifteen heads an arrear recomputes: basic, DA, HRA, conveyance,
// medical, earning heads 1 to 10.
inline constexpr int kArrearHeads = 15;
using ArrearRates = std::array<double, kArrearHeads>;

// "Incremented Rate": the employee's latest increment, its month and its
// fifteen deltas.
struct IncrementRates {
    QDate applicableFrom;
    ArrearRates rates{};
};
std::optional<IncrementRates> latestIncrement(db::Connection& conn, const QString& paycode);

// "Current Rate": the login's pay master rates plus the increments in force
// for the From month. Nothing without a pay master row.
std::optional<ArrearRates> currentRates(db::Connection& conn, const QString& paycode, const QDate& fromMonth);

// What one arrear comes to: the fifteen earned amounts, PF (VPF included),
// VPF and ESI.
struct ArrearAmounts {
    ArrearRates earned{};
    double pf = 0, vpf = 0, esi = 0;
};

// A stored arrear of the employee for the recomputed month: its rates and
// amounts, as "Edit" shows them.
struct StoredArrear {
    ArrearRates rates{};
    ArrearAmounts amounts;
};
std::optional<StoredArrear> storedArrear(db::Connection& conn, const QString& paycode, const QDate& forMonth);
// Removes every stored arrear of the employee for the recomputed month,
// whatever its payable month.
void deleteArrears(db::Connection& conn, const QString& paycode, const QDate& forMonth);

// What APPLY recomputes.
struct ArrearRequest {
    QString session;
    QString paycode;
    QDate payableMonth, forMonth;  // any day of each month
    ArrearRates rates{};
    std::optional<double> paidDays;  // none: the days paid in the month's pay row
};

// APPLY: replaces the session's work rows by the employee's row for the
// month, captured and recomputed, in one transaction; returns its amounts.
// Nothing, and nothing written, when the login's pay master has no row for
// the paycode. Raises payrun::SalaryFormulaError (nothing written) and
// db::Error.
std::optional<ArrearAmounts> applyArrear(db::Connection& conn, const ArrearRequest& request);

// "&Ok": stores the session's work row of the paycode and month as the
// employee's arrear, in place of the month's stored ones, in one
// transaction. False, and nothing changed, without such a work row.
bool storeArrear(db::Connection& conn, const QString& session, const QString& paycode, const QDate& forMonth);

// Closing the window: the session's work rows go.
void clearWorkRows(db::Connection& conn, const QString& session);

}  // namespace arrears
