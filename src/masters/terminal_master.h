#pragma once
// The card terminals of the site: number, location, purpose letter and, for
// doors and vehicle gates, whether the terminal lets in or out.
#include "platform/db/connection.h"
#include "platform/ui/binding.h"
#include "platform/ui/messages.h"

#include <QString>
#include <optional>
#include <vector>

namespace masters {

// tblmachine's columns. The purpose letter and the in/out letter are worked
// out from the purpose options; the entry carries them under "A_R" and
// "IN_OUT".
const ui::Binding& terminalBinding();

// The purposes: "Access", "Attendance", "Canteen", "Vehicle"; canteen items
// "Lunch" to "Others".
const QStringList& canteenItems();
// The letter a purpose (and, for the canteen, its item) is stored as.
QString purposeLetter(const QString& purpose, const QString& canteenItem);
// The purpose and canteen item a stored letter stands for; empty for an
// unknown letter.
std::pair<QString, QString> purposeOf(const QString& letter);
// The purposes a module set offers, in the window's order.
QStringList purposesOffered(int moduleSet);

struct TerminalRefusal {
    QString text;
    ui::Icon icon;
    QString title;  // empty: the default title
    QString focus;
    bool emptyNumber = false;  // the number box is emptied
};

// Every refusal the checks give, in order: an empty number or location stops
// the checks; a number in use does not, so an exit terminal without an entry
// terminal at its location is still reported. Throws db::Error.
std::vector<TerminalRefusal> validMachine(db::Connection& connection, const ui::Entry& entry, bool isNew);

// Inserts the terminal, or rewrites the one stored under `storedNumber`.
// Throws db::Error.
void saveTerminal(db::Connection& connection, const ui::Entry& entry, bool isNew,
                  const QString& storedNumber = QString());

}  // namespace masters
