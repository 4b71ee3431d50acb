#pragma once
// Which rights each command of the main window needs, and the rights a login
// holds. The login sets the menus and buttons from this table and the main
// window asks it again before it runs a command, so a right holds on every
// road to the command: menu entry, shortcut button and toolbar key.
#include "platform/db/connection.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace shell {

struct CommandRight {
    const char* command;  // the menu entry whose handler is the command
    const char* button;   // the shortcut button that stands for it; empty: none
    QStringList rights;   // tblUser columns that must all be "Y"
    // Without the rights the menu entry is hidden (the master lists and the
    // users list, as the login has always done) rather than disabled.
    bool hideEntry = false;
    // Runs on the server workstation only, though it needs no Administration.
    bool serverOnly = false;
};

// Every command that a right governs. A command not listed (the password,
// the calculator, the calendar, the quit question) is open to every login.
const std::vector<CommandRight>& commandRights();

// Whether a command runs on the server workstation only: every command that
// needs Administration, as the whole Administrator menu, and those the table
// marks so.
bool needsServer(const CommandRight& command);
// Whether this workstation runs the command of a menu entry or shortcut
// button (by its name): a client workstation runs none that needs the server.
bool workstationRuns(const QString& control);

// The rights columns of one user's row that hold exactly "Y". The built-in
// login is the exception: its row never makes it an administrator. It holds
// the rights of "User Rights" (and with them the Administrator menu) only
// while no other user holds them, and that is asked of the office each time,
// so the first start can create the real administrator and, once one exists,
// the built-in login reaches none of it, whatever its own row says.
class HeldRights {
public:
    HeldRights() = default;
    explicit HeldRights(const db::Row& userRow);

    bool has(const QString& column) const;
    // Whether the login may run the command of a menu entry or shortcut
    // button (by its name).
    bool allows(const QString& control) const;

private:
    QSet<QString> on_;  // column names, lower case
    bool builtIn_ = false;
};

// The rights "User Rights" needs.
const QStringList& userRightsRights();
// Whether a user other than the built-in one, who can log in, holds them.
bool anotherUserHoldsUserRights(db::Connection& connection);

}  // namespace shell
