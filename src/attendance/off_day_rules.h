#pragma once
// The weekly-off rules over the daily time register: an off day between two
// absences counts as absent, a provisional absence ("A1") that no absence
// confirms is given back, and weekly offs not earned by enough present days
// become absences. Each rule is a plain function over one employee's days in
// date order; the register runs read the days forward, one employee after
// the other, and write only the days a rule changed.
#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace attendance {

// One day of an employee's register as the rules see it.
struct OffDay {
    QDate date;
    double absentValue = 0;
    double presentValue = 0;
    double woValue = 0;
    double holidayValue = 0;
    QString status;  // trimmed
    QString shiftAttended;
    bool punchedIn = false;  // In1 holds a time
    // DATEOFFICE as read, which finds the day's row again whatever time of
    // day another program stored with the day.
    QVariant stored;
};

// The days a rule changed (indexes into the days, ascending, each once). The
// rule has already set their new status and values in the days themselves.
using ChangedDays = std::vector<int>;

// An off day between two absences becomes a provisional absence; an "A1" day
// that no longer lies between absences is given back as a weekly off (shift
// "OFF") or a holiday. The start of the register counts as an absence; a
// half absence never sandwiches.
ChangedDays markSandwichedOffDays(std::vector<OffDay>& days);

// Re-verification, rule 1: a run of "A1" days not followed by a full absence
// is given back. A run reaching the last day is kept.
ChangedDays releaseProvisionalAbsences(std::vector<OffDay>& days);
// Rule 2: weekly-off days without a punch that follow a full absence become
// "A1" when the day after them has any absence.
ChangedDays markOffDaysAfterAbsence(std::vector<OffDay>& days);
// Rule 3: weekly-off days without a punch become "A1" when fewer than
// `presentDays` present days came since the last such run.
ChangedDays markUnearnedOffDays(std::vector<OffDay>& days, double presentDays);

// Runs markSandwichedOffDays over every employee of tblTimeRegister, in
// paycode order, in one transaction. Throws db::Error; nothing is kept then.
void MarkOffDaysBetweenAbsences(db::Connection& connection);
// The same rule; the register is written one changed day at a time in
// both.
void MarkOffDaysBetweenAbsencesSql(db::Connection& connection);
void MarkOffDaysBetweenAbsencesOra(db::Connection& connection);

// The days re-verification covers for a month: from the Monday on or before
// its first day to its last day moved to a Monday (a Sunday forward, Tuesday
// to Saturday back).
std::pair<QDate, QDate> verificationWindow(const QDate& anyDayOfMonth);

// The policy switches re-verification reads from the version in force.
struct VerificationSwitches {
    bool autoAbsent = false;
    bool absentAroundOff = false;   // ISAWA
    bool presentBeforeOff = false;  // ISPREWO
    double presentDays = 0;         // PREWO
};
std::optional<VerificationSwitches> verificationSwitches(db::Connection& connection);

// Re-verifies the month for every employee of the employee master among
// `employees` (a condition on tblEmployee's columns: the window hands it the
// login's): sets the processing window (gstrProcessDateFrom/To,
// "dd/MMM/yyyy"), then, when the policy in force has ISAUTOABSENT "Y", rule
// 1, rule 2 (ISAWA "Y") and rule 3 (ISPREWO "Y"), each over those employees,
// in one transaction. Throws db::Error; nothing is kept then.
void reverifyAttendance(db::Connection& connection, const QDate& month, const db::Fragment& employees);

}  // namespace attendance
