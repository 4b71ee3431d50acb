/*
 * Translates between the purposes offered for a terminal and the single letter tblmachine stores,
 * and checks and saves a terminal's entry. purposeLetter and purposeOf are the two directions, and
 * both read the canteen letters from one list. validMachine looks at the letters already placed in
 * the entry under "A_R" and "IN_OUT", so these must be worked out before the checks and before
 * saveTerminal.
 */
#include "masters/terminal_master.h"

namespace masters {
namespace {

const std::vector<std::pair<QString, QString>>& canteenLetters()
{
    // Each letter must be unique and differ from A, V and R, which purposeOf tests before it
    // searches this list.
    static const std::vector<std::pair<QString, QString>> all = {
        {"Lunch", "L"}, {"Tea", "T"}, {"Coffee", "C"}, {"Snacks", "S"}, {"Soft Drinks", "D"}, {"Others", "O"}};
    return all;
}

}  // namespace

const ui::Binding& terminalBinding()
{
    static const ui::Binding binding("tblmachine", {
                                                       ui::text("ID_NO", "txtidno", 2),
                                                       ui::text("LOCATION", "txtloc", 30),
                                                       ui::text("A_R", "A_R", 1),
                                                       ui::text("IN_OUT", "IN_OUT", 1),
                                                   });
    return binding;
}

const QStringList& canteenItems()
{
    // Takes the names from the letter list once, so the items offered keep its order and each has
    // a letter.
    static const QStringList items = [] {
        QStringList l;
        for (const auto& [item, letter] : canteenLetters())
            l << item;
        return l;
    }();
    return items;
}

QString purposeLetter(const QString& purpose, const QString& canteenItem)
{
    if (purpose == "Access")
        return "A";
    if (purpose == "Vehicle")
        return "V";
    if (purpose == "Canteen") {
        for (const auto& [item, letter] : canteenLetters())
            if (item == canteenItem)
                return letter;
        // An item not in the list is stored as "L" and so reads back as Lunch.
        return "L";
    }
    // Everything else, "Attendance" included, becomes "R".
    return "R";
}

std::pair<QString, QString> purposeOf(const QString& stored)
{
    // Blanks and lower case in the stored letter are tolerated: "r " still reads as Attendance.
    const QString letter = stored.trimmed().toUpper();
    if (letter == "A")
        return {"Access", {}};
    if (letter == "V")
        return {"Vehicle", {}};
    if (letter == "R")
        return {"Attendance", {}};
    for (const auto& [item, l] : canteenLetters())
        if (l == letter)
            return {"Canteen", item};
    return {};
}

QStringList purposesOffered(int moduleSet)
{
    if (moduleSet == 1)
        return {"Attendance"};
    if (moduleSet == 2)
        return {"Access", "Attendance"};
    // Any set other than 1 and 2 offers all four purposes.
    return {"Access", "Attendance", "Canteen", "Vehicle"};
}

std::vector<TerminalRefusal> validMachine(db::Connection& c, const ui::Entry& e, bool isNew)
{
    const QString number = e.value("txtidno").trimmed();
    const QString location = e.value("txtloc").trimmed();
    if (number.isEmpty())
        return {{"Machine ID No. should not be empty. ", ui::Icon::None, ui::kPayrollTitle, "txtidno"}};
    if (location.isEmpty())
        return {{"Machine Location should not be empty. ", ui::Icon::None, ui::kPayrollTitle, "txtloc"}};
    std::vector<TerminalRefusal> refusals;
    // An existing terminal keeps its number on a rewrite and would find itself, so only a new one
    // is looked up.
    if (isNew && c.exists("SELECT ID_NO FROM tblmachine WHERE ID_NO = ?", {number}))
        refusals.push_back(
            {"Machine ID No. already exists.", ui::Icon::Exclamation, ui::kPayrollTitle, "txtidno", true});
    const QString letter = e.value("A_R");
    // Only an access or vehicle terminal marked "O" needs a partner: an "I" row at the same
    // trimmed location. Other purposes skip the query.
    if ((letter == "A" || letter == "V") && e.value("IN_OUT") == "O" &&
        !c.exists("SELECT ID_NO FROM tblmachine WHERE LOCATION = ? AND IN_OUT = 'I'", {location}))
        refusals.push_back({"There is no IN machine at this Locatio. Cannot define a OUT machine", ui::Icon::None,
                            QString(), "txtloc"});
    return refusals;
}

void saveTerminal(db::Connection& c, const ui::Entry& e, bool isNew, const QString& storedNumber)
{
    if (isNew)
        terminalBinding().insert(c, e);
    else
        terminalBinding().update(c, e, "ID_NO = ?", {storedNumber});
}

}  // namespace masters
