/*
 * Reads the leave setup and leave kinds, and prices encashed days along with the PF and ESI on
 * them. A caller takes LeaveSetup first, gets the divisor from it, turns rate, divisor and days
 * into an amount, and passes that amount with the same setup to leaveDeductions. The pricing
 * functions touch no database, so their results depend on the values passed in.
 */
#include "settlement/leave_cash.h"

#include "attendance/schema.h"
#include "paybook/heads.h"
#include "shell/helpers.h"

#include <algorithm>
#include <cmath>

namespace settlement {

namespace {

bool yes(const db::Row& r, const QString& column)
{
    return r.text(column).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

// Keeps null apart from 0: a null limit means no cap, while a limit of 0 would cap the amount to
// 0.
std::optional<double> optionalNumber(const db::Row& r, const QString& column)
{
    if (r.isNull(column))
        return std::nullopt;
    return r.number(column);
}

double capped(double amount, bool fixed, const std::optional<double>& limit)
{
    return fixed && limit ? std::min(amount, *limit) : amount;
}

}  // namespace

LeaveSetup readLeaveSetup(db::Connection& conn)
{
    LeaveSetup s;
    const auto row = conn.queryRow("SELECT * FROM pay_setup");
    if (!row)
        return s;
    const db::Row& r = *row;
    s.lvField = r.text("LVFIELD");
    s.leaveRel = r.text("LEAVEREL");
    s.liOnMonDay = yes(r, "LIOnMonDay");
    s.noOfLiDay = r.number("NoOfLIDay");
    s.leavePf = yes(r, "LEAVEPF");
    s.leaveEsi = yes(r, "LEAVEESI");
    s.pf = r.number("PF");
    s.epf = r.number("EPF");
    s.fpf = r.number("FPF");
    s.pfLimit = optionalNumber(r, "PFLIMIT");
    s.pfFixed = yes(r, "PFFIXED");
    s.pfRnd = r.integer("PFRND");
    s.esiE = r.number("ESIE");
    s.esiLimit = optionalNumber(r, "ESILIMIT");
    s.esiFixed = yes(r, "ESIFIXED");
    s.esiRnd = r.integer("ESIRND");
    return s;
}

std::vector<LeaveKind> leaveKinds(db::Connection& conn)
{
    std::vector<LeaveKind> kinds;
    for (const auto& r : conn.query("SELECT LeaveField, LeaveCode, LeaveDescription FROM tblLeaveMaster"
                                    " WHERE LeaveType = 'L' ORDER BY LeaveField")) {
        // Stopping here keeps position within 0 to 19.
        if (kinds.size() == 20)
            break;
        LeaveKind k;
        k.position = int(kinds.size());
        k.field = attendance::leaveFieldOf(r.text(0));
        k.code = r.text(1).trimmed();
        k.description = r.text(2).trimmed();
        kinds.push_back(k);
    }
    return kinds;
}

bool encashable(const LeaveKind& kind, const LeaveSetup& setup)
{
    // The empty test is needed because every string contains the empty one, so a kind without a
    // field would otherwise count as encashable.
    return !kind.field.isEmpty() && setup.lvField.trimmed().contains(kind.field);
}

double totalDays(const std::vector<LeaveDays>& set)
{
    double total = 0;
    for (const LeaveDays& d : set)
        total += d.days;
    return total;
}

std::optional<db::Row> ledgerRow(db::Connection& conn, const QString& paycode, int year)
{
    return conn.queryRow("SELECT * FROM tblLeaveLedger WHERE paycode = ? AND lyear = ?", {paycode.trimmed(), year});
}

const QStringList& leaveRateColumns()
{
    // Built once, on first use. The order is a contract with LEAVEREL, whose characters pick heads
    // by index, so a head moved here changes which rates are summed.
    static const QStringList heads = [] {
        QStringList h = {"VBASIC", "VHRA_RATE", "VDA_RATE", "VCONV_RATE", "VMED_RATE"};
        for (int k = 1; k <= 10; ++k)
            h << paybook::earningHead(k).rate;
        return h;
    }();
    return heads;
}

std::optional<double> leaveDivisor(const LeaveSetup& setup, const QDate& monthOf)
{
    if (setup.liOnMonDay)
        return double(shell::DaysInMonth(monthOf));
    // Having no value here spares leaveAmount a division by zero; callers must test for it first.
    if (setup.noOfLiDay == 0)
        return std::nullopt;
    return setup.noOfLiDay;
}

double leaveAmount(double rate, double divisor, double days)
{
    // Rounded once, at the end: 15000 / 30 * 7 gives 3500.
    return shell::RoundOnServer(rate / divisor * days, 0);
}

LeaveDeductions leaveDeductions(double amount, const LeaveSetup& s, bool pfAllowed, bool esiAllowed)
{
    LeaveDeductions d;
    if (s.leavePf && pfAllowed) {
        d.pf = shell::RoundOnServer(s.pf * capped(amount, s.pfFixed, s.pfLimit) / 100.0, s.pfRnd);
        // The employer's shares respect the limit even when PF itself is not fixed to it. With PF
        // 12, EPF 3.67, FPF 8.33, a limit of 15000, PF not fixed and two decimals, 20000 gives PF
        // 2400, FPF 1249.50 and EPF 1150.50.
        const double limited = capped(amount, true, s.pfLimit);
        // Where the employer's two shares make up the PF rate, the pension
        // share is reckoned and the EPF share is the rest, so both add up to
        // the PF deducted.
        if (std::fabs(s.epf + s.fpf - s.pf) < 1e-9) {
            d.fpf = shell::RoundOnServer(s.fpf * limited / 100.0, s.pfRnd);
            d.epf = d.pf - d.fpf;
        } else {
            d.epf = shell::RoundOnServer(s.epf * limited / 100.0, s.pfRnd);
            d.fpf = d.pf - d.epf;
        }
    }
    if (s.leaveEsi && esiAllowed) {
        d.amtOnEsi = amount;
        const double e = shell::RoundOnServer(s.esiE * capped(amount, s.esiFixed, s.esiLimit) / 100.0, s.esiRnd);
        const double r = shell::RoundOnServer(e, 0);
        // Raises any fraction to the next whole number: 35.25 rounds to 35, which is less, so 36
        // results; 35.6 rounds to 36 and stays there.
        d.esi = e <= r ? r : r + 1;
    }
    return d;
}

}  // namespace settlement
