#pragma once
// The company-wide pay rules held in the single payroll setup row: reading the
// row as the setup window shows it, and Apply, which rebuilds the row from the
// window's values in one transaction.
#include "platform/db/connection.h"
#include "platform/ui/binding.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace paysetup {

inline const QString kRecordNotFound = QStringLiteral("Record not found....");
inline const QString kSetupSaved = QStringLiteral("Setup save was successful");
// What the formula lists show for "no formula".
inline const QString kNoFormula = QStringLiteral("None");

// The number the Apply error box shows before a statement's own text when the
// database refuses it: the one operators have always seen for a refused
// command.
inline constexpr int kStatementFailed = -2147217900;
// The box of a refused statement: that number, then the database's text; the
// program's own words (a wait for another workstation given up) alone.
QString statementFailedText(const db::Error& error);

// One earning or deduction head (or the TDS row, whose name is unused).
// `rate` is the text of its number box; `formula` the text of its formula
// list: a code "A" to "Z" or "None".
struct SetupHead {
    QString name;
    QString rate;
    QString formula;
    bool round = false;
};

// Every value of the setup window. Numbers are the texts of their boxes, as
// typed (Apply refuses a box that holds no number); flags are ticks.
struct PayrollSetup {
    std::array<SetupHead, 10> earnings;
    std::array<SetupHead, 10> deductions;
    SetupHead tds;

    bool basicRnd = false, hraRnd = false, daRnd = false, convRnd = false, medicalRnd = false, otAmtRnd = false;
    QString maxDaysForFullCalc;

    // Salary days: true "Month Days", false "No Of Days", nothing when the
    // stored value is neither.
    std::optional<bool> salOnMonDay;
    QString noOfSalDay;
    bool salOnP = false, salOnH = false, salOnW = false, salOnL = false;

    QString pfLimit, pf, epfLimit, epf, fpfLimit, fpf, pfE, vpf, pfRnd, pfAc02, pfAc21, pfAc22;
    bool pfFixed = false, epfFixed = false, fpfFixed = false, epf58 = false;
    std::array<bool, 15> pfRel{};

    QString esiLimit, esi, esiE, esiRnd;
    bool esiFixed = false;
    std::array<bool, 16> esiRel{};

    bool pfAllowed = false, vpfAllowed = false, esiAllowed = false, profTaxAllowed = false, bonusAllowed = false,
         gradutyAllowed = false;

    std::array<bool, 12> reimbRel{};
    std::array<bool, 15> leaveRel{};
    // The ledger fields of the encashable leave types, "L01,L03".
    QString lvField;
    std::optional<bool> liOnMonDay;
    QString noOfLiDay;
    bool leavePf = false, leaveEsi = false;

    QString gradutyYrLimit;
    // Written as given: the window normalises it before Apply.
    QString gradutyFormula;

    QString bonusSalaryLimit, bonusWorkDays, bonusWageLimit, bonusLimit, bonusRate;
    // Months 1 to 12; nothing when the stored value is NULL.
    std::optional<int> bonusYearFrom, bonusYearTo;
    bool bonusRnd = false, bonusArrier = false;
    // The bonus formula list's text, "None" included.
    QString bonusFormula = kNoFormula;

    QString noticeFormula;
    std::array<QString, 5> remarks;
};

// The stored row as the window shows it (numbers in their display formats,
// texts trimmed, rule strings as ticks); nothing when the table has no row.
std::optional<PayrollSetup> loadPayrollSetup(db::Connection& conn);

// The codes of the stored formulas, in order: the entries of the formula lists.
QStringList formulaCodes(db::Connection& conn);

// The leave types that may be encashed: "L01 - CL" (ledger field, " - ", the
// first three characters of the leave code), ordered by ledger field.
QStringList leaveEncashEntries(db::Connection& conn);
// Whether an entry is among the stored encashable fields.
bool isEncashable(const QString& entry, const QString& lvField);
// The encashable fields of the ticked entries, joined with ",".
QString encashFieldText(const QStringList& tickedEntries);

// A box that holds no number, found before anything is written: the message,
// and the control to put the operator back on.
struct SetupRefusal {
    QString message;
    QString control;
};
std::optional<SetupRefusal> checkPayrollSetup(const PayrollSetup& setup);

// Rebuilds the setup row from `setup` and copies the five remarks into every
// row of the first pay book's pay master, all in one transaction: a failing
// statement leaves the previous row as it was. Columns the window does not
// show are carried over from the previous row. An Apply of another
// workstation that runs meanwhile is waited for, so one row is left whatever
// the timing, the later Apply's. Throws db::Error with the
// driver's text; throws std::invalid_argument for a setup that
// checkPayrollSetup refuses.
void applyPayrollSetup(db::Connection& conn, const PayrollSetup& setup);

// The setup window's binding table: every column the window shows, with its
// control, format, caption and starting value.
const ui::Binding& setupBinding();
// The setup as its controls show it, by control name, and back. The columns
// the window works out itself (rule strings, day bases, months, encashable
// leave types) are not among the controls' entries.
ui::Entry setupEntry(PayrollSetup setup);
PayrollSetup setupOf(const ui::Entry& entry);

// The display formats of the number boxes, "0000000.00" for 7 digits and 2
// decimals. A value with more whole digits keeps them.
QString boxNumber(double value, int wholeDigits, int decimals);

// The setup's head names, for the formula editor's head buttons.
struct SetupHeadNames {
    std::array<QString, 10> earnings;
    std::array<QString, 10> deductions;
};
std::optional<SetupHeadNames> setupHeadNames(db::Connection& conn);

}  // namespace paysetup
