#pragma once
// The employee's rules, apart from the window: the card a new or returning
// employee may take, the checks before a save, the time texts of the shift
// settings, and the save of the employee's three rows in one transaction.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace masters {

// A card number as the card box keeps it: without the smart-card setting
// ("N") a number is written with eight digits (123 -> 00000123); trimmed.
QString normaliseCard(const QString& typed, const QString& smart);

// What the holders of a card say about giving it to an employee.
enum class CardVerdict {
    Free,            // nobody holds it
    Own,             // the employee's own card
    ActiveHolder,    // someone who has not left holds it
    AllLeft,         // every holder has left: the card may be taken
    JoinBeforeLeft,  // every holder has left, but after this employee joined
};

struct CardCheck {
    CardVerdict verdict = CardVerdict::Free;
    QString holderName;  // ActiveHolder
    QDate leaving;       // AllLeft, JoinBeforeLeft: the latest leaving date
};

// `paycode` is the employee's own (empty for a new employee); `joined` his
// joining date (invalid when not known). Throws db::Error.
CardCheck checkCard(db::Connection& connection, const QString& card, const QString& paycode, const QDate& joined);

inline const QString kCardHeldText = QStringLiteral("Employee Code Alredy Exist for ");
inline const QString kJoinBeforeLeftText =
    QStringLiteral("Joining Date of this Employee is less than of Leaving Date of assinged Employee Code ");

// A date box's text: "dd/MM/yyyy"; "  /  /    " (or blanks) is empty.
bool isBlankDate(const QString& text);
QDate dateOfBox(const QString& text);
QString boxOfDate(const QDate& date);

// Minutes as a time box shows them (90 -> "01:30") and back; an emptied box
// ("  :  ") counts as 0.
QString minutesText(int minutes);
int textMinutes(const QString& text);

// What the save checks, as the window holds it.
struct EmployeeChecks {
    bool isNew = false;
    QString card, paycode, company, category, department, section, grade, name;
    QString birth, join;  // date box texts
    QString firstOff, secondOff, secondType, halfDayShift;
    bool anyWeekTicked = false;
};

struct EmployeeRefusal {
    QString message;
    int tab = 0;
    QString focus;  // the control's name
};

// The first check that fails, in the window's order, or nothing. Throws
// db::Error.
std::optional<EmployeeRefusal> validateEmployee(db::Connection& connection, const EmployeeChecks& entry,
                                                const QDate& today);

// The employee's three rows as the window holds them, by column. A picture
// column left out keeps what is stored.
struct EmployeeRecord {
    QVariantMap employee;
    QVariantMap shift;
    QVariantMap personal;
};

// The employee's three rows as a window read them; nothing for a row the
// employee has not.
struct HeldEmployee {
    std::optional<db::Row> employee, shift, personal;
};
// Reads the three rows of the paycode. Throws db::Error.
HeldEmployee readEmployee(db::Connection& connection, const QString& paycode);

inline const QString kEmployeeChanged =
    QStringLiteral("This employee was changed on another workstation; open it again.");

// Writes the three rows in one transaction (a new employee's rows are
// inserted; an existing employee's rows are written over, the shift and
// personal rows added when missing) and, for an employee who has left,
// deletes his attendance days from the leaving day on in both registers.
// An existing employee's save is refused (false, nothing written) when a
// column it writes no longer holds what `held` read, or a row `held` had or
// had not has since been deleted or added, so that two workstations never
// overwrite each other's change. A save leaves `held` as the rows it wrote.
// Throws db::Error; nothing is written then.
[[nodiscard]] bool saveEmployee(db::Connection& connection, const EmployeeRecord& record, bool isNew,
                                const QString& key, HeldEmployee& held);

// The first day of the attendance processing window after a new employee
// joined: the first of the current month, or the joining date when later;
// written "01/Dec/2026".
QString processDateFrom(const QDate& today, const QDate& joined);

}  // namespace masters
