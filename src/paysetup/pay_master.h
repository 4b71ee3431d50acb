#pragma once
// One employee's pay structure in the login's pay book (pay_master or
// pay_masterd), as the pay master window shows, checks and saves it.
//
// The window's state travels as an Entry: control name -> the text the
// control shows ("Y" or "" for a check box, the chosen item for a list).
// Loading fills an Entry; saving checks, normalises and writes one.
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/ui/binding.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace paysetup {

using PayMasterEntry = ui::Entry;

// The window's texts.
inline const QString kPaycodeEmptyLookup = QStringLiteral("Paycode should not be empty");
inline const QString kPaycodeEmpty = QStringLiteral("Paycode should not be empty ");
inline const QString kInvalidPaycode = QStringLiteral("Invalid Paycode");
inline const QString kBasicEmpty = QStringLiteral("Basic should not be empty. ");
inline const QString kIncrementMade = QStringLiteral("!!Soory Increment has been made, Can't change in Master.");
inline const QString kPayMasterExists =
    QStringLiteral("Payroll master already exist for this Paycode. Please check your entry...");
inline const QString kDuplicateTitle = QStringLiteral("Duplicate entry");
inline const QString kDataSaved = QStringLiteral("Data Saved Successfully");
inline const QString kSavedAskAnother = QStringLiteral(" Data saved successful \r Do you want to another ");
inline const QString kNoData = QStringLiteral("No Data Present");
inline const QString kNotApplicable = QStringLiteral("N/A");
inline const QString kNone = QStringLiteral("None");
inline const QString kHelpTopic = QStringLiteral("emp_maintanance.htm");
// Said when the row a Modify is saving has been deleted meanwhile.
QString payMasterGoneText(const QString& paycode);
inline const QString kPayMasterChanged =
    QStringLiteral("This pay structure was changed on another workstation; open it again.");

// The items of the window's lists.
inline const QStringList kPaymentModes = {"Cash", "Cheque", "Bank Transfer"};
inline const QStringList kEmployeeTypes = {"OnRoll", "Dailly Wages", "Piece Rate"};
inline const QStringList kRateRules = {"Fixed", "PDays"};

// Control names of the earning and deduction rows, n = 1..10.
QString earnName(int n);          // txtErn n: the head's name
QString earnRate(int n);          // txtErnRate n
QString earnFormula(int n);       // txtErnFormula n
QString deductionName(int n);     // txtDed n
QString deductionRate(int n);     // txtDedRate n
QString deductionFormula(int n);  // txtDedFormula n
// The 22 formula lists: overtime, deductions 1..10, earnings 1..10, TDS.
QStringList formulaLists();

struct Bank {
    QString code;
    QString name;
};
// The bank list's entries after "N/A", by bank code.
std::vector<Bank> bankChoices(db::Connection& conn);

// The employee behind a paycode: card, name, department, and the numbers a
// new pay master row starts with.
struct EmployeeCard {
    QString paycode, cardNo, name, department;
    QString pfNo, pfNumber, esiNo, bankAcc;  // PFNO, PF_NO, ESINO, BankAcc, trimmed
};
// The employee of the trimmed paycode with a department row; with
// `needsCompany` also a company row (as when a stored row is loaded).
std::optional<EmployeeCard> findEmployee(db::Connection& conn, const QString& paycode, bool needsCompany = false);

// Whether the login's book holds a row for the paycode.
bool payMasterExists(db::Connection& conn, const QString& paycode);

// A new row's defaults from the payroll setup (lists, switches, VPF, head
// names, rates and formula codes, TDS). Nothing when there is no setup row.
std::optional<PayMasterEntry> newRowDefaults(db::Connection& conn);

// A stored row with the increments in force in the pay month added to its
// rates (overtime and TDS without them), head names and formula codes from
// the setup, `bankCode` the row's bank. Starts from `shown`: when the book has
// no row for the paycode the controls keep what they show, and only the
// increments of the paycode are added to the rates shown.
// The book's row as the window read it; nothing when there was none.
using HeldRow = std::optional<db::Row>;
struct LoadedRow {
    PayMasterEntry entry;
    bool found = false;
    QString bankCode;
    HeldRow held;
};
LoadedRow loadPayMaster(db::Connection& conn, const QString& paycode, const QDate& payMonth,
                        const PayMasterEntry& shown);

// A refused save: the message, its title (empty: the program's), whether it
// is an error, and the control to put the operator back on.
struct SaveRefusal {
    QString message;
    QString title;
    QString control;
    bool error = false;
};

// The columns of the book `table` ("pay_master" or "pay_masterd") that
// controls show one to one: texts, rates (boxes of the number typed, blank
// saving 0; refusals name the setup's head names from `names`), formula
// lists ("None" saves no code) and the six switches. The payment mode, bank,
// employee type, rate rules, TDS formula and PF number are worked out by the
// save.
ui::Binding payMasterBinding(const QString& table, const PayMasterEntry& names = {});

// What a save does, in order: refuses a new row for a paycode with
// increments in force in the pay month, an empty paycode and a basic of
// "000000" (unless piece rate); normalises the entry as the window then shows it (empty rates "0",
// "None" formula lists empty, a piece-rate basic "000000"); refuses a box
// holding no number or one too large for its column, and a paycode that is
// no employee; then writes the row in one transaction: an INSERT (refused for
// a paycode the book holds) or an UPDATE (refused when the row has gone, or
// when a column it writes no longer holds what `held` read, so that two
// workstations never overwrite each other's change). While increments are in
// force the UPDATE keeps basic, the heads' rates, the rules and formulas they
// are paid by and the employee type as stored, and writes the rest (bank,
// account, payment mode, the statutory numbers and switches); `ratesKept`
// then tells whether the entry had changed any of the kept values. A save
// leaves `held` as the row it wrote. Nothing returned: saved. Throws
// db::Error (nothing written).
std::optional<SaveRefusal> savePayMaster(db::Connection& conn, PayMasterEntry& entry, const QString& bankCode,
                                         bool modeNew, const QDate& payMonth, HeldRow& held, bool* ratesKept = nullptr);

// The employee after the saved paycode, by paycode, among `employees` (a
// condition on tblEmployee's columns: the login's); empty after the last.
QString nextEmployeePaycode(db::Connection& conn, const QString& savedPaycode, const db::Fragment& employees);

// The window's monthly total: basic, DA, HRA, medical, conveyance and
// earnings 1 to 5, each box's leading number (0 when none), as plain text.
QString monthlyTotal(const PayMasterEntry& entry);

// The leading number of a text, as the window reads boxes: "12a" is 12, "a"
// is 0.
double leadingNumber(const QString& text);

}  // namespace paysetup
