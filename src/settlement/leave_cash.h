#pragma once
// Leave in cash: the encashable leave kinds and their balances, the monthly
// rate and the amount of the days encashed, and the PF and ESI due on that
// amount. Shared by the leave encashment of a year and the settlement of a
// leaver.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

namespace settlement {

// The setup values leave in cash reads.
struct LeaveSetup {
    QString lvField;   // the text naming the encashable leave fields
    QString leaveRel;  // "1"/"0" per pay head of the monthly rate
    bool liOnMonDay = false;
    double noOfLiDay = 0;
    bool leavePf = false, leaveEsi = false;
    double pf = 0, epf = 0, fpf = 0;
    std::optional<double> pfLimit;
    bool pfFixed = false;
    int pfRnd = 0;
    double esiE = 0;
    std::optional<double> esiLimit;
    bool esiFixed = false;
    int esiRnd = 0;
};

// The setup row's values; the defaults when there is no row.
LeaveSetup readLeaveSetup(db::Connection& conn);

// A leave kind of the leave master whose field the setup names encashable,
// at its position among the master's leave kinds (0 to 19).
struct LeaveKind {
    int position = 0;
    QString field;  // L01 .. L20
    QString code;
    QString description;
};

// The leave kinds of the master (type "L", by field), at most twenty.
std::vector<LeaveKind> leaveKinds(db::Connection& conn);
// Whether the setup's text names this field.
bool encashable(const LeaveKind& kind, const LeaveSetup& setup);

// Days of one leave kind booked for encashment.
struct LeaveDays {
    QString field;  // L01 .. L20, from the fixed list
    double days = 0;
};
double totalDays(const std::vector<LeaveDays>& set);

// The employee's ledger row of a year, nothing when there is none.
std::optional<db::Row> ledgerRow(db::Connection& conn, const QString& paycode, int year);

// The pay heads of the monthly rate encashed, in the order of LEAVEREL:
// basic, HRA, DA, conveyance, medical, earnings 1-10.
const QStringList& leaveRateColumns();
// The monthly rate encashed: the pay heads LEAVEREL marks, read from a month
// row or a pay master row at the rates in force (anything with number()).
template <typename R>
double leaveRate(const R& row, const QString& leaveRel)
{
    const QString mask = leaveRel.trimmed();
    const QStringList& heads = leaveRateColumns();
    double rate = 0;
    for (int i = 0; i < std::min<int>(mask.size(), heads.size()); ++i)
        if (mask[i] == u'1')
            rate += row.number(heads[i]);
    return rate;
}

inline const QString kNoLeaveDivisor = QStringLiteral("Leave Encash No Of Days is 0 in the Payroll Setup.");

// The divisor of the monthly rate: the days of `monthOf`'s month when the
// setup says so, else the setup's number; nothing when that number is 0.
std::optional<double> leaveDivisor(const LeaveSetup& setup, const QDate& monthOf);
// rate / divisor x days, in whole rupees.
double leaveAmount(double rate, double divisor, double days);

// PF and ESI on a leave amount, for an employee whose PF and ESI the pay
// master allows.
struct LeaveDeductions {
    double pf = 0, epf = 0, fpf = 0;
    double esi = 0, amtOnEsi = 0;
};
LeaveDeductions leaveDeductions(double amount, const LeaveSetup& setup, bool pfAllowed, bool esiAllowed);

}  // namespace settlement
