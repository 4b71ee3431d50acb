#pragma once
// The checks some main-window commands make before they open their window:
// each names the master that has to be filled first.
#include "platform/db/connection.h"
#include "platform/ui/messages.h"

#include <QString>
#include <optional>

namespace shell {

// Why a command opens nothing: the box to show.
struct Refusal {
    QString message;
    ui::Icon icon = ui::Icon::Information;
    QString title = ui::kPayrollTitle;
};

// Each runs its queries in order and stops at the first that fails;
// database errors are thrown to the caller.
std::optional<Refusal> checkBeforeEmployee(db::Connection& connection);
std::optional<Refusal> checkBeforePieceEntry(db::Connection& connection);
std::optional<Refusal> checkBeforeGratuity(db::Connection& connection, bool firstPayBook);
std::optional<Refusal> checkBeforeLeaveEncash(db::Connection& connection);
std::optional<Refusal> checkBeforeLeaveApplication(db::Connection& connection);
std::optional<Refusal> checkBeforeLeaveAccrual(db::Connection& connection);
std::optional<Refusal> checkBeforeAutoLeaveAccrual(db::Connection& connection);

// The refusal of a workstation that is not the server.
inline const QString kClientRefusal = QStringLiteral("You are on client Computer. Permission denied.");

}  // namespace shell
