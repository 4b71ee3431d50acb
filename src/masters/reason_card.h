#pragma once
// Reason cards: a three-character code that either books leave (a leave code
// and a day value) or excuses a day's late arrival, early departure or excess
// lunch, possibly counting the excused minutes as hours worked.
#include "platform/db/connection.h"
#include "platform/ui/binding.h"
#include "platform/ui/messages.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace masters {

inline const QString kReasonNone = QStringLiteral("None");

// tblReasonMaster's columns and the controls of the reason card window. The
// leave code list holds the code itself ("None": no leave, saved empty); the
// leave value list its text ("None" saves 0).
const ui::Binding& reasonCardBinding();

// The leave types as the leave list offers them: (code, "code description"),
// in the order of their ledger fields. Throws db::Error.
std::vector<std::pair<QString, QString>> reasonLeaveEntries(db::Connection& connection);

struct ReasonRefusal {
    QString text;
    ui::Icon icon;
    QString focus;
};

// The first check that fails, or nothing. A new card, and an existing card
// whose code was changed from `storedCode`, must not take a code in use.
// Throws db::Error.
std::optional<ReasonRefusal> validateReason(db::Connection& connection, const ui::Entry& entry, bool isNew,
                                            const QString& storedCode = QString());

// Inserts the card, or rewrites the card stored under `storedCode`.
// Throws db::Error.
void saveReasonCard(db::Connection& connection, const ui::Entry& entry, bool isNew,
                    const QString& storedCode = QString());

std::optional<ui::Entry> loadReasonCard(db::Connection& connection, const QString& code);

}  // namespace masters
