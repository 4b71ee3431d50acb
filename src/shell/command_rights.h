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
};

// Every command that a right governs. A command not listed (the password,
// the calculator, the calendar, the quit question) is open to every login.
const std::vector<CommandRight>& commandRights();

// The rights columns of one user's row that hold exactly "Y".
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
};

}  // namespace shell
