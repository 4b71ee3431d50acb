/*
 * Holds the employee window's rules without touching the window: who holds a card, whether the
 * boxes may be saved, how box texts become dates or minutes, and the save itself. The caller keeps
 * the rows it read and hands them back on saving, where they are compared with the database so
 * that a change made meanwhile is not overwritten. The save runs neither the card check nor the
 * box checks, so the caller has to run them first.
 */
#include "masters/employee_master.h"

#include "masters/master_delete.h"
#include "shell/helpers.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace masters {

QString normaliseCard(const QString& typed, const QString& smart)
{
    const QString card = typed.trimmed();
    if (smart.trimmed().toUpper() != QLatin1String("N"))
        return card;
    bool ok = false;
    const double n = card.toDouble(&ok);
    // The upper bound keeps the number within eight digits; a text, a negative or a larger number
    // comes back as typed, only trimmed.
    if (!ok || card.isEmpty() || n < 0 || n > 99999999.0)
        return card;
    // Halves round up: "12.5" becomes 13 and is written 00000013.
    return QString::number(static_cast<long long>(std::floor(n + 0.5))).rightJustified(8, QLatin1Char('0'));
}

// The verdict rests on the sort order: the first row is a holder who has not left, if there is
// one, and the last row has the latest leaving date. The CASE is needed because PostgreSQL sorts
// NULL last and SQLite sorts it first.
CardCheck checkCard(db::Connection& c, const QString& card, const QString& paycode, const QDate& joined)
{
    // Holders who have not left first, on both back ends.
    const auto holders = c.query(
        "SELECT PAYCODE, EMPNAME, LEAVINGDATE FROM tblEmployee WHERE PRESENTCARDNO = ? "
        "ORDER BY CASE WHEN LEAVINGDATE IS NULL THEN 0 ELSE 1 END, LEAVINGDATE",
        {card.trimmed()});
    CardCheck check;
    if (holders.empty())
        return check;
    // An empty paycode owns nothing, so a new employee never gets the verdict Own.
    const auto own = [&](const db::Row& r) {
        return !paycode.trimmed().isEmpty() &&
               r.text("PAYCODE").trimmed().compare(paycode.trimmed(), Qt::CaseInsensitive) == 0;
    };
    const db::Row& first = holders.front();
    if (own(first)) {
        check.verdict = CardVerdict::Own;
        return check;
    }
    if (first.isNull("LEAVINGDATE")) {
        check.verdict = CardVerdict::ActiveHolder;
        check.holderName = first.text("EMPNAME");
        return check;
    }
    // The first holder has left, and those who have not would sort before him, so here all have
    // left. Joining on the leaving day itself is accepted: with a last leaving date of 10 March,
    // joining on the 10th gives AllLeft, on the 9th JoinBeforeLeft.
    const db::Row& last = holders.back();
    check.leaving = last.date("LEAVINGDATE");
    if (own(last))
        check.verdict = CardVerdict::Own;
    else if (!paycode.trimmed().isEmpty() && joined.isValid() && joined < check.leaving)
        check.verdict = CardVerdict::JoinBeforeLeft;
    else
        check.verdict = CardVerdict::AllLeft;
    return check;
}

// A half-filled box such as "01/  /    " is not blank, so it goes on to be refused as an invalid
// date.
bool isBlankDate(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('/'));
    return t.trimmed().isEmpty();
}

// Gives an invalid date for an empty box as well as for a wrong one such as "31/02/2024"; ask
// isBlankDate() first to tell them apart.
QDate dateOfBox(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QString boxOfDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("  /  /    ");
}

QString minutesText(int minutes)
{
    // Fifteen significant digits keep binary rounding noise out of the text.
    return shell::FormatTimeText(QString::number(shell::MinutesToHourMin(QString::number(minutes)), 'g', 15));
}

// Blanks are read as zeros, so " 1:30" becomes "01:30" and gives 90. A text that cannot be
// converted also gives 0, so the caller cannot tell it from midnight.
int textMinutes(const QString& text)
{
    if (text.trimmed().isEmpty() || text.trimmed() == QLatin1String(":"))
        return 0;
    QString t = text;
    t.replace(QLatin1Char(' '), QLatin1Char('0'));
    try {
        return int(shell::TimeToMinutes(t));
    } catch (const std::exception&) {
        return 0;
    }
}

std::optional<EmployeeRefusal> validateEmployee(db::Connection& c, const EmployeeChecks& e, const QDate& today)
{
    const auto refuse = [](const char* message, int tab, const char* focus) {
        return std::optional<EmployeeRefusal>(EmployeeRefusal{message, tab, focus});
    };
    if (e.card.trimmed().isEmpty())
        return refuse("Invalid Card Number", 0, "txtCardNo");
    if (e.isNew && e.paycode.trimmed().isEmpty())
        return refuse("Invalid Pay Code", 0, "txtPaycode");
    // Asked only for a new employee; an existing one would find his own row.
    if (e.isNew && c.exists("SELECT PAYCODE FROM tblEmployee WHERE PAYCODE = ?", {e.paycode.trimmed()}))
        return refuse("Paycode already exist.", 0, "txtPaycode");
    if (e.company.trimmed().isEmpty())
        return refuse("Please Select the Company", 0, "CboCompany");
    if (e.category.trimmed().isEmpty())
        return refuse("Please Select the Category", 0, "DBCombCat");
    if (e.department.trimmed().isEmpty())
        return refuse("Please Select the Department", 0, "DBCombDept");
    if (e.section.trimmed().isEmpty())
        return refuse("Please Select the Section", 0, "DBCombDivision");
    if (e.grade.trimmed().isEmpty())
        return refuse("Please Select the Grade", 0, "DBCombGrade");
    if (e.name.trimmed().isEmpty())
        return refuse("Name should not be empty", 0, "txtName");
    if (!isBlankDate(e.birth)) {
        const QDate birth = dateOfBox(e.birth);
        if (!birth.isValid())
            return refuse("Invalid Date of Birth", 1, "txtDateOfBirth");
        // Today itself is refused (0 days); yesterday gives 1 and passes.
        if (birth.daysTo(today) <= 0)
            return refuse("Date of Birth must be less than current date", 1, "txtDateOfBirth");
    }
    if (!isBlankDate(e.join) && !dateOfBox(e.join).isValid())
        return refuse("Invalid Date of Join", 1, "txtDateOfJoin");
    // Without a second weekly off the checks end here with success, so a check added below this
    // point would not run for such employees.
    if (e.secondOff.trimmed().toUpper() == QLatin1String("NONE"))
        return std::nullopt;
    if (!e.anyWeekTicked)
        return refuse("Please choose second weekly off days from checkboxes", 3, "chkWeekDays0");
    if (e.secondType.trimmed().toUpper() == QLatin1String("HALF") && e.halfDayShift.trimmed().isEmpty())
        return refuse("Please choose Half day shift from list", 3, "CboHalfDayShift");
    return std::nullopt;
}

namespace {

void insertRow(db::Connection& c, const QString& table, const QVariantMap& values)
{
    // The map iterates in key order and keys() lists in the same order, so each mark meets its own
    // column.
    QStringList marks;
    db::Params params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        marks << "?";
        params << it.value();
    }
    c.execute("INSERT INTO " + table + " (" + values.keys().join(", ") + ") VALUES (" + marks.join(", ") + ")", params);
}

// Writes the columns over the row of the key.
void updateRow(db::Connection& c, const QString& table, const QString& keyColumn, const QString& key,
               const QVariantMap& values)
{
    QStringList sets;
    db::Params params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        sets << it.key() + " = ?";
        params << it.value();
    }
    // The key goes last because its mark stands in the WHERE clause, after those of the SET list.
    params << key;
    c.execute("UPDATE " + table + " SET " + sets.join(", ") + " WHERE " + keyColumn + " = ?", params);
}

// One of the employee's three rows: its table, key column and where the
// record and the held rows keep it.
struct EmployeeTable {
    const char* table;
    const char* keyColumn;
    // Pointers to members let one loop serve all three tables: r.*t.values is this table's map in
    // the record.
    QVariantMap EmployeeRecord::*values;
    std::optional<db::Row> HeldEmployee::*held;
};
const EmployeeTable kEmployeeTables[] = {
    {"tblEmployee", "PAYCODE", &EmployeeRecord::employee, &HeldEmployee::employee},
    {"tblEmployeeShiftMaster", "PAYCODE", &EmployeeRecord::shift, &HeldEmployee::shift},
    {"tblPersonalFile", "paycode", &EmployeeRecord::personal, &HeldEmployee::personal},
};

HeldEmployee readRows(db::Connection& c, const QString& paycode, bool lock)
{
    // Inside a save's transaction PostgreSQL holds the rows until the commit;
    // on SQLite a writer that came in between makes the save's write fail
    // rather than overwrite.
    const QString forUpdate =
        lock && c.backend() == db::Backend::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
    HeldEmployee rows;
    for (const EmployeeTable& t : kEmployeeTables)
        rows.*t.held = c.queryRow(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(t.table, t.keyColumn) + forUpdate,
                                  {paycode.trimmed()});
    return rows;
}

}  // namespace

// Takes no lock, so the rows may change while the window is open; saveEmployee() finds that out by
// comparing.
HeldEmployee readEmployee(db::Connection& c, const QString& paycode)
{
    return readRows(c, paycode, false);
}

bool saveEmployee(db::Connection& c, const EmployeeRecord& r, bool isNew, const QString& key, HeldEmployee& held)
{
    const QString paycode = r.employee.value("PAYCODE").toString().trimmed();
    const QString rowKey = isNew ? paycode : key.trimmed();
    db::Transaction tx(c);
    if (isNew) {
        for (const EmployeeTable& t : kEmployeeTables)
            insertRow(c, t.table, r.*t.values);
    } else {
        // Read again inside the transaction, so that the comparison and the writes below see the
        // same rows.
        const HeldEmployee now = readRows(c, rowKey, true);
        // All three rows are compared before the first is written. Only the columns being written
        // count: a change elsewhere in a row neither blocks the save nor is lost by it.
        for (const EmployeeTable& t : kEmployeeTables) {
            const std::optional<db::Row>& before = held.*t.held;
            const std::optional<db::Row>& after = now.*t.held;
            if (before.has_value() != after.has_value() ||
                (before && !db::sameColumns(*before, *after, (r.*t.values).keys())))
                return false;
        }
        for (const EmployeeTable& t : kEmployeeTables) {
            // A row missing both then and now is added instead of updated.
            if (now.*t.held)
                updateRow(c, t.table, t.keyColumn, rowKey, r.*t.values);
            else
                insertRow(c, t.table, r.*t.values);
        }
    }
    // An employee who has left has no attendance from his leaving day on, in
    // either register.
    const QDate leaving = db::toDate(r.employee.value("LEAVINGDATE"));
    // Both the "N" and a valid leaving date are needed. The leaving day itself goes too: leaving
    // on 15 March deletes from the 15th and keeps the 14th.
    if (r.employee.value("ACTIVE").toString() == QLatin1String("N") && leaving.isValid()) {
        const CascadeStep registers{"tblTimeRegister", "PAYCODE", CascadeKey::Paycode, BookRule::BothRegisters};
        for (const QString& table : stepTables(registers, true))
            if (c.tableExists(table))
                c.execute("DELETE FROM " + table + " WHERE PAYCODE = ? AND DATEOFFICE >= ?", {paycode, leaving});
    }
    // Read before the commit but handed to the caller only after it, so a failed commit leaves the
    // caller's rows as they were.
    HeldEmployee written = readRows(c, rowKey, false);
    tx.commit();
    held = std::move(written);
    return true;
}

// With today 20 December 2026, joining on 5 December gives "05/Dec/2026", while joining in
// November or an unknown date gives "01/Dec/2026".
QString processDateFrom(const QDate& today, const QDate& joined)
{
    QDate from(today.year(), today.month(), 1);
    if (joined.isValid() && joined > from)
        from = joined;
    // The fixed English locale keeps the month name from following the workstation's language.
    return QLocale(QLocale::English).toString(from, QStringLiteral("dd/MMM/yyyy"));
}

}  // namespace masters
