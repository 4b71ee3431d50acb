#pragma once
// Saving a new version of the time-office policy: each setting's control,
// caption, column, the value an emptied box takes and how it is stored, in
// one table; the checks; and the save with the optional copy of eleven
// settings to every employee's time-office row.
#include "platform/db/connection.h"
#include "platform/ui/binding.h"

#include <QDate>
#include <QString>
#include <limits>
#include <optional>
#include <vector>

namespace attendance {

enum class PolicyForm {
    AsTyped,  // the setup number: the text as typed
    Whole,    // a whole number of minutes, the text rounded
    Number,   // the leading number of the text, 0 when none (rounded to whole)
    Rate,     // the leading number of the text, 0 when none; shown "000.00"
    Tick,     // check box: "Y"/"N"
    Option,   // one of the three overtime methods: "Y"/"N"
    Time,     // "HH:MM", stored as today's date with that time
};

struct PolicyField {
    ui::Field field;  // column, control and caption
    PolicyForm form;
    QString emptyValue;  // what an emptied box becomes on leaving it; empty: it stays empty
    int group;           // 0 general, 1 second group, 2 "OT Options"
};

const std::vector<PolicyField>& policyFields();
const PolicyField* policyField(const QString& control);
// The same columns as a binding, for showing and reading the controls.
const ui::Binding& policyBinding();

// The largest number the setup takes: the largest whole number the version
// in force and the list's order read back.
inline constexpr long long kLargestSetupNumber = std::numeric_limits<long long>::max();

// Why nothing can be saved while the version in force holds the largest
// number: no number is above it.
QString noSetupNumberAbove();

// The policy in force as the controls show it, its setup number the one
// above the version in force, or empty when that version holds the largest
// number (noSetupNumberAbove says why); nothing when tblSetup is empty.
// Throws db::Error.
std::optional<ui::Entry> policyInForce(db::Connection& connection);

struct PolicyRefusal {
    QString text;
    QString control;
};

// Why a typed setup number cannot number a new version, or nothing when it
// can: it must be a whole number the setup reads back, above the version in
// force. Over a version at the largest number none can be, and the refusal
// says so. Throws db::Error.
std::optional<PolicyRefusal> checkSetupNumber(db::Connection& connection, const QString& text);

// A box without a value for emptiness that holds no number: "Please enter a
// number in " + its caption.
std::optional<PolicyRefusal> checkPolicyNumbers(const ui::Entry& entry);

// Stores the version (every shown column, TWO "N", the columns the window
// does not show carried over from the version in force) and, with
// `copyToEmployees`, the eleven settings into every tblEmployeeShiftMaster
// row, in one transaction. Throws db::Error.
void savePolicy(db::Connection& connection, const ui::Entry& entry, bool copyToEmployees,
                const QDate& today = QDate::currentDate());

}  // namespace attendance
