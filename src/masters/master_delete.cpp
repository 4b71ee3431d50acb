/*
 * Deletes the record selected in a master browser, where a number, the kind, tells which master it
 * belongs to. The table in kindDeletes gives each kind its checks and its way of removing.
 * deleteSelectedMaster asks the operator, reads the keys from the grid, runs checkDelete and then
 * deleteMaster, which does the removal in one transaction. The checks run before that transaction
 * and deleteMaster does not repeat them, so a direct caller has to run checkDelete first.
 * Employees and pay masters are removed by a cascade, a list of tables with the key and the pay
 * book rule for each.
 */
#include "masters/master_delete.h"

#include "masters/browse_kinds.h"
#include "masters/holiday_master.h"
#include "paybook/books.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "shell/connections.h"
#include "shell/error_box.h"
#include "shell/globals.h"
#include "shell/login_filters.h"
#include "shell/master_browser.h"
#include "shell/session.h"
#include "shell/time_office_state.h"

#include <QApplication>
#include <QDate>

namespace masters {

namespace {

using Check = std::function<std::optional<DeleteRefusal>(db::Connection&, const DeleteKeys&)>;
using Remove = std::function<void(db::Connection&, const DeleteKeys&, bool firstPayBook)>;

// One line of the table in kindDeletes, filled by position, so the order of the fields matters.
// With an empty `remove` the kind is known and can be confirmed, but deleteMaster returns without
// touching the database.
struct KindDelete {
    int kind;
    std::vector<Check> checks;  // in order; the first refusal stops the delete
    Remove remove;              // empty: the kind deletes nothing
    bool reloadShiftTimings = false;
};

// A declared table is always there (the updater makes it), so a missing one
// fails with the driver's text; a table no version declares yet may be absent.
bool mayHold(db::Connection& c, const QString& table)
{
    // The schema is asked first, so the database is queried only for a table that is not declared.
    return db::Schema::instance().find(table) || c.tableExists(table);
}

// Refuses while `table` has a row whose `column` holds the key.
Check usedIn(const QString& table, const QString& column, const QString& text, ui::Icon icon = ui::Icon::Information)
{
    // Captured by value, because the check is kept in a static table long after this call has
    // returned. Table and column become part of the SQL text and must be constants of the program;
    // only the key is passed as a parameter.
    return [=](db::Connection& c, const DeleteKeys& k) -> std::optional<DeleteRefusal> {
        if (!mayHold(c, table))
            return std::nullopt;
        if (c.scalar("SELECT COUNT(*) FROM " + table + " WHERE " + column + " = ?", {k.key}).toInt() > 0)
            return DeleteRefusal{text, icon, QString()};
        return std::nullopt;
    };
}

const QString kShiftInUse = QStringLiteral("Sorry,You can't delete this Shift as it has been assigned for an Employee");

// A shift planned or worked on some day, an employee's regular shift, or a
// code inside an employee's authorised shifts or rotation pattern (a code that
// is part of a longer one counts too, in any case).
std::optional<DeleteRefusal> shiftCheck(db::Connection& c, const DeleteKeys& k)
{
    const DeleteRefusal refusal{kShiftInUse, ui::Icon::Information, QString()};
    if (mayHold(c, "tblTimeRegister") &&
        c.scalar("SELECT COUNT(*) FROM tblTimeRegister WHERE Shift = ? OR ShiftAttended = ?", {k.key, k.key}).toInt() >
            0)
        return refusal;
    if (c.scalar("SELECT COUNT(*) FROM tblEmployeeShiftMaster WHERE SHIFT = ?", {k.key}).toInt() > 0)
        return refusal;
    // The lists are searched here and not in SQL, to ignore case whatever the database does.
    // Deleting shift "N" is refused while a pattern such as "GEN,MOR" exists. The flag is only
    // ever raised, so a later row cannot take back an earlier match.
    bool inList = false;
    c.each("SELECT AUTH_SHIFTS, SHIFTPATTERN FROM tblEmployeeShiftMaster", {}, [&](const db::RowView& r) {
        inList =
            inList || r.text(0).contains(k.key, Qt::CaseInsensitive) || r.text(1).contains(k.key, Qt::CaseInsensitive);
    });
    if (inList)
        return refusal;
    return std::nullopt;
}

// Only the exact name is protected, as it always was.
std::optional<DeleteRefusal> userCheck(db::Connection&, const DeleteKeys& k)
{
    if (k.key == QLatin1String("Admin"))
        return DeleteRefusal{"Admin user can not be delete from the software", ui::Icon::None, ui::kPayrollTitle};
    return std::nullopt;
}

// The key is not looked at: with two setups either may go, and the one then left is kept.
std::optional<DeleteRefusal> lastSetupCheck(db::Connection& c, const DeleteKeys&)
{
    if (c.scalar("SELECT COUNT(*) FROM tblSetup").toInt() == 1)
        return DeleteRefusal{"Atleast one record is necessary", ui::Icon::Information, ui::kPayrollTitle};
    return std::nullopt;
}

// Looks in the pay masters of both books, whichever one the session works in, because an employee
// in either may use the bank. A book whose table is absent is passed over.
std::optional<DeleteRefusal> bankCheck(db::Connection& c, const DeleteKeys& k)
{
    for (const QString& table : {paybook::PayBook::firstBook().payMaster, paybook::PayBook::secondBook().payMaster})
        if (mayHold(c, table) &&
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE VBANKCODE = ?").arg(table), {k.key}).toInt() > 0)
            return DeleteRefusal{"Sorry,You can't delete this Bank as it has been assigned for an Employee",
                                 ui::Icon::Information, QString()};
    return std::nullopt;
}

// A formula that another formula refers to as "#X#" stays: the other could
// never be computed again. References are read as the formula engine reads
// them: a "#", one character, a "#", taken left to right without overlap.
std::optional<DeleteRefusal> formulaCheck(db::Connection& c, const DeleteKeys& k)
{
    // A reference holds exactly one character, so a longer code can never be referred to and needs
    // no search.
    if (k.key.size() != 1 || !c.tableExists("pay_formula"))
        return std::nullopt;
    const QChar code = k.key[0].toUpper();
    for (const db::Row& row : c.query("SELECT CODE, FORM FROM pay_formula ORDER BY CODE")) {
        const QString other = row.text("CODE").trimmed();
        // A formula that refers to itself does not keep itself from being deleted.
        if (other.compare(k.key, Qt::CaseInsensitive) == 0)
            continue;
        const QString text = row.text("FORM");
        // The bound keeps text[i + 2] inside the text; anything shorter than three characters
        // holds no reference.
        for (qsizetype i = 0; i + 2 < text.size(); ++i) {
            if (text[i] != u'#' || text[i + 2] != u'#')
                continue;
            if (text[i + 1].toUpper() == code)
                return DeleteRefusal{"The formula " + k.key + " is used by formula " + other + ".",
                                     ui::Icon::Information, QString()};
            // Together with the loop's ++i this goes past the closing "#", which therefore cannot
            // open another reference. In "#A#B#" the A is read at 0 and the search goes on at 3,
            // so B is not a reference; in "#A#+#B#" both are.
            i += 2;
        }
    }
    return std::nullopt;
}

// `numeric` passes the key as a number, for id columns that are not compared as text. A key that
// matches no row is no error here, unlike in deleteHoliday.
Remove deleteWhere(const QString& table, const QString& column, bool numeric = false)
{
    return [=](db::Connection& c, const DeleteKeys& k, bool) {
        if (!mayHold(c, table))
            return;
        c.execute("DELETE FROM " + table + " WHERE " + column + " = ?",
                  {numeric ? QVariant(k.key.toDouble()) : QVariant(k.key)});
    };
}

// Works through the steps in list order, inside the transaction of deleteMaster. An absent table
// is passed over, so one list serves databases that lack some of the tables.
void runCascade(db::Connection& c, const std::vector<CascadeStep>& steps, const DeleteKeys& k, bool firstPayBook)
{
    for (const CascadeStep& step : steps) {
        for (const QString& table : stepTables(step, firstPayBook)) {
            if (!mayHold(c, table))
                continue;
            // Here k.second is the card number and k.key the employee's paycode. If employee 101
            // is deleted and card 0007 is now the present card of 205, no punch of 0007 is
            // removed; if nobody else holds it, all of them are.
            if (step.key == CascadeKey::Card) {
                // A card given to another employee since carries that
                // employee's punches now.
                c.execute(
                    "DELETE FROM " + table + " WHERE " + step.column +
                        " = ? AND NOT EXISTS (SELECT 1 FROM tblEmployee WHERE PRESENTCARDNO = ? AND PAYCODE <> ?)",
                    {k.second, k.second, k.key});
            } else {
                c.execute("DELETE FROM " + table + " WHERE " + step.column + " = ?", {k.key});
            }
        }
    }
}

// Tries each form on as many leading characters as the form has, which cuts off a time of day:
// "05/03/2024 00:00:00" is read from its first ten. Text in none of the forms gives an invalid
// date.
QDate gridDate(const QString& text)
{
    for (const char* format : {"dd/MM/yyyy", "yyyy-MM-dd", "dd/MMM/yyyy"}) {
        const QDate d = QDate::fromString(text.trimmed().left(QString(format).size()), format);
        if (d.isValid())
            return d;
    }
    return {};
}

// A holiday of a company or department outside the login is not deleted.
std::optional<DeleteRefusal> holidayCheck(db::Connection& c, const DeleteKeys& k)
{
    // A holiday with no row left also passes, since holidayWithinLogin is true for it;
    // deleteHoliday then tells the operator that it is gone.
    if (!mayHold(c, "Holiday") || holidayWithinLogin(c, gridDate(k.key), k.second))
        return std::nullopt;
    return DeleteRefusal{shell::outsideLoginMessage(), ui::Icon::Exclamation, ui::kPayrollTitle};
}

// The holiday of the date for every department of the company that the
// login reaches; each department's adjustment day (a working day moved for
// the holiday) gets its planned shift back for the login's employees.
void deleteHoliday(db::Connection& c, const DeleteKeys& k, bool)
{
    if (!mayHold(c, "Holiday"))
        return;
    const QDate day = gridDate(k.key);
    const db::Fragment holiday = db::Fragment::eq("Holiday.CompanyCode", k.second) && holidayOn(day) && loginHolidays();
    // The rows are read before they are deleted, because their adjustment dates and departments
    // are needed for the register afterwards.
    const auto rows = c.query("SELECT * FROM Holiday WHERE " + holiday.sql, holiday.params);
    // Listed, and gone since (another workstation deleted it): the operator
    // is told that this Delete removed nothing.
    if (rows.empty())
        throw db::Error(QStringLiteral("The holiday of %1 for company %2 no longer exists; nothing was deleted.")
                            .arg(day.toString("dd/MM/yyyy"), k.second.trimmed()));
    c.execute("DELETE FROM Holiday WHERE " + holiday.sql, holiday.params);
    // The holiday rows are already deleted here; without a register there is just no shift to put
    // back.
    if (!mayHold(c, "tblTimeRegister"))
        return;
    const db::Fragment login = shell::loginEmployeeColumns();
    for (const db::Row& r : rows) {
        const QDate adjusted = r.date("ADJUSTMENTHOLIDAY");
        if (!adjusted.isValid())
            continue;
        const db::Fragment worked = db::Fragment::onDay("DateOffice", adjusted);
        // Runs once for each deleted row that has an adjustment date, so two departments with
        // different dates each get their own day back. Setting ShiftAttended to Shift undoes the
        // shift that saveHoliday copied there. The parameters follow the text: company,
        // department, login, day.
        c.execute(
            "UPDATE tblTimeRegister SET ShiftAttended = Shift WHERE PAYCODE IN (SELECT PAYCODE FROM tblEmployee "
            "WHERE COMPANYCODE = ? AND DEPARTMENTCODE = ? AND " +
                login.sql + ") AND " + worked.sql,
            db::Params{r.text("COMPANYCODE"), r.text("DEPARTMENTCODE")} + login.params + worked.params);
    }
}

// Built at the first call and kept for the whole run, so pointers into it stay valid. The numbers
// must be those browseKind uses, as deleteKeys looks up the key column by the same kind. They have
// gaps, and the order of the lines has no meaning.
const std::vector<KindDelete>& kindDeletes()
{
    using ui::Icon;
    // clang-format off
    static const std::vector<KindDelete> all = {
        {1, {usedIn("tblEmployee", "CompanyCode", "Sorry, You can't delete this Company as it has been assigned for an Employee")},
            deleteWhere("tblCompany", "CompanyCode")},
        {2, {usedIn("tblEmployee", "DepartmentCode", "Sorry,You can't delete this Department as it has been assigned for an Employee")},
            deleteWhere("tblDepartment", "DepartmentCode")},
        {3, {usedIn("tblEmployee", "DivisionCode", "Sorry,You can't delete this Division as it has been assigned for an Employee")},
            deleteWhere("tblDivision", "DivisionCode")},
        {4, {usedIn("tblEmployee", "GradeCode", "Sorry,You can't delete this Grade as it has been assigned for an Employee")},
            deleteWhere("tblGrade", "GradeCode")},
        {5, {usedIn("tblEmployee", "Cat", "Sorry,You can't delete this Catagory as it has been assigned for an Employee")},
            deleteWhere("tblCatagory", "Cat")},
        {6, {shiftCheck}, deleteWhere("tblShiftMaster", "Shift"), true},
        {7, {}, deleteWhere("tblReasonMaster", "ReasonCode")},
        {8, {}, [](db::Connection& c, const DeleteKeys& k, bool first) { runCascade(c, employeeCascade(), k, first); }},
        {10, {usedIn("tblTimeRegister", "LeaveCode", "Sorry,You can't delete this Leave as it has been used in Attendance")},
            deleteWhere("tblLeaveMaster", "LeaveCode")},
        {11, {}, {}},
        {12, {}, {}},
        {13, {userCheck}, deleteWhere("tblUser", "User_R")},
        {14, {lastSetupCheck}, deleteWhere("tblSetup", "SETUPID")},
        {18, {holidayCheck}, deleteHoliday},
        {19, {}, deleteWhere("tblCardReplace", "New_Number")},
        {20, {}, deleteWhere("tblmachine", "id_no")},
        {21, {}, [](db::Connection& c, const DeleteKeys& k, bool first) { runCascade(c, payMasterCascade(), k, first); }},
        {22, {formulaCheck}, deleteWhere("pay_formula", "code")},
        {33, {}, deleteWhere("pay_tdstaxsetup", "snno")},
        {34, {}, deleteWhere("pay_taxscale", "id_no")},
        {35, {}, deleteWhere("PROFESSIONALTAX", "id_no", true)},
        {36, {usedIn("tblPieceData", "Pcode", "There are some related information exists. So you could not delete...", Icon::Critical)},
            deleteWhere("tblpiece", "pcode")},
        {37, {bankCheck}, deleteWhere("tblBankInformation", "BankCode")},
        {38, {}, deleteWhere("pay_f16standarddeduction", "id_no", true)},
    };
    // clang-format on
    return all;
}

// Null for a kind without a line, such as 9; each caller takes that as nothing to check or delete.
const KindDelete* kindDelete(int kind)
{
    for (const KindDelete& k : kindDeletes())
        if (k.kind == kind)
            return &k;
    return nullptr;
}

CascadeStep byPaycode(const char* table, BookRule book = BookRule::Single)
{
    return CascadeStep{table, "Paycode", CascadeKey::Paycode, book};
}

}  // namespace

// Starts with the employee's own row; deleteMaster commits the steps together. Both registers are
// cleared whatever book is open, while the SessionTwin tables are cleared only for the book the
// session uses. The punches are the one step keyed by card and not by paycode.
const std::vector<CascadeStep>& employeeCascade()
{
    static const std::vector<CascadeStep> steps = {
        byPaycode("tblEmployee"),
        byPaycode("tblEmployeeShiftMaster"),
        byPaycode("tblTimeRegister", BookRule::BothRegisters),
        byPaycode("tblPersonalFile"),
        byPaycode("tblLeaveLedger"),
        CascadeStep{"MachineRawPunch", "CARDNO", CascadeKey::Card, BookRule::Single},
        byPaycode("pay_master", BookRule::SessionTwin),
        byPaycode("pay_result", BookRule::SessionTwin),
        byPaycode("TBLADVANCE"),
        byPaycode("TBLADVANCEDATA"),
        byPaycode("PAY_REIMURSH", BookRule::SessionTwin),
        byPaycode("ARREAR"),
        byPaycode("pay_form16dataF"),
        byPaycode("pay_form16data"),
        byPaycode("pay_form16pay"),
        byPaycode("PAY_LEAVEENCASHMENT"),
        byPaycode("PAY_BONUSPAYED"),
        byPaycode("tblPieceData"),
        byPaycode("PAY_GRATUITY"),
        byPaycode("pay_fullfinal"),
    };
    return steps;
}

// Removes pay data only: the employee, his shift settings, attendance rows and punches stay. The
// pay tables with a twin are cleared for the session's book, and the other book keeps its rows.
const std::vector<CascadeStep>& payMasterCascade()
{
    static const std::vector<CascadeStep> steps = {
        byPaycode("pay_result", BookRule::SessionTwin),
        byPaycode("pay_master", BookRule::SessionTwin),
        byPaycode("TBLADVANCE"),
        byPaycode("TBLADVANCEDATA"),
        byPaycode("PAY_REIMURSH", BookRule::SessionTwin),
        byPaycode("ARREAR"),
        byPaycode("pay_form16dataF"),
        byPaycode("pay_form16data"),
        byPaycode("pay_form16pay"),
        byPaycode("PAY_LEAVEENCASHMENT"),
        byPaycode("PAY_BONUSPAYED"),
        byPaycode("Pay_Bonus", BookRule::SessionTwin),
        byPaycode("tblPieceData"),
        byPaycode("PAY_GRATUITY"),
        byPaycode("pay_fullfinal"),
        byPaycode("TblIncrement"),
    };
    return steps;
}

// The second table's name is the first with a "d" added. For pay_master under SessionTwin this
// gives pay_master in the first pay book and pay_masterd otherwise; for tblTimeRegister under
// BothRegisters it gives tblTimeRegister and tblTimeRegisterd together.
QStringList stepTables(const CascadeStep& step, bool firstPayBook)
{
    switch (step.book) {
        case BookRule::Single:
            return {step.table};
        case BookRule::SessionTwin:
            return {firstPayBook ? step.table : step.table + "d"};
        case BookRule::BothRegisters:
            return {step.table, step.table + "d"};
    }
    // Reached only by a value outside the enum; it is then treated as a single table.
    return {step.table};
}

// Kinds with an empty `remove`, 11 and 12, are left out.
std::vector<int> deletableKinds()
{
    std::vector<int> kinds;
    for (const KindDelete& k : kindDeletes())
        if (k.remove)
            kinds.push_back(k.kind);
    return kinds;
}

// Returns the first refusal in the order of the table. No refusal does not mean the kind can be
// deleted, since an unknown kind gets the same answer. An error in a check passes on to the
// caller, which has to take it as a refusal.
std::optional<DeleteRefusal> checkDelete(db::Connection& c, int kind, const DeleteKeys& keys)
{
    const KindDelete* k = kindDelete(kind);
    if (!k)
        return std::nullopt;
    for (const Check& check : k->checks)
        if (std::optional<DeleteRefusal> refusal = check(c, keys))
            return refusal;
    return std::nullopt;
}

void deleteMaster(db::Connection& c, int kind, const DeleteKeys& keys, bool firstPayBook)
{
    const KindDelete* k = kindDelete(kind);
    if (!k || !k->remove)
        return;
    // The commit is reached only when the whole removal has run; an exception from any step skips
    // it and goes to the caller.
    db::Transaction tx(c);
    k->remove(c, keys, firstPayBook);
    tx.commit();
}

DeleteKeys deleteKeys(const shell::MasterBrowser& browser, int kind)
{
    const BrowseKind* k = browseKind(kind);
    // An unknown kind, or one with a negative key column, falls back to column 0.
    const int column = k ? std::max(0, k->deleteKeyColumn) : 0;
    DeleteKeys keys;
    keys.key = browser.GrdBrowseText(column).trimmed();
    // Kinds 8 and 18 need a second key from column 2: the card number for the punches of an
    // employee, and the company code of a holiday. The other kinds leave it empty.
    if (kind == 8)
        keys.second = browser.GrdBrowseText(2).trimmed();
    else if (kind == 18)
        keys.second = browser.GrdBrowseText(2);
    return keys;
}

// Returns false only when the removal itself failed. A "no" from the operator, an unknown kind, a
// refusal and a check that could not run all return true, so true does not mean that a record was
// deleted.
bool deleteSelectedMaster(shell::MasterBrowser& browser, int kind)
{
    // Goes in as true and comes back as the operator's answer.
    bool yes = true;
    shell::AskConfirmation("Are you sure to delete this record ? ", "Confirm", yes);
    if (!yes)
        return true;
    const KindDelete* k = kindDelete(kind);
    if (!k)
        return true;
    const DeleteKeys keys = deleteKeys(browser, kind);
    db::Connection& c = shell::gcnPayroll();
    try {
        if (std::optional<DeleteRefusal> refusal = checkDelete(c, kind, keys)) {
            ui::msgBox(refusal->text, ui::Buttons::Ok, refusal->icon, refusal->title);
            return true;
        }
    } catch (const std::exception& e) {
        // A check that could not run refuses the delete.
        QApplication::restoreOverrideCursor();
        shell::showError(shell::errorText(e));
        return true;
    }
    try {
        // The pay book is read at the moment of the delete and decides which twin tables a cascade
        // clears.
        deleteMaster(c, kind, keys, shell::g().gbFirstPayBook);
    } catch (const std::exception& e) {
        // Puts back the normal pointer before the message is shown. Qt ignores the call when no
        // override cursor is set.
        QApplication::restoreOverrideCursor();
        shell::showError(shell::errorText(e));
        return false;
    }
    // Set for shifts, kind 6, alone. It runs after the commit, so the reload reads the table
    // without the deleted shift; a refused or failed delete never gets here.
    if (k->reloadShiftTimings)
        shell::runLoadShiftTimings();
    return true;
}

}  // namespace masters
