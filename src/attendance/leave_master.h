#pragma once
// The leave types: the lowest free leave field for a new one, the checks of
// an entry in order with their messages, and the save with its encodings.
#include "platform/db/connection.h"
#include "platform/ui/messages.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace attendance {

// A leave type as the window shows it: numbers as their boxes' texts.
struct LeaveTypeEntry {
    QString field;        // "L01" .. "L20"
    QString code;         // up to 3 characters
    QString description;  // up to 20
    QString type;         // "Leave", "Absent", "Present", or empty
    bool offInclude = false;
    bool holidayInclude = false;
    bool accrual = false;
    bool carried = false;  // "Carried"; else "Fixed"
    QString smin = QStringLiteral("00.00"), smax = QStringLiteral("00.00");
    QString present = QStringLiteral("00.00"), leave = QStringLiteral("00.00");
    QString limit = QStringLiteral("000.00");
};

// The captions of the number boxes, as their refusals name them.
inline const QString kMinCaption = QStringLiteral("Min");
inline const QString kMaxCaption = QStringLiteral("Max");
inline const QString kPresentCaption = QStringLiteral("Present");
inline const QString kLeaveCaption = QStringLiteral("Leave");
inline const QString kLimitCaption = QStringLiteral("Max Accrual Limit");

// The fields no type holds, L01 to L20 in order.
QStringList freeLeaveFields(db::Connection& conn);

// A check that failed: its message, icon and the control to focus.
struct LeaveRefusal {
    QString text;
    ui::Icon icon = ui::Icon::Information;
    QString focus;
};

// The entry's checks in order; each failure stops the rest except a missing
// leave type, after which the sanction limits are still checked. Empty: the
// entry may be saved. `isNew` false names the stored type's field, whose own
// code is no duplicate. Raises db::Error.
std::vector<LeaveRefusal> validateLeaveEntry(db::Connection& conn, const LeaveTypeEntry& entry, bool isNew);

// The first number box in use that holds no number.
std::optional<LeaveRefusal> checkLeaveNumbers(const LeaveTypeEntry& entry);

// Writes the type in one transaction: a new one is created on its field.
// Boxes the settings leave unused store 0, and a type that does not accrue
// is "Fixed". Raises db::Error.
void saveLeaveType(db::Connection& conn, const LeaveTypeEntry& entry, bool isNew);

// The stored type of a field, or nothing.
std::optional<LeaveTypeEntry> loadLeaveType(db::Connection& conn, const QString& field);

}  // namespace attendance
