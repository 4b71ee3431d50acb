#pragma once
// Leave vouchers: their numbers, the leave list with balances, the checks
// before posting, the continuous-days limit, and the posting and withdrawal
// of a voucher's days in the daily time register and the leave ledger.
#include "platform/db/connection.h"
#include "platform/ui/messages.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace attendance {

// The voucher number offered next: the highest stored number plus 1, ten
// digits. An empty counter is first set to "0000000001".
QString nextVoucherNumber(db::Connection& conn);

// A balance as the leave list shows it: "02.50", "-02.50".
QString balanceText(double balance);

// The leave list: "L01 - CASUAL LEAVE - 02.50" per type for one employee
// (his ledger row of the year is made with zeros when missing), "L01 -
// CASUAL LEAVE" for a range. Raises db::Error.
QStringList leaveLines(db::Connection& conn, const QString& paycode, int year);
QStringList leaveLines(db::Connection& conn);

// Whether a chosen line shows a balance that rounds (halves to even) to a
// whole day or more. False for a line without one.
bool lineHasBalance(const QString& line);

enum class Duration { Quarter, HalfDay, ThreeFourth, FullDay };
double amountOf(Duration d);

struct Voucher {
    QString number;
    QString paycodeFrom, paycodeTo;  // trimmed
    QDate from, to;
    QString leaveField;  // the first three characters of the chosen line
    Duration duration = Duration::FullDay;
    bool secondHalf = false;
    QDate approved;
    QString reason;
};

struct Notice {
    QString text;
    ui::Icon icon = ui::Icon::None;
    QString title;
};

// Whether the employee's run of the type around the application would pass
// `smax` days: the days before and after that carry the type's code join the
// application's days.
bool exceedsContinuousDays(db::Connection& conn, const QString& paycode, const QString& leaveCode, double smax,
                           const QDate& from, const QDate& to);

struct PostingResult {
    // The continuous-days limit stopped the voucher: nothing was posted.
    bool stopped = false;
    int daysPosted = 0;
    // The day tests' messages, in order, then what the voucher came to.
    std::vector<Notice> notices;
};

inline const QString kContinuousLimit = QStringLiteral("Exceeding Maximumm Continuous Days Limit");
inline const QString kNothingPosted =
    QStringLiteral("No day of this voucher was posted: the time register holds none of its days.");

// Posts the voucher for the range's employees (those with a shift row,
// within the login filters): every check first, then the voucher number,
// the days and the ledger in one transaction. Raises db::Error.
PostingResult postVoucher(db::Connection& conn, const Voucher& v);

// A day of the range that carries leave of a known type, as the window's
// grid lists it.
struct LeaveDay {
    QString paycode;
    QDate date;
    QString fullDay, firstHalf, secondHalf;  // codes; empty when none
    QString type;
    double amount = 0;
    QString voucher;
    QString leaveField;
};
std::vector<LeaveDay> enteredLeave(db::Connection& conn, const QString& paycodeFrom, const QString& paycodeTo,
                                   const QDate& from, const QDate& to);

// Withdraws every day of the range that carries leave: its amounts back to
// the ledger of the day's year, its leave columns cleared, in one
// transaction. A code no leave type carries refuses the whole withdrawal:
// its message comes back and nothing changes. Raises db::Error.
std::optional<QString> withdrawLeave(db::Connection& conn, const QString& paycodeFrom, const QString& paycodeTo,
                                     const QDate& from, const QDate& to);

}  // namespace attendance
